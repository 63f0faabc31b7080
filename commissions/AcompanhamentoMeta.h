#pragma once

// The monthly tracking of the debt-recovery goals: for the overdue orders counted in a goal month,
// per debt-age band, the debt, what was agreed on them in the period (agreements of status 1) and
// what was paid on those agreements, against the goal; per branch (Analitico), per regional
// (Estrategico) and for the group (EstrategicoGeral). Each dataset is one bound statement over the
// same row set of the month's orders, each order's agreements summed before the join, so a debt
// counts once however many agreements it has.

#include "commissions/PremiacaoAtendente.h"
#include "platform/report/Dataset.h"

#include <QDate>
#include <memory>

namespace exq::db {
class Connection;
}

namespace exq::commissions {

struct FiltroAcompanhamentoMeta {
    QDate inicio{}; // the agreements' period
    QDate fim{};
    QDate competencia{}; // the goal month
    int idRegional = 0;  // 0: every one
    int idFilialAdministrativa = 0;
    int idFilial = 0;
};

enum class VisaoDaMeta { Analitico, Estrategico, EstrategicoGeral };

// The statement of a dataset. Its rows carry the band's number (nnFaixa) in band order inside each
// group; TotalAcordoDivida, TotalAcordoLancado, TotalAcordoPago and vlMeta in cents.
ComandoPremiacao ComandoAcompanhamentoMeta(VisaoDaMeta visao, const FiltroAcompanhamentoMeta& filtro);
// Its rows with QtdAnoVencido, the band's label ("60 DIAS", "1 ANO", ...), after the columns.
std::unique_ptr<exq::report::Dataset> DadosAcompanhamentoMeta(exq::db::Connection& conexao, VisaoDaMeta visao,
                                                              const FiltroAcompanhamentoMeta& filtro);
// The same, over a statement's rows read elsewhere (the report frame reads them off the window's
// thread): each row of `linhas` labelled as it is read. `linhas` outlives what is returned.
std::shared_ptr<exq::report::Dataset> MetasDasLinhas(exq::report::Dataset& linhas);

} // namespace exq::commissions
