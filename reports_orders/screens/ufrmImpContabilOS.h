#pragma once

#include "core/frames/ReportScreen.h"

#include <QDate>
#include <QList>
#include <QString>

class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Relatório Contábil das OS": the private orders (without a plan contract) of a period, by
// status, type and branches, with their value, newest first.
class TfrmImpContabilOS : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpContabilOS(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDe;
    exq::MaskedEdit* edtAte;
    exq::CheckList* clbStatusOS;
    exq::CheckList* clbTipoOS;
    exq::QueryCombo* CmbCoordenador;
    exq::QueryCombo* CmbEmpresa;
    exq::QueryCombo* CmbRegional;
    exq::QueryCombo* CmbFilialOrigem;
    exq::QueryCombo* CmbFilialDestino;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The statement of a run, from the filters collected.
    exq::reports::ComandoSql MontaQRY() const;

    // The keys of the ticked statuses and order types.
    QList<int> StatusOS;
    QList<int> TipoOS;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("OSContabil.fr3"); }
    QList<Consulta> MontaConsultas() override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;

private:
    void MontaFiliaisOrigem();

    // Collected at each run.
    int origem_ = 0;
    int destino_ = 0;
};
