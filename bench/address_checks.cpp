// The name checks of the address registries over an address base of 1,000,000 streets (one
// neighbourhood holding 5,000 of them), on SQLite and (when EXQ_TEST_PG names a server, as
// scripts/bench.sh sets it) on PostgreSQL:
//   (a) the similar-streets check of a name with a second "de" (which every street of the
//       neighbourhood holding "de" matches), filling the dialog's list;
//   (b) the similar-neighbourhoods check of such a name, filling the dialog's list;
//   (c) the neighbourhood duplicate check;
// each beside its floor: the same lookup prepared once and run again with its values bound
// (as a hand-written loop would; on SQLite the duplicate check through the SQLite library
// itself, without the Qt driver between), reading every row. The floor's rows are checked
// against the dialog's. Prints each time and the ratio; each check must stay well under a
// second, served by the parent indexes.
#include "bench/BenchSupport.h"
#include "platform/db/Schema.h"
#include "platform/db/StatementInterrupt.h"
#include "registries/ConsultaSemelhantes.h"
#include "registries/screens/ufrmSemelhantes.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <vector>

using namespace exq;
using namespace exq::db;

namespace {

const int kStreets = bench::escalado(1000000);
constexpr int kBigNeighbourhoodStreets = 5000;
constexpr int kCities = 1000;
constexpr int kNeighbourhoodsPerCity = 200;
constexpr int kRepeats = 5;

// Everything generated inside the database, in one transaction per table.
void fill(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    for (const char* tabela : {"tbgLogradouro", "tbgBairro", "tbgDistrito", "tbgCidade", "tbgEstado"})
        c.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabela));
    const auto gera = [&](const QString& sql, const SqlParams& params) {
        Transaction tx(c);
        c.exec(sql, params);
        tx.commit();
    };
    const QString serie =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :total) ");
    gera(serie + QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, flHomologado, idRegiao) "
                                "SELECT CAST(i + 9 AS VARCHAR(2)), 'Estado ' || CAST(i AS VARCHAR(10)), 1, 4 FROM n"),
         {{":total", 10}});
    gera(serie + QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado, flHomologado) "
                                "SELECT 'Cidade ' || CAST(i AS VARCHAR(10)), (SELECT MIN(idEstado) FROM tbgEstado) + "
                                "(i % 10), 1 FROM n"),
         {{":total", kCities}});
    // Neighbourhood names share words, some with "de", so that the checks find matches.
    gera(serie + QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade, flHomologado) "
                                "SELECT CASE i % 4 WHEN 0 THEN 'Jardim ' WHEN 1 THEN 'Vila ' WHEN 2 THEN 'Parque ' "
                                "ELSE 'Conjunto ' END || 'Bairro ' || CAST(i AS VARCHAR(10)) || "
                                "CASE WHEN i % 3 = 0 THEN ' de Cima' ELSE '' END, "
                                "(SELECT MIN(idCidade) FROM tbgCidade) + (i % :cidades), 1 FROM n"),
         {{":total", kCities * kNeighbourhoodsPerCity}, {":cidades", kCities}});
    const int grande = c.scalar(QStringLiteral("SELECT MIN(idBairro) FROM tbgBairro")).toInt();
    const int bairros = kCities * kNeighbourhoodsPerCity;
    // The big neighbourhood first, then the others with the rest, evenly.
    gera(serie + QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro, flHomologado) "
                                "SELECT CASE i % 3 WHEN 0 THEN 'Rua ' WHEN 1 THEN 'Avenida ' ELSE 'Travessa ' END || "
                                "'Projetada ' || CAST(i AS VARCHAR(10)) || CASE WHEN i % 2 = 0 THEN ' de Baixo' "
                                "ELSE '' END, '13000-000', CASE WHEN i <= :grande THEN :idGrande ELSE :idSeguinte + "
                                "(i % :outros) END, 1 FROM n"),
         {{":total", kStreets},
          {":grande", kBigNeighbourhoodStreets},
          {":idGrande", grande},
          {":idSeguinte", grande + 1},
          {":outros", bairros - 1}});
    c.exec(QStringLiteral("ANALYZE"));
    std::printf("%-10s address base: %d streets, %d neighbourhoods, %d cities, generated in %.1f s\n",
                c.engine() == Engine::Postgres ? "PostgreSQL" : "SQLite",
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouro")).toInt(), bairros, kCities,
                timer.elapsed() / 1000.0);
}

// The keys of the rows a dialog listed, in its order.
std::vector<qlonglong> listadas(const QTreeWidget& lista)
{
    std::vector<qlonglong> keys;
    for (int i = 0; i < lista.topLevelItemCount(); ++i)
        keys.push_back(lista.topLevelItem(i)->data(0, Qt::UserRole).toLongLong());
    return keys;
}

