#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Hist. de Contingência": the orange and red alerts raised when a branch had too many open
// orders, in a period, by branch or newest first.
class TfrmImpHistoricoContingencia : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpHistoricoContingencia(QWidget* parent = nullptr);

    exq::MaskedEdit* medtDtIni;
    exq::MaskedEdit* medtDtFim;
    exq::QueryCombo* CmbFilialPrestadora;
    QComboBox* CmbTipoAlerta;
    QRadioButton* rbOrdernarFilial;
    QRadioButton* rbOrdenarData;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The statement of a run, from the filters collected.
    exq::reports::ComandoSql MontaQRY() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("HistoricoContingencia.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;

private:
    // Collected at each run.
    int filial_ = 0;
    QString alerta_;
    bool porFilial_ = true;
};
