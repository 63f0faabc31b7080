#pragma once

// The rows of the component-sale premium report: one per user sharing in a sale and paid
// instalment of it in the period, with what the instalment releases of the sale's commissioned
// components to him. The statement gives one row per component; the rules compute each
// component's part and the rows of one user and instalment are summed as they are read.

#include "commissions/Premiacao.h"
#include "commissions/PremiacaoAtendente.h"
#include "platform/report/Dataset.h"

#include <QDate>
#include <memory>

namespace exq::db {
class Connection;
}

namespace exq::commissions {

struct FiltroPremiacaoVenda {
    QDate inicio;
    QDate fim;
    int idCoordenador = 0; // 0: every one; the three on the component's selling branch
    int idEmpresa = 0;
    int idRegional = 0;
    int idFilial = 0;          // "Filial Prestadora:", the sale's branch
    int idFilialAtendente = 0; // the sharing user's own branch
    int idUsuario = 0;         // "Usuário Cadastro:", the seller of the sale
    int idUsuarioPremia = 0;   // "Usuário Venda:", the component's commissioned user
};

// The one bound statement: the live instalments of sales paid in the period, per sharing user
// and commissioned component, in user and payment order.
ComandoPremiacao ComandoPremiacaoVenda(const exq::db::Connection& conexao, const FiltroPremiacaoVenda& filtro);

// One row per user and paid instalment: nmUsuario, cdVenda, cdReferencia, dtPago, vlPago,
// nmFormaPagamento, vlCom (the components' allowances, unweighted), dsFormaPagamento, Cargo,
// nmFilial and vlComissao (whole cents: the sum of each component's part, each rounded; 0 for a
// sale whose order lacks the death certificate).
std::unique_ptr<exq::report::Dataset>
DadosPremiacaoVenda(exq::db::Connection& conexao, const FiltroPremiacaoVenda& filtro, const RegrasVenda& regras);
// The same, over the statement's rows read elsewhere (the report frame reads them off the window's
// thread): the rows of `linhas` summed and completed as they are read. `linhas` outlives what is
// returned.
std::shared_ptr<exq::report::Dataset> PremiosDeVendaDasLinhas(exq::report::Dataset& linhas, const RegrasVenda& regras);

} // namespace exq::commissions
