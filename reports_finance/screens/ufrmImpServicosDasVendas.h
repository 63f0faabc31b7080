#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Serviços das Vendas": each service rendered for a sale of a period, with its executor,
// assistant, vehicle, route and the service's catalogue cost and commissions, and the count per
// service. The place filters read the branch that provided the service; its lists are filled
// once, when the screen is first shown.
class TfrmImpServicosDasVendas : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpServicosDasVendas(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::QueryCombo* CmbEmpresa;
    exq::QueryCombo* CmbRegional;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* cmbFilial;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The services, without their order (the summary reads them so), and the count per service.
    exq::reports::ComandoSql MontaRelatorio(bool ordenado = true) const;
    exq::reports::ComandoSql MontaResumo() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ServicosDasVendas.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    // Collected at each run.
    int empresa_ = 0;
    int regional_ = 0;
    int filialAdm_ = 0;
    int filial_ = 0;
};
