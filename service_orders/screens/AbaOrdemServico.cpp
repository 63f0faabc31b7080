/*
 * Builds the main tab of the order and keeps its widgets in step with the shared order state E.
 * Carrega fills the tab from a stored order and PreparaInclusao from the server clock for a new
 * one; the Monta methods then fill the lists from the database. The associate box is copied into
 * E.OSAssociado, which filters the order types, so Carrega has to run before MontaTiposOS.
 * Choosing a type in turn decides whether the contract number can be typed, whether the credit
 * survives and whether the donation justification shows.
 */
#include "service_orders/screens/AbaOrdemServico.h"

#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Query.h"
#include "service_orders/screens/ControlesOS.h"
#include "service_orders/screens/CoresOS.h"
#include "service_orders/screens/ListasOS.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace exq::service_orders {

using namespace controles;

namespace {

// An id of zero or less means no branch and gives an empty name without touching the database.
// MostraFiliais relies on that empty name to blank its label.
QString nomeDaFilial(int idFilial)
{
    if (idFilial <= 0)
        return {};
    return DM->ADOConnection1
        .scalar(QStringLiteral("SELECT nmFilial FROM tbgFilial WHERE idFilial = :id"),
                {{QStringLiteral(":id"), idFilial}})
        .toString()
        .trimmed();
}

// Formats an amount of the order's row for the read-only money fields, with two decimals.
QString dinheiro(const QVariant& centavos)
{
    return exq::formatDecimal(exq::db::asMoney(centavos).toDouble(), 2);
}

} // namespace

