/*
 * Screen for components, each standing for one item or one service: a searchable list, an edit
 * form, detail tabs for subcomponents and discounts, and a menu of further actions. A list row
 * goes through SetFields into the form; tbtGravaClick checks the form, the frame saves it, and
 * AposGravar adds the history line. ChaveID is the component's own key, while idComponente is the
 * item or service chosen in the combo and idItemServico with flItem the one last loaded or saved.
 * The detail tabs read under ChaveID when entered, and their buttons write at once, with a history
 * line for each change made here.
 */
#include "registries/screens/ufrmCadComponente.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "registries/ListaDeComponentes.h"
#include "registries/screens/ListaDetalhe.h"
#include "registries/screens/ListasDoCatalogo.h"
#include "registries/screens/ufrmCadComponenteMultiplo.h"
#include "registries/screens/ufrmCadDescontoPlanoMultiplo.h"
#include "registries/screens/ufrmCadSubComponente.h"
#include "registries/screens/ufrmDuplicarComponente.h"
#include "registries/screens/ufrmEscolherParceiroDesconto.h"
#include "registries/screens/ufrmEscolherServicoDesconto.h"
#include "registries/screens/ufrmHistoricoComponente.h"
#include "registries/screens/ufrmImportaSubComponentes.h"
#include "registries/screens/ufrmImportarDescontos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The constant exists to run this block while the program starts, before any screen is built. C++
// fixes no order between the start-up code of different source files, so nothing here may rely on
// another file's having run.
const bool direitosUfrmCadComponente = [] {
    exq::direitos::RegistraOperacao(TfrmCadComponente::kDireitoInclui,
                                    QStringLiteral("Cadastro de Componente - Incluir"));
    exq::direitos::RegistraOperacao(TfrmCadComponente::kDireitoAltera,
                                    QStringLiteral("Cadastro de Componente - Alterar"));
    exq::direitos::RegistraOperacao(TfrmCadComponente::kDireitoExclui,
                                    QStringLiteral("Cadastro de Componente - Excluir"));
    exq::direitos::RegistraOperacao(TfrmCadComponente::kDireitoImprimir,
                                    QStringLiteral("Cadastro de Componente - Imprimir"));
    exq::direitos::RegistraOperacao(TfrmCadComponente::kDireitoDuplicar,
                                    QStringLiteral("Cadastro de Componente - Duplicar"));
    exq::direitos::RegistraOperacao(TfrmCadComponente::kDireitoMultiplo,
                                    QStringLiteral("Cadastro de Componente - Múltiplo"));
    exq::direitos::RegistraOperacao(TfrmCadComponente::kDireitoImportarDescontos,
                                    QStringLiteral("Cadastro de Componente - Importar Descontos"));
    exq::direitos::RegistraOperacao(TfrmCadComponente::kDireitoDescontoPlano,
                                    QStringLiteral("Cadastro de Componente - Desconto Plano Por Componentes"));
    return true;
}();

// The object name is more than a label: FormShow lists edits by that name to give them their
// wording in the history.
TIntegerEdt* inteiro(QWidget* pai, const char* nome)
{
    auto* edt = new TIntegerEdt(pai);
    edt->setObjectName(QLatin1String(nome));
    return edt;
}

QLabel* explicacao(QWidget* pai, const QString& texto)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setWordWrap(true);
    QFont fonte = rotulo->font();
    fonte.setItalic(true);
    rotulo->setFont(fonte);
    return rotulo;
}

// The rows the list shows before a search.
constexpr int kLinhasDaLista = 30;

} // namespace

