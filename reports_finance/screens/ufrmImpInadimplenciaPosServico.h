#pragma once

#include "core/frames/ReportScreen.h"
#include "reports_finance/InadimplenciaOSVenda.h"

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq
namespace exq::reports {
class CascataDeFiliais;
}

// "Inadimplência - Pós-Serviço": the orders of a period whose contract's oldest overdue
// instalment fell due more than three months after the order, by the contract's regional and
// branch, with the count and sum of what is overdue.
class TfrmImpInadimplenciaPosServico : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpInadimplenciaPosServico(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDtInicio;
    exq::MaskedEdit* edtDtFim;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* cbbFilial;
    QPushButton* btnVisualizar;

    exq::reports_finance::FiltrosPosServico Filtros() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("InadimplenciaPosServico.fr3"); }
    bool ConfereFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;

private:
    exq::reports::CascataDeFiliais* lugares_ = nullptr;
};
