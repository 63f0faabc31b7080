#pragma once

#include "platform/db/Connection.h"
#include "platform/db/SqlValue.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

namespace exq::reports {

// One statement of a report: its SQL text, the values bound to it and how PostgreSQL plans it.
struct ComandoSql {
    QString sql;
    exq::db::SqlParams params;
    exq::db::Connection::Plan plano = exq::db::Connection::Plan::ForValues;

    // The text and values as the dump shows them: each list of keys spelled out as one
    // value per key, under the names the data layer binds them.
    ComandoSql expandido() const;
};

// A condition with "?" where each value goes, in order: {"OS.flOSDeMembro = ?", {1}}.
// An empty text is no condition (the "all" item of an option group).
struct Condicao {
    QString texto;
    QVariantList valores;
};

// An outer statement that reads a detail statement's rows as a derived table, to group or rank
// them: selecao + " FROM (" + the detail + ") " + alias + fim. Both texts may hold "?" where a
// value of the outer statement goes, in order (selecao first): a HAVING bound, a ranking's
// limit. PostgreSQL wants every derived table named, hence the alias.
struct TabelaDerivada {
    QString selecao;
    QString alias = QStringLiteral("X");
    QString fim;
    QVariantList valores;
};

// The detail as the derived table of the outer statement, so that a summary or a ranking sees
// exactly the rows of its list:
//   ComandoSql lista = filtro.comando("SELECT SP.nmServicoPrestado, OS.idOS FROM ...");
//   ComandoSql resumo = envolve(lista, {"SELECT X.nmServicoPrestado, COUNT(*) AS Qtd", "X",
//                                       "GROUP BY X.nmServicoPrestado HAVING COUNT(*) > ?", {1}});
// The detail's text appears once and its values stay bound once, under their names; each value
// of the outer statement takes a name none of the detail's has. A wrapped statement may be
// wrapped again (a ranking over a grouping). The plan is the detail's.
ComandoSql envolve(const ComandoSql& detalhe, const TabelaDerivada& externo);

// The rows of each part one after the other (UNION ALL), as a report lists orders and sales
// together, each part closed by a filter of its own. A part's value whose name an earlier part
// took is bound under a free name, so each part keeps its own values. The plan is the first
// part's. Neither part ends in an ORDER BY: the whole is ordered by whoever reads it (the list
// by its columns' names, a summary not at all).
ComandoSql uniaoTotal(const QList<ComandoSql>& partes);

// The optional conditions of a report statement, built from the screen's filters: one
// " AND ..." line per filter in force, every value bound under a name of its own. The same
// filter may close several statements (a list and its summary), so that all see the same rows.
//   ReportFilter f;
//   f.periodo("OS.dtOS", inicio, fim).chaves("FD.idFilial", recebedoras);
//   ComandoSql c = f.comando("SELECT ... FROM funOS OS ...", "ORDER BY OS.cdOS");
class ReportFilter {
public:
    // The values are bound as ":<prefixo><n>"; a statement closed by two filters (an inner part
    // and the outer one) gives each a prefix of its own.
    explicit ReportFilter(const QString& prefixo = QStringLiteral("f")) : prefixo_(prefixo) {}

    // Whole days: from the start day on, up to the day after the end day, exclusive. The
    // column may be a DATE or a date-time column.
    ReportFilter& periodo(const QString& coluna, const QDate& inicio, const QDate& fim);
    // Two instants on a date-time column: from the start on, up to the end, exclusive (the end
    // day is not advanced).
    ReportFilter& periodo(const QString& coluna, const QDateTime& inicio, const QDateTime& fim);
    // The ticked keys of a check list: "coluna IN (...)"; nothing ticked, no condition. A list
    // with every key still leaves out the rows whose column is empty.
    ReportFilter& chaves(const QString& coluna, const QList<int>& chaves);
    // The key of a single-choice list: "coluna = key", except for the sentinel (0) and no
    // choice (-1), which add nothing.
    ReportFilter& escolha(const QString& coluna, int chave);
    // A condition with its values.
    ReportFilter& condicao(const Condicao& condicao);
    // The chosen item of an option group, from the table of its items' conditions; an index
    // outside the table adds nothing.
    ReportFilter& opcao(const QList<Condicao>& itens, int indice);
    // A switch: its condition only when it is on.
    ReportFilter& se(bool ligado, const Condicao& condicao);

    // The condition lines, each beginning with " AND ".
    QString texto() const { return linhas_; }
    const exq::db::SqlParams& parametros() const { return params_; }
    bool vazio() const { return linhas_.isEmpty(); }

    // `inicio` + " WHERE 1 = 1" + the lines + `fim` (grouping, ordering).
    ComandoSql comando(const QString& inicio, const QString& fim = {}) const;

private:
    QString novoNome();
    ReportFilter& linha(const QString& texto);
    ReportFilter& limites(const QString& coluna, const QVariant& inicio, const QVariant& fimExclusivo);
    QString prefixo_;
    exq::db::SqlParams params_;
    QString linhas_;
    int proximo_ = 0;
};

} // namespace exq::reports