// Builds the whole screen in code. Controls are created before the connections whose handlers use
// them, and that order has to hold, since a signal fired earlier would reach pointers still null.
TfrmCadComponente::TfrmCadComponente(QWidget* parent) : TfrmCad_SPMestreDetalhe(parent)
{
    setObjectName(QStringLiteral("frmCadComponente"));
    setWindowTitle(QStringLiteral("Cadastro de Componente"));
    setProcedimentos(QStringLiteral("SPIfunComponente"), QStringLiteral("SPUfunComponente"),
                     QStringLiteral("dbo.SPDfunComponente"));
    // The rights are tied to the controls, with the same constants registered at start-up. The
    // print and menu handlers later pass the control itself to TemDireito, so a new restricted
    // action needs a registered constant, a tag and that check.
    exq::direitos::SetTag(tbtInclui, kDireitoInclui);
    exq::direitos::SetTag(tbtAltera, kDireitoAltera);
    exq::direitos::SetTag(tbtExclui, kDireitoExclui);
    // The order is shared with the nomes table in MontaQry: 0 searches both kinds, 1 items, 2
    // services.
    cmbLocalizaPor->addItems({QStringLiteral("Items e Serviços"), QStringLiteral("Item"), QStringLiteral("Serviço")});
    pgcDados->setTabText(0, QStringLiteral("Componente"));

    chkSomenteAtivos = exq::registries::CriaCaixa(PNL, "chkSomenteAtivos", QStringLiteral("Somente Ativos"));
    if (PNL->layout())
        PNL->layout()->addWidget(chkSomenteAtivos);

    tbtImprimir = new QToolButton(this);
    tbtImprimir->setObjectName(QStringLiteral("tbtImprimir"));
    tbtImprimir->setText(QStringLiteral("Imprimir"));
    tbtImprimir->setToolButtonStyle(Qt::ToolButtonTextOnly);
    exq::direitos::SetTag(tbtImprimir, kDireitoImprimir);
    ToolBar1->addWidget(tbtImprimir);
    mnuOpcoes = new QMenu(this);
    mnuOpcoes->setObjectName(QStringLiteral("mnuOpcoes"));
    Duplicar1 = mnuOpcoes->addAction(QStringLiteral("Duplicar"));
    Duplicar1->setObjectName(QStringLiteral("Duplicar1"));
    exq::direitos::SetTag(Duplicar1, kDireitoDuplicar);
    Mltiplo1 = mnuOpcoes->addAction(QStringLiteral("Múltiplo"));
    Mltiplo1->setObjectName(QStringLiteral("Mltiplo1"));
    exq::direitos::SetTag(Mltiplo1, kDireitoMultiplo);
    ImportarDescontos1 = mnuOpcoes->addAction(QStringLiteral("Importar Descontos"));
    ImportarDescontos1->setObjectName(QStringLiteral("ImportarDescontos1"));
    exq::direitos::SetTag(ImportarDescontos1, kDireitoImportarDescontos);
    DescontoPlanoPorComponentes1 = mnuOpcoes->addAction(QStringLiteral("Desconto Plano Por Componentes"));
    DescontoPlanoPorComponentes1->setObjectName(QStringLiteral("DescontoPlanoPorComponentes1"));
    exq::direitos::SetTag(DescontoPlanoPorComponentes1, kDireitoDescontoPlano);
    Histrico1 = mnuOpcoes->addAction(QStringLiteral("Histórico"));
    Histrico1->setObjectName(QStringLiteral("Histrico1"));
    btnOpcoes = new QToolButton(ToolBar1);
    btnOpcoes->setObjectName(QStringLiteral("btnOpcoes"));
    btnOpcoes->setText(QStringLiteral("Opções"));
    btnOpcoes->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnOpcoes->setMenu(mnuOpcoes);
    // One click opens the menu, as the button has no action of its own.
    btnOpcoes->setPopupMode(QToolButton::InstantPopup);
    ToolBar1->addWidget(btnOpcoes);

    auto* principal = new QVBoxLayout(tbsPrincipal);
    // Servico() and SetFields rely on these positions: 0 is an item and 1 a service.
    rdgTipo = new exq::RadioGroup(QStringLiteral("Tipo"), {{QStringLiteral("Item"), 0}, {QStringLiteral("Serviço"), 1}},
                                  tbsPrincipal);
    rdgTipo->setObjectName(QStringLiteral("rdgTipo"));
    principal->addWidget(rdgTipo);
    auto* formulario = new QFormLayout;
    cmbComponente = new QComboBox(tbsPrincipal);
    cmbComponente->setObjectName(QStringLiteral("cmbComponente"));
    formulario->addRow(QStringLiteral("Itens ou Serviços Exequorios"), cmbComponente);
    edtQtdDias = inteiro(tbsPrincipal, "edtQtdDias");
    formulario->addRow(QStringLiteral("Qtd. Dias Restante Para Aviso"), edtQtdDias);
    principal->addLayout(formulario);

    chbNaoComissionar =
        exq::registries::CriaCaixa(tbsPrincipal, "chbNaoComissionar", QStringLiteral("Não Comissionar"));
    chbNaoUtilizarEmParticular = exq::registries::CriaCaixa(tbsPrincipal, "chbNaoUtilizarEmParticular",
                                                            QStringLiteral("Não Utilizar em OS Particular"));
    chkDesativado = exq::registries::CriaCaixa(tbsPrincipal, "chkDesativado", QStringLiteral("Desativado"));
    chkPossuiSegundoComponente = exq::registries::CriaCaixa(tbsPrincipal, "chkPossuiSegundoComponente",
                                                            QStringLiteral("Possui Segundo Componente"));
    chkNotifica = exq::registries::CriaCaixa(tbsPrincipal, "chkNotifica", QStringLiteral("Notifica NAFE"));
    chkItemOs = exq::registries::CriaCaixa(tbsPrincipal, "chkItemOs", QStringLiteral("Deve Aparecer na OS"));
    chkPacote = exq::registries::CriaCaixa(tbsPrincipal, "chkPacote", QStringLiteral("Pacote"));
    chkDescontoValor =
        exq::registries::CriaCaixa(tbsPrincipal, "chkDescontoValor", QStringLiteral("Desconto Por Valor"));
    chkValorLivre = exq::registries::CriaCaixa(tbsPrincipal, "chkValorLivre", QStringLiteral("Valor Livre"));
    chkDesconto = exq::registries::CriaCaixa(tbsPrincipal, "chkDesconto", QStringLiteral("Desconto Liberado"));
    chkSalaVelorio = exq::registries::CriaCaixa(tbsPrincipal, "chkSalaVelorio", QStringLiteral("Sala de Velório"));
    chkUnico = exq::registries::CriaCaixa(tbsPrincipal, "chkUnico", QStringLiteral("Único"));
    chkCustoComissao =
        exq::registries::CriaCaixa(tbsPrincipal, "chkCustoComissao", QStringLiteral("Valor de Custo/ Premiação"));
    auto* caixas = new QGridLayout;
    // This list sets the order on screen, with an optional note beside each box. A new flag also
    // needs its line in ParametrosComponente to be saved, in SetFields to be loaded and in
    // FormShow to be worded in the history.
    const QList<QPair<QCheckBox*, QString>> ordem = {
        {chbNaoComissionar, {}},
        {chbNaoUtilizarEmParticular, {}},
        {chkDesativado, {}},
        {chkPossuiSegundoComponente, {}},
        {chkNotifica, QStringLiteral("--> Indica se ao Incluir o Componente na OS deve se mostrar a Mensagem ao "
                                     "Usuário que está Cadastrando.")},
        {chkItemOs, {}},
        {chkPacote, QStringLiteral("--> Indica se será um pacote de serviço Principal")},
        {chkDescontoValor, QStringLiteral("--> Indica se os Desconto do Componente será em valor ou porcentagem")},
        {chkValorLivre, QStringLiteral("--> Quando selecionado permite inserir o valor manualmente")},
        {chkDesconto, {}},
        {chkSalaVelorio, QStringLiteral("--> Usado para Definir que este componente é usado Sala de Velório")},
        {chkUnico, QStringLiteral("--> Usado para Definir que este componente Só poderá ter um na OS")},
        {chkCustoComissao, QStringLiteral("--> Usado para Definir que este componente deverá ter seu valor de custo "
                                          "informado antes de ser comissionado")},
    };
    int linha = 0;
    for (const auto& [chk, nota] : ordem) {
        caixas->addWidget(chk, linha, 0);
        // A box without a note leaves its second column empty; the row still advances, so later
        // notes stay level with their boxes.
        if (!nota.isEmpty())
            caixas->addWidget(explicacao(tbsPrincipal, nota), linha, 1);
        ++linha;
    }
    principal->addLayout(caixas);
    auto* limites = new QHBoxLayout;
    chkLimitaTraslado =
        exq::registries::CriaCaixa(tbsPrincipal, "chkLimitaTraslado", QStringLiteral("Limita Translado "));
    edtDe = inteiro(tbsPrincipal, "edtDe");
    edtAte = inteiro(tbsPrincipal, "edtAte");
    limites->addWidget(chkLimitaTraslado);
    limites->addWidget(new QLabel(QStringLiteral("Limite De"), tbsPrincipal));
    limites->addWidget(edtDe);
    limites->addWidget(new QLabel(QStringLiteral("Até"), tbsPrincipal));
    limites->addWidget(edtAte);
    limites->addStretch(1);
    principal->addLayout(limites);
    principal->addStretch(1);

    // Changing the kind refills the combo from the other catalogue. chkItemOs applies to items
    // alone; hiding it does not untick it, which is why ParametrosComponente tests the kind again
    // before sending the flag.
    connect(rdgTipo, &exq::RadioGroup::Alterado, this, [this] {
        MontaComponente();
        chkItemOs->setVisible(!Servico());
    });
    // activated fires for the user's choice and not when code sets the index, so refilling the
    // combo in MontaComponente leaves idComponente alone.
    connect(cmbComponente, &QComboBox::activated, this, [this](int indice) {
        // Row 0 is the prompt, not a choice. The combo goes back to it, or to -1 when it has no
        // rows, and idComponente is not changed; the save refuses both positions.
        if (indice <= 0) {
            cmbComponente->setCurrentIndex(cmbComponente->count() > 0 ? 0 : -1);
            return;
        }
        idComponente = cmbComponente->itemData(indice, exq::KeyRole).toInt();
    });
    // Unticking clears both bounds so that old numbers do not return when the limit is ticked
    // again. Being tied to clicked, this does not run when SetFields sets the box from a stored
    // row.
    connect(chkLimitaTraslado, &QCheckBox::clicked, this, [this] {
        if (!chkLimitaTraslado->isChecked()) {
            edtDe->setValor(0);
            edtAte->setValor(0);
        }
        AplicaLimiteTranslado();
    });
    connect(tbtImprimir, &QToolButton::clicked, this, [this] { tbtImprimirClick(); });
    connect(Duplicar1, &QAction::triggered, this, [this] { Duplicar1Click(); });
    connect(Mltiplo1, &QAction::triggered, this, [this] { Mltiplo1Click(); });
    connect(Histrico1, &QAction::triggered, this, [this] { Histrico1Click(); });
    connect(ImportarDescontos1, &QAction::triggered, this, [this] { ImportarDescontos1Click(); });
    connect(DescontoPlanoPorComponentes1, &QAction::triggered, this, [this] { DescontoPlanoPorComponentes1Click(); });

    // Clearing autoDefault keeps Enter, pressed in a field of a dialog, from setting off one of
    // these buttons.
    auto botao = [this](const char* nome, const QString& legenda) {
        auto* btn = new QPushButton(legenda, this);
        btn->setObjectName(QLatin1String(nome));
        btn->setAutoDefault(false);
        return btn;
    };
    // Column positions are used outside this call: btnExcluirSubComponenteClick takes the name for
    // the history from column 1. Moving a column means changing the fill and the removal with it.
    lsvSubComponentes =
        exq::registries::CriaListaDetalhe(nullptr, QStringLiteral("lsvSubComponentes"),
                                          {QStringLiteral("Obrigatório"), QStringLiteral("SubComponente"),
                                           QStringLiteral("Grupo"), QStringLiteral("Quantidade")});
    btnIncluirSubComponente = botao("btnIncluirSubComponente", QStringLiteral("Incluir"));
    btnExcluirSubComponente = botao("btnExcluirSubComponente", QStringLiteral("Excluir"));
    btnImportarPacotes = botao("btnImportarPacotes", QStringLiteral("Importar de Pacotes"));
    tbsSubComponentes = exq::registries::CriaAbaDetalhe(
        pgcDados, "tbsSubComponentes", QStringLiteral("SubComponentes"), QStringLiteral("SubComponentes"),
        lsvSubComponentes, {btnIncluirSubComponente, btnExcluirSubComponente, btnImportarPacotes});
    // RemoveDesconto words its history line from these columns as 0, 2, 1, that is service, type,
    // discount.
    lsvDescontos = exq::registries::CriaListaDetalhe(
        nullptr, QStringLiteral("lsvDescontos"),
        {QStringLiteral("Serviço"), QStringLiteral("Desconto(%)"), QStringLiteral("Tipo")});
    btnIncluirDesconto = botao("btnIncluirDesconto", QStringLiteral("Incluir"));
    btnExcluirDesconto = botao("btnExcluirDesconto", QStringLiteral("Excluir"));
    tbsDescontos = exq::registries::CriaAbaDetalhe(pgcDados, "tbsDescontos", QStringLiteral("Descontos"),
                                                   QStringLiteral("Descontos Por Serviço"), lsvDescontos,
                                                   {btnIncluirDesconto, btnExcluirDesconto});
    lsvSegundoComponente =
        exq::registries::CriaListaDetalhe(nullptr, QStringLiteral("lsvSegundoComponente"),
                                          {QStringLiteral("Componente"), QStringLiteral("Desconto (%)")});
    btnIncluirSegundo = botao("btnIncluirSegundo", QStringLiteral("Incluir"));
    btnExcluirSegundo = botao("btnExcluirSegundo", QStringLiteral("Excluir"));
    tbsSegundoComponente = exq::registries::CriaAbaDetalhe(
        pgcDados, "tbsSegundoComponente", QStringLiteral("2º Componente"),
        QStringLiteral("Segunda Opção de Componentes"), lsvSegundoComponente, {btnIncluirSegundo, btnExcluirSegundo});
    lsvDescontoParceiro = exq::registries::CriaListaDetalhe(
        nullptr, QStringLiteral("lsvDescontoParceiro"), {QStringLiteral("Parceiro"), QStringLiteral("Desconto (%)")});
    btnIncluirParceiro = botao("btnIncluirParceiro", QStringLiteral("Incluir"));
    btnExcluirParceiro = botao("btnExcluirParceiro", QStringLiteral("Excluir"));
    tbsDescontoParceiro = exq::registries::CriaAbaDetalhe(
        pgcDados, "tbsDescontoParceiro", QStringLiteral("Desconto parceiros"), QStringLiteral("Desconto Por Parceiro"),
        lsvDescontoParceiro, {btnIncluirParceiro, btnExcluirParceiro});
    connect(btnIncluirSubComponente, &QPushButton::clicked, this, [this] { btnIncluirSubComponenteClick(); });
    connect(btnExcluirSubComponente, &QPushButton::clicked, this, [this] { btnExcluirSubComponenteClick(); });
    connect(btnImportarPacotes, &QPushButton::clicked, this, [this] { btnImportarPacotesClick(); });
    connect(btnIncluirDesconto, &QPushButton::clicked, this, [this] { btnIncluirDescontoClick(); });
    connect(btnExcluirDesconto, &QPushButton::clicked, this, [this] { btnExcluirDescontoClick(); });
    connect(btnIncluirSegundo, &QPushButton::clicked, this, [this] { btnIncluirSegundoClick(); });
    connect(btnExcluirSegundo, &QPushButton::clicked, this, [this] { btnExcluirSegundoClick(); });
    connect(btnIncluirParceiro, &QPushButton::clicked, this, [this] { btnIncluirParceiroClick(); });
    connect(btnExcluirParceiro, &QPushButton::clicked, this, [this] { btnExcluirParceiroClick(); });
    // Connected after the four detail pages exist, so each comparison has a real pointer to test.
    // A page is filled when it is entered, which also picks up the component that ChaveID then
    // names.
    connect(pgcDados, &QTabWidget::currentChanged, this, [this](int indice) {
        QWidget* aba = pgcDados->widget(indice);
        if (aba == tbsSubComponentes)
            MontaSubComponente();
        else if (aba == tbsDescontos)
            MontaDescontoComponente();
        else if (aba == tbsSegundoComponente)
            MontaSegundoComponentes();
        else if (aba == tbsDescontoParceiro)
            MontaDescontoParceiro();
    });
}

