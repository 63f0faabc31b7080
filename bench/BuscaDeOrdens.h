#pragma once

// What the benchmarks of the order search dialogs share: every person given a CPF, and one
// search timed beside the fastest of the plans an expert writes by hand for its page, each plan
// counted only when it reads the very rows the dialog lists.
#include "bench/BenchSupport.h"
#include "bench/GeradorOS.h"
#include "core/frames/ListaEmEtapas.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Fold.h"
#include "platform/db/FoldedSearch.h"

#include <QList>
#include <QSqlRecord>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace exq::bench {

// Every person of the generator a CPF: its digits are its key.
inline void CpfParaTodos(db::Connection& c)
{
    c.exec(c.engine() == db::Engine::Postgres
               ? QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = lpad(CAST(idPessoa AS TEXT), 11, '0') "
                                "WHERE idPessoa > :k")
               : QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = substr('00000000000' || idPessoa, -11) "
                                "WHERE idPessoa > :k"),
           {{":k", GeradorOS::kPrimeiraPessoa}});
    if (c.engine() == db::Engine::Postgres)
        c.exec(QStringLiteral("VACUUM ANALYZE tbgPessoaFisica"));
}

// A hand-written way to the page's keys (idOS, dtOS); an empty `pagina` is the dialog's own
// statement run by the bare driver.
struct PlanoDeBusca {
    std::string nome;
    QString pagina;
    db::SqlParams params;
    // Prepared once and run again with its values, on PostgreSQL under the one plan it keeps for
    // any value, in a session that plans so already: a search repeated costs no planning and no
    // setting of the session, as the program's own kept statements run one after another do not.
    bool mantido = false;
};

// The rows a search pages through, newest first: the table, its alias, its key, its date (the
// key breaks ties) and SQLite's index on (date, key).
struct Paginadas {
    const char* tabela;
    const char* alias;
    const char* chave;
    const char* data;
    const char* indiceDaData;
};
inline constexpr Paginadas kOrdens{"funOS", "OS", "idOS", "dtOS", "ixFunOS_dtOS"};
inline constexpr Paginadas kVendas{"funVenda", "V", "idVenda", "dtVenda", "ixFunVenda_data"};

// The newest first, a page of `linhas`.
inline QString NovasPrimeiro(const Paginadas& p, int linhas)
{
    return QStringLiteral(" ORDER BY %1.%2 DESC, %1.%3 DESC LIMIT %4")
        .arg(QLatin1String(p.alias), QLatin1String(p.data), QLatin1String(p.chave))
        .arg(linhas);
}

// The page's keys and dates, as the dialog's page reads them.
inline QString ChavesDaPagina(const Paginadas& p)
{
    return QStringLiteral("SELECT %1.%2, %1.%3")
        .arg(QLatin1String(p.alias), QLatin1String(p.chave), QLatin1String(p.data));
}

// A person P's folded name holds the text bound as :como (db::likeContains of its fold).
inline const QString kNomeDaPessoa = QStringLiteral("P.nmPessoaDobrado LIKE :como ESCAPE '\\'");

