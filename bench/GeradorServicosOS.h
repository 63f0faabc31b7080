#pragma once

// What the services-rendered and component reports read of the orders and sales of the base
// (GeradorOS, GeradorVendas), written by the database itself in a few statements:
// - a catalog of twenty services (one in five paid by the hour), twenty components, forty
//   vehicles of eight models and a thousand careers in the payroll, every other one ended;
// - one to three service lines per order (the executor's career on half, a typed name on the
//   rest; a vehicle on half), registered at the order's date, and one service line on three
//   sales in ten;
// - five component lines per order, each with two sub-components, one in two taken out of the
//   stock;
// - each deceased person's birth and death day (the day of the order), and the order's instant
//   of death three hours before the order.
// Every key it writes is above kPrimeiro (the catalogs) or hangs on the base's orders and sales.
#include "bench/BenchSupport.h"
#include "bench/CargaEmMassa.h"
#include "bench/GeradorOS.h"
#include "bench/GeradorVendas.h"

#include <QElapsedTimer>
#include <cstdio>

namespace exq::bench {

class GeradorServicosOS {
public:
    static constexpr int kPrimeiro = 940000;
    static constexpr int kServicos = 20;
    static constexpr int kComponentes = 20;
    static constexpr int kVeiculos = 40;
    static constexpr int kCarreiras = 1000;

    explicit GeradorServicosOS(db::Connection& c) : c_(c) {}

