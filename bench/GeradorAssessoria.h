/*
 * Enriches rows that GeradorOS has already written and adds the lookup, invoice and registration
 * rows that hang on them. Values come from arithmetic on the keys, not from random numbers, so the
 * same base gets the same data on each engine. Lookup rows go in first, then the updates and
 * inserts that point at them, all in one transaction; the planner statistics are refreshed after
 * the commit. Only the registrations are scaled here, the other volumes following the base's own
 * size.
 */
#pragma once

// What the advisory lead lists read, added to the benchmark base's orders, persons and contracts
// (bench/GeradorOS.h): birth dates spread over 90 years, professions (one in five retired), the
// retirement answer, retirement types on one deceased in ten, two dependants a contract, a street
// for every residence and billing address, contract statuses, a year of plan invoices a contract
// (one in ten overdue), and 200,000 advisory registrations over the ten years, at branches a
// benchmark user sees. Keys from its own ranges.
#include "bench/BenchSupport.h"
#include "bench/Escala.h"
#include "bench/GeradorOS.h"
#include "platform/db/Connection.h"

#include <QElapsedTimer>
#include <cstdio>

namespace exq::bench {

class GeradorAssessoria {
public:
    // Used as it stands for the tables that get a single row, and as the base of +1, +2 and so on
    // for the numbered ones. The same value in several tables is no clash, as each has its own
    // keys.
    static constexpr int kPrimeiro = 7300000;
    static constexpr int kUsuario = kPrimeiro + 1;

    explicit GeradorAssessoria(db::Connection& c) : c_(c) {}

