#pragma once

#include "commissions/ParametrosPremiacao.h"
#include "commissions/PremiacaoVenda.h"
#include "core/frames/ReportScreen.h"

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Premiação Venda Comp.": what each sale instalment paid in the period releases of the sale's
// commissioned components to each user who shares in the sale.
class TfrmImpComissaoVendaComponente : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpComissaoVendaComponente(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::QueryCombo* CmbCoordenador;
    exq::QueryCombo* CmbEmpresa;
    exq::QueryCombo* CmbRegional;
    exq::QueryCombo* cmbFilial;
    exq::QueryCombo* cmbFilialAtendente;
    exq::QueryCombo* cmbUsuario;
    exq::QueryCombo* cbbUsuarioPremia;
    QPushButton* btnVisualizar;

    const exq::commissions::FiltroPremiacaoVenda& Filtro() const { return filtro_; }

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ComissaoVendaComponentes.fr3"); }
    bool ConfereFiltros() override;
    void ColetaFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    void MontaFiliais();
    void MontaUsuarios();

    exq::commissions::FiltroPremiacaoVenda filtro_;
    exq::commissions::ParametrosPremiacao parametros_;
};