// The duplicate count through the SQLite library itself: prepared once, bound and stepped.
class SqliteCount {
public:
    SqliteCount(Connection& c, const registries::ConsultaSemelhante& consulta)
    {
        db_ = sqliteHandleOf(c.database());
        QString sql = consulta.sql;
        sql.replace(QStringLiteral(":pai"), QStringLiteral("?1"))
            .replace(QStringLiteral(":nome"), QStringLiteral("?2"))
            .replace(QStringLiteral(":ignorado"), QStringLiteral("?3"));
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(db_, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                               nullptr) != SQLITE_OK)
            std::printf("floor prepare failed: %s\n", sqlite3_errmsg(db_));
        for (const auto& [name, value] : consulta.params.items()) {
            if (name == QStringLiteral(":nome"))
                nome_ = value.toString().toUtf8();
            else if (name == QStringLiteral(":pai"))
                pai_ = value.toLongLong();
            else if (name == QStringLiteral(":ignorado"))
                ignorado_ = value.toLongLong();
        }
    }
    ~SqliteCount() { sqlite3_finalize(stmt_); }
    SqliteCount(const SqliteCount&) = delete;
    SqliteCount& operator=(const SqliteCount&) = delete;
    int run()
    {
        sqlite3_bind_int64(stmt_, 1, pai_);
        sqlite3_bind_text(stmt_, 2, nome_.constData(), static_cast<int>(nome_.size()), SQLITE_STATIC);
        sqlite3_bind_int64(stmt_, 3, ignorado_);
        const int count = sqlite3_step(stmt_) == SQLITE_ROW ? sqlite3_column_int(stmt_, 0) : -1;
        sqlite3_reset(stmt_);
        return count;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    QByteArray nome_;
    qlonglong pai_ = 0;
    qlonglong ignorado_ = 0;
};

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    fill(c);
    const int grande = c.scalar(QStringLiteral("SELECT MIN(idBairro) FROM tbgBairro")).toInt();
    const int cidade =
        c.scalar(QStringLiteral("SELECT idCidade FROM tbgBairro WHERE idBairro = :b"), {{":b", grande}}).toInt();

    {
        const QString nome = QStringLiteral("Rua São João de Deus de Baixo");
        TfrmLogradourosSemelhantes dialogo;
        dialogo.nmLogradouro = nome;
        dialogo.idBairro = grande;
        const auto consulta = registries::MontaConsultaSemelhantes(registries::NivelLogradouro(), nome, grande, 0);
        bench::PreparedOnce floorQuery(c, consulta.sql, consulta.params);
        dialogo.VerificaSemelhantes();
        bench::sameRows(engine, "similar streets", listadas(*dialogo.lsvSemelhantes), floorQuery.run());
        const auto [ours, floor] =
            bench::compare([&] { dialogo.VerificaSemelhantes(); }, [&] { floorQuery.run(); }, kRepeats);
        bench::report(engine, "similar streets", ours, floor,
                      "the same lookup prepared once, run again with its values bound, every row read");
        std::printf("%-10s   listed %d of %d streets of the neighbourhood\n", engine,
                    dialogo.lsvSemelhantes->topLevelItemCount(), kBigNeighbourhoodStreets);
    }
    {
        const QString nome = QStringLiteral("Jardim Bairro de Baixo de Cima");
        TfrmBairrosSemelhantes dialogo;
        dialogo.nmBairro = nome;
        dialogo.idCidade = cidade;
        const auto consulta = registries::MontaConsultaSemelhantes(registries::NivelBairro(), nome, cidade, 0);
        bench::PreparedOnce floorQuery(c, consulta.sql, consulta.params);
        dialogo.VerificaSemelhantes();
        bench::sameRows(engine, "similar neighbourhoods", listadas(*dialogo.lsvSemelhantes), floorQuery.run());
        const auto [ours, floor] =
            bench::compare([&] { dialogo.VerificaSemelhantes(); }, [&] { floorQuery.run(); }, kRepeats);
        bench::report(engine, "similar neighbourhoods", ours, floor,
                      "the same lookup prepared once, run again with its values bound, every row read");
        std::printf("%-10s   listed %d of %d neighbourhoods of the city\n", engine,
                    dialogo.lsvSemelhantes->topLevelItemCount(), kNeighbourhoodsPerCity);
    }
    {
        const QString nome =
            c.scalar(QStringLiteral("SELECT nmBairro FROM tbgBairro WHERE idBairro = :b"), {{":b", grande}})
                .toString()
                .toUpper();
        const auto consulta = registries::MontaConsultaDuplicados(registries::NivelBairro(), nome, cidade, 0);
        // One check takes well under a millisecond: each sample runs it a thousand times. The
        // floor prepares its statement once and runs it again, as our data layer does; on
        // SQLite through the library itself.
        constexpr int kVezes = 1000;
        int achados = 0;
        int achadosPiso = 0;
        std::unique_ptr<SqliteCount> sqlite;
        std::unique_ptr<bench::PreparedOnce> preparada;
        if (c.engine() == Engine::Sqlite)
            sqlite = std::make_unique<SqliteCount>(c, consulta);
        else
            preparada = std::make_unique<bench::PreparedOnce>(c, consulta.sql, consulta.params);
        const auto [ours, floor] = bench::compare(
            [&] {
                for (int i = 0; i < kVezes; ++i)
                    achados = c.scalar(consulta.sql, consulta.params).toInt();
            },
            [&] {
                for (int i = 0; i < kVezes; ++i)
                    achadosPiso = sqlite ? sqlite->run() : static_cast<int>(preparada->run().front());
            },
            kRepeats);
        bench::sameRows(engine, "neighbourhood duplicates", {achados}, {achadosPiso});
        bench::report(engine, "1000 neighbourhood duplicates", ours, floor,
                      c.engine() == Engine::Sqlite
                          ? "the count prepared once in the SQLite library, bound and stepped 1000 times"
                          : "the count prepared once, bound and run 1000 times");
        std::printf("%-10s   duplicates found: %d\n", engine, achados);
    }
    for (const char* tabela : {"tbgLogradouro", "tbgBairro", "tbgDistrito", "tbgCidade", "tbgEstado"})
        c.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabela));
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
