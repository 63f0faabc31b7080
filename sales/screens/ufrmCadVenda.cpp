/*
 * Ties the frame's toolbar, search and list to the four pages of a sale, which reach back to the
 * screen through HostVenda. A list row comes in through SetFields, which sets ChaveID and then has
 * the pages load what belongs to that key. A new sale goes the other way: the registration page
 * supplies the insert's parameters and SetKey takes the new key from its outputs. Op decides
 * whether the list is a search, a single sale or the usual page. The search button leaves its
 * built list in listaDaBusca_ for the MontaQry run that follows.
 */
#include "sales/screens/ufrmCadVenda.h"
#include "sales/screens/ufrmImpFichaDeVenda.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/db/SearchText.h"
#include "sales/ListaVendas.h"
#include "sales/Public.h"
#include "sales/screens/AbaComponentesVenda.h"
#include "sales/screens/AbaDetalhamentoVenda.h"
#include "sales/screens/AbaParcelasVenda.h"
#include "sales/screens/AbaRegistroVenda.h"
#include "sales/screens/SolicitacoesVenda.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <utility>

EXQ_REGISTER_SCREEN(TfrmCadVenda)

namespace {

// The constant exists for its initialiser: the lambda runs during static initialisation, so the
// operations are registered without a screen having been constructed.
const bool direitosUfrmCadVenda = [] {
    using exq::direitos::RegistraOperacao;
    RegistraOperacao(TfrmCadVenda::kDireitoInclui, QStringLiteral("Venda de Componentes: Incluir"));
    RegistraOperacao(TfrmCadVenda::kDireitoAltera, QStringLiteral("Venda de Componentes: Alterar"));
    RegistraOperacao(TfrmCadVenda::kDireitoSolicitacao,
                     QStringLiteral("Venda de Componentes: Solicitação de Exclusão"));
    RegistraOperacao(SolicitacoesVenda::kDireitoRepresentante,
                     QStringLiteral("Venda de Componentes: Alterar o Representante"));
    return true;
}();

// The toolbar takes the button over and wraps it in an action of its own; hiding such a button
// therefore means hiding that action, as the constructor does for "Opções".
QToolButton* botaoDaBarra(QToolBar* barra, const char* nome, const QString& legenda)
{
    auto* b = new QToolButton(barra);
    b->setObjectName(QLatin1String(nome));
    b->setText(legenda);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->addWidget(b);
    return b;
}

// The object name matters beyond styling: the constructor finds the print actions again by it. A
// right of 0 leaves the action without a tag.
QAction* item(QMenu* menu, const char* nome, const QString& legenda, qint64 direito = 0)
{
    QAction* acao = menu->addAction(legenda);
    acao->setObjectName(QLatin1String(nome));
    if (direito != 0)
        exq::direitos::SetTag(acao, direito);
    return acao;
}

} // namespace

