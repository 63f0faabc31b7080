#pragma once

#include "core/frames/ReportScreen.h"
#include "reports_finance/ReceitasEPagamentos.h"

class QHBoxLayout;
class QPushButton;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq
namespace exq::reports {
class CascataDeFiliais;
}

// What the cash report and the cash-payment audit share: the period of the payments (today at
// opening) and the cascading coordinator, company, regional, administrative branch, branch and
// user, all on the branch of the user who recorded the payment.
class TelaPagamentos : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::QueryCombo* CmbCoordenador;
    exq::QueryCombo* CmbEmpresa;
    exq::QueryCombo* CmbRegional;
    exq::QueryCombo* cbbFilialAdm;
    exq::QueryCombo* cmbFilial;
    exq::QueryCombo* cmbUsuario;
    QPushButton* btnVisualizar;

    exq::reports_finance::FiltrosPagamentos Filtros() const;
    // The active users of the branches the lists above leave, by login.
    void MontaUsuario();

protected:
    struct Textos {
        const char* filiaisAdm;
        // The user list's first item when a branch is chosen; empty: "-- Todos os usuários de
        // <branch> --".
        const char* usuariosDaFilial;
    };
    TelaPagamentos(const Textos& textos, QWidget* parent);

    // Where a screen adds its own fields, under the lists.
    QHBoxLayout* extras_ = nullptr;

    void PrimeiraExibicao() override;

private:
    exq::reports::CascataDeFiliais* lugares_ = nullptr;
    Textos textos_;
};
