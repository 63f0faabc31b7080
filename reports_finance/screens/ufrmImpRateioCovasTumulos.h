#pragma once

#include "core/frames/ReportScreen.h"

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Relatório de Rateio de Covas e Túmulos": the apportionment of graves and tombs of the orders
// of a period as the financial back-office records it, from one branch to another.
class TfrmImpRateioCovasTumulos : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpRateioCovasTumulos(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::QueryCombo* cmbDe;
    exq::QueryCombo* cmbPara;
    QPushButton* btnVisualizar;

    void ColetaFiltros() override;
    // The statement of a run, from the filters collected.
    exq::reports::ComandoSql MontaRelatorio() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("RateioCovaTumulo.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;

private:
    int de_ = 0;
    int para_ = 0;
};
