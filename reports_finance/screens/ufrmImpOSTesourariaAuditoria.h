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

// "Relatório de OS - Tesouraria / Auditoria": for the treasury and the auditors, each order of
// a period with its instalments (those of its debt agreements included) summed per payment
// method, and the user who registered it.
class TfrmImpOSTesourariaAuditoria : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpOSTesourariaAuditoria(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    QComboBox* CmbRegional;
    QComboBox* cmbFilialP;
    QComboBox* cbbFilialR;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();
    exq::reports::ComandoSql MontaRelatorio() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ValoresOSTesouraria.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QString TextoAguarde() const override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;

private:
    exq::reports_finance::RegionalEFiliais* lugares;
};
