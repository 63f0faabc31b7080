#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Monitoramento de Lançamento": the orders of a period whose instalments do not cover their
// value net of credits and discounts, with the difference, per receiving branch.
class TfrmImpMonitoramentoLancamentoOS : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpMonitoramentoLancamentoOS(QWidget* parent = nullptr);

    exq::MaskedEdit* medtDtIni;
    exq::MaskedEdit* medtDtFim;
    exq::QueryCombo* cbbRegiao;
    exq::QueryCombo* cbbFilialAdm;
    // Labelled "Filial Recebedora:": the receiving branch.
    exq::QueryCombo* CmbFilialPrestadora;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The statement of a run, from the filters collected.
    exq::reports::ComandoSql MontaQRY() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("MonitoramentoLancamentoOS.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;

private:
    void MontaFiliaisAdm();
    void MontaFiliais();

    // Collected at each run.
    int regiao_ = 0;
    int filialAdm_ = 0;
    int filial_ = 0;
};