bool TfrmCadComponente::Servico() const
{
    return rdgTipo->ItemIndex() == 1;
}

// The active-only filter and the history labels are set before the frame's own FormShow, so
// whatever the frame does there already finds them in place.
void TfrmCadComponente::FormShow()
{
    chkSomenteAtivos->setChecked(true);
    // The keys are the object names given in the constructor. Renaming a control there without
    // changing its entry here would cut it off from its label.
    Local->diHistoricoMensagem = {
        {QStringLiteral("cmbComponente"), QStringLiteral("Componente")},
        {QStringLiteral("edtQtdDias"), QStringLiteral("Qtd. Dias Restante Aviso")},
        {QStringLiteral("chkDesativado"), QStringLiteral("Desativado")},
        {QStringLiteral("chkItemOs"), QStringLiteral("Aparece na OS")},
        {QStringLiteral("chkDesconto"), QStringLiteral("Desconto Liberado")},
        {QStringLiteral("chbNaoUtilizarEmParticular"), QStringLiteral("Não OS Particular")},
        {QStringLiteral("chbNaoComissionar"), QStringLiteral("Não Comissiona")},
        {QStringLiteral("chkNotifica"), QStringLiteral("Notifica NAFE")},
        {QStringLiteral("chkPossuiSegundoComponente"), QStringLiteral("Tem Segundo Componente")},
        {QStringLiteral("chkPacote"), QStringLiteral("Pacote")},
        {QStringLiteral("chkDescontoValor"), QStringLiteral("Desconto Por Valor")},
        {QStringLiteral("chkValorLivre"), QStringLiteral("Valor Livre")},
        {QStringLiteral("chkSalaVelorio"), QStringLiteral("Sala Velório")},
        {QStringLiteral("chkUnico"), QStringLiteral("Componen. Único")},
        {QStringLiteral("chkCustoComissao"), QStringLiteral("Valor de Custo premiação")},
        {QStringLiteral("chkLimitaTraslado"), QStringLiteral("Limita Translado")},
        {QStringLiteral("edtDe"), QStringLiteral("Limite Inicial Translado")},
        {QStringLiteral("edtAte"), QStringLiteral("Limite Final Translado")},
    };
    TfrmCad_SPMestreDetalhe::FormShow();
}

// Prepares QRY for one of three uses and leaves the opening to the caller: the single row under
// ChaveID while inserting, updating or filling the form, a search by name, or the short list shown
// before a search. The SQL itself comes from MontaListaComponentes, driven by the criteria set
// here.
void TfrmCadComponente::MontaQry(bool PreencherCampos)
{
    exq::registries::CriteriosListaComponentes criterios;
    criterios.somenteAtivos = chkSomenteAtivos->isChecked();
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos)
        criterios.idComponente = ChaveID;
    if (Op == TOperacao::l) {
        using exq::registries::NomeDoComponente;
        static const NomeDoComponente nomes[] = {NomeDoComponente::Componente, NomeDoComponente::Item,
                                                 NomeDoComponente::Servico};
        // qBound keeps the index inside the table: a combo with nothing selected gives -1, which
        // becomes 0 and searches both kinds.
        criterios.nome = nomes[qBound(0, cmbLocalizaPor->currentIndex(), 2)];
        criterios.texto = EdtTextoLocaliza->text();
    }
    // A search is read in two steps: its first page (and one row more, to know whether any
    // follows), then the rows after it, each kind going on in its name's order from the page's
    // last row. A common name whose matches sort late then shows its page without reading the
    // rest's walk first.
    const bool busca = Op == TOperacao::l;
    criterios.linhas = busca ? TQueryLista::PrimeiraPagina + 1 : kLinhasDaLista;
    const exq::registries::ListaComponentes lista =
        exq::registries::MontaListaComponentes(DM->ADOConnection1, criterios);
    QRY->Clear();
    QRY->Add(lista.sql);
    for (const auto& [nome, valor] : lista.params.items())
        QRY->Bind(nome, valor);
    QRY->Limitar(busca ? 0 : kLinhasDaLista);
    // Each kind's page and their merge are capped at the list's limit already.
    QRY->LimitadaPelaConsulta();
    // The count comes from the same call as the list, so both rest on the same filter.
    QRY->ContarCom(lista.contagem);
    // The criteria are captured by copy because the callback can run after this method has
    // returned; mutable lets it turn its copy into the request for the remaining rows.
    if (busca)
        QRY->PaginaComRestante([criterios](const QSqlRecord& ultima) mutable {
            // The first page is taken off the maximum, so both reads together stay within it. If
            // the maximum were 1000 and the page 200, this would ask for 800.
            criterios.linhas = TQueryLista::LimiteMaximo - TQueryLista::PrimeiraPagina;
            // The resume point holds name, value and key together. A name alone would not be
            // enough, since several components can share one and rows could then be skipped or
            // read twice.
            criterios.apos = exq::registries::LinhaDaListaComponentes{
                ultima.value(QStringLiteral("nmComponente")).toString(), ultima.value(QStringLiteral("vlComponente")),
                ultima.value(QStringLiteral("idComponente")).toLongLong()};
            const exq::registries::ListaComponentes restante =
                exq::registries::MontaListaComponentes(DM->ADOConnection1, criterios);
            return std::pair{restante.sql, restante.params};
        });
    Local->SalvaTextoSQL(QRY->SQL(), QStringLiteral("Componente_MontaQRY.sql"), QString(), QRY->Params());
}

