// Boletos for many invoices, each payer with an address of its own, on SQLite and (when
// EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL, one transaction per
// boleto as the program generates them:
//   ours:  the Bradesco member, then the Safra member with its PIX code on;
//   floor: the bare Qt driver inserting the very same boleto and movement rows (read back from
//          ours beforehand), also one transaction per boleto.
// Prints the times and the ratios (goal <= 1.5). EXQ_BENCH_BOLETOS chooses the number of
// invoices (10,000 by default).
#include "bank_collection/BoletoGenerators.h"
#include "bench/BenchSupport.h"
#include "bench/SemeiaBoletos.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace exq;
using namespace exq::db;

namespace {

// Fills the database with n invoices and streets, times the program's own boleto generation, then
// times bare inserts of the same rows. For each bank member, run empties the tables, lets nosso
// generate, copies the result into memory with le, empties the tables again and has piso replay
// the copy. The order matters: piso has nothing to insert until le has read what nosso wrote. All
// steps share one connection, and a step that stops early shows up as a row count different from
// n.
const QString kCpf = QStringLiteral("52998224725");

void limpa(Connection& c, const QString& tabela)
{
    // Movement rows carry the idBoleto of their boleto, so they are deleted before the boletos.
    // The table name is spliced in with arg() because SQL cannot bind identifiers; the counter
    // update below compares it as a value and can bind it.
    c.exec(QStringLiteral("DELETE FROM %1ArquivoRemessa").arg(tabela));
    c.exec(QStringLiteral("DELETE FROM %1").arg(tabela));
    c.exec(QStringLiteral("UPDATE boletoOurNumberCounter SET lastNumber = 0 WHERE boletoTable = :t"), {{":t", tabela}});
}

// n invoices, n streets (one per payer) and the settings of the two banks.
void povoa(Connection& c, int n)
{
    // Boletos are made from invoices, so both boleto tables are emptied before the invoices and
    // streets go.
    for (const char* tabela : {"braBoleto", "safraBoleto"})
        limpa(c, QString::fromLatin1(tabela));
    c.exec(QStringLiteral("DELETE FROM cntFatura"));
    c.exec(QStringLiteral("DELETE FROM tbgLogradouro"));
    Transaction tx(c);
    const int idBairro = exq::bench::semeiaBairro(c);
    // Shared prefix of the two inserts below: a recursive query yielding 1 to n, so n = 3 gives 1,
    // 2, 3. Streets and invoices thus get the same ids, the range nosso loops over.
    const QString numeros = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT CAST(1 AS INTEGER) UNION ALL SELECT i + 1 FROM n WHERE i < :n) ");
    c.exec(numeros + QStringLiteral("INSERT INTO tbgLogradouro (idLogradouro, nmLogradouro, cdCEP, idBairro) "
                                    "SELECT i, 'Rua ' || CAST(i AS VARCHAR(10)), '60150-160', :b FROM n"),
           {{":n", n}, {":b", idBairro}});
    // Each invoice has a value of its own: invoice 1 gets 10001, invoice 2 gets 10002.
    c.exec(numeros + QStringLiteral("INSERT INTO cntFatura (idFatura, dtVencimento, vlFatura, idTipoFatura) "
                                    "SELECT i, '2025-04-10', 10000 + i, 4 FROM n"),
           {{":n", n}});
    exq::bench::semeiaBeneficiarios(c);
    c.exec(QStringLiteral("UPDATE cntParametro SET vlBoolean = 1 WHERE idParametro = 9110"));
    tx.commit();
}

void nosso(Connection& c, const boleto::GeneratorDescription& d, const QString& prefixo, int n)
{
    // Built once and reused for all n boletos, so its setup is not repeated per boleto.
    boleto::GenerationEnvironment ambiente;
    ambiente.connection = &c;
    ambiente.idUsuario = 1;
    // Answers settings from constants: the PIX host for its own key, the same number for every
    // other key.
    ambiente.setting = [](const QString& key) {
        return key == QLatin1String(boleto::kSafraPixHostSetting) ? QStringLiteral("qr.bancoexem.com")
                                                                  : QStringLiteral("60000000");
    };
    for (int i = 1; i <= n; ++i) {
        QString erro;
        if (!boleto::generateBoleto(
                d, {i, i, true, QStringLiteral("Pagador de Teste"), kCpf, QStringLiteral("100"), 1, prefixo}, ambiente,
                erro)) {
            // The first failure ends the loop. Fewer than n boletos are then read back, and run
            // marks the result line with ROWS DIFFER.
            std::printf("generation failed: %s\n", qPrintable(erro));
            return;
        }
    }
}

// The two row lists run in parallel: movimentos[i] belongs to boletos[i]. This holds only while
// each boleto has exactly one movement, as both are read in idBoleto order and piso pairs them by
// index.
struct Linhas {
    QStringList colunas; // of the boleto row, key left out
    QList<QVariantList> boletos;
    QList<QVariantList> movimentos; // idArquivoRemessa, cdMovimento, dtMovimento, idUsuarioMovimento
};

