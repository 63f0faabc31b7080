#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Pós-Serviço Sintético": the after-service calls on the orders of a period (the current month
// by default), counted per status and per user who made them, by regional, administrative
// branch and branch of the order, user and status.
class TfrmImpPosServicoSintetico : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpPosServicoSintetico(QWidget* parent = nullptr);

    exq::MaskedEdit* medtDtIni;
    exq::MaskedEdit* medtDtFim;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilialAdministrativa;
    exq::QueryCombo* cbbFilial;
    exq::QueryCombo* cbbUsuario;
    exq::QueryCombo* cbbStatus;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The statement of a run, from the filters collected.
    exq::reports::ComandoSql MontaRelatorio() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("OSPosServicoSintetico.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;

private:
    void MontaRegionais();
    void MontaFiliaisAdministrativas();
    void MontaFiliais();
    void MontaUsuarios();
    void MontaStatus();

    // Collected at each run.
    int regional_ = 0;
    int filialAdministrativa_ = 0;
    int filial_ = 0;
    int usuario_ = 0;
    int status_ = 0;
};
