#pragma once

#include "commissions/ResultadoCerimonial.h"
#include "core/frames/ReportScreen.h"

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Premiação Cerimonial Gestão": per branch, the result of the period's ceremonials, the service
// staff's premiums on the sales above the branch's floor and the management's share of what
// remains.
class TfrmImpComissaoGestaoCerimonial : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpComissaoGestaoCerimonial(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilial;
    QPushButton* btnVisualizar;

    const exq::commissions::FiltroResultadoCerimonial& Filtro() const { return filtro_; }

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ComissaoCerimonialGestao.fr3"); }
    void ColetaFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    void MontaFilial();

    exq::commissions::FiltroResultadoCerimonial filtro_;
};