// The object is a child of the page and is destroyed with it. Widgets are created first and placed
// afterwards, since the grid order differs from the creation order.
AbaOrdemServico::AbaOrdemServico(QWidget* pagina, TEstadoOS& estado) : QObject(pagina), E(estado)
{
    auto* principal = new QVBoxLayout(pagina);
    auto* grade = new QGridLayout;
    lblDtOS = Rotulo(pagina, "lblDtOS", QStringLiteral("Data desta OS"));
    EdtDtOS = Mascara(pagina, "EdtDtOS", exq::MaskedEdit::Tipo::Data);
    // Date and time are not typed: they come from the stored order or, for a new one, from the
    // server clock.
    EdtDtOS->setReadOnly(true);
    lblHrOS = Rotulo(pagina, "lblHrOS", QStringLiteral("Hora desta OS"));
    EdtHrOS = Mascara(pagina, "EdtHrOS", exq::MaskedEdit::Tipo::Hora);
    EdtHrOS->setReadOnly(true);
    LblTipoOS1 = Rotulo(pagina, "LblTipoOS1", QStringLiteral("Tipo de OS"));
    cmbTipoOS = Lista(pagina, "cmbTipoOS");
    EdtVlCredito = Edit(pagina, "EdtVlCredito", 0, true);
    lblCdContrato = Rotulo(pagina, "lblCdContrato", QStringLiteral("Nº do Contrato"));
    edtCdContrato = Edit(pagina, "edtCdContrato", 20);
    EdtCdOS = Edit(pagina, "EdtCdOS", 0, true);
    edtNotaFiscal = Edit(pagina, "edtNotaFiscal", 30);
    EdtStatusOS = Edit(pagina, "EdtStatusOS", 0, true);
    EdtVlDesconto = Edit(pagina, "EdtVlDesconto", 0, true);
    edtVlCreditoTaxaDoExequorio = Edit(pagina, "edtVlCreditoTaxaDoExequorio", 0, true);
    int linha = 0;
    // Puts a caption at row linha and its field right below. The counter is captured by reference,
    // so each step of 2 moves the next pairs down: captions fall on rows 0, 2 and 4, fields on
    // rows 1, 3 and 5.
    const auto par = [&](QWidget* rotulo, QWidget* campo, int coluna) {
        grade->addWidget(rotulo, linha, coluna);
        grade->addWidget(campo, linha + 1, coluna);
    };
    par(lblDtOS, EdtDtOS, 0);
    par(lblHrOS, EdtHrOS, 1);
    par(LblTipoOS1, cmbTipoOS, 2);
    par(Rotulo(pagina, "lblVlCredito", QStringLiteral("Valor de Crédito (R$)")), EdtVlCredito, 3);
    linha += 2;
    par(lblCdContrato, edtCdContrato, 0);
    par(Rotulo(pagina, "lblCdOS", QStringLiteral("Número da OS")), EdtCdOS, 1);
    par(Rotulo(pagina, "lblNotaFiscal", QStringLiteral("Nota Fiscal")), edtNotaFiscal, 2);
    par(Rotulo(pagina, "lblStatusOS", QStringLiteral("Status da OS")), EdtStatusOS, 3);
    linha += 2;
    par(Rotulo(pagina, "lblVlDesconto", QStringLiteral("Descontos (R$)")), EdtVlDesconto, 0);
    par(Rotulo(pagina, "lblVlCreditoTaxa", QStringLiteral("Crédito de Taxas (R$)")), edtVlCreditoTaxaDoExequorio, 1);
    principal->addLayout(grade);

    auto* avalista = new QGroupBox(QStringLiteral("Avalista"), pagina);
    avalista->setObjectName(QStringLiteral("grbAvalista"));
    auto* linhaAvalista = new QHBoxLayout(avalista);
    edtNmAvalista = Edit(avalista, "edtNmAvalista", 0, true);
    btnAvalista = BotaoBusca(edtNmAvalista, "btnAvalista");
    btnLimpaAvalista = Botao(avalista, "btnLimpaAvalista", QStringLiteral("Limpar"));
    edtCPFAvalista = Edit(avalista, "edtCPFAvalista", 0, true);
    edtRGAvalista = Edit(avalista, "edtRGAvalista", 0, true);
    linhaAvalista->addWidget(edtNmAvalista, 3);
    linhaAvalista->addWidget(btnAvalista);
    linhaAvalista->addWidget(btnLimpaAvalista);
    linhaAvalista->addWidget(new QLabel(QStringLiteral("CPF"), avalista));
    linhaAvalista->addWidget(edtCPFAvalista, 1);
    linhaAvalista->addWidget(new QLabel(QStringLiteral("RG"), avalista));
    linhaAvalista->addWidget(edtRGAvalista, 1);
    principal->addWidget(avalista);

    auto* caixas = new QGridLayout;
    chbFlAssociado = Caixa(pagina, "chbFlAssociado", QStringLiteral("OS de Associado"));
    chkOsForaAtuacao = Caixa(pagina, "chkOsForaAtuacao", QStringLiteral("OS Fora da Área de Atuação"));
    chkOSTerceirizada = Caixa(pagina, "chkOSTerceirizada", QStringLiteral("OS Prestada por Terceiros"));
    chkTrasladoAereo = Caixa(pagina, "chkTrasladoAereo", QStringLiteral("OS com serviço de Traslado Aéreo"));
    lblIntermediador = Rotulo(pagina, "lblIntermediador", QStringLiteral("Intermediador"));
    cbbIntermediador = Lista(pagina, "cbbIntermediador");
    // The order of the two items matters: Carrega selects by index, 0 for in person and 1 for by
    // telephone.
    rgTipoAtendimento =
        new exq::RadioGroup(QStringLiteral("Tipo de Atendimento"),
                            {{QStringLiteral("Presencial"), 0}, {QStringLiteral("Por Telefone"), 1}}, pagina);
    rgTipoAtendimento->setObjectName(QStringLiteral("rgTipoAtendimento"));
    caixas->addWidget(chbFlAssociado, 0, 0);
    caixas->addWidget(chkOsForaAtuacao, 0, 1);
    caixas->addWidget(chkOSTerceirizada, 1, 0);
    caixas->addWidget(chkTrasladoAereo, 1, 1);
    caixas->addWidget(lblIntermediador, 2, 0);
    caixas->addWidget(cbbIntermediador, 2, 1);
    // Spans the three rows of boxes and the intermediary, in a column of its own.
    caixas->addWidget(rgTipoAtendimento, 0, 2, 3, 1);
    principal->addLayout(caixas);

    principal->addWidget(
        Rotulo(pagina, "lblDsComentario",
               QStringLiteral("Observação 1 (Será impresso na Ordem de Serviço e Ficha de Atendimento)")));
    edtDsComentario = nomeado(new QPlainTextEdit(pagina), "edtDsComentario");
    edtDsComentario->setMaximumHeight(60);
    principal->addWidget(edtDsComentario);
    principal->addWidget(Rotulo(pagina, "lblObservacao2",
                                QStringLiteral("Observação 2 (Apenas para ser lido na tela. Não será impresso)")));
    LsvObservacao = SelecionaPrimeiraAoEntrar(ListaDeLinhas(
        pagina, "LsvObservacao",
        {QStringLiteral("Data"), QStringLiteral("Observação"), QStringLiteral("Usuário"), QStringLiteral("Filial")}));
    LsvObservacao->setMaximumHeight(110);
    principal->addWidget(LsvObservacao);
    btnNovaObservacao = Botao(pagina, "btnNovaObservacao", QStringLiteral("Nova Observação"));
    principal->addWidget(btnNovaObservacao, 0, Qt::AlignLeft);

    auto* certidao = new QHBoxLayout;
    edtArquivo = Edit(pagina, "edtArquivo", 0, true);
    btnArquivo = Botao(pagina, "btnArquivo", QStringLiteral("..."));
    certidao->addWidget(new QLabel(QStringLiteral("Arquivo de Certidão de Óbito"), pagina));
    certidao->addWidget(edtArquivo, 1);
    certidao->addWidget(btnArquivo);
    principal->addLayout(certidao);
    lblJustificativa = Rotulo(pagina, "lblJustificativa", QStringLiteral("Justificativa da Doação"));
    mmoJustificativa = nomeado(new QPlainTextEdit(pagina), "mmoJustificativa");
    mmoJustificativa->setMaximumHeight(50);
    principal->addWidget(lblJustificativa);
    principal->addWidget(mmoJustificativa);
    // The justification starts hidden and is shown by cmbTipoOSClick when the type is 7.
    lblJustificativa->hide();
    mmoJustificativa->hide();

    auto* rodape = new QHBoxLayout;
    lblAtendente = Rotulo(pagina, "lblAtendente", QString());
    lblFilialPrestadora = Rotulo(pagina, "lblFilialPrestadora", QString());
    lblFilialRecebedora = Rotulo(pagina, "lblFilialRecebedora", QString());
    rodape->addWidget(lblAtendente);
    rodape->addWidget(lblFilialPrestadora);
    rodape->addWidget(lblFilialRecebedora);
    principal->addLayout(rodape);
    principal->addStretch();

    // The lengths the order stores.
    connect(edtDsComentario, &QPlainTextEdit::textChanged, this, [this] { LimitaTexto(edtDsComentario, 500); });
    connect(mmoJustificativa, &QPlainTextEdit::textChanged, this, [this] { LimitaTexto(mmoJustificativa, 250); });
    connect(chkOsForaAtuacao, &QCheckBox::toggled, this, [this] { chkOsForaAtuacaoClick(); });
    // An unchecked box emits no toggled signal at the start, so this call hides the intermediary
    // until the box is checked.
    chkOsForaAtuacaoClick();
}

