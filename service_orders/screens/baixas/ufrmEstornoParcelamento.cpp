/*
 * Reverses the payment of an instalment of a service order or a sale, accepting only the last paid
 * one in the list. Showing the form opens the search; the choice goes through Mostra, which stores
 * the kind and key and then rebuilds the heading and the list from them. `TipoVenda` decides which
 * key, tables and labels are used, so it has to be set before either rebuild. The reversal takes
 * its data from the selected row and the typed reason, leaves the change to a stored procedure and
 * then reads the list again.
 */
#include "service_orders/screens/baixas/ufrmEstornoParcelamento.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/Public.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmEstornoParcelamento)

namespace {

// The list's columns.
enum Coluna { cReferencia, cVencimento, cValor, cForma, cNossoNumero, cPagamento, cValorPago, cUsuario, cNomeUsuario };

// The payment date of an open instalment: a single blank.
const QString kAberta = QStringLiteral(" ");

// Pads the number with zeros to eight digits: "12345" becomes "00012345", and a longer number is
// kept whole. Empty, non-numeric or zero text gives the blank used for open instalments.
QString nossoNumero(const QString& documento)
{
    bool ok = false;
    const qlonglong numero = documento.trimmed().toLongLong(&ok);
    if (!ok || numero == 0)
        return kAberta;
    return QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0'));
}

// A null amount is shown as a blank, so that it is not mistaken for a stored zero.
QString valor(const exq::db::Query& q, const QString& coluna)
{
    return q.isNull(coluna) ? kAberta : q.money(coluna).toString();
}

} // namespace

