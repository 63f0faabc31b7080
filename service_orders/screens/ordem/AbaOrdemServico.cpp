/*
 * Builds the order's main tab and carries one service order between its widgets, the shared Estado
 * and the parameters of the save. Carrega copies a stored row into the fields and Estado, and
 * Monta then fills the lists from the keys left there; PreparaInclusao sets the starting values of
 * a new order instead. The constructor's connections mirror the user's edits into Estado, where
 * the type, contract and branch rules read them. On saving, Retrata hands over the values to check
 * and PreencheParametros the values to store. Changes made by code do not raise clicked or
 * activated, so the handlers are then called by hand.
 */
#include "service_orders/screens/ordem/AbaOrdemServico.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/services/LeiturasDaSessao.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/ChecagensOS.h"
#include "service_orders/Public.h"
#include "service_orders/screens/ordem/ChavesOS.h"
#include "service_orders/screens/ordem/ContratoOS.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/CoresOS.h"
#include "service_orders/screens/ordem/HostOS.h"
#include "service_orders/screens/ordem/ListasOS.h"
#include "service_orders/screens/ordem/PessoasOS.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace exq::service_orders {

using namespace controles;

namespace {

// Gives an empty text both for a key of zero or less, without any read, and for a branch that has
// no row. MostraFiliais relies on this to leave out the whole caption.
QString nomeDaFilial(int idFilial)
{
    if (idFilial <= 0)
        return {};
    // Kept for the session, as the lists: the order shows two branches every time it loads.
    const auto leitura = AbaOrdemServico::LeituraDoNomeDaFilial(idFilial);
    const auto lidas = exq::lists::LeDaSessao(DM->ADOConnection1, leitura.sql, leitura.params);
    // The statement selects one column, so the first cell of the first row is the name.
    return lidas->linhas.isEmpty() ? QString() : lidas->linhas.first().first().toString().trimmed();
}

// Goes through Money so that the amounts Carrega shows share one text form.
QString dinheiro(const QVariant& centavos)
{
    return exq::db::asMoney(centavos).toString();
}

} // namespace