// Fills the tab from one row of the order. The row must carry the joined names (nmStatusOS,
// nmAtendente) besides the order's own columns. The two long texts are the exception: they are
// queried by idOS.
void AbaOrdemServico::Carrega(const TQueryLista& qry)
{
    const auto campo = [&qry](const char* nome) { return qry.FieldByName(QLatin1String(nome)); };
    const int idOS = campo("idOS").toInt();
    EdtCdOS->setText(campo("cdOS").toString().trimmed());
    const QDateTime dtOS = exq::db::asDateTime(campo("dtOS"));
    EdtDtOS->setValor(dtOS.date());
    // An order without a valid date gets an empty time instead of a formatted one.
    EdtHrOS->setTexto(dtOS.isValid() ? dtOS.time().toString(QStringLiteral("HH:mm")) : QString());
    edtNotaFiscal->setText(campo("dsNotaFiscal").toString());
    edtCdContrato->setText(campo("cdContrato").toString());
    EdtVlCredito->setText(dinheiro(campo("vlCredito")));
    edtVlCreditoTaxaDoExequorio->setText(dinheiro(campo("vlCreditoTaxaDoExequorio")));
    EdtVlDesconto->setText(dinheiro(campo("vlDesconto")));
    EdtStatusOS->setText(campo("nmStatusOS").toString().trimmed());
    chkOSTerceirizada->setChecked(exq::db::asBool(campo("flOSTerceirizada")));
    chkTrasladoAereo->setChecked(exq::db::asBool(campo("flComTrasladoAereo")));
    // The texts read afresh from the order.
    edtDsComentario->setPlainText(
        DM->ADOConnection1
            .scalar(QStringLiteral("SELECT COALESCE(dsComentario, '') FROM funOS WHERE idOS = :id"), {{":id", idOS}})
            .toString());
    mmoJustificativa->setPlainText(
        DM->ADOConnection1
            .scalar(QStringLiteral("SELECT COALESCE(dsJustificativa, '') FROM funOS WHERE idOS = :id"), {{":id", idOS}})
            .toString());
    lblAtendente->setText(campo("nmAtendente").toString());
    const QVariant telefone = campo("flAtendimentoPorTelefone");
    // Null means the kind of attendance was never recorded, so neither option is selected. Reading
    // it as a plain boolean would show such an order as attended in person.
    if (exq::db::isNull(telefone))
        rgTipoAtendimento->setItemIndex(-1);
    else
        rgTipoAtendimento->setItemIndex(exq::db::asBool(telefone) ? 1 : 0);
    chbFlAssociado->setChecked(exq::db::asBool(campo("flAssociado")));
    // The state follows the box at once, because MontaTiposOS filters by E.OSAssociado while it
    // tests the box itself for the first item.
    E.OSAssociado = chbFlAssociado->isChecked();
    chkOsForaAtuacao->setChecked(exq::db::asBool(campo("flOsForaAtuacao")));
    // Setting the box to the value it already has emits no signal, so the visibility is applied
    // explicitly.
    chkOsForaAtuacaoClick();
}