    void Preenche()
    {
        QElapsedTimer timer;
        timer.start();
        const bool pg = c_.engine() == db::Engine::Postgres;
        const QString k = QString::number(kPrimeiro);
        const QString primeiraFilial = QString::number(GeradorOS::kPrimeiraFilial);
        const QString filiais = QString::number(TamanhoOS{}.filiais);
        db::Transaction tx(c_);
        c_.exec(QStringLiteral("INSERT INTO funServicoPrestado (idServicoPrestado, nmServicoPrestado, "
                               "flComissaoPorHora) SELECT %1 + i, 'SERVIÇO ' || CAST(i AS TEXT), "
                               "CASE WHEN i % 5 = 0 THEN 1 ELSE 0 END FROM (%2) N")
                    .arg(k, numbers(c_, kServicos)));
        c_.exec(QStringLiteral("INSERT INTO estItem (idItem, nmItem) SELECT %1 + i, 'ITEM ' || CAST(i AS TEXT) "
                               "FROM (%2) N")
                    .arg(k, numbers(c_, kComponentes)));
        c_.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idItem) SELECT %1 + i, %1 + i FROM (%2) N")
                    .arg(k, numbers(c_, kComponentes)));
        c_.exec(QStringLiteral("INSERT INTO frtModelo (idModelo, nmModelo) SELECT %1 + i, 'MODELO ' || "
                               "CAST(i AS TEXT) FROM (%2) N")
                    .arg(k, numbers(c_, 8)));
        c_.exec(QStringLiteral("INSERT INTO frtVeiculo (idVeiculo, dsPlaca, idModelo) SELECT %1 + i, 'PLC' || "
                               "CAST(1000 + i AS TEXT), %1 + 1 + i % 8 FROM (%2) N")
                    .arg(k, numbers(c_, kVeiculos)));
        c_.exec(QStringLiteral("INSERT INTO dbFolha.folFuncionario (idFuncionario, nmFuncionario) SELECT %1 + i, "
                               "'FUNCIONÁRIO ' || CAST(i AS TEXT) FROM (%2) N")
                    .arg(k, numbers(c_, kCarreiras)));
        c_.exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idCarreira, idFuncionario, dtFim) SELECT %1 + i, "
                               "%1 + i, CASE WHEN i % 2 = 0 THEN %3 END FROM (%2) N")
                    .arg(k, numbers(c_, kCarreiras),
                         pg ? QStringLiteral("DATE '2019-12-31'") : QStringLiteral("'2019-12-31'")));
        // The deceased's days: born some decades before, died on the day of their first order.
        const QString diaDaOrdem =
            pg ? QStringLiteral("CAST(MIN(O.dtOS) AS DATE)") : QStringLiteral("substr(MIN(O.dtOS), 1, 10)");
        const QString nascimento = pg ? QStringLiteral("DATE '1930-01-01' + (idPessoa % 20000)")
                                      : QStringLiteral("date('1930-01-01', '+' || (idPessoa % 20000) || ' days')");
        c_.exec(QStringLiteral("UPDATE tbgPessoaFisica SET dtNascimento = CASE WHEN idPessoa % 50 = 0 THEN NULL "
                               "ELSE %1 END, dtFalecimento = (SELECT %2 FROM funOS O WHERE O.idPessoaFalecida = "
                               "tbgPessoaFisica.idPessoa) WHERE idPessoa > %3")
                    .arg(nascimento, diaDaOrdem)
                    .arg(GeradorOS::kPrimeiraPessoa));
        // Millions of lines, and every order written twice (the lines' total its trigger keeps, the
        // instant of death): keys checked and indexes built once they are all in. The deceased's days
        // above read the orders through an index of theirs.
        CargaEmMassa(
            c_,
            {QStringLiteral("funServicoPrestadoOS"), QStringLiteral("funServicoPrestadoVenda"),
             QStringLiteral("funComponenteOS"), QStringLiteral("funSubComponenteOs"), QStringLiteral("funOS")},
            [&] {
                const QString os = QStringLiteral("O.idOS > %1").arg(GeradorOS::kPrimeiraOS);
                // One to three service lines per order.
                for (int linha = 0; linha < 3; ++linha)
                    c_.exec(
                        QStringLiteral("INSERT INTO funServicoPrestadoOS (idOS, idServicoPrestado, idFilialPrestadora, "
                                       "idCarreiraExecutante, nmExecutante, idVeiculo, vlComissaoExecutante, "
                                       "dtHrInicioVeiculo, dtHrFimVeiculo, dtCadastro) "
                                       "SELECT O.idOS, %1 + 1 + (O.idOS + %2) % %3, %4 + 1 + (O.idOS + %2) % %5, "
                                       "CASE WHEN O.idOS % 2 = 0 THEN %1 + 1 + O.idOS % %6 END, "
                                       "CASE WHEN O.idOS % 2 = 1 THEN 'EXECUTANTE DIGITADO' END, "
                                       "CASE WHEN (O.idOS + %2) % 2 = 0 THEN %1 + 1 + O.idOS % %7 END, "
                                       "5000 + (O.idOS % 7) * 100, O.dtOS, O.dtOS, O.dtOS "
                                       "FROM funOS O WHERE %8 AND O.idOS % 3 >= %2")
                            .arg(k)
                            .arg(linha)
                            .arg(kServicos)
                            .arg(primeiraFilial, filiais)
                            .arg(kCarreiras)
                            .arg(kVeiculos)
                            .arg(os));
                c_.exec(QStringLiteral(
                            "INSERT INTO funServicoPrestadoVenda (idVenda, idServicoPrestado, idFilialPrestadora, "
                            "idCarreiraExecutante, idVeiculo, dtCadastro) "
                            "SELECT V.idVenda, %1 + 1 + V.idVenda % %2, %3 + 1 + V.idVenda % %4, "
                            "%1 + 1 + V.idVenda % %5, CASE WHEN V.idVenda % 2 = 0 THEN %1 + 1 + V.idVenda % %6 END, "
                            "V.dtVenda FROM funVenda V WHERE V.idVenda > %7 AND V.idVenda % 10 < 3")
                            .arg(k)
                            .arg(kServicos)
                            .arg(primeiraFilial, filiais)
                            .arg(kCarreiras)
                            .arg(kVeiculos)
                            .arg(GeradorVendas::kPrimeiraVenda));
                // Five component lines per order, two sub-components each.
                c_.exec(
                    QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                   "vlDesconto) SELECT O.idOS, %1 + 1 + (O.idOS * 5 + N.i) % %2, 1 + N.i % 3, 10000, "
                                   "CASE WHEN N.i % 3 = 0 THEN 500 ELSE 0 END FROM funOS O, (%3) N WHERE %4")
                        .arg(k)
                        .arg(kComponentes)
                        .arg(numbers(c_, 5), os));
                c_.exec(QStringLiteral(
                            "INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs, "
                            "idMovimento) SELECT CO.idComponenteOs, %1 + 1 + (CO.idComponenteOs + N.i) % %2, N.i, "
                            "CASE WHEN (CO.idComponenteOs + N.i) % 2 = 0 THEN CO.idComponenteOs END "
                            "FROM funComponenteOS CO, (%3) N WHERE CO.idComponente > %1")
                            .arg(k)
                            .arg(kComponentes)
                            .arg(numbers(c_, 2)));
                // The order's instant of death, three hours before the order.
                c_.exec(
                    pg ? QStringLiteral("UPDATE funOS SET dtFalecimento = dtOS - INTERVAL '3 hours' WHERE idOS > %1")
                             .arg(GeradorOS::kPrimeiraOS)
                       : QStringLiteral("UPDATE funOS SET dtFalecimento = strftime('%Y-%m-%d %H:%M:%f', dtOS, "
                                        "'-3 hours') WHERE idOS > %1")
                             .arg(GeradorOS::kPrimeiraOS));
            });
        tx.commit();
        if (pg) {
            for (const char* tabela :
                 {"funServicoPrestado", "funServicoPrestadoOS", "funServicoPrestadoVenda", "funComponenteOS",
                  "funSubComponenteOs", "tbgPessoaFisica", "funOS", "frtVeiculo", "dbFolha.folCarreira",
                  "dbFolha.folFuncionario", "estItem", "funComponente"})
                c_.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
        } else {
            c_.exec(QStringLiteral("ANALYZE"));
        }
        std::printf("%-10s filled %lld service lines of orders, %lld of sales, %lld component lines, %lld "
                    "sub-components: %.1f s\n",
                    pg ? "PostgreSQL" : "SQLite",
                    c_.scalar(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoOS")).toLongLong(),
                    c_.scalar(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoVenda")).toLongLong(),
                    c_.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS")).toLongLong(),
                    c_.scalar(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteOs")).toLongLong(),
                    timer.nsecsElapsed() / 1e9);
    }

private:
    db::Connection& c_;
};

} // namespace exq::bench