void TfrmCadComponente::RetornaDados()
{
    MontaComponente();
}

void TfrmCadComponente::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nmComponente"), QStringLiteral("Componente"), 350, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("vlComponente"), QStringLiteral("Valor"), 100, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("ComponenteDesativado"), QStringLiteral("Desativado"), 100, dbg,
                          TBooleanColumn);
    // Values are kept in cents: shown as reais with the decimal comma.
    QRY->setFormatter(QStringLiteral("vlComponente"), [](const QVariant& v) {
        // A component with no stored value shows a blank cell, distinct from a stored zero. A
        // value of 12345 cents shows as 123,45.
        return exq::db::isNull(v) ? QString() : exq::db::asMoney(v).toString();
    });
}

// Fills the combo with items or services, following rdgTipo, and selects the saved link when it is
// of that kind. It reads idItemServico and flItem, so these have to be set before the call.
void TfrmCadComponente::MontaComponente()
{
    const bool servico = Servico();
    // Items and services are keyed apart, so a saved key means something only for its own kind.
    // With item 57 saved, the item list gets 57 and selects it; after switching to services this
    // is 0, and service 57 is not selected by mistake.
    const int atual = idItemServico > 0 && (servico ? !flItem : flItem) ? idItemServico : 0;
    const exq::registries::ListaDoCatalogo lista =
        servico ? exq::registries::ServicosExequorio(atual) : exq::registries::ItensDoUsuario(Local->idUsuario, atual);
    Local->SalvaTextoSQL(lista.sql, QStringLiteral("Componente_MontaComponente.sql"), QString(), lista.params);
    Local->MontaCbb(servico ? QStringLiteral("--SELECIONE UM SERVIÇO") : QStringLiteral("--SELECIONE UM ITEM "),
                    QStringLiteral("idItemServico"), QStringLiteral("ItemServico"), cmbComponente, lista.sql,
                    lista.params);
    // With no saved link of this kind nothing is selected here, and the combo stays as MontaCbb
    // left it.
    if (atual > 0)
        cmbComponente->setCurrentIndex(Local->RetornaIndexComboBox(cmbComponente, atual));
}

// Only enables or disables the two bounds and leaves their values alone. Code that sets
// chkLimitaTraslado has to call this itself, because the box's own handler answers clicks only.
void TfrmCadComponente::AplicaLimiteTranslado()
{
    const bool limita = chkLimitaTraslado->isChecked();
    edtDe->setEnabled(limita);
    edtAte->setEnabled(limita);
}

// Fills the parameters common to insert and update, so both save the same fields. The component's
// own key is not among them; SetUpdate adds it.
void TfrmCadComponente::ParametrosComponente(exq::db::StoredProc& sp) const
{
    const bool servico = Servico();
    // One of the two keys is sent and the other is null, and this is how the kind is stored: there
    // is no separate flag. With idComponente 57 and "Serviço" chosen, @idItem is null and
    // @idServico is 57. SetFields reads the kind back from the same rule.
    sp.setParam(QStringLiteral("@idItem"), servico ? QVariant() : QVariant(idComponente));
    sp.setParam(QStringLiteral("@idServico"), servico ? QVariant(idComponente) : QVariant());
    // Parameter names do not always match the columns read in SetFields: @flUnico comes back as
    // flComponenteUnico and @flDesativado as ComponenteDesativado. Check both tables when changing
    // a flag.
    const QList<QPair<const char*, const QCheckBox*>> marcas = {
        {"@flNaoComissionar", chbNaoComissionar},
        {"@flPlano", chbNaoUtilizarEmParticular},
        {"@flDesativado", chkDesativado},
        {"@flPossuiSegundoComponente", chkPossuiSegundoComponente},
        {"@flNotificaNAFE", chkNotifica},
        {"@flDescontoLiberado", chkDesconto},
        {"@flPacote", chkPacote},
        {"@flDescontoValor", chkDescontoValor},
        {"@flValorLivre", chkValorLivre},
        {"@flSalaVelorio", chkSalaVelorio},
        {"@flUnico", chkUnico},
        {"@flCustoComissao", chkCustoComissao},
        {"@flLimitaTranslado", chkLimitaTraslado},
    };
    for (const auto& [parametro, chk] : marcas)
        sp.setParam(QLatin1String(parametro), chk->isChecked());
    // Sent apart from the other flags because a service always gets false, even if the hidden box
    // is still ticked from when the kind was item.
    sp.setParam(QStringLiteral("@flItemOS"), !servico && chkItemOs->isChecked());
    sp.setParam(QStringLiteral("@qtdDiasRestanteAviso"), edtQtdDias->Valor());
    // Without a limit both bounds go as null, which keeps "no limit" apart from a bound of zero.
    const bool limita = chkLimitaTraslado->isChecked();
    sp.setParam(QStringLiteral("@nnQtdDe"), limita ? QVariant(edtDe->Valor()) : QVariant());
    sp.setParam(QStringLiteral("@nnQtdAte"), limita ? QVariant(edtAte->Valor()) : QVariant());
}

// Only sets the parameters and does not run the procedure, unlike the coverage screen's SetInsert.
// The new key is read separately, in SetKey.
void TfrmCadComponente::SetInsert()
{
    ParametrosComponente(*SPI);
}

void TfrmCadComponente::SetUpdate()
{
    ParametrosComponente(*SPU);
    SPU->setParam(QStringLiteral("@idComponente"), ChaveID);
}

void TfrmCadComponente::SetDelete()
{
    SPD->setParam(QStringLiteral("@idComponente"), ChaveID);
}

// Reads the key the insert produced, so it is of use only after SPI has run. A null output becomes
// 0, meaning no component.
void TfrmCadComponente::SetKey()
{
    const QVariant chave = SPI->output(QStringLiteral("@idComponente"));
    ChaveID = exq::db::isNull(chave) ? 0 : chave.toInt();
}