void AbaOrdemServico::PreparaInclusao()
{
    // Both fields come from a single reading of the server clock. Two readings around midnight
    // could pair the old date with the new time, and the workstation's clock may differ.
    const QDateTime agora = DM->ADOConnection1.serverNow();
    EdtDtOS->setValor(agora.date());
    EdtHrOS->setTexto(agora.time().toString(QStringLiteral("HH:mm")));
    EdtVlCredito->setText(exq::formatDecimal(0, 2));
    // An order shown earlier may have left the contract field disabled and grey through
    // cmbTipoOSClick, so a new order opens it again.
    edtCdContrato->setEnabled(true);
    PintaFundo(edtCdContrato, CorDeFundo::Janela);
    rgTipoAtendimento->setItemIndex(-1);
    lblAtendente->clear();
    chkOsForaAtuacao->setChecked(false);
    chkOsForaAtuacaoClick();
}

// Lists the order types that match E.OSAssociado, with a Null flag counting as not associated.
// E.idTipoOS is handed over as the key to select, so it must be set before the call.
void AbaOrdemServico::MontaTiposOS(TOperacao op)
{
    QString sql =
        QStringLiteral("SELECT T.idTipoOS, T.nmTipoOS FROM funTipoOS T WHERE COALESCE(T.flAssociado, 0) = :assoc");
    // Deactivated types are left out only for operation i. For the others they remain, so that an
    // order stored with a type since deactivated still finds it in the list.
    if (op == TOperacao::i)
        sql += QStringLiteral(" AND COALESCE(T.flDesativado, 0) = 0");
    sql += QStringLiteral(" ORDER BY T.nmTipoOS");
    std::optional<PrimeiroItem> primeiro;
    // When the type cannot be altered and the order is an associate's, the list opens with an
    // instruction whose key is 0, which stands for no type chosen yet.
    if (!E.AlteraTipoOs && chbFlAssociado->isChecked())
        primeiro = PrimeiroItem{QStringLiteral("Digite o contrato e escolha o falecido."), 0};
    PreencheLista(cmbTipoOS, sql, QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"), E.idTipoOS, primeiro,
                  {{QStringLiteral(":assoc"), E.OSAssociado ? 1 : 0}});
    // A type the list does not hold puts the list on its first item.
    if (cmbTipoOS->currentIndex() < 0 && cmbTipoOS->count() > 0)
        cmbTipoOS->setCurrentIndex(0);
}

