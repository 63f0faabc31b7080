#pragma once

#include "commissions/FaixasInadimplencia.h"
#include "core/ufrmSimples.h"

#include <array>

class QLabel;
class QPushButton;

namespace exq {
class MoneyEdit;
} // namespace exq

// "Editar Intervalos Manualmente": the six goal bands of one regional or one branch in a
// goal month, changed by hand as long as the rows the limit covers stay within it. A regional's
// new bands are passed on to its branches in proportion to their debts. The goal screen sets
// the fields and the six amounts before showing it modally.
class TfrmEditaIntervalos : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEditaIntervalos(QWidget* parent = nullptr);

    bool flRegional = false;
    int idChave = 0;       // idCompetenciaRegional or idCompetenciaFilial
    int idCompetencia = 0; // the goal month (a regional's)
    exq::Money Meta;       // the limit the sum may not exceed
    // On entry the sum of the bands of every row the limit covers, this row included; once
    // shown, the sum of the other rows.
    exq::Money VlTotal;
    exq::Money vlNovoTotal;

    QLabel* lblNome = nullptr;
    std::array<exq::MoneyEdit*, exq::commissions::kFaixasInadimplencia> edtFaixas{}; // by band, 0 to 5
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnConfirmarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    exq::Money somaDosCampos() const;
};
