#pragma once

// "Monitoramento de OS": the orders open or executed, green while at most three days old and
// red after, out-of-area orders in blue.
#include "supervision/screens/MonitorLateral.h"

class QLabel;

class TfrmMonitoraOS : public exq::supervision::MonitorLateral {
    Q_OBJECT
public:
    explicit TfrmMonitoraOS(QWidget* parent = nullptr);

    QLabel* lblTitulo = nullptr;

    void MontaQry() override;
    // The row's colour: blue for an order out of the area of operation.
    static constexpr int kColunaForaAtuacao = 5;
};