// Loads the current row into the form; with no open row it changes nothing. The order matters:
// kind and saved link come first, then the controls, then the steps that depend on them.
void TfrmCadComponente::SetFields()
{
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    const auto campo = [this](const char* nome) { return QRY->FieldByName(QLatin1String(nome)); };
    ChaveID = campo("idComponente").toInt();
    // The kind is derived, not stored: a row without idServico is an item.
    flItem = exq::db::isNull(campo("idServico"));
    // If this change already refills the combo through the Alterado handler, idItemServico still
    // belongs to the previous row. The MontaComponente call further down runs with both values set
    // and leaves the right selection.
    rdgTipo->setItemIndex(flItem ? 0 : 1);
    idItemServico = campo("idItemServico").toInt();
    // Until the user picks another entry, the chosen link equals the saved one.
    idComponente = idItemServico;
    const QList<QPair<const char*, QCheckBox*>> marcas = {
        {"flNaoComissionar", chbNaoComissionar},
        {"flPlano", chbNaoUtilizarEmParticular},
        {"ComponenteDesativado", chkDesativado},
        {"flPossuiSegundoComponente", chkPossuiSegundoComponente},
        {"flNotificaNAFE", chkNotifica},
        {"flItemOS", chkItemOs},
        {"flPacote", chkPacote},
        {"flDescontoValor", chkDescontoValor},
        {"flValorLivre", chkValorLivre},
        {"flDescontoLiberado", chkDesconto},
        {"flSalaVelorio", chkSalaVelorio},
        {"flComponenteUnico", chkUnico},
        {"flCustoComissao", chkCustoComissao},
        {"flLimitaTranslado", chkLimitaTraslado},
    };
    for (const auto& [coluna, chk] : marcas)
        chk->setChecked(exq::db::asBool(campo(coluna)));
    edtQtdDias->setValor(campo("qtdDiasRestanteAviso").toInt());
    // Null bounds, as saved for a component without a limit, turn into 0 in the edits.
    edtDe->setValor(campo("nnQtdDe").toInt());
    edtAte->setValor(campo("nnQtdAte").toInt());
    AplicaLimiteTranslado();
    MontaComponente();
    chkItemOs->setVisible(flItem);
    MostraAbaSegundoComponente();
    // Comes last, when the controls hold the row's data: the call takes the whole screen, and
    // AposGravar later asks for a description of the changes on that same screen. Moved up, it
    // would see a form that is half filled.
    Local->GravaInformacoesAtuais(this);
}

// The frame goes first and decides whether an insert starts. If Op is not "i" afterwards, the form
// keeps the record it was showing.
void TfrmCadComponente::tbtIncluiClick()
{
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    if (Op != TOperacao::i)
        return;
    rdgTipo->setItemIndex(0);
    chbNaoComissionar->setChecked(false);
    chbNaoUtilizarEmParticular->setChecked(false);
    // Cleared before MontaComponente runs; otherwise the link of the record shown before would be
    // selected in the new one.
    idItemServico = 0;
    idComponente = 0;
    flItem = true;
    opHistoricoInserindo = true;
    chkLimitaTraslado->setChecked(false);
    edtDe->setValor(0);
    edtAte->setValor(0);
    AplicaLimiteTranslado();
    MontaComponente();
    chkItemOs->setVisible(true);
}

// Marks the coming save as a change, so AposGravar describes the differences instead of writing
// the line for a new component.
void TfrmCadComponente::tbtAlteraClick()
{
    opHistoricoInserindo = false;
    TfrmCad_SPMestreDetalhe::tbtAlteraClick();
}

// Checks the form, then lets the frame save. The checks stop at the first failure, which shows its
// message and puts the focus on the field concerned, before anything is written. Afterwards the
// saved link, the combo and the second-component tab are brought up to date.
void TfrmCadComponente::tbtGravaClick()
{
    // Covers both the prompt at index 0 and an empty combo at -1.
    if (cmbComponente->currentIndex() <= 0) {
        Local->MSG_OK(QStringLiteral("O Item/Serviço é Obrigatório"), true);
        cmbComponente->setFocus();
        return;
    }
    // The bounds are checked only when the limit is on. "De" may be 0, "Até" has to be above 0,
    // and the two may be equal: 0 to 50 and 20 to 20 pass, while 0 to 0 and 30 to 20 are refused.
    if (chkLimitaTraslado->isChecked()) {
        if (edtDe->Valor() < 0) {
            Local->MSG_OK(QStringLiteral("O Valor de Limite \"De\" não pode ser Negativo!"), true);
            edtDe->setFocus();
            return;
        }
        if (edtAte->Valor() <= 0) {
            Local->MSG_OK(QStringLiteral("O Valor de Limite \"Até\" é Obrigatório!"), true);
            edtAte->setFocus();
            return;
        }
        if (edtAte->Valor() < edtDe->Valor()) {
            Local->MSG_OK(QStringLiteral("O Valor de Limite \"Até\" Não pode Ser Menor que o Valor \"De\"!"), true);
            edtAte->setFocus();
            return;
        }
    }
    // Read again from the combo, because MontaComponente can change the selection without the
    // activated handler running, and idComponente would then hold an older choice.
    idComponente = cmbComponente->itemData(cmbComponente->currentIndex(), exq::KeyRole).toInt();
    // The frame's save returns no result, so success is passed through this flag: cleared here and
    // set at the end of AposGravar. Without the reset, an earlier success would count for this
    // attempt.
    gravou_ = false;
    TfrmCad_SPMestreDetalhe::tbtGravaClick();
    // The saved link follows the chosen one only after AposGravar has run through. When the save
    // is refused it keeps its former value, and MontaComponente works from that.
    if (gravou_) {
        idItemServico = idComponente;
        flItem = !Servico();
    }
    MontaComponente();
    MostraAbaSegundoComponente();
}

// The frame's cancel has to come first, because MostraAbaSegundoComponente does nothing while Op
// is still an insert or update.
void TfrmCadComponente::tbtCancelaClick()
{
    TfrmCad_SPMestreDetalhe::tbtCancelaClick();
    MostraAbaSegundoComponente();
}

void TfrmCadComponente::tbsDadosShow()
{
    TfrmCad_SPMestreDetalhe::tbsDadosShow();
    MostraAbaSegundoComponente();
}

void TfrmCadComponente::MostraAbaSegundoComponente()
{
    // While editing every detail tab is hidden by the frame.
    if (Op == TOperacao::i || Op == TOperacao::u)
        return;
    // The tab follows the check box. Hiding keeps the page and its index in the tab widget, so
    // indexOf still finds it when it has to be shown again.
    pgcDados->setTabVisible(pgcDados->indexOf(tbsSegundoComponente), chkPossuiSegundoComponente->isChecked());
}

// Writes the history line for the save, so ChaveID must already hold the key, also for a new
// component. If writing the line throws, gravou_ stays false and tbtGravaClick leaves the saved
// link as it was.
void TfrmCadComponente::AposGravar()
{
    TfrmCad_SPMestreDetalhe::AposGravar();
    // Inside the save's transaction: the record and its history line are kept together.
    GravaHistorico(ChaveID, opHistoricoInserindo ? QStringLiteral("Novo Componente Criado")
                                                 : Local->MontaDescricaoAlteracao(this, true, true));
    gravou_ = true;
}

// The parameter hides the member of the same name, and the two differ: here it is the component's
// key, so callers pass ChaveID, while the member holds an item or service key. No transaction is
// opened here; the line belongs to the caller's transaction when there is one.
void TfrmCadComponente::GravaHistorico(int idComponente, const QString& texto)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIfunComponenteHistorico"));
    sp.setParam(QStringLiteral("@idComponente"), idComponente);
    sp.setParam(QStringLiteral("@idUsuario"), Local->idUsuario);
    sp.setParam(QStringLiteral("@dsHistorico"), texto);
    sp.ExecProc();
}

// The preview opens only if the preparation went through; an exception ends the method after its
// message.
void TfrmCadComponente::tbtImprimirClick()
{
    if (!Local->TemDireito(tbtImprimir))
        return;
    exq::report::Report relatorio;
    try {
        PreparaImpressao(relatorio);
    } catch (const std::exception& erro) {
        // A template missing from the installation: say so instead of printing nothing.
        Local->MSG_OK(QString::fromStdString(erro.what()), true);
        return;
    }
    relatorio.showPreview(this);
}

