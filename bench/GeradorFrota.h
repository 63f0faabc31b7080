/*
 * Adds vehicles, staff, service lines and stock lines to the orders and branches GeradorOS has
 * written, which must be there first. Each catalogue is numbered from one common base, so later
 * statements compute a foreign key by modulo instead of looking it up. The order runs from parents
 * to children: branches and vehicles, then user, employees and careers, then the lines that name
 * them. One transaction holds all the writes, and the statistics are refreshed after it.
 */
#pragma once

// The fleet at work on the base's orders (bench/GeradorOS.h), for the vehicle, transfer, team
// and stock reports: five regionals and ten administrative branches over the base's branches,
// 500 vehicles (one in 25 out of service, one in 50 hired, one in ten without a plate city),
// 200 employees with a career each, one to three service lines an order (two transfers in three,
// the vehicle's start an hour or more after the order, 90 minutes each, the kilometres, an
// executor and an assistant), one component line an order (one in 20 not written off) and a
// sub-component on one order in ten (one in five of those not written off). One user of the
// system registered one order in a hundred. Every row it writes has a key of its own range.
#include "bench/BenchSupport.h"
#include "bench/GeradorOS.h"
#include "platform/db/Connection.h"

#include <QElapsedTimer>
#include <cstdio>

namespace exq::bench {

class GeradorFrota {
public:
    // Catalogue keys are this plus i, from 7001; 7000 itself is the key of the one city. The
    // modulo expressions below rely on each catalogue being unbroken from 7001.
    static constexpr int kPrimeiro = 7000;
    static constexpr int kVeiculos = 500;
    static constexpr int kFuncionarios = 200;
    static constexpr int kItens = 20;
    // The user of the system who registered an order in a hundred (an employee too).
    static constexpr int kUsuario = 4999000;

    explicit GeradorFrota(db::Connection& c) : c_(c) {}

