#pragma once

#include "core/frames/ReportScreen.h"

class QComboBox;
class QPushButton;

namespace exq {
class MaskedEdit;
}
namespace exq::reports_finance {
class RegionalEFiliais;
}

// "Vendas de Os's": each order and component sale of a period with its value, credits,
// discount, net total, launched and paid amounts and what is left to launch; a summary per
// branch with the count of those left to launch, and one per payment method with its share of
// what was launched and paid.
class TfrmImprValoresOS : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImprValoresOS(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    QComboBox* CmbRegional;
    QComboBox* cmbFilialP;
    QComboBox* cbbFilialR;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    // The statements of a run, from the filters as they stand.
    exq::reports::ComandoSql MontaRelatorio() const;
    exq::reports::ComandoSql MontaResumoFilial() const;
    exq::reports::ComandoSql MontaResumoFormaPagamento() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ValoresOS.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QString TextoAguarde() const override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;

private:
    // The orders and the sales of the period, unordered: the list orders them, the branch
    // summary reads them as they come.
    exq::reports::ComandoSql Detalhe() const;

    exq::reports_finance::RegionalEFiliais* lugares;
};