Linhas le(Connection& c, const QString& tabela)
{
    Linhas linhas;
    QSqlQuery q(c.database());
    q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY idBoleto").arg(tabela));
    // Column names come from the executed query, so the copy follows the table's current columns.
    // The key is matched without regard to case because PostgreSQL folds unquoted names to lower
    // case.
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(QStringLiteral("idBoleto"), Qt::CaseInsensitive) != 0)
            linhas.colunas << r.fieldName(i);
    while (q.next()) {
        // Values are collected in the order of colunas, which piso relies on when it binds them by
        // position.
        QVariantList valores;
        for (const QString& coluna : linhas.colunas)
            valores << q.value(coluna);
        linhas.boletos << valores;
    }
    q.exec(QStringLiteral("SELECT idArquivoRemessa, cdMovimento, dtMovimento, idUsuarioMovimento FROM %1ArquivoRemessa "
                          "ORDER BY idBoleto")
               .arg(tabela));
    while (q.next())
        linhas.movimentos << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
    return linhas;
}

void piso(Connection& c, const QString& tabela, const Linhas& linhas)
{
    QSqlDatabase banco = c.database();
    // One placeholder per copied column: three columns give "?,?,?".
    QStringList marcadores;
    for (qsizetype i = 0; i < linhas.colunas.size(); ++i)
        marcadores << QStringLiteral("?");
    QSqlQuery boleto(banco);
    // The key is not among the copied columns, so the database assigns a new one, and RETURNING
    // hands it back for the movement row.
    boleto.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING idBoleto")
                       .arg(tabela, linhas.colunas.join(u','), marcadores.join(u',')));
    QSqlQuery movimento(banco);
    movimento.prepare(QStringLiteral("INSERT INTO %1ArquivoRemessa (idBoleto, idArquivoRemessa, cdMovimento, "
                                     "dtMovimento, idUsuarioMovimento) VALUES (?, ?, ?, ?, ?)")
                          .arg(tabela));
    for (qsizetype i = 0; i < linhas.boletos.size(); ++i) {
        banco.transaction();
        const QVariantList& valores = linhas.boletos[i];
        for (qsizetype j = 0; j < valores.size(); ++j)
            boleto.bindValue(int(j), toBindable(valores[j]));
        if (!boleto.exec() || !boleto.next()) {
            std::printf("bare insert failed: %s\n", qPrintable(errorText(boleto)));
            // Closes the open transaction before leaving, so no boleto stays behind without its
            // movement.
            banco.rollback();
            return;
        }
        // The key is read before finish(), which gives up the result row and leaves the statement
        // ready for the next round.
        const QVariant id = boleto.value(0);
        boleto.finish();
        movimento.bindValue(0, id);
        // Position 0 holds the new key, so the four copied values move up by one: idArquivoRemessa
        // goes to position 1 and idUsuarioMovimento to position 4.
        for (int j = 0; j < 4; ++j)
            movimento.bindValue(j + 1, toBindable(linhas.movimentos[i][j]));
        if (!movimento.exec()) {
            std::printf("bare insert failed: %s\n", qPrintable(errorText(movimento)));
            banco.rollback();
            return;
        }
        banco.commit();
    }
}

void run(const char* engine, const ConnectionSettings& settings)
{
    Connection& c = DM->ADOConnection1;
    c.open(settings);
    upgradeSchema(c);
    // An unset, non-numeric, zero or negative variable falls through to the scaled default.
    const int n = qEnvironmentVariableIntValue("EXQ_BENCH_BOLETOS") > 0
                      ? qEnvironmentVariableIntValue("EXQ_BENCH_BOLETOS")
                      : exq::bench::escalado(10000);
    povoa(c, n);
    c.execScript(QStringLiteral("ANALYZE"));
    struct Membro {
        const char* nome;
        const boleto::GeneratorDescription& descricao;
        QString prefixo;
        QString tabela;
    };
    const Membro membros[] = {
        {"Bradesco", boleto::bradescoDescription(), QStringLiteral("BOLETO ADM BRADESCO"), QStringLiteral("braBoleto")},
        {"Safra with PIX", boleto::safraDescription(), QStringLiteral("BOLETO ADM SAFRA"),
         QStringLiteral("safraBoleto")},
    };
    for (const Membro& m : membros) {
        limpa(c, m.tabela);
        // A single repetition, since each pass adds n rows: a second would leave 2n and break the
        // count check below.
        const double ours = exq::bench::best([&] { nosso(c, m.descricao, m.prefixo, n); }, 1);
        const Linhas linhas = le(c, m.tabela);
        limpa(c, m.tabela);
        const double floor = exq::bench::best([&] { piso(c, m.tabela, linhas); }, 1);
        // Counts what the bare inserts stored. The check below needs both this and the number of
        // rows read back from our side to equal n.
        const int gravados = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(m.tabela)).toInt();
        // Times are in milliseconds, so ms * 1000 / n is microseconds per boleto: 5,000 ms over
        // 10,000 boletos prints 500.0.
        std::printf("%-10s %-16s %d boletos: ours %8.0f ms (%6.1f us/boleto)  bare %8.0f ms (%6.1f us/boleto)  "
                    "ratio %.2f (goal <= 1.5)%s\n",
                    engine, m.nome, n, ours, ours * 1000 / n, floor, floor * 1000 / n, ours / floor,
                    gravados == n && linhas.boletos.size() == n ? "" : "  ROWS DIFFER");
        // Redirected output is normally buffered in full, so flushing shows each member's line as
        // soon as it is measured.
        std::fflush(stdout);
        limpa(c, m.tabela);
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
