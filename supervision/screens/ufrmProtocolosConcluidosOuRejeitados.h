#pragma once

#include "core/ufrmSimples.h"

class QPushButton;
class QTreeWidget;

// "Protocolos Concluídos ou Rejeitados": the user's protocols that wait for his answer. A
// concluded one is approved or rejected (back to the handling side with a motive); a rejected
// one is marked as read. The main window builds it with MontaProtocolos and shows it at
// start-up only when that found any.
class TfrmProtocolosConcluidosOuRejeitados : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmProtocolosConcluidosOuRejeitados(QWidget* parent = nullptr);

    QTreeWidget* lsvProtocolo = nullptr;
    QTreeWidget* lsvHistorico = nullptr;
    QPushButton* btnAprovar = nullptr;
    QPushButton* btnReprovar = nullptr;
    QPushButton* btnMarcarComoLido = nullptr;

    // Builds the list; true when it holds a protocol.
    Q_INVOKABLE bool MontaProtocolos();
    void MontaHistorico();
    void lsvProtocoloSelectItem();
    void lsvProtocoloDblClick();
    void btnAprovarClick();
    void btnReprovarClick();
    void btnMarcarComoLidoClick();

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    // Sets both statuses of the selected protocol, from the production status it was listed
    // with; false when it moved meanwhile.
    bool AlteraStatusProtocolo(int idStatusProducao, int idStatusSolicitacao);
    bool InsereHistorico(const QString& texto);
    // Answers a concluded protocol in one transaction; false (nothing stored) when refused.
    bool Responde(int idStatusProducao, int idStatusSolicitacao, const QString& historico);
    int Selecionado() const;
};
