#pragma once

// What hangs on the base's orders (bench/GeradorOS.h), for the reports of auxiliary items,
// deletion requests, observations and missing certificates: five regionals and ten
// administrative branches over the base's branches, a stock place in each branch with one user
// of the system assigned to all of them, 20 auxiliary items lent with three orders in ten, two
// observations on every order (2,000,000) written by that user, a request to delete one order in
// twenty (50,000; half of them answered), and the certificate missing on one order in ten, all
// registered by that user. Every row it writes has a key of its own range or hangs on the
// base's orders.
#include "bench/BenchSupport.h"
#include "bench/GeradorOS.h"
#include "platform/db/Connection.h"

#include <QElapsedTimer>
#include <cstdio>

namespace exq::bench {

class GeradorVinculosOS {
public:
    static constexpr int kPrimeiro = 8000;
    static constexpr int kItens = 20;
    // The user of the system the stock places are assigned to, who wrote the observations and
    // the requests and registered the orders.
    static constexpr int kUsuario = 4998000;

    explicit GeradorVinculosOS(db::Connection& c) : c_(c) {}

    void Preenche()
    {
        QElapsedTimer timer;
        timer.start();
        const bool pg = c_.engine() == db::Engine::Postgres;
        const int filial = GeradorOS::kPrimeiraFilial;
        const int filiais = TamanhoOS{}.filiais;
        db::Transaction tx(c_);
        c_.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) SELECT %1 + i, 'REGIONAL ' || "
                               "CAST(i AS TEXT) FROM (%2) N")
                    .arg(kPrimeiro)
                    .arg(numbers(c_, 5)));
        c_.exec(QStringLiteral("INSERT INTO tbgFilialAdministrativa (idFilialAdministrativa, nmFilialAdministrativa, "
                               "idRegional) SELECT %1 + i, 'ADM ' || CAST(i AS TEXT), %1 + 1 + i % 5 FROM (%2) N")
                    .arg(kPrimeiro)
                    .arg(numbers(c_, 10)));
        c_.exec(QStringLiteral("UPDATE tbgFilial SET idFilialAdministrativa = %1 + 1 + idFilial % 10, "
                               "idRegional = %1 + 1 + (idFilial % 10) % 5 WHERE idFilial > %2")
                    .arg(kPrimeiro)
                    .arg(filial));
        c_.exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) VALUES (%1, 'USUÁRIO DOS "
                               "VÍNCULOS', 1)")
                    .arg(kUsuario));
        c_.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (%1, 'vinculos')").arg(kUsuario));
        c_.exec(QStringLiteral("INSERT INTO estLocal (idLocal, nmLocal, idFilial) SELECT %1 + i, 'DEPÓSITO ' || "
                               "CAST(i AS TEXT), %2 + i FROM (%3) N")
                    .arg(kPrimeiro)
                    .arg(filial)
                    .arg(numbers(c_, filiais)));
        c_.exec(QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) SELECT %1, idLocal FROM estLocal "
                               "WHERE idLocal > %2")
                    .arg(kUsuario)
                    .arg(kPrimeiro));
        c_.exec(QStringLiteral("INSERT INTO funItemAuxiliar (idItemAuxiliar, nmItemAuxiliar) SELECT %1 + i, "
                               "'ITEM AUXILIAR ' || CAST(i AS TEXT) FROM (%2) N")
                    .arg(kPrimeiro)
                    .arg(numbers(c_, kItens)));
        c_.exec(QStringLiteral("INSERT INTO funItemAuxiliarOS (idItemAuxiliar, idOS, qtdItem) SELECT %1 + 1 + idOS % "
                               "%2, idOS, 1 + idOS % 5 FROM funOS WHERE idOS > %3 AND idOS % 10 < 3")
                    .arg(kPrimeiro)
                    .arg(kItens)
                    .arg(GeradorOS::kPrimeiraOS));
        // Two observations an order, the second one three lines long.
        c_.exec(QStringLiteral("INSERT INTO funObservacaoOS (idOS, idUsuario, dsObservacao, dtObservacao) "
                               "SELECT OS.idOS, %1, CASE K.i WHEN 1 THEN 'FAMÍLIA AVISADA DO HORÁRIO DO VELÓRIO' "
                               "ELSE :longa END, OS.dtOS FROM funOS OS CROSS JOIN (%2) K WHERE OS.idOS > %3")
                    .arg(kUsuario)
                    .arg(numbers(c_, 2))
                    .arg(GeradorOS::kPrimeiraOS),
                {{":longa", QStringLiteral("DOCUMENTOS ENTREGUES NA RECEPÇÃO\nCORPO LIBERADO PELO IML\n"
                                           "AGUARDANDO O CARRO")}});
        c_.exec(QStringLiteral("INSERT INTO funSolicitacao (idOS, dtSolicitacao, idUsuarioSolicitacao, dsMotivo, "
                               "idStatus, dtAtendida, idUsuarioAtende, dsAtendimento) SELECT idOS, dtOS, %1, "
                               "'OS EM DUPLICIDADE', CASE WHEN idOS % 40 = 0 THEN 2 ELSE 1 END, "
                               "CASE WHEN idOS % 40 = 0 THEN dtOS END, CASE WHEN idOS % 40 = 0 THEN %1 END, "
                               "CASE WHEN idOS % 40 = 0 THEN 'OS REMOVIDA' END FROM funOS "
                               "WHERE idOS > %2 AND idOS % 20 = 0")
                    .arg(kUsuario)
                    .arg(GeradorOS::kPrimeiraOS));
        c_.exec(QStringLiteral("UPDATE funOS SET flAnexoCertidao = CASE WHEN idOS % 10 = 3 THEN 0 ELSE 1 END, "
                               "idUsuarioCadastro = %1 WHERE idOS > %2")
                    .arg(kUsuario)
                    .arg(GeradorOS::kPrimeiraOS));
        tx.commit();
        if (pg) {
            for (const char* tabela : {"tbgFilial", "funOS", "funItemAuxiliarOS", "funObservacaoOS", "funSolicitacao",
                                       "estLocal", "estUsuarioLocal"})
                c_.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
        } else {
            c_.exec(QStringLiteral("ANALYZE"));
        }
        std::printf("%-10s filled %lld items lent, %lld observations, %lld deletion requests: %.1f s\n",
                    pg ? "PostgreSQL" : "SQLite",
                    c_.scalar(QStringLiteral("SELECT COUNT(*) FROM funItemAuxiliarOS")).toLongLong(),
                    c_.scalar(QStringLiteral("SELECT COUNT(*) FROM funObservacaoOS")).toLongLong(),
                    c_.scalar(QStringLiteral("SELECT COUNT(*) FROM funSolicitacao")).toLongLong(),
                    timer.nsecsElapsed() / 1e9);
    }

private:
    db::Connection& c_;
};

} // namespace exq::bench