// Estado is a reference to the Ordem part of the screen's state, so what this tab writes there is
// seen at once by whoever shares that state. The widgets are created first and the connections
// made last, so filling the page does not run the handlers.
AbaOrdemServico::AbaOrdemServico(QWidget* pagina, HostOS& host, TEstadoOS& estado)
    : AbaOS(pagina, host, estado), Estado(estado.Ordem)
{
    auto* principal = new QVBoxLayout(pagina);
    auto* grade = new QGridLayout;
    lblDtOS = Rotulo(pagina, "lblDtOS", QStringLiteral("Data desta OS"));
    EdtDtOS = Mascara(pagina, "EdtDtOS", exq::MaskedEdit::Tipo::Data);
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
    // Puts a caption at row linha and its field in the row below. Since linha is captured by
    // reference, adding 2 moves the next pairs down: the first group takes rows 0 and 1, the
    // second rows 2 and 3, the third rows 4 and 5.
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
    lblIntermediador = Rotulo(pagina, "lblIntermediador", QStringLiteral("Intermediador*"));
    cbbIntermediador = Lista(pagina, "cbbIntermediador");
    // The numbers beside the captions match the indexes used elsewhere in this tab: 0 is in
    // person, 1 is by telephone, and -1 means that nothing was chosen yet.
    rgTipoAtendimento =
        new exq::RadioGroup(QStringLiteral("Tipo de Atendimento*"),
                            {{QStringLiteral("Presencial"), 0}, {QStringLiteral("Por Telefone"), 1}}, pagina);
    rgTipoAtendimento->setObjectName(QStringLiteral("rgTipoAtendimento"));
    caixas->addWidget(chbFlAssociado, 0, 0);
    caixas->addWidget(chkOsForaAtuacao, 0, 1);
    caixas->addWidget(chkOSTerceirizada, 1, 0);
    caixas->addWidget(chkTrasladoAereo, 1, 1);
    caixas->addWidget(lblIntermediador, 2, 0);
    caixas->addWidget(cbbIntermediador, 2, 1);
    // Starts in row 0, column 2 and spans three rows, so the group stands beside both rows of
    // boxes and the intermediary's row.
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
    // The tab does not pick the file itself: the click is passed on as CertidaoPedida, and the
    // name to show comes back through MostraArquivoCertidao.
    connect(btnArquivo, &QPushButton::clicked, this, &AbaOrdemServico::CertidaoPedida);
    certidao->addWidget(new QLabel(QStringLiteral("Arquivo de Certidão de Óbito"), pagina));
    certidao->addWidget(edtArquivo, 1);
    certidao->addWidget(btnArquivo);
    principal->addLayout(certidao);
    lblJustificativa = Rotulo(pagina, "lblJustificativa", QStringLiteral("Justificativa da Doação"));
    mmoJustificativa = nomeado(new QPlainTextEdit(pagina), "mmoJustificativa");
    mmoJustificativa->setMaximumHeight(50);
    principal->addWidget(lblJustificativa);
    principal->addWidget(mmoJustificativa);
    // Hidden from the start, as the justification belongs to the donation type alone;
    // cmbTipoOSClick shows the pair when that type is chosen.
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

    // Created after the widgets because it receives their pointers, which must already be set. The
    // callbacks let the contract's rules run this tab's own steps, and passing this as the parent
    // makes Qt delete the object with the tab.
    Contrato = new ContratoOS(host, estado, Estado,
                              {.edtCdContrato = edtCdContrato,
                               .cmbTipoOS = cmbTipoOS,
                               .LblTipoOS1 = LblTipoOS1,
                               .EdtVlCredito = EdtVlCredito,
                               .chbFlAssociado = chbFlAssociado,
                               .EdtDtOS = EdtDtOS},
                              {.cmbTipoOSClick = [this] { cmbTipoOSClick(); },
                               .DefineFilialDestino = [this] { DefineFilialDestino(); },
                               .TornaParticular =
                                   [this] {
                                       // The order matters. The box and its mirror change first,
                                       // then clearing the number empties Estado.cdContrato
                                       // through textChanged. Only then does chbFlAssociadoClick
                                       // list the other kind of types and, finding no number,
                                       // choose the user's branch as destination.
                                       MarcaAssociado(false);
                                       edtCdContrato->clear();
                                       chbFlAssociadoClick();
                                   }},
                              this);
    connect(Contrato, &ContratoOS::TipoDecidido, this, &AbaOrdemServico::TipoOSMudou);

    // The lengths the order stores.
    connect(edtDsComentario, &QPlainTextEdit::textChanged, this, [this] { LimitaTexto(edtDsComentario, 500); });
    connect(mmoJustificativa, &QPlainTextEdit::textChanged, this, [this] { LimitaTexto(mmoJustificativa, 250); });
    connect(chkOsForaAtuacao, &QCheckBox::toggled, this, [this] { chkOsForaAtuacaoClick(); });
    connect(chkTrasladoAereo, &QCheckBox::toggled, this, [this](bool marcado) { Estado.flComTrasladoAereo = marcado; });
    // OSAssociado mirrors "OS de Associado".
    connect(chbFlAssociado, &QCheckBox::toggled, this, [this](bool marcado) { Estado.OSAssociado = marcado; });
    // Uses clicked, not toggled, so that ticking the box from code does not list the types again
    // or replace the destination branch. Qt emits toggled before clicked, so OSAssociado already
    // holds the new value when the handler reads it.
    connect(chbFlAssociado, &QCheckBox::clicked, this, [this] { chbFlAssociadoClick(); });
    // The type the user chose reaches the other tabs' captions, as the list's own choice does.
    connect(cmbTipoOS, &QComboBox::activated, this, [this] {
        // The rule runs before the signal, so the listeners find Estado.idTipoOS and the credit
        // already updated.
        cmbTipoOSClick();
        Q_EMIT TipoOSMudou(TipoEscolhido());
    });
    // Mirrors the number at each change of the text, including those made by code, so the rules
    // that read Estado.cdContrato do not have to wait for the user to leave the field.
    connect(edtCdContrato, &QLineEdit::textChanged, this,
            [this](const QString& numero) { Estado.cdContrato = numero; });
    // editingFinished comes on Enter or when the focus leaves, so the contract's checks run once
    // on the whole number and not on each digit. The other listeners are told after those checks.
    connect(edtCdContrato, &QLineEdit::editingFinished, this, [this] {
        Contrato->edtCdContratoExit();
        Q_EMIT ContratoMudou();
    });
    connect(cbbIntermediador, &QComboBox::activated, this,
            [this] { Estado.idIntermediador = Chave(cbbIntermediador); });
    connect(btnAvalista, &QPushButton::clicked, this, [this] { btnAvalistaClick(); });
    connect(btnLimpaAvalista, &QPushButton::clicked, this, [this] { btnLimpaAvalistaClick(); });
    connect(btnNovaObservacao, &QPushButton::clicked, this, [this] { btnNovaObservacaoClick(); });
    // No toggled signal announces a box's initial state, so the first showing or hiding of the
    // intermediary is done by hand.
    chkOsForaAtuacaoClick();
}