// The floors that read the name's persons first, then the rows of `coluna` (a person column of
// `p`) that meet `filtro` (a condition on p's alias; empty: every row).
// PostgreSQL: the persons from the trigram index behind OFFSET 0, a fence the planner does not
// cross (it plans them alone and cannot fold them into a join whose size it guesses), then
// through CROSS JOIN LATERAL each one's newest rows by the index on (person, date) under the
// page's LIMIT; the newest of those are the page (no row of it is missing from its person's
// newest). SQLite, which has no LATERAL: the persons from the FTS5 trigram table, their rows
// by the same index; one plan for each FTS5 query written by hand for the text (trigramQueries:
// the whole text as a phrase, which finds exactly its persons, or every third trigram, apart or
// near each other, whose persons the folded name's comparison then keeps). A text shorter than a
// trigram: the persons from the index of the characters the names hold instead (PostgreSQL: the
// GIN index on the array of the folded name's characters; SQLite: the FTS5 table of one token per
// character), each kept by the folded name's comparison.
inline QList<PlanoDeBusca> PessoasPrimeiro(db::Engine engine, const Paginadas& p, const QString& coluna,
                                           const QString& texto, int linhas, const QString& filtro = {})
{
    const QString novas = NovasPrimeiro(p, linhas);
    const QString alias = QLatin1String(p.alias);
    const QString eFiltro = filtro.isEmpty() ? QString() : QStringLiteral(" AND ") + filtro;
    const QString dobrado = db::fold(texto);
    const db::SqlParams como{{QStringLiteral(":como"), db::likeContains(dobrado)}};
    const bool curto = dobrado.toUcs4().size() < db::FoldedSearch::kIndexedLength;
    if (engine == db::Engine::Postgres) {
        // A text shorter than a trigram: the persons that hold its characters behind a fence of
        // their own, then compared; in the plan kept for any text the planner would otherwise
        // also read the trigram index for the comparison, which such a text reads whole.
        PlanoDeBusca plano{
            curto ? "the name's persons (index of the names' characters, fenced by OFFSET 0 before the comparison) "
                    "fenced by OFFSET 0, then CROSS JOIN LATERAL each one's newest rows by the index on (person, "
                    "date) under the page's LIMIT"
                  : "the name's persons (trigram index) fenced by OFFSET 0, then CROSS JOIN LATERAL each one's "
                    "newest rows by the index on (person, date) under the page's LIMIT",
            QStringLiteral("%1 FROM (SELECT P.idPessoa FROM %2 WHERE %3 OFFSET 0) P CROSS JOIN "
                           "LATERAL (%1 FROM %4 %5 WHERE %5.%6 = P.idPessoa%7%8) %5%8")
                .arg(ChavesDaPagina(p),
                     curto ? QStringLiteral("(SELECT P.idPessoa, P.nmPessoaDobrado FROM tbgPessoa P WHERE "
                                            "string_to_array(P.nmPessoaDobrado, NULL) @> "
                                            "string_to_array(:letras, NULL) OFFSET 0) P")
                           : QStringLiteral("tbgPessoa P"),
                     kNomeDaPessoa, QLatin1String(p.tabela), alias, coluna, eFiltro, novas),
            como};
        if (curto)
            plano.params.add(QStringLiteral(":letras"), dobrado);
        // The same statement also prepared once and run with its one plan kept for any text, as
        // the dialog runs its own walk of the newest rows and the name's persons: planning it at
        // each run costs a rare name more than reading its rows.
        PlanoDeBusca mantido = plano;
        mantido.nome += ", prepared once, one plan kept for any text";
        mantido.mantido = true;
        return {plano, mantido};
    }
    if (curto) {
        db::SqlParams params = como;
        params.add(QStringLiteral(":letras"), db::FoldedSearch::characterTokens(dobrado));
        return {{"the name's persons (FTS5 table of the names' characters), then their rows by the index on "
                 "(person, date)",
                 QStringLiteral("%1 FROM %2 %3 WHERE %3.%4 IN (SELECT P.idPessoa FROM tbgPessoa P WHERE P.idPessoa IN "
                                "(SELECT rowid FROM letras_tbgPessoa_nmPessoa WHERE letras_tbgPessoa_nmPessoa MATCH "
                                ":letras) AND %5)%6%7")
                     .arg(ChavesDaPagina(p), QLatin1String(p.tabela), alias, coluna, kNomeDaPessoa, eFiltro, novas),
                 params}};
    }
    QList<PlanoDeBusca> planos;
    for (const auto& [match, what] : trigramQueries(dobrado, {})) {
        const bool exata = match == ftsPhrase(dobrado);
        const std::string nome =
            "the name's persons (" + what.toStdString() + "), then their rows by the index on (person, date)";
        PlanoDeBusca plano{nome, QString(), exata ? db::SqlParams{} : como};
        plano.params.add(QStringLiteral(":tri"), match);
        plano.pagina =
            QStringLiteral("%1 FROM %2 %3 WHERE %3.%4 IN (SELECT P.idPessoa FROM tbgPessoa P WHERE P.idPessoa IN "
                           "(SELECT rowid FROM fold_tbgPessoa_nmPessoa WHERE folded MATCH :tri)%5)%6%7")
                .arg(ChavesDaPagina(p), QLatin1String(p.tabela), alias, coluna,
                     exata ? QString() : QStringLiteral(" AND ") + kNomeDaPessoa, eFiltro, novas);
        planos << plano;
    }
    return planos;
}

// The dialog's statement with its page chosen by `pagina`: the same columns for those keys.
inline QString ComPagina(const QString& sql, const QString& pagina)
{
    QString s = sql;
    const qsizetype de = s.indexOf(QStringLiteral("FROM (SELECT "));
    const qsizetype ate = s.indexOf(QStringLiteral(") PAG"), de);
    s.replace(de, ate - de + 5, QStringLiteral("FROM (%1) PAG").arg(pagina));
    return s;
}

// A statement the search runs, as it runs it: its values and how it is planned.
struct ComandoDaBusca {
    QString sql;
    db::SqlParams params;
    db::Connection::Plan plano = db::Connection::Plan::ForValues;
};

