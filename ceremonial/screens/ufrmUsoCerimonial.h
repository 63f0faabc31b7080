#pragma once

#include "ceremonial/UsoCerimonial.h"
#include "commissions/Public.h"
#include "core/frames/ReportScreen.h"

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
class RadioGroup;
} // namespace exq

// "Uso do Cerimonial": for a period, the cost allowance each user earned on the instalments paid
// for the ceremonial components he sold, with the orders and sales counted per branch and per
// component (three pages).
class TfrmUsoCerimonial : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmUsoCerimonial(QWidget* parent = nullptr);

    exq::MaskedEdit* edtInicio;
    exq::MaskedEdit* edtFim;
    exq::QueryCombo* cbbEmpresa;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbCoordenador;
    exq::QueryCombo* cbbFilialAdministrativa;
    exq::QueryCombo* cbbFilial;
    exq::RadioGroup* rgCerimonial;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();
    // The filters as the last "Visualizar" (or ColetaFiltros) took them.
    const exq::ceremonial::FiltroUsoCerimonial& filtro() const { return filtro_; }
    void ColetaFiltros() override;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("UsoCerimonial.fr3"); }
    bool ConfereFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QString TextoAguarde() const override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;

private:
    void MontaEmpresa();
    void MontaRegional();
    void MontaCoordenador();
    void MontaFilialAdministrativa();
    void MontaFilial();
    // The company, coordinator and regional chosen, and the administrative branch when asked.
    exq::reports::ReportFilter Organizacao(const QString& prefixo, bool comFilialAdministrativa) const;

    exq::ceremonial::FiltroUsoCerimonial filtro_;
    exq::commissions::ParametrosPremiacao parametros_;
};
