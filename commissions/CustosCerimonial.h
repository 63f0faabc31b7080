#pragma once

// The ceremonial costs report: per regional and branch what the period's ceremonials sold and
// cost, the ceremonialists' commissions, the staff premiums and what remains ("Liquidez"), and
// every ceremonial with its cost items; previewed, or written as a workbook of a summary sheet
// ("Custos com Cerimonial") and, with the detail, a second sheet ("Custos Detalhados").

#include "commissions/ResultadoCerimonial.h"
#include "core/frames/ReportFilter.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace exq::db {
class Connection;
}
namespace exq::excel {
class ReportWorkbook;
}
namespace exq::report {
class Dataset;
}

namespace exq::commissions {

// One row per ceremonial of a branch the regional's management covers, in branch-name, code and
// component order: idCerimonial, codigo, nmRegional, nmFilial, nmComponente, dtCerimonial,
// vlComponente, vlDesconto, vlCustos, vlCerimonialistas, vlTotal (sales − discount − costs −
// commissions × (1 − prc)), the five cost items and nmFilialVenda (the selling branch of a sale,
// "- OS -" for an order).
exq::reports::ComandoSql ComandoCustosCerimonial(const FiltroResultadoCerimonial& filtro);

struct LinhaResumoCustos {
    QString nmRegional, nmFilial;
    Money vendido, desconto, custos, comissao, equipe, liquidez;
};
struct LinhaDetalheCustos {
    QString nmRegional, nmFilial, codigo, nmComponente, nmFilialVenda;
    QDate data;
    Money valor, desconto, custos, grafica, rozorizevuzi, adornos, deslocamento, outros, cerimonialistas, liquidez;
};

QList<LinhaResumoCustos> LeResumoCustos(exq::db::Connection& conexao, const FiltroResultadoCerimonial& filtro);
QList<LinhaDetalheCustos> LeDetalheCustos(exq::db::Connection& conexao, const FiltroResultadoCerimonial& filtro);
// The same from rows read beforehand: the summary from the result of the branches, the detail
// from the rows of ComandoCustosCerimonial.
QList<LinhaResumoCustos> ResumoDeCustos(const ResultadoCerimonial& resultado);
QList<LinhaDetalheCustos> DetalheDasLinhas(exq::report::Dataset& linhas);

// The summary sheet, and the detail sheet after it when `detalhe` is given. Every TOTAL and
// grand-total formula keeps the value it gives. A period without rows gives each sheet's titles
// alone. `inicio` and `fim` are the period as typed.
void MontaExcel(exq::excel::ReportWorkbook& livro, const QList<LinhaResumoCustos>& resumo,
                const QList<LinhaDetalheCustos>* detalhe, const QString& inicio, const QString& fim);

} // namespace exq::commissions
