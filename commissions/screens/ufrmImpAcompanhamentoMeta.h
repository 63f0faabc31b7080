#pragma once

#include "commissions/AcompanhamentoMeta.h"
#include "commissions/PremiacaoAcordo.h"
#include "core/frames/ReportScreen.h"

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Impressão de Acompanhmento de Metas": for the goal month before the period, per debt-age band,
// the debt of the month's overdue orders, what was agreed on them in the period and what was paid,
// against the goal; per branch, per regional and for the group.
class TfrmImpAcompanhamentoMeta : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpAcompanhamentoMeta(QWidget* parent = nullptr);

    exq::MaskedEdit* edtInicial;
    exq::MaskedEdit* edtFinal;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* cbbFilial;
    QPushButton* btnVisualizar;

    const exq::commissions::FiltroAcompanhamentoMeta& Filtro() const { return filtro_; }

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("AcompanhamentoMetaInadimplencia.fr3"); }
    bool ConfereFiltros() override;
    void ColetaFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    void MontaFilialAdm();
    void MontaFilial();

    exq::commissions::FiltroAcompanhamentoMeta filtro_;
    exq::commissions::Competencia competencia_;
};