// Decides the caption, the background and whether the type can be chosen. For example, in
// operation i with AlteraTipoOs false and the associate box checked, the box stays enabled, the
// list is disabled and the caption says the type is set automatically; unchecking the box and
// calling again frees the list.
void AbaOrdemServico::ConfiguraTipoOS(TOperacao op)
{
    // Sets box, caption, list and colour together, so that no branch can leave one of them from an
    // earlier state.
    const auto define = [this](bool caixa, const QString& legenda, bool habilitado, CorDeFundo cor) {
        chbFlAssociado->setEnabled(caixa);
        LblTipoOS1->setText(legenda);
        LblTipoOS1->setEnabled(habilitado);
        cmbTipoOS->setEnabled(habilitado);
        PintaFundo(cmbTipoOS, cor);
    };
    const QString livre = QStringLiteral("Tipo de OS");
    const QString automatico = QStringLiteral("Tipo de OS (Definido automaticamente)");
    // AlteraTipoOs is tested first and so wins over both the lock of operation u and the associate
    // box.
    if (op == TOperacao::i || op == TOperacao::u) {
        if (E.AlteraTipoOs)
            define(true, livre, true, CorDeFundo::Janela);
        else if (op == TOperacao::u)
            define(false, QStringLiteral("Tipo de OS (Bloqueado para alteração)"), false, CorDeFundo::FaceDeBotao);
        else if (chbFlAssociado->isChecked())
            define(true, automatico, false, CorDeFundo::FaceDeBotao);
        else
            define(true, livre, true, CorDeFundo::Janela);
    } else if (op == TOperacao::b || op == TOperacao::l) {
        // For b and l only the caption and the colour change; whether the box and the list are
        // enabled is left as it was.
        LblTipoOS1->setText(E.AlteraTipoOs ? livre : automatico);
        PintaFundo(cmbTipoOS, E.AlteraTipoOs ? CorDeFundo::Janela : CorDeFundo::FaceDeBotao);
    }
}

// Carries the chosen type into the state and adjusts the fields that depend on it. Orders in
// status 2 or 3 leave before anything is written, so their type, credit and contract field stay
// untouched.
void AbaOrdemServico::cmbTipoOSClick()
{
    if (E.idStatusOS == 2 || E.idStatusOS == 3)
        return;
    E.idTipoOS = Chave(cmbTipoOS);
    const QString numero = edtCdContrato->text().trimmed();
    int statusContrato = 0;
    // The contract's status is looked up only for a type other than 7 with a number typed;
    // otherwise it stays 0 and cannot match the 6 tested below. So an associate order of type 7
    // keeps its contract field open even when the contract has status 6.
    if (E.idTipoOS != 7 && !numero.isEmpty())
        statusContrato = DM->ADOConnection1
                             .scalar(QStringLiteral("SELECT C.idStatus FROM cntContrato C WHERE C.cdContrato = :cd"),
                                     {{":cd", numero}})
                             .toInt();
    E.OSAssociado = chbFlAssociado->isChecked();
    // Without an associate, or with a contract in status 6, the order takes no contract credit.
    // The field and E.vlCredito are zeroed together so that the screen and the state agree.
    if (!E.OSAssociado || statusContrato == 6) {
        edtCdContrato->setEnabled(false);
        PintaFundo(edtCdContrato, CorDeFundo::FaceDeBotao);
        EdtVlCredito->setText(exq::formatDecimal(0, 2));
        E.vlCredito = exq::Money();
    } else {
        // Opening the field does not bring back a credit zeroed by an earlier choice.
        edtCdContrato->setEnabled(true);
        PintaFundo(edtCdContrato, CorDeFundo::Janela);
    }
    const bool doacao = E.idTipoOS == 7;
    // Hiding the justification does not clear its text.
    lblJustificativa->setVisible(doacao);
    mmoJustificativa->setVisible(doacao);
}

