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

// "OS para Clientes Inadimplentes": the orders of a period rendered under a contract whose
// current standing is a default one, with the holder and the standing.
class TfrmImpOSParaClientesInadimplentes : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpOSParaClientesInadimplentes(QWidget* parent = nullptr);

    exq::MaskedEdit* edtOSDe;
    exq::MaskedEdit* edtOSAte;
    exq::QueryCombo* cmbCoordenador;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* cmbFilial;
    QPushButton* Button1;

    exq::reports_finance::FiltrosClientesInadimplentes Filtros() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("OSParaClientesInadimplentes.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    exq::reports::CascataDeFiliais* lugares_ = nullptr;
};