    // Needs the base's persons, contracts and branches in place, since the updates and INSERT ...
    // SELECTs would otherwise touch nothing. The keys are fixed, so it is meant to run once on a
    // base.
    void Preenche()
    {
        QElapsedTimer timer;
        timer.start();
        const bool pg = c_.engine() == db::Engine::Postgres;
        const TamanhoOS t;
        const int pessoa0 = GeradorOS::kPrimeiraPessoa;
        const int contrato0 = GeradorOS::kPrimeiroContrato;
        // 32850 days are 90 years of 365. The factor 7919 shares no divisor with it, so 32850
        // consecutive keys fall on as many different days. The BIGINT cast matters: key 300000
        // already gives 2,375,700,000, beyond a 32-bit integer. PostgreSQL adds an INTEGER to a
        // DATE but not a BIGINT, hence the cast back.
        const QString nascimento =
            pg ? QStringLiteral("DATE '1935-01-01' + CAST((CAST(idPessoa AS BIGINT) * 7919) % 32850 AS INTEGER)")
               : QStringLiteral("date('1935-01-01', '+' || ((CAST(idPessoa AS BIGINT) * 7919) % 32850) || ' days')");
        db::Transaction tx(c_);
        for (int i = 1; i <= 5; ++i)
            c_.exec(QStringLiteral(
                        "INSERT INTO TbgProfissao (idProfissao, nmProfissao, flAposentado) VALUES (:id, :n, :a)"),
                    {{":id", kPrimeiro + i}, {":n", QStringLiteral("PROFISSÃO %1").arg(i)}, {":a", i == 5 ? 1 : 0}});
        for (int i = 1; i <= 3; ++i)
            c_.exec(QStringLiteral("INSERT INTO tbgTipoAposentadoria (idTipoAposentadoria, nmTipoAposentadoria) "
                                   "VALUES (:id, :n)"),
                    {{":id", kPrimeiro + i}, {":n", QStringLiteral("TIPO %1").arg(i)}});
        // From region to street, each row points at the one inserted before it, so this order must
        // hold.
        c_.exec(QStringLiteral("INSERT INTO tbgRegiao (idRegiao, nmRegiao) VALUES (:id, 'REGIÃO')"),
                {{":id", kPrimeiro}});
        c_.exec(QStringLiteral("INSERT INTO tbgEstado (idEstado, sgEstado, nmEstado, idRegiao) VALUES (:id, 'GO', "
                               "'GOIÁS', :id2)"),
                {{":id", kPrimeiro}, {":id2", kPrimeiro}});
        c_.exec(QStringLiteral("INSERT INTO tbgCidade (idCidade, nmCidade, idEstado) VALUES (:id, 'GOIÂNIA', :id2)"),
                {{":id", kPrimeiro}, {":id2", kPrimeiro}});
        c_.exec(QStringLiteral("INSERT INTO tbgBairro (idBairro, nmBairro, idCidade) VALUES (:id, 'CENTRO', :id2)"),
                {{":id", kPrimeiro}, {":id2", kPrimeiro}});
        c_.exec(QStringLiteral("INSERT INTO tbgLogradouro (idLogradouro, nmLogradouro, idBairro) VALUES (:id, "
                               "'RUA UM', :id2)"),
                {{":id", kPrimeiro}, {":id2", kPrimeiro}});
        c_.exec(QStringLiteral("INSERT INTO cntStatus (idStatus, nmStatus) VALUES (:id, 'ATIVO BENCH')"),
                {{":id", kPrimeiro}});
        // A remainder of 4 by 5 gives profession kPrimeiro + 5, the retired one. The CASE on 3 has
        // no branch for 2, so a third of the persons keep a null answer. The space after each
        // modulo sign is needed: `.arg` would take "%5" for a marker.
        c_.exec(QStringLiteral("UPDATE tbgPessoaFisica SET dtNascimento = %1, idProfissao = %2 + 1 + idPessoa % 5, "
                               "flAposentado = CASE idPessoa % 3 WHEN 0 THEN 0 WHEN 1 THEN 1 END, "
                               "idTipoAposentadoria = CASE WHEN idPessoa % 10 = 0 THEN %2 + 1 + idPessoa % 3 END "
                               "WHERE idPessoa > %3")
                    .arg(nascimento)
                    .arg(kPrimeiro)
                    .arg(pessoa0));
        // The remainder plus 1 keeps the holder between the first person and the t.pessoas-th, so
        // those keys must have no gaps.
        c_.exec(QStringLiteral("UPDATE cntContrato SET idPessoa = %1 + 1 + (idContrato * 13) % %2, idStatus = %3, "
                               "idLogradouroReside = %3, idLogradouroCobra = %3, nnEnderecoReside = '10', "
                               "nnEnderecoCobra = '10', flCobraEmCasa = idContrato % 2 WHERE idContrato > %4")
                    .arg(pessoa0)
                    .arg(t.pessoas)
                    .arg(kPrimeiro)
                    .arg(contrato0));
        // With factors 13 for the holder and 17 and 29 here, a contract's three persons differ
        // unless 4, 12 or 16 times its key is a multiple of the person count.
        for (int k = 1; k <= 2; ++k)
            c_.exec(QStringLiteral("INSERT INTO cntDependente (idContrato, idPessoa, sqDependente, idLogradouroReside) "
                                   "SELECT idContrato, %1 + 1 + (idContrato * %2) % %3, %4, %5 FROM cntContrato "
                                   "WHERE idContrato > %6")
                        .arg(pessoa0)
                        .arg(k == 1 ? 17 : 29)
                        .arg(t.pessoas)
                        .arg(k)
                        .arg(kPrimeiro)
                        .arg(contrato0));
        // A year of monthly plan invoices before the base's last order day, one in ten open.
        const QString vencimento = pg ? QStringLiteral("DATE '2024-01-10' + (K.k - 1) * INTERVAL '1 month'")
                                      : QStringLiteral("date('2024-01-10', '+' || (K.k - 1) || ' months')");
        // Paid invoices are settled on their due date for the full amount. With k from 1 to 12,
        // every contract has an open invoice: a key ending in 5 leaves only month 5 open, one
        // ending in 9 leaves months 1 and 11.
        c_.exec(QStringLiteral("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, dtPago, "
                               "vlPago, flPlano, flExcluida, idTipoFatura) SELECT C.idContrato, '0' || K.k, %1, 5000, "
                               "CASE WHEN (C.idContrato + K.k) % 10 <> 0 THEN %1 END, "
                               "CASE WHEN (C.idContrato + K.k) % 10 <> 0 THEN 5000 END, 1, 0, 2 "
                               "FROM cntContrato C CROSS JOIN (%2) K WHERE C.idContrato > %3")
                    .arg(vencimento, QStringLiteral("SELECT i AS k FROM (%1) N").arg(numbers(c_, 12)))
                    .arg(contrato0));
        // The benchmark's user sees every branch; its registrations spread over the ten years.
        c_.exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) VALUES (:id, 'BENCH', 1)"),
                {{":id", kUsuario}});
        c_.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:id, 'assessoria', :f)"),
                {{":id", kUsuario}, {":f", GeradorOS::kPrimeiraFilial + 1}});
        c_.exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) SELECT :u, idFilial FROM "
                               "tbgFilial WHERE idFilial > :k"),
                {{":u", kUsuario}, {":k", GeradorOS::kPrimeiraFilial}});
        c_.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) VALUES (:id, 'REGIONAL A')"),
                {{":id", kPrimeiro}});
        c_.exec(QStringLiteral("INSERT INTO tbgFilialAdministrativa (idFilialAdministrativa, nmFilialAdministrativa, "
                               "idRegional) VALUES (:id, 'ADM A', :id2)"),
                {{":id", kPrimeiro}, {":id2", kPrimeiro}});
        c_.exec(QStringLiteral("UPDATE tbgFilial SET idRegional = %1, idFilialAdministrativa = %1 WHERE idFilial > %2")
                    .arg(kPrimeiro)
                    .arg(GeradorOS::kPrimeiraFilial));
        c_.exec(QStringLiteral("INSERT INTO comTipoAssessoriaRarez (idTipoAssessoriaRarez, nmTipoAssessiaRarez) "
                               "VALUES (:id, 'APOSENTADORIA')"),
                {{":id", kPrimeiro}});
        // The %1 left here is the step in seconds. It must be filled before this text goes into
        // the INSERT, or the later `.arg` calls there would take it for one of their own markers.
        const QString registro =
            pg ? QStringLiteral("TIMESTAMP '2015-01-01' + N.i * %1 * INTERVAL '1 second'")
               : QStringLiteral("datetime('2015-01-01', '+' || (N.i * %1) || ' seconds') || '.000'");
        const int registros = escalado(200000);
        // 315360000 seconds are 3650 days. At full size the step is 1576 seconds, the division
        // dropping the fraction, so the last row falls on 27 December 2024; at a scale of 0.1
        // there are 20,000 rows 15768 seconds apart.
        c_.exec(
            QStringLiteral("INSERT INTO comAssessoriaRarez (idUsuario, dtRegistro, idTipoAssessoriaRarez, nmPessoa, "
                           "dtNascimento, cdCPF, idFilial) SELECT %1, %2, %3, 'CLIENTE ' || CAST(N.i AS TEXT), "
                           "'1960-01-01', '12345678909', %4 + 1 + N.i % %5 FROM (%6) N")
                .arg(kUsuario)
                .arg(registro.arg(315360000 / registros))
                .arg(kPrimeiro)
                .arg(GeradorOS::kPrimeiraFilial)
                .arg(t.filiais)
                .arg(numbers(c_, registros)));
        tx.commit();
        // Comes after the commit because PostgreSQL refuses VACUUM inside a transaction block. The
        // time printed below includes this step.
        if (pg) {
            for (const char* tabela :
                 {"tbgPessoaFisica", "cntContrato", "cntDependente", "cntFatura", "comAssessoriaRarez", "tbgFilial"})
                c_.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
        } else {
            c_.exec(QStringLiteral("ANALYZE"));
        }
        std::printf("%-10s filled the advisory lists' rows (%d registrations): %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                    registros, timer.nsecsElapsed() / 1e9);
    }

private:
    db::Connection& c_;
};

} // namespace exq::bench