// Sets the receiving branch in the state: the user's own when no contract number is typed, the
// contract's otherwise. The number is trimmed first, so blanks alone count as none. MostraFiliais
// reads the result and has to be called afterwards to show it.
void AbaOrdemServico::DefineFilialDestino(int idFilialUsuario)
{
    const QString numero = edtCdContrato->text().trimmed();
    if (numero.isEmpty())
        E.idFilialDestino = idFilialUsuario;
    else
        E.idFilialDestino =
            DM->ADOConnection1
                .scalar(QStringLiteral("SELECT idFilial FROM cntContrato WHERE cdContrato = :cd"), {{":cd", numero}})
                .toInt();
    E.OSAssociado = chbFlAssociado->isChecked();
}

// Fills the intermediaries under a first item with key 0, which means none chosen.
void AbaOrdemServico::MontaIntermediadores()
{
    PreencheLista(
        cbbIntermediador,
        QStringLiteral("SELECT idIntermediador, nmIntermediador FROM funIntermediador ORDER BY nmIntermediador"),
        QStringLiteral("idIntermediador"), QStringLiteral("nmIntermediador"), E.idIntermediador,
        PrimeiroItem{QStringLiteral("-- ESCOLHA UM INTERMEDIADOR --"), 0});
    // A stored intermediary that is no longer listed falls back to that first item, which is there
    // even when the table is empty.
    if (cbbIntermediador->currentIndex() < 0)
        cbbIntermediador->setCurrentIndex(0);
}

// Changes visibility only: an intermediary already selected stays selected while the list is
// hidden.
void AbaOrdemServico::chkOsForaAtuacaoClick()
{
    const bool fora = chkOsForaAtuacao->isChecked();
    lblIntermediador->setVisible(fora);
    cbbIntermediador->setVisible(fora);
}

// Reloads the order's notes, oldest first, with the id settling the order of notes of the same
// moment. The left joins keep a note whose user or branch is not found.
void AbaOrdemServico::MontaObservacoes(int idOS)
{
    // Clearing comes before the test of the id, so an order not yet stored shows an empty list and
    // not the notes of the previous one.
    LsvObservacao->clear();
    if (idOS <= 0)
        return;
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT O.idObservacaoOS, O.dtObservacao, O.dsObservacao, U.nmLogin, F.nmFilial "
                                    "FROM funObservacaoOS O "
                                    "LEFT JOIN segUsuario U ON U.idPessoa = O.idUsuario "
                                    "LEFT JOIN tbgFilial F ON F.idFilial = O.idFilial "
                                    "WHERE O.idOS = :id ORDER BY O.dtObservacao, O.idObservacaoOS"),
                     {{QStringLiteral(":id"), idOS}});
    while (q.next()) {
        auto* item =
            new QTreeWidgetItem(LsvObservacao, {exq::formatDate(q.date(QStringLiteral("dtObservacao"))),
                                                q.text(QStringLiteral("dsObservacao")),
                                                q.text(QStringLiteral("nmLogin")), q.text(QStringLiteral("nmFilial"))});
        // The note's id travels hidden in the first column, so a row can be traced back to its
        // record.
        item->setData(0, Qt::UserRole, q.integer(QStringLiteral("idObservacaoOS")));
    }
}

// Shows the names of the providing and receiving branches held in the state. With exigePrestadora
// true and no providing branch, that label keeps its present text; with it false, the same missing
// branch blanks the label. The receiving label is rewritten in both cases.
void AbaOrdemServico::MostraFiliais(bool exigePrestadora)
{
    if (!exigePrestadora || E.idFilialPrestadora > 0) {
        const QString prestadora = nomeDaFilial(E.idFilialPrestadora);
        lblFilialPrestadora->setText(prestadora.isEmpty() ? QString()
                                                          : QStringLiteral("Filial Prestadora: ") + prestadora);
    }
    const QString recebedora = nomeDaFilial(E.idFilialDestino);
    lblFilialRecebedora->setText(recebedora.isEmpty() ? QString() : QStringLiteral("Filial Recebedora: ") + recebedora);
}

// Gives the text on display, which can be the instruction item of MontaTiposOS and not the name of
// a type.
QString AbaOrdemServico::TipoEscolhido() const
{
    return cmbTipoOS->currentText();
}

} // namespace exq::service_orders
