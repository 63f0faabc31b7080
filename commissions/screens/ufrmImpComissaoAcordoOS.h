#pragma once

#include "commissions/PremiacaoAcordo.h"
#include "core/frames/ReportScreen.h"

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Premiação de Acordo de OS": on every agreement instalment paid in a period of one month, the
// premium of the executor, the manager, GEARE and the superintendent by the days of delay, and
// the regional's premium value of the competence.
class TfrmImpComissaoAcordoOS : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpComissaoAcordoOS(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::QueryCombo* CmbCoordenador;
    exq::QueryCombo* CmbEmpresa;
    exq::QueryCombo* CmbRegional;
    exq::QueryCombo* cmbFilialExecutante;
    exq::QueryCombo* CmbFilialRateio;
    exq::QueryCombo* cmbFilialPagadora;
    exq::QueryCombo* cmbUsuario;
    QPushButton* btnVisualizar;

    const exq::commissions::FiltroPremiacaoAcordo& Filtro() const { return filtro_; }

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ComissaoAcordoOS.fr3"); }
    bool ConfereFiltros() override;
    void ColetaFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    void MontaFilialExecutante();
    void MontaUsuario();

    exq::commissions::FiltroPremiacaoAcordo filtro_;
    exq::commissions::Competencia competencia_;
};
