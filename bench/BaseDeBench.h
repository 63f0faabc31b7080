#pragma once

// The benchmark base: the rows the report and list benchmarks read, filled once per engine and
// size as a template database and copied for each benchmark, instead of every benchmark filling
// a million orders of its own. A benchmark names the parts it reads (`Partes`); it gets a copy
// of the smallest template that holds them (the parts asked for and those they hang on), made
// the first time a benchmark of the run asks for it:
// - SQLite: the template's files (the main file and its catalogs), copied over the
//   benchmark's own;
// - PostgreSQL: `CREATE DATABASE <the benchmark's> TEMPLATE <the base's>`, as the tests copy
//   their migrated template.
// The templates of a run live in the folder EXQ_BENCH_BASES names (scripts/bench.sh makes one
// per run and removes it after) and in the run's throwaway cluster; without it, a benchmark run
// alone makes its template in its own temporary folder.
//
// A new part (ceremonials, after-service calls) is a flag of `Parte` and a row of `PartesDaBase`:
// its name, the parts its rows hang on and the statements that fill it.
#include "bench/Escala.h"
#include "bench/GeradorOS.h"
#include "bench/GeradorVendas.h"
#include "bench/ParcelasOS.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace exq::bench {

enum Parte : unsigned {
    Ordens = 1,      // GeradorOS: 1,000,000 orders over ten years, their persons, contracts, branches
    Faturas = 2,     // three instalments an order (3,000,000), one in ten overdue
    Vendas = 4,      // GeradorVendas: 1,000,000 sales
    Acordos = 8,     // 100,000 debt agreements, one order in ten
    Notas = 16,      // 500,000 collection notes on the orders
    PosServico = 32, // 300,000 after-service calls and 500,000 compliments and complaints
};
using Partes = unsigned;

// The instalments of the base: three an order, a month apart from its date, R$ 100.00 each;
// nine in ten paid on their due date, the tenth open and overdue (every due date is past).
inline ParcelasOS ParcelasDaBase()
{
    ParcelasOS p;
    p.porOrdem = 3;
    p.paga = QStringLiteral("(O.idOS * 3 + K.k) % 10 <> 0");
    return p;
}

struct ParteDaBase {
    Parte parte;
    const char* nome;
    Partes precisa;
    std::function<void(db::Connection&)> preenche;
};

inline void PreenchePosServico(db::Connection& c);

