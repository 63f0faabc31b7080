#include "core/frames/ufrmCad_SP2.h"

#include "core/Local.h"
#include "core/frames/ufrmCad.h"
#include "core/frames/ufrmCad_SP.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Granted and not denied, or Tag 0; otherwise the refusal message.
bool podeExecutar(const QObject* botao, const QString& acao)
{
    if (Local->TemDireito(botao))
        return true;
    Local->MSG_OK(QStringLiteral("Sem permissão para %1 nesta janela!").arg(acao), false);
    return false;
}

} // namespace

TfrmCad_SP2::TfrmCad_SP2(QWidget* parent) : TfrmSimples(parent)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    LayoutPrincipal = new QVBoxLayout(this);
    LayoutPrincipal->setContentsMargins(4, 4, 4, 4);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    tbtInclui = novoBotao(QStringLiteral("tbtInclui"), QStringLiteral("&Incluir"), QStringLiteral("Inclui um Novo Cadastro"));
    tbtAltera = novoBotao(QStringLiteral("tbtAltera"), QStringLiteral("&Alterar"),
                          QStringLiteral("Altera o Cadastro Selecionado"));
    tbtCancela = novoBotao(QStringLiteral("tbtCancela"), QStringLiteral("&Cancelar"),
                           QStringLiteral("Cancela a Alteração/Digitação Atual"));
    tbtGrava = novoBotao(QStringLiteral("tbtGrava"), QStringLiteral("&Gravar"),
                         QStringLiteral("Grava a Alteração/Digitação Atual"));
    tbtSeparador = ToolBar1->addSeparator();
    tbtSeparador->setObjectName(QStringLiteral("tbtSeparador"));
    tbtExclui = novoBotao(QStringLiteral("tbtExclui"), QStringLiteral("E&xcluir"),
                          QStringLiteral("Exclui o Cadastro Selecionado"));
    connect(tbtInclui, &QToolButton::clicked, this, [this] { tbtIncluiClick(); });
    connect(tbtAltera, &QToolButton::clicked, this, [this] { tbtAlteraClick(); });
    connect(tbtCancela, &QToolButton::clicked, this, [this] { tbtCancelaClick(); });
    connect(tbtGrava, &QToolButton::clicked, this, [this] { tbtGravaClick(); });
    connect(tbtExclui, &QToolButton::clicked, this, [this] { tbtExcluiClick(); });
    LayoutPrincipal->addWidget(ToolBar1);

    QRY = new TQueryLista(this);
    QRY->setObjectName(QStringLiteral("QRY"));
    PGC = new QTabWidget(this);
    PGC->setObjectName(QStringLiteral("PGC"));
    tbsLista = new QWidget;
    tbsLista->setObjectName(QStringLiteral("tbsLista"));
    tbsDados = new QWidget;
    tbsDados->setObjectName(QStringLiteral("tbsDados"));
    PGC->addTab(tbsLista, QStringLiteral("&Lista"));
    PGC->addTab(tbsDados, QStringLiteral("&Dados"));
    LayoutPrincipal->addWidget(PGC, 1);

    auto* lista = new QVBoxLayout(tbsLista);
    PNL = new QWidget(tbsLista);
    PNL->setObjectName(QStringLiteral("PNL"));
    auto* barra = new QHBoxLayout(PNL);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->addWidget(new QLabel(QStringLiteral("Localizar por:"), PNL));
    cmbLocalizaPor = new QComboBox(PNL);
    cmbLocalizaPor->setObjectName(QStringLiteral("cmbLocalizaPor"));
    cmbLocalizaPor->setMaxVisibleItems(12);
    barra->addWidget(cmbLocalizaPor);
    barra->addWidget(new QLabel(QStringLiteral("Informação a ser pesquisada:"), PNL));
    edtTextoLocaliza = new QLineEdit(PNL);
    edtTextoLocaliza->setObjectName(QStringLiteral("edtTextoLocaliza"));
    edtTextoLocaliza->setToolTip(QStringLiteral("Deve se Informar o que se deseja Pesquisar"));
    barra->addWidget(edtTextoLocaliza, 1);
    btnLocaliza = new QPushButton(QStringLiteral("Localizar"), PNL);
    btnLocaliza->setObjectName(QStringLiteral("btnLocaliza"));
    btnLocaliza->setAutoDefault(false);
    barra->addWidget(btnLocaliza);
    lista->addWidget(PNL);

    DBG = new QTableView(tbsLista);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setModel(QRY);
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG->setSelectionMode(QAbstractItemView::SingleSelection);
    DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG->verticalHeader()->hide();
    lista->addWidget(DBG, 1);

    pnlBaixo = new QWidget(tbsLista);
    pnlBaixo->setObjectName(QStringLiteral("pnlBaixo"));
    auto* baixo = new QHBoxLayout(pnlBaixo);
    baixo->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), pnlBaixo);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    baixo->addWidget(btnOK);
    pnlBaixo->hide();
    lista->addWidget(pnlBaixo);

    connect(btnLocaliza, &QPushButton::clicked, this, [this] { btnLocalizaClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(DBG, &QTableView::doubleClicked, this, [this] { DBGDblClick(); });
    connect(DBG->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { QRY->setRecNo(current.row()); });
    connect(QRY, &TQueryLista::Aberta, this, [this] {
        if (!QRY->IsEmpty())
            DBG->setCurrentIndex(QRY->index(0, 0));
    });
    connect(PGC, &QTabWidget::currentChanged, this, [this](int index) {
        if (PGC->widget(index) == tbsDados)
            tbsDadosShow();
        else if (PGC->widget(index) == tbsLista)
            DBG->setFocus();
    });
}

TfrmCad_SP2::~TfrmCad_SP2() = default;

QToolButton* TfrmCad_SP2::novoBotao(const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    exq::direitos::SetTag(button, 0);
    ToolBar1->addWidget(button);
    return button;
}

void TfrmCad_SP2::setProcedimentos(const QString& insert, const QString& update, const QString& remove)
{
    exq::db::Connection& conexao = DM->ADOConnection1;
    SPI = std::make_unique<exq::db::StoredProc>(conexao, insert);
    SPU = std::make_unique<exq::db::StoredProc>(conexao, update);
    SPD = std::make_unique<exq::db::StoredProc>(conexao, remove);
}

void TfrmCad_SP2::setOperacao(TOperacao op)
{
    FOperacao = op;
    AplicaEstadoBarra(op, tbtInclui, tbtAltera, tbtCancela, tbtGrava, tbtExclui);
}

void TfrmCad_SP2::Limpa() { LimpaControles(this); }

void TfrmCad_SP2::AdicionaColuna(const QString& campo, const QString& titulo, QTableView* grid,
                                 Qt::Alignment alinhamento, int largura)
{
    TGeralListas::AdicionaColuna(campo, titulo, largura, grid, TSemFormato);
    if (auto* modelo = qobject_cast<exq::db::SqlGridModel*>(grid->model()))
        modelo->setAlignment(campo, alinhamento);
}

void TfrmCad_SP2::FormShow()
{
    TfrmSimples::FormShow();
    setOperacao(TOperacao::b);
    const qint64 direitoDaTela = exq::direitos::Tag(this);
    if (direitoDaTela != 0)
        Consulta = !Local->TemDireito(direitoDaTela);
    else
        Local->DesabilitaOperacoes(this);
    PGC->setCurrentWidget(tbsLista);
    AposFormShow();
    cmbLocalizaPor->setCurrentIndex(cmbLocalizaPor->count() > 0 ? 0 : -1);
    RetornaDados();
    setOperacao(TOperacao::b);
    MontaQry(false);
    SetVisible();
    pnlBaixo->hide();
    if (Secundaria) {
        pnlBaixo->show();
        if (Consulta) {
            setWindowTitle(TfrmCad_SP::TituloLocalizar(windowTitle()));
            ToolBar1->hide();
            PGC->tabBar()->hide();
            PGC->setCurrentWidget(tbsLista);
        }
    }
    edtTextoLocaliza->setFocus();
}

void TfrmCad_SP2::MostraAbaDados()
{
    if (PGC->currentWidget() == tbsDados)
        tbsDadosShow();
    else
        PGC->setCurrentWidget(tbsDados);
}

void TfrmCad_SP2::tbsDadosShow()
{
    if (FOperacao == TOperacao::i) {
        tbsDados->setEnabled(true);
        Limpa();
    } else {
        tbsDados->setEnabled(FOperacao == TOperacao::u);
        SetFields();
    }
    if (tbsDados->isEnabled())
        Foco();
}

void TfrmCad_SP2::AoIncluirOuAlterar(bool, bool) { MostraAbaDados(); }

void TfrmCad_SP2::tbtIncluiClick()
{
    NaoInclui = !podeExecutar(tbtInclui, QStringLiteral("Incluir"));
    if (NaoInclui)
        return;
    const bool ativa = PGC->currentWidget() == tbsDados;
    setOperacao(TOperacao::i);
    AoIncluirOuAlterar(true, ativa);
}

void TfrmCad_SP2::tbtAlteraClick()
{
    if (QRY->IsEmpty())
        return; // nothing to edit: the key would be a stale one
    NaoAltera = !podeExecutar(tbtAltera, QStringLiteral("Alterar"));
    if (NaoAltera)
        return;
    const bool ativa = PGC->currentWidget() == tbsDados;
    setOperacao(TOperacao::u);
    AoIncluirOuAlterar(false, ativa);
}

void TfrmCad_SP2::AposCancelar() { tbsDados->setEnabled(false); }

void TfrmCad_SP2::tbtCancelaClick()
{
    setOperacao(TOperacao::b);
    AposCancelar();
}

void TfrmCad_SP2::EstadoAposGravar()
{
    setOperacao(TOperacao::b);
    tbsDados->setEnabled(false);
}

void TfrmCad_SP2::tbtGravaClick()
{
    try {
        bool gravou = false;
        if (FOperacao == TOperacao::i) {
            SetInsert();
            gravou = SPI->Retorno() != -1;
            if (!gravou)
                Local->MSG_OK(QStringLiteral("Tentativa de Inserir falhou!"), true);
        } else if (FOperacao == TOperacao::u) {
            SetUpdate();
            gravou = SPU->Retorno() != -1;
            if (!gravou)
                Local->MSG_OK(QStringLiteral("Tentativa de Alterar falhou!"), true);
        }
        AposProcedimentoGravar();
        MontaQry(true);
        SetVisible();
        EstadoAposGravar();
        // A failed save hands nothing back: the opener must not take a stale key.
        if (Secundaria && gravou)
            btnOKClick();
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Aconteceu um erro ao tentar gravar: \n\n") + QString::fromStdString(e.what()),
                      true);
    }
}

