#pragma once

// The ceremonial team premiums: each branch's (or administrative branch's) ceremonial sales in
// a period against its floor, and the premium of its service supervisor, coordinator and
// regional manager by the band that holds that share, reduced by the band that holds the
// share of the regional floor the whole regional reached.
//
// Shares are exact: a band holds the share valor / piso × 100 when it is above the band's start
// and not above its end + 0.99, compared in integers. A floor of 0 (or none) gives the share 0.
// Of two bands that hold a share, the one with the higher start. Percentages of the bands are in
// hundredths; premiums go through the premium helper, rounded once to the cent.

#include "core/frames/ReportFilter.h"
#include "platform/db/Money.h"
#include "platform/report/Expression.h"

#include <QDate>
#include <QStringList>
#include <map>
#include <vector>

namespace exq::db {
class Connection;
}
namespace exq::report {
class Dataset;
}

namespace exq::commissions {

// A band of funComissaoCerimonial.
struct FaixaCerimonial {
    int funcao = 0;        // idFuncaoCerimonial
    int tipo = 0;          // idTipoComissao: kTipoComissaoPisoFilial or kTipoComissaoPisoRegional
    int inicio = 0;        // prInicio, whole percent
    int fim = 0;           // prFinal, whole percent
    qint64 percentual = 0; // prComissao, hundredths of a percent
};

// The band holds valor / piso × 100 from its start, included, to its end + 1, left out; no band
// holds anything against a floor that is not positive.
bool FaixaContem(const FaixaCerimonial& faixa, Money valor, Money piso);
// The percentage (hundredths) of the band of `funcao` and `tipo` that holds the share; 0 when none.
qint64 PercentualDaFaixa(const std::vector<FaixaCerimonial>& faixas, int funcao, int tipo, Money valor, Money piso);
// valor / piso × 100 for the page (0 when piso is not positive); never used in a band test.
double ParticipacaoExibida(Money valor, Money piso);

struct PremioDaEquipe {
    Money antes;  // valor × P1
    Money depois; // valor × P1 × (1 − P2), rounded once
    bool operator==(const PremioDaEquipe&) const = default;
};
// The premium of `valor` at `percentual` hundredths, reduced by `reducao` hundredths.
PremioDaEquipe PremioCerimonialDaEquipe(Money valor, qint64 percentual, qint64 reducao);

struct FiltroPremiacaoCerimonial {
    QDate inicio{};
    QDate fim{};
    int idRegional = 0; // 0: every one
    int idFilialAdministrativa = 0;
    int idFilial = 0;
    bool porFilialAdministrativa = false; // "Agrupar Por Filial Administrativa"
};

// The grouped statement: per regional and branch (or administrative branch) the ceremonials'
// total in the period, the floor, and the persons of the regional's service management; the
// statement suits `engine`.
exq::reports::ComandoSql ComandoTotaisCerimonial(const FiltroPremiacaoCerimonial& filtro, exq::db::Engine engine);

// The rows of both datasets, in the report's order (function name, regional, branch):
// nmRegional, nmFilial, TotalComponente, pisoFilial, pisoRegional (cents), prAtingidaFilial,
// prAtingidaRegional (percent), nmPessoa, nmTipoFuncao, prAtingidaFilialComissao,
// prAtingidaRegionalComissao (percent), vlComissao, vlComissaoFilial (cents).
struct PremiacaoCerimonial {
    static const QStringList& campos();
    std::vector<exq::report::Row> relatorio; // coordinators and supervisors
    std::vector<exq::report::Row> gestao;    // regional service managers
};
PremiacaoCerimonial LePremiacaoCerimonial(exq::db::Connection& conexao, const FiltroPremiacaoCerimonial& filtro);

// What the premiums are worked out with besides the grouped rows: the bands, the regional floors
// and the deployment's keys of the three functions. Small: read before the grouped statement.
struct TabelasPremiacaoCerimonial {
    std::vector<FaixaCerimonial> faixas;
    std::map<int, Money> pisosRegionais;
    int coordenador = 0;
    int supervisor = 0;
    int gerente = 0;
};
TabelasPremiacaoCerimonial LeTabelasPremiacaoCerimonial(exq::db::Connection& conexao);
// Both datasets worked out of the grouped statement's rows (ComandoTotaisCerimonial), opened
// and read here to their end; reads no connection of its own, so it may run on any thread.
PremiacaoCerimonial CalculaPremiacaoCerimonial(const TabelasPremiacaoCerimonial& tabelas, exq::report::Dataset& totais);

} // namespace exq::commissions