// The parts in the order they are filled (a part after those it needs).
inline const std::vector<ParteDaBase>& PartesDaBase()
{
    static const std::vector<ParteDaBase> partes{
        {Ordens, "orders", 0, [](db::Connection& c) { GeradorOS(c).Preenche(); }},
        {Faturas, "invoices", Ordens, [](db::Connection& c) { ParcelasDaBase().Preenche(c); }},
        {Vendas, "sales", Ordens, [](db::Connection& c) { GeradorVendas(c, TamanhoOS{}).Preenche(); }},
        {Acordos, "agreements", Ordens,
         [](db::Connection& c) {
             // One order in ten, its agreement forty days after it; one in five of them ended.
             QElapsedTimer timer;
             timer.start();
             const bool pg = c.engine() == db::Engine::Postgres;
             const QString data = pg ? QStringLiteral("OS.dtOS + INTERVAL '40 days'")
                                     : QStringLiteral("datetime(OS.dtOS, '+40 days') || '.000'");
             db::Transaction tx(c);
             c.exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo, vlDesconto) "
                                   "SELECT OS.idOS, %1, CASE WHEN OS.idOS % 50 = 5 THEN 2 ELSE 1 END, "
                                   "(OS.idOS % 7) * 500 FROM funOS OS WHERE OS.idOS > :k AND OS.idOS % 10 = 5")
                        .arg(data),
                    {{":k", GeradorOS::kPrimeiraOS}});
             tx.commit();
             c.exec(pg ? QStringLiteral("VACUUM ANALYZE funAcordoOS") : QStringLiteral("ANALYZE"));
             std::printf("%-10s filled the agreements: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                         timer.nsecsElapsed() / 1e9);
         }},
        {Notas, "notes", Ordens,
         [](db::Connection& c) {
             // 500,000 notes spread over the orders by a step prime to their count, each some
             // days after its order, in a few texts.
             QElapsedTimer timer;
             timer.start();
             const bool pg = c.engine() == db::Engine::Postgres;
             const int ordens = TamanhoOS{}.ordens;
             const QString data = pg ? QStringLiteral("OS.dtOS + (N.i % 90) * INTERVAL '1 day'")
                                     : QStringLiteral("datetime(OS.dtOS, '+' || (N.i % 90) || ' days') || '.000'");
             db::Transaction tx(c);
             c.exec(QStringLiteral("INSERT INTO funHistoricoCobrancaOS (idOS, dsHistoricoCobranca, "
                                   "dtHistoricoCobranca) SELECT OS.idOS, CASE N.i % 4 WHEN 0 THEN 'CLIENTE "
                                   "CONTATADO POR TELEFONE' WHEN 1 THEN 'PROMETEU PAGAR NA SEMANA' WHEN 2 THEN "
                                   "'NÃO ATENDEU' ELSE 'CARTA DE COBRANÇA ENVIADA' END, %1 FROM (%2) N "
                                   "JOIN funOS OS ON OS.idOS = %3 + 1 + (CAST(N.i AS BIGINT) * 7919) % %4")
                        .arg(data,
                             pg ? QStringLiteral("SELECT i FROM generate_series(1, %1) AS g (i)").arg(escalado(500000))
                                : QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                                 "FROM n WHERE i < %1) SELECT i FROM n")
                                      .arg(escalado(500000)))
                        .arg(GeradorOS::kPrimeiraOS)
                        .arg(ordens));
             tx.commit();
             c.exec(pg ? QStringLiteral("VACUUM ANALYZE funHistoricoCobrancaOS") : QStringLiteral("ANALYZE"));
             std::printf("%-10s filled %d collection notes: %.1f s\n", pg ? "PostgreSQL" : "SQLite", escalado(500000),
                         timer.nsecsElapsed() / 1e9);
         }},
        {PosServico, "after-service", Ordens, [](db::Connection& c) { PreenchePosServico(c); }},
    };
    return partes;
}

