#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Monitoramento de OS": the orders of a period by region (of the providing branch), providing
// and receiving branch and status, newest first.
class TfrmImpMonitoramentoOS : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpMonitoramentoOS(QWidget* parent = nullptr);

    exq::MaskedEdit* medtDtIni;
    exq::MaskedEdit* medtDtFim;
    exq::QueryCombo* cbbRegiao;
    exq::QueryCombo* CmbFilialPrestadora;
    exq::QueryCombo* CmbFilialRecebedora;
    exq::QueryCombo* cbbStatus;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The statement of a run, from the filters collected.
    exq::reports::ComandoSql MontaQRY() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("MonitoramentoOS.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;

private:
    void MontaFiliais();

    // Collected at each run.
    int regiao_ = 0;
    int prestadora_ = 0;
    int recebedora_ = 0;
    int status_ = 0;
};
