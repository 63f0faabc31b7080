#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QPushButton;
class TIntegerEdt;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq
namespace exq::reports {
class CascataDeFiliais;
}

// "Deadline - Serviço Exequorio": the transfers of a period with the vehicle's time on each,
// the kilometres of the order and the time from the order's opening to its first transfer,
// with the kilometres, services, orders and time summed per vehicle.
class TfrmImpDeadlineServicoExequorio : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpDeadlineServicoExequorio(QWidget* parent = nullptr);

    exq::MaskedEdit* medtDtIni;
    exq::MaskedEdit* medtDtFim;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilialAdministrativa;
    exq::QueryCombo* cmbFilialPrestadora;
    exq::QueryCombo* cmbFilialRecebedora;
    exq::QueryCombo* cmbServicoPrestado;
    exq::QueryCombo* cmbVeiculo;
    TIntegerEdt* edtNumOS;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The transfers, without their order (the summary reads them so), and the summary.
    exq::reports::ComandoSql MontaRelatorio(bool ordenado = true) const;
    exq::reports::ComandoSql MontaResumo() const;
    // The warning that the service or vehicle filter leaves transfers of the orders out.
    QString Aviso() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("DeadlineServicoExequorio.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;

private:
    void MontaFilialRecebedora();
    void MontaServicoPrestado();
    void MontaVeiculo();

    exq::reports::CascataDeFiliais* lugares_ = nullptr;
    // Collected at each run.
    int numeroOS_ = 0;
    int regional_ = 0;
    int filialAdministrativa_ = 0;
    int prestadora_ = 0;
    int recebedora_ = 0;
    int servico_ = 0;
    int veiculo_ = 0;
};
