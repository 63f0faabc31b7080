/*
 * Lets the user split the total of an order into instalments, or just pick a payment method.
 * EscolhePlanoDePagamento sets the order's data on the first dialog before running it, because
 * FormShow computes the plan at once from those members. CalculaPlano reads methods and limits
 * through LeituraDoPlanoDePagamento and lists one row per plan line. Opening a row shows its
 * instalments in a second dialog, where the first due date can be changed; accepting there copies
 * the instalments back and accepts the first dialog too. EscolheFormaDePagamento uses a separate
 * dialog and returns only a key.
 */
#include "contracts/screens/ufrmPlanoDePagamento.h"

#include "contracts/ChavesDosContratos.h"
#include "contracts/Public.h"
#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using exq::contracts::LinhaDoPlano;
using exq::contracts::TParcela;

// The restricted payment methods (a deployment setting) are offered only to users holding this right.
constexpr qint64 kDireitoFormasRestritas = 113052083;

// The variable exists only so that its initialiser runs: the right is registered during static
// initialisation, before a screen can ask for it.
const bool registeredUfrmPlanoDePagamento = [] {
    exq::direitos::RegistraOperacao(kDireitoFormasRestritas,
                                    QStringLiteral("Plano de Pagamento - Formas de pagamento restritas"));
    return true;
}();