// Leaves in Estado the keys from which Monta selects the type, the guarantor and the intermediary,
// so Monta has to run after it. The lists themselves are not filled here.
void AbaOrdemServico::Carrega(const TQueryLista& linha)
{
    const auto campo = [&linha](const char* nome) { return linha.FieldByName(QLatin1String(nome)); };
    const auto chave = [&campo](const char* nome) { return campo(nome).toInt(); };
    const int idOS = chave("idOS");
    Estado.idTipoOS = chave("idTipoOS");
    Estado.idContrato = chave("idContrato");
    Estado.idAvalista = chave("idPessoaAvalista");
    Estado.idFilialDestino = chave("idFilialDestino");
    // The providing branch is the one in the order's idFilialCadastro column, while the receiving
    // branch has a column of its own.
    Estado.idFilialPrestadora = chave("idFilialCadastro");
    Estado.idStatusOS = chave("idStatusOS");
    Estado.idFilialTraslado = chave("idFilialTraslado");
    Estado.idFilialCortejo = chave("idFilialCortejo");
    Estado.idFilialTanatopraxia = chave("idFilialTanatopraxia");
    Estado.idIntermediador = chave("idIntermediador");
    EdtCdOS->setText(campo("cdOS").toString().trimmed());
    const QDateTime dtOS = exq::db::asDateTime(campo("dtOS"));
    EdtDtOS->setValor(dtOS.date());
    // An order without a valid date shows an empty time; otherwise the seconds are dropped, so
    // 14:35:50 is shown as 14:35.
    EdtHrOS->setTexto(dtOS.isValid() ? dtOS.time().toString(QStringLiteral("HH:mm")) : QString());
    edtNotaFiscal->setText(campo("dsNotaFiscal").toString());
    edtCdContrato->setText(campo("cdContrato").toString());
    // Set directly as well, because textChanged stays silent when the new number equals the one
    // already in the field.
    Estado.cdContrato = edtCdContrato->text();
    // The credits are kept in Estado as amounts besides being shown as text, since the save takes
    // them from Estado and not from the fields.
    Estado.vlCredito = exq::db::asMoney(campo("vlCredito"));
    Estado.vlCreditoTaxaDoExequorio = exq::db::asMoney(campo("vlCreditoTaxaDoExequorio"));
    EdtVlCredito->setText(dinheiro(campo("vlCredito")));
    edtVlCreditoTaxaDoExequorio->setText(dinheiro(campo("vlCreditoTaxaDoExequorio")));
    EdtVlDesconto->setText(dinheiro(campo("vlDesconto")));
    EdtStatusOS->setText(campo("nmStatusOS").toString().trimmed());
    chkOSTerceirizada->setChecked(exq::db::asBool(campo("flOSTerceirizada")));
    chkTrasladoAereo->setChecked(exq::db::asBool(campo("flComTrasladoAereo")));
    // As with the contract number, toggled does not run when the box already had this value, so
    // the mirror is written explicitly.
    Estado.flComTrasladoAereo = chkTrasladoAereo->isChecked();
    // The texts read afresh from the order, both in one statement.
    {
        const exq::db::Connection::Statement leitura = LeituraDosTextos(idOS);
        exq::db::Query textos(DM->ADOConnection1, leitura.sql, leitura.params);
        const bool achou = textos.next();
        // With no row found both texts are emptied, so those of the order shown before cannot stay
        // on the screen and be saved with this one.
        edtDsComentario->setPlainText(achou ? textos.text(QStringLiteral("dsComentario")) : QString());
        mmoJustificativa->setPlainText(achou ? textos.text(QStringLiteral("dsJustificativa")) : QString());
    }
    lblAtendente->setText(campo("nmAtendente").toString());
    // Null and false are kept apart: Null leaves both options unmarked, false marks index 0 and
    // true marks index 1.
    const QVariant telefone = campo("flAtendimentoPorTelefone");
    if (exq::db::isNull(telefone))
        rgTipoAtendimento->setItemIndex(-1);
    else
        rgTipoAtendimento->setItemIndex(exq::db::asBool(telefone) ? 1 : 0);
    // Only the box and its mirror change. Calling chbFlAssociadoClick here would replace the
    // stored destination branch with the contract's or the user's; the types are listed later by
    // Monta.
    MarcaAssociado(exq::db::asBool(campo("flAssociado")));
    chkOsForaAtuacao->setChecked(exq::db::asBool(campo("flOsForaAtuacao")));
    chkOsForaAtuacaoClick();
    // With false, the provider's caption is redrawn even without a branch, which clears the
    // caption of the order shown before.
    MostraFiliais(false);
}

void AbaOrdemServico::Monta()
{
    MontaTiposOS();
    RetornaAvalista();
    MontaObservacoes(Host.idOS());
    MontaIntermediadores();
}

