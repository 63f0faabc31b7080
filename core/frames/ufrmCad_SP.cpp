#include "core/frames/ufrmCad_SP.h"

#include "core/Local.h"
#include "core/uDM.h"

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
#include <QVBoxLayout>

TfrmCad_SP::TfrmCad_SP(QWidget* parent) : TfrmCad(parent)
{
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
    barra->addWidget(cmbLocalizaPor);
    barra->addWidget(new QLabel(QStringLiteral("Informação a ser pesquisada:"), PNL));
    EdtTextoLocaliza = new QLineEdit(PNL);
    EdtTextoLocaliza->setObjectName(QStringLiteral("EdtTextoLocaliza"));
    EdtTextoLocaliza->setToolTip(QStringLiteral("Deve se Informar o que se deseja Pesquisar"));
    barra->addWidget(EdtTextoLocaliza, 1);
    BtnLocaliza = new QPushButton(QStringLiteral("Localiza"), PNL);
    BtnLocaliza->setObjectName(QStringLiteral("BtnLocaliza"));
    BtnLocaliza->setAutoDefault(false);
    barra->addWidget(BtnLocaliza);
    lblQtdResultado = new QLabel(QStringLiteral("Qtd:"), PNL);
    lblQtdResultado->setObjectName(QStringLiteral("lblQtdResultado"));
    barra->addWidget(lblQtdResultado);
    lista->addWidget(PNL);

    dbg = new QTableView(tbsLista);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->setModel(QRY);
    dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg->verticalHeader()->hide();
    lista->addWidget(dbg, 1);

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

    connect(BtnLocaliza, &QPushButton::clicked, this, [this] { BtnLocalizaClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(dbg, &QTableView::doubleClicked, this, [this] { dbgDblClick(); });
    connect(dbg->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { QRY->setRecNo(current.row()); });
    connect(PGC, &QTabWidget::currentChanged, this, [this](int index) {
        if (PGC->widget(index) == tbsDados)
            tbsDadosShow();
        else if (PGC->widget(index) == tbsLista)
            dbg->setFocus();
    });
}

TfrmCad_SP::~TfrmCad_SP() = default;

void TfrmCad_SP::setProcedimentos(const QString& insert, const QString& update, const QString& remove)
{
    exq::db::Connection& conexao = DM->ADOConnection1;
    SPI = std::make_unique<exq::db::StoredProc>(conexao, insert);
    SPU = std::make_unique<exq::db::StoredProc>(conexao, update);
    SPD = std::make_unique<exq::db::StoredProc>(conexao, remove);
}

QString TfrmCad_SP::TituloLocalizar(const QString& titulo)
{
    if (!titulo.contains(QStringLiteral("Cadastro de"), Qt::CaseInsensitive))
        return titulo;
    const int onde = titulo.indexOf(QStringLiteral("Cadastro de "), 0, Qt::CaseInsensitive);
    if (onde < 0)
        return titulo;
    QString novo = titulo;
    return novo.replace(onde, 12, QStringLiteral("Localizar "));
}

void TfrmCad_SP::ReabreLista(bool PreencherCampos)
{
    QRY->Close();
    MontaQry(PreencherCampos);
    QRY->Open();
    if (!QRY->IsEmpty())
        dbg->setCurrentIndex(QRY->index(0, 0));
}

void TfrmCad_SP::MostraQuantidade()
{
    lblQtdResultado->setText(QStringLiteral("Qtd.: ") + QString::number(QRY->RecordCount()));
}

bool TfrmCad_SP::Executa(exq::db::StoredProc& sp)
{
    sp.ExecProc();
    return sp.Retorno() != -1;
}

void TfrmCad_SP::FormShow()
{
    TfrmCad::FormShow();
    const qint64 direitoDaTela = TagDe(this);
    if (direitoDaTela != 0)
        Consulta = !Local->TemDireito(direitoDaTela);
    else
        Local->DesabilitaOperacoes(this);
    PGC->setCurrentWidget(tbsLista);
    cmbLocalizaPor->setCurrentIndex(cmbLocalizaPor->count() > 0 ? 0 : -1);
    RetornaDados();
    QRY->Close();
    Operacao(TOperacao::b);
    MontaQry(false);
    QRY->Open();
    if (!QRY->IsEmpty())
        dbg->setCurrentIndex(QRY->index(0, 0));
    lblQtdResultado->clear();
    SetVisible();
    AposFormShow();
    pnlBaixo->hide();
    if (Secundaria) {
        pnlBaixo->show();
        if (Consulta) {
            setWindowTitle(TituloLocalizar(windowTitle()));
            ToolBar1->hide();
            PGC->tabBar()->hide();
            PGC->setCurrentWidget(tbsLista);
        }
    }
    EdtTextoLocaliza->setFocus();
}

void TfrmCad_SP::MostraAbaDados()
{
    if (PGC->currentWidget() == tbsDados)
        tbsDadosShow();
    else
        PGC->setCurrentWidget(tbsDados);
}

void TfrmCad_SP::tbsDadosShow()
{
    if (Op == TOperacao::i) {
        tbsDados->setEnabled(true);
        Limpa();
    } else {
        tbsDados->setEnabled(Op == TOperacao::u);
        SetFields();
    }
    if (tbsDados->isEnabled())
        Foco();
}

void TfrmCad_SP::AoIncluirOuAlterar(bool, bool) { MostraAbaDados(); }

void TfrmCad_SP::tbtIncluiClick()
{
    TfrmCad::tbtIncluiClick();
    if (NaoInclui)
        return;
    AoIncluirOuAlterar(true, PGC->currentWidget() == tbsDados);
}

void TfrmCad_SP::tbtAlteraClick()
{
    // With no record in the list there is nothing to edit: the key would be a stale one.
    if (QRY->IsEmpty())
        return;
    TfrmCad::tbtAlteraClick();
    if (NaoAltera)
        return;
    AoIncluirOuAlterar(false, PGC->currentWidget() == tbsDados);
}

void TfrmCad_SP::AposCancelar() { tbsDados->setEnabled(false); }

void TfrmCad_SP::tbtCancelaClick()
{
    TfrmCad::tbtCancelaClick();
    AposCancelar();
}

void TfrmCad_SP::AposGravar() {}

void TfrmCad_SP::AbaDadosAposGravar() { tbsDados->setEnabled(false); }

void TfrmCad_SP::tbtGravaClick()
{
    try {
        bool gravou = false;
        if (Op == TOperacao::i) {
            SetInsert();
            gravou = Executa(*SPI);
            if (gravou)
                SetKey();
            else
                Local->MSG_OK(QStringLiteral("Tentativa de Inserir falhou!"), true);
        } else if (Op == TOperacao::u) {
            SetUpdate();
            gravou = Executa(*SPU);
            if (!gravou)
                Local->MSG_OK(QStringLiteral("Tentativa de Alterar falhou!"), true);
        }
        AposGravar();
        ReabreLista(true);
        MostraQuantidade();
        SetVisible();
        Op = TOperacao::b;
        AbaDadosAposGravar();
        TfrmCad::tbtGravaClick();
        // A failed save hands nothing back: the opener must not take a stale key.
        if (Secundaria && gravou)
            btnOKClick();
    } catch (const std::exception& e) {
        Local->MSG_OK(QStringLiteral("Aconteceu um erro ao tentar gravar: \n\n") + QString::fromStdString(e.what()),
                      true);
    }
}

void TfrmCad_SP::AposExcluir() { tbsDados->setEnabled(false); }

void TfrmCad_SP::tbtExcluiClick()
{
    // With no record in the list there is nothing to delete: the key would be a stale one.
    if (QRY->IsEmpty())
        return;
    TfrmCad::tbtExcluiClick();
    if (NaoExclui)
        return;
    MostraAbaDados();
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir este cadastro?")) == mrYes) {
        try {
            SetDelete();
            if (Executa(*SPD)) {
                ReabreLista(true);
                MostraQuantidade();
                SetVisible();
            } else {
                Local->MSG_OK(QStringLiteral("Tentativa de Excluir falhou!"), true);
            }
        } catch (...) {
            tbtCancelaClick();
            throw;
        }
    }
    Operacao(TOperacao::b);
    PGC->setCurrentWidget(tbsLista);
    AposExcluir();
}

void TfrmCad_SP::BtnLocalizaClick()
{
    if (EdtTextoLocaliza->text().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Informe o que se desejar Pesquisar."), false);
        return;
    }
    Op = TOperacao::l;
    try {
        ReabreLista(false);
    } catch (...) {
        Op = TOperacao::b;
        throw;
    }
    MostraQuantidade();
    Op = TOperacao::b;
    SetVisible();
}

void TfrmCad_SP::btnOKClick()
{
    // Only a chosen row is handed back; OK on an empty list does nothing.
    if (QRY->IsEmpty())
        return;
    SetFields();
    Local->Coringa = QString::number(ChaveID);
    setModalResult(mrOk);
}

void TfrmCad_SP::dbgDblClick()
{
    if (QRY->IsEmpty())
        return;
    if (Secundaria)
        btnOKClick();
    else
        MostraAbaDados();
}

bool TfrmCad_SP::FormKeyDown(QKeyEvent* event)
{
    if (TfrmCad::FormKeyDown(event))
        return true;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* foco = QApplication::focusWidget();
    if (enter && foco == EdtTextoLocaliza) {
        BtnLocalizaClick();
        return true;
    }
    if (enter && foco == dbg) {
        dbgDblClick();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return false;
}
