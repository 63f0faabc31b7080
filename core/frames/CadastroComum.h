#pragma once

#include "core/Local.h"
#include "core/frames/ufrmCad.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/ProcedureRefusal.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <exception>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TQueryLista;

// What the registry frames have alike. TfrmCad_SP stands on TfrmCad and TfrmCad_SP2 on
// TfrmSimples, and each keeps the member names of its own kind (dbg or DBG, EdtTextoLocaliza or
// edtTextoLocaliza); the builders below make their widgets and the templates run their common
// steps on whichever frame they are given, through the members both name alike.
namespace exq::frames {

// --- the toolbar ---

struct LegendasBarra {
    QString inclui, altera, cancela, grava, exclui;
    bool textoSobIcone = false;
};

struct BarraCadastro {
    QVBoxLayout* layout = nullptr; // the screen's main layout, the toolbar already in it
    QToolBar* barra = nullptr;
    QToolButton* inclui = nullptr;
    QToolButton* altera = nullptr;
    QToolButton* cancela = nullptr;
    QToolButton* grava = nullptr;
    QAction* separador = nullptr;
    QToolButton* exclui = nullptr;
};

// The style's standard icon, read from its image files once and kept with the style.
QIcon IconeDoEstilo(QStyle* estilo, QStyle::StandardPixmap imagem);

// Lays the screen out as a column headed by the five-button toolbar (Tag 0 on every button).
BarraCadastro MontaBarra(QWidget* tela, const LegendasBarra& legendas);

// Granted and not denied, or Tag 0; otherwise shows "Sem permissão para <acao> nesta janela!".
bool PodeExecutar(const QObject* botao, const QString& acao);

// The handlers are virtual: a screen overrides one and calls the frame's.
template <class Tela> void LigaBarra(Tela* tela)
{
    QObject::connect(tela->tbtInclui, &QToolButton::clicked, tela, [tela] { tela->tbtIncluiClick(); });
    QObject::connect(tela->tbtAltera, &QToolButton::clicked, tela, [tela] { tela->tbtAlteraClick(); });
    QObject::connect(tela->tbtCancela, &QToolButton::clicked, tela, [tela] { tela->tbtCancelaClick(); });
    QObject::connect(tela->tbtGrava, &QToolButton::clicked, tela, [tela] { tela->tbtGravaClick(); });
    QObject::connect(tela->tbtExclui, &QToolButton::clicked, tela, [tela] { tela->tbtExcluiClick(); });
}

// --- the list and data tabs ---

// The names and captions in which the frames differ.
struct NomesAbas {
    QString busca;              // the search edit
    QString botaoBusca;         // the search button
    QString legendaBusca;       // its caption
    QString grade;              // the grid
    bool comQuantidade = false; // a "Qtd:" label after the search button
    int itensLocalizaPor = 0;   // visible items of the search-field list (0: Qt's default)
};

struct AbasCadastro {
    QTabWidget* PGC = nullptr;
    QWidget* tbsLista = nullptr;
    QWidget* tbsDados = nullptr;
    QWidget* PNL = nullptr;
    QComboBox* cmbLocalizaPor = nullptr;
    QLineEdit* busca = nullptr;
    QPushButton* botaoBusca = nullptr;
    QLabel* quantidade = nullptr; // null unless comQuantidade
    QTableView* grade = nullptr;
    QWidget* pnlBaixo = nullptr; // hidden: shown in lookup mode
    QPushButton* btnOK = nullptr;
};

// Builds the list tab (search bar, grid over the query, OK panel) and the empty data tab below
// the toolbar; the grid's current row moves the query's.
AbasCadastro MontaAbas(QWidget* tela, QVBoxLayout* layout, TQueryLista* qry, const NomesAbas& nomes);

// Showing the data tab runs its handler; showing the list focuses the grid.
template <class Tela> void LigaAbas(Tela* tela, QTableView* grade)
{
    QObject::connect(tela->PGC, &QTabWidget::currentChanged, tela, [tela, grade](int index) {
        if (tela->PGC->widget(index) == tela->tbsDados)
            tela->tbsDadosShow();
        else if (tela->PGC->widget(index) == tela->tbsLista)
            grade->setFocus();
    });
}

// --- the steps both frames run alike ---

// The insert, update and delete procedures on the session's connection.
template <class Tela>
void CriaProcedimentos(Tela* tela, const QString& insert, const QString& update, const QString& remove)
{
    exq::db::Connection& conexao = DM->ADOConnection1;
    tela->SPI = std::make_unique<exq::db::StoredProc>(conexao, insert);
    tela->SPU = std::make_unique<exq::db::StoredProc>(conexao, update);
    tela->SPD = std::make_unique<exq::db::StoredProc>(conexao, remove);
}

// The screen's own right decides the lookup-only mode; a screen without one has its operations
// disabled.
void AplicaDireitoDaTela(QWidget* tela, bool& consulta);

// The caption shown in search-only lookup mode: "Cadastro de " becomes "Localizar ".
QString TituloLocalizar(const QString& titulo);

// The OK panel shows only when another screen opened this one to pick a record; a search-only
// lookup also loses its toolbar and tabs.
template <class Tela> void AplicaModoConsulta(Tela* tela)
{
    tela->pnlBaixo->hide();
    if (!tela->Secundaria)
        return;
    tela->pnlBaixo->show();
    if (tela->Consulta) {
        tela->setWindowTitle(TituloLocalizar(tela->windowTitle()));
        tela->ToolBar1->hide();
        tela->PGC->tabBar()->hide();
        tela->PGC->setCurrentWidget(tela->tbsLista);
    }
}

// Activates the data tab, or runs its show handler again when it is already active.
template <class Tela> void MostraAbaDados(Tela* tela)
{
    if (tela->PGC->currentWidget() == tela->tbsDados)
        tela->tbsDadosShow();
    else
        tela->PGC->setCurrentWidget(tela->tbsDados);
}

// The data tab by the state: cleared and enabled to insert, filled and enabled to edit, filled
// and read-only otherwise; focus goes to the first control when it can be edited.
template <class Tela> void PreparaAbaDados(Tela* tela, TOperacao op)
{
    if (op == TOperacao::i) {
        tela->tbsDados->setEnabled(true);
        tela->Limpa();
    } else {
        tela->tbsDados->setEnabled(op == TOperacao::u);
        tela->SetFields();
    }
    if (tela->tbsDados->isEnabled())
        tela->Foco();
}

// Hands the chosen key back to the opener; OK on an empty list does nothing.
template <class Tela> void DevolveEscolha(Tela* tela)
{
    if (tela->QRY->IsEmpty())
        return;
    tela->SetFields();
    Local->Coringa = QString::number(tela->ChaveID);
    tela->setModalResult(mrOk);
}

// The frame's refusal followed by the procedure's reason, when it gave one.
QString MensagemDeFalha(const QString& falha, const QString& motivo);

// Runs the insert or the update step the state asks for and shows the failure with the
// procedure's reason; true when it saved. Each step fills and runs its procedure and answers
// whether Retorno was not -1.
template <class Tela, class Insere, class Altera>
bool GravaPelaOperacao(Tela* tela, TOperacao op, Insere insere, Altera altera)
{
    bool gravou = false;
    if (op == TOperacao::i) {
        gravou = insere();
        if (!gravou)
            Local->MSG_OK(
                MensagemDeFalha(QStringLiteral("Tentativa de Inserir falhou!"), exq::db::refusalReason(*tela->SPI)),
                true);
    } else if (op == TOperacao::u) {
        gravou = altera();
        if (!gravou)
            Local->MSG_OK(
                MensagemDeFalha(QStringLiteral("Tentativa de Alterar falhou!"), exq::db::refusalReason(*tela->SPU)),
                true);
    }
    return gravou;
}

// Closing in the middle of an insert or an edit would lose it: the user is asked first.
bool PodeDescartarEdicao(TOperacao op);
// The question itself, for a screen that is not a registry but holds typed work: true when the
// user answers that the changes may go.
bool ConfirmaDescarteDasAlteracoes();

// After a cancel the data tab shows the stored record again, or nothing when the list is empty.
template <class Tela> void MostraRegistroGuardado(Tela* tela)
{
    if (tela->QRY->IsEmpty())
        LimpaControles(tela->tbsDados);
    else
        tela->SetFields();
}

void MostraErroAoGravar(const std::exception& erro);

// Asks before deleting; runs the delete step and, when it worked, refreshes the list. A failure
// in the step cancels the operation and is passed on.
template <class Tela, class Exclui, class Recarrega>
void ConfirmaExclusao(Tela* tela, Exclui exclui, Recarrega recarrega)
{
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir este cadastro?")) != mrYes)
        return;
    try {
        if (exclui())
            recarrega();
        else
            Local->MSG_OK(QStringLiteral("Tentativa de Excluir falhou!"), true);
    } catch (...) {
        tela->tbtCancelaClick();
        throw;
    }
}

// An empty search is refused with a message.
bool BuscaInformada(const QLineEdit* busca);

// Runs a search with the state l, back to b afterwards even when it fails.
template <class MudaEstado, class Busca> void BuscaEmEstadoL(MudaEstado mudaEstado, Busca busca)
{
    mudaEstado(TOperacao::l);
    try {
        busca();
    } catch (...) {
        mudaEstado(TOperacao::b);
        throw;
    }
    mudaEstado(TOperacao::b);
}

// Esc closes the screen; true when the key was taken.
template <class Tela> bool FechaComEsc(Tela* tela, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    tela->Close();
    return true;
}

// Enter in the search edit searches, Enter in the grid acts as a double click, Esc closes.
template <class Tela, class Busca, class Escolhe>
bool TeclaDaLista(Tela* tela, QKeyEvent* event, QLineEdit* busca, QTableView* grade, Busca buscar, Escolhe escolher)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* foco = QApplication::focusWidget();
    if (enter && foco == busca) {
        buscar();
        return true;
    }
    if (enter && foco == grade) {
        escolher();
        return true;
    }
    return FechaComEsc(tela, event);
}

