#pragma once

#include "core/uClasses.h"
#include "core/ufrmSimples.h"

class QToolBar;
class QToolButton;
class QAction;
class QVBoxLayout;

// The toolbar base of the registry screens: five buttons (Inclui, Altera, Cancela, Grava,
// Exclui), the screen's operation state and the rights test of each button. Each button
// carries its right code in the dynamic property "Tag" (0: no right needed).
class TfrmCad : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCad(QWidget* parent = nullptr);

    QToolBar* ToolBar1 = nullptr;
    QToolButton* tbtInclui = nullptr;
    QToolButton* tbtAltera = nullptr;
    QToolButton* tbtCancela = nullptr;
    QToolButton* tbtGrava = nullptr;
    QAction* tbtSeparador = nullptr;
    QToolButton* tbtExclui = nullptr;

    TOperacao Op = TOperacao::b;
    // Result of the last rights test of each button (true: refused).
    bool NaoInclui = false;
    bool NaoAltera = false;
    bool NaoExclui = false;

    // Stores i, u, b or d as the state (s, c and l are not kept) and sets the toolbar:
    // b and s enable Inclui, Altera and Exclui; d enables none; anything else Cancela and Grava.
    void Operacao(TOperacao op);

    virtual void tbtIncluiClick();
    virtual void tbtAlteraClick();
    virtual void tbtCancelaClick();
    virtual void tbtGravaClick();
    virtual void tbtExcluiClick();

    // Clears every data control of the screen: edits (the search box too) and memos emptied,
    // numeric edits to 0, combo boxes to item 0 (none when empty), radio groups to item 0,
    // check boxes unticked.
    void Limpa();

    // The right code a control carries (its "Tag" property; 0 when it has none).
    static qint64 TagDe(const QObject* control);

protected:
    void FormShow() override;
    // Granted and not denied, or Tag 0; otherwise shows "Sem permissão para <acao> nesta janela!".
    static bool PodeExecutar(const QObject* botao, const QString& acao);
    // Where descendants put the rest of the screen, below the toolbar.
    QVBoxLayout* LayoutPrincipal = nullptr;
};

// Applies the rule of TfrmCad::Operacao to a set of five toolbar buttons; shared by the frames
// that carry their own toolbar.
void AplicaEstadoBarra(TOperacao op, QToolButton* inclui, QToolButton* altera, QToolButton* cancela, QToolButton* grava,
                       QToolButton* exclui);
// Clears the data controls of a screen the way TfrmCad::Limpa does.
void LimpaControles(QWidget* tela);