// The order counts: the menus and buttons come before Solicitacoes, which receives their pointers,
// and the pages exist before the connections that call them.
TfrmCadVenda::TfrmCadVenda(QWidget* parent) : TfrmCad_SPMestreDetalhe(parent)
{
    setWindowTitle(QStringLiteral("Venda de Componentes"));
    setProcedimentos(QString::fromLatin1(exq::sales::kSPIfunVenda), QStringLiteral("SPUfunVenda"),
                     QString::fromLatin1(exq::sales::kSPDfunVenda));
    exq::direitos::SetTag(tbtInclui, kDireitoInclui);
    exq::direitos::SetTag(tbtAltera, kDireitoAltera);
    // The order of these items must follow LocalizaVendaPor, because CriteriosDaLista casts the
    // index straight to that enum.
    cmbLocalizaPor->addItems({QStringLiteral("Cód. da Venda"), QStringLiteral("Nome de Comprador"),
                              QStringLiteral("Data da Venda"), QStringLiteral("Nº da OS"), QStringLiteral("Filial"),
                              QStringLiteral("Atendente")});
    // The signal activated answers to the user's choice and not to an index set by code, so a
    // change made by code does not clear the search text.
    connect(cmbLocalizaPor, &QComboBox::activated, this, [this] { cmbLocalizaPorClick(); });

    // "Solicitação" at the delete button's place: the request and its follow-up.
    tbtExclui->setObjectName(QStringLiteral("tbtSolicitacao"));
    tbtExclui->setText(QStringLiteral("Solicitação"));
    exq::direitos::SetTag(tbtExclui, kDireitoSolicitacao);
    PopSolicitacao = new QMenu(tbtExclui);
    PopSolicitacao->setObjectName(QStringLiteral("PopSolicitacao"));
    QAction* solicita =
        item(PopSolicitacao, "MenuSolicitca", QStringLiteral("Solicitação de Exclusão"), kDireitoSolicitacao);
    QAction* acompanha =
        item(PopSolicitacao, "MenuAcompanha", QStringLiteral("Acompanhamento de Solicitação"), kDireitoSolicitacao);
    tbtExclui->setMenu(PopSolicitacao);
    // With InstantPopup a press opens the menu at once and does not trigger the button's own
    // action.
    tbtExclui->setPopupMode(QToolButton::InstantPopup);
    tbtImprimir = botaoDaBarra(ToolBar1, "tbtImprimir", QStringLiteral("Imprimir"));
    popImprimir = new QMenu(tbtImprimir);
    popImprimir->setObjectName(QStringLiteral("popImprimir"));
    item(popImprimir, "ImprimirFichadeVenda1", QStringLiteral("Imprimir Ficha de Venda"), kDireitoFichaDeVenda);
    // The receipt and the bank slip share one right, so granting kDireitoBoleto opens both.
    item(popImprimir, "ImprimirRecibo1", QStringLiteral("Imprimir Recibo"), kDireitoBoleto);
    item(popImprimir, "BoletoBancario1", QStringLiteral("Boleto Bancário"), kDireitoBoleto);
    tbtImprimir->setMenu(popImprimir);
    tbtImprimir->setPopupMode(QToolButton::InstantPopup);
    tbtOpcoes = botaoDaBarra(ToolBar1, "tbtOpcoes", QStringLiteral("Opções"));
    popOpcoes = new QMenu(tbtOpcoes);
    popOpcoes->setObjectName(QStringLiteral("popOpcoes"));
    QAction* representante = item(popOpcoes, "AlteraroRepresentante", QStringLiteral("Alterar o Representante"),
                                  SolicitacoesVenda::kDireitoRepresentante);
    tbtOpcoes->setMenu(popOpcoes);
    tbtOpcoes->setPopupMode(QToolButton::InstantPopup);
    // "Opções" is created hidden, and nothing shows it.
    for (QAction* acao : ToolBar1->actions())
        if (ToolBar1->widgetForAction(acao) == tbtOpcoes)
            acao->setVisible(false);
    tbtHistorico = botaoDaBarra(ToolBar1, "tbtHistorico", QStringLiteral("Histórico"));

    Registro = new AbaRegistroVenda(pgcDados, tbsPrincipal, *this);
    Componentes = new AbaComponentesVenda(pgcDados, *this);
    Parcelas = new AbaParcelasVenda(pgcDados, *this);
    Detalhamento = new AbaDetalhamentoVenda(pgcDados, *this);
    QtdAbasFixas = 1;
    for (AbaVenda* aba : std::initializer_list<AbaVenda*>{Registro, Componentes, Parcelas, Detalhamento})
        aba->MontaSeNaoMedida();
    Solicitacoes = new SolicitacoesVenda(this, *this,
                                         {.tbtHistorico = tbtHistorico,
                                          .PopSolicitacao = PopSolicitacao,
                                          .MenuSolicitca = solicita,
                                          .MenuAcompanha = acompanha,
                                          .popOpcoes = popOpcoes,
                                          .AlteraroRepresentante = representante});
    // The components page asks for instalments by signal and the screen passes the request on, so
    // the link between the two pages is kept here.
    connect(Componentes, &AbaComponentesVenda::GerarParcelas, Parcelas, [this] { Parcelas->btnGerarParcelasClick(); });
    // These lookups depend on the exact names given to item() above; a name changed in one place
    // alone would make findChild return null and leave the menu entry without effect.
    connect(popImprimir->findChild<QAction*>(QStringLiteral("ImprimirRecibo1")), &QAction::triggered, this,
            [this] { ImprimirRecibo1Click(); });
    connect(popImprimir->findChild<QAction*>(QStringLiteral("BoletoBancario1")), &QAction::triggered, this,
            [this] { Parcelas->BoletoBancario1Click(); });
    connect(popImprimir->findChild<QAction*>(QStringLiteral("ImprimirFichadeVenda1")), &QAction::triggered, this,
            [this] { ImprimirFichaDeAtendimento1Click(); });
}