    void Preenche()
    {
        QElapsedTimer timer;
        timer.start();
        const bool pg = c_.engine() == db::Engine::Postgres;
        const int filial = GeradorOS::kPrimeiraFilial;
        db::Transaction tx(c_);
        c_.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) SELECT %1 + i, 'REGIONAL ' || "
                               "CAST(i AS TEXT) FROM (%2) N")
                    .arg(kPrimeiro)
                    .arg(numbers(c_, 5)));
        c_.exec(QStringLiteral("INSERT INTO tbgFilialAdministrativa (idFilialAdministrativa, nmFilialAdministrativa, "
                               "idRegional) SELECT %1 + i, 'ADM ' || CAST(i AS TEXT), %1 + 1 + i % 5 FROM (%2) N")
                    .arg(kPrimeiro)
                    .arg(numbers(c_, 10)));
        // These two columns are also set by GeradorComponentesOS, so on a base filled by both the
        // later run decides them.
        c_.exec(QStringLiteral("UPDATE tbgFilial SET idFilialAdministrativa = %1 + 1 + idFilial % 10, "
                               "idRegional = %1 + 1 + (idFilial % 10) % 5 WHERE idFilial > %2")
                    .arg(kPrimeiro)
                    .arg(filial));
        // The new city needs a state, and the lowest one already in the base is used rather than
        // adding another.
        const int estado = c_.scalar(QStringLiteral("SELECT MIN(idEstado) FROM tbgEstado")).toInt();
        c_.exec(QStringLiteral("INSERT INTO tbgCidade (idCidade, nmCidade, idEstado) VALUES (%1, 'CIDADE DA FROTA', "
                               ":e)")
                    .arg(kPrimeiro),
                {{":e", estado}});
        c_.exec(QStringLiteral("INSERT INTO frtMarca (idMarca, nmMarca) SELECT %1 + i, 'MARCA ' || CAST(i AS TEXT) "
                               "FROM (%2) N")
                    .arg(kPrimeiro)
                    .arg(numbers(c_, 5)));
        c_.exec(QStringLiteral("INSERT INTO frtModelo (idModelo, nmModelo) SELECT %1 + i, 'MODELO ' || CAST(i AS "
                               "TEXT) FROM (%2) N")
                    .arg(kPrimeiro)
                    .arg(numbers(c_, 5)));
        // Brand uses i % 5 and model (i / 5) % 5, with integer division, so all 25 pairs occur.
        // The remainders 3 by 10, 4 by 25 and 6 by 50 never meet in one vehicle: the 50 without a
        // plate city, the 20 out of service and the 10 hired are separate groups. The branch is
        // 5001 + i % 50, which relies on GeradorOS writing 50 branches.
        c_.exec(
            QStringLiteral("INSERT INTO frtVeiculo (idVeiculo, nnVeiculo, dsPlaca, idFilial, idMarca, idModelo, "
                           "idCidadePlaca, flInativo, idTipoFrota) SELECT %1 + i, CAST(i AS TEXT), "
                           "'B' || CAST(1000000 + i AS TEXT), %2 + 1 + i % 50, %1 + 1 + i % 5, %1 + 1 + (i / 5) % 5, "
                           "CASE WHEN i % 10 = 3 THEN NULL ELSE %1 END, CASE WHEN i % 25 = 4 THEN 1 ELSE 0 END, "
                           "CASE WHEN i % 50 = 6 THEN 2 ELSE 1 END FROM (%3) N")
                .arg(kPrimeiro)
                .arg(filial)
                .arg(numbers(c_, kVeiculos)));
        // The service lines pick between these two keys, 7001 for the transfer and 7002 for the
        // other service.
        c_.exec(QStringLiteral("INSERT INTO funServicoPrestado (idServicoPrestado, nmServicoPrestado, flTraslado) "
                               "VALUES (%1, 'TRASLADO DA FROTA', 1), (%2, 'CORTEJO DA FROTA', 0)")
                    .arg(kPrimeiro + 1)
                    .arg(kPrimeiro + 2));
        // 4999000 lies below GeradorOS::kPrimeiraPessoa, so it cannot meet a generated person's
        // key, and GeradorOS::Limpa leaves this person in place.
        c_.exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) VALUES (%1, 'ATENDENTE DA "
                               "FROTA', 1)")
                    .arg(kUsuario));
        c_.exec(
            QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (%1, 'atendente_frota')").arg(kUsuario));
        // Only the first employee, 7001, is tied to the user; the CASE has no ELSE, so the others
        // get NULL.
        c_.exec(QStringLiteral("INSERT INTO dbFolha.folFuncionario (idFuncionario, nmFuncionario, idUsuario) "
                               "SELECT %1 + i, 'FUNCIONÁRIO ' || CAST(i AS TEXT), CASE WHEN i = 1 THEN %2 END "
                               "FROM (%3) N")
                    .arg(kPrimeiro)
                    .arg(kUsuario)
                    .arg(numbers(c_, kFuncionarios)));
        // A career has the same key as its employee, which lets the service lines compute executor
        // and assistant directly as 7001 plus a remainder by 200.
        c_.exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idCarreira, idFuncionario, dtInicioCarreira) "
                               "SELECT %1 + i, %1 + i, '2010-01-01' FROM (%2) N")
                    .arg(kPrimeiro)
                    .arg(numbers(c_, kFuncionarios)));
        c_.exec(QStringLiteral("UPDATE funOS SET idUsuarioCadastro = %1 WHERE idOS > %2 AND idOS % 100 = 0")
                    .arg(kUsuario)
                    .arg(GeradorOS::kPrimeiraOS));
        // Returns SQL text, not a value: the order's date moved on by the given minutes, in the
        // engine's own dialect. SQLite keeps dates as text, so the format has to match the one
        // GeradorOS writes, milliseconds included, for comparisons and sorting to work.
        const auto mais = [pg](int minutos) {
            return pg ? QStringLiteral("O.dtOS + INTERVAL '%1 minutes'").arg(minutos)
                      : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', O.dtOS, '+%1 minutes')").arg(minutos);
        };
        // Pass k takes the orders with idOS % 3 >= k, so the remainders 0, 1 and 2 give one, two
        // and three lines. Service 7002 goes where (idOS + k) % 3 is 2, which is two of every six
        // lines. Each pass starts 120 minutes after the last and runs 90, so the lines of one
        // order do not overlap: 60 to 150 minutes, 180 to 270, 300 to 390. Order 5 gets vehicles
        // 7036, 7167 and 7298.
        for (int k = 0; k < 3; ++k)
            c_.exec(QStringLiteral("INSERT INTO funServicoPrestadoOS (idOS, idServicoPrestado, idVeiculo, "
                                   "idFilialPrestadora, dtHrInicioVeiculo, dtHrFimVeiculo, qtServicoPrestado, "
                                   "idCarreiraExecutante, idCarreiraAjudante, idUsuarioCadastro, dsDe, dsPara) "
                                   "SELECT O.idOS, CASE WHEN (O.idOS + %1) % 3 = 2 THEN %2 ELSE %3 END, "
                                   "%4 + 1 + (O.idOS * 7 + %1 * 131) % %5, O.idFilialCadastro, %6, %7, "
                                   "10 + (O.idOS + %1) % 90, %4 + 1 + (O.idOS + %1) % %8, "
                                   "%4 + 1 + (O.idOS * 3 + %1) % %8, %9, 'HOSPITAL', 'CEMITÉRIO' "
                                   "FROM funOS O WHERE O.idOS > %10 AND O.idOS % 3 >= %1")
                        .arg(k)
                        .arg(kPrimeiro + 2)
                        .arg(kPrimeiro + 1)
                        .arg(kPrimeiro)
                        .arg(kVeiculos)
                        .arg(mais(60 + 120 * k), mais(150 + 120 * k))
                        .arg(kFuncionarios)
                        .arg(kUsuario)
                        .arg(GeradorOS::kPrimeiraOS));
        c_.exec(QStringLiteral("INSERT INTO estItem (idItem, nmItem) SELECT %1 + i, 'ITEM ' || CAST(i AS TEXT) "
                               "FROM (%2) N")
                    .arg(kPrimeiro)
                    .arg(numbers(c_, kItens)));
        c_.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idItem) SELECT %1 + i, %1 + i FROM (%2) N")
                    .arg(kPrimeiro)
                    .arg(numbers(c_, kItens)));
        // The line's key is left to the database. With 20 items, the orders divisible by 20 are
        // also those that get component 7001, so the lines with a null idMovimento all fall on
        // that component; a change to kItens would spread them. Elsewhere the order's number
        // serves as the movement's.
        c_.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, idMovimento) "
                               "SELECT idOS, %1 + 1 + idOS % %2, 1, CASE WHEN idOS % 20 = 0 THEN NULL ELSE idOS END "
                               "FROM funOS WHERE idOS > %3")
                    .arg(kPrimeiro)
                    .arg(kItens)
                    .arg(GeradorOS::kPrimeiraOS));
        // Reads back the lines just written to learn their keys. Shifting by 3 keeps the
        // sub-component different from the line's own: order 7 has 7008 on the line and 7011 below
        // it. Of the orders ending in 7, those with idOS % 50 = 7 get no movement, one in five.
        c_.exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs, "
                               "idMovimento) SELECT idComponenteOs, %1 + 1 + (idOS + 3) % %2, 1, "
                               "CASE WHEN idOS % 50 = 7 THEN NULL ELSE idOS END FROM funComponenteOS "
                               "WHERE idOS % 10 = 7 AND idComponente > %1")
                    .arg(kPrimeiro)
                    .arg(kItens));
        tx.commit();
        // Runs after the commit because PostgreSQL does not allow VACUUM in a transaction block.
        // SQLite's plain ANALYZE needs no list of tables.
        if (pg) {
            for (const char* tabela : {"funOS", "funServicoPrestadoOS", "funComponenteOS", "funSubComponenteOs",
                                       "frtVeiculo", "tbgFilial", "dbFolha.folCarreira", "dbFolha.folFuncionario"})
                c_.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
        } else {
            c_.exec(QStringLiteral("ANALYZE"));
        }
        // Both figures count whole tables, so component lines from another generator are included.
        std::printf("%-10s filled %lld service lines with vehicles, %lld component lines: %.1f s\n",
                    pg ? "PostgreSQL" : "SQLite",
                    c_.scalar(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoOS")).toLongLong(),
                    c_.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS")).toLongLong(),
                    timer.nsecsElapsed() / 1e9);
    }

private:
    db::Connection& c_;
};

} // namespace exq::bench
