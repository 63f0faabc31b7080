/*
 * Supplies the parts from which the deceased reports' screens are put together: named widgets,
 * queries that fill their lists, ready-made conditions and the FROM clause of the orders. A choice
 * travels as an integer key, with 0 for no restriction: chave reads it from a combo, and
 * Prestadoras turns such keys into the branch query behind both the combo and the check list. The
 * conditions name the order's table OS, so they fit only a statement that uses this alias, as the
 * one OrigemDasOrdens begins does.
 */
#include "reports_orders/screens/FiltrosDeFalecidos.h"

#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Public.h"

namespace exq::reports_orders::falecidos {

// The position is the choice, in the order the header lists them. The last entry is an empty
// condition, so "Ambos" tests nothing instead of listing both flag values.
const QList<exq::reports::Condicao> kTipoAtendimento = {
    {QStringLiteral("OS.flAtendimentoPorTelefone = ?"), {0}},
    {QStringLiteral("OS.flAtendimentoPorTelefone = ?"), {1}},
    {},
};

// EXISTS tests the applicant without joining its table, so the order's row is neither repeated nor
// given further columns.
const exq::reports::Condicao kSeguradora = {
    QStringLiteral("EXISTS (SELECT 1 FROM tbgPessoaJuridica PJ WHERE PJ.idPessoa = OS.idPessoaSolicitante)"), {}};

exq::MaskedEdit* novaData(const char* nome, QWidget* pai)
{
    auto* campo = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, pai);
    campo->setObjectName(QString::fromLatin1(nome));
    return campo;
}

// The caption of the null entry is read as UTF-8 because it may carry accents. That entry has no
// key, which chave reports as 0.
exq::QueryCombo* novoCombo(const char* nome, const char* todos, QWidget* pai)
{
    auto* combo = new exq::QueryCombo(pai);
    combo->setObjectName(QString::fromLatin1(nome));
    combo->setEntradaNula(QString::fromUtf8(todos));
    combo->setMinimumWidth(300);
    return combo;
}

exq::CheckList* novaLista(const char* nome, QWidget* pai)
{
    auto* lista = new exq::CheckList(pai);
    lista->setObjectName(QString::fromLatin1(nome));
    lista->setMinimumSize(220, 100);
    lista->setMaximumHeight(120);
    return lista;
}

// An item's value is its position: three items get 0, 1 and 2. Reordering the captions therefore
// changes what each value means to the code that reads the group.
exq::RadioGroup* novasOpcoes(const char* nome, const char* titulo, std::initializer_list<const char*> itens,
                             int escolhido, QWidget* pai)
{
    exq::RadioGroup::Itens opcoes;
    int valor = 0;
    for (const char* item : itens)
        opcoes.append({QString::fromUtf8(item), valor++});
    auto* grupo = new exq::RadioGroup(QString::fromUtf8(titulo), opcoes, pai);
    grupo->setObjectName(QString::fromLatin1(nome));
    grupo->setItemIndex(escolhido);
    return grupo;
}

// The null key has to be told apart before the conversion, and it shares the result 0 with a real
// key of 0, so the keys listed must be positive.
int chave(const exq::QueryCombo* combo)
{
    const QVariant valor = combo->Chave();
    return exq::db::isNull(valor) ? 0 : valor.toInt();
}

void MontaCoordenador(exq::QueryCombo* combo)
{
    combo->Preenche(QStringLiteral("SELECT C.idCoordenador, P.nmPessoa FROM tbgCoordenador C"
                                   " JOIN tbgPessoa P ON C.idPessoaFisica = P.idPessoa ORDER BY P.nmPessoa"),
                    {}, QStringLiteral("idCoordenador"), QStringLiteral("nmPessoa"));
}

