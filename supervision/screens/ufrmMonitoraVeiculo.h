#pragma once

// "Monitoramento de Veículo": the fleet vehicles used by the services rendered on orders in a
// window of dates and times, by the order's regional and branch and the vehicle's branch.
#include "supervision/screens/MonitorLateral.h"

class QComboBox;
class QPushButton;
namespace exq {
class MaskedEdit;
}

class TfrmMonitoraVeiculo : public exq::supervision::MonitorLateral {
    Q_OBJECT
public:
    explicit TfrmMonitoraVeiculo(QWidget* parent = nullptr);

    QComboBox* cmbRegional = nullptr;
    QComboBox* cmbFilial = nullptr;
    QComboBox* cmbFilialVeiculo = nullptr;
    exq::MaskedEdit* EdtDtInicioVeiculo = nullptr;
    exq::MaskedEdit* EdtHrInicioVeiculo = nullptr;
    exq::MaskedEdit* EdtDtFimVeiculo = nullptr;
    exq::MaskedEdit* EdtHrFimVeiculo = nullptr;
    QPushButton* btVisualizar = nullptr;

    void MontaRegional();
    void MontaFilial();
    void MontaFilialVeiculo();
    void cmbRegionalClick();
    void btVisualizarClick();
    // The refresh of the timer and of "Atualizar": with a date or time that is not one, the
    // list stays as it was and the field is marked.
    void MontaQry() override;

protected:
    void AntesDaPrimeiraAtualizacao() override;
};
