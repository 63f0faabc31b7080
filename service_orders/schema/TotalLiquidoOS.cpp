// The net total of each order and what its instalments launched, for every screen and report
// that compares the two. Net total: the component lines (quantity times unit value less the
// line's discount, exact in centavos), less the order's credit, its discount, its fee credit and
// the discount of its agreement in status 1 (the latest agreement when there are several).
// Launched: the invoices linked to the order that are not deleted. Lines and invoices are each
// summed on their own, never multiplied by a join.
//
// Two views give the same rows. vwTotalLiquidoOS sums each order by its own sub-queries: reading
// one order reads only its own lines. vwTotalLiquidoOSAgrupado sums each table once, grouped by
// order, and joins the sums to the orders: reading most orders at once, a server that plans the
// per-order sub-queries row by row (PostgreSQL) runs them hundreds of thousands of times.
//
// The order also keeps both sums in its own row (vlSomaComponentes, vlSomaLancada), moved by
// triggers on both engines whenever the lines, the links to invoices or the invoices are
// written. vwLancamentoAbaixoOS reads them for the orders launched below their net total, from
// a partial index of the orders launched below their lines less their own credits.
#include "core/TabelasDaOS.h"
#include "platform/db/Schema.h"
#include "service_orders/Public.h"

namespace {

// The parts shared by both views: a line's amount, the invoices that launch, the agreement that
// counts and how the columns are made from them.
const QString kValorDaLinha = QStringLiteral("CO.qtComponente * CO.vlComponente - CO.vlDesconto");
const QString kFaturasLancadas =
    QStringLiteral("funFaturaOS FO JOIN vwFaturaComAcordoOS_REL F ON F.idFatura = FO.idFatura AND F.flExcluida = 0");
const QString kAcordoVigente = QStringLiteral("A.idStatusAcordo = 1");

// The discount of the agreement that counts for funOS O, 0 without one.
QString descontoDoAcordo()
{
    return exq::service_orders::DescontoDoAcordoVigente(QStringLiteral("O.idOS"));
}

// The view over `partes`, which gives idOS, vlTotalComponente, vlCredito, vlDesconto,
// vlCreditoTaxaDoExequorio, vlDescontoAcordo and vlLancado of each order.
QString totalDasPartes(const QString& partes)
{
    return QStringLiteral("SELECT P.idOS, P.vlTotalComponente, P.vlCredito, P.vlDesconto, "
                          "P.vlCreditoTaxaDoExequorio, P.vlDescontoAcordo, "
                          "P.vlTotalComponente - P.vlCredito - P.vlDesconto - P.vlCreditoTaxaDoExequorio - "
                          "P.vlDescontoAcordo AS vlTotal, P.vlLancado FROM (") +
           partes + QStringLiteral(") P");
}

// The order's own columns, from funOS O.
const QString kDaOrdem =
    QStringLiteral("COALESCE(O.vlCredito, 0) AS vlCredito, COALESCE(O.vlDesconto, 0) AS vlDesconto, "
                   "COALESCE(O.vlCreditoTaxaDoExequorio, 0) AS vlCreditoTaxaDoExequorio");

QString porOrdem()
{
    return totalDasPartes(
        QStringLiteral("SELECT O.idOS, COALESCE((SELECT SUM(") + kValorDaLinha +
        QStringLiteral(") FROM funComponenteOS CO WHERE CO.idOS = O.idOS), 0) AS vlTotalComponente, ") + kDaOrdem +
        QStringLiteral(", ") + descontoDoAcordo() +
        QStringLiteral(" AS vlDescontoAcordo, COALESCE((SELECT SUM(F.vlFatura) FROM ") + kFaturasLancadas +
        QStringLiteral(" WHERE FO.idOS = O.idOS), 0) AS vlLancado FROM funOS O"));
}

QString agrupado()
{
    return totalDasPartes(
        QStringLiteral("SELECT O.idOS, COALESCE(C.vlTotalComponente, 0) AS vlTotalComponente, ") + kDaOrdem +
        QStringLiteral(", COALESCE(A.vlDesconto, 0) AS vlDescontoAcordo, COALESCE(L.vlLancado, 0) AS vlLancado "
                       "FROM funOS O "
                       "LEFT JOIN (SELECT CO.idOS, SUM(") +
        kValorDaLinha +
        QStringLiteral(") AS vlTotalComponente FROM funComponenteOS CO GROUP BY CO.idOS) C ON C.idOS = O.idOS "
                       "LEFT JOIN (SELECT FO.idOS, SUM(F.vlFatura) AS vlLancado FROM ") +
        kFaturasLancadas +
        QStringLiteral(" GROUP BY FO.idOS) L ON L.idOS = O.idOS "
                       "LEFT JOIN (SELECT A.idOS, A.vlDesconto FROM funAcordoOS A WHERE ") +
        kAcordoVigente +
        QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM funAcordoOS B WHERE B.idOS = A.idOS AND B.idStatusAcordo = "
                       "A.idStatusAcordo AND B.idAcordo > A.idAcordo)) A ON A.idOS = O.idOS"));
}

