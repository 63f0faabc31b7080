#pragma once

// "Uso do Cerimonial": the cost allowance the users who sold ceremonial components earned on the
// instalments paid for them, in orders and in sales, with the orders and sales counted per branch
// of the users and per component. One bound statement reads each commissioned ceremonial component
// beside each paid instalment of its order or sale; the premium rules give each row's allowance
// and the three datasets are grouped from those rows as they are read.

#include "commissions/Public.h"
#include "core/frames/ReportFilter.h"
#include "platform/report/Dataset.h"

#include <QDate>
#include <functional>
#include <memory>

namespace exq::db {
class Connection;
}

namespace exq::ceremonial {

// "Cerimonial Cadastrado".
enum class CerimonialCadastrado { Todos = 0, Sim = 1, Nao = 2 };

struct FiltroUsoCerimonial {
    QDate inicio; // the order's or the sale's date, whole days
    QDate fim;
    // 0: every one; each on the branch of the component's sale.
    int idEmpresa = 0;
    int idRegional = 0;
    int idCoordenador = 0;
    int idFilialAdministrativa = 0;
    int idFilial = 0;
    CerimonialCadastrado cerimonial = CerimonialCadastrado::Todos;
    int servicoForaDasOrdens = 0; // the plan service whose components orders leave out
};

// The one statement: per row the part ('O' order, 'V' sale), the order or sale, the component,
// the commissioned user and his current branch, the component's allowance, the order's or sale's
// invoiced total, the instalment, its payment method and the user's share.
exq::reports::ComandoSql ComandoUsoCerimonial(const exq::db::Connection& conexao, const FiltroUsoCerimonial& filtro);

struct DadosUsoCerimonial {
    // nmFilialAdministrativa, nmFilial, nmLogin, nmUsuario, vlComissao (cents).
    std::unique_ptr<exq::report::MemoryDataset> comissao;
    // nmFilialAdministrativa, nmFilial, QtdOS, QtdVenda.
    std::unique_ptr<exq::report::MemoryDataset> quantidade;
    // nmComponente, QtOS, QtVenda.
    std::unique_ptr<exq::report::MemoryDataset> componente;
};

// Runs the statement once and groups its rows: the allowance per user (order rows by the
// attendant's rules on parameters 571, 572 and 741, sale rows by the component-sale rules on 573
// and 574), each order and sale counted once per branch and per component.
DadosUsoCerimonial LeUsoCerimonial(exq::db::Connection& conexao, const FiltroUsoCerimonial& filtro,
                                   const exq::commissions::ParametrosPremiacao& parametros);
// The same grouping of the statement's rows read elsewhere (`linhas`, opened and read through).
DadosUsoCerimonial AgrupaUsoCerimonial(exq::report::Dataset& linhas,
                                       const exq::commissions::ParametrosPremiacao& parametros);

// What a report works out of the statement's rows for each dataset, the rows read elsewhere (the
// report frame reads them off the window's thread): the first of the three worked out groups the
// rows once, the other two take their part of that grouping and never read their own rows (on the
// program's connection their statement does not run).
struct AgrupamentoUsoCerimonial {
    using Trabalho = std::function<std::shared_ptr<exq::report::Dataset>(exq::report::Dataset& linhas)>;
    Trabalho comissao;
    Trabalho quantidade;
    Trabalho componente;
};
AgrupamentoUsoCerimonial AgrupaUsoCerimonialDasLinhas(const exq::commissions::ParametrosPremiacao& parametros);

} // namespace exq::ceremonial
