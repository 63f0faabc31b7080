#pragma once

#include "core/frames/ReportScreen.h"

class QCheckBox;
class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
class RadioGroup;
} // namespace exq

// "Serviço DPVAT": the service orders of a period whose cause of death the road-accident
// insurance (DPVAT) covers, with the requester's phones, the order's value and the DPVAT
// observation written on it: leads for the advisory service. "&Visualizar" shows the report,
// "Excel" writes the same rows as the sheet "Dpvat" with totals and opens it.
class TfrmImpServicoDpvat : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpServicoDpvat(QWidget* parent = nullptr);

    exq::MaskedEdit* EdtDtIni;
    exq::MaskedEdit* EdtDtFim;
    exq::QueryCombo* cbbFilial;
    exq::QueryCombo* cbbCausaMorte;
    exq::RadioGroup* rgDescricao;
    exq::RadioGroup* rgTipoOS;
    QCheckBox* chkFiltroTelefone;
    QPushButton* btnVisualizar;
    QPushButton* btnExcel;

    void btnVisualizarClick();
    void btnExcelClick();

    // The one statement of both buttons, from the filters as they stand.
    exq::reports::ComandoSql MontaConsulta() const;
    // The chosen order type's caption in capitals ("TODAS", "DOAÇÃO").
    QString TipoEscolhido() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ServicoDPVAT.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
};
