#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Os's Sem Certdidões": the orders of a period registered without the death certificate or
// declaration attached, by regional, providing branch and receiving branch.
class TfrmImpOsSemCertidoes : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpOsSemCertidoes(QWidget* parent = nullptr);

    exq::MaskedEdit* medtDtIni;
    exq::MaskedEdit* medtDtFim;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilial;
    exq::QueryCombo* cbbFilialRecebora;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The statement of a run, from the filters collected.
    exq::reports::ComandoSql MontaRelatorio() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("OsSemCertidoes.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;

private:
    void MontaRegionais();
    void MontaFiliais();
    void MontaFiliaisRecebedoras();

    // Collected at each run.
    int regional_ = 0;
    int filial_ = 0;
    int recebedora_ = 0;
};
