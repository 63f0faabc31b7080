#pragma once

// "OS's Com Valores abaixo do Lançado": the orders whose launched invoices fall short of their
// net total, yellow when nothing is launched yet and red when part is; "Localizar" narrows the
// list to one order number until the next refresh.
#include "supervision/screens/MonitorLateral.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmMonitoraLancamento : public exq::supervision::MonitorLateral {
    Q_OBJECT
public:
    explicit TfrmMonitoraLancamento(QWidget* parent = nullptr);

    QLineEdit* edtLocalizar = nullptr;
    QPushButton* btnLocalizar = nullptr;
    QLabel* lblTotal = nullptr;

    // Empties the search, then refreshes (also the timer's step).
    void btnAtualizarClick() override;
    void btnLocalizarClick();
    void MontaQry() override;
};