// The order's kept lines less its own credits, over funOS named by `prefixo` ("O." or nothing).
QString linhasMenosCreditos(const QString& prefixo)
{
    return QStringLiteral("%1vlSomaComponentes - COALESCE(%1vlCredito, 0) - COALESCE(%1vlDesconto, 0) - "
                          "COALESCE(%1vlCreditoTaxaDoExequorio, 0)")
        .arg(prefixo);
}

// The orders launched below their lines less their own credits: as an agreement's discount is
// never negative, every order launched below its net total is one of them. The partial index and
// the view write it alike, so that the view reads the index. Neither keeps an order type: which
// types are left out (donations) is the deployment's, bound by each reader.
QString lancadoAbaixo(const QString& prefixo)
{
    return QStringLiteral("%1vlSomaLancada < ").arg(prefixo) + linhasMenosCreditos(prefixo);
}

// The orders launched below their net total, from the kept sums: idOS, cdOS, dtOS,
// idFilialCadastro, idFilialDestino, idTipoOS, vlTotal and vlLancado.
QString lancamentoAbaixo()
{
    const QString total = linhasMenosCreditos(QStringLiteral("O.")) + QStringLiteral(" - ") + descontoDoAcordo();
    return QStringLiteral("SELECT O.idOS, O.cdOS, O.dtOS, O.idFilialCadastro, O.idFilialDestino, O.idTipoOS, ") +
           total + QStringLiteral(" AS vlTotal, O.vlSomaLancada AS vlLancado FROM funOS O WHERE ") +
           lancadoAbaixo(QStringLiteral("O.")) + QStringLiteral(" AND O.vlSomaLancada < ") + total;
}

// The writers of the kept sums. Each moves a sum by what the rows written add or take away, so
// that two workstations writing lines of one order at once both count (the order's row is locked
// between them). The lines count as the views count them; the launched sum counts each link to
// an invoice not deleted (an invoice linked to two orders launches in each).

// For each table: the funOS column it moves, its columns that move it, and what its rows count.
// SQLite, one row: the UPDATE of funOS that adds (%2 "+") or takes away ("-") what the row %1
// (NEW or OLD) counts. PostgreSQL, the rows of the transition table %1: (idOS, vl), what each
// adds (%2 empty) or takes away ("-").
struct SomaGuardada {
    const char* tabela;
    const char* coluna;
    const char* movem;
    const char* sqlite;
    const char* postgres;
    // PostgreSQL: a link first takes a share lock on its invoices, so that it waits for whoever
    // changes one of them and the change waits for it; the later one sees the other's rows.
    bool travaFaturas = false;
};

const SomaGuardada kSomas[] = {
    {"funComponenteOS", "vlSomaComponentes", "idOS, qtComponente, vlComponente, vlDesconto",
     "UPDATE funOS SET vlSomaComponentes = vlSomaComponentes %2 (%1.qtComponente * %1.vlComponente - "
     "%1.vlDesconto) WHERE idOS = %1.idOS;",
     "SELECT R.idOS, %2(R.qtComponente * R.vlComponente - R.vlDesconto) AS vl FROM %1 R"},
    {"funFaturaOS", "vlSomaLancada", "idOS, idFatura",
     "UPDATE funOS SET vlSomaLancada = vlSomaLancada %2 COALESCE((SELECT SUM(F.vlFatura) FROM cntFatura F "
     "WHERE F.idFatura = %1.idFatura AND F.flExcluida = 0), 0) WHERE idOS = %1.idOS;",
     "SELECT R.idOS, %2COALESCE(F.vlFatura, 0) AS vl FROM %1 R JOIN cntFatura F ON F.idFatura = R.idFatura "
     "AND F.flExcluida = 0",
     true},
    {"cntFatura", "vlSomaLancada", "idFatura, vlFatura, flExcluida",
     "UPDATE funOS SET vlSomaLancada = vlSomaLancada %2 CASE WHEN %1.flExcluida = 0 THEN COALESCE(%1.vlFatura, 0) "
     "ELSE 0 END * (SELECT COUNT(*) FROM funFaturaOS FO WHERE FO.idFatura = %1.idFatura AND FO.idOS = funOS.idOS) "
     "WHERE idOS IN (SELECT FO.idOS FROM funFaturaOS FO WHERE FO.idFatura = %1.idFatura);",
     "SELECT FO.idOS, %2(CASE WHEN R.flExcluida = 0 THEN COALESCE(R.vlFatura, 0) ELSE 0 END) AS vl FROM %1 R "
     "JOIN funFaturaOS FO ON FO.idFatura = R.idFatura"},
};

