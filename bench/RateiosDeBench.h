#pragma once

// The apportionment benchmarks' fill over the benchmark base's orders and services
// (bench/GeradorServicosOS.h): every item at a stock place of each branch, half the component and
// sub-component lines written off from the registering branch's place, item groups, apportionment
// values, a partner company on one line in twenty, the branches under five regionals and one
// company, all visible to the user `usuario`, and the back-office's entries and grave and tomb
// apportionments. Shared by the apportionment benchmark and the report preview benchmark.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/CargaEmMassa.h"
#include "bench/GeradorOS.h"
#include "bench/GeradorServicosOS.h"
#include "bench/RelatorioDeBench.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <cstdio>

namespace exq::bench {

// The first key of the fill's own rows, and the first stock movement's.
constexpr int kK = GeradorServicosOS::kPrimeiro;
constexpr int kMovimentos = 60000000;

inline void PreencheRateios(db::Connection& c, int usuario)
{
    using namespace exq::db;
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const QString k = QString::number(kK);
    const QString f0 = QString::number(bench::GeradorOS::kPrimeiraFilial);
    const int filiais = bench::TamanhoOS{}.filiais;
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO tbgEmpresa (idEmpresa, nmRazaoSocial) VALUES (%1, 'EMPRESA BENCH')").arg(k));
    c.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) SELECT %1 + i, 'REGIONAL ' || "
                          "CAST(i AS TEXT) FROM (%2) N")
               .arg(k, bench::numbers(c, 5)));
    c.exec(QStringLiteral("UPDATE tbgFilial SET idEmpresa = %1, idRegional = %1 + 1 + idFilial % 5, "
                          "flFilialPrestadoraServico = 1 WHERE idFilial > %2")
               .arg(k, f0));
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (%1, 'bench.custos')").arg(usuario));
    c.exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) SELECT %1, idFilial FROM tbgFilial "
                          "WHERE idFilial > %2")
               .arg(usuario)
               .arg(f0));
    // A stock place per branch, every item at each.
    c.exec(QStringLiteral("INSERT INTO estLocal (idLocal, nmLocal, idFilial) SELECT %1 + i, 'ESTOQUE ' || "
                          "CAST(i AS TEXT), %2 + i FROM (%3) N")
               .arg(k, f0, bench::numbers(c, filiais)));
    c.exec(QStringLiteral("INSERT INTO estItemLocal (idItemLocal, idItem, idLocal) SELECT %1 + "
                          "(I.idItem - %1) * 100 + L.idLocal - %1, I.idItem, L.idLocal FROM estItem I, estLocal L "
                          "WHERE I.idItem > %1 AND L.idLocal > %1")
               .arg(k));
    c.exec(QStringLiteral("UPDATE estItem SET idGrupo = CASE idItem % 10 WHEN 2 THEN 12 WHEN 5 THEN 45 ELSE 3 END "
                          "WHERE idItem > %1")
               .arg(k));
    c.exec(QStringLiteral("UPDATE funComponente SET vlRateio = 1000 + (idComponente % 7) * 250 WHERE idComponente > %1")
               .arg(k));
    // Millions of write-offs and line updates: keys checked and indexes built once all are written.
    CargaEmMassa(
        c, {QStringLiteral("estMovimento"), QStringLiteral("funComponenteOS"), QStringLiteral("funSubComponenteOs")},
        [&] {
            // Half the lines written off from the registering branch's place.
            c.exec(QStringLiteral(
                       "INSERT INTO estMovimento (idMovimento, idTipoMovimento, idItemLocal, idOS) "
                       "SELECT %2 + CO.idComponenteOs, 12, %1 + (CO.idComponente - %1) * 100 + O.idFilialCadastro "
                       "- %3, O.idOS FROM funComponenteOS CO JOIN funOS O ON O.idOS = CO.idOS "
                       "WHERE CO.idComponente > %1 AND CO.idComponenteOs % 2 = 0")
                       .arg(k)
                       .arg(kMovimentos)
                       .arg(f0));
            c.exec(QStringLiteral(
                       "UPDATE funComponenteOS SET idMovimento = %1 + idComponenteOs WHERE idComponente > %2 AND "
                       "idComponenteOs % 2 = 0")
                       .arg(kMovimentos)
                       .arg(k));
            c.exec(QStringLiteral("INSERT INTO estMovimento (idMovimento, idTipoMovimento, idItemLocal, idOS) "
                                  "SELECT %2 * 2 + SC.idSubComponenteOs, 12, %1 + (SC.idSubComponente - %1) * 100 + "
                                  "O.idFilialCadastro - %3, O.idOS FROM funSubComponenteOs SC "
                                  "JOIN funComponenteOS CO ON CO.idComponenteOs = SC.idComponenteOs "
                                  "JOIN funOS O ON O.idOS = CO.idOS WHERE SC.idMovimento IS NOT NULL")
                       .arg(k)
                       .arg(kMovimentos)
                       .arg(f0));
            c.exec(QStringLiteral(
                       "UPDATE funSubComponenteOs SET idMovimento = %1 * 2 + idSubComponenteOs WHERE idMovimento "
                       "IS NOT NULL")
                       .arg(kMovimentos));
            // Partner companies on one line in twenty.
            c.exec(QStringLiteral("INSERT INTO funEmpresaParceira (idParceira, nmEmpresaParceira) SELECT %1 + i, "
                                  "'PARCEIRA ' || CAST(i AS TEXT) FROM (%2) N")
                       .arg(k, bench::numbers(c, 10)));
            c.exec(QStringLiteral("UPDATE funComponenteOS SET idEmpresaParceira = %1 + 1 + idComponenteOs % 10 WHERE "
                                  "idComponenteOs % 20 = 0")
                       .arg(k));
        });
    // The back-office: a business unit per branch, entries and grave and tomb apportionments.
    const int entradas = bench::escalado(100000);
    c.exec(QStringLiteral("INSERT INTO dbPLOMAR.plmUNIDADENEGOCIO (idUNIDADENEGOCIO, nmUNIDADENEGOCIO, idFilial) "
                          "SELECT i, 'UN ' || CAST(i AS TEXT), %1 + i FROM (%2) N")
               .arg(f0, bench::numbers(c, filiais)));
    c.exec(QStringLiteral("INSERT INTO dbPLOMAR.plmLANCAMENTO (idCONTADEBITO, idCONTACREDITO, vlLANCAMENTO) SELECT "
                          "1 + i % %1, 1 + (i * 7) % %1, 1000 + i % 500 FROM (%2) N")
               .arg(filiais)
               .arg(bench::numbers(c, entradas)));
    const QString data = pg ? QStringLiteral("TIMESTAMP '2015-01-01 00:00:00' + i * %1 * INTERVAL '1 second'")
                                  .arg(10LL * 365 * 86400 / entradas)
                            : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', '2015-01-01 00:00:00', (i * %1) || ' "
                                             "seconds')")
                                  .arg(10LL * 365 * 86400 / entradas);
    c.exec(QStringLiteral("INSERT INTO dbPLOMAR.vwrateioCovaTumulo (cdOS, dtOS, vlPago, ValorLancamento, De, Para, "
                          "FilialDe, FilialPara) SELECT i, %1, 50000, 25000, 'FILIAL', 'FILIAL', %2 + 1 + i % %3, "
                          "%2 + 1 + (i * 7) % %3 FROM (%4) N")
               .arg(data, f0)
               .arg(filiais)
               .arg(bench::numbers(c, entradas)));
    tx.commit();
    if (pg) {
        for (const char* tabela :
             {"estMovimento", "funComponenteOS", "funSubComponenteOs", "estItemLocal", "estLocal", "estItem",
              "funComponente", "tbgFilial", "segVisibilidadeFilial", "funEmpresaParceira", "dbPLOMAR.plmLANCAMENTO",
              "dbPLOMAR.plmUNIDADENEGOCIO", "dbPLOMAR.vwrateioCovaTumulo"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s filled the stock write-offs, partners and %d back-office entries: %.1f s\n",
                pg ? "PostgreSQL" : "SQLite", entradas, timer.nsecsElapsed() / 1e9);
}

// The hand-written floors of "Principal" and "Resumo", checked row for row against the
// screen's statements by both benchmarks.

// The contract services of each order of the period as one text (as fnServicosContrato gives
// them); the period's orders read first. `umaVez`: the orders (and their services) worked out
// once and kept for the three kinds of line; else each kind of line reads them again (SQLite
// joins the kept rows without an index).
// `porNome`: only the orders received by the branches named :nome.
inline QString ordensDoPeriodo(const db::Dialect& d, bool umaVez, bool porNome = false)
{
    const QString servicos =
        d.engine() == db::Engine::Postgres
            ? QStringLiteral("(SELECT string_agg(TRIM(CS.dsServico), ', ' ORDER BY SC.idServicoContrato) FROM "
                             "cntServicoContrato SC JOIN cntServico CS ON CS.idServico = SC.idServico WHERE "
                             "SC.idContrato = OS.idContrato)")
            : QStringLiteral("(SELECT group_concat(S.ds, ', ') FROM (SELECT TRIM(CS.dsServico) AS ds FROM "
                             "cntServicoContrato SC JOIN cntServico CS ON CS.idServico = SC.idServico WHERE "
                             "SC.idContrato = OS.idContrato ORDER BY SC.idServicoContrato) S)");
    return QStringLiteral("WITH O AS %1MATERIALIZED (SELECT OS.idOS, OS.cdOS, OS.dtOS, OS.idFilialDestino, "
                          "OS.idTipoOS, %2 AS dsServicosContrato FROM funOS OS WHERE OS.dtOS >= :de AND "
                          "OS.dtOS < :ate%3) ")
        .arg(umaVez ? QString() : QStringLiteral("NOT "), servicos,
             porNome ? QStringLiteral(" AND OS.idFilialDestino IN (SELECT F.idFilial FROM tbgFilial F WHERE "
                                      "F.nmFilial = :nome)")
                     : QString());
}

// The lines of "Principal" by hand: the components, the sub-components and the services of the
// period's orders, `colunas` first, then each line's own columns. `naOrdemEscrita` (SQLite): every
// inner join a CROSS JOIN, which SQLite keeps in the order written, from the period's orders to
// their lines; left to itself it may start from the stock places or from every receiving branch.
inline QString linhasAMao(const QString& colunas, bool naOrdemEscrita = false)
{
    const QString fim = QStringLiteral(
        "JOIN vwItemLocal IL ON IL.idItemLocal = M.idItemLocal JOIN tbgFilial FP ON FP.idFilial = IL.idFilial "
        "JOIN tbgFilial FR ON FR.idFilial = O.idFilialDestino LEFT JOIN funTipoOS T ON T.idTipoOS = O.idTipoOS ");
    QString linhas =
        QStringLiteral("SELECT ") + colunas +
        QStringLiteral(", C.nmComponente AS Nome, CO.qtComponente * COALESCE(C.vlRateio, 0) AS Valor1, 0 AS "
                       "Valor2, 0 AS Valor3, 1 AS Ordem, 'Item (componente)' AS nmTitulo1, 'Vl. Rateio' AS "
                       "nmTitulo2, '' AS nmTitulo3, '' AS nmTitulo4, 'C' || CAST(CO.idComponenteOs AS "
                       "VARCHAR(20)) AS idLinha FROM O JOIN funComponenteOS CO ON CO.idOS = O.idOS "
                       "JOIN vwComponente C ON C.idComponente = CO.idComponente "
                       "JOIN estMovimento M ON M.idMovimento = CO.idMovimento ") +
        fim + QStringLiteral("UNION ALL SELECT ") + colunas +
        QStringLiteral(", C.nmComponente, SC.qtSubComponenteOs * COALESCE(C.vlRateio, 0), 0, 0, 1, "
                       "'Item (componente)', 'Vl. Rateio', '', '', 'S' || CAST(SC.idSubComponenteOs AS "
                       "VARCHAR(20)) FROM O JOIN funComponenteOS CO ON CO.idOS = O.idOS "
                       "JOIN funSubComponenteOs SC ON SC.idComponenteOs = CO.idComponenteOs "
                       "JOIN vwComponente C ON C.idComponente = SC.idSubComponente "
                       "JOIN estMovimento M ON M.idMovimento = SC.idMovimento ") +
        fim + QStringLiteral("UNION ALL SELECT ") + colunas +
        QStringLiteral(", SP.nmServicoPrestado, COALESCE(S.vlComissaoExecutante, 0), "
                       "COALESCE(S.vlComissaoAjudante, 0), COALESCE(S.vlCusto, 0) * COALESCE(S.qtServicoPrestado, "
                       "1), 2, 'Serviço Prestado', 'Com. Exec.', 'Com. Ajud.', 'Vl. Custo', 'P' || "
                       "CAST(S.idServicoPrestadoOS AS VARCHAR(20)) FROM O JOIN funServicoPrestadoOS S ON S.idOS = "
                       "O.idOS JOIN funServicoPrestado SP ON SP.idServicoPrestado = S.idServicoPrestado "
                       "JOIN tbgFilial FP ON FP.idFilial = S.idFilialPrestadora "
                       "JOIN tbgFilial FR ON FR.idFilial = O.idFilialDestino "
                       "LEFT JOIN funTipoOS T ON T.idTipoOS = O.idTipoOS ");
    if (naOrdemEscrita)
        linhas.replace(QRegularExpression(QStringLiteral("(?<!LEFT )JOIN ")), QStringLiteral("CROSS JOIN "));
    return linhas;
}

// "Principal" by hand, every column, in the report's order. `porNome`: the lines of the
// receiving branches named :nome (their lines one after the other for every name in order,
// nomesRecebedores, are the report's; principalPorNome).
inline QString principalAMao(const db::Dialect& d, bool umaVez, bool porNome = false)
{
    return ordensDoPeriodo(d, umaVez, porNome) +
           linhasAMao(QStringLiteral("O.idOS, O.cdOS, O.dtOS, O.dsServicosContrato, T.nmTipoOS, FP.idFilial AS "
                                     "idFilialPrestadora, FP.nmFilial AS nmFilialPrestadora, FR.idFilial AS "
                                     "idFilialRecebedora, FR.nmFilial AS nmFilialRecebedora"),
                      d.engine() == db::Engine::Sqlite) +
           QStringLiteral("ORDER BY nmFilialRecebedora, nmFilialPrestadora, cdOS, Ordem, idLinha");
}

// The receiving branches' names, in the report's order.
inline QString nomesRecebedores()
{
    return QStringLiteral("SELECT DISTINCT nmFilial FROM tbgFilial ORDER BY nmFilial");
}

// "Principal" by hand a receiving branch name at a time (`sql`: principalAMao(..., true)): the
// names, then the statement prepared once and run for each, every value of every row read (as
// text into `texto` when given). The rows read.
inline int principalPorNome(db::Connection& c, const QString& sql, const db::SqlParams& dias,
                            QStringList* texto = nullptr)
{
    QStringList nomes;
    {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.exec(nomesRecebedores());
        while (q.next())
            nomes << q.value(0).toString();
    }
    if (texto) {
        for (const QString& nome : std::as_const(nomes)) {
            db::SqlParams params = dias;
            params.add(QStringLiteral(":nome"), nome);
            *texto << linhasEmTexto(c, sql, params);
        }
        return int(texto->size());
    }
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.prepare(sql);
    int linhas = 0;
    for (const QString& nome : std::as_const(nomes)) {
        for (const auto& [name, value] : dias.items())
            q.bindValue(name, db::toBindable(value));
        q.bindValue(QStringLiteral(":nome"), nome);
        if (!q.exec())
            std::printf("bare query failed: %s\n", qPrintable(db::errorText(q)));
        const int colunas = q.record().count();
        while (q.next()) {
            for (int i = 0; i < colunas; ++i)
                q.value(i);
            ++linhas;
        }
    }
    return linhas;
}

// "Resumo" by hand: the lines' values summed per pair of branches and the receiving branch's
// company in use; no contract services (the summary shows none). On SQLite the lines are read from
// the period's orders in the order written (CROSS JOIN, the conditions in WHERE): left to itself,
// SQLite starts from the stock places and reads every line of the period once per place.
inline QString resumoAMao(const db::Dialect& d)
{
    const QString soma =
        QStringLiteral("SELECT X.idFilialPrestadora, X.nmFilialPrestadora, X.idFilialRecebedora, "
                       "X.nmFilialRecebedora, EM.idEmpresa, EM.nmRazaoSocial, SUM(X.Valor1) AS Valor1, "
                       "SUM(X.Valor2) AS Valor2, SUM(X.Valor3) AS Valor3 FROM (");
    const QString fim = QStringLiteral(") X JOIN tbgFilial FE ON FE.idFilial = X.idFilialRecebedora "
                                       "JOIN tbgEmpresa EM ON EM.idEmpresa = FE.idEmpresa WHERE EM.flDesativado = 0 "
                                       "GROUP BY X.idFilialPrestadora, X.nmFilialPrestadora, X.idFilialRecebedora, "
                                       "X.nmFilialRecebedora, EM.idEmpresa, EM.nmRazaoSocial "
                                       "ORDER BY X.nmFilialPrestadora, X.nmFilialRecebedora, EM.nmRazaoSocial");
    if (d.engine() == db::Engine::Sqlite) {
        const QString ramos = QStringLiteral("SELECT FP.idFilial AS idFilialPrestadora, FP.nmFilial AS "
                                             "nmFilialPrestadora, FR.idFilial AS idFilialRecebedora, FR.nmFilial AS "
                                             "nmFilialRecebedora, ");
        const QString periodo = QStringLiteral("WHERE OS.dtOS >= :de AND OS.dtOS < :ate ");
        const QString local = QStringLiteral("CROSS JOIN vwItemLocal IL CROSS JOIN tbgFilial FP CROSS JOIN tbgFilial "
                                             "FR CROSS JOIN vwComponente C ");
        const QString doLocal = QStringLiteral("AND IL.idItemLocal = M.idItemLocal AND FP.idFilial = IL.idFilial "
                                               "AND FR.idFilial = OS.idFilialDestino ");
        return soma + ramos +
               QStringLiteral("CO.qtComponente * COALESCE(C.vlRateio, 0) AS Valor1, 0 AS Valor2, 0 AS Valor3 "
                              "FROM funOS OS CROSS JOIN funComponenteOS CO CROSS JOIN estMovimento M ") +
               local + periodo + QStringLiteral("AND CO.idOS = OS.idOS AND M.idMovimento = CO.idMovimento ") + doLocal +
               QStringLiteral("AND C.idComponente = CO.idComponente UNION ALL ") + ramos +
               QStringLiteral("SC.qtSubComponenteOs * COALESCE(C.vlRateio, 0), 0, 0 FROM funOS OS CROSS JOIN "
                              "funComponenteOS CO CROSS JOIN funSubComponenteOs SC CROSS JOIN estMovimento M ") +
               local + periodo +
               QStringLiteral("AND CO.idOS = OS.idOS AND SC.idComponenteOs = CO.idComponenteOs "
                              "AND M.idMovimento = SC.idMovimento ") +
               doLocal + QStringLiteral("AND C.idComponente = SC.idSubComponente UNION ALL ") + ramos +
               QStringLiteral(
                   "COALESCE(S.vlComissaoExecutante, 0), COALESCE(S.vlComissaoAjudante, 0), "
                   "COALESCE(S.vlCusto, 0) * COALESCE(S.qtServicoPrestado, 1) FROM funOS OS "
                   "CROSS JOIN funServicoPrestadoOS S CROSS JOIN funServicoPrestado SP CROSS JOIN tbgFilial FP "
                   "CROSS JOIN tbgFilial FR ") +
               periodo +
               QStringLiteral("AND S.idOS = OS.idOS AND SP.idServicoPrestado = S.idServicoPrestado "
                              "AND FP.idFilial = S.idFilialPrestadora "
                              "AND FR.idFilial = OS.idFilialDestino") +
               fim;
    }
    const QString linhas =
        linhasAMao(QStringLiteral("FP.idFilial AS idFilialPrestadora, FP.nmFilial AS nmFilialPrestadora, "
                                  "FR.idFilial AS idFilialRecebedora, FR.nmFilial AS nmFilialRecebedora"));
    return QStringLiteral("WITH O AS NOT MATERIALIZED (SELECT OS.idOS, OS.cdOS, OS.idFilialDestino, OS.idTipoOS "
                          "FROM funOS OS "
                          "WHERE OS.dtOS >= :de AND OS.dtOS < :ate) ") +
           soma + linhas + fim;
}

} // namespace exq::bench