// Both lists show nmRazaoSocial, but the one that includes deactivated companies is sorted by
// nmFantasia first.
void MontaEmpresa(exq::QueryCombo* combo, bool tambemDesativadas)
{
    combo->Preenche(tambemDesativadas ? QStringLiteral("SELECT E.idEmpresa, E.nmRazaoSocial FROM tbgEmpresa E"
                                                       " ORDER BY E.nmFantasia, E.nmRazaoSocial")
                                      : QStringLiteral("SELECT E.idEmpresa, E.nmRazaoSocial FROM tbgEmpresa E"
                                                       " WHERE E.flDesativado = 0 ORDER BY E.nmRazaoSocial"),
                    {}, QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"));
}

void MontaRegional(exq::QueryCombo* combo)
{
    combo->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                    QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void MontaCausaDeMorte(exq::QueryCombo* combo)
{
    combo->Preenche(QStringLiteral("SELECT idCausaMorte, dsCausaMorte FROM FunCausaMorte ORDER BY dsCausaMorte"), {},
                    QStringLiteral("idCausaMorte"), QStringLiteral("dsCausaMorte"));
}

// Only builds the statement. Both MontaPrestadoras overloads run it, so a combo and a check list
// offer the same branches for the same choices.
ListaDeFiliais Prestadoras(int coordenador, int empresa, const QList<int>& regionais)
{
    exq::reports::ReportFilter filtro(QStringLiteral("p"));
    QList<int> escolhidas;
    // Keys of 0 or less are dropped, so a combo's "all" can be passed inside the list: {0} becomes
    // an empty list, which restricts nothing, and {0, 3} becomes {3}.
    for (const int r : regionais)
        if (r > 0)
            escolhidas << r;
    filtro.escolha(QStringLiteral("F.idCoordenador"), coordenador)
        .escolha(QStringLiteral("F.idEmpresa"), empresa)
        .chaves(QStringLiteral("F.idRegional"), escolhidas);
    // The fixed test is part of the tail and begins with AND, so it relies on comando having
    // written a WHERE clause before it, even when nothing was chosen.
    const exq::reports::ComandoSql c =
        filtro.comando(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F"),
                       QStringLiteral(" AND F.flFilialPrestadoraServico = 1 ORDER BY F.nmFilial"));
    return {c.sql, c.params};
}

void MontaPrestadoras(exq::QueryCombo* combo, int coordenador, int empresa, const QList<int>& regionais)
{
    const ListaDeFiliais l = Prestadoras(coordenador, empresa, regionais);
    combo->Preenche(l.sql, l.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void MontaPrestadoras(exq::CheckList* lista, int coordenador, int empresa, const QList<int>& regionais)
{
    const ListaDeFiliais l = Prestadoras(coordenador, empresa, regionais);
    lista->Preenche(l.sql, l.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

// `agrupa` must be FC or FD, the branch aliases joined here, and is pasted into the SQL as text.
// With FD the regional and coordinator are the receiving branch's, while the company stays the
// registering branch's. `extra` comes before the other joins, so it can refer only to OS and to
// its own tables, and a join in it that matches several rows repeats the order.
QString OrigemDasOrdens(const QString& agrupa, bool comPessoa, const QString& extra)
{
    return QStringLiteral("FROM ") + QLatin1String(exq::service_orders::kFunOS) + QStringLiteral(" OS\n") + extra +
           (comPessoa ? QStringLiteral("JOIN tbgPessoa P ON OS.idPessoaFalecida = P.idPessoa\n"
                                       "JOIN tbgPessoaFisica PF ON P.idPessoa = PF.idPessoa\n")
                      : QStringLiteral("JOIN tbgPessoaFisica PF ON OS.idPessoaFalecida = PF.idPessoa\n")) +
           QStringLiteral("JOIN tbgFilial FC ON OS.idFilialCadastro = FC.idFilial\n"
                          "JOIN tbgFilial FD ON OS.idFilialDestino = FD.idFilial\n"
                          "LEFT JOIN tbgRegional R ON R.idRegional = %1.idRegional\n"
                          "LEFT JOIN tbgCoordenador C ON C.idCoordenador = %1.idCoordenador\n"
                          "LEFT JOIN tbgEmpresa E ON E.idEmpresa = FC.idEmpresa\n"
                          "JOIN funTipoOS T ON OS.idTipoOS = T.idTipoOS\n")
               .arg(agrupa);
}

} // namespace exq::reports_orders::falecidos