// The after-service part: the branches in five regionals, three orders in ten with a call (one in
// nine concluded, some rescheduled a week on, one in a hundred held open), and 500,000 notes on
// the orders by a step prime to their count, under the subject of no complaint or one of four
// complaint types.
inline void PreenchePosServico(db::Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == db::Engine::Postgres;
    const int ordens = TamanhoOS{}.ordens;
    const QString finalizado =
        pg ? QStringLiteral("OS.dtOS + INTERVAL '3 days'") : QStringLiteral("datetime(OS.dtOS, '+3 days') || '.000'");
    const QString reagendado =
        pg ? QStringLiteral("OS.dtOS + INTERVAL '7 days'") : QStringLiteral("datetime(OS.dtOS, '+7 days') || '.000'");
    const QString numeros = pg ? QStringLiteral("SELECT i FROM generate_series(1, %1) AS g (i)").arg(escalado(500000))
                               : QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                                "FROM n WHERE i < %1) SELECT i FROM n")
                                     .arg(escalado(500000));
    db::Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) VALUES (5001, 'REGIONAL 1'), "
                          "(5002, 'REGIONAL 2'), (5003, 'REGIONAL 3'), (5004, 'REGIONAL 4'), (5005, 'REGIONAL 5')"));
    c.exec(QStringLiteral("UPDATE tbgFilial SET idRegional = 5001 + idFilial % 5 WHERE idFilial > :k"),
           {{":k", GeradorOS::kPrimeiraFilial}});
    c.exec(QStringLiteral("INSERT INTO funTipoAssunto (idTipoAssunto, nmTipoAssunto) VALUES (5001, 'ATRASO'), "
                          "(5002, 'ATENDIMENTO'), (5003, 'VELÓRIO'), (5004, 'FLORES')"));
    c.exec(QStringLiteral("INSERT INTO funPosOS (idOS, idUsuario, dtIniciado, dtFinalizado, flAtendimento, "
                          "idPosOSStatus, idTipoAssunto, dtReagendado, dsReagendadoRejeicao) "
                          "SELECT OS.idOS, 1, OS.dtOS, CASE WHEN OS.idOS % 9 = 1 THEN %1 END, "
                          "CASE WHEN OS.idOS % 100 = 3 THEN 1 ELSE 0 END, "
                          "CASE WHEN OS.idOS % 9 = 0 THEN NULL ELSE OS.idOS % 9 END, "
                          "CASE WHEN OS.idOS % 9 = 1 THEN CASE WHEN OS.idOS % 4 = 0 THEN 9 "
                          "WHEN OS.idOS % 4 = 1 THEN 5001 + OS.idOS % 4 END END, "
                          "CASE WHEN OS.idOS % 9 = 8 THEN %2 END, CASE WHEN OS.idOS % 9 IN (6, 8) THEN 'VIAGEM' END "
                          "FROM funOS OS WHERE OS.idOS > :k AND OS.idOS % 10 < 3")
               .arg(finalizado, reagendado),
           {{":k", GeradorOS::kPrimeiraOS}});
    c.exec(QStringLiteral("INSERT INTO funInformacaoExtra (idOS, idTipoAssunto, dsInformacao, vlNota) "
                          "SELECT %1 + 1 + (CAST(N.i AS BIGINT) * 7919) % %2, "
                          "CASE WHEN N.i % 5 < 3 THEN 9 ELSE 5001 + N.i % 4 END, 'OBSERVAÇÃO DA FAMÍLIA', N.i % 11 "
                          "FROM (%3) N")
               .arg(GeradorOS::kPrimeiraOS)
               .arg(ordens)
               .arg(numeros));
    tx.commit();
    if (pg) {
        c.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('funtipoassunto', 'idtipoassunto'), "
                              "(SELECT MAX(idTipoAssunto) FROM funTipoAssunto))"));
        for (const char* tabela : {"tbgRegional", "tbgFilial", "funPosOS", "funInformacaoExtra", "funTipoAssunto"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s filled the after-service calls and %d notes: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                escalado(500000), timer.nsecsElapsed() / 1e9);
}

// The parts asked for with every part they hang on.
inline Partes ComDependencias(Partes partes)
{
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (const ParteDaBase& p : PartesDaBase())
            if ((partes & p.parte) && (partes | p.precisa) != partes) {
                partes |= p.precisa;
                mudou = true;
            }
    }
    return partes;
}

class BaseDeBench {
public:
    // Opens `c` (closed) on a fresh copy of the base holding `partes`: over the SQLite file
    // `settings` names, or as the PostgreSQL database it names (scripts/bench.sh's database of
    // the benchmark; without one, exq_bench_copia, replaced by the next copy). The
    // template is made first when the run has none. Prints what the copy took.
    static void Abre(db::Connection& c, const db::ConnectionSettings& settings, Partes partes)
    {
        partes = ComDependencias(partes);
        const bool pg = settings.engine == db::Engine::Postgres;
        const char* engine = pg ? "PostgreSQL" : "SQLite";
        if (pg)
            AbrePostgres(c, settings, partes, engine);
        else
            AbreSqlite(c, settings, partes, engine);
    }

