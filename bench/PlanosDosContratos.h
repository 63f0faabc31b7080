/*
 * Adds plans, regionals, companies, order types and report columns to contracts, branches and
 * orders already in the base. Preenche does it all over the one connection the class holds: new
 * rows first, then updates that point the branches and orders at them, in one transaction, and the
 * planner's statistics last. The contracts, branches and orders must be filled before it runs, as
 * they are picked by key and missing ones simply give no rows. Which plan, regional or user a row
 * gets follows from the remainder of its key, so the spread is the same on each run.
 */
#pragma once

// The plan services of the benchmark base's contracts (bench/GeradorOS.h), and what the deceased
// reports read beside them: five unique administrative plans and a plan's fee, each contract
// with one plan and every other contract with the fee; the branches in five regionals under
// five coordinators and two companies, all providing services; two order types; the orders'
// causes of death, burials a day after the order, kept sums and credits, and the users who
// registered them. Keys from its own ranges.
#include "bench/BenchSupport.h"
#include "bench/Escala.h"
#include "bench/GeradorOS.h"
#include "platform/db/Connection.h"

#include <QElapsedTimer>
#include <cstdio>

namespace exq::bench {

class PlanosDosContratos {
public:
    // An exclusive base: the first key used is 7100001. The same number serves in several tables,
    // so 7100001 is at once a plan, a regional, a person, a company and an order type.
    static constexpr int kPrimeiro = 7100000;

    explicit PlanosDosContratos(db::Connection& c) : c_(c) {}