// Qt reports the main key as Key_Return and the one on the numeric keypad as Key_Enter; both must
// count.
bool ehEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Auto-default is switched off so that Enter does not press a button of the dialog; the
// FormKeyDown methods decide what Enter does from the control that has the focus.
QPushButton* botao(const QString& texto, const QString& nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

// A flat table built on a tree widget: the items have no children, so the expansion marks are
// hidden. Single selection lets the handlers work with currentItem() alone.
QTreeWidget* lista(const QStringList& colunas, const QString& nome, QWidget* pai)
{
    auto* l = new QTreeWidget(pai);
    l->setObjectName(nome);
    l->setHeaderLabels(colunas);
    l->setRootIsDecorated(false);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setAllColumnsShowFocus(true);
    return l;
}

// "MM" is the month; in lower case Qt would take it for minutes. An invalid date gives an empty
// text.
QString dataTexto(const QDate& data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// --- TfrmPlanoDePagamento ---

TfrmPlanoDePagamento::TfrmPlanoDePagamento(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Plano de Pagamento"));
    resize(640, 420);
    auto* coluna = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Entrada:"), this));
    edtVlEntrada = new exq::MoneyEdit(this);
    edtVlEntrada->setObjectName(QStringLiteral("edtVlEntrada"));
    topo->addWidget(edtVlEntrada);
    btnCalcular = botao(QStringLiteral("Calcular"), QStringLiteral("btnCalcular"), this);
    topo->addWidget(btnCalcular);
    topo->addStretch(1);
    coluna->addLayout(topo);
    lsvFormaDePagamento =
        lista({QStringLiteral("Forma de Pagamento"), QStringLiteral("Entrada"), QStringLiteral("Qtd."),
               QStringLiteral("Parcela"), QStringLiteral("Total"), QStringLiteral("Exige CPF")},
              QStringLiteral("lsvFormaDePagamento"), this);
    coluna->addWidget(lsvFormaDePagamento, 1);
    auto* rodape = new QHBoxLayout;
    auto* obs = new QLabel(QStringLiteral("OBS: A entrada será registrada na data da Ordem de Serviço e a forma de "
                                          "pagamento será À VISTA."),
                           this);
    obs->setObjectName(QStringLiteral("lblObs"));
    obs->setWordWrap(true);
    rodape->addWidget(obs, 1);
    btnVerParcelas = botao(QStringLiteral("Ver Parcelas"), QStringLiteral("btnVerParcelas"), this);
    rodape->addWidget(btnVerParcelas);
    coluna->addLayout(rodape);

    connect(btnCalcular, &QPushButton::clicked, this, [this] { CalculaPlano(); });
    connect(btnVerParcelas, &QPushButton::clicked, this, [this] { btnVerParcelasClick(); });
    // The lambda drops the item and column of the signal, as btnVerParcelasClick takes the current
    // item of the list by itself.
    connect(lsvFormaDePagamento, &QTreeWidget::itemDoubleClicked, this, [this] { btnVerParcelasClick(); });
}

void TfrmPlanoDePagamento::FormShow()
{
    TfrmSimples::FormShow();
    // Shows a plan as soon as the dialog opens. vlTotalOS and flAssociado must already be set by
    // then.
    CalculaPlano();
    edtVlEntrada->setFocus();
}

// Returns the methods offered and, as a side effect, refreshes the boleto limits and the cash
// method kept in the members. The statement repeats those values on every row, so they are taken
// from the first one only.
QList<exq::contracts::FormaDePagamentoDoPlano> TfrmPlanoDePagamento::LeOpcoes()
{
    const exq::db::Connection::Statement leitura = exq::contracts::LeituraDoPlanoDePagamento(flAssociado);
    exq::db::Query q(DM->ADOConnection1, leitura.sql, leitura.params);
    QList<exq::contracts::FormaDePagamentoDoPlano> formas;
    bool primeira = true;
    while (q.next()) {
        if (primeira) {
            primeira = false;
            // A fresh object on each read: a limit that is Null in the database falls back to the
            // default of LimitesDeBoleto, not to what an earlier read had left in the members.
            exq::contracts::LimitesDeBoleto limites;
            if (!q.isNull(QStringLiteral("vlMinimoBoleto")))
                limites.vlMinimoBoleto = exq::Money::fromDouble(q.real(QStringLiteral("vlMinimoBoleto")));
            if (!q.isNull(QStringLiteral("qtMaximaBoletos")))
                limites.qtMaximaBoletos = static_cast<int>(q.integer(QStringLiteral("qtMaximaBoletos")));
            vlMinimoBoleto = limites.vlMinimoBoleto;
            qtMaximaBoletos = limites.qtMaximaBoletos;
            idEspecie_ = static_cast<int>(q.integer(QStringLiteral("idEspecie")));
            nmEspecie_ = q.text(QStringLiteral("nmEspecie")).trimmed();
        }
        // When no method is offered there is still one row, with the method columns Null. Skipping
        // it only after the block above keeps the limits loaded while the list stays empty.
        if (q.isNull(QStringLiteral("idFormaPagamento")))
            continue;
        formas.append({static_cast<int>(q.integer(QStringLiteral("idFormaPagamento"))),
                       q.text(QStringLiteral("nmFormaPagamento")).trimmed(),
                       static_cast<int>(q.integer(QStringLiteral("qtMaximaDeParcelas"))),
                       q.flag(QStringLiteral("flExigeCPF"))});
    }
    return formas;
}

// Recomputes the plan from the down payment typed. linhas_ and the list widget are rebuilt
// together, because each item refers to its line by index.
void TfrmPlanoDePagamento::CalculaPlano()
{
    const exq::Money entrada = edtVlEntrada->Valor();
    // Tested before the database is read. On a refused value the method leaves early, so the
    // previous plan stays on show and in linhas_.
    if (!exq::contracts::EntradaValida(vlTotalOS, entrada)) {
        Local->MSG_OK(exq::contracts::kMsgEntradaInvalida, true);
        edtVlEntrada->setFocus();
        return;
    }
    // Has to come before the calculation: this call fills vlMinimoBoleto and qtMaximaBoletos,
    // which the next statement passes on as limits.
    const QList<exq::contracts::FormaDePagamentoDoPlano> formas = LeOpcoes();
    linhas_ = exq::contracts::CalculaPlano(formas, vlTotalOS, entrada, {vlMinimoBoleto, qtMaximaBoletos});
    lsvFormaDePagamento->clear();
    for (qsizetype i = 0; i < linhas_.size(); ++i) {
        const LinhaDoPlano& linha = linhas_[i];
        auto* item = new QTreeWidgetItem(lsvFormaDePagamento,
                                         {linha.nmFormaPagamento, linha.vlEntrada.toString(),
                                          QStringLiteral("%1x").arg(linha.qtParcelas), linha.vlParcela.toString(),
                                          linha.vlTotal.toString(),
                                          linha.flExigeCPF ? QStringLiteral("Sim") : QStringLiteral("Não")});
        // The position in linhas_ travels with the item, so the third row carries 2 and
        // btnVerParcelasClick reads linhas_.at(2).
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        // Columns 1 to 4 hold the amounts and the number of instalments; the method's name (0) and
        // the CPF answer (5) stay left-aligned.
        for (int c = 1; c <= 4; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int c = 0; c < lsvFormaDePagamento->columnCount(); ++c)
        lsvFormaDePagamento->resizeColumnToContents(c);
    // Preselects the first row, so that "Ver Parcelas" works without a click on the list.
    if (lsvFormaDePagamento->topLevelItemCount() > 0)
        lsvFormaDePagamento->setCurrentItem(lsvFormaDePagamento->topLevelItem(0));
}

void TfrmPlanoDePagamento::btnVerParcelasClick()
{
    QTreeWidgetItem* item = lsvFormaDePagamento->currentItem();
    // An item can be current without being selected, for instance after Ctrl+click takes the
    // selection off it, so both are tested.
    if (!item || !item->isSelected()) {
        Local->MSG_OK(QStringLiteral("Selecione uma forma de pagamento para exibir as parcelas."), true);
        return;
    }
    const LinhaDoPlano linha = linhas_.at(item->data(0, Qt::UserRole).toInt());
    // Set before the instalments are confirmed, so it may belong to a line the user then gives up.
    // EscolhePlanoDePagamento reads it only after acceptance.
    flExigeCPF = linha.flExigeCPF;
    // The cash method as the plan's rows were read with.
    if (idEspecie_ <= 0) {
        Local->MSG_OK(QStringLiteral("ERRO: Não foi encontrada a forma de pagamento 'Espécie'. Contacte a ZPK."), true);
        return;
    }
    // The instalments are built from the order's date, with the cash method read by LeOpcoes; that
    // is why a missing one stops the handler above.
    const QList<TParcela> parcelas = exq::contracts::MontaParcelas(linha, dtOS, idEspecie_, nmEspecie_);
    TfrmPlanoDePagamento_Parcelas dialogo(this);
    dialogo.Carrega(parcelas, exq::contracts::PrimeiroVencimento(linha, dtOS));
    // Cancelling the second dialog leaves this one open with its plan intact, so another method
    // can be tried.
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // Taken from the dialog and not from `parcelas`, since the user may have moved the due dates
    // there.
    Parcelas.append(dialogo.Parcelas());
    setModalResult(QDialog::Accepted);
}

bool TfrmPlanoDePagamento::FormKeyDown(QKeyEvent* event)
{
    // The base class comes first, then Enter according to the focused control, then Esc. Returning
    // true marks the key as handled, so that nothing further acts on it.
    if (TfrmSimples::FormKeyDown(event))
        return true;
    if (ehEnter(event) && focusWidget() == edtVlEntrada) {
        CalculaPlano();
        return true;
    }
    if (ehEnter(event) && focusWidget() == lsvFormaDePagamento) {
        btnVerParcelasClick();
        return true;
    }
    return exq::frames::FechaComEsc(this, event);
}

// --- TfrmPlanoDePagamento_Parcelas ---

TfrmPlanoDePagamento_Parcelas::TfrmPlanoDePagamento_Parcelas(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Visualizar Parcelas"));
    resize(420, 380);
    auto* coluna = new QVBoxLayout(this);
    lsvParcelas = lista({QStringLiteral("Ref."), QStringLiteral("Vencimento"), QStringLiteral("Valor")},
                        QStringLiteral("lsvParcelas"), this);
    coluna->addWidget(lsvParcelas, 1);
    auto* linhaData = new QHBoxLayout;
    linhaData->addWidget(new QLabel(QStringLiteral("1ª Parcela (fora a entrada)"), this));
    // The date type makes the field take a masked date; btnDefinirClick still checks it, as the
    // text can be empty or incomplete.
    edtPrimeiraParcela = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtPrimeiraParcela->setObjectName(QStringLiteral("edtPrimeiraParcela"));
    linhaData->addWidget(edtPrimeiraParcela);
    btnDefinir = botao(QStringLiteral("Definir"), QStringLiteral("btnDefinir"), this);
    linhaData->addWidget(btnDefinir);
    linhaData->addStretch(1);
    coluna->addLayout(linhaData);
    auto* rodape = new QHBoxLayout;
    auto* obs = new QLabel(QStringLiteral("OBS: A entrada sempre será na data da Ordem de Serviço"), this);
    obs->setObjectName(QStringLiteral("lblObs"));
    rodape->addWidget(obs, 1);
    btnLancar = botao(QStringLiteral("Lançar"), QStringLiteral("btnLancar"), this);
    rodape->addWidget(btnLancar);
    coluna->addLayout(rodape);

    connect(btnDefinir, &QPushButton::clicked, this, [this] { btnDefinirClick(); });
    connect(btnLancar, &QPushButton::clicked, this, [this] { btnLancarClick(); });
}

// To be called before exec(): it supplies the instalments and the first due date offered for
// editing.
void TfrmPlanoDePagamento_Parcelas::Carrega(const QList<TParcela>& parcelas, const QDate& primeiroVencimento)
{
    parcelas_ = parcelas;
    edtPrimeiraParcela->setValor(primeiroVencimento);
    Mostra();
}

// Redraws the whole list from parcelas_, so it must run after each change to that member.
void TfrmPlanoDePagamento_Parcelas::Mostra()
{
    lsvParcelas->clear();
    for (const TParcela& parcela : parcelas_) {
        auto* item = new QTreeWidgetItem(
            lsvParcelas, {parcela.cdReferencia, dataTexto(parcela.dtVencimento), parcela.vlParcela.toString()});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int c = 0; c < lsvParcelas->columnCount(); ++c)
        lsvParcelas->resizeColumnToContents(c);
    if (lsvParcelas->topLevelItemCount() > 0)
        lsvParcelas->setCurrentItem(lsvParcelas->topLevelItem(0));
}

void TfrmPlanoDePagamento_Parcelas::btnDefinirClick()
{
    const QDate primeira = exq::db::asDate(edtPrimeiraParcela->Valor());
    // Refuses an empty field, a text the mask does not accept and a value that does not convert to
    // a real date, before any instalment is touched.
    if (edtPrimeiraParcela->Vazio() || !edtPrimeiraParcela->Valido() || !primeira.isValid()) {
        Local->MSG_OK(QStringLiteral("A data digitada é inválida!"), true);
        edtPrimeiraParcela->setFocus();
        return;
    }
    // The whole list is replaced by the one calculated from the new first due date, and is then
    // redrawn.
    parcelas_ = exq::contracts::DefinePrimeiroVencimento(parcelas_, primeira);
    Mostra();
}

// Accepts parcelas_ as it stands. A date typed in the field counts only after "Definir" or Enter
// in that field has applied it.
void TfrmPlanoDePagamento_Parcelas::btnLancarClick()
{
    setModalResult(QDialog::Accepted);
}

bool TfrmPlanoDePagamento_Parcelas::FormKeyDown(QKeyEvent* event)
{
    if (TfrmSimples::FormKeyDown(event))
        return true;
    if (ehEnter(event) && focusWidget() == edtPrimeiraParcela) {
        btnDefinirClick();
        return true;
    }
    // Enter on the list does the same as "Lançar", while in the date field it only applies the
    // date.
    if (ehEnter(event) && focusWidget() == lsvParcelas) {
        btnLancarClick();
        return true;
    }
    return exq::frames::FechaComEsc(this, event);
}

// --- TfrmEscolherFormaPagamento ---

TfrmEscolherFormaPagamento::TfrmEscolherFormaPagamento(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Forma de Pagamento"));
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(new QLabel(QStringLiteral("Forma de Pagamento:"), this));
    // Starts empty; FormShow fills it, so its key can be read only once the dialog has been shown.
    cmbFormaPagamento = new QComboBox(this);
    cmbFormaPagamento->setObjectName(QStringLiteral("cmbFormaPagamento"));
    coluna->addWidget(cmbFormaPagamento);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnOK = botao(QStringLiteral("OK"), QStringLiteral("btnOK"), this);
    btnCancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), this);
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    coluna->addLayout(botoes);
    connect(btnOK, &QPushButton::clicked, this, [this] { setModalResult(QDialog::Accepted); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(QDialog::Rejected); });
}

void TfrmEscolherFormaPagamento::FormShow()
{
    TfrmSimples::FormShow();
    MontaFormaPagamento();
}

// Offers the active methods marked flExequorio. The order is by folded name, with the plain name
// deciding between names that differ only in case or accents.
void TfrmEscolherFormaPagamento::MontaFormaPagamento()
{
    // Boleto methods are left out whatever their case or accents.
    Local->MontaCbb(QString(), QStringLiteral("idFormaPagamento"), QStringLiteral("nmFormaPagamento"),
                    cmbFormaPagamento,
                    QStringLiteral("SELECT idFormaPagamento, nmFormaPagamento FROM tbgFormaPagamento "
                                   "WHERE flExequorio = 1 AND flDesativado = 0 "
                                   "AND fnFold(nmFormaPagamento) NOT LIKE fnFold('%BOLETO%') "
                                   "ORDER BY fnFold(nmFormaPagamento), nmFormaPagamento"));
}

// The key of the chosen entry. EscolheFormaDePagamento takes a negative one as no choice.
int TfrmEscolherFormaPagamento::idFormaPagamento() const
{
    return Local->CbbChave(cmbFormaPagamento);
}

bool TfrmEscolherFormaPagamento::FormKeyDown(QKeyEvent* event)
{
    if (TfrmSimples::FormKeyDown(event))
        return true;
    if (ehEnter(event) && focusWidget() == cmbFormaPagamento) {
        // Goes through the button instead of setting the result directly, so that Enter and a
        // mouse click follow one path.
        btnOK->click();
        return true;
    }
    return exq::frames::FechaComEsc(this, event);
}

// --- the order screen's interface ---

namespace exq::contracts {

db::Connection::Statement LeituraDoPlanoDePagamento(bool flAssociado)
{
    // One statement: the methods offered, each a row, and on every row (also the one row there
    // is when none is offered) the boleto limits and the cash method the instalments' down
    // payment takes; the lowest key of a limit's name is the one the parameters screen edits.
    QString metodos = QStringLiteral("F.flDesativado = 0 AND F.flExequorio = 1");
    // Asked on every call, so the statement follows the rights held at that moment. A user without
    // the right gets the extra NOT IN condition.
    const bool escondeRestritas = !Local->TemDireito(kDireitoFormasRestritas);
    if (escondeRestritas)
        metodos += QStringLiteral(" AND F.idFormaPagamento NOT IN (:restritas)");
    // This text is put into two subqueries, one for the id and one for the name. Sharing the same
    // filter and order makes both values come from the same row.
    const QString especie = QStringLiteral("FROM tbgFormaPagamento E WHERE fnFold(E.nmFormaPagamento) = "
                                           "fnFold(:especie) ORDER BY E.idFormaPagamento LIMIT 1");
    // The plan member flag selects which pair of parameter names supplies the minimum amount and
    // the maximum number of boletos.
    const ChavesDosLimites chaves = ChavesDosLimitesDeBoleto(flAssociado);
    // The one-row table U on the left guarantees a result even with no method. The filters sit in
    // ON for that reason: in WHERE they would discard the row of Nulls, and the limits with it.
    // With three methods there are three rows, with none there is one.
    db::Connection::Statement leitura{
        QStringLiteral("SELECT (SELECT P.vlReal FROM cntParametro P WHERE P.nmParametro = :minimo ORDER BY "
                       "P.idParametro LIMIT 1) AS vlMinimoBoleto, (SELECT P.vlInteger FROM cntParametro P WHERE "
                       "P.nmParametro = :maximo ORDER BY P.idParametro LIMIT 1) AS qtMaximaBoletos, "
                       "(SELECT E.idFormaPagamento %1) AS idEspecie, (SELECT E.nmFormaPagamento %1) AS nmEspecie, "
                       "F.idFormaPagamento, F.nmFormaPagamento, F.qtMaximaDeParcelas, F.flExigeCPF "
                       "FROM (SELECT 1 AS um) U LEFT JOIN tbgFormaPagamento F ON %2 "
                       "ORDER BY fnFold(F.nmFormaPagamento), F.nmFormaPagamento")
            .arg(especie, metodos),
        {{QStringLiteral(":minimo"), chaves.minimo},
         {QStringLiteral(":maximo"), chaves.maximo},
         {QStringLiteral(":especie"), QStringLiteral("ESPÉCIE")}}};
    // Bound under the same condition that put :restritas in the text, so that placeholder and
    // parameter are present or absent together.
    if (escondeRestritas)
        leitura.params.add(QStringLiteral(":restritas"),
                           QVariant::fromValue(db::SqlList::of(FormasPagamentoRestritasDoPlano())));
    return leitura;
}

// Runs the plan dialog for one order and copies the outcome out before the dialog is destroyed. If
// the user cancels, `confirmado` is false and the other fields keep their defaults.
PlanoEscolhido EscolhePlanoDePagamento(const PedidoDePlano& pedido, QWidget* parent)
{
    TfrmPlanoDePagamento plano(parent);
    plano.idOS = pedido.idOS;
    plano.dtOS = pedido.dtOS;
    plano.vlTotalOS = pedido.vlTotalOS;
    plano.flAssociado = pedido.flAssociado;
    PlanoEscolhido escolha;
    escolha.confirmado = plano.exec() == QDialog::Accepted;
    if (escolha.confirmado) {
        escolha.flExigeCPF = plano.flExigeCPF;
        escolha.Parcelas = plano.Parcelas;
    }
    return escolha;
}

std::optional<int> EscolheFormaDePagamento(QWidget* parent)
{
    TfrmEscolherFormaPagamento escolha(parent);
    // exec() has to be evaluated first, because the combo is filled while the dialog is shown.
    // Cancelling and confirming without a choice both give nullopt.
    if (escolha.exec() != QDialog::Accepted || escolha.idFormaPagamento() < 0)
        return std::nullopt;
    return escolha.idFormaPagamento();
}

} // namespace exq::contracts