// The order types depend on Host.Operacao(), so the host must already be in insertion for the
// active types to be listed. The destination is the user's branch only if Estado.cdContrato is
// empty by then.
void AbaOrdemServico::PreparaInclusao()
{
    // One reading of the clock serves both fields, so the date and the time cannot fall on
    // different sides of midnight.
    const QDateTime agora = Host.Agora();
    EdtDtOS->setValor(agora.date());
    EdtHrOS->setTexto(agora.time().toString(QStringLiteral("HH:mm")));
    EdtVlCredito->setText(exq::formatDecimal(0, 2));
    edtCdContrato->setEnabled(true);
    PintaFundo(edtCdContrato, CorDeFundo::Janela);
    MarcaAssociado(true);
    // Called by hand since MarcaAssociado raises no clicked signal: it lists the plan member's
    // types and sets the destination branch.
    chbFlAssociadoClick();
    ConfiguraTipoOS();
    lblAtendente->clear();
    chkOsForaAtuacao->setChecked(false);
    // Needed even after setChecked(false), which emits nothing when the box was already unticked.
    chkOsForaAtuacaoClick();
    rgTipoAtendimento->setItemIndex(-1);
    // The lists as the clearing left them.
    Estado.idIntermediador = Chave(cbbIntermediador);
}

// Reads the type and the intermediary from the lists as shown, not from Estado, so the checks see
// the same choices that PreencheParametros sends.
void AbaOrdemServico::Retrata(RetratoOS& r) const
{
    r.dataOS = EdtDtOS->Texto();
    r.horaOS = EdtHrOS->Texto();
    r.tipoAtendimentoEscolhido = rgTipoAtendimento->ItemIndex() >= 0;
    r.foraAtuacao = chkOsForaAtuacao->isChecked();
    r.idIntermediador = Chave(cbbIntermediador);
    r.idTipoOS = Chave(cmbTipoOS);
    // Being a donation is worked out from the selected key, so the check on the justification
    // follows the type on the screen.
    r.doacao = r.idTipoOS == TipoOSDoacao();
    r.justificativa = mmoJustificativa->toPlainText();
    r.associado = chbFlAssociado->isChecked();
    r.contrato = edtCdContrato->text();
}

void AbaOrdemServico::PreencheParametros(exq::db::StoredProc& p, bool inclusao) const
{
    // Zero stands for "none" in the state and the lists, and is sent as Null: a key of 37 goes as
    // 37, while 0 goes as an empty QVariant.
    const auto chaveOuNulo = [](int chave) { return chave > 0 ? QVariant(chave) : QVariant(); };
    const QDate dia = EdtDtOS->Valor().toDate();
    const QTime hora = QTime::fromString(EdtHrOS->Texto(), QStringLiteral("HH:mm"));
    // The two fields become one value again: 14:35 is stored with the seconds at zero, and a time
    // that cannot be read becomes 00:00 of the same day.
    p.setParam(QStringLiteral("@dtOS"), QDateTime(dia, hora.isValid() ? hora : QTime(0, 0)));
    p.setParam(QStringLiteral("@dsNotaFiscal"), edtNotaFiscal->text());
    p.setParam(QStringLiteral("@dsComentario"), edtDsComentario->toPlainText());
    p.setParam(QStringLiteral("@vlCredito"), QVariant::fromValue(Estado.vlCredito));
    // The discount is not kept in Estado, so it is read back from the field; an empty or
    // unreadable text is sent as zero.
    p.setParam(QStringLiteral("@vlDesconto"),
               QVariant::fromValue(exq::Money::parse(EdtVlDesconto->text()).value_or(exq::Money())));
    p.setParam(QStringLiteral("@vlCreditoTaxaDoExequorio"), QVariant::fromValue(Estado.vlCreditoTaxaDoExequorio));
    // The contract of a plan member's order, by the number typed.
    QVariant contrato;
    // The key is looked up from the number in the field, not taken from Estado.idContrato. For an
    // order that is not a plan member's, it stays Null even if a number was left in the field.
    if (chbFlAssociado->isChecked())
        contrato =
            DM->ADOConnection1.scalar(QStringLiteral("SELECT idContrato FROM cntContrato WHERE cdContrato = :cd"),
                                      {{QStringLiteral(":cd"), edtCdContrato->text().trimmed()}});
    p.setParam(QStringLiteral("@idContrato"), contrato);
    p.setParam(QStringLiteral("@idPessoaAvalista"), chaveOuNulo(Estado.idAvalista));
    p.setParam(QStringLiteral("@idTipoOS"), Chave(cmbTipoOS));
    p.setParam(QStringLiteral("@idStatusOS"), Estado.idStatusOS);
    p.setParam(QStringLiteral("@dsJustificativa"), mmoJustificativa->toPlainText());
    const bool fora = chkOsForaAtuacao->isChecked();
    // The list keeps its selection while hidden, so a choice made before the box was unticked is
    // dropped here and goes as Null.
    p.setParam(QStringLiteral("@idIntermediador"), fora ? chaveOuNulo(Chave(cbbIntermediador)) : QVariant());
    p.setParam(QStringLiteral("@flOsForaAtuacao"), fora);
    // No choice gives -1 and is therefore sent as false, the same as in person; Retrata reports
    // separately whether a choice was made.
    p.setParam(QStringLiteral("@flAtendimentoPorTelefone"), rgTipoAtendimento->ItemIndex() == 1);
    p.setParam(QStringLiteral("@flOSTerceirizada"), chkOSTerceirizada->isChecked());
    p.setParam(QStringLiteral("@flComTrasladoAereo"), chkTrasladoAereo->isChecked());
    // A certificate named; on an edit without one, the stored flag's Null stays Null.
    const bool certidao = !edtArquivo->text().trimmed().isEmpty();
    // On an insertion this is true or false by whether a file is named. On an edit without a name
    // it is Null if the stored flag is Null, and false otherwise.
    QVariant anexo = certidao;
    if (!inclusao && !certidao && exq::db::isNull(Host.Linha().FieldByName(QStringLiteral("flAnexoCertidao"))))
        anexo = QVariant();
    p.setParam(QStringLiteral("@flAnexoCertidao"), anexo);
    // The destination is given only when the order is created; an edit does not pass this
    // parameter.
    if (inclusao)
        p.setParam(QStringLiteral("@idFilialDestino"), chaveOuNulo(Estado.idFilialDestino));
}

