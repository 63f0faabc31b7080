#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Respostas Pós-Serviços": the answers of the order screen's after-service questionnaire for
// the orders of a period, by regional, administrative branch and branch of the order.
class TfrmImpOSPosServico : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpOSPosServico(QWidget* parent = nullptr);

    exq::MaskedEdit* medtDtIni;
    exq::MaskedEdit* medtDtFim;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilialAdministrativa;
    exq::QueryCombo* cbbFilial;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The statement of a run, from the filters collected.
    exq::reports::ComandoSql MontaRelatorio() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("OSPosServico.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    void MontaRegional();
    void MontaFilialAdministrativa();
    void MontaFilial();

    // Collected at each run.
    int regional_ = 0;
    int filialAdministrativa_ = 0;
    int filial_ = 0;
};