// Copies the list's rows into the report, then sets the variables the template uses. It does not
// query again. A closed QRY yields no columns and no rows, and the report is still prepared.
void TfrmCadComponente::PreparaImpressao(exq::report::Report& relatorio)
{
    // The print shows the rows the list holds now.
    QStringList campos;
    std::vector<exq::report::Row> linhas;
    if (QRY->Active()) {
        // Names and values are matched by position: the third entry of campos names the third
        // value of each row. Both come from records of the same query, so their order agrees.
        const QSqlRecord modelo = QRY->record();
        for (int i = 0; i < modelo.count(); ++i)
            campos << modelo.fieldName(i);
        for (int r = 0; r < QRY->rowCount(); ++r) {
            const QSqlRecord registro = QRY->record(r);
            exq::report::Row linha;
            for (int i = 0; i < registro.count(); ++i)
                linha << registro.value(i);
            linhas.push_back(std::move(linha));
        }
    }
    // Asking for an error on a missing template is what lets tbtImprimirClick tell the user about
    // it.
    relatorio.load(QStringLiteral("Componentes.fr3"), exq::report::MissingTemplate::Error);
    relatorio.bindRows(QStringLiteral("Relatorio"), campos, std::move(linhas));
    const QString titulo = QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Exequorio")
                                                                            : QApplication::applicationDisplayName();
    relatorio.setVariable(QStringLiteral("Aplicacao"),
                          exq::report::Report::quoted(titulo + QStringLiteral(" - Versão ") + Local->Versao));
    relatorio.setVariable(QStringLiteral("Copyright"), exq::report::Report::quoted(Local->Copyright));
    relatorio.setVariable(QStringLiteral("Usuario"), exq::report::Report::quoted(Local->Nome));
    // The catalogue report names the component it was narrowed to; the registry prints its list.
    relatorio.setVariable(QStringLiteral("SubComponente"), exq::report::Report::quoted(QString()));
    relatorio.setExportFormats(
        {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx});
}

// Copies a component onto another item or service and returns the new component's key, or 0 when
// the procedure refuses with -1. flServico says which kind idItemServicoNovo belongs to. Database
// errors are not caught here; Duplicar1Click handles them.
int TfrmCadComponente::DuplicaSubComponente(int idComponenteOrigem, int idItemServicoNovo, bool flServico)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPI_DuplicaComponente"));
    sp.setParam(QStringLiteral("@idComponente"), idComponenteOrigem);
    sp.setParam(QStringLiteral("@idItemServico"), idItemServicoNovo);
    sp.setParam(QStringLiteral("@flServico"), flServico);
    sp.ExecProc();
    if (sp.Retorno() == -1)
        return 0;
    return sp.output(QStringLiteral("@idNovoCampo")).toInt();
}

void TfrmCadComponente::Duplicar1Click()
{
    if (!Local->TemDireito(Duplicar1) || !QRY->Active() || QRY->IsEmpty())
        return;
    // The source key is taken from the current row before the dialog opens, so the copy comes from
    // the component the user started with.
    const int origem = QRY->FieldByName(QStringLiteral("idComponente")).toInt();
    TfrmDuplicarComponente dialogo(this);
    if (dialogo.exec() != mrOk)
        return;
    // The positions are the reverse of rdgTipo on this screen: in this dialog 0 is the service,
    // while there it is 1.
    const bool servico = dialogo.rdbGrupo->ItemIndex() == 0;
    const int novoItem = Local->CbbChave(dialogo.cbbComponente);
    int novo = 0;
    try {
        novo = DuplicaSubComponente(origem, novoItem, servico);
    } catch (const std::exception&) {
        novo = 0; // the procedure's own transaction left nothing behind
    }
    // Catches each kind of failure at once: a refusal and an exception give 0, and a null key from
    // the procedure converts to 0 as well.
    if (novo <= 0) {
        // Nothing was written: the list stays on the source.
        Local->MSG_OK(QStringLiteral("Tentativa de Inserir falhou!"), true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Componente Duplicado com Sucesso!\nVocê Será Direcioando para o Novo Componente!"),
                  false);
    // Set before the list is reopened, because MontaQry narrows to ChaveID when it is asked to
    // fill the fields. The columns are then set up again, and the double-click handler opens the
    // new component as if the user had chosen it.
    ChaveID = novo;
    ReabreLista(true);
    SetVisible();
    dbgDblClick();
}

void TfrmCadComponente::Mltiplo1Click()
{
    if (!Local->TemDireito(Mltiplo1))
        return;
    TfrmCadComponenteMultiplo dialogo(this);
    dialogo.exec();
}

// Needs a current row, since the key and the title both come from it. The name is trimmed and put
// in capitals for the title.
void TfrmCadComponente::Histrico1Click()
{
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    TfrmHistoricoComponente dialogo(this);
    dialogo.idComponente = QRY->FieldByName(QStringLiteral("idComponente")).toInt();
    dialogo.pnlTitulo->setText(QRY->FieldByName(QStringLiteral("nmComponente")).toString().trimmed().toUpper());
    dialogo.exec();
}

// --- "Opções": discounts in bulk ---

void TfrmCadComponente::ImportarDescontos1Click()
{
    if (!Local->TemDireito(ImportarDescontos1))
        return;
    TfrmImportarDescontos dialogo(this);
    dialogo.exec();
}

void TfrmCadComponente::DescontoPlanoPorComponentes1Click()
{
    if (!Local->TemDireito(DescontoPlanoPorComponentes1))
        return;
    TfrmCadDescontoPlanoMultiplo dialogo(this);
    dialogo.exec();
}

// --- the detail tabs ---

namespace {

// Turns stored hundredths into text: 1250 gives 12,50. A null gives an empty text, so "no
// discount" does not look like a discount of zero.
QString textoDesconto(const QVariant& centesimos)
{
    return exq::db::isNull(centesimos) ? QString() : exq::db::asMoney(centesimos).toString();
}

} // namespace

// Shared removal for the four detail lists. It deletes one row by its key and writes the history
// line under ChaveID in the same transaction, so neither is kept without the other. It returns
// true only after the commit; on failure it has already shown the message, and callers need not
// add one.
bool TfrmCadComponente::Remove(const QString& procedimento, const QString& parametro, int chave,
                               const QString& historico)
{
    try {
        exq::db::Transaction tx(DM->ADOConnection1);
        exq::db::StoredProc sp(DM->ADOConnection1, procedimento);
        sp.setParam(parametro, chave);
        sp.ExecProc();
        // Stricter than the inserts, which refuse only on -1: any result other than 1 counts as a
        // failure here. The exception carries no text because it serves only to leave the block
        // before the commit.
        if (sp.Retorno() != 1)
            throw exq::db::DbError(QString());
        GravaHistorico(ChaveID, historico);
        tx.commit();
        return true;
    } catch (const std::exception&) {
        Local->MSG_OK(QStringLiteral("Erro Ao Remover"), false);
        return false;
    }
}

// Lists the subcomponents of ChaveID. A component is either an item or a service, so both tables
// are joined with LEFT JOIN and COALESCE takes whichever name exists; an inner join would lose the
// other kind. The row key is the link's own key, which the removal needs.
void TfrmCadComponente::MontaSubComponente()
{
    lsvSubComponentes->clear();
    // Grouped rows first, by group name descending, then the others; each by name.
    const QString sql =
        QStringLiteral("SELECT SC.idChaveSubComponente, SC.flObrigatorio, SC.qtSubComponente, GC.nmGrupoComponente, "
                       "COALESCE(I.nmItem, S.dsServico) AS Componente FROM funSubComponente SC "
                       "JOIN funComponente C ON SC.idSubComponente = C.idComponente "
                       "LEFT JOIN estItem I ON C.idItem = I.idItem LEFT JOIN cntServico S ON C.idServico = S.idServico "
                       "LEFT JOIN funGrupoComponente GC ON GC.idGrupoComponente = SC.idGrupoComponente "
                       "WHERE SC.idComponente = :c ORDER BY CASE WHEN GC.nmGrupoComponente IS NULL THEN 1 ELSE 0 END, "
                       "GC.nmGrupoComponente DESC, COALESCE(I.nmItem, S.dsServico), SC.idChaveSubComponente");
    const exq::db::SqlParams params{{QStringLiteral(":c"), ChaveID}};
    Local->SalvaTextoSQL(sql, QStringLiteral("Componente_MontaSubComponente.SQL"), QString(), params);
    exq::db::Query q(DM->ADOConnection1, sql, params);
    while (q.next())
        exq::registries::AdicionaLinha(
            lsvSubComponentes, q.value(QStringLiteral("idChaveSubComponente")).toInt(),
            {QStringLiteral("      ") +
                 (q.flag(QStringLiteral("flObrigatorio")) ? QStringLiteral("SIM") : QStringLiteral("NÃO")),
             q.text(QStringLiteral("Componente")).trimmed(), q.text(QStringLiteral("nmGrupoComponente")).trimmed(),
             QString::number(q.integer(QStringLiteral("qtSubComponente")))});
}

// Only the history line is written here, and only when the dialog ends with mrOk. The name is read
// from the dialog's combo, which still exists because the dialog is local to this method. The list
// is reloaded in either case.
void TfrmCadComponente::btnIncluirSubComponenteClick()
{
    TfrmCadSubComponente dialogo(this);
    dialogo.idComponente = ChaveID;
    if (dialogo.exec() == mrOk)
        GravaHistorico(ChaveID, QStringLiteral("INCLUSÃO SUB-COMPONENTE: ") + dialogo.cbbComponente->currentText());
    MontaSubComponente();
}

void TfrmCadComponente::btnExcluirSubComponenteClick()
{
    const QTreeWidgetItem* linha = lsvSubComponentes->currentItem();
    // In Qt the current row and the selected row are separate things, so a current row may exist
    // with nothing highlighted. Testing both keeps a row from being removed without the user
    // seeing it marked.
    if (!linha || !linha->isSelected()) {
        Local->MSG_OK(QStringLiteral("Selecione um SubComponente antes de excluir."), false);
        return;
    }
    // The key and text are taken from the row before the reload, since MontaSubComponente clears
    // the list and destroys the row.
    Remove(QStringLiteral("dbo.SPDfunSubComponente"), QStringLiteral("@idChaveSubComponente"),
           exq::registries::ChaveDaLinha(linha), QStringLiteral("EXCLUSÃO SUB-COMPONENTE: ") + linha->text(1));
    MontaSubComponente();
}

void TfrmCadComponente::btnImportarPacotesClick()
{
    TfrmImportaSubComponentes dialogo(this);
    dialogo.idComponenteNovo = ChaveID;
    if (dialogo.exec() == mrOk)
        MontaSubComponente();
}

// Fills the service discounts, unless the component has "Desconto Liberado". In that case the list
// stays empty and is disabled together with its two buttons. The inner COALESCE turns a null flag
// or a missing component into 0, so the list is then used as normal.
void TfrmCadComponente::MontaDescontoComponente()
{
    lsvDescontos->clear();
    // "Desconto Liberado", read fresh: the component's own discount table is not used.
    const bool liberado =
        exq::db::asBool(DM->ADOConnection1.scalar(QStringLiteral("SELECT COALESCE((SELECT flDescontoLiberado FROM "
                                                                 "funComponente WHERE idComponente = :c), 0)"),
                                                  {{QStringLiteral(":c"), ChaveID}}));
    // Set on each call in both directions, so the controls come back when the next component does
    // not have the flag.
    for (QWidget* controle : {static_cast<QWidget*>(lsvDescontos), static_cast<QWidget*>(btnIncluirDesconto),
                              static_cast<QWidget*>(btnExcluirDesconto)})
        controle->setEnabled(!liberado);
    if (liberado)
        return;
    // The two halves match the two ways InsereDesconto writes a row: with idServico it is
    // "Associado", with idComponenteSala it is "Particular". The inner joins drop the null side,
    // so such a row appears in one half only. The sort after a UNION uses the first half's column
    // names, hence Nome.
    const QString sql = QStringLiteral(
        "SELECT DC.idDescontoComponente, S.dsServico AS Nome, DC.pcrDesconto, 'Associado' AS Tipo "
        "FROM funDescontoComponente DC JOIN cntServico S ON DC.idServico = S.idServico WHERE DC.idComponente = :c1 "
        "UNION SELECT DC.idDescontoComponente, V.nmComponente, DC.pcrDesconto, 'Particular' "
        "FROM funDescontoComponente DC JOIN vwComponente V ON DC.idComponenteSala = V.idComponente "
        "WHERE DC.idComponente = :c2 ORDER BY Nome, idDescontoComponente");
    const exq::db::SqlParams params{{QStringLiteral(":c1"), ChaveID}, {QStringLiteral(":c2"), ChaveID}};
    Local->SalvaTextoSQL(sql, QStringLiteral("Componente_DescontoComponente.SQL"), QString(), params);
    exq::db::Query q(DM->ADOConnection1, sql, params);
    while (q.next())
        exq::registries::AdicionaLinha(lsvDescontos, q.value(QStringLiteral("idDescontoComponente")).toInt(),
                                       {q.text(QStringLiteral("Nome")).trimmed(),
                                        textoDesconto(q.value(QStringLiteral("pcrDesconto"))),
                                        q.text(QStringLiteral("Tipo"))});
}

// Inserts one discount and throws on a refusal, so that the caller's transaction is left before
// its commit. It must be called inside one, as it opens none. idServico is a service key or, with
// Particular, a component key: key 8 with Particular sends @idServico null and @idComponenteSala
// 8.
void TfrmCadComponente::InsereDesconto(int idServico, bool Particular, double Desconto)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIfunDescontoComponente2"));
    sp.setParam(QStringLiteral("@idComponente"), ChaveID);
    sp.setParam(QStringLiteral("@pcrDesconto"), QVariant::fromValue(exq::Money::fromDouble(Desconto)));
    sp.setParam(QStringLiteral("@idServico"), Particular ? QVariant() : QVariant(idServico));
    sp.setParam(QStringLiteral("@idComponenteSala"), Particular ? QVariant(idServico) : QVariant());
    sp.ExecProc();
    if (sp.Retorno() == -1)
        throw exq::db::DbError(QStringLiteral("Tentativa de Inserir falhou!"));
}