    // The template's name: its size, its parts and the schema that made it (a program whose
    // steps or views changed makes a template of its own; a copy is checked, not upgraded).
    // Short: PostgreSQL cuts a name at 63 characters.
    static QString Nome(Partes partes)
    {
        static const QString esquema = [] {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            for (const db::Migration& m : db::Migrations::ordered()) {
                hash.addData(m.id.toUtf8());
                hash.addData(m.sql.toUtf8());
                hash.addData(m.postgresSql.toUtf8());
                hash.addData(m.sqliteSql.toUtf8());
            }
            for (const db::View& v : db::Views::all())
                hash.addData(v.select.toUtf8());
            return QString::fromLatin1(hash.result().toHex().left(10));
        }();
        return QStringLiteral("exq_base_%1_p%2_%3").arg(nomeDaEscala()).arg(partes).arg(esquema);
    }

    // The parts, as the prints name them.
    static QString NomesDasPartes(Partes partes)
    {
        QStringList nomes;
        for (const ParteDaBase& p : PartesDaBase())
            if (partes & p.parte)
                nomes << QLatin1String(p.nome);
        return nomes.join(QStringLiteral(", "));
    }

private:
    static void Preenche(db::Connection& c, Partes partes, const char* engine)
    {
        QElapsedTimer timer;
        timer.start();
        db::upgradeSchema(c);
        for (const ParteDaBase& p : PartesDaBase())
            if (partes & p.parte)
                p.preenche(c);
        std::printf("%-10s base %s (%s) filled: %.1f s\n", engine, qPrintable(Nome(partes)),
                    qPrintable(NomesDasPartes(partes)), timer.nsecsElapsed() / 1e9);
    }

    // The files of a SQLite database: its main file, then each catalog's beside it, named as the
    // connection names them ("<base>.<catalog>.sqlite").
    static QStringList ArquivosSqlite(const QString& principal)
    {
        QString base = principal;
        if (base.endsWith(QStringLiteral(".sqlite")))
            base.chop(7);
        QStringList arquivos{principal};
        for (const QString& catalogo : db::Connection::catalogs())
            arquivos << base + u'.' + catalogo + QStringLiteral(".sqlite");
        return arquivos;
    }

    static QString Pasta()
    {
        const QString pasta = qEnvironmentVariable("EXQ_BENCH_BASES");
        if (!pasta.isEmpty())
            return pasta;
        static QTemporaryDir propria;
        return propria.path();
    }

    static void AbreSqlite(db::Connection& c, const db::ConnectionSettings& settings, Partes partes, const char* engine)
    {
        QDir().mkpath(Pasta());
        const QString modelo = Pasta() + u'/' + Nome(partes) + QStringLiteral(".sqlite");
        {
            // One process makes the template; the others wait for it.
            QLockFile trava(modelo + QStringLiteral(".lock"));
            trava.setStaleLockTime(0);
            trava.lock();
            if (!QFileInfo::exists(modelo)) {
                const QString parcial = Pasta() + u'/' + Nome(partes) + QStringLiteral("_parcial.sqlite");
                for (const QString& arquivo : ArquivosSqlite(parcial))
                    QFile::remove(arquivo);
                {
                    db::Connection construtor(QStringLiteral("exq_bench_base"));
                    construtor.open(db::ConnectionSettings::sqlite(parcial));
                    Preenche(construtor, partes, engine);
                    construtor.close();
                }
                qint64 bytes = 0;
                const QStringList de = ArquivosSqlite(parcial);
                const QStringList para = ArquivosSqlite(modelo);
                // The catalogs first: the main file's name says the template is whole.
                for (qsizetype i = de.size() - 1; i >= 0; --i) {
                    bytes += QFileInfo(de[i]).size();
                    if (QFileInfo::exists(de[i]) && !QFile::rename(de[i], para[i]))
                        throw std::runtime_error("the benchmark base could not be renamed: " + para[i].toStdString());
                }
                std::printf("%-10s base %s: %.1f MB\n", engine, qPrintable(Nome(partes)), bytes / 1e6);
            }
        }
        QElapsedTimer timer;
        timer.start();
        c.close();
        const QStringList de = ArquivosSqlite(modelo);
        const QStringList para = ArquivosSqlite(settings.sqliteFile);
        for (qsizetype i = 0; i < de.size(); ++i) {
            QFile::remove(para[i]);
            if (QFileInfo::exists(de[i]) && !QFile::copy(de[i], para[i]))
                throw std::runtime_error("the benchmark base could not be copied to " + para[i].toStdString());
        }
        c.open(settings);
        db::checkSchema(c);
        std::printf("%-10s start: base %s copied in %.2f s\n", engine, qPrintable(Nome(partes)),
                    timer.nsecsElapsed() / 1e9);
    }

