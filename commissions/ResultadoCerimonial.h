#pragma once

// The result of each branch's ceremonials in a period: their sales, discounts, costs and the
// ceremonialists' commissions, the premiums of the service staff on the sales above the branch's
// floor and what remains, with the management's share of it. The ceremonial costs report shows
// the same per branch.
//
// The staff premiums are fixed shares of the surplus, the weighted sales (each ceremonial's Total
// × (1 − prc)) less the floor (none counting 0): none when the surplus is not positive. Each
// premium and the management's share are exact and rounded once to the cent, half away from zero.

#include "commissions/Premiacao.h"
#include "core/frames/ReportFilter.h"
#include "platform/db/Money.h"
#include "platform/report/Expression.h"

#include <QDate>
#include <QStringList>
#include <memory>
#include <vector>

namespace exq::db {
class Connection;
}
namespace exq::report {
class Dataset;
}

namespace exq::commissions {

inline constexpr Taxa kTaxaSupervisorServico{15, 3};     // 1.5 %
inline constexpr Taxa kTaxaGerenteRegionalServico{1, 2}; // 1 %
inline constexpr Taxa kTaxaCoordenadorServico{5, 3};     // 0.5 %
inline constexpr Taxa kParticipacaoGestao{1, 1};         // 10 % of the result

struct PremiosSobreOPiso {
    Money supervisor;
    Money gerenteRegional;
    Money coordenador;
    Money soma() const { return supervisor + gerenteRegional + coordenador; }
    bool operator==(const PremiosSobreOPiso&) const = default;
};
// The staff premiums on `ponderado` above `piso`.
PremiosSobreOPiso PremiosDaEquipeSobreOPiso(Money ponderado, Money piso);
// The management's share of a result; negative for a loss.
Money ParticipacaoDaGestao(Money resultado);

struct FiltroResultadoCerimonial {
    QDate inicio{};
    QDate fim{};
    int idRegional = 0; // 0: every one
    int idFilial = 0;
};

// Per regional and branch (a branch counts for the regional whose service management covers it):
// the sums of its ceremonials in the period and the weighted sales, in regional and branch order;
// the statement suits `engine`.
exq::reports::ComandoSql ComandoResultadoCerimonial(const FiltroResultadoCerimonial& filtro, exq::db::Engine engine);

// The rows of the result, one per branch: idRegional, nmRegional, idFilial, nmFilial,
// vlPisoCerimonial, vlComponente, vlDesconto, vlCustos, vlComissao, ComissaoSupervisorServico,
// ComissaoGerenteRegionalServico, ComissaoCoordenador, vlEquipe, vlTotal (sales − discounts −
// costs − commissions − vlEquipe) and vlGestao; amounts in cents.
struct ResultadoCerimonial {
    static const QStringList& campos();
    std::vector<exq::report::Row> linhas;
};
ResultadoCerimonial LeResultadoCerimonial(exq::db::Connection& conexao, const FiltroResultadoCerimonial& filtro);
// The same from the rows of ComandoResultadoCerimonial read beforehand.
ResultadoCerimonial ResultadoDasLinhas(exq::report::Dataset& linhas);
// The same as a report's dataset (fields as `campos()`), for a report screen's statement whose
// rows it works out.
std::shared_ptr<exq::report::Dataset> ResultadoComoDataset(exq::report::Dataset& linhas);

} // namespace exq::commissions
