/*
 * Turns an order's open instalments into an agreement with an optional down payment, an optional
 * discount and new instalments. CarregaOS loads the chosen order, fills the combos and keeps a
 * snapshot to detect edits. Changes to amounts, count or payment forms drop the proposed list, and
 * btnLancarFaturasClick checks the proposal and lists it again, which is what enables saving.
 * BtnGravarClick checks once more, writes the agreement and its boletos through GravaAcordo, locks
 * the form and replaces the proposal with the saved invoices, from which boletos are printed or
 * linked.
 */
#include "service_orders/screens/acordos/ufrmConfigurarAcordoPAI.h"

#include "bank_collection/Public.h"
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/frames/CadastroComum.h"
#include "core/frames/QueryLista.h"
#include "core/services/RightsServices.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/SaidaDoCampo.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "registries/Public.h"
#include "service_orders/DadosAcordoOS.h"
#include "service_orders/GravaAcordoOS.h"
#include "service_orders/screens/dialogos/ufrmEnvioEmail.h"
#include "service_orders/screens/dialogos/ufrmLocalizaOS.h"
#include "service_orders/screens/impressao/ImpressaoParcelas.h"
#include "service_orders/screens/ordem/ChavesOS.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <atomic>

EXQ_REGISTER_SCREEN(TfrmConfigurarAcordoPAI)

using namespace exq::service_orders::controles;

namespace {

// A constant needs a value, hence the lambda that returns true: its purpose is the side effect,
// registering the discount right while static objects are initialised, before a form of this class
// exists.
const bool registradoUfrmConfigurarAcordoPAI = [] {
    exq::direitos::RegistraOperacao(TfrmConfigurarAcordoPAI::kDireitoDesconto,
                                    QStringLiteral("Acordo de OS: Conceder Desconto"));
    return true;
}();

// History and observation: "Acordo de OS - " and the text fill the 250 characters of the
// collection history.
constexpr int kTamanhoTexto = 235;

// White while the field takes input, grey while it does not.
void Pinta(QWidget* campo, bool branco)
{
    // Works on a copy of the field's palette and changes the Base role alone, so a text colour set
    // by CorDoTexto survives a change of background, and the other way round.
    QPalette paleta = campo->palette();
    paleta.setColor(QPalette::Base, branco ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0));
    campo->setPalette(paleta);
}

// Counterpart of Pinta for the Text role; EdtValorEntradaChange uses it to show a discount above
// the ceiling in red.
void CorDoTexto(QWidget* campo, const QColor& cor)
{
    QPalette paleta = campo->palette();
    paleta.setColor(QPalette::Text, cor);
    campo->setPalette(paleta);
}

QLabel* Legenda(QWidget* pai, const QString& texto)
{
    return new QLabel(texto, pai);
}

} // namespace

