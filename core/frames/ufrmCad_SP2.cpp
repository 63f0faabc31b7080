/*
 * Runs a registry screen with a list tab and a data tab: searching, inserting, editing, deleting
 * and, in lookup mode, handing back a chosen row. FOperacao steers it: a toolbar click sets the
 * state, the data tab is prepared from it, and a save passes it on to choose between insert and
 * update. The screen's hooks execute the procedures and open the list; this code then reads
 * Retorno, where -1 means refused. SPI, SPU and SPD start null and are dereferenced on save and
 * delete, so the screen has to name its procedures before then.
 */
#include "core/frames/ufrmCad_SP2.h"

#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/frames/ufrmCad.h"
#include "core/services/LoteDeColunas.h"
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

TfrmCad_SP2::TfrmCad_SP2(QWidget* parent) : TfrmSimples(parent)
{
    const exq::frames::BarraCadastro barra = exq::frames::MontaBarra(
        this, {QStringLiteral("&Incluir"), QStringLiteral("&Alterar"), QStringLiteral("&Cancelar"),
               QStringLiteral("&Gravar"), QStringLiteral("E&xcluir"), false});
    LayoutPrincipal = barra.layout;
    ToolBar1 = barra.barra;
    tbtInclui = barra.inclui;
    tbtAltera = barra.altera;
    tbtCancela = barra.cancela;
    tbtGrava = barra.grava;
    tbtSeparador = barra.separador;
    tbtExclui = barra.exclui;
    exq::frames::LigaBarra(this);

    QRY = new TQueryLista(this);
    QRY->setObjectName(QStringLiteral("QRY"));
    const exq::frames::AbasCadastro abas =
        exq::frames::MontaAbas(this, LayoutPrincipal, QRY,
                               {QStringLiteral("edtTextoLocaliza"), QStringLiteral("btnLocaliza"),
                                QStringLiteral("Localizar"), QStringLiteral("DBG"), false, 12});
    PGC = abas.PGC;
    tbsLista = abas.tbsLista;
    tbsDados = abas.tbsDados;
    PNL = abas.PNL;
    cmbLocalizaPor = abas.cmbLocalizaPor;
    edtTextoLocaliza = abas.busca;
    btnLocaliza = abas.botaoBusca;
    DBG = abas.grade;
    pnlBaixo = abas.pnlBaixo;
    btnOK = abas.btnOK;

    // The lambdas call virtual methods at click time, so a screen's override is reached without
    // connecting anything again.
    connect(btnLocaliza, &QPushButton::clicked, this, [this] { btnLocalizaClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(DBG, &QTableView::doubleClicked, this, [this] { DBGDblClick(); });
    // The screen's MontaQry opens the list itself: the grid starts on its first row.
    connect(QRY, &TQueryLista::Aberta, this, [this] {
        // Runs whenever QRY signals Aberta, so a reopening after a search, save or deletion also
        // lands on the first row. An empty list has no row to make current.
        if (!QRY->IsEmpty())
            DBG->setCurrentIndex(QRY->index(0, 0));
    });
    exq::frames::LigaAbas(this, DBG);
}

TfrmCad_SP2::~TfrmCad_SP2() = default;

void TfrmCad_SP2::setProcedimentos(const QString& insert, const QString& update, const QString& remove)
{
    exq::frames::CriaProcedimentos(this, insert, update, remove);
}

void TfrmCad_SP2::setOperacao(TOperacao op)
{
    // State changes in this class go through here, which keeps the toolbar in step with FOperacao.
    FOperacao = op;
    AplicaEstadoBarra(op, tbtInclui, tbtAltera, tbtCancela, tbtGrava, tbtExclui);
}

void TfrmCad_SP2::Limpa()
{
    LimpaControles(this);
}

void TfrmCad_SP2::AdicionaColuna(const QString& campo, const QString& titulo, QTableView* grid,
                                 Qt::Alignment alinhamento, int largura)
{
    exq::lists::AdicionaColuna(campo, titulo, largura, grid, TSemFormato);
    // Alignment is kept by the model, not the view. A grid with another kind of model, or none,
    // gets the column without it.
    if (auto* modelo = qobject_cast<exq::db::SqlGridModel*>(grid->model()))
        modelo->setAlignment(campo, alinhamento);
}

void TfrmCad_SP2::FormShow()
{
    TfrmSimples::FormShow();
    setOperacao(TOperacao::b);
    exq::frames::AplicaDireitoDaTela(this, Consulta);
    PGC->setCurrentWidget(tbsLista);
    AposFormShow();
    cmbLocalizaPor->setCurrentIndex(cmbLocalizaPor->count() > 0 ? 0 : -1);
    RetornaDados();
    // Set again because AposFormShow and RetornaDados are overridable and may have moved the
    // state; the list is opened in browsing either way.
    setOperacao(TOperacao::b);
    MontaQry(false);
    // SetVisible follows each MontaQry in this class, so the column settings are applied again to
    // the reopened list.
    exq::lists::EmLote(DBG, [this] { SetVisible(); });
    exq::frames::AplicaModoConsulta(this);
    edtTextoLocaliza->setFocus();
}

void TfrmCad_SP2::MostraAbaDados()
{
    exq::frames::MostraAbaDados(this);
}

void TfrmCad_SP2::tbsDadosShow()
{
    // Reads the state at the moment the tab is shown, so setOperacao has to come before
    // MostraAbaDados.
    exq::frames::PreparaAbaDados(this, FOperacao);
}

void TfrmCad_SP2::AoIncluirOuAlterar(bool, bool)
{
    MostraAbaDados();
}

void TfrmCad_SP2::tbtIncluiClick()
{
    NaoInclui = !exq::frames::PodeExecutar(tbtInclui, QStringLiteral("Incluir"));
    if (NaoInclui)
        return;
    // Read before AoIncluirOuAlterar, which switches to the data tab; read afterwards, it could no
    // longer tell whether the user was already there.
    const bool ativa = PGC->currentWidget() == tbsDados;
    setOperacao(TOperacao::i);
    AoIncluirOuAlterar(true, ativa);
}

void TfrmCad_SP2::tbtAlteraClick()
{
    // Tested before the rights, so an empty list shows no refusal message and NaoAltera keeps its
    // earlier value.
    if (QRY->IsEmpty())
        return; // nothing to edit: the key would be a stale one
    NaoAltera = !exq::frames::PodeExecutar(tbtAltera, QStringLiteral("Alterar"));
    if (NaoAltera)
        return;
    const bool ativa = PGC->currentWidget() == tbsDados;
    setOperacao(TOperacao::u);
    AoIncluirOuAlterar(false, ativa);
}

void TfrmCad_SP2::AposCancelar()
{
    tbsDados->setEnabled(false);
    exq::frames::MostraRegistroGuardado(this);
}

void TfrmCad_SP2::tbtCancelaClick()
{
    // The state changes first, so an override of AposCancelar already finds the screen browsing.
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
        // The hooks run the procedures; the frame reads their Retorno.
        bool gravou = false;
        // Tells a refused save from a Grava with no edit under way. In state u with Retorno -1,
        // gravou is false and editando true, so the method returns early; in state b editando is
        // false, and the same false gravou goes on to the commit and the requery.
        const bool editando = FOperacao == TOperacao::i || FOperacao == TOperacao::u;
        {
            // The record and what the screen writes after it are saved together or not at all.
            exq::db::Transaction tx(DM->ADOConnection1);
            gravou = exq::frames::GravaPelaOperacao(
                this, FOperacao,
                [this] {
                    // SetInsert executes SPI itself, so Retorno is read only after it; earlier it
                    // could not tell of this run. A Retorno of -1 gives false, while 0 or 15 gives
                    // true.
                    SetInsert();
                    return SPI->Retorno() != -1;
                },
                [this] {
                    SetUpdate();
                    return SPU->Retorno() != -1;
                });
            // A refused save writes nothing and keeps the insert or edit with what was typed, to
            // be mended and saved.
            if (editando && !gravou)
                return;
            // Still inside the transaction: an exception thrown here skips the commit, and the
            // record is not kept without what belongs to it.
            AposProcedimentoGravar();
            tx.commit();
        }
        // Runs after the commit, so a failing requery cannot undo the saved record. The hooks
        // still see the state of the save here, since EstadoAposGravar sets b only afterwards.
        MontaQry(true);
        exq::lists::EmLote(DBG, [this] { SetVisible(); });
        EstadoAposGravar();
        // A failed save hands nothing back: the opener must not take a stale key.
        if (Secundaria && gravou)
            btnOKClick();
    } catch (const std::exception& e) {
        // An exception before EstadoAposGravar leaves the state at i or u, so the user can correct
        // the data and press Grava again.
        exq::frames::MostraErroAoGravar(e);
    }
}

void TfrmCad_SP2::AposExcluir()
{
    tbsDados->setEnabled(false);
}

void TfrmCad_SP2::tbtExcluiClick()
{
    if (QRY->IsEmpty())
        return; // nothing to delete: the key would be a stale one
    NaoExclui = !exq::frames::PodeExecutar(tbtExclui, QStringLiteral("Excluir"));
    if (NaoExclui)
        return;
    // State d disables all five buttons while the user is asked, with the record in view on the
    // data tab.
    setOperacao(TOperacao::d);
    MostraAbaDados();
    exq::frames::ConfirmaExclusao(
        this,
        [this] {
            SetDelete();
            return SPD->Retorno() != -1;
        },
        [this] {
            MontaQry(true);
            exq::lists::EmLote(DBG, [this] { SetVisible(); });
        });
    // Reached whether the deletion was done, declined or refused; without it the toolbar would
    // stay disabled.
    setOperacao(TOperacao::b);
    PGC->setCurrentWidget(tbsLista);
    AposExcluir();
}

void TfrmCad_SP2::FormClose(TCloseAction& action)
{
    // caNone keeps the screen open; otherwise action is left as the caller set it.
    if (!exq::frames::PodeDescartarEdicao(FOperacao))
        action = TCloseAction::caNone;
}

void TfrmCad_SP2::btnLocalizaClick()
{
    if (!exq::frames::BuscaInformada(edtTextoLocaliza))
        return;
    // The helper changes the state through setOperacao, so the toolbar follows it during the
    // search.
    exq::frames::BuscaEmEstadoL([this](TOperacao op) { setOperacao(op); }, [this] { MontaQry(false); });
    exq::lists::EmLote(DBG, [this] { SetVisible(); });
}

void TfrmCad_SP2::btnOKClick()
{
    exq::frames::DevolveEscolha(this); // only a chosen row is handed back
}

void TfrmCad_SP2::DBGDblClick()
{
    if (QRY->IsEmpty())
        return;
    // In lookup mode a double click counts as btnOK; otherwise it opens the record without
    // changing the state.
    if (Secundaria)
        btnOKClick();
    else
        MostraAbaDados();
}

bool TfrmCad_SP2::FormKeyDown(QKeyEvent* event)
{
    // The base screen gets the key first, and the list sees only what it did not consume.
    if (TfrmSimples::FormKeyDown(event))
        return true;
    return exq::frames::TeclaDaLista(
        this, event, edtTextoLocaliza, DBG, [this] { btnLocalizaClick(); }, [this] { DBGDblClick(); });
}