struct MedidaDeBusca {
    const char* rotulo;
    std::function<void()> buscar;                     // the dialog's search as the user runs it
    std::function<std::vector<qlonglong>()> listadas; // the keys its grid lists
    QString sql;                                      // the dialog's statement and its values
    db::SqlParams params;
    QList<PlanoDeBusca> planos;
    // The statements `buscar` runs, whose plans are printed on PostgreSQL; none: the dialog's.
    QList<ComandoDaBusca> rodados = {};
};

// How long, at least, a search and its floor run in turns, in milliseconds, and in how many turns
// at most.
inline constexpr double kTempoDeMedidaMs = 100;
inline constexpr int kMaisVezes = 1000;

// Ours beside the fastest valid plan, with the rows listed (each plan's time printed, and which
// one is the floor); on PostgreSQL the plans of what the search runs.
inline void MedeBusca(const char* engine, db::Connection& c, const MedidaDeBusca& m, int repeats)
{
    m.buscar();
    const std::vector<qlonglong> nossas = m.listadas();
    double piso = 1e300, nosso = 1e300;
    std::string qualPiso;
    for (const PlanoDeBusca& plano : m.planos) {
        const QString sql = plano.pagina.isEmpty() ? m.sql : ComPagina(m.sql, plano.pagina);
        const db::SqlParams params = plano.pagina.isEmpty() ? m.params : plano.params;
        if (!sameRows(engine, m.rotulo, nossas, floorKeys(c, sql, params)))
            continue;
        QSqlQuery mantida(c.database());
        mantida.setForwardOnly(true);
        bool preparada = false;
        const auto leMantida = [&] {
            if (!preparada)
                preparada = mantida.prepare(sql);
            for (const auto& [nome, valor] : params.items())
                mantida.bindValue(nome, db::toBindable(valor));
            if (!mantida.exec())
                std::printf("kept query failed: %s\n", qPrintable(db::errorText(mantida)));
            const int colunas = mantida.record().count();
            while (mantida.next())
                for (int coluna = 0; coluna < colunas; ++coluna)
                    mantida.value(coluna);
            mantida.finish();
        };
        // In turns, as compare does. PostgreSQL's session is set as the floor's statement needs it
        // (the one plan kept, or a plan for its values) before each of its runs, outside its time:
        // a search leaves the session planning as its last statement needed.
        // A search of a tenth of a millisecond varies from one run to the next by more than the
        // difference measured (the machine's other work, its caches): both sides run at least
        // `repeats` times, and on in turns until they have run for kTempoDeMedidaMs, so that the
        // fastest run of a short search is as sure as that of a long one.
        // SQLite keeps no plan apart from its statement: the floor prepares its statement once and
        // runs it again, as the dialog's data layer keeps its statements prepared; preparing it
        // anew at each run timed SQLite's parse and plan of a long statement, not the search.
        const bool umaVez = plano.mantido || c.engine() == db::Engine::Sqlite;
        double esteNosso = 1e300, estePiso = 1e300, gasto = 0;
        int vezes = 0;
        for (; vezes < repeats || (gasto < kTempoDeMedidaMs && vezes < kMaisVezes); ++vezes) {
            const double rodada = best(m.buscar, 1);
            c.usePlan(plano.mantido ? db::Connection::Plan::Generic : db::Connection::Plan::ForValues);
            const double rodadaDoPiso = best(
                [&] {
                    if (umaVez)
                        leMantida();
                    else
                        bareRows(c, sql, params, true);
                },
                1);
            esteNosso = std::min(esteNosso, rodada);
            estePiso = std::min(estePiso, rodadaDoPiso);
            gasto += rodada + rodadaDoPiso;
        }
        const std::string nome =
            plano.nome + (umaVez && !plano.mantido ? std::string(", prepared once") : std::string());
        std::printf("%-10s   plan %9.2f ms (%d runs each): %s\n", engine, estePiso, vezes, nome.c_str());
        nosso = std::min(nosso, esteNosso);
        if (estePiso < piso) {
            piso = estePiso;
            qualPiso = nome;
        }
    }
    char rotulo[96];
    std::snprintf(rotulo, sizeof rotulo, "%s (%zu rows)", m.rotulo, nossas.size());
    report(engine, rotulo, nosso, piso, qualPiso.c_str());
    if (c.engine() != db::Engine::Postgres)
        return;
    if (m.rodados.isEmpty())
        printPlan(c, m.sql, m.params);
    for (qsizetype i = 0; i < m.rodados.size(); ++i) {
        std::printf("%s   statement %lld of %lld it runs:\n", engine, static_cast<long long>(i + 1),
                    static_cast<long long>(m.rodados.size()));
        printPlan(c, m.rodados[i].sql, m.rodados[i].params, m.rodados[i].plano);
    }
}

