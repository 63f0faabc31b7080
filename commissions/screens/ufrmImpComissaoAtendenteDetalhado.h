/*
 * Declares the screen for the detailed attendants' premiums, which plugs into ReportScreen by
 * overriding its steps and keeps a single piece of state of its own.
 */
#pragma once

#include "commissions/PremiacaoAtendente.h"
#include "core/frames/ReportScreen.h"

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Premiação por Atendente (detalhado)": the component allowances per attendant of the orders
// with an instalment paid in the period.
class TfrmImpComissaoAtendenteDetalhado : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpComissaoAtendenteDetalhado(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::QueryCombo* CmbCoordenador;
    exq::QueryCombo* CmbEmpresa;
    exq::QueryCombo* CmbRegional;
    exq::QueryCombo* cmbFilial;
    exq::QueryCombo* cmbFilialAtendente;
    exq::QueryCombo* cmbUsuario;
    QPushButton* btnVisualizar;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ComissaoAtendenteDetalhado.fr3"); }
    void ColetaFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    // Ends by calling MontaUsuarios, so a caller that needs both lists refilled calls only this
    // one.
    void MontaFiliais();
    void MontaUsuarios();

    // Written by ColetaFiltros and read by MontaConsultas, so it holds the choices of the last
    // run.
    exq::commissions::FiltroPremiacaoAtendente filtro_;
};
