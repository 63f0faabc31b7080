/*
 * Helpers shared by the sale's pages, in two groups. For instalment lists they build rows, tick
 * them and work out which ticked rows may be deleted; for person and address fields they read one
 * record by key and fill the edits, blanking them when there is no record. They keep no state of
 * their own: everything comes in as arguments, apart from the connection in DM and the messages
 * shown through Local.
 */
#include "sales/screens/ControlesVenda.h"

#include "contracts/Public.h"
#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/Query.h"

#include <QHeaderView>
#include <iterator>

namespace exq::sales::controles {

namespace {

// An invalid date, such as that of an unpaid instalment, becomes a single space.
QString dataOuBranco(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral(" ");
}

} // namespace

QTreeWidget* ListaDeLinhas(QWidget* pai, const char* nome, const QStringList& colunas)
{
    return exq::controles::SelecionaAoEntrar(exq::controles::ListaDeLinhas(pai, nome, colunas));
}

// Returns the row indexes to delete, last row first, or nullopt once the user has been told why
// not. With five rows and the block starting at 3 the result is {4, 3}. The caller supplies the
// test for a paid row, called with the row's index.
std::optional<QList<int>> LinhasAExcluirDoFim(const QTreeWidget* lista, const std::function<bool(int)>& paga)
{
    QList<bool> marcadas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        marcadas.append(lista->topLevelItem(i)->checkState(0) == Qt::Checked);
    const exq::contracts::BlocoMarcado bloco = exq::contracts::BlocoFinalMarcado(marcadas);
    // Has to come before the loop, which would otherwise run down to index -1 and ask paga() about
    // a row that does not exist.
    if (bloco.inicio < 0) {
        Local->MSG_OK(QStringLiteral("Erro: Nenhuma parcela foi marcada para exclusão."), true);
        return std::nullopt;
    }
    // The loop takes every row from inicio to the end without looking at its tick again, so a gap
    // would bring in rows the user did not mark.
    if (bloco.salto) {
        Local->MSG_OK(QStringLiteral("Erro: As parcelas foram marcadas de forma incorreta!\nA exclusão deve ser feita "
                                     "começando da última, sem saltar nenhuma parcela."),
                      true);
        return std::nullopt;
    }
    QList<int> linhas;
    for (int i = static_cast<int>(marcadas.size()) - 1; i >= bloco.inicio; --i) {
        // One paid row refuses the whole request; the rows gathered so far are dropped, not
        // returned as a partial list.
        if (paga(i)) {
            Local->MSG_OK(QStringLiteral("Erro: Não é possível efetuar a exclusão porque há parcelas pagas marcadas. "
                                         "Não é permitido excluir parcelas pagas."),
                          false);
            return std::nullopt;
        }
        linhas.append(i);
    }
    return linhas;
}

// Appends one row whose extras go between the document number and the payment columns. The list's
// headings must follow that same order.
QTreeWidgetItem* LinhaDeParcela(QTreeWidget* lista, const CamposDaParcela& p, Qt::CheckState marca,
                                const QStringList& extras)
{
    auto* item = new QTreeWidgetItem(lista);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, marca);
    QStringList textos{p.cdReferencia, dataOuBranco(p.dtVencimento), p.vlFatura.toString(), p.nmFormaPagamento,
                       p.nnDocumento ? QString::number(*p.nnDocumento) : QStringLiteral(" ")};
    textos << extras;
    // Taken after the extras are in, so it is the payment date's column whatever their number: 5
    // without extras, 7 with two.
    const int pagamento = static_cast<int>(textos.size());
    textos << dataOuBranco(p.dtPago) << (p.vlPago ? p.vlPago->toString() : QStringLiteral(" ")) << p.nmLogin
           << p.nmUsuario;
    for (int c = 0; c < textos.size(); ++c)
        item->setText(c, textos[c]);
    // Right-aligns the two amounts: the instalment's value in column 2 and the paid value just
    // after the payment date, column 8 when there are two extras.
    for (int c : {2, pagamento + 1})
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

void MarcaTodas(QTreeWidget* lista, Qt::CheckState marca)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        lista->topLevelItem(i)->setCheckState(0, marca);
}

