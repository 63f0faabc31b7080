#pragma once

#include "reports_finance/screens/TelaInadimplenciaOSVenda.h"

// "Inadimplência Sintético": the orders and sales of a period with an overdue unpaid
// instalment, summed per branch.
class TfrmImpInadimplenciaSintetico : public TelaInadimplenciaOSVenda {
    Q_OBJECT
public:
    explicit TfrmImpInadimplenciaSintetico(QWidget* parent = nullptr);

    exq::MaskedEdit* edtDe;
    exq::MaskedEdit* edtAte;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("InadimplenciaSintetico.fr3"); }
    QList<Consulta> MontaConsultas() override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;
};
