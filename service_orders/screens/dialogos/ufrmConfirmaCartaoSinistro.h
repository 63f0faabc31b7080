#pragma once

#include "core/ufrmSimples.h"

#include <QDateTime>
#include <QList>

class QLabel;
class QPushButton;
class QTreeWidget;

// The user's insured orders whose claim card was sent and waits for his confirmation that the
// client received it. "Confirmar" asks for a short description, moves the claim from "card
// sent" to finished and records the change in its history. The main window shows it at start-up
// only when MontaQry finds a claim.
class TfrmConfirmaEntregaCartaoSinistro : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmConfirmaEntregaCartaoSinistro(QWidget* parent = nullptr);

    QLabel* Panel1 = nullptr;
    QTreeWidget* LSV = nullptr;
    QPushButton* btnConfirma = nullptr;

    // A row of the list's query.
    struct Linha {
        int cdOS = 0;
        int idOS = 0;
        QString nmPessoa;
        QDate dtOS; // the list shows the day
        int idAnaliseSinistro = 0;
    };
    QList<Linha> qryDados;

    // Runs the list's query; true when it found a claim.
    bool MontaQry();
    // Fills the list from the query's rows, then lets them go.
    void MontaLista();
    void btnConfirmaClick();

    bool FormKeyDown(QKeyEvent* event) override;
};