// One search of an order dialog: its item of "Localizar por" and the text typed; for a name,
// the order's column of the person searched.
template <class Por> struct BuscaDoDialogo {
    const char* rotulo;
    Por por;
    QString texto;
    const char* colunaDoNome = nullptr;
};

// Each search typed into the order dialog `frm` (cmbLocalizaPor, EdtTextoLocaliza, Localiza, its
// list qry, whose rows carry `chave`) and measured by MedeBusca twice: the whole list (the search
// and the rest of its rows read), and the first page as the grid shows it before the rest (ours:
// the search alone; a list read in one step shows its first page with the rest, and the page's
// rows are checked).
// `consulta(busca)` gives the dialog's statements (sql, params, PrimeiraPagina, Restante),
// `planosDoNome(coluna, texto, linhas)` the hand-written plans of a name for a page of `linhas`;
// the other searches measure the dialog's statement run by the bare driver.
template <class Dialogo, class Por, class Consulta, class Planos>
void MedeBuscasDoDialogo(const char* engine, db::Connection& c, Dialogo& frm, const QList<BuscaDoDialogo<Por>>& buscas,
                         Consulta consulta, Planos planosDoNome, int repeats,
                         const QString& chave = QStringLiteral("idOS"))
{
    frm.show();
    for (const BuscaDoDialogo<Por>& busca : buscas) {
        frm.cmbLocalizaPor->setCurrentIndex(static_cast<int>(busca.por));
        // Typed once, as the user types it before searching: the time is the search's, from
        // "Localiza" to the rows in the grid (the edit laid its text out anew at each turn).
        frm.EdtTextoLocaliza->setTexto(busca.texto);
        const auto nossa = consulta(busca);
        // On PostgreSQL the dialog reads such a page under the plan it keeps for any value, which a
        // floor that plans the statement at each run does not: the floor then also runs it so.
        const auto aMao = [&](int linhas) {
            if (busca.colunaDoNome)
                return planosDoNome(QLatin1String(busca.colunaDoNome), busca.texto, linhas);
            QList<PlanoDeBusca> planos{{"the one index of the criterion, bare driver", QString(), {}}};
            if (c.engine() == db::Engine::Postgres)
                planos.append(
                    {"the one index of the criterion, bare driver, prepared once, one plan kept for any value",
                     QString(),
                     {},
                     true});
            return planos;
        };
        const auto procura = [&] { frm.Localiza(); };
        const auto listadas = [&] { return listedKeys(*frm.qry, chave); };
        // What the search runs for its first page: the statements run while it was made (a
        // name's walks on PostgreSQL, which may read the page), then the page's own unless read.
        QList<ComandoDaBusca> daPrimeira;
        for (const auto& r : nossa.rodados)
            daPrimeira.append({r.sql, r.params, r.plano});
        if (!nossa.paginaLida)
            daPrimeira.append({nossa.PrimeiraPagina().sql, nossa.PrimeiraPagina().params});
        MedeBusca(engine, c,
                  {.rotulo = busca.rotulo,
                   .buscar =
                       [&] {
                           procura();
                           frm.etapas->LerRestante();
                       },
                   .listadas = listadas,
                   .sql = nossa.sql,
                   .params = nossa.params,
                   .planos = aMao(TQueryLista::LimiteMaximo),
                   .rodados = nossa.sql.isEmpty() ? QList<ComandoDaBusca>{} : daPrimeira},
                  repeats);
        // The second step's own statement: the rows after the page's last one.
        const int pagina = frames::ListaEmEtapas::PrimeiraPagina;
        if (c.engine() == db::Engine::Postgres && !nossa.emUmaEtapa && frm.qry->rowCount() > pagina) {
            const auto restante = nossa.Restante(frm.qry->record(pagina - 1));
            std::printf("%s   and the rows after the first page:\n", engine);
            printPlan(c, restante.sql, restante.params, restante.plano);
        }
        const std::string primeira = std::string(busca.rotulo) + ", first page";
        const auto daPagina = [&] {
            std::vector<qlonglong> chaves = listadas();
            chaves.resize(std::min<size_t>(chaves.size(), pagina));
            return chaves;
        };
        MedeBusca(engine, c,
                  {.rotulo = primeira.c_str(),
                   .buscar = procura,
                   .listadas = daPagina,
                   .sql = nossa.PrimeiraPagina().sql,
                   .params = nossa.PrimeiraPagina().params,
                   .planos = aMao(frames::ListaEmEtapas::PrimeiraPagina),
                   .rodados = nossa.sql.isEmpty() ? QList<ComandoDaBusca>{} : daPrimeira},
                  repeats);
    }
}

} // namespace exq::bench