// The key comes from the argument but the history wording from the current row, so the caller has
// to pass the key of that same row. The text is built before the removal, while the row still
// exists.
bool TfrmCadComponente::RemoveDesconto(int idDescontoComponente)
{
    const QTreeWidgetItem* linha = lsvDescontos->currentItem();
    const QString historico = linha ? QStringLiteral("EXCLUSÃO DESCONTO: ") + linha->text(0) + QStringLiteral(" | ") +
                                          linha->text(2) + QStringLiteral(" | ") + linha->text(1)
                                    : QString();
    return Remove(QStringLiteral("SPDfunDescontoComponente"), QStringLiteral("@idDescontoComponente"),
                  idDescontoComponente, historico);
}

// Adds the same discount to each ticked service in one transaction, with a history line apiece. If
// the second of three fails, the first and its history are undone too. With nothing ticked the
// loop does not run and the empty transaction commits without a message.
void TfrmCadComponente::btnIncluirDescontoClick()
{
    TfrmEscolherServicoDesconto dialogo(this);
    // Tells the dialog whether the discount is an amount or a percentage. It is taken from the
    // form's box, as the form shows the component in use.
    dialogo.flValor = chkDescontoValor->isChecked();
    if (dialogo.exec() == mrOk) {
        const bool particular = dialogo.Particular();
        const QString tipo = particular ? QStringLiteral("Particular") : QStringLiteral("Associado");
        try {
            exq::db::Transaction tx(DM->ADOConnection1);
            for (const QTreeWidgetItem* linha : exq::registries::LinhasMarcadas(dialogo.lsvServicos)) {
                InsereDesconto(exq::registries::ChaveDaLinha(linha), particular, dialogo.edtDesconto->Valor());
                GravaHistorico(ChaveID, QStringLiteral("INCLUSÃO DESCONTO: ") + linha->text(0) + QStringLiteral(" | ") +
                                            tipo + QStringLiteral(" | ") + dialogo.edtDesconto->text());
            }
            tx.commit();
        } catch (const std::exception&) {
            Local->MSG_OK(QStringLiteral("Tentativa de Inserir falhou!"), true);
        }
    }
    MontaDescontoComponente();
}

void TfrmCadComponente::btnExcluirDescontoClick()
{
    const QTreeWidgetItem* linha = lsvDescontos->currentItem();
    if (!linha || !linha->isSelected()) {
        Local->MSG_OK(QStringLiteral("Selecione um dos Desconto antes de excluir."), false);
        return;
    }
    // RemoveDesconto looks up the current row itself, and that is the row whose key is passed
    // here, so key and history text agree.
    RemoveDesconto(exq::registries::ChaveDaLinha(linha));
    MontaDescontoComponente();
}