void AbaOrdemServico::LimpaDestaques()
{
    // The list type is spelled out because the labels and the radio group are different classes,
    // from which a plain braced list could not deduce a common type.
    for (QWidget* rotulo :
         std::initializer_list<QWidget*>{lblDtOS, lblHrOS, rgTipoAtendimento, lblCdContrato, LblTipoOS1})
        PintaRotulo(rotulo, Qt::black);
}

// The operation passed in is not used: ConfiguraTipoOS asks the host, so the host must already
// have changed its operation when this is called.
void AbaOrdemServico::Habilita(TOperacao)
{
    ConfiguraTipoOS();
}

bool AbaOrdemServico::Tecla(QKeyEvent* evento)
{
    // Qt reports the main Enter key as Key_Return and the one on the numeric keypad as Key_Enter,
    // so both are tested.
    const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    if (!enter || QApplication::focusWidget() != LsvObservacao)
        return false;
    Q_EMIT ObservacoesConcluidas();
    return true;
}

void AbaOrdemServico::FocaContrato()
{
    // The page comes first, since a field on a hidden page cannot take the keyboard focus at once.
    Host.MostraPagina(Pagina());
    edtCdContrato->setFocus();
}

// The key matters beyond the display: the save sends it, and an executed or concluded status makes
// cmbTipoOSClick leave the type and the credit alone.
void AbaOrdemServico::MostraStatus(int idStatusOS, const QString& nome)
{
    Estado.idStatusOS = idStatusOS;
    EdtStatusOS->setText(nome);
}

void AbaOrdemServico::Foco()
{
    EdtDtOS->setFocus();
    EdtDtOS->selectAll();
}

void AbaOrdemServico::MostraJustificativa(bool mostra)
{
    lblJustificativa->setVisible(mostra);
    mmoJustificativa->setVisible(mostra);
}

// Does not list the types or choose the branch. A caller that needs those to follow the new value
// calls chbFlAssociadoClick afterwards.
void AbaOrdemServico::MarcaAssociado(bool associado)
{
    chbFlAssociado->setChecked(associado);
    Estado.OSAssociado = associado;
}

void AbaOrdemServico::chbFlAssociadoClick()
{
    MontaTiposOS();
    DefineFilialDestino();
}

// Only the guarantor's key is kept in Estado; the name, CPF and RG are read again from it for
// display and are not part of the save.
void AbaOrdemServico::RetornaAvalista()
{
    const PessoaOS p = LePessoa(Estado.idAvalista);
    edtNmAvalista->setText(p.nome);
    edtCPFAvalista->setText(p.cpf);
    edtRGAvalista->setText(p.rg);
}

void AbaOrdemServico::btnAvalistaClick()
{
    const TOperacao op = Host.Operacao();
    exq::registries::ConsultaDePessoa c;
    // The lookup opens on the current guarantor when editing, or when inserting with one already
    // chosen. An insertion without one opens it ready to add a person, and in other operations
    // neither option is set.
    if ((op == TOperacao::i && Estado.idAvalista > 0) || op == TOperacao::u)
        c.idPessoa = Estado.idAvalista;
    else if (op == TOperacao::i)
        c.incluir = true;
    const auto chave = EscolhePessoaViva(c);
    // No value means the lookup ended without an answer, and nothing changes, not even the focus.
    // A key of zero or less keeps the current guarantor but still returns the focus to the name.
    if (!chave)
        return;
    if (*chave > 0) {
        Estado.idAvalista = *chave;
        RetornaAvalista();
    }
    edtNmAvalista->setFocus();
}

