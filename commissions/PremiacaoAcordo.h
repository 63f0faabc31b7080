#pragma once

// The agreement premiums: on every agreement instalment paid in a period of one month, the premium
// of the executor, the manager, GEARE and the superintendent, each at the percentage of the
// agreement commission band (funComissaoAcordo) that holds the payment's delay, and the premium
// value of the executor branch's regional in the competence (funPremiacaoAcordoRegional). One
// bound statement gathers the rows, the premium rules compute, the engine receives rows.

#include "commissions/PremiacaoAtendente.h"
#include "platform/report/Dataset.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace exq::db {
class Connection;
}

namespace exq::commissions {

// The competence of a period: the first day of the month before its start, when both dates fall
// in the same month of the same year.
struct Competencia {
    std::optional<QDate> data; // empty: refused
    QString recusa;            // the message of a refusal
    // "yyyy-MM-dd", as the templates and the dumps show it.
    QString texto() const { return data ? data->toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
};
Competencia CompetenciaDoPeriodo(const QDate& inicio, const QDate& fim);

// The table of each regional's agreement premium per competence.
inline constexpr const char* kFunPremiacaoAcordoRegional = "funPremiacaoAcordoRegional";

struct FiltroPremiacaoAcordo {
    QDate inicio{};
    QDate fim{};
    QDate competencia{};
    int idCoordenador = 0; // 0: every one; the three of the executor's branch
    int idEmpresa = 0;
    int idRegional = 0;
    int idFilialExecutante = 0;
    int idFilialRateio = 0;   // the order's destination branch
    int idFilialPagadora = 0; // the branch of the role's person
    int idUsuario = 0;        // the role's person
};

// The one bound statement: the four roles' rows of the agreement instalments not deleted, paid with
// more than 0 in the period, each with the band that holds its delay (a payment before its due
// date takes the band that holds 0); ordered by person, order and payment.
ComandoPremiacao ComandoPremiacaoAcordo(const exq::db::Connection& conexao, const FiltroPremiacaoAcordo& filtro);

// The statement's rows, one per instalment and role (of two stored bands holding the delay, the
// one with the higher start), with vlComissao (whole cents: vlPago × vlPercentual ÷ 100, rounded
// once; Null without a band).
std::unique_ptr<exq::report::Dataset> DadosPremiacaoAcordo(exq::db::Connection& conexao,
                                                           const FiltroPremiacaoAcordo& filtro);
// The same, over the statement's rows read elsewhere (the report frame reads them off the window's
// thread): each row of `linhas` completed as it is read. `linhas` outlives what is returned.
std::shared_ptr<exq::report::Dataset> PremiosDeAcordoDasLinhas(exq::report::Dataset& linhas);

// The premium of a role: vlPago × percentual ÷ 100, percentual in hundredths of a percent (5 %
// is 500), rounded once to the cent, half away from zero.
Money PremioDeAcordo(Money vlPago, qint64 percentual);

} // namespace exq::commissions