TfrmCadVenda::~TfrmCadVenda() = default;

// Hands out the figure the components page holds at the moment; no query is run here.
exq::Money TfrmCadVenda::TotalDaVenda() const
{
    return Componentes->vlTotal;
}

// The list is rebuilt before its page is brought forward, and the focus goes to it last, once that
// page is the current one.
void TfrmCadVenda::MostraComponentes()
{
    Componentes->Monta();
    pgcDados->setCurrentWidget(Componentes->Pagina());
    Componentes->lsvComponentes->setFocus();
}

// The flag is raised before the frame's own FormShow, so that a page built while that runs already
// gets its rights pass from AbaMontada.
void TfrmCadVenda::FormShow()
{
    direitosAplicados_ = true;
    TfrmCad_SPMestreDetalhe::FormShow();
}

// A page reported before the screen opens is left alone here, since the opening's pass covers the
// controls that exist by then.
void TfrmCadVenda::AbaMontada(QWidget* pagina)
{
    // As the opening's rights pass did (AplicaDireitoDaTela): a screen without a right of its
    // own has its controls enabled by their rights.
    if (direitosAplicados_ && exq::direitos::Tag(this) == 0)
        Local->DesabilitaOperacoes(pagina);
}

// A query not yet opened and one without rows both count as no list. SetFields and the sale form's
// printing test this before they read a field.
bool TfrmCadVenda::ListaTemLinhas() const
{
    return QRY->Active() && !QRY->IsEmpty();
}

// Writes to the history of the sale in ChaveID under the logged-in user. A failure has already
// been shown when false comes back, so the caller need not show it again.
bool TfrmCadVenda::InsereHistoricoVenda(const QString& Descricao)
{
    try {
        exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::sales::kSPIfunHistoricoVenda));
        sp.setParam(QStringLiteral("@idVenda"), ChaveID)
            .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
            .setParam(QStringLiteral("@dsHistorico"), Descricao);
        sp.ExecProc();
        // The procedure reports an unknown sale by returning -1 and not by an error; throwing here
        // sends it through the same message as a database failure.
        if (sp.Retorno() == -1)
            throw exq::db::DbError(QStringLiteral("Venda não encontrada."));
        return true;
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Aconteceu um erro ao tentar Gerar o Histórico na Venda: \n\n") +
                          QString::fromUtf8(e.what()),
                      true);
        return false;
    }
}

// The operation is a parameter because the search button asks for a search's criteria before it
// hands control to the frame, and so cannot rely on Op.
exq::sales::CriteriosListaVendas TfrmCadVenda::CriteriosDaLista(TOperacao op, bool PreencherCampos) const
{
    exq::sales::CriteriosListaVendas c;
    // After an insert or update, or when the fields are to be filled, the list is narrowed to the
    // current sale; other runs leave idVenda at its default.
    if (op == TOperacao::i || op == TOperacao::u || PreencherCampos)
        c.idVenda = ChaveID;
    c.buscando = op == TOperacao::l;
    // A combo with nothing selected gives -1, which qMax turns into 0, the sale's code.
    c.localizaPor = static_cast<exq::sales::LocalizaVendaPor>(qMax(0, cmbLocalizaPor->currentIndex()));
    c.texto = EdtTextoLocaliza->text();
    c.limite = op == TOperacao::l ? TQueryLista::LimiteMaximo : exq::sales::kVendasDaLista;
    // Comes last because it works on the criteria filled in above.
    exq::sales::EscolhePaginaDoNome(DM->ADOConnection1, c);
    return c;
}

