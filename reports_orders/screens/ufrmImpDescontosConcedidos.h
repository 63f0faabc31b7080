#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq
namespace exq::reports {
class CascataDeFiliais;
}

// "Relatório - Descontos Concedidos": for the orders of a period, every order component with its
// discount and seller, each order's payments per payment method, the average discount per
// component and each payment method's share of the total.
class TfrmImpDescontosConcedidos : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpDescontosConcedidos(QWidget* parent = nullptr);

    exq::QueryCombo* cbbEmpresa;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* cbbFilial;
    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    exq::reports::ComandoSql MontaComponenteOS() const;
    exq::reports::ComandoSql MontaValoresOS() const;
    exq::reports::ComandoSql MontaResumoComponente() const;
    exq::reports::ComandoSql MontaResumoFormaPagamento() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("DescontosConcedidos.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    // The period and the order's registering branch, the same for the four statements.
    exq::reports::ReportFilter Filtros(const QString& prefixo = QStringLiteral("f")) const;

    exq::reports::CascataDeFiliais* lugares_ = nullptr;
    int idEmpresa = 0;
    int idRegional = 0;
    int idFilialAdm = 0;
    int idFilial = 0;
};