TfrmEstornoParcelamento::TfrmEstornoParcelamento(QWidget* parent) : TfrmSimples(parent)
{
    using namespace exq::service_orders::controles;
    setWindowTitle(QStringLiteral("Estorno da Parcela"));
    exq::direitos::SetTag(this, kDireito);
    auto* layout = new QVBoxLayout(this);
    auto* cabecalho = new QGridLayout;
    lblOsNome = Rotulo(this, "lblOsNome", QStringLiteral("OS nº"));
    lblOs = Rotulo(this, "lblOs", QString());
    lblnmSolicitante = Rotulo(this, "lblnmSolicitante", QString());
    lblStatusNome = Rotulo(this, "lblStatusNome", QStringLiteral("Status da OS:"));
    lblStatusOS = Rotulo(this, "lblStatusOS", QString());
    lblTipoNOme = Rotulo(this, "lblTipoNOme", QStringLiteral("Tipo de OS:"));
    lblTipoOs = Rotulo(this, "lblTipoOs", QString());
    lblFilial = Rotulo(this, "lblFilial", QString());
    cabecalho->addWidget(lblOsNome, 0, 0);
    cabecalho->addWidget(lblOs, 0, 1);
    cabecalho->addWidget(new QLabel(QStringLiteral("Nome do Solicitante:"), this), 0, 2);
    cabecalho->addWidget(lblnmSolicitante, 0, 3);
    cabecalho->addWidget(lblStatusNome, 1, 0);
    cabecalho->addWidget(lblStatusOS, 1, 1);
    cabecalho->addWidget(lblTipoNOme, 1, 2);
    cabecalho->addWidget(lblTipoOs, 1, 3);
    cabecalho->addWidget(new QLabel(QStringLiteral("Filial:"), this), 2, 0);
    cabecalho->addWidget(lblFilial, 2, 1, 1, 3);
    cabecalho->setColumnStretch(3, 1);
    layout->addLayout(cabecalho);
    // The headings follow the order of `Coluna`, as do the texts MontaParcelas puts in each row.
    // UltimaPaga reads the payment date through that enum, so a column moved in one place must be
    // moved in all three.
    LsvParcelamento = ListaDeLinhas(
        this, "LsvParcelamento",
        {QStringLiteral("Referência"), QStringLiteral("Data de vencimento"), QStringLiteral("Valor da fatura"),
         QStringLiteral("Forma de pagamento"), QStringLiteral("Nosso número"), QStringLiteral("Data de pagamento"),
         QStringLiteral("Valor Pago"), QStringLiteral("Usuário"), QStringLiteral("Nome do Usuário")});
    // One instalment is reversed per click, so only one row can be selected.
    LsvParcelamento->setSelectionMode(QAbstractItemView::SingleSelection);
    LsvParcelamento->header()->resizeSection(cNomeUsuario, 220);
    layout->addWidget(LsvParcelamento, 1);
    auto* motivo = new QHBoxLayout;
    motivo->addWidget(new QLabel(QStringLiteral("Motivo:"), this));
    edtMotivoEstorno = Edit(this, "edtMotivoEstorno");
    motivo->addWidget(edtMotivoEstorno, 1);
    layout->addLayout(motivo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnEstorno = Botao(this, "btnEstorno", QStringLiteral("Estornar Parcela"));
    btnOutraOs = Botao(this, "btnOutraOs", QStringLiteral("Outra OS"));
    botoes->addWidget(btnEstorno);
    botoes->addWidget(btnOutraOs);
    layout->addLayout(botoes);
    resize(900, 420);
    connect(btnEstorno, &QPushButton::clicked, this, [this] { btnEstornoClick(); });
    connect(btnOutraOs, &QPushButton::clicked, this, [this] { EscolheOS(); });
}

void TfrmEstornoParcelamento::FormShow()
{
    EscolheOS();
}

// The search starts from the kind shown last. Giving it up changes nothing: the order or sale on
// screen stays, or the form stays empty if it was just opened.
void TfrmEstornoParcelamento::EscolheOS()
{
    const auto escolhida = exq::service_orders::LocalizaOS(TipoVenda, this);
    if (!escolhida)
        return;
    Mostra(escolhida->venda, escolhida->venda ? QString::number(escolhida->idVenda) : QString::number(escolhida->idOS));
}

// Only the key of the given kind is replaced. The other may keep an older value, which does no
// harm because both queries choose the key by `TipoVenda`. That is why the kind is set first:
// otherwise a sale's key could be looked up among the orders.
void TfrmEstornoParcelamento::Mostra(bool venda, const QString& id)
{
    TipoVenda = venda;
    (venda ? idVenda : idOs) = id.trimmed();
    MontaCabecalho();
    MontaParcelas();
}

void TfrmEstornoParcelamento::MontaCabecalho()
{
    // Status and type are read for orders only, so their captions and values are hidden for a sale
    // and come back for the next order.
    lblStatusNome->setVisible(!TipoVenda);
    lblStatusOS->setVisible(!TipoVenda);
    lblTipoNOme->setVisible(!TipoVenda);
    lblTipoOs->setVisible(!TipoVenda);
    if (TipoVenda) {
        // The LEFT JOINs keep the sale's row even when its person or branch is not found; the name
        // is then blank, but the number still shows.
        exq::db::Query q(DM->ADOConnection1,
                         QStringLiteral("SELECT V.cdVenda, P.nmPessoa AS nmSolicitante, FL.nmFilial FROM funVenda V "
                                        "LEFT JOIN tbgPessoa P ON P.idPessoa = V.idPessoa "
                                        "LEFT JOIN tbgFilial FL ON FL.idFilial = V.idFilialVende "
                                        "WHERE V.idVenda = :id LIMIT 1"),
                         {{QStringLiteral(":id"), idVenda.toLongLong()}});
        // Without a row the labels are emptied, so that nothing of the order or sale shown before
        // remains under the new heading.
        const bool tem = q.next();
        lblOsNome->setText(QStringLiteral("Nº Venda"));
        lblOs->setText(tem ? q.text(QStringLiteral("cdVenda")).trimmed() : QString());
        lblnmSolicitante->setText(tem ? q.text(QStringLiteral("nmSolicitante")).trimmed() : QString());
        lblFilial->setText(tem ? q.text(QStringLiteral("nmFilial")).trimmed() : QString());
        return;
    }
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT OS.cdOS, P.nmPessoa AS nmSolicitante, TOS.nmTipoOS, SOS.nmStatusOS, "
                                    "FL.nmFilial FROM funOS OS "
                                    "LEFT JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaSolicitante "
                                    "LEFT JOIN funTipoOS TOS ON TOS.idTipoOS = OS.idTipoOS "
                                    "LEFT JOIN FunStatusOS SOS ON SOS.idStatusOS = OS.idStatusOS "
                                    "LEFT JOIN tbgFilial FL ON FL.idFilial = OS.idFilialCadastro "
                                    "WHERE OS.idOS = :id LIMIT 1"),
                     {{QStringLiteral(":id"), idOs.toLongLong()}});
    const bool tem = q.next();
    // Reads a column only if a row was found, and otherwise gives an empty text, which clears the
    // label.
    const auto campo = [&](const char* nome) { return tem ? q.text(QLatin1String(nome)).trimmed() : QString(); };
    lblOsNome->setText(QStringLiteral("OS nº"));
    lblOs->setText(campo("cdOS"));
    lblnmSolicitante->setText(campo("nmSolicitante"));
    lblStatusOS->setText(campo("nmStatusOS"));
    lblTipoOs->setText(campo("nmTipoOS"));
    lblFilial->setText(campo("nmFilial"));
}

