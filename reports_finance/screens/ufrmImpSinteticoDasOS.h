#pragma once

#include "core/frames/ReportScreen.h"
#include "reports_finance/ReceitasEPagamentos.h"

class QCheckBox;
class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
class QueryCombo;
class RadioGroup;
} // namespace exq

// "Relatório Sintético das OS / Venda": per providing (or selling) branch, the instalments of the
// orders and sales of a period, those paid and their sums.
class TfrmImpSinteticoDasOS : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpSinteticoDasOS(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDe;
    exq::MaskedEdit* edtAte;
    exq::CheckList* clbStatusOS;
    exq::CheckList* clbTipoOS;
    exq::QueryCombo* CmbCoordenador;
    exq::QueryCombo* CmbEmpresa;
    exq::QueryCombo* CmbRegional;
    exq::QueryCombo* CmbFilialOrigem;
    exq::QueryCombo* CmbFilialDestino;
    QCheckBox* cbRecebedora;
    exq::RadioGroup* rdgTipoAtendimento;
    exq::RadioGroup* rgTipo;
    QPushButton* btnVisualizar;

    // The filters of the next run, as the screen stands.
    exq::reports_finance::FiltrosSinteticoDasOS Filtros() const;
    // The captions of the ticked statuses and order types: all of them when none or every one
    // is ticked.
    QString TextoStatus() const;
    QString TextoTipoOS() const;

    // Refills the providing branches for the coordinator, company and regional chosen.
    void MontaFilialOrigem();

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("SinteticoDasOS.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
};