void AbaOrdemServico::btnLimpaAvalistaClick()
{
    // The zero key is what makes the save send Null; clearing only the three texts would leave the
    // old guarantor on the order.
    Estado.idAvalista = 0;
    edtNmAvalista->clear();
    edtCPFAvalista->clear();
    edtRGAvalista->clear();
}

exq::db::Connection::Statement AbaOrdemServico::ListaDeTiposOS(TOperacao op, bool associado)
{
    // COALESCE counts a Null flag as 0, so a type without the flag is listed for orders that are
    // not a plan member's, and below it counts as active.
    QString sql =
        QStringLiteral("SELECT T.idTipoOS, T.nmTipoOS FROM funTipoOS T WHERE COALESCE(T.flAssociado, 0) = :assoc");
    // Outside an insertion the disabled types stay in the list, so a stored order that uses one
    // can still show it.
    if (op == TOperacao::i)
        sql += QStringLiteral(" AND COALESCE(T.flDesativado, 0) = 0");
    sql += QStringLiteral(" ORDER BY T.nmTipoOS");
    return {sql, {{QStringLiteral(":assoc"), associado ? 1 : 0}}};
}

exq::db::Connection::Statement AbaOrdemServico::LeituraDoNomeDaFilial(int idFilial)
{
    return {QStringLiteral("SELECT nmFilial FROM tbgFilial WHERE idFilial = :id"), {{QStringLiteral(":id"), idFilial}}};
}

exq::db::Connection::Statement AbaOrdemServico::ListaDeIntermediadores()
{
    return {QStringLiteral("SELECT idIntermediador, nmIntermediador FROM funIntermediador ORDER BY nmIntermediador"),
            {}};
}

void AbaOrdemServico::MontaTiposOS()
{
    const TOperacao op = Host.Operacao();
    const exq::db::Connection::Statement lista = ListaDeTiposOS(op, Estado.OSAssociado);
    std::optional<PrimeiroItem> primeiro;
    // The prompt carries the key 0, so while it is selected the order has no type yet.
    if (!Estado.AlteraTipoOs && chbFlAssociado->isChecked())
        primeiro = PrimeiroItem{QStringLiteral("Digite o contrato e escolha o falecido."), 0};
    PreencheLista(cmbTipoOS, lista.sql, QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"), Estado.idTipoOS,
                  primeiro, lista.params);
    // A stored order whose type the list does not hold shows the list's first item. A new order
    // shows none chosen until the user or the contract's rules choose one: the first name of the
    // list is no default of the user's.
    if (op != TOperacao::i && cmbTipoOS->currentIndex() < 0 && cmbTipoOS->count() > 0)
        cmbTipoOS->setCurrentIndex(0);
    // Filling the list raises no activated signal, so the rule is run by hand. It is skipped for a
    // stored order, whose type key and credit must not change just because the list was refilled.
    if (op == TOperacao::i)
        cmbTipoOSClick();
    Q_EMIT TipoOSMudou(TipoEscolhido());
    ConfiguraTipoOS();
}

// Without the right to choose the type, an edit locks both the list and the box. An insertion
// locks only the list, and only for a plan member's order, whose box can still be unticked; once
// it is, the list opens. With that right, both are open in either operation.
void AbaOrdemServico::ConfiguraTipoOS()
{
    const TOperacao op = Host.Operacao();
    const auto define = [this](bool caixa, const QString& legenda, bool habilitado, CorDeFundo cor) {
        chbFlAssociado->setEnabled(caixa);
        LblTipoOS1->setText(legenda);
        LblTipoOS1->setEnabled(habilitado);
        cmbTipoOS->setEnabled(habilitado);
        PintaFundo(cmbTipoOS, cor);
    };
    const QString livre = QStringLiteral("Tipo de OS");
    const QString automatico = QStringLiteral("Tipo de OS (Definido automaticamente)");
    if (op == TOperacao::i || op == TOperacao::u) {
        if (Estado.AlteraTipoOs)
            define(true, livre, true, CorDeFundo::Janela);
        else if (op == TOperacao::u)
            define(false, QStringLiteral("Tipo de OS (Bloqueado para alteração)"), false, CorDeFundo::FaceDeBotao);
        else if (chbFlAssociado->isChecked())
            define(true, automatico, false, CorDeFundo::FaceDeBotao);
        else
            define(true, livre, true, CorDeFundo::Janela);
    } else if (op == TOperacao::b || op == TOperacao::l) {
        // In these two operations only the caption and the colour change; whether the controls are
        // enabled is left as it was.
        LblTipoOS1->setText(Estado.AlteraTipoOs ? livre : automatico);
        PintaFundo(cmbTipoOS, Estado.AlteraTipoOs ? CorDeFundo::Janela : CorDeFundo::FaceDeBotao);
    }
}