    static void AbrePostgres(db::Connection& c, const db::ConnectionSettings& settings, Partes partes,
                             const char* engine)
    {
        static constexpr qint64 kTravaDaBase = 7213101;
        db::ConnectionSettings manutencao = settings;
        manutencao.database = QStringLiteral("postgres");
        // Another benchmark may be filling the template: the lock is waited for as long as that takes.
        manutencao.lockTimeoutMs = 0;
        db::Connection admin(QStringLiteral("exq_bench_base_admin"));
        admin.open(manutencao);
        // Names of databases cannot be bound; these are made here of letters, digits and _.
        const QString modelo = Nome(partes);
        QString destino = settings.database;
        if (destino.isEmpty() || destino == u"postgres")
            destino = QStringLiteral("exq_bench_copia");
        static const QRegularExpression simples(QStringLiteral("^[a-z0-9_]+$"));
        if (!simples.match(destino).hasMatch())
            throw std::runtime_error("the benchmark database's name is not a plain one: " + destino.toStdString());
        const QString estrategia =
            admin.scalar(QStringLiteral("SELECT current_setting('server_version_num')")).toInt() >= 150000
                ? QStringLiteral(" STRATEGY FILE_COPY")
                : QString();
        admin.scalar(QStringLiteral("SELECT pg_advisory_lock(:k)"), {{":k", kTravaDaBase}});
        try {
            const bool existe = !db::isNull(
                admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{":n", modelo}}));
            if (!existe) {
                const QString parcial = modelo + QStringLiteral("_parcial");
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + parcial);
                admin.exec(QStringLiteral("CREATE DATABASE ") + parcial);
                {
                    db::ConnectionSettings nela = settings;
                    nela.database = parcial;
                    db::Connection construtor(QStringLiteral("exq_bench_base"));
                    construtor.open(nela);
                    Preenche(construtor, partes, engine);
                    construtor.exec(QStringLiteral("CHECKPOINT"));
                    construtor.close();
                }
                admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(parcial, modelo));
                std::printf("%-10s base %s: %.1f MB\n", engine, qPrintable(modelo),
                            admin.scalar(QStringLiteral("SELECT pg_database_size(:n)"), {{":n", modelo}}).toLongLong() /
                                1e6);
            }
            QElapsedTimer timer;
            timer.start();
            c.close();
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + destino);
            admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3").arg(destino, modelo, estrategia));
            admin.scalar(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{":k", kTravaDaBase}});
            db::ConnectionSettings copia = settings;
            copia.database = destino;
            c.open(copia);
            db::checkSchema(c);
            std::printf("%-10s start: base %s copied in %.2f s\n", engine, qPrintable(modelo),
                        timer.nsecsElapsed() / 1e9);
        } catch (...) {
            admin.scalar(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{":k", kTravaDaBase}});
            throw;
        }
    }
};

// A sales benchmark's database: the connection opened on a copy of the base's orders and sales
// (their persons and branches); closed at the end.
class BancoDeVendas {
public:
    BancoDeVendas(db::Connection& c, const db::ConnectionSettings& settings) : c_(c)
    {
        BaseDeBench::Abre(c, settings, Ordens | Vendas);
    }
    ~BancoDeVendas() { c_.close(); }
    BancoDeVendas(const BancoDeVendas&) = delete;
    BancoDeVendas& operator=(const BancoDeVendas&) = delete;

    const TamanhoOS tamanho;

private:
    db::Connection& c_;
};

} // namespace exq::bench
