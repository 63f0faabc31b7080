#pragma once

// The sale screen's toolbar work on the list's sale that is not a page's: "Histórico", the
// requests to delete the sale ("Solicitação") and the representative ("Opções").
#include "sales/screens/HostVenda.h"

class QAction;
class QMenu;
class QToolButton;

class SolicitacoesVenda : public QObject {
    Q_OBJECT
public:
    struct Itens {
        QToolButton* tbtHistorico = nullptr;
        QMenu* PopSolicitacao = nullptr;
        QAction* MenuSolicitca = nullptr;
        QAction* MenuAcompanha = nullptr;
        QMenu* popOpcoes = nullptr;
        QAction* AlteraroRepresentante = nullptr;
    };
    SolicitacoesVenda(QObject* pai, HostVenda& host, const Itens& itens);

    static constexpr qint64 kDireitoRepresentante = 103130006;

    void tbtHistoricoClick();
    void MenuSolicitcaClick();
    void MenuAcompanhaClick();
    // Each time a drop-down opens: the representative's item follows its right.
    void popOpcoesPopup();
    bool NaoAlteraRepresentante() const;
    void AlteraroRepresentanteClick();

private:
    qint64 idVendaDaLinha() const;
    HostVenda& host_;
    Itens itens_;
};