void TfrmEstornoParcelamento::MontaParcelas()
{
    // Empties the rows but keeps the headings. The selection goes with the rows, so an instalment
    // has to be selected again after each reading.
    LsvParcelamento->clear();
    // The instalments of the order (funFaturaOS) or of the sale (funFaturaVenda), by due date.
    const QString ligacao = TipoVenda ? QStringLiteral("funFaturaVenda") : QStringLiteral("funFaturaOS");
    // Only these fixed table and column names are placed into the SQL text; the key itself is a
    // bound parameter.
    const QString dono = TipoVenda ? QStringLiteral("L.idVenda") : QStringLiteral("L.idOS");
    // The ORDER BY defines what "last" means for UltimaPaga, which looks only at the rows below.
    // The reference and then the invoice key settle equal due dates, so the order does not vary
    // between readings. MIN takes a single login per person, as a join to segUsuario would repeat
    // the instalment for someone with two logins.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT L.idFatura, L.nnDocumento, FP.nmFormaPagamento, F.cdReferencia, "
                                    "F.dtVencimento, F.vlFatura, F.dtPago, F.vlPago, "
                                    "(SELECT MIN(U.nmLogin) FROM segUsuario U WHERE U.idPessoa = F.idPessoaBaixa) "
                                    "AS nmLogin, PB.nmPessoa AS nmUsuario "
                                    "FROM %1 L JOIN cntFatura F ON F.idFatura = L.idFatura "
                                    "LEFT JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = L.idFormaPagamento "
                                    "LEFT JOIN tbgPessoa PB ON PB.idPessoa = F.idPessoaBaixa "
                                    "WHERE F.flExcluida = 0 AND %2 = :id "
                                    "ORDER BY F.dtVencimento, F.cdReferencia, F.idFatura")
                         .arg(ligacao, dono),
                     {{QStringLiteral(":id"), (TipoVenda ? idVenda : idOs).toLongLong()}});
    while (q.next()) {
        // A payment date is what makes an instalment paid. Without one, the date and the paid
        // amount both show the blank that UltimaPaga compares with, whatever vlPago holds.
        const bool paga = !q.isNull(QStringLiteral("dtPago"));
        auto* item = new QTreeWidgetItem(
            LsvParcelamento,
            {q.text(QStringLiteral("cdReferencia")).trimmed(), exq::formatDate(q.date(QStringLiteral("dtVencimento"))),
             valor(q, QStringLiteral("vlFatura")), q.text(QStringLiteral("nmFormaPagamento")).trimmed(),
             nossoNumero(q.text(QStringLiteral("nnDocumento"))),
             paga ? exq::formatDate(q.dateTime(QStringLiteral("dtPago")).date()) : kAberta,
             paga ? valor(q, QStringLiteral("vlPago")) : kAberta, q.text(QStringLiteral("nmLogin")).trimmed(),
             q.text(QStringLiteral("nmUsuario")).trimmed()});
        // The invoice key travels hidden in the first column; btnEstornoClick sends it to the
        // procedure.
        item->setData(0, Qt::UserRole, q.integer(QStringLiteral("idFatura")));
    }
}

