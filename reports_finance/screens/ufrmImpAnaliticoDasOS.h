#pragma once

#include "core/frames/ReportScreen.h"
#include "reports_finance/ReceitasEPagamentos.h"

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
class RadioGroup;
} // namespace exq

// "Analítico das OS/Venda": a line per order or sale of a period with what it is worth, what its
// instalments invoiced and what was paid, by the registering (or selling) branch, its
// administrative branch and the user who registered or sold it.
class TfrmImpAnaliticoDasOS : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpAnaliticoDasOS(QWidget* parent = nullptr);

    exq::MaskedEdit* edtOSDe;
    exq::MaskedEdit* edtOSAte;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* CmbFilial;
    exq::QueryCombo* cmbUsuario;
    exq::RadioGroup* rdgTipoAtendimento;
    exq::RadioGroup* rgTipo;
    QPushButton* btnVisualizar;

    exq::reports_finance::FiltrosAnaliticoDasOS Filtros() const;

    void MontaFilial();
    void MontaUsuario();

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("AnaliticoDasOS.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
};
