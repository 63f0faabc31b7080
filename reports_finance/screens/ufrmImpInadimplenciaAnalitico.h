#pragma once

#include "reports_finance/screens/TelaInadimplenciaOSVenda.h"

// "Inadimplência Analítico": a line per order or sale of a period that has an overdue unpaid
// instalment, with its instalment counts and sums, deceased, contract and holder.
class TfrmImpInadimplenciaAnalitico : public TelaInadimplenciaOSVenda {
    Q_OBJECT
public:
    explicit TfrmImpInadimplenciaAnalitico(QWidget* parent = nullptr);

    exq::MaskedEdit* edtOSDe;
    exq::MaskedEdit* edtOSAte;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("InadimplenciaAnalitico.fr3"); }
    QList<Consulta> MontaConsultas() override;
};
