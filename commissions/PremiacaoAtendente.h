#pragma once

// The rows of the attendant premium report: one per attendant sharing in an order and paid
// instalment of it in the period, with the premium and its rule worked out by the premium rules
// as the rows are read (the statement gathers, the rules compute, nothing is held in memory).

#include "commissions/Premiacao.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Dataset.h"

#include <QDate>
#include <QString>
#include <memory>

namespace exq::db {
class Connection;
}

namespace exq::commissions {

struct FiltroPremiacaoAtendente {
    QDate inicio;
    QDate fim;
    int idCoordenador = 0; // 0: every one; the four on the order's registering branch
    int idEmpresa = 0;
    int idRegional = 0;
    int idFilial = 0;          // "Filial Prestadora da OS:"
    int idFilialAtendente = 0; // the attendant's own branch
    int idUsuario = 0;
};

struct ComandoPremiacao {
    QString sql;
    exq::db::SqlParams params;
};

// The one bound statement of the report: the instalments not deleted paid in the period, not of a
// debt agreement, per attendant of the order's share, in attendant and payment order.
ComandoPremiacao ComandoPremiacaoAtendente(const exq::db::Connection& conexao, const FiltroPremiacaoAtendente& filtro);

// The statement's rows with vlComissao (whole cents) and dsFormaPagamento after its columns.
std::unique_ptr<exq::report::Dataset> DadosPremiacaoAtendente(exq::db::Connection& conexao,
                                                              const FiltroPremiacaoAtendente& filtro,
                                                              const RegrasAtendente& regras);
// The same, over the statement's rows read elsewhere (the report frame reads them off the window's
// thread): each row of `linhas` completed as it is read. `linhas` outlives what is returned.
std::shared_ptr<exq::report::Dataset> PremiosDasLinhas(exq::report::Dataset& linhas, const RegrasAtendente& regras);

} // namespace exq::commissions

namespace exq::commissions {

// The detailed report: one row per attendant of an order's share and component line of the
// orders with a live instalment (not of a debt agreement) paid in the period; "Usuário:" filters
// the order's registering user. After the statement's columns: vlComissaoInformada (the line's
// allowance when the attendant is its commissioned user), vlComissao (the allowance times the
// attendant's share, to the cent) and comissionar ("SIM" when the line has an allowance), all 0 or
// "NÃO" for an order without the death certificate.
ComandoPremiacao ComandoPremiacaoAtendenteDetalhado(const FiltroPremiacaoAtendente& filtro);
std::unique_ptr<exq::report::Dataset> DadosPremiacaoAtendenteDetalhado(exq::db::Connection& conexao,
                                                                       const FiltroPremiacaoAtendente& filtro);
// The same, over the detailed statement's rows read elsewhere, as PremiosDasLinhas.
std::shared_ptr<exq::report::Dataset> PremiosDetalhadosDasLinhas(exq::report::Dataset& linhas);

} // namespace exq::commissions
