/*
 * Writes the base that the other generators build on: branches, persons, contracts and orders, in
 * that order, since orders refer to the other three. Row i of each table gets the table's first
 * key plus i, and its references come from i by multiplication and modulo, so equal sizes give
 * equal data. Limpa removes these rows by key range and Preenche inserts them; Preenche does not
 * call Limpa, so a filled base has to be cleared before it is filled again. After the commit come
 * the key sequences and the planner's statistics.
 */
#pragma once

// Service orders in bulk for the benchmarks: persons with Brazilian names, contracts, branches
// and orders spread over ten years, written by the database itself in a few statements.
// Every row it writes has a key from its own range, so it clears its rows and no others.
#include "bench/CargaEmMassa.h"
#include "bench/Escala.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

namespace exq::bench {

// The full size, scaled to the run's (bench/Escala.h).
struct TamanhoOS {
    int ordens = escalado(1000000);
    // With more orders than persons the references come round again: at full size order 600001
    // names the same applicant and deceased as order 1, so one person can be the deceased of
    // several orders.
    int pessoas = escalado(600000);
    int contratos = escalado(300000);
    // Not scaled with the rest. GeradorFrota places its vehicles with a fixed remainder by 50 and
    // depends on this number.
    int filiais = 50;
};

class GeradorOS {
public:
    // Keys of the rows written start above these.
    static constexpr int kPrimeiraPessoa = 5000000;
    static constexpr int kPrimeiroContrato = 5000000;
    static constexpr int kPrimeiraFilial = 5000;
    // Orders are numbered from 1, so the filter idOS > 0 used here and in the other generators
    // matches every order with a positive key.
    static constexpr int kPrimeiraOS = 0;

    explicit GeradorOS(db::Connection& c, TamanhoOS t = {}) : c_(c), t_(t) {}

    // The first names, each with how often it appears (one in `a cada`).
    static QStringList Nomes()
    {
        // The position in the list is the k that persons are joined on, by i % 20, so each name
        // comes up equally often. Reordering or resizing the list changes the names of the persons
        // written.
        return {QStringLiteral("MARIA"),     QStringLiteral("JOSÉ"),     QStringLiteral("ANA"),
                QStringLiteral("JOÃO"),      QStringLiteral("ANTÔNIO"),  QStringLiteral("FRANCISCO"),
                QStringLiteral("LUÍS"),      QStringLiteral("MÁRCIA"),   QStringLiteral("SEBASTIÃO"),
                QStringLiteral("CONCEIÇÃO"), QStringLiteral("RAIMUNDO"), QStringLiteral("LUZIA"),
                QStringLiteral("CÍCERO"),    QStringLiteral("INÊS"),     QStringLiteral("GONÇALO"),
                QStringLiteral("FÁTIMA"),    QStringLiteral("EDSON"),    QStringLiteral("LÚCIA"),
                QStringLiteral("BENEDITO"),  QStringLiteral("IRENE")};
    }
    static QStringList Sobrenomes()
    {
        // Used twice for each person, with different divisors, so that the two surnames change at
        // different rates.
        return {QStringLiteral("SILVA"),    QStringLiteral("SANTOS"),     QStringLiteral("OLIVEIRA"),
                QStringLiteral("SOUZA"),    QStringLiteral("PEREIRA"),    QStringLiteral("LIMA"),
                QStringLiteral("CARVALHO"), QStringLiteral("FERREIRA"),   QStringLiteral("GOMES"),
                QStringLiteral("RIBEIRO"),  QStringLiteral("ARAÚJO"),     QStringLiteral("RODRIGUES"),
                QStringLiteral("ALMEIDA"),  QStringLiteral("NASCIMENTO"), QStringLiteral("BARBOSA"),
                QStringLiteral("SIMÕES"),   QStringLiteral("MAGALHÃES"),  QStringLiteral("ASSUNÇÃO"),
                QStringLiteral("BRANDÃO"),  QStringLiteral("GUIMARÃES")};
    }
    // One person in 50,000 carries this surname.
    static QString SobrenomeRaro() { return QStringLiteral("D'ÁVILA TAVARES"); }
    // The first order's date; the others follow every 315 seconds (ten years for a million).
    static QDateTime Inicio() { return QDateTime(QDate(2015, 1, 1), QTime(0, 0)); }
    // 315 s times 1,000,000 orders is 315,000,000 s, or about 3646 days, just short of ten years.
    // Order i stands i steps after the start, so at full size order 1 is dated 00:05:15 on the
    // first day.
    static constexpr int kSegundosEntreOrdens = 315;
    // At a smaller size the orders stand further apart: they still span ten years.
    static int SegundosEntreOrdens() { return static_cast<int>(std::lround(kSegundosEntreOrdens / escala())); }

