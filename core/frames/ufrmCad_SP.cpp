#include "core/frames/ufrmCad_SP.h"

#include "core/frames/CadastroComum.h"
#include "core/frames/ContagemDaLista.h"
#include "core/services/LoteDeColunas.h"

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
    const exq::frames::AbasCadastro abas =
        exq::frames::MontaAbas(this, LayoutPrincipal, QRY,
                               {QStringLiteral("EdtTextoLocaliza"), QStringLiteral("BtnLocaliza"),
                                QStringLiteral("Localiza"), QStringLiteral("dbg"), true, 0});
    PGC = abas.PGC;
    tbsLista = abas.tbsLista;
    tbsDados = abas.tbsDados;
    PNL = abas.PNL;
    cmbLocalizaPor = abas.cmbLocalizaPor;
    EdtTextoLocaliza = abas.busca;
    BtnLocaliza = abas.botaoBusca;
    lblQtdResultado = abas.quantidade;
    dbg = abas.grade;
    pnlBaixo = abas.pnlBaixo;
    btnOK = abas.btnOK;

    connect(BtnLocaliza, &QPushButton::clicked, this, [this] { BtnLocalizaClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(dbg, &QTableView::doubleClicked, this, [this] { dbgDblClick(); });
    exq::frames::LigaAbas(this, dbg);
}

TfrmCad_SP::~TfrmCad_SP() = default;

void TfrmCad_SP::setProcedimentos(const QString& insert, const QString& update, const QString& remove)
{
    exq::frames::CriaProcedimentos(this, insert, update, remove);
}

QString TfrmCad_SP::TituloLocalizar(const QString& titulo)
{
    return exq::frames::TituloLocalizar(titulo);
}

void TfrmCad_SP::ReabreLista(bool PreencherCampos)
{
    AbreLista(PreencherCampos);
    PosicionaNaPrimeira();
}

void TfrmCad_SP::AbreLista(bool PreencherCampos)
{
    // The new rows replace the old ones in one reset of the grid, which keeps its columns, their
    // widths and the hidden ones; a list whose statement could not be written or run shows no
    // rows (Open empties it itself).
    try {
        MontaQry(PreencherCampos);
        QRY->Open();
    } catch (...) {
        QRY->Close();
        throw;
    }
}

void TfrmCad_SP::PosicionaNaPrimeira()
{
    if (!QRY->IsEmpty())
        dbg->setCurrentIndex(QRY->index(0, 0));
}

void TfrmCad_SP::MostraQuantidade()
{
    // A list read up to the cap may have more rows, and one read in steps has rows still to
    // come: they are counted off the window's thread, and the number follows the page.
    if (const auto contagem = QRY->ContagemDoResultado())
        exq::frames::MostraQuantidade(lblQtdResultado, contagem->first, contagem->second);
    else
        exq::frames::MostraQuantidade(lblQtdResultado, QRY->rowCount());
}

bool TfrmCad_SP::Executa(exq::db::StoredProc& sp)
{
    sp.ExecProc();
    return sp.Retorno() != -1;
}

void TfrmCad_SP::FormShow()
{
    TfrmCad::FormShow();
    exq::frames::AplicaDireitoDaTela(this, Consulta);
    PGC->setCurrentWidget(tbsLista);
    cmbLocalizaPor->setCurrentIndex(cmbLocalizaPor->count() > 0 ? 0 : -1);
    RetornaDados();
    Operacao(TOperacao::b);
    // The first row becomes current once the grid has its columns: a current row on a grid on
    // screen lays the grid out at once, and laid out before its columns are hidden, placed and
    // measured, it would be laid out again after them.
    AbreLista(false);
    lblQtdResultado->clear();
    exq::lists::EmLote(dbg, [this] { SetVisible(); });
    PosicionaNaPrimeira();
    AposFormShow();
    exq::frames::AplicaModoConsulta(this);
    EdtTextoLocaliza->setFocus();
}

void TfrmCad_SP::MostraAbaDados()
{
    exq::frames::MostraAbaDados(this);
}

void TfrmCad_SP::tbsDadosShow()
{
    exq::frames::PreparaAbaDados(this, Op);
}

void TfrmCad_SP::AoIncluirOuAlterar(bool, bool)
{
    MostraAbaDados();
}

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

void TfrmCad_SP::AposCancelar()
{
    tbsDados->setEnabled(false);
    exq::frames::MostraRegistroGuardado(this);
}

void TfrmCad_SP::tbtCancelaClick()
{
    TfrmCad::tbtCancelaClick();
    AposCancelar();
}

void TfrmCad_SP::AposGravar() {}

void TfrmCad_SP::AbaDadosAposGravar()
{
    tbsDados->setEnabled(false);
}

void TfrmCad_SP::tbtGravaClick()
{
    bool gravou = false;
    const bool editando = Op == TOperacao::i || Op == TOperacao::u;
    try {
        {
            // The record and what the screen writes after it are saved together or not at all.
            exq::db::Transaction tx(DM->ADOConnection1);
            gravou = exq::frames::GravaPelaOperacao(
                this, Op,
                [this] {
                    SetInsert();
                    const bool inseriu = Executa(*SPI);
                    if (inseriu)
                        SetKey();
                    return inseriu;
                },
                [this] {
                    SetUpdate();
                    return Executa(*SPU);
                });
            // Only a record that was saved has anything to follow it.
            if (gravou)
                AposGravar();
            if (gravou || !editando)
                tx.commit();
        }
        // A refused save keeps the insert or edit with what was typed, to be mended and saved.
        if (gravou || !editando) {
            ReabreLista(true);
            MostraQuantidade();
            exq::lists::EmLote(dbg, [this] { SetVisible(); });
            Op = TOperacao::b;
            AbaDadosAposGravar();
            TfrmCad::tbtGravaClick();
            // A failed save hands nothing back: the opener must not take a stale key.
            if (Secundaria && gravou)
                btnOKClick();
        }
    } catch (const std::exception& e) {
        exq::frames::MostraErroAoGravar(e);
    }
    AposConfirmarGravacao(gravou);
}

void TfrmCad_SP::AposExcluir()
{
    tbsDados->setEnabled(false);
}

void TfrmCad_SP::tbtExcluiClick()
{
    // With no record in the list there is nothing to delete: the key would be a stale one.
    if (QRY->IsEmpty())
        return;
    TfrmCad::tbtExcluiClick();
    if (NaoExclui)
        return;
    MostraAbaDados();
    exq::frames::ConfirmaExclusao(
        this,
        [this] {
            SetDelete();
            return Executa(*SPD);
        },
        [this] {
            ReabreLista(true);
            MostraQuantidade();
            exq::lists::EmLote(dbg, [this] { SetVisible(); });
        });
    Operacao(TOperacao::b);
    PGC->setCurrentWidget(tbsLista);
    AposExcluir();
}

void TfrmCad_SP::FormClose(TCloseAction& action)
{
    if (!exq::frames::PodeDescartarEdicao(Op))
        action = TCloseAction::caNone;
}

void TfrmCad_SP::BtnLocalizaClick()
{
    if (!exq::frames::BuscaInformada(EdtTextoLocaliza))
        return;
    exq::frames::BuscaEmEstadoL([this](TOperacao op) { Op = op; }, [this] { ReabreLista(false); });
    MostraQuantidade();
    exq::lists::EmLote(dbg, [this] { SetVisible(); });
}

void TfrmCad_SP::btnOKClick()
{
    // Only a chosen row is handed back: the opener must not take a stale key.
    exq::frames::DevolveEscolha(this);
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
    return exq::frames::TeclaDaLista(
        this, event, EdtTextoLocaliza, dbg, [this] { BtnLocalizaClick(); }, [this] { dbgDblClick(); });
}