// Takes the search's prepared list when there is one and this run is that search; otherwise it
// builds the list from the screen's current state. The exchange empties listaDaBusca_ even when
// the list is not used, so it serves one run at most.
void TfrmCadVenda::MontaQry(bool PreencherCampos)
{
    std::optional<exq::sales::ListaVendasMontada> daBusca = std::exchange(listaDaBusca_, std::nullopt);
    const exq::sales::ListaVendasMontada lista =
        daBusca && Op == TOperacao::l && !PreencherCampos
            ? std::move(*daBusca)
            : exq::sales::MontaListaVendas(DM->ADOConnection1, CriteriosDaLista(Op, PreencherCampos));
    QRY->Clear();
    if (!lista.recusa.isEmpty()) {
        // A text that cannot be searched lists nothing (the search button refuses it first).
        QRY->Add(lista.linhas.first());
        // Completes the first line, which must therefore hold the whole select list and may use
        // the alias V. The result has its columns but no rows.
        QRY->Add(QStringLiteral("FROM funVenda V WHERE 1 = 0"));
        return;
    }
    for (const QString& linha : lista.linhas)
        QRY->Add(linha);
    for (const auto& [nome, valor] : lista.params.items())
        QRY->Bind(nome, valor);
    // A search passes 0 here and carries its own cap, LimiteMaximo, in the criteria.
    QRY->Limitar(Op == TOperacao::l ? 0 : exq::sales::kVendasDaLista);
    // The page's keys are read under that same cap and joined one to one with their columns.
    QRY->LimitadaPelaConsulta();
    QRY->ContarCom(lista.contagem);
    Local->SalvaTextoSQL(QRY->SQL(), QStringLiteral("Venda_MontaQry.SQL"), QString(), QRY->Params());
}

// Tests the text by building the list. A refusal is shown and the focus returned without reaching
// the frame, so the list on screen stays; an accepted list waits in listaDaBusca_ for the frame's
// search to run MontaQry. Blank text goes straight to the frame.
void TfrmCadVenda::BtnLocalizaClick()
{
    // Whatever becomes of this search, its list is never taken by a later run.
    const auto esquece = qScopeGuard([this] { listaDaBusca_.reset(); });
    listaDaBusca_.reset();
    const QString texto = EdtTextoLocaliza->text();
    // A text the search bar refuses (a null character, too long) is told by the search itself.
    if (!texto.trimmed().isEmpty() && exq::db::searchTextRefusal(texto).isEmpty()) {
        exq::sales::ListaVendasMontada lista =
            exq::sales::MontaListaVendas(DM->ADOConnection1, CriteriosDaLista(TOperacao::l, false));
        if (!lista.recusa.isEmpty()) {
            Local->MSG_OK(lista.recusa, false);
            EdtTextoLocaliza->setFocus();
            return;
        }
        listaDaBusca_ = std::move(lista);
    }
    TfrmCad_SPMestreDetalhe::BtnLocalizaClick();
}

// Text typed for one criterion means nothing to another, so it is cleared first. Under the date
// mask an untouched field reads "//" and not empty, so BtnLocalizaClick does not treat it as
// blank.
void TfrmCadVenda::cmbLocalizaPorClick()
{
    EdtTextoLocaliza->clear();
    const bool porData = cmbLocalizaPor->currentIndex() == static_cast<int>(exq::sales::LocalizaVendaPor::DataVenda);
    EdtTextoLocaliza->setInputMask(porData ? QStringLiteral("99/99/9999;_") : QString());
}

// The key idVenda gets no column, yet the list must still return it because SetFields reads it
// from the row.
void TfrmCadVenda::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("cdVenda"), QStringLiteral("Cód. Venda"), 80, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dtVenda"), QStringLiteral("Dt. Venda"), 80, dbg, TDateColumn);
    Local->AdicionaColuna(QStringLiteral("cdOS"), QStringLiteral("Cód. OS"), 80, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Atendente"), QStringLiteral("Atendente"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Cliente"), QStringLiteral("Cliente"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("flVendaUsoFuturo"), QStringLiteral("Uso Futuro"), 100, dbg, TBooleanColumn);
}

// A key of 0 stands for a sale not yet stored, whose components are cleared instead of read. The
// instalments and the address are refreshed in both cases.
void TfrmCadVenda::RetornaDados()
{
    if (ChaveID > 0)
        Componentes->MontaComponenteVenda();
    else
        Componentes->Limpa();
    Parcelas->MontaParcelas();
    Registro->RetornaLogradouroReside();
}