void TfrmCad_SP2::AposExcluir() { tbsDados->setEnabled(false); }

void TfrmCad_SP2::tbtExcluiClick()
{
    if (QRY->IsEmpty())
        return; // nothing to delete: the key would be a stale one
    NaoExclui = !podeExecutar(tbtExclui, QStringLiteral("Excluir"));
    if (NaoExclui)
        return;
    setOperacao(TOperacao::d);
    MostraAbaDados();
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir este cadastro?")) == mrYes) {
        try {
            SetDelete();
            if (SPD->Retorno() != -1) {
                MontaQry(true);
                SetVisible();
            } else {
                Local->MSG_OK(QStringLiteral("Tentativa de Excluir falhou!"), true);
            }
        } catch (...) {
            tbtCancelaClick();
            throw;
        }
    }
    setOperacao(TOperacao::b);
    PGC->setCurrentWidget(tbsLista);
    AposExcluir();
}

void TfrmCad_SP2::btnLocalizaClick()
{
    if (edtTextoLocaliza->text().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Informe o que se desejar Pesquisar."), false);
        return;
    }
    setOperacao(TOperacao::l);
    try {
        MontaQry(false);
    } catch (...) {
        setOperacao(TOperacao::b);
        throw;
    }
    setOperacao(TOperacao::b);
    SetVisible();
}

void TfrmCad_SP2::btnOKClick()
{
    if (QRY->IsEmpty())
        return; // only a chosen row is handed back
    SetFields();
    Local->Coringa = QString::number(ChaveID);
    setModalResult(mrOk);
}

void TfrmCad_SP2::DBGDblClick()
{
    if (QRY->IsEmpty())
        return;
    if (Secundaria)
        btnOKClick();
    else
        MostraAbaDados();
}

bool TfrmCad_SP2::FormKeyDown(QKeyEvent* event)
{
    if (TfrmSimples::FormKeyDown(event))
        return true;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* foco = QApplication::focusWidget();
    if (enter && foco == edtTextoLocaliza) {
        btnLocalizaClick();
        return true;
    }
    if (enter && foco == DBG) {
        DBGDblClick();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return false;
}