// --- the master-detail variants ---
// TfrmCad_SPMestreDetalhe and TfrmCAD_SPMestreDetalhe2 keep a second page control (pgcDados)
// inside the data tab: its first QtdAbasFixas pages hold the master record, editable only
// while inserting or editing; the later pages hold the details, hidden meanwhile.

struct PaginasMestre {
    QTabWidget* pgcDados = nullptr;
    QWidget* tbsPrincipal = nullptr;
};

// The page control, tabs at the bottom, filling the data tab, with its first page "Principal".
PaginasMestre MontaPaginasMestre(QWidget* tbsDados);

template <class Tela> void AplicaAbasMestre(Tela* tela, bool edicao)
{
    for (int indice = 0; indice < tela->pgcDados->count(); ++indice) {
        if (indice < tela->QtdAbasFixas)
            tela->pgcDados->widget(indice)->setEnabled(edicao);
        else
            tela->pgcDados->setTabVisible(indice, !edicao);
    }
}

// The data tab by the state: editing keeps a master page the user is on, anything else starts
// on the first page; focus goes to the first control when that page can be edited.
template <class Tela> void PreparaAbaDadosMestre(Tela* tela, TOperacao op)
{
    QTabWidget* paginas = tela->pgcDados;
    const bool mestreAtivo = paginas->currentIndex() >= 0 && paginas->currentIndex() < tela->QtdAbasFixas;
    if (!(op == TOperacao::u && mestreAtivo))
        paginas->setCurrentIndex(0);
    tela->tbsDados->setEnabled(true);
    if (op == TOperacao::i) {
        tela->AplicaAbas(true);
        tela->Limpa();
    } else if (op == TOperacao::u) {
        tela->AplicaAbas(true);
        tela->SetFields();
    } else {
        tela->AplicaAbas(false);
        tela->SetFields();
    }
    if (paginas->currentIndex() == 0 && paginas->widget(0)->isEnabled())
        tela->Foco();
}