    void Preenche()
    {
        QElapsedTimer timer;
        timer.start();
        const bool pg = c_.engine() == db::Engine::Postgres;
        const int filial0 = GeradorOS::kPrimeiraFilial;
        db::Transaction tx(c_);
        for (int i = 1; i <= 5; ++i)
            c_.exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, flUnico, flAdministrativo, flAtivo) "
                                   "VALUES (:id, :n, 1, 1, 1)"),
                    {{":id", kPrimeiro + i}, {":n", QStringLiteral("PLANO %1").arg(i)}});
        c_.exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, flTaxaDoExequorio, flAtivo) "
                               "VALUES (:id, 'TAXA DO PLANO', 1, 1)"),
                {{":id", kPrimeiro + 6}});
        // The remainder runs from 0 to 4, so the plans are 7100001 to 7100005: a contract whose
        // key ends in 3 gets 7100004. The space in "% 5" keeps QString::arg from reading the
        // modulus as a marker.
        c_.exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) SELECT C.idContrato, "
                               "%1 + 1 + C.idContrato % 5 FROM cntContrato C WHERE C.idContrato > %2")
                    .arg(kPrimeiro)
                    .arg(GeradorOS::kPrimeiroContrato));
        // A second row for the even contracts, beside their plan; here %1 is already the fee's
        // key.
        c_.exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) SELECT C.idContrato, %1 "
                               "FROM cntContrato C WHERE C.idContrato > %2 AND C.idContrato % 2 = 0")
                    .arg(kPrimeiro + 6)
                    .arg(GeradorOS::kPrimeiroContrato));
        // Each person goes in before the rows that name him: one key is the person, the
        // coordinator and the user who registers orders.
        for (int i = 1; i <= 5; ++i) {
            c_.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) VALUES (:id, :n)"),
                    {{":id", kPrimeiro + i}, {":n", QStringLiteral("REGIONAL %1").arg(i)}});
            c_.exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) VALUES (:id, :n, 1)"),
                    {{":id", kPrimeiro + i}, {":n", QStringLiteral("COORDENADOR %1").arg(i)}});
            c_.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:id)"), {{":id", kPrimeiro + i}});
            c_.exec(QStringLiteral("INSERT INTO tbgCoordenador (idCoordenador, idPessoaFisica) VALUES (:id, :id2)"),
                    {{":id", kPrimeiro + i}, {":id2", kPrimeiro + i}});
            c_.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:id, :l, :f)"),
                    {{":id", kPrimeiro + i}, {":l", QStringLiteral("registro%1").arg(i)}, {":f", filial0 + i}});
        }
        // The order matters to the update of funOS below, which gives type 1 to orders without a
        // contract and type 2 to the others.
        for (int i = 1; i <= 2; ++i) {
            c_.exec(QStringLiteral("INSERT INTO tbgEmpresa (idEmpresa, nmRazaoSocial, nmFantasia, flDesativado) "
                                   "VALUES (:id, :n, :n2, 0)"),
                    {{":id", kPrimeiro + i},
                     {":n", QStringLiteral("EMPRESA %1").arg(i)},
                     {":n2", QStringLiteral("EMPRESA %1").arg(i)}});
            c_.exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS) VALUES (:id, :n)"),
                    {{":id", kPrimeiro + i}, {":n", i == 1 ? QStringLiteral("PARTICULAR") : QStringLiteral("PLANO")}});
        }
        c_.exec(QStringLiteral("INSERT INTO FunCausaMorte (idCausaMorte, dsCausaMorte) VALUES (:id, 'CAUSA NATURAL')"),
                {{":id", kPrimeiro + 1}});
        // Regional and coordinator share a remainder, so each regional has a single coordinator. A
        // branch whose key ends in 3 gets 7100004 for both and company 7100002.
        c_.exec(
            QStringLiteral("UPDATE tbgFilial SET flFilialPrestadoraServico = 1, idRegional = %1 + 1 + idFilial % 5, "
                           "idCoordenador = %1 + 1 + idFilial % 5, idEmpresa = %1 + 1 + idFilial % 2 "
                           "WHERE idFilial > %2")
                .arg(kPrimeiro)
                .arg(filial0));
        // Plan orders where there is a contract; a tenth of them by telephone, a quarter of a
        // member; buried the day after.
        const QString sepultamento =
            pg ? QStringLiteral("dtOS + INTERVAL '1 day'") : QStringLiteral("datetime(dtOS, '+1 day') || '.000'");
        // %2 takes an SQL expression, not a value. The remainders overlap: an order key divisible
        // by 10 is also divisible by 5, so the telephone orders all fall to user 7100001.
        c_.exec(
            QStringLiteral("UPDATE funOS SET idTipoOS = CASE WHEN idContrato IS NULL THEN %1 + 1 ELSE %1 + 2 END, "
                           "idCausaMorte = %1 + 1, dtSepultamento = %2, flAtendimentoPorTelefone = "
                           "CASE WHEN idOS % 10 = 0 THEN 1 ELSE 0 END, flOSDeMembro = CASE WHEN idOS % 4 = 0 THEN 1 "
                           "ELSE 0 END, idUsuarioCadastro = %1 + 1 + idOS % 5, vlSomaComponentes = 50000, "
                           "vlCredito = CASE WHEN idContrato IS NULL THEN 0 ELSE 30000 END, "
                           "vlCreditoTaxaDoExequorio = CASE WHEN idContrato IS NULL THEN 0 ELSE 5000 END "
                           "WHERE idOS > %3")
                .arg(kPrimeiro)
                .arg(sepultamento)
                .arg(GeradorOS::kPrimeiraOS));
        // Committed before the statistics because PostgreSQL refuses VACUUM inside a transaction
        // block.
        tx.commit();
        if (pg) {
            // The updates leave dead row versions in funOS and tbgFilial, which VACUUM clears
            // before anything is timed against them.
            for (const char* tabela : {"cntServico", "cntServicoContrato", "tbgFilial", "funOS", "tbgRegional"})
                c_.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
        } else {
            c_.exec(QStringLiteral("ANALYZE"));
        }
        std::printf("%-10s filled the contracts' plans and the deceased reports' columns: %.1f s\n",
                    pg ? "PostgreSQL" : "SQLite", timer.nsecsElapsed() / 1e9);
    }

private:
    // Held by reference, so the connection must outlive this object.
    db::Connection& c_;
};

} // namespace exq::bench
