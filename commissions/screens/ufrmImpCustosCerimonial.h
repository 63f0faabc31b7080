#pragma once

#include "commissions/CustosCerimonial.h"
#include "core/frames/ReportScreen.h"

class QCheckBox;
class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Custos com Cerimonial": per regional and branch the ceremonials' sales, discounts, costs,
// ceremonialists' commissions, staff premiums and "Liquidez", with every ceremonial and its cost
// items when "Exibir Detalhamento" is ticked; previewed, or written as a workbook ("Excell").
class TfrmImpCustosCerimonial : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpCustosCerimonial(QWidget* parent = nullptr);

    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilial;
    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    QCheckBox* chkDetalhamento;
    QPushButton* btnVisualizar;
    QPushButton* btnExcell;

    // "Excell": the workbook written and opened; its path, empty when none was saved.
    QString btnExcellClick();
    const exq::commissions::FiltroResultadoCerimonial& Filtro() const { return filtro_; }

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("CustosCerimonial.fr3"); }
    void ColetaFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    void OcultaPaginas(exq::report::Report& relatorio) override;

private:
    void MontaFilial();

    exq::commissions::FiltroResultadoCerimonial filtro_;
};