void AbaOrdemServico::cmbTipoOSClick()
{
    // Returns before anything is written, so an executed or concluded order keeps its type and
    // credit even when the lists are filled again.
    if (Estado.idStatusOS == kOSExecutada || Estado.idStatusOS == kOSConcluida)
        return;
    Estado.idTipoOS = Chave(cmbTipoOS);
    const int doacao = TipoOSDoacao();
    const QString numero = Estado.cdContrato.trimmed();
    // Stays 0 for the donation type and when there is no contract number, as the contract is not
    // read in those cases.
    int statusContrato = 0;
    if (Estado.idTipoOS != doacao && !numero.isEmpty()) {
        Contrato->AvisoCompetenciaAtual();
        statusContrato = DM->ADOConnection1
                             .scalar(QStringLiteral("SELECT C.idStatus FROM cntContrato C WHERE C.cdContrato = :cd"),
                                     {{":cd", numero}})
                             .toInt();
    }
    // The number is locked and the credit set to zero both for an order that is not a plan
    // member's and for a contract in the no-credit status. Otherwise the number is open and the
    // contract's rules work out the credit.
    if (!Estado.OSAssociado || statusContrato == kContratoSemCredito) {
        edtCdContrato->setEnabled(false);
        PintaFundo(edtCdContrato, CorDeFundo::FaceDeBotao);
        EdtVlCredito->setText(exq::formatDecimal(0, 2));
        // The amount has to be cleared along with the text, because the save sends
        // Estado.vlCredito and would otherwise store the earlier credit.
        Estado.vlCredito = exq::Money();
    } else {
        edtCdContrato->setEnabled(true);
        PintaFundo(edtCdContrato, CorDeFundo::Janela);
        Contrato->AtualizaCreditoDoTipo();
    }
    MostraJustificativa(Estado.idTipoOS == doacao);
}

// Writes only to Estado; the captions at the foot of the tab keep their old text until
// MostraFiliais runs.
void AbaOrdemServico::DefineFilialDestino()
{
    const QString numero = Estado.cdContrato.trimmed();
    if (numero.isEmpty()) {
        Estado.idContrato = 0;
        Estado.idFilialDestino = Local->idFilialUsuario;
    } else {
        exq::db::Query q(DM->ADOConnection1,
                         QStringLiteral("SELECT idContrato, idFilial FROM cntContrato WHERE cdContrato = :cd"),
                         {{QStringLiteral(":cd"), numero}});
        const bool achou = q.next();
        // A number that matches no contract sets both keys to 0 and does not fall back on the
        // user's branch. The destination's caption is then empty, and an insertion sends Null for
        // it.
        Estado.idContrato = achou ? q.integer(QStringLiteral("idContrato")) : 0;
        Estado.idFilialDestino = achou ? q.integer(QStringLiteral("idFilial")) : 0;
    }
}

void AbaOrdemServico::MontaIntermediadores()
{
    PreencheLista(cbbIntermediador, ListaDeIntermediadores().sql, QStringLiteral("idIntermediador"),
                  QStringLiteral("nmIntermediador"), Estado.idIntermediador,
                  PrimeiroItem{QStringLiteral("-- ESCOLHA UM INTERMEDIADOR --"), 0});
    // A stored intermediary missing from the list falls back on the prompt, whose key 0 is sent as
    // Null.
    if (cbbIntermediador->currentIndex() < 0)
        cbbIntermediador->setCurrentIndex(0);
}

// Hiding the list does not reset its selection, so ticking the box again brings back the earlier
// choice.
void AbaOrdemServico::chkOsForaAtuacaoClick()
{
    const bool fora = chkOsForaAtuacao->isChecked();
    Estado.flOsForaAtuacao = fora;
    lblIntermediador->setVisible(fora);
    cbbIntermediador->setVisible(fora);
}

exq::db::Connection::Statement AbaOrdemServico::LeituraDosTextos(int idOS)
{
    return {QStringLiteral("SELECT COALESCE(dsComentario, '') AS dsComentario, "
                           "COALESCE(dsJustificativa, '') AS dsJustificativa FROM funOS WHERE idOS = :id"),
            {{":id", idOS}}};
}