void MostraPessoaFisica(int idPessoa, QLineEdit* nome, exq::MaskedEdit* cpf, QLineEdit* rg, QLineEdit* telefone)
{
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT nmPessoa, cdCPF, cdRG, cdTelefones FROM vwPessoa WHERE idPessoa = :p"),
                     {{QStringLiteral(":p"), idPessoa}});
    // No row is fetched for key 0. When nothing is found all the fields are emptied, so the
    // previous client's data do not stay on the screen.
    const bool achou = idPessoa > 0 && q.next();
    nome->setText(achou ? q.text(QStringLiteral("nmPessoa")).trimmed() : QString());
    // The masked field is emptied with a null QVariant, where the plain edits take an empty
    // string.
    cpf->setValor(achou ? QVariant(q.text(QStringLiteral("cdCPF")).trimmed()) : QVariant());
    rg->setText(achou ? q.text(QStringLiteral("cdRG")).trimmed() : QString());
    telefone->setText(achou ? q.text(QStringLiteral("cdTelefones")).trimmed() : QString());
}

void MostraPessoaJuridica(int idPessoa, QLineEdit* nome, QLineEdit* razaoSocial, QLineEdit* cnpj)
{
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT nmPessoa, nmRazaoSocial, cdCNPJ FROM vwPessoa WHERE idPessoa = :p"),
                     {{QStringLiteral(":p"), idPessoa}});
    const bool achou = idPessoa > 0 && q.next();
    nome->setText(achou ? q.text(QStringLiteral("nmPessoa")).trimmed() : QString());
    razaoSocial->setText(achou ? q.text(QStringLiteral("nmRazaoSocial")).trimmed() : QString());
    cnpj->setText(achou ? q.text(QStringLiteral("cdCNPJ")).trimmed() : QString());
}

void MostraLogradouro(int idLogradouro, QLineEdit* logradouro, QLineEdit* cep, QLineEdit* bairro, QLineEdit* cidade,
                      QLineEdit* estado)
{
    // The two arrays are matched by position: the text of colunas[i] goes into campos[i], so a
    // change to one needs the same change in the other.
    const char* const colunas[] = {"nmLogradouro", "cdCEP", "nmBairro", "nmCidade", "sgEstado"};
    QLineEdit* const campos[] = {logradouro, cep, bairro, cidade, estado};
    QString textos[std::size(colunas)];
    // No street chosen (a new sale, the screen opening): nothing to read.
    if (idLogradouro > 0) {
        // The left joins keep a street that has no district: its name and CEP still appear, while
        // district, city and state come out blank.
        exq::db::Query q(DM->ADOConnection1,
                         QStringLiteral("SELECT L.nmLogradouro, L.cdCEP, B.nmBairro, C.nmCidade, E.sgEstado "
                                        "FROM tbgLogradouro L "
                                        "LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro "
                                        "LEFT JOIN tbgCidade C ON C.idCidade = B.idCidade "
                                        "LEFT JOIN tbgEstado E ON E.idEstado = C.idEstado "
                                        "WHERE L.idLogradouro = :l"),
                         {{QStringLiteral(":l"), idLogradouro}});
        if (q.next())
            for (size_t i = 0; i < std::size(colunas); ++i)
                textos[i] = q.text(QLatin1String(colunas[i])).trimmed();
    }
    // Runs even when nothing was read; the texts are then empty and clear the old address.
    for (size_t i = 0; i < std::size(campos); ++i)
        campos[i]->setText(textos[i]);
}

// The layout is returned without a parent, so the caller has to place it in one. The text field
// takes the spare width.
QHBoxLayout* BarraDeBusca(QWidget* pai, QWidget* criterio, QLineEdit* texto, QPushButton* botao)
{
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Localizar por:"), pai));
    busca->addWidget(criterio);
    busca->addWidget(new QLabel(QStringLiteral("Informação a ser pesquisada:"), pai));
    busca->addWidget(texto, 1);
    busca->addWidget(botao);
    return busca;
}

} // namespace exq::sales::controles