// Lists the components offered as a second choice for ChaveID. A link saved without a discount has
// a null prDesconto and shows a blank cell.
void TfrmCadComponente::MontaSegundoComponentes()
{
    lsvSegundoComponente->clear();
    const QString sql =
        QStringLiteral("SELECT SC.idChaveSegundoComponente, C.nmComponente, SC.prDesconto FROM funSegundoComponente SC "
                       "JOIN vwComponente C ON SC.idSegundoComponente = C.idComponente WHERE SC.idComponente = :c "
                       "ORDER BY C.nmComponente, SC.idChaveSegundoComponente");
    const exq::db::SqlParams params{{QStringLiteral(":c"), ChaveID}};
    Local->SalvaTextoSQL(sql, QStringLiteral("Componente_MontaSegundoComponente.SQL"), QString(), params);
    exq::db::Query q(DM->ADOConnection1, sql, params);
    while (q.next())
        exq::registries::AdicionaLinha(
            lsvSegundoComponente, q.value(QStringLiteral("idChaveSegundoComponente")).toInt(),
            {q.text(QStringLiteral("nmComponente")).trimmed(), textoDesconto(q.value(QStringLiteral("prDesconto")))});
}

// Uses the same chooser as the service discounts, but after ModoCerimonial the ticked keys are
// sent as @idSegundoComponente, so they stand for components here. The whole selection is one
// transaction: a single refusal undoes all links and history lines of the run.
void TfrmCadComponente::btnIncluirSegundoClick()
{
    TfrmEscolherServicoDesconto dialogo(this);
    dialogo.ModoCerimonial();
    if (dialogo.exec() == mrOk) {
        const double desconto = dialogo.edtDesconto->Valor();
        try {
            exq::db::Transaction tx(DM->ADOConnection1);
            for (const QTreeWidgetItem* linha : exq::registries::LinhasMarcadas(dialogo.lsvServicos)) {
                // Created inside the loop, so each link starts with a clean set of parameters.
                exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIfunSegundoComponente2"));
                sp.setParam(QStringLiteral("@idComponente"), ChaveID);
                sp.setParam(QStringLiteral("@idSegundoComponente"), exq::registries::ChaveDaLinha(linha));
                // No positive discount: none at all.
                sp.setParam(QStringLiteral("@prDesconto"),
                            desconto > 0 ? QVariant::fromValue(exq::Money::fromDouble(desconto)) : QVariant());
                sp.ExecProc();
                if (sp.Retorno() == -1)
                    throw exq::db::DbError(QStringLiteral("Tentativa de Inserir falhou!"));
                GravaHistorico(ChaveID, QStringLiteral("INCLUSÃO 2º COMPONENTE: ") + linha->text(0) +
                                            QStringLiteral(" | ") + dialogo.edtDesconto->text());
            }
            tx.commit();
        } catch (const std::exception&) {
            Local->MSG_OK(QStringLiteral("Tentativa de Inserir falhou!"), true);
        }
    }
    MontaSegundoComponentes();
}

void TfrmCadComponente::btnExcluirSegundoClick()
{
    const QTreeWidgetItem* linha = lsvSegundoComponente->currentItem();
    if (!linha || !linha->isSelected()) {
        Local->MSG_OK(QStringLiteral("Selecione um dos Componentes antes de excluir."), false);
        return;
    }
    // The history text is put together before the call, from the name in column 0 and the discount
    // in column 1.
    Remove(QStringLiteral("SPDfunSegundoComponente"), QStringLiteral("@idChaveSegundoComponente"),
           exq::registries::ChaveDaLinha(linha),
           QStringLiteral("EXCLUSÃO 2º COMPONENTE: ") + linha->text(0) + QStringLiteral(" | ") + linha->text(1));
    MontaSegundoComponentes();
}

void TfrmCadComponente::MontaDescontoParceiro()
{
    lsvDescontoParceiro->clear();
    // A partner without a CNPJ still gets its name: joining text with null gives null, and
    // COALESCE replaces just that part with nothing. Without it the whole name would be null and
    // the row would show blank.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT CP.idDescontoParceiro, EP.nmEmpresaParceira || COALESCE(' | ' || "
                                    "formatarCNPJ(EP.cdCNPJ), '') AS nmParceira, CP.flValor, CP.prDesconto "
                                    "FROM funEmpresaParceira EP JOIN funComponenteDescontoParceiro CP "
                                    "ON EP.idParceira = CP.idEmpresaParceiro WHERE CP.idComponente = :c "
                                    "ORDER BY EP.nmEmpresaParceira, CP.idDescontoParceiro"),
                     {{QStringLiteral(":c"), ChaveID}});
    while (q.next())
        exq::registries::AdicionaLinha(
            lsvDescontoParceiro, q.value(QStringLiteral("idDescontoParceiro")).toInt(),
            {q.text(QStringLiteral("nmParceira")).trimmed(), textoDesconto(q.value(QStringLiteral("prDesconto")))});
}

// Gives the ticked partners the same percentage in one transaction, each with its history line.
// Any refusal is thrown, which skips the commit and leaves none of the run's rows. The list is
// reloaded afterwards, also when the dialog was cancelled.
void TfrmCadComponente::btnIncluirParceiroClick()
{
    TfrmEscolherParceiroDesconto dialogo(this);
    dialogo.idComponente = ChaveID;
    if (dialogo.exec() == mrOk) {
        try {
            exq::db::Transaction tx(DM->ADOConnection1);
            for (int i = 0; i < dialogo.clbParceiros->count(); ++i) {
                const QListWidgetItem* item = dialogo.clbParceiros->item(i);
                // This dialog offers a plain check list, so the ticks are tested here one by one
                // instead of through LinhasMarcadas.
                if (item->checkState() != Qt::Checked)
                    continue;
                // Partner discounts stay percentages.
                exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPIfunComponenteDescontoParceiro"));
                sp.setParam(QStringLiteral("@idComponente"), ChaveID);
                sp.setParam(QStringLiteral("@idEmpresaParceiro"), item->data(exq::KeyRole).toInt());
                sp.setParam(QStringLiteral("@prDesconto"),
                            QVariant::fromValue(exq::Money::fromDouble(dialogo.edtDesconto->Valor())));
                sp.setParam(QStringLiteral("@flValor"), false);
                sp.ExecProc();
                if (sp.Retorno() == -1)
                    throw exq::db::DbError(QStringLiteral("Tentativa de Inserir falhou!"));
                GravaHistorico(ChaveID, QStringLiteral("INCLUSÃO DESCONTO PARCEIRO: ") + item->text().trimmed() +
                                            QStringLiteral(" | Porcentagem | ") + dialogo.edtDesconto->text());
            }
            tx.commit();
        } catch (const std::exception&) {
            Local->MSG_OK(QStringLiteral("Tentativa de Inserir falhou!"), true);
        }
    }
    MontaDescontoParceiro();
}

void TfrmCadComponente::btnExcluirParceiroClick()
{
    QTreeWidgetItem* linha = lsvDescontoParceiro->currentItem();
    if (!linha || !linha->isSelected()) {
        Local->MSG_OK(QStringLiteral("Selecione um dos Parceiros antes de excluir."), true);
        lsvDescontoParceiro->setFocus();
        return;
    }
    // The row goes only after a committed removal; on failure it stays, matching the database. The
    // history text is built from the row before the call, so deleting it afterwards is in order,
    // and a QTreeWidgetItem takes itself out of its tree when deleted. The pointer must not be
    // used after that.
    if (Remove(QStringLiteral("SPDfunComponenteDescontoParceiro"), QStringLiteral("@idDescontoParceiro"),
               exq::registries::ChaveDaLinha(linha),
               QStringLiteral("EXCLUSÃO DESCONTO PARCEIRO: ") + linha->text(0) + QStringLiteral(" | ") +
                   linha->text(1)))
        delete linha; // taken out of the list without a requery
}

EXQ_REGISTER_SCREEN(TfrmCadComponente)