exq::db::Connection::Statement AbaOrdemServico::LeituraDasObservacoes(int idOS)
{
    // The left joins keep an observation whose user or branch is not found, with that column
    // empty. The key as second sort field gives a fixed order to observations of the same moment.
    return {QStringLiteral("SELECT O.idObservacaoOS, O.dtObservacao, O.dsObservacao, U.nmLogin, F.nmFilial "
                           "FROM funObservacaoOS O "
                           "LEFT JOIN segUsuario U ON U.idPessoa = O.idUsuario "
                           "LEFT JOIN tbgFilial F ON F.idFilial = O.idFilial "
                           "WHERE O.idOS = :id ORDER BY O.dtObservacao, O.idObservacaoOS"),
            {{QStringLiteral(":id"), idOS}}};
}

void AbaOrdemServico::MontaObservacoes(int idOS)
{
    // Cleared before the key is tested, so a new order, which has no key yet, shows an empty list
    // and not the observations of the order before it.
    LsvObservacao->clear();
    if (idOS <= 0)
        return;
    const exq::db::Connection::Statement leitura = LeituraDasObservacoes(idOS);
    exq::db::Query q(DM->ADOConnection1, leitura.sql, leitura.params);
    while (q.next()) {
        // Passing the list to the constructor adds the row at its end and makes the list its
        // owner, so clear() also deletes it.
        auto* item =
            new QTreeWidgetItem(LsvObservacao, {exq::formatDate(q.date(QStringLiteral("dtObservacao"))),
                                                q.text(QStringLiteral("dsObservacao")),
                                                q.text(QStringLiteral("nmLogin")), q.text(QStringLiteral("nmFilial"))});
        // The observation's key travels with the row, under the first column, without being shown.
        item->setData(0, Qt::UserRole, q.integer(QStringLiteral("idObservacaoOS")));
    }
}

void AbaOrdemServico::btnNovaObservacaoClick()
{
    // An observation is stored under the order's key, which a new order does not have until it is
    // saved.
    if (Host.idOS() <= 0) {
        Local->MSG_OK(QStringLiteral("Grave a OS antes de incluir observações."), false);
        return;
    }
    const std::optional<QString> texto = exq::DialogService::current().input(
        QStringLiteral("Incluir observação"), QStringLiteral("Digite a sua observação:"), QString(), QString());
    // No value means the dialog was cancelled. An empty text is still a value and goes on to be
    // stored.
    if (!texto)
        return;
    try {
        exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPIfunObservacaoOS));
        sp.setParam(QStringLiteral("@idOS"), Host.idOS())
            .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
            .setParam(QStringLiteral("@idFilial"), Local->idFilialUsuario)
            .setParam(QStringLiteral("@dsObservacao"), *texto)
            .setParam(QStringLiteral("@dtObservacao"), Host.Agora());
        sp.ExecProc();
        // The procedure can refuse without raising an error, by returning -1; a database error
        // arrives as DbError. Both end in a message, and neither leaves this method as an
        // exception.
        if (sp.Retorno() == -1)
            Local->MSG_OK(QStringLiteral("Tentativa de inserir falhou!"), true);
    } catch (const exq::db::DbError& erro) {
        Local->MSG_OK(QStringLiteral("Tentativa de inserir falhou!\n\n") + erro.text(), true);
    }
    // Read again after a failure too, so the list shows what the database holds and not what was
    // typed.
    MontaObservacoes(Host.idOS());
}

void AbaOrdemServico::MostraFiliais(bool exigePrestadora)
{
    // When the provider is required but not known, its caption is left untouched; when it is not
    // required, a missing one clears the caption. The receiving branch is redrawn in both cases.
    if (!exigePrestadora || Estado.idFilialPrestadora > 0) {
        const QString prestadora = nomeDaFilial(Estado.idFilialPrestadora);
        lblFilialPrestadora->setText(prestadora.isEmpty() ? QString()
                                                          : QStringLiteral("Filial Prestadora: ") + prestadora);
    }
    const QString recebedora = nomeDaFilial(Estado.idFilialDestino);
    lblFilialRecebedora->setText(recebedora.isEmpty() ? QString() : QStringLiteral("Filial Recebedora: ") + recebedora);
}

// While the prompt is selected this gives the prompt's text, and an empty text when nothing is
// selected, so listeners should not take it for a type's name in those cases.
QString AbaOrdemServico::TipoEscolhido() const
{
    return cmbTipoOS->currentText();
}

QString AbaOrdemServico::ArquivoCertidao() const
{
    return edtArquivo->text();
}

void AbaOrdemServico::MostraArquivoCertidao(const QString& nome)
{
    edtArquivo->setText(nome);
}

QString AbaOrdemServico::NumeroOS() const
{
    return EdtCdOS->text();
}

bool AbaOrdemServico::DeAssociado() const
{
    return chbFlAssociado->isChecked();
}

} // namespace exq::service_orders
