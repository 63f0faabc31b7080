#pragma once

#include "core/frames/ReportScreen.h"

class QCheckBox;
class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Relatório por Tipo de Aposentadoria": the orders of a period whose deceased had a retirement
// type, with the person who asked for the funeral and the phones of both, by receiving branch:
// leads for a survivor's pension.
class TfrmImpAposentadoria : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpAposentadoria(QWidget* parent = nullptr);

    exq::MaskedEdit* EdtDtIni;
    exq::MaskedEdit* EdtDtFim;
    exq::QueryCombo* cbbFilial;
    exq::QueryCombo* cbbAposentadoria;
    QCheckBox* chkFiltroTelefone;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();
    exq::reports::ComandoSql MontaRelatorio() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("Aposentadoria.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
};