// The page's values have passed ChecaGravacao by then, as tbtGravaClick stops an insert that fails
// it.
void TfrmCadVenda::SetInsert()
{
    Registro->ParametrosInsert(*SPI);
}

void TfrmCadVenda::SetDelete()
{
    SPD->setParam(QStringLiteral("@idVenda"), ChaveID);
}

// Reads the insert's outputs, so it is valid only after SPI has run. The key drives later queries,
// while cdVenda is the code shown to the user.
void TfrmCadVenda::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("@idVenda")).toInt();
    Registro->MostraCodigo(SPI->output(QStringLiteral("@cdVenda")).toLongLong());
}

// ChaveID is set before RetornaDados, which chooses by it between loading and clearing. With no
// row the method returns early, and the key and the pages keep what they had.
void TfrmCadVenda::SetFields()
{
    if (!ListaTemLinhas())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idVenda")).toInt();
    Registro->Carrega(*QRY);
    RetornaDados();
    Detalhamento->tbsDetalhamentoShow();
}

// Both stay off while a new sale is being typed, since there is no stored sale to print or act on.
void TfrmCadVenda::HabilitaImprimirEOpcoes(bool habilita)
{
    tbtImprimir->setEnabled(habilita);
    tbtOpcoes->setEnabled(habilita);
}

void TfrmCadVenda::tbtIncluiClick()
{
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    // The frame may have refused the insert; the sale on screen must then stay as it is.
    if (NaoInclui || Op != TOperacao::i)
        return;
    // The old key is dropped before the pages are emptied, so nothing typed from here on is tied
    // to the sale shown before.
    ChaveID = 0;
    HabilitaImprimirEOpcoes(false);
    // The date comes from the database server, so a wrong workstation clock does not reach the new
    // sale.
    Registro->PreparaInclusao(Local->nmFilial, DM->ADOConnection1.serverNow().date());
    Componentes->Limpa();
    Parcelas->Limpa();
}

// The frame's handler is deliberately not called, so Op does not change and the screen never
// enters an update from this button.
void TfrmCadVenda::tbtAlteraClick()
{
    // A sale's header is never changed.
    Local->MSG_OK(QStringLiteral("NÃO É PERMITIDO ALTERAR UMA VENDA"), false);
    HabilitaImprimirEOpcoes(true);
}

void TfrmCadVenda::tbtCancelaClick()
{
    TfrmCad_SPMestreDetalhe::tbtCancelaClick();
    HabilitaImprimirEOpcoes(true);
}

void TfrmCadVenda::tbtGravaClick()
{
    if (Op == TOperacao::i && !Registro->ChecaGravacao()) {
        pgcDados->setCurrentWidget(Registro->Pagina());
        return;
    }
    // Op is kept because the frame's save changes it. Going from i to b means the sale was stored,
    // and the user is taken on to its components; if Op is still i, the page and the disabled
    // buttons stay as they were.
    const TOperacao antes = Op;
    TfrmCad_SPMestreDetalhe::tbtGravaClick();
    if (antes == TOperacao::i && Op == TOperacao::b) {
        pgcDados->setCurrentWidget(Componentes->Pagina());
        HabilitaImprimirEOpcoes(true);
    }
}

// Prints the sale of the list's current row, not the one in ChaveID. Both queries are prepared
// before the preview opens.
void TfrmCadVenda::ImprimirFichaDeAtendimento1Click()
{
    if (!ListaTemLinhas())
        return;
    TfrmImpFichaDeVenda ficha(this);
    const qint64 idVenda = QRY->FieldByName(QStringLiteral("idVenda")).toLongLong();
    ficha.MontaQryPrincipal(idVenda);
    ficha.MontaQryParcelas(idVenda);
    ficha.Visualizar();
}

void TfrmCadVenda::ImprimirRecibo1Click()
{
    Parcelas->ImprimirRecibo1Click();
}

// Overriding it with an empty body also keeps the frame's own delete from running on a click.
void TfrmCadVenda::tbtExcluiClick()
{
    // The button opens the request menu: a sale is deleted only by granting a request.
}