QString conta(const char* modelo, const QString& linhas, const QString& sinal)
{
    return QString::fromLatin1(modelo).arg(linhas, sinal);
}

QString gatilhosSqlite()
{
    QString script;
    for (const SomaGuardada& s : kSomas) {
        QStringList mudou;
        for (const QString& c : QString::fromLatin1(s.movem).split(QStringLiteral(", ")))
            mudou << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
        const QString nome = QStringLiteral("tr%1_soma").arg(QLatin1String(s.tabela));
        const QString tabela = QString::fromLatin1(s.tabela);
        script += QStringLiteral("CREATE TRIGGER %1_ins AFTER INSERT ON %2 BEGIN %3 END;")
                      .arg(nome, tabela, conta(s.sqlite, QStringLiteral("NEW"), QStringLiteral("+")));
        script += QStringLiteral("CREATE TRIGGER %1_del AFTER DELETE ON %2 BEGIN %3 END;")
                      .arg(nome, tabela, conta(s.sqlite, QStringLiteral("OLD"), QStringLiteral("-")));
        script += QStringLiteral("CREATE TRIGGER %1_upd AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %5 %6 END;")
                      .arg(nome, QLatin1String(s.movem), tabela, mudou.join(QStringLiteral(" OR ")),
                           conta(s.sqlite, QStringLiteral("OLD"), QStringLiteral("-")),
                           conta(s.sqlite, QStringLiteral("NEW"), QStringLiteral("+")));
    }
    return script;
}

// PostgreSQL: one trigger per statement and event, with the rows written in transition tables
// (novo, velho), summed per order before each order's row is written once.
QString gatilhosPostgres()
{
    QString script;
    for (const SomaGuardada& s : kSomas) {
        const auto corpo = [&s](const QStringList& tabelas) {
            QString sql;
            QStringList fontes;
            for (const QString& t : tabelas) {
                if (s.travaFaturas)
                    sql += QStringLiteral("PERFORM 1 FROM cntFatura F JOIN %1 R ON R.idFatura = F.idFatura "
                                          "FOR SHARE OF F; ")
                               .arg(t);
                fontes << conta(s.postgres, t, t == u"velho" ? QStringLiteral("-") : QString());
            }
            return sql + QStringLiteral("UPDATE funOS O SET %1 = O.%1 + D.vl FROM (SELECT X.idOS, SUM(X.vl) AS vl "
                                        "FROM (%2) X GROUP BY X.idOS) D WHERE O.idOS = D.idOS AND D.vl <> 0;")
                             .arg(QLatin1String(s.coluna), fontes.join(QStringLiteral(" UNION ALL ")));
        };
        const QString funcao = QStringLiteral("fnSoma_%1").arg(QLatin1String(s.tabela));
        script += QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                 "IF TG_OP = 'INSERT' THEN %2 ELSIF TG_OP = 'DELETE' THEN %3 ELSE %4 END IF; "
                                 "RETURN NULL; END $$;")
                      .arg(funcao, corpo({QStringLiteral("novo")}), corpo({QStringLiteral("velho")}),
                           corpo({QStringLiteral("novo"), QStringLiteral("velho")}));
        const struct {
            const char* sufixo;
            const char* evento;
            const char* tabelas;
        } eventos[] = {{"ins", "INSERT", "NEW TABLE AS novo"},
                       {"del", "DELETE", "OLD TABLE AS velho"},
                       {"upd", "UPDATE", "OLD TABLE AS velho NEW TABLE AS novo"}};
        for (const auto& e : eventos)
            script += QStringLiteral("CREATE TRIGGER tr%1_soma_%2 AFTER %3 ON %1 REFERENCING %4 FOR EACH STATEMENT "
                                     "EXECUTE FUNCTION %5();")
                          .arg(QLatin1String(s.tabela), QLatin1String(e.sufixo), QLatin1String(e.evento),
                               QLatin1String(e.tabelas), funcao);
    }
    return script;
}

} // namespace

QString exq::service_orders::DescontoDoAcordoVigente(const QString& chaveDaOrdem)
{
    return QStringLiteral("COALESCE((SELECT A.vlDesconto FROM funAcordoOS A WHERE A.idOS = %1 AND ").arg(chaveDaOrdem) +
           kAcordoVigente + QStringLiteral(" ORDER BY A.idAcordo DESC LIMIT 1), 0)");
}