    // Deletes children before parents: orders name contracts, persons and branches, contracts name
    // branches, and tbgPessoaFisica hangs on tbgPessoa. Lines that other generators attached to
    // the orders are not deleted by any statement here.
    void Limpa()
    {
        db::Transaction tx(c_);
        c_.exec(QStringLiteral("DELETE FROM funOS WHERE idOS > :k"), {{":k", kPrimeiraOS}});
        c_.exec(QStringLiteral("DELETE FROM cntContrato WHERE idContrato > :k"), {{":k", kPrimeiroContrato}});
        c_.exec(QStringLiteral("DELETE FROM tbgPessoaFisica WHERE idPessoa > :k"), {{":k", kPrimeiraPessoa}});
        c_.exec(QStringLiteral("DELETE FROM tbgPessoa WHERE idPessoa > :k"), {{":k", kPrimeiraPessoa}});
        c_.exec(QStringLiteral("DELETE FROM tbgFilial WHERE idFilial > :k"), {{":k", kPrimeiraFilial}});
        tx.commit();
    }

    void Preenche()
    {
        QElapsedTimer timer;
        timer.start();
        const bool pg = c_.engine() == db::Engine::Postgres;
        // Both forms give one column i running from 1 to ate. The recursive one is for SQLite,
        // whose core has no generate_series. Its first row is unconditional, so ate = 0 would
        // still give 1 there and nothing on PostgreSQL.
        const auto numeros = [pg](int ate) {
            return pg ? QStringLiteral("SELECT i FROM generate_series(1, %1) AS g (i)").arg(ate)
                      : QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                       "SELECT i FROM n")
                            .arg(ate);
        };
        const QStringList nomes = Nomes();
        const QStringList sobrenomes = Sobrenomes();
        db::Transaction tx(c_);
        // The leading zero makes the names sort as text in number order, up to 99 branches.
        c_.exec(QStringLiteral("INSERT INTO tbgFilial (idFilial, nmFilial) SELECT %1 + N.i, 'FILIAL ' || "
                               "CASE WHEN N.i < 10 THEN '0' ELSE '' END || CAST(N.i AS TEXT) FROM (%2) N")
                    .arg(kPrimeiraFilial)
                    .arg(numeros(t_.filiais)));
        // Persons, contracts and a million orders: keys checked and indexes built once all are in.
        CargaEmMassa(
            c_,
            {QStringLiteral("tbgPessoa"), QStringLiteral("tbgPessoaFisica"), QStringLiteral("cntContrato"),
             QStringLiteral("funOS")},
            [&] {
                // Remainders run from 0 to size - 1, as do the k values, so the inner joins drop
                // no one. Person 7 gets first name 7, surnames (7 / 20) % 20 = 0 and (7 / 7) % 20
                // = 1, and the rare surname as well, since 7 % 50021 = 7; at full size twelve
                // persons carry it. That surname holds an apostrophe and is bound as a parameter,
                // so it needs no escaping.
                c_.exec(QStringLiteral("WITH F (k, nome) AS (%1), S (k, nome) AS (%2) "
                                       "INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) "
                                       "SELECT %3 + N.i, F.nome || ' ' || S1.nome || ' ' || S2.nome || "
                                       "CASE WHEN N.i % 50021 = 7 THEN ' ' || :raro ELSE '' END, 1 "
                                       "FROM (%4) N JOIN F ON F.k = N.i % %5 JOIN S S1 ON S1.k = (N.i / %5) % %6 "
                                       "JOIN S S2 ON S2.k = (N.i / 7) % %6")
                            .arg(valores(nomes), valores(sobrenomes))
                            .arg(kPrimeiraPessoa)
                            .arg(numeros(t_.pessoas))
                            .arg(nomes.size())
                            .arg(sobrenomes.size()),
                        {{":raro", SobrenomeRaro()}});
                // Only the key is written; GeradorServicosOS sets the birth and death days later
                // with an UPDATE, which needs these rows to exist.
                c_.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) SELECT idPessoa FROM tbgPessoa "
                                       "WHERE idPessoa > :k"),
                        {{":k", kPrimeiraPessoa}});
                c_.exec(QStringLiteral("INSERT INTO cntContrato (idContrato, cdContrato, idFilial) SELECT %1 + N.i, "
                                       "CAST(N.i AS TEXT), %2 + 1 + N.i % %3 FROM (%4) N")
                            .arg(kPrimeiroContrato)
                            .arg(kPrimeiraFilial)
                            .arg(t_.filiais)
                            .arg(numeros(t_.contratos)));
                // An SQL expression for the date of order N.i. The start date repeats Inicio(), so
                // the two must change together. SQLite's datetime() stops at whole seconds; ".000"
                // is appended to give the text the same shape as the dates other generators
                // compute with strftime. Its own marker is filled here, before the text is put
                // into the larger statement, where a leftover %1 would be replaced wrongly.
                const QString data =
                    pg ? QStringLiteral("(TIMESTAMP '2015-01-01 00:00:00' + N.i * %1 * INTERVAL '1 second')")
                             .arg(SegundosEntreOrdens())
                       : QStringLiteral("(datetime('2015-01-01 00:00:00', '+' || (N.i * %1) || ' seconds') || "
                                        "'.000')")
                             .arg(SegundosEntreOrdens());
                // Seven orders in ten come from a contract; applicants and deceased are spread over
                // the persons by two different steps.
                c_.exec(
                    QStringLiteral("INSERT INTO funOS (idOS, cdOS, dtOS, idStatusOS, idPessoaSolicitante, "
                                   "idPessoaFalecida, idContrato, idFilialDestino, idFilialCadastro, flOSDeMembro) "
                                   "SELECT %1 + N.i, N.i, %2, 1 + N.i % 3, %3 + 1 + (CAST(N.i AS BIGINT) * 7919) % %4, "
                                   "%3 + 1 + (CAST(N.i AS BIGINT) * 104729) % %4, "
                                   "CASE WHEN N.i % 10 < 7 THEN %5 + 1 + (CAST(N.i AS BIGINT) * 31) % %6 END, "
                                   "%7 + 1 + N.i % %8, %7 + 1 + N.i % %8, 0 FROM (%9) N")
                        .arg(kPrimeiraOS)
                        .arg(data)
                        .arg(kPrimeiraPessoa)
                        .arg(t_.pessoas)
                        .arg(kPrimeiroContrato)
                        .arg(t_.contratos)
                        .arg(kPrimeiraFilial)
                        .arg(t_.filiais)
                        .arg(numeros(t_.ordens)));
            });
        tx.commit();
        if (pg) {
            // The rows came with explicit keys, which do not advance PostgreSQL's sequences;
            // without this the next key drawn could collide with a generated one.
            // pg_get_serial_sequence takes the column name as written, without folding its case,
            // hence the lower case. The last branch of the choice is the default, so another table
            // in this list needs its own case.
            for (const char* tabela : {"tbgpessoa", "funos", "cntcontrato", "tbgfilial"})
                c_.exec(
                    QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), (SELECT MAX(%2) FROM %1))")
                        .arg(QLatin1String(tabela), QLatin1String(QByteArray(tabela) == "funos"         ? "idos"
                                                                  : QByteArray(tabela) == "tbgpessoa"   ? "idpessoa"
                                                                  : QByteArray(tabela) == "cntcontrato" ? "idcontrato"
                                                                                                        : "idfilial")));
            for (const char* tabela : {"tbgPessoa", "tbgPessoaFisica", "funOS", "cntContrato", "tbgFilial"})
                c_.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
        } else {
            c_.exec(QStringLiteral("ANALYZE"));
        }
        // These are the sizes asked for, not counts read back from the tables.
        std::printf("%-10s filled %d orders, %d persons, %d contracts, %d branches: %.1f s\n",
                    pg ? "PostgreSQL" : "SQLite", t_.ordens, t_.pessoas, t_.contratos, t_.filiais,
                    timer.nsecsElapsed() / 1e9);
    }

private:
    // (k, name) rows of a CTE; the names are the program's own constants.
    static QString valores(const QStringList& nomes)
    {
        // Builds "VALUES (0, 'MARIA'), (1, 'JOSÉ'), ...", counting from 0 to fit the remainders it
        // is joined on. Apostrophes are doubled because the names go into the SQL text itself. An
        // empty list would leave a bare VALUES, which is not valid SQL.
        QStringList linhas;
        for (qsizetype k = 0; k < nomes.size(); ++k)
            linhas << QStringLiteral("(%1, '%2')").arg(k).arg(QString(nomes[k]).replace(u'\'', QStringLiteral("''")));
        return QStringLiteral("VALUES ") + linhas.join(QStringLiteral(", "));
    }

    db::Connection& c_;
    TamanhoOS t_;
};

} // namespace exq::bench
