#pragma once

#include "shell/menu/TabelaMenu.h"
#include "shell/ufrmPrincipalPai.h"

#include <QHash>
#include <QList>
#include <QPair>

class QActionGroup;
class QTimer;

// The program's main window: the business menus "Cadastros", "Atendimento", "Impressão" and
// "ZPK", its entries in the base's menus and its toolbar buttons, all built from the
// navigation table (shell/menu/TabelaMenu.h). Each item opens its screen through CriaForm.
// An item whose screen is not in the screen table stays visible and disabled whatever the
// user's rights; the others are enabled by the rights pass after each login.
class TfrmPrincipal : public TfrmPrincipalPai {
    Q_OBJECT
public:
    explicit TfrmPrincipal(const QStringList& arguments = {}, QWidget* parent = nullptr);

    // The action built from a row of the table (for a submenu its menu action) (nullptr before the menus are built).
    QAction* Acao(const exq::menu::ItemDoMenu& item) const { return acoes_.value(&item); }
    // The row an action was built from; nullptr for the base's own items.
    const exq::menu::ItemDoMenu* Item(const QAction* acao) const { return itens_.value(acao); }
    // Every menu item of the window, base items included, as (caption, right code) in menu
    // order: what the about window exports (exq::menu::ItensDoMenu over the menu bar).
    QList<QPair<QString, QString>> ItensDoMenu() const;

    // The start-up checks of the subsystems are still due: true from creation until the first
    // activation that completes them, once per run (a later login does not repeat them). A
    // check that fails leaves it set, so the next activation runs them all again.
    bool PrimeiraMensagem = true;
    // The claim-document watch still finds orders lacking documents; once it finds none the
    // watch stops for the rest of the run.
    bool documentoSinistroPendente = true;
    // The claim-document watch's timer (600000 ms, running from creation).
    QTimer* tmrDocumentosSinistro;

    // The base's activation, then, while PrimeiraMensagem, the four checks below in order.
    void FormActivate() override;
    // The checks the subsystems registered at each place (core/ChecagensIniciais.h).
    void VerificaOSValores();
    void VerificaOSForadeAtuacao();
    void VerificaAlertaCerimonial();
    void VerificaOSSinstroConfirmacaoCartao();
    // One tick of the watch's timer; runs the watch while documentoSinistroPendente.
    void tmrDocumentosSinistroTimer();
    void VerificaDocumentosSinistro();

protected:
    bool AtivacaoPendente() const override { return TfrmPrincipalPai::AtivacaoPendente() || PrimeiraMensagem; }
    void MontaMenus() override;
    // This window shows the background picture centred at its own size.
    bool FundoEsticado() const override { return false; }
    // Opens the row's screen: an MDI child (one per class) or a modal window.
    virtual void AbreTela(const exq::menu::ItemDoMenu& item);

private:
    QAction* CriaAcao(const exq::menu::ItemDoMenu& item);
    void Guarda(const exq::menu::ItemDoMenu& item, QAction* acao);
    QString NovoNome(const QString& base);

    QHash<const exq::menu::ItemDoMenu*, QAction*> acoes_;
    QHash<const QAction*, const exq::menu::ItemDoMenu*> itens_;
    QSet<QString> nomes_;
    // Holds the actions of screens not built yet: a disabled group keeps them disabled
    // even when the rights pass enables them.
    QActionGroup* semTela_ = nullptr;
    // The checks are running: an activation meanwhile (a dialog of a check closing) adds nothing.
    bool ativando_ = false;
};