// Controls are made with the form itself as parent, and HabilitaComponentes depends on that: it
// looks at direct children only, so a control placed inside a container would follow the
// container's state instead of being switched by itself.
TfrmConfigurarAcordoPAI::TfrmConfigurarAcordoPAI(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmConfigurarAcordoPAI"));
    setWindowTitle(QStringLiteral("Configurar Acordo"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Titulo(this, "lblTitulo", QStringLiteral("Fazer Acordo")));

    // The order and its applicant.
    auto* cabecalho = new QGridLayout;
    // The header labels start empty and are filled by MontaDados. LblCEP and LblCliente are also
    // read back when saving, so their text must stay the plain value, without a caption.
    LblOS = Rotulo(this, "LblOS", QString());
    LblCliente = Rotulo(this, "LblCliente", QString());
    LblTelefone = Rotulo(this, "LblTelefone", QString());
    LblEndereco = Rotulo(this, "LblEndereco", QString());
    LblBairroCidade = Rotulo(this, "LblBairroCidade", QString());
    LblCEP = Rotulo(this, "LblCEP", QString());
    lblContrato = Rotulo(this, "lblContrato", QString());
    cabecalho->addWidget(LblOS, 0, 0);
    cabecalho->addWidget(LblCliente, 0, 1);
    cabecalho->addWidget(lblContrato, 0, 2);
    cabecalho->addWidget(LblTelefone, 1, 0);
    cabecalho->addWidget(LblEndereco, 1, 1);
    cabecalho->addWidget(LblBairroCidade, 2, 1);
    cabecalho->addWidget(LblCEP, 2, 0);
    cabecalho->setColumnStretch(1, 1);
    layout->addLayout(cabecalho);

    // The order's open instalments.
    layout->addWidget(Legenda(this, QStringLiteral("Parcelas vencidas e a vencer antes do acordo")));
    // MontaFaturas fills the columns in this order: reference, due date, amount.
    LSV = SelecionaPrimeiraAoEntrar(ListaDeLinhas(
        this, "LSV", {QStringLiteral("Referência"), QStringLiteral("Vencimento"), QStringLiteral("Valor")}));
    layout->addWidget(LSV, 1);
    lblValorTotalAberto = Rotulo(this, "lblValorTotalAberto", QString());
    layout->addWidget(lblValorTotalAberto);

    // The agreement.
    auto* dados = new QGridLayout;
    // Each grid row holds two caption and field pairs; linha stays the same for the left pair and
    // moves on with the last field of the row.
    int linha = 0;
    CmbFiliais = Lista(this, "CmbFiliais");
    dados->addWidget(Legenda(this, QStringLiteral("Exibir somente executantes da Filial:")), linha, 0);
    dados->addWidget(CmbFiliais, linha, 1);
    CmbExecutante = Lista(this, "CmbExecutante");
    dados->addWidget(Legenda(this, QStringLiteral("Executante:")), linha, 2);
    dados->addWidget(CmbExecutante, linha++, 3);
    CmbGerente = Lista(this, "CmbGerente", QStringLiteral("--  INFORME O GERENTE  --"), true);
    dados->addWidget(Legenda(this, QStringLiteral("Gerente:")), linha, 0);
    dados->addWidget(CmbGerente, linha, 1);
    EdtDtAcordo = Mascara(this, "EdtDtAcordo", exq::MaskedEdit::Tipo::Data);
    dados->addWidget(Legenda(this, QStringLiteral("Data do Acordo:")), linha, 2);
    dados->addWidget(EdtDtAcordo, linha++, 3);
    // The prefix "Acordo de OS - " takes 15 characters, so 15 + 235 = 250, the limit named in the
    // caption.
    EdtDsAcordo = Edit(this, "EdtDsAcordo", kTamanhoTexto);
    dados->addWidget(Legenda(this, QStringLiteral("Histórico (máximo 250 caracteres)")), linha, 0);
    dados->addWidget(EdtDsAcordo, linha++, 1, 1, 3);
    EdtDsObservacao = Edit(this, "EdtDsObservacao", kTamanhoTexto);
    dados->addWidget(Legenda(this, QStringLiteral("Observações (máximo 250 caracteres)")), linha, 0);
    dados->addWidget(EdtDsObservacao, linha++, 1, 1, 3);
    EdtValorEntrada = nomeado(new exq::MoneyEdit(this), "EdtValorEntrada");
    dados->addWidget(Legenda(this, QStringLiteral("Valor da Entrada:")), linha, 0);
    dados->addWidget(EdtValorEntrada, linha, 1);
    EdtDataEntrada = Mascara(this, "EdtDataEntrada", exq::MaskedEdit::Tipo::Data);
    dados->addWidget(Legenda(this, QStringLiteral("Data da Entrada:")), linha, 2);
    dados->addWidget(EdtDataEntrada, linha++, 3);
    CmbFormaPagamentoEntrada = Lista(this, "CmbFormaPagamentoEntrada");
    dados->addWidget(Legenda(this, QStringLiteral("Forma de Pagamento da Entrada:")), linha, 0);
    dados->addWidget(CmbFormaPagamentoEntrada, linha, 1);
    lblValorDesconto = Rotulo(this, "lblValorDesconto", QStringLiteral("Valor Desconto:"));
    EdtValorDesconto = nomeado(new exq::MoneyEdit(this), "EdtValorDesconto");
    dados->addWidget(lblValorDesconto, linha, 2);
    dados->addWidget(EdtValorDesconto, linha++, 3);
    EdtQtParcelas = nomeado(new TIntegerEdt(this), "EdtQtParcelas");
    dados->addWidget(Legenda(this, QStringLiteral("Qtd. Parcelas:")), linha, 0);
    dados->addWidget(EdtQtParcelas, linha, 1);
    EdtValorParcelas = nomeado(new exq::MoneyEdit(this), "EdtValorParcelas");
    // A result, not an input: CalculaValorParcela writes it, which is also why ValoresDaProposta
    // leaves it out.
    EdtValorParcelas->setReadOnly(true);
    dados->addWidget(Legenda(this, QStringLiteral("Valor das Parcelas:")), linha, 2);
    dados->addWidget(EdtValorParcelas, linha++, 3);
    EdtPrimeiroVencimento = Mascara(this, "EdtPrimeiroVencimento", exq::MaskedEdit::Tipo::Data);
    dados->addWidget(Legenda(this, QStringLiteral("Primeiro Vencimento:")), linha, 0);
    dados->addWidget(EdtPrimeiroVencimento, linha, 1);
    CmbFormaPagamento = Lista(this, "CmbFormaPagamento");
    dados->addWidget(Legenda(this, QStringLiteral("Forma de Pagamento das Parcelas:")), linha, 2);
    dados->addWidget(CmbFormaPagamento, linha++, 3);
    dados->setColumnStretch(1, 1);
    dados->setColumnStretch(3, 1);
    layout->addLayout(dados);

    // The proposed instalments.
    layout->addWidget(Legenda(this, QStringLiteral("Parcelas após o Acordo")));
    // These three columns serve the proposal. After a save, MontaFaturasDoAcordo adds a hidden one
    // for the boleto.
    LSVFaturasDoAcordo = SelecionaPrimeiraAoEntrar(
        ListaDeLinhas(this, "LSVFaturasDoAcordo",
                      {QStringLiteral("Vencimento"), QStringLiteral("Valor"), QStringLiteral("Forma de Pagamento")}));
    layout->addWidget(LSVFaturasDoAcordo, 1);
    auto* totais = new QHBoxLayout;
    lblValorTotalAcordo = Rotulo(this, "lblValorTotalAcordo", QString());
    lblDiferencaValores = Rotulo(this, "lblDiferencaValores", QString());
    PintaRotulo(lblDiferencaValores, Qt::red);
    totais->addWidget(lblValorTotalAcordo);
    totais->addWidget(lblDiferencaValores);
    totais->addStretch(1);
    layout->addLayout(totais);

    auto* botoes = new QHBoxLayout;
    btnLancarFaturas = Botao(this, "btnLancarFaturas", QStringLiteral("&Lançar Faturas"));
    BtnGravar = Botao(this, "BtnGravar", QStringLiteral("&Gravar"));
    btnOutraOS = Botao(this, "btnOutraOS", QStringLiteral("&Outra OS"));
    btnImprimirBoleto = Botao(this, "btnImprimirBoleto", QStringLiteral("&Imprimir Boleto"));
    btnLink = Botao(this, "btnLink", QStringLiteral("Gerar Link Boletos"));
    for (QPushButton* b : {btnLancarFaturas, BtnGravar, btnOutraOS, btnImprimirBoleto, btnLink})
        botoes->addWidget(b);
    botoes->addStretch(1);
    layout->addLayout(botoes);
    resize(900, 700);

    // Without the right the discount stays hidden and 0.
    lblValorDesconto->hide();
    EdtValorDesconto->hide();
    EdtValorDesconto->setReadOnly(true);
    // Set before the signals below are connected, so the starting count does not set off a
    // calculation while there is no order.
    EdtQtParcelas->setValor(1);
    BtnGravar->setEnabled(false);

    connect(btnOutraOS, &QPushButton::clicked, this, [this] { btnOutraOSClick(); });
    connect(btnLancarFaturas, &QPushButton::clicked, this, [this] { btnLancarFaturasClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(btnImprimirBoleto, &QPushButton::clicked, this, [this] { btnImprimirBoletoClick(); });
    connect(btnLink, &QPushButton::clicked, this, [this] { btnLinkClick(); });
    // activated is emitted for a choice made by the user, not when the code selects an entry, so
    // filling the branches does not reload the executants through this slot.
    connect(CmbFiliais, &QComboBox::activated, this, [this] { CmbFiliaisClick(); });
    // Count, down payment and discount share one handler because any of them changes the
    // instalment's value and makes the listed proposal stale.
    connect(EdtQtParcelas, &TIntegerEdt::OnChange, this, [this] { EdtValorEntradaChange(); });
    connect(EdtValorEntrada, &exq::MoneyEdit::OnChange, this, [this] { EdtValorEntradaChange(); });
    connect(EdtValorDesconto, &exq::MoneyEdit::OnChange, this, [this] { EdtValorEntradaChange(); });
    // currentIndexChanged also fires when the code fills or selects, unlike activated, so
    // MontaFormaPagamento raises carregando_ around the filling.
    for (QComboBox* forma :
         {static_cast<QComboBox*>(CmbFormaPagamento), static_cast<QComboBox*>(CmbFormaPagamentoEntrada)})
        connect(forma, &QComboBox::currentIndexChanged, this, [this] { CmbFormaPagamentoChange(); });
    // The discount's ceiling is checked on leaving the field, which eventFilter sees as a FocusOut
    // event.
    EdtValorDesconto->installEventFilter(this);
}

void TfrmConfigurarAcordoPAI::FormShow()
{
    // The order search comes up as soon as the form shows, since nothing here can be filled in
    // before an order is chosen.
    btnOutraOSClick();
    // The granted list and the denied one both count.
    if (Local->TemDireito(kDireitoDesconto)) {
        // Undoes the hiding and the read-only state set in the constructor. Without the right the
        // field keeps 0, and the rest of the form works on a proposal without discount.
        EdtValorDesconto->setReadOnly(false);
        Pinta(EdtValorDesconto, true);
        EdtValorDesconto->show();
        lblValorDesconto->show();
    }
}

// Esc closes the form and is reported as handled; other keys go on to the base class.
bool TfrmConfigurarAcordoPAI::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

// caNone cancels the closing. The question is asked only if the proposal differs from the
// snapshot, because && stops at the first false.
void TfrmConfigurarAcordoPAI::FormClose(TCloseAction& action)
{
    if (PropostaAlterada() && !exq::frames::ConfirmaDescarteDasAlteracoes())
        action = TCloseAction::caNone;
}

// Flattens the inputs to a list of strings that can be compared as a whole. A combo gives its
// index and key, so entry 2 with key 15 becomes "2:15", and a change shows even between entries
// that share a key. The comparison goes by position, so a new input needs just one more entry
// here.
QStringList TfrmConfigurarAcordoPAI::ValoresDaProposta() const
{
    QStringList valores;
    for (const exq::QueryCombo* combo :
         {CmbFiliais, CmbExecutante, CmbGerente, CmbFormaPagamentoEntrada, CmbFormaPagamento})
        valores << QString::number(combo->currentIndex()) + QLatin1Char(':') + QString::number(Chave(combo));
    for (const QLineEdit* campo :
         std::initializer_list<const QLineEdit*>{EdtDsAcordo, EdtDsObservacao, EdtDtAcordo, EdtPrimeiroVencimento,
                                                 EdtDataEntrada, EdtValorEntrada, EdtValorDesconto, EdtQtParcelas})
        valores << campo->text();
    return valores;
}

bool TfrmConfigurarAcordoPAI::PropostaAlterada() const
{
    // No order, or the agreement saved: the fields are disabled and hold nothing to lose.
    return habilitado_ && ValoresDaProposta() != propostaCarregada_;
}

bool TfrmConfigurarAcordoPAI::eventFilter(QObject* objeto, QEvent* evento)
{
    // Leaving the discount for another field checks it; a message, Cancel or closing do not.
    if (objeto == EdtValorDesconto && evento->type() == QEvent::FocusOut && isVisible() &&
        exq::SaidaParaOutroCampo(*static_cast<QFocusEvent*>(evento), *EdtValorDesconto))
        EdtValorDescontoExit();
    return TfrmSimples::eventFilter(objeto, evento);
}

// Cancelling the search leaves the form disabled, with this button still usable to search again.
void TfrmConfigurarAcordoPAI::btnOutraOSClick()
{
    auto busca = std::make_unique<TfrmLocalizaOS>();
    // Orders only.
    busca->rgExequorio->setItemIndex(0);
    busca->rgExequorio->setEnabled(false);
    if (busca->exec() == mrOk)
        CarregaOS(busca->qry->FieldByName(QStringLiteral("idOS")).toInt());
    else
        HabilitaComponentes(false);
}

// The order of the steps matters. The form is enabled first because MontaDados may disable it
// again on a refused order, and because EdtValorEntradaChange, called from there, reads
// habilitado_ to decide on the down payment fields.
void TfrmConfigurarAcordoPAI::CarregaOS(int idOSEscolhida)
{
    // Set before anything is loaded: the debt, the open invoices and later the save take the order
    // from this member.
    idOS = idOSEscolhida;
    HabilitaComponentes(true);
    MontaDados();
    PreparaJanela();
    // Taken last, once the combos are filled and the defaults are in place. Taken earlier, today's
    // date or the preselected branch would count as edits and closing an untouched form would ask
    // for confirmation.
    propostaCarregada_ = ValoresDaProposta();
}

// Switches the form's direct children, leaving btnOutraOS alone so that another order can be
// chosen at any time. Whatever the argument, print, link and save end up disabled: the first two
// wait for a saved agreement, so BtnGravarClick enables them after this call.
void TfrmConfigurarAcordoPAI::HabilitaComponentes(bool Habilita)
{
    // Kept as a flag because other methods need it: EdtValorEntradaChange must not reopen fields
    // of a locked form, and PropostaAlterada ignores such a form.
    habilitado_ = Habilita;
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != btnOutraOS)
            w->setEnabled(Habilita);
    btnImprimirBoleto->setEnabled(false);
    btnLink->setEnabled(false);
    // The save waits for the instalments to be listed.
    BtnGravar->setEnabled(false);
}

void TfrmConfigurarAcordoPAI::MontaDados()
{
    // An empty result means there is no debt to put into an agreement. The form is then locked
    // again and the focus goes to btnOutraOS, the one control that still answers.
    const std::optional<exq::service_orders::DebitoDaOS> d =
        exq::service_orders::MontaDadosAcordo(DM->ADOConnection1, idOS);
    if (!d) {
        Local->MSG_OK(QStringLiteral("OS já Possui Acordo Cadastrado OU Não Possui Fatura Lançada!\nLocalize a mesma "
                                     "na opção de Acordos Feitos Ou visualize se possui fatura lançada pra mesma."),
                      false);
        HabilitaComponentes(false);
        btnOutraOS->setFocus();
        return;
    }
    LblOS->setText(QStringLiteral("OS: ") + QString::number(d->idOS));
    LblCliente->setText(d->nmPessoa);
    LblTelefone->setText(d->cdTelefones);
    LblEndereco->setText(d->nmLogradouro + QStringLiteral(", ") + d->nnEnderecoSolicitante);
    LblBairroCidade->setText(d->nmBairro + QStringLiteral(", ") + d->nmCidade + QStringLiteral("/") + d->sgEstado);
    LblCEP->setText(d->cdCEP);
    // The applicant's data is not shown in full but kept for GravaAcordo, which needs it to
    // validate the document and to fill in the payer of the boletos.
    idPessoaSolicitante = d->idPessoa;
    idLogradouroSolicitante = d->idLogradouroSolicitante;
    nnEnderecoSolicitante = d->nnEnderecoSolicitante;
    cdCPFCNPJSolicitante = d->cdCPFCNPJ;
    EmailSolicitante = d->dsEmail;
    flPessoaFisica = d->flPessoaFisica;
    idFilialDestino = d->idFilialDestino;
    idFilialAdmDestino = d->idFilialAdministrativa;
    qtdContrato = d->QtdContrato;
    vlTotalAberto = d->vlTotalAberto;
    lblContrato->setText(qtdContrato > 0 ? QStringLiteral("Associado") : QStringLiteral("Não associado"));

    // The server's clock sets both the order's age and the proposed agreement date, so a wrong
    // date on the workstation does not change the discount.
    const QDateTime agora = Local->DataServidor();
    // The order's date and today's choose a percentage from the bands, and the percentage with the
    // open total then gives the ceiling in money. Later checks compare the typed discount with
    // that amount, not with the percentage.
    prDescontoAcordo = exq::service_orders::PercentualDescontoAcordo(
        exq::service_orders::LeFaixasDescontoAcordo(DM->ADOConnection1), d->dtOS.date(), agora.date());
    vlTotalDesconto = exq::service_orders::TetoDescontoAcordo(vlTotalAberto, prDescontoAcordo);

    // Holds back the change handler while three fields are reset; otherwise it would run on a
    // mixture of the new order's totals and the previous order's amounts.
    carregando_ = true;
    EdtQtParcelas->setValor(1);
    EdtValorEntrada->setValor({});
    EdtValorDesconto->setValor({});
    carregando_ = false;
    EdtDtAcordo->setValor(agora.date());
    lblValorTotalAberto->setText(QStringLiteral("Valor Total: ") + exq::formatCurrency(vlTotalAberto));
    lblValorTotalAcordo->clear();
    // One recalculation for the three resets. It must come after carregando_ is lowered, or the
    // handler returns at once. With discount and down payment at zero it also clears the
    // observation and the down payment date.
    EdtValorEntradaChange();
    EdtDsAcordo->clear();
    EdtDsObservacao->clear();
    EdtPrimeiroVencimento->setValor(QVariant());
    CmbGerente->setFocus();
}

// The branches come before the executants because the executants are read for the branch that
// MontaFiliais has just selected.
void TfrmConfigurarAcordoPAI::PreparaJanela()
{
    MontaFiliais();
    MontaGerente();
    MontaFormaPagamento();
    MontaFaturas();
    MontaExecutante(CmbExecutante, Chave(CmbFiliais));
}

void TfrmConfigurarAcordoPAI::MontaFiliais()
{
    CmbFiliais->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                         QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    // Starts on the user's own branch, which in turn lets MontaExecutante preselect the user.
    CmbFiliais->setChave(Local->idFilialUsuario);
}

void TfrmConfigurarAcordoPAI::CmbFiliaisClick()
{
    MontaExecutante(CmbExecutante, Chave(CmbFiliais));
}

void TfrmConfigurarAcordoPAI::MontaGerente()
{
    // A manager without a user cannot be recorded on the agreement.
    CmbGerente->Preenche(QStringLiteral("SELECT DISTINCT idUsuario, nmFuncionario FROM dbFolha.vwCarreiraAtivaGerente "
                                        "WHERE idUsuario IS NOT NULL ORDER BY nmFuncionario"),
                         {}, QStringLiteral("idUsuario"), QStringLiteral("nmFuncionario"));
}

// Emptied before the branch is tested, so that with no branch chosen the combo holds nobody rather
// than the previous branch's staff.
void TfrmConfigurarAcordoPAI::MontaExecutante(exq::QueryCombo* ComboBox, int idFilial)
{
    ComboBox->Esvazia();
    if (idFilial <= 0)
        return;
    ComboBox->Preenche(QStringLiteral("SELECT DISTINCT idFuncionario, nmFuncionario FROM dbFolha.vwCarreiraAtiva "
                                      "WHERE idFilial = :f ORDER BY nmFuncionario"),
                       {{QStringLiteral(":f"), idFilial}}, QStringLiteral("idFuncionario"),
                       QStringLiteral("nmFuncionario"));
    // The logged-in employee is proposed only in the user's own branch. If the list does not have
    // that employee, nothing is selected, and BtnGravarClick then asks for a choice instead of
    // saving whoever comes first.
    if (idFilial == Local->idFilialUsuario && !ComboBox->setChave(Local->idFuncionarioLogado))
        ComboBox->setCurrentIndex(-1);
}

void TfrmConfigurarAcordoPAI::MontaFormaPagamento()
{
    // Filling changes the current entry, and that would reach CmbFormaPagamentoChange as if the
    // user had picked another form. Both combos get the same list: forms allowed for order
    // agreements and not deactivated.
    carregando_ = true;
    for (exq::QueryCombo* combo : {CmbFormaPagamentoEntrada, CmbFormaPagamento})
        combo->Preenche(QStringLiteral("SELECT idFormaPagamento, nmFormaPagamento FROM tbgFormaPagamento "
                                       "WHERE flAcordoOS = 1 AND flDesativado = 0 ORDER BY nmFormaPagamento"),
                        {}, QStringLiteral("idFormaPagamento"), QStringLiteral("nmFormaPagamento"));
    carregando_ = false;
}

void TfrmConfigurarAcordoPAI::MontaFaturas()
{
    LSV->clear();
    // Every open instalment, overdue or to come: the list shows the debt the agreement replaces,
    // which its total sums (an order none of whose instalments was overdue long enough listed
    // nothing beside a total to pay).
    const auto faturas = exq::service_orders::MontaFaturasAcordo(DM->ADOConnection1, idOS);
    for (const exq::service_orders::FaturaAbertaAcordo& f : faturas) {
        // The reference is the month of the due date itself: an instalment due on 10 May 2024
        // shows 05/2024.
        auto* item = new QTreeWidgetItem(LSV, {f.dtVencimento.toString(QStringLiteral("MM/yyyy")),
                                               exq::formatDate(f.dtVencimento), f.vlFatura.toString()});
        item->setData(0, Qt::UserRole, f.idFatura);
    }
}

// The one place where the fields become a proposal. Calculating, listing and the check before
// saving go through it, so they judge the same values; a new rule input should be added here
// rather than read from a control elsewhere.
exq::service_orders::PropostaAcordo TfrmConfigurarAcordoPAI::Proposta() const
{
    exq::service_orders::PropostaAcordo p;
    p.flAssociado = qtdContrato > 0;
    p.vlTotalAberto = vlTotalAberto;
    p.vlTotalDesconto = vlTotalDesconto;
    p.vlEntrada = EdtValorEntrada->Valor();
    p.vlDesconto = EdtValorDesconto->Valor();
    p.qtParcelas = EdtQtParcelas->Valor();
    p.dsObservacao = EdtDsObservacao->text();
    p.dtPrimeiroVencimento = exq::db::asDate(EdtPrimeiroVencimento->Valor());
    p.dtEntrada = exq::db::asDate(EdtDataEntrada->Valor());
    p.formaEntrada = {Chave(CmbFormaPagamentoEntrada), CmbFormaPagamentoEntrada->currentText()};
    p.formaParcelas = {Chave(CmbFormaPagamento), CmbFormaPagamento->currentText()};
    // Looks up the key stored on the line above, so it has to follow it. It tells the checks
    // whether the instalments are paid by boleto.
    p.formaParcelasDeBoleto = exq::service_orders::FormasBoletoAcordo().contains(p.formaParcelas.idFormaPagamento);
    return p;
}

// Takes back what InsereFaturaNaLista did: the rows, the stored instalments and the permission to
// save. It keeps an agreement from being written with instalments worked out from earlier amounts
// or payment forms.
void TfrmConfigurarAcordoPAI::DesfazLista()
{
    Listado = false;
    BtnGravar->setEnabled(false);
    LSVFaturasDoAcordo->clear();
    parcelasListadas_.clear();
}

void TfrmConfigurarAcordoPAI::CalculaValorParcela()
{
    // The value can be worked out only for a count of at least 1. With 0 or less the user is told,
    // the field returns to 1 and this call ends without using the refused count.
    if (EdtQtParcelas->Valor() <= 0) {
        Local->MSG_OK(QStringLiteral("ERRO: A quantidade de parcelas não pode ser ZERO!"), true);
        EdtQtParcelas->setValor(1);
        EdtQtParcelas->setFocus();
        return;
    }
    const exq::service_orders::PropostaAcordo p = Proposta();
    const exq::Money parcela = exq::service_orders::ValorDaParcelaAcordo(p);
    EdtValorParcelas->setValor(parcela);
    QPalette paleta = EdtValorParcelas->palette();
    // Red marks a down payment that leaves nothing, or less than nothing, for the instalments.
    // Without a down payment a zero value keeps the form's button colour, as for a read-only
    // field.
    paleta.setColor(QPalette::Base, parcela <= exq::Money() && p.vlEntrada > exq::Money()
                                        ? QColor(Qt::red)
                                        : palette().color(QPalette::Button));
    EdtValorParcelas->setPalette(paleta);
    // The agreement's total and the discount shown beside it describe the listed proposal, so they
    // go away with the list.
    vlTotalAcordo = {};
    lblValorTotalAcordo->clear();
    lblDiferencaValores->clear();
    DesfazLista();
}

void TfrmConfigurarAcordoPAI::EdtValorEntradaChange()
{
    // Set while MontaDados resets the amounts; it makes the handler's call there once, at the end.
    if (carregando_)
        return;
    const exq::Money desconto = EdtValorDesconto->Valor();
    // The observation goes with a discount: with a zero discount its text is erased and the field
    // locked, so no leftover remark is saved with the agreement.
    const bool semDesconto = desconto == exq::Money();
    if (semDesconto)
        EdtDsObservacao->clear();
    EdtDsObservacao->setReadOnly(semDesconto);
    Pinta(EdtDsObservacao, !semDesconto);
    CorDoTexto(EdtValorDesconto, exq::service_orders::DescontoAcimaDoTeto(desconto, vlTotalDesconto)
                                     ? QColor(Qt::red)
                                     : QColor(Qt::black));
    // Date and payment form of the down payment are open only while its value is above zero. The
    // date is cleared when it falls back to zero, so Proposta does not carry a date for a down
    // payment that does not exist.
    const bool comEntrada = EdtValorEntrada->Valor() > exq::Money();
    if (!comEntrada)
        EdtDataEntrada->setValor(QVariant());
    EdtDataEntrada->setReadOnly(!comEntrada);
    // Combined with habilitado_, because a change event may also come while the form is locked and
    // must not enable these two fields again.
    EdtDataEntrada->setEnabled(comEntrada && habilitado_);
    Pinta(EdtDataEntrada, comEntrada);
    CmbFormaPagamentoEntrada->setEnabled(comEntrada && habilitado_);
    Pinta(CmbFormaPagamentoEntrada, comEntrada);
    // Comes last because it reads the fields through Proposta, and the steps above may have just
    // cleared the observation or the down payment date.
    CalculaValorParcela();
}

// Tells the user and returns to the field, leaving the typed amount to be corrected. It does not
// block anything by itself: ChecaLancamentoAcordo judges the proposal again when listing and when
// saving.
void TfrmConfigurarAcordoPAI::EdtValorDescontoExit()
{
    if (!exq::service_orders::DescontoAcimaDoTeto(EdtValorDesconto->Valor(), vlTotalDesconto))
        return;
    Local->MSG_OK(exq::service_orders::kMsgDescontoAcimaDoTeto, false);
    EdtValorDesconto->setFocus();
}

// The payment form does not enter the instalment's value, so nothing is recalculated. The list
// still has to go, as its rows carry the form's key and name.
void TfrmConfigurarAcordoPAI::CmbFormaPagamentoChange()
{
    if (carregando_)
        return;
    DesfazLista();
}

void TfrmConfigurarAcordoPAI::btnLancarFaturasClick()
{
    const exq::service_orders::PropostaAcordo p = Proposta();
    // The boleto limits depend on whether the applicant is associated, so they are read for this
    // proposal at the moment of the check. A refusal returns before the list is touched.
    const std::optional<exq::service_orders::RecusaAcordo> recusa = exq::service_orders::ChecaLancamentoAcordo(
        p, exq::contracts::LeLimitesDeBoletoAcordo(DM->ADOConnection1, p.flAssociado));
    if (recusa) {
        MostraRecusa(*recusa);
        return;
    }
    InsereFaturaNaLista(exq::service_orders::ParcelasDoAcordo(p));
}

// Shows the message, then the corrected count if the refusal brings one, and only then moves the
// focus to the field at fault. A field without a case below leaves the focus where it was.
void TfrmConfigurarAcordoPAI::MostraRecusa(const exq::service_orders::RecusaAcordo& recusa)
{
    Local->MSG_OK(recusa.mensagem, recusa.erro);
    if (recusa.qtParcelas)
        EdtQtParcelas->setValor(*recusa.qtParcelas);
    using exq::service_orders::CampoAcordo;
    switch (recusa.campo) {
    case CampoAcordo::QtParcelas:
        EdtQtParcelas->setFocus();
        break;
    case CampoAcordo::Observacao:
        EdtDsObservacao->setFocus();
        break;
    case CampoAcordo::ValorEntrada:
        EdtValorEntrada->setFocus();
        break;
    case CampoAcordo::Desconto:
        EdtValorDesconto->setFocus();
        break;
    case CampoAcordo::PrimeiroVencimento:
        EdtPrimeiroVencimento->setFocus();
        break;
    case CampoAcordo::DataEntrada:
        EdtDataEntrada->setFocus();
        break;
    }
}

void TfrmConfigurarAcordoPAI::InsereFaturaNaLista(const QList<exq::contracts::TParcela>& parcelas)
{
    LSVFaturasDoAcordo->clear();
    lblValorTotalAcordo->clear();
    // Kept beside the rows because GravaAcordo writes from this list, not from the formatted texts
    // of the tree.
    parcelasListadas_ = parcelas;
    int i = 0;
    for (const exq::contracts::TParcela& parcela : parcelas) {
        auto* item = new QTreeWidgetItem(LSVFaturasDoAcordo, {exq::formatDate(parcela.dtVencimento),
                                                              parcela.vlParcela.toString(), parcela.nmFormaPagamento});
        // The down payment keeps 0, instalment i keeps i.
        item->setData(0, Qt::UserRole, parcela.flEntrada ? 0 : ++i);
    }
    const exq::Money desconto = EdtValorDesconto->Valor();
    // The down payment is not subtracted, being itself one of the listed rows. With 1000 open, a
    // discount of 100 and a down payment of 200, the agreement's total is 900 and the red label
    // shows the 100 taken off.
    vlTotalAcordo = vlTotalAberto - desconto;
    lblValorTotalAcordo->setText(QStringLiteral("Valor Total do Acordo: ") + exq::formatCurrency(vlTotalAcordo));
    lblDiferencaValores->setText(desconto == exq::Money()
                                     ? QString()
                                     : QStringLiteral("(-") + exq::formatCurrency(desconto) + QStringLiteral(")"));
    Listado = true;
    // The only place that enables saving; DesfazLista and HabilitaComponentes turn it off again.
    BtnGravar->setEnabled(true);
}

void TfrmConfigurarAcordoPAI::BtnGravarClick()
{
    // The index is tested as well as the key, since MontaExecutante may leave the combo without a
    // selection.
    if (CmbExecutante->currentIndex() < 0 || Chave(CmbExecutante) <= 0) {
        Local->MSG_OK(QStringLiteral("Não é possível gravar, selecione o executante."), true);
        CmbExecutante->setFocus();
        return;
    }
    if (Chave(CmbGerente) <= 0) {
        Local->MSG_OK(QStringLiteral("Não é possível gravar, selecione o gerente."), true);
        CmbGerente->setFocus();
        return;
    }
    // Despite the member's name this is an employee's key, as CmbExecutante is filled by
    // idFuncionario, and it is saved as the executing employee. The manager's key next to it is a
    // user's.
    idUsuarioAcordo = Chave(CmbExecutante);
    idUsuarioGerente = Chave(CmbGerente);
    // The stored instalments are tested rather than the tree, because they are what will be
    // written.
    if (parcelasListadas_.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Você deve selecionar alguma fatura!"), false);
        EdtDtAcordo->setFocus();
        return;
    }
    if (!exq::db::asDate(EdtDtAcordo->Valor()).isValid()) {
        Local->MSG_OK(QStringLiteral("A Data do acordo está errada!"), true);
        EdtDtAcordo->setFocus();
        return;
    }
    // What was listed still passes (the discount within its ceiling above all).
    const exq::service_orders::PropostaAcordo p = Proposta();
    // Checked again with the limits read anew from the database: dates may have been edited after
    // the listing, and the limits may have changed in the meantime.
    if (const auto recusa = exq::service_orders::ChecaLancamentoAcordo(
            p, exq::contracts::LeLimitesDeBoletoAcordo(DM->ADOConnection1, p.flAssociado))) {
        MostraRecusa(*recusa);
        return;
    }
    // On failure the form stays enabled with the proposal intact, so the user can correct it and
    // save again.
    if (!GravaAcordo())
        return;
    // Locks the form first, because that call also disables print and link; enabling them before
    // it would have no effect. The locked form also no longer asks for confirmation on closing.
    HabilitaComponentes(false);
    btnImprimirBoleto->setEnabled(true);
    btnLink->setEnabled(true);
    // Swaps the proposed rows for the saved invoices, whose keys and boletos printing and the link
    // need.
    MontaFaturasDoAcordo();
}

// Checks what charging by boleto needs from the applicant: a postal code and a valid document. It
// runs before anything is written, so a refusal here leaves no half-made agreement.
bool TfrmConfigurarAcordoPAI::ValidaDadosCobranca()
{
    // Counts digits rather than characters, so a code shown with its hyphen passes: 01310-100 has
    // 9 characters and 8 digits.
    int digitos = 0;
    for (const QChar c : LblCEP->text())
        digitos += c.isDigit() ? 1 : 0;
    if (digitos != 8) {
        Local->MSG_OK(QStringLiteral("Para efeitos de cobrança, é obrigatório o fornecimento do CEP do endereço do "
                                     "solicitante."),
                      false);
        // Offers to register the missing code for the applicant's street. No result means it was
        // not supplied, and the save stops.
        const std::optional<QString> cep = exq::registries::CadastraCep(idLogradouroSolicitante);
        if (!cep)
            return false;
        // The label is where this check reads the code from, so it must be updated for a later
        // attempt to pass.
        LblCEP->setText(*cep);
    }
    // The kind of person decides which document rule applies, CPF for a natural person and CNPJ
    // for a company, and the message below follows the same choice.
    const bool valido =
        flPessoaFisica ? Local->ValidaCPF(cdCPFCNPJSolicitante) : Local->ValidaCNPJ(cdCPFCNPJSolicitante);
    if (!valido) {
        // The natural person's message names "CPF/CNP" as the users know it.
        Local->MSG_OK(QStringLiteral("Para efeitos de cobrança, é obrigatório o fornecimento do %1 do Solicitante!"
                                     "\n\nCadastre o %2 do Solicitante. Depois continue com o lançamento do acordo "
                                     "e das parcelas.")
                          .arg(flPessoaFisica ? QStringLiteral("CPF/CNP") : QStringLiteral("CNPJ"),
                               flPessoaFisica ? QStringLiteral("CPF") : QStringLiteral("CNPJ")),
                      false);
        return false;
    }
    return true;
}

// Writes the agreement first and generates its boletos afterwards. The result says whether the
// agreement was recorded, not whether every boleto came out, and the caller relies on that to lock
// the form.
bool TfrmConfigurarAcordoPAI::GravaAcordo()
{
    // Reset before the checks, so a refused save does not leave the key of an earlier agreement;
    // MontaFaturasDoAcordo lists nothing for 0.
    idAcordo = 0;
    if (!ValidaDadosCobranca())
        return false;
    // The day comes from the field and the time from the server, since the field holds only a
    // date.
    dtAcordo = QDateTime(exq::db::asDate(EdtDtAcordo->Valor()), Local->DataServidor().time());
    exq::service_orders::AcordoAGravar a;
    a.idOS = idOS;
    a.dtAcordo = dtAcordo;
    a.dsAcordo = EdtDsAcordo->text();
    a.dsObservacao = EdtDsObservacao->text();
    a.idUsuario = Local->idUsuario;
    a.nmLogin = Local->nmLogin;
    a.idFuncionarioExecutante = idUsuarioAcordo;
    a.idFilialExecutante = Chave(CmbFiliais);
    a.idUsuarioGerente = idUsuarioGerente;
    a.vlTotalAberto = vlTotalAberto;
    a.vlDesconto = EdtValorDesconto->Valor();
    // Copies the instalments as they were listed and approved, down payment included, without
    // working them out again.
    for (const exq::contracts::TParcela& parcela : parcelasListadas_)
        a.parcelas.append({parcela.dtVencimento, parcela.vlParcela, parcela.idFormaPagamento});
    exq::service_orders::AcordoGravado gravado;
    // An error becomes a message and a false result: no key is stored, no boleto is attempted and
    // the form remains open for another try.
    try {
        gravado = exq::service_orders::GravaAcordoOS(DM->ADOConnection1, a);
    } catch (const std::exception& erro) {
        Local->MSG_OK(QString::fromStdString(erro.what()), true);
        return false;
    }
    idAcordo = gravado.idAcordo;

    exq::boleto::BoletoArguments pagador;
    // The payer's data comes from what MontaDados kept, with the name read from its label.
    pagador.idLogradouro = idLogradouroSolicitante;
    pagador.flPessoaFisica = flPessoaFisica;
    pagador.nmSacado = LblCliente->text();
    // Reduced to its digits, dropping dots, slash and hyphen.
    pagador.cdCPFSacado = exq::text::RetornaNumeros(cdCPFCNPJSolicitante);
    pagador.nnEnderecoSacado = nnEnderecoSolicitante;
    const QList<exq::service_orders::FalhaBoletoAcordo> falhas =
        exq::service_orders::GeraBoletosDoAcordo(DM->ADOConnection1, gravado, idFilialDestino, pagador);
    // By now the agreement exists, so boletos that failed are reported but the result is still
    // true. Returning false would leave the form open and invite the user to record the same
    // agreement twice.
    if (falhas.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Operação Concluída!"), false);
        return true;
    }
    Local->MSG_OK(
        QStringLiteral("O acordo foi gravado, mas %1 parcela(s) ficaram sem boleto.\r\n\r\n").arg(falhas.size()) +
            exq::service_orders::MensagemBoletosNaoGerados(falhas),
        true);
    return true;
}

namespace {

// The order's invoices, those of other agreements too: the boleto queries' subquery.
const QString kFaturasDaOS = QStringLiteral("SELECT FB.idFatura FROM funFaturaOS FB WHERE FB.idOS = :os");

// The bank whose table held every boleto of the order listed last (0: none yet). An order's
// boletos most often lie where the previous order's do (the branch's bank), so the list is first
// read over that bank alone, on the condition that no other bank may hold a boleto of the order;
// only when it reads no line are the order's banks sought and the list read again over them.
std::atomic<int> bancoDaUltimaLista{0};

// The list over the boletos of one bank's table, `condicao` added to the lines' own; empty for an
// id without boleto tables.
QString sqlNumBanco(int idBanco, const QString& condicao = QString())
{
    // Asks for a join that brings, for each invoice, its latest boleto in this bank's table under
    // the alias UB.
    const exq::boleto::UltimoBoletoNoBanco noBanco =
        exq::boleto::SqlUltimoBoletoNoBanco(idBanco, QStringLiteral("F.idFatura"), QStringLiteral("UB"));
    if (noBanco.juncao.isEmpty())
        return {};
    // An invoice without a boleto keeps its line through the missing UB row: its boleto reads 0
    // and its bank NULL. The three texts are given to one arg call, which replaces the markers in
    // a single pass, so a percent sign inside the join or the condition is not taken for a marker.
    return QStringLiteral("SELECT F.idFatura, F.dtVencimento, F.vlFatura, FP.nmFormaPagamento, "
                          "COALESCE(UB.idBoleto, 0) AS idBoletoVerificado, CASE WHEN UB.idBoleto IS NULL "
                          "THEN NULL ELSE %1 END AS idBancoBoleto FROM funFaturaOS FO "
                          "JOIN cntFatura F ON F.idFatura = FO.idFatura "
                          "LEFT JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento %2 "
                          "WHERE FO.idOS = :os AND F.idAcordo = :acordo%3 "
                          "ORDER BY F.cdReferencia, F.dtVencimento")
        .arg(QString::number(idBanco), noBanco.juncao, condicao);
}

} // namespace

QString TfrmConfigurarAcordoPAI::SqlBancosDosBoletosDaOS()
{
    return exq::boleto::SqlBancosPossiveisDasFaturas(kFaturasDaOS);
}

// Gives an empty list when the query reads no row; SqlFaturasDoAcordo receives the list as it is.
QList<int> TfrmConfigurarAcordoPAI::BancosDosBoletosDaOS(int idOS)
{
    QList<int> bancos;
    exq::db::Query q(DM->ADOConnection1, SqlBancosDosBoletosDaOS(), {{QStringLiteral(":os"), idOS}});
    while (q.next())
        bancos << static_cast<int>(q.integer(QStringLiteral("idBanco")));
    return bancos;
}

// In the general query the join repeats a line for each of its boletos, and ROW_NUMBER ranks them
// within the line. A line with three boletos yields ranks 1, 2 and 3 and keeps rank 1; a line with
// none yields one row, also ranked 1, with boleto 0. Every line of the agreement thus appears
// once.
QString TfrmConfigurarAcordoPAI::SqlFaturasDoAcordo(const QList<int>& bancos)
{
    // The usual order, its boletos at one bank: each line's latest picked by key from that table.
    if (bancos.size() == 1) {
        // A bank without boleto tables gives an empty text, and the general query below takes
        // over.
        if (QString sql = sqlNumBanco(bancos[0]); !sql.isEmpty())
            return sql;
    }
    // The payment form's name and the latest boleto with its bank in the same read. The boletos
    // are those of the order's invoices alone, in the tables of the banks they are at, joined to
    // the lines and the latest of each line kept in this query: the server joins and ranks the
    // few rows as they are, where PostgreSQL took a pick of the latest made apart for a row and
    // rescanned it for every line.
    return QStringLiteral("SELECT idFatura, dtVencimento, vlFatura, nmFormaPagamento, idBoletoVerificado, "
                          "idBancoBoleto FROM (SELECT F.idFatura, F.dtVencimento, F.vlFatura, F.cdReferencia, "
                          "FP.nmFormaPagamento, COALESCE(UB.idBoleto, 0) AS idBoletoVerificado, UB.idBancoBoleto, "
                          "ROW_NUMBER() OVER (PARTITION BY FO.idFaturaOS ORDER BY %1) AS nrBoleto "
                          "FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura "
                          "LEFT JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento "
                          "LEFT JOIN (%2) UB ON UB.idFatura = F.idFatura "
                          "WHERE FO.idOS = :os AND F.idAcordo = :acordo) L WHERE L.nrBoleto = 1 "
                          "ORDER BY L.cdReferencia, L.dtVencimento")
        .arg(exq::boleto::OrdemDoUltimoBoleto(QStringLiteral("UB")),
             exq::boleto::SqlBoletosDasFaturas(kFaturasDaOS, bancos));
}

// The text depends on the bank alone, as order and agreement are parameters, so it can be reused
// for later orders. Being thread_local, the cache needs no lock.
QString TfrmConfigurarAcordoPAI::SqlFaturasNoBancoPresumido(int idBanco)
{
    // Made once for each bank: the list reads it after every save.
    thread_local QHash<int, QString> textos;
    // The iterator is tested instead of the text, because an empty text is a valid stored answer:
    // it stands for a bank without boleto tables.
    const auto feito = textos.constFind(idBanco);
    if (feito != textos.cend())
        return *feito;
    // The range of the order's invoices, each end by one seek of the links' index on the order.
    const QString sql = sqlNumBanco(
        idBanco, QStringLiteral(" AND NOT (%1)")
                     .arg(exq::boleto::SqlOutroBancoNaFaixa(
                         idBanco, QStringLiteral("(SELECT MIN(FX.idFatura) FROM funFaturaOS FX WHERE FX.idOS = :os)"),
                         QStringLiteral("(SELECT MAX(FX.idFatura) FROM funFaturaOS FX WHERE FX.idOS = :os)"))));
    textos.insert(idBanco, sql);
    return sql;
}

// Reads the saved invoices in two attempts. The first assumes the bank remembered from an earlier
// list; if that gives no text or no line, the order's banks are looked up and the list is read
// over them.
void TfrmConfigurarAcordoPAI::MontaFaturasDoAcordo()
{
    LSVFaturasDoAcordo->clear();
    // The instalments are in the database now, so the pending ones are dropped along with the
    // proposal.
    parcelasListadas_.clear();
    // Makes room for the boleto's key and hides it from the user; ComBoleto still reads it from
    // there.
    LSVFaturasDoAcordo->setColumnCount(IndexColunaIdBoleto + 1);
    LSVFaturasDoAcordo->setColumnHidden(IndexColunaIdBoleto, true);
    // Without a saved agreement there is nothing to read, and the list stays empty.
    if (idAcordo <= 0)
        return;
    const exq::db::SqlParams params{{QStringLiteral(":os"), idOS}, {QStringLiteral(":acordo"), idAcordo}};
    // Lists the lines `sql` reads; false when it read none. The items are made apart and handed to
    // the list at once: an item made in the list told its view of its insertion and of each value
    // set afterwards.
    const auto lista = [&](const QString& sql) {
        exq::db::Query q(DM->ADOConnection1, sql, params);
        QList<QTreeWidgetItem*> itens;
        while (q.next()) {
            // The boleto's key is the fourth text, at index 3. ComBoleto fetches it through
            // IndexColunaIdBoleto, so the constant and this order of texts have to agree.
            auto* item = new QTreeWidgetItem(QStringList{
                exq::formatDate(q.date(QStringLiteral("dtVencimento"))), q.money(QStringLiteral("vlFatura")).toString(),
                q.text(QStringLiteral("nmFormaPagamento")).trimmed(), q.text(QStringLiteral("idBoletoVerificado"))});
            // Column 0 now carries the invoice's key, whereas a proposed row carries its
            // instalment number there. ComBoleto therefore makes sense only on rows made here.
            item->setData(0, Qt::UserRole, q.integer(QStringLiteral("idFatura")));
            item->setData(IndexColunaIdBoleto, Qt::UserRole, q.integer(QStringLiteral("idBancoBoleto")));
            itens.append(item);
        }
        // The tree takes ownership of the items, so they are not deleted here.
        LSVFaturasDoAcordo->addTopLevelItems(itens);
        return !itens.isEmpty();
    };
    // No line: another bank may hold a boleto of the order, or the agreement has no instalment;
    // the order's banks tell.
    if (const QString noBanco = SqlFaturasNoBancoPresumido(bancoDaUltimaLista.load());
        !noBanco.isEmpty() && lista(noBanco))
        return;
    // Reached when no bank is remembered yet or the first reading gave no line, which spares the
    // usual order this extra query.
    const QList<int> bancos = BancosDosBoletosDaOS(idOS);
    // Only a single bank is worth remembering: with boletos at several, the presumed reading would
    // find no line, and with none there is no bank to keep.
    if (bancos.size() == 1)
        bancoDaUltimaLista.store(bancos[0]);
    lista(SqlFaturasDoAcordo(bancos));
}

namespace {

// The written instalments that have a boleto: invoice, boleto and its bank.
QList<exq::boleto::ParcelaMarcada> ComBoleto(const QTreeWidget* lista)
{
    // Reads the rows back into the form the boleto functions take: invoice and bank from the item
    // data, boleto from the hidden text.
    QList<exq::boleto::ParcelaMarcada> r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lista->topLevelItem(i);
        // An empty text or "0" converts to 0, so invoices without a boleto are left out.
        const int idBoleto = item->text(TfrmConfigurarAcordoPAI::IndexColunaIdBoleto).toInt();
        if (idBoleto > 0)
            r.append({item->data(0, Qt::UserRole).toLongLong(), idBoleto,
                      item->data(TfrmConfigurarAcordoPAI::IndexColunaIdBoleto, Qt::UserRole).toInt(), false});
    }
    return r;
}

const QString kSemBoleto = QStringLiteral("Verifique a forma de pagamento. Não existe boleto para impressão.");

} // namespace

void TfrmConfigurarAcordoPAI::btnImprimirBoletoClick()
{
    // Invoices without a boleto are skipped silently; the message appears only if none of them has
    // one.
    const QList<exq::boleto::ParcelaMarcada> boletos = ComBoleto(LSVFaturasDoAcordo);
    if (boletos.isEmpty()) {
        Local->MSG_OK(kSemBoleto, false);
        btnImprimirBoleto->setFocus();
        return;
    }
    exq::boleto::ImprimeBoletos(boletos, LSVFaturasDoAcordo, this, exq::service_orders::MontaBoletosDoAcordo,
                                QStringLiteral("Venda_BoletoExequorio.sql"));
}

// Opens the e-mail dialog for the invoices that have a boleto, so an invoice paid in another form
// is not offered for payment there.
void TfrmConfigurarAcordoPAI::btnLinkClick()
{
    QStringList faturas;
    for (const exq::boleto::ParcelaMarcada& p : ComBoleto(LSVFaturasDoAcordo))
        faturas << QString::number(p.idFatura);
    if (faturas.isEmpty()) {
        Local->MSG_OK(kSemBoleto, false);
        btnImprimirBoleto->setFocus();
        return;
    }
    // The order's number, as the payment page knows it.
    const QString cdOS =
        DM->ADOConnection1
            .scalar(QStringLiteral("SELECT cdOS FROM funOS WHERE idOS = :os"), {{QStringLiteral(":os"), idOS}})
            .toString()
            .trimmed();
    // The dialog lives on the stack and exec blocks until it closes, so its labels, address and
    // invoices must be set before that call.
    TfrmEnvioEmail frm(this);
    frm.lblContrato->setText(QStringLiteral("OS: ") + cdOS);
    frm.lblCliente->setText(QStringLiteral("Solicitante: ") + LblCliente->text());
    // Starts with the address loaded with the order.
    frm.edtEmail->setText(EmailSolicitante);
    // The keys travel as one text separated by @: invoices 10, 11 and 12 give "10@11@12".
    frm.Faturas = faturas.join(QLatin1Char('@'));
    frm.exec();
}
