#pragma once

// The order screen's toolbar work on the list order that is not a tab's: "Histórico", the
// order's status ("Opções > Alterar o Status da OS") and the requests to delete the order
// ("Solicitação"). It follows the tabs' life cycle; its page is the screen itself.
#include "service_orders/screens/ordem/AbaOS.h"

class QAction;
class QMenu;
class QToolButton;

namespace exq::service_orders {

class HistoricoOS : public AbaOS {
    Q_OBJECT
public:
    // The screen's toolbar items this controller handles.
    struct Itens {
        QToolButton* tbtHistorico = nullptr;
        QMenu* popOpcoes = nullptr;
        QAction* AlteraroStatusdaOS1 = nullptr;
        QMenu* PopSolicitacao = nullptr;
        QAction* MenuSolicitca = nullptr;
        QAction* MenuAcompanha = nullptr;
    };
    HistoricoOS(QWidget* tela, HostOS& host, const TEstadoOS& estado, const Itens& itens);

    void tbtHistoricoClick();
    void AlteraroStatusdaOS1Click();
    void MenuSolicitcaClick();
    void MenuAcompanhaClick();
    // Each time a drop-down opens: the status item is enabled exactly while the list has rows.
    void popOpcoesPopup();

    static constexpr qint64 kDireitoStatus = 103110007;

Q_SIGNALS:
    // The open order's status was changed.
    void StatusAlterado(int idStatusOS, const QString& nome);

private:
    bool ListaComLinhas() const;
    int idOSDaLinha() const;
    Itens itens_;
};

} // namespace exq::service_orders