namespace {

const bool registeredTotalLiquidoOS = [] {
    // The debt agreements of an order, with the columns the net total reads.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1110_service_orders_acordos_os"),
        QStringLiteral("CREATE TABLE funAcordoOS ("
                       " idAcordo {{ID}},"
                       " idOS INTEGER NOT NULL REFERENCES funOS (idOS),"
                       " dtAcordo {{DATETIME}},"
                       " idStatusAcordo INTEGER,"
                       " vlDesconto BIGINT);"
                       "CREATE INDEX ixFunAcordoOS_OS ON funAcordoOS (idOS, idStatusAcordo, idAcordo)"),
    });
    // The order's lines and instalments by order hold what the totals read: both views read the
    // indexes alone, not the rows.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1420_service_orders_indices_do_total_liquido"),
        QStringLiteral("DROP INDEX ixFunComponenteOS_OS;"
                       "CREATE INDEX ixFunComponenteOS_OS ON funComponenteOS "
                       "(idOS, idComponente, qtComponente, vlComponente, vlDesconto);"
                       "DROP INDEX ixFunFaturaOS_OS;"
                       "CREATE INDEX ixFunFaturaOS_OS ON funFaturaOS (idOS, idFatura)"),
    });
    // The sums kept on the order and their triggers, the orders there are filled in one
    // statement, and the orders launched below their lines by date. The triggers on the invoices
    // (a table of contracts) keep a column of the order, so they are written here, after both.
    const QString colunas = QStringLiteral("ALTER TABLE funOS ADD COLUMN vlSomaComponentes BIGINT NOT NULL DEFAULT 0;"
                                           "ALTER TABLE funOS ADD COLUMN vlSomaLancada BIGINT NOT NULL DEFAULT 0;");
    const QString preenche =
        QStringLiteral("UPDATE funOS SET vlSomaComponentes = COALESCE((SELECT SUM(") + kValorDaLinha +
        QStringLiteral(") FROM funComponenteOS CO WHERE CO.idOS = funOS.idOS), 0), vlSomaLancada = "
                       "COALESCE((SELECT SUM(F.vlFatura) FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = "
                       "FO.idFatura AND F.flExcluida = 0 WHERE FO.idOS = funOS.idOS), 0);"
                       "CREATE INDEX ixFunOS_lancadoAbaixo ON funOS (dtOS) WHERE ") +
        lancadoAbaixo(QString());
    exq::db::Migrations::add({QStringLiteral("20261214_0740_service_orders_somas_da_os"), QString(),
                              colunas + gatilhosPostgres() + preenche, colunas + gatilhosSqlite() + preenche});
    // The orders launched short carry in their index every column the view reads of them: the
    // launch monitor reads its list from the index alone, not from the orders' rows, each on a
    // page of its own over the whole table.
    exq::db::Migrations::add({QStringLiteral("20261214_1120_service_orders_lancado_abaixo_coberto"),
                              QStringLiteral("DROP INDEX ixFunOS_lancadoAbaixo;"
                                             "CREATE INDEX ixFunOS_lancadoAbaixo ON funOS (dtOS, idOS, cdOS, "
                                             "idFilialCadastro, idFilialDestino, idTipoOS, vlSomaComponentes, "
                                             "vlSomaLancada, vlCredito, vlDesconto, vlCreditoTaxaDoExequorio) WHERE ") +
                                  lancadoAbaixo(QString())});
    // The index once left out the orders of type 7 by a fixed key; it keeps no type now (the
    // readers bind the deployment's donation type), so it is built again over every order.
    exq::db::Migrations::add({QStringLiteral("20261217_0900_service_orders_lancado_abaixo_sem_tipo"),
                              QStringLiteral("DROP INDEX ixFunOS_lancadoAbaixo;"
                                             "CREATE INDEX ixFunOS_lancadoAbaixo ON funOS (dtOS, idOS, cdOS, "
                                             "idFilialCadastro, idFilialDestino, idTipoOS, vlSomaComponentes, "
                                             "vlSomaLancada, vlCredito, vlDesconto, vlCreditoTaxaDoExequorio) WHERE ") +
                                  lancadoAbaixo(QString())});

    // The invoices as the reports read them.
    exq::db::Views::add({QStringLiteral("vwFaturaComAcordoOS_REL"),
                         QStringLiteral("SELECT F.idFatura, F.vlFatura, F.flExcluida FROM cntFatura F")});

    exq::db::Views::add({QString::fromLatin1(exq::service_orders::kVwTotalLiquidoOS), porOrdem()});
    exq::db::Views::add({QString::fromLatin1(exq::service_orders::kVwTotalLiquidoOSAgrupado), agrupado()});
    exq::db::Views::add({QString::fromLatin1(exq::service_orders::kVwLancamentoAbaixoOS), lancamentoAbaixo()});
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funAcordoOS"));
    return true;
}();

} // namespace