// Inserting or editing: the data tab on the master, a detail page left for the first page.
template <class Tela> void AbreMestreParaEdicao(Tela* tela, bool incluindo, bool abaJaAtiva)
{
    if (abaJaAtiva) {
        tela->tbsDadosShow();
        return;
    }
    const bool detalheAtivo = tela->pgcDados->currentIndex() >= tela->QtdAbasFixas;
    tela->PGC->setCurrentWidget(tela->tbsDados);
    if (incluindo || detalheAtivo)
        tela->pgcDados->setCurrentIndex(0);
    tela->AplicaAbas(true);
}

// After a save the record stays on screen at rest. Showing the data tab here must not run its
// handler (suprimeMostrar): the record is already there.
template <class Tela> void MestreEmRepouso(Tela* tela, bool& suprimeMostrar)
{
    suprimeMostrar = true;
    tela->PGC->setCurrentWidget(tela->tbsDados);
    suprimeMostrar = false;
    tela->tbsDados->setEnabled(true);
    tela->pgcDados->setCurrentIndex(0);
    tela->AplicaAbas(false);
}

// After a cancel the data tab shows the stored record at rest.
template <class Tela> void MestreAposCancelar(Tela* tela)
{
    tela->PGC->setCurrentWidget(tela->tbsDados);
    tela->pgcDados->setCurrentIndex(0);
    tela->AplicaAbas(false);
    MostraRegistroGuardado(tela);
}

// After a delete the pages are back at rest on the first.
template <class Tela> void MestreAposExcluir(Tela* tela)
{
    tela->pgcDados->setCurrentIndex(0);
    tela->AplicaAbas(false);
}

} // namespace exq::frames