// True for a paid row with no paid row below it. With January and February paid and March open,
// only February qualifies. With January paid, February open and March paid, only March does, as
// open rows in between are ignored.
bool TfrmEstornoParcelamento::UltimaPaga(QTreeWidgetItem* item) const
{
    if (item->text(cPagamento) == kAberta)
        return false;
    // Starts just below the item, so for the bottom row the loop does not run and a paid one
    // qualifies.
    for (int i = LsvParcelamento->indexOfTopLevelItem(item) + 1; i < LsvParcelamento->topLevelItemCount(); ++i)
        if (LsvParcelamento->topLevelItem(i)->text(cPagamento) != kAberta)
            return false;
    return true;
}

void TfrmEstornoParcelamento::btnEstornoClick()
{
    // The menu item is not enough: the right is tested again where the reversal is made.
    if (!Local->TemDireito(kDireito)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para estornar parcelas."), true);
        return;
    }
    QTreeWidgetItem* item = LsvParcelamento->currentItem();
    // A current item may not be selected, so both are tested before the row is used.
    if (!item || !item->isSelected()) {
        Local->MSG_OK(QStringLiteral("Selecione a última parcela paga para efetuar o estorno."), true);
        return;
    }
    // Both checks are made, so that the user sees every reason at once.
    bool pode = true;
    if (!UltimaPaga(item)) {
        Local->MSG_OK(QStringLiteral("Selecione a última parcela paga para efetuar o estorno."), false);
        pode = false;
    }
    // The message spells out the 20 itself, so it has to be changed together with the constant.
    if (edtMotivoEstorno->text().size() < exq::service_orders::kMinimoMotivoEstorno) {
        Local->MSG_OK(QStringLiteral("O motivo do estorno deve ser digitado com pelo menos 20 caracteres!"), true);
        pode = false;
    }
    if (!pode)
        return;
    // The key of the reversal goes in null. The date comes from the server, so the clock of the
    // desk does not matter, and both the user's id and login are passed along.
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::service_orders::kSPNcntEstorno));
    sp.setParam(QStringLiteral("@idEstorno"), QVariant())
        .setParam(QStringLiteral("@dtEstorno"), Local->DataServidor())
        .setParam(QStringLiteral("@dsComentario"), edtMotivoEstorno->text())
        .setParam(QStringLiteral("@idAutorizado"), Local->idUsuario)
        .setParam(QStringLiteral("@idFatura"), item->data(0, Qt::UserRole))
        .setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin)
        .setParam(QStringLiteral("@Retorno"), 0);
    sp.ExecProc();
    // -1 is the procedure's refusal. The list is read again even then, because the rows shown may
    // no longer match what is stored.
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("Erro na tentativa de Estorno!"), true);
        MontaParcelas();
        return;
    }
    Local->MSG_OK(QStringLiteral("Estorno efetivado!"), false);
    // Shows the stored result and gives UltimaPaga fresh rows, so a further reversal is tested
    // against the new state.
    MontaParcelas();
}

bool TfrmEstornoParcelamento::FormKeyDown(QKeyEvent* event)
{
    // Escape closes the form and is consumed here; other keys go on to the base form.
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
