#pragma once

#include "core/frames/ReportScreen.h"

#include <QString>

class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Solicitações de Exclusões": the requests to delete an order filed in a period, with the
// reason, who asked, and when, how and by whom each was answered; by status.
class TfrmImpSolicitacaoExclusoes : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpSolicitacaoExclusoes(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::QueryCombo* cbbStatus;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The statement of a run, from the filters collected.
    exq::reports::ComandoSql MontaRelatorio() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("SolicitacaoExclusao.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;

private:
    int status_ = 0;
};
