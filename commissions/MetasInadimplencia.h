#pragma once

// What the goal screen and its band editor write and read of the debt-recovery goals, on the
// session's connection. Each write runs in one transaction: a procedure that refuses
// (Retorno -1) or fails undoes the whole action and throws exq::db::DbError.

#include "commissions/FaixasInadimplencia.h"
#include "platform/db/Connection.h"

#include <QList>

namespace exq::commissions {

// A new goal month with the overdue debts of each regional, in the order given; the new
// month's key.
int GeraCompetencia(exq::db::Connection& conexao, const QDate& mes, int idUsuario, const QList<int>& regionais);

// One line of the period list: a band's orders and overdue total in the month.
struct DividaDaFaixa {
    int faixa = 0;
    int qtdOS = 0;
    Money total;
};
// The bands with debt in the month, highest band first.
QList<DividaDaFaixa> DividasDaCompetencia(exq::db::Connection& conexao, int idCompetencia);

// The month's goal: prMeta (hundredths of a percent) and vlMeta as given, the month's bands,
// and for every regional and branch with overdue debt in the month its own debt per band at
// `percentual`, each band rounded to whole reais; goal rows already there are updated.
void GravaMetas(exq::db::Connection& conexao, int idCompetencia, qint64 percentual, Money vlMeta,
                const ValoresPorFaixa& faixasDoMes);

// The limits of a branch's hand edit within its goal month: the bands of its regional's goal
// (meta) and of the goals of all the regional's branches, the branch included (total).
struct LimitesDaFilial {
    Money meta, total;
};
LimitesDaFilial LimitesDeFilial(exq::db::Connection& conexao, int idCompetenciaFilial);

// A branch's goal bands set by hand.
void AlteraIntervalosFilial(exq::db::Connection& conexao, int idCompetenciaFilial, const ValoresPorFaixa& faixas);
// A regional's goal bands set by hand, passed on to the regional's branches with debt in the
// month: per band the share of the regional's debt (a whole percentage) applied to each
// branch's debt, in whole reais; a band in which the regional has no debt gives its branches 0.
void AlteraIntervalosRegional(exq::db::Connection& conexao, int idCompetenciaRegional, const ValoresPorFaixa& faixas);

} // namespace exq::commissions
