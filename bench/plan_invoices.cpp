// One month of plan invoices for many contracts, on SQLite and (when EXQ_TEST_PG names a
// server, as scripts/bench.sh sets it) on PostgreSQL. Each contract has one to five
// dependants (some additional, some dead), three services (one billed per dependant, one
// temporary) and six paid months.
//   ours:      GeraFaturas per contract, one transaction each, contracts read in pages by key;
//   floor (a): the same rows through bare prepared INSERTs, one per row, one transaction per
//              contract;
//   floor (b): the same rows in one INSERT ... SELECT per table (only a lower bound: a
//              transaction and several round trips per contract keep any per-contract run
//              far above it).
// Then the open months rewritten: three months (07-09/2025) generated for every contract and
// generated again, each of them open:
//   ours:      GeraFaturas per contract over the three months, one transaction each;
//   floor:     the same rows by hand in three statements per contract (every month's invoice
//              updated from one VALUES list, their lines removed, their lines inserted from one
//              VALUES list), one transaction per contract.
// Prints the times, the ratios and the peak resident size during our run, at 10,000 and at
// 100,000 contracts, scaled as the run's size says (EXQ_BENCH_CONTRATOS_SQLITE /
// EXQ_BENCH_CONTRATOS_PG = n1,n2 choose other sizes; 0 skips the engine).
#include "bench/BenchSupport.h"
#include "contracts/Public.h"
#include "contracts/Referencia.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"

#include <QFile>
#include <QSqlQuery>

using namespace exq;
using namespace exq::db;

namespace {

const QDate kMes(2025, 7, 1);
const QString kReferencia = QStringLiteral("07/2025");

long rssKb(const char* campo)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(campo))
            return line.mid(qstrlen(campo)).trimmed().split(' ').first().toLong();
    return -1;
}

// Resets the peak resident size the kernel keeps for this process (Linux 4.0 and later).
void zeraPico()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Servicos {
    int porDependente = 0, simples = 0, temporario = 0;
};

// Contracts from..to (keys given), with their dependants and six paid months, in bulk.
void povoa(Connection& c, int de, int ate, const Servicos& s)
{
    Transaction tx(c);
    const SqlParams faixa{{":de", de}, {":ate", ate}};
    const QString numeros = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT CAST(:de AS INTEGER) UNION ALL SELECT i + 1 FROM n WHERE i < :ate) ");
    c.exec(numeros +
               QStringLiteral("INSERT INTO cntContrato (idContrato, cdContrato, dtAdesao, idFilial, ddVencimento) "
                              "SELECT i, CAST(i AS VARCHAR(20)), '2024-01-15', 1, 1 + i % 28 FROM n"),
           faixa);
    // Dependant k (0..4) of contract i exists when k <= i % 5; odd ones are additional; every
    // seventh contract's first dependant is dead.
    const QString pessoas = QStringLiteral(", k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 4) ");
    c.exec(numeros + pessoas +
               QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa) SELECT i * 10 + j, 'Dependente' "
                              "FROM n CROSS JOIN k WHERE j <= i % 5"),
           faixa);
    c.exec(numeros + pessoas +
               QStringLiteral(
                   "INSERT INTO tbgPessoaFisica (idPessoa) SELECT i * 10 + j FROM n CROSS JOIN k WHERE j <= i % 5"),
           faixa);
    c.exec(QStringLiteral("UPDATE tbgPessoaFisica SET dtFalecimento = :dia WHERE idPessoa % 70 = 0 "
                          "AND idPessoa BETWEEN :de * 10 AND :ate * 10"),
           {{":dia", QDate(2024, 6, 1)}, {":de", de}, {":ate", ate}});
    c.exec(
        numeros + pessoas +
            QStringLiteral("INSERT INTO cntDependente (idContrato, idPessoa, flAdicional) SELECT i, i * 10 + j, j % 2 "
                           "FROM n CROSS JOIN k WHERE j <= i % 5"),
        faixa);
    for (int mes = 1; mes <= 6; ++mes) {
        const QDate vencimento(2025, mes, 10);
        c.exec(numeros +
                   QStringLiteral("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, "
                                  "vlPago, flPlano, idTipoFatura) SELECT i, :ref, :venc, :pago, 5000, 5000, 1, 2 "
                                  "FROM n"),
               {{":de", de},
                {":ate", ate},
                {":ref", contracts::referenciaDoMes(vencimento)},
                {":venc", vencimento},
                {":pago", QDateTime(vencimento.addDays(-1), QTime(10, 0))}});
    }
    c.exec(QStringLiteral(
               "INSERT INTO cntServicoFatura (idFatura, idServico, vlServico, vlPago) "
               "SELECT F.idFatura, S.idServico, S.vlServico, S.vlServico FROM cntFatura F CROSS JOIN cntServico S "
               "WHERE F.idContrato BETWEEN :de AND :ate AND S.idServico IN (:a, :b, :t)"),
           {{":de", de}, {":ate", ate}, {":a", s.porDependente}, {":b", s.simples}, {":t", s.temporario}});
    tx.commit();
}

const QDate kUltimoMesReescrito(2025, 9, 1);
const QStringList kMesesReescritos{QStringLiteral("07/2025"), QStringLiteral("08/2025"), QStringLiteral("09/2025")};

void limpaMeses(Connection& c, const QStringList& referencias)
{
    c.exec(QStringLiteral("DELETE FROM cntServicoFatura WHERE idFatura IN "
                          "(SELECT idFatura FROM cntFatura WHERE cdReferencia IN (:refs))"),
           {{":refs", QVariant::fromValue(SqlList::of(referencias))}});
    c.exec(QStringLiteral("DELETE FROM cntFatura WHERE cdReferencia IN (:refs)"),
           {{":refs", QVariant::fromValue(SqlList::of(referencias))}});
    c.exec(QStringLiteral("DELETE FROM cntFaturaBAK WHERE cdReferencia IN (:refs)"),
           {{":refs", QVariant::fromValue(SqlList::of(referencias))}});
}

void limpaMes(Connection& c)
{
    c.exec(QStringLiteral("DELETE FROM cntServicoFatura WHERE idFatura IN "
                          "(SELECT idFatura FROM cntFatura WHERE cdReferencia = :ref)"),
           {{":ref", kReferencia}});
    c.exec(QStringLiteral("DELETE FROM cntFatura WHERE cdReferencia = :ref"), {{":ref", kReferencia}});
}

QString resumoDoMes(Connection& c)
{
    Query q(c,
            QStringLiteral("SELECT COUNT(*) AS qtd, SUM(vlFatura) AS total, "
                           "(SELECT COUNT(*) FROM cntServicoFatura L JOIN cntFatura G ON G.idFatura = L.idFatura "
                           " WHERE G.cdReferencia = :ref) AS linhas FROM cntFatura WHERE cdReferencia = :ref"),
            {{":ref", kReferencia}});
    q.next();
    return QStringLiteral("%1 invoices, %2 lines, total %3")
        .arg(q.integer(QStringLiteral("qtd")))
        .arg(q.integer(QStringLiteral("linhas")))
        .arg(q.money(QStringLiteral("total")).toString());
}

void ours(Connection& c, int ate, const QList<contracts::TServico*>& lista)
{
    int ultimo = 0;
    std::vector<int> pagina;
    for (;;) {
        pagina.clear();
        {
            Query q(
                c,
                QStringLiteral("SELECT idContrato FROM cntContrato WHERE idContrato > :ultimo AND idContrato <= :ate "
                               "ORDER BY idContrato LIMIT 1000"),
                {{":ultimo", ultimo}, {":ate", ate}});
            while (q.next())
                pagina.push_back(static_cast<int>(q.integer(QStringLiteral("idContrato"))));
        }
        if (pagina.empty())
            return;
        for (int id : pagina) {
            Transaction tx(c);
            if (!contracts::GeraFaturas(*Local, id, 2, kMes, kMes, true, lista, false, false))
                throw DbError(QStringLiteral("a geração falhou no contrato %1").arg(id));
            tx.commit();
        }
        ultimo = pagina.back();
    }
}

// GeraFaturas per contract over the three months, one transaction each.
void oursMeses(Connection& c, int ate, const QList<contracts::TServico*>& lista)
{
    for (int id = 1; id <= ate; ++id) {
        Transaction tx(c);
        if (!contracts::GeraFaturas(*Local, id, 2, kMes, kUltimoMesReescrito, true, lista, false, false))
            throw DbError(QStringLiteral("a geração falhou no contrato %1").arg(id));
        tx.commit();
    }
}

// What contract i's month costs, as povoa lays the contract out: each living dependant, the
// simple and the temporary service, and each additional dependant's two extras.
qint64 valorDoMes(int i)
{
    const int dependentes = i % 5 + 1;
    const int mortos = i % 7 == 0 ? 1 : 0;
    int adicionais = 0;
    for (int j = 0; j <= i % 5; ++j)
        adicionais += (j % 2 == 1 && !(j == 0 && mortos)) ? 1 : 0;
    return 2000 * (dependentes - mortos) + 1000 + 700 + adicionais * (500 + 0 + 100);
}

// The open months rewritten by hand: per contract, its three invoices updated from one VALUES
// list, their lines removed and inserted again from one VALUES list, one transaction each. The
// invoices and lines it wrote.
QString pisoReescrita(Connection& c, int ate, const Servicos& s)
{
    const bool pg = c.engine() == Engine::Postgres;
    const QString inteiro = pg ? QStringLiteral("CAST(%1 AS INTEGER)") : QStringLiteral("%1");
    const QString dia = pg ? QStringLiteral("CAST(%1 AS DATE)") : QStringLiteral("%1");
    QStringList meses, linhas;
    for (int m = 0; m < 3; ++m) {
        const QString n = QString::number(m);
        meses << QStringLiteral("(%1, %2, %3)")
                     .arg(QStringLiteral("'%1'").arg(kMesesReescritos[m]), dia.arg(QStringLiteral(":venc") + n),
                          inteiro.arg(QStringLiteral(":v")));
    }
    for (int servico : {s.porDependente, s.simples, s.temporario})
        linhas << QStringLiteral("(%1)").arg(servico);
    const QString atualiza =
        QStringLiteral("UPDATE cntFatura SET dtVencimento = V.column2, vlFatura = V.column3, nmLoginAlteracao = "
                       "'bench', dtAlteracao = fnDataServidor() FROM (VALUES %1) V WHERE cntFatura.idContrato = :c "
                       "AND cntFatura.cdReferencia = V.column1")
            .arg(meses.join(QStringLiteral(", ")));
    const QString remove = QStringLiteral("DELETE FROM cntServicoFatura WHERE idFatura IN (SELECT idFatura FROM "
                                          "cntFatura WHERE idContrato = :c AND cdReferencia IN ('07/2025', "
                                          "'08/2025', '09/2025'))");
    const QString insere = QStringLiteral("INSERT INTO cntServicoFatura (idFatura, idServico, vlServico) SELECT "
                                          "F.idFatura, S.idServico, S.vlServico FROM cntFatura F CROSS JOIN "
                                          "cntServico S JOIN (VALUES %1) L ON L.column1 = S.idServico WHERE "
                                          "F.idContrato = :c AND F.cdReferencia IN ('07/2025', '08/2025', '09/2025')")
                               .arg(linhas.join(QStringLiteral(", ")));
    int faturas = 0, linhasEscritas = 0;
    for (int i = 1; i <= ate; ++i) {
        const qint64 valor = valorDoMes(i);
        SqlParams params{{":c", i}, {":v", valor}};
        for (int m = 0; m < 3; ++m)
            params.add(QStringLiteral(":venc") + QString::number(m), QDate(2025, 7 + m, 1 + i % 28));
        Transaction tx(c);
        faturas += c.exec(atualiza, params);
        c.exec(remove, {{":c", i}});
        linhasEscritas += c.exec(insere, {{":c", i}});
        tx.commit();
    }
    return QStringLiteral("%1 invoices and %2 lines written").arg(faturas).arg(linhasEscritas);
}

QString resumoDosMeses(Connection& c)
{
    Query q(c,
            QStringLiteral("SELECT COUNT(*) AS qtd, SUM(vlFatura) AS total, "
                           "(SELECT COUNT(*) FROM cntServicoFatura L JOIN cntFatura G ON G.idFatura = L.idFatura "
                           " WHERE G.cdReferencia IN (:refs)) AS linhas FROM cntFatura WHERE cdReferencia IN (:refs)"),
            {{":refs", QVariant::fromValue(SqlList::of(kMesesReescritos))}});
    q.next();
    return QStringLiteral("%1 invoices, %2 lines, total %3")
        .arg(q.integer(QStringLiteral("qtd")))
        .arg(q.integer(QStringLiteral("linhas")))
        .arg(q.money(QStringLiteral("total")).toString());
}

// The rows of our run, computed in memory and written through bare prepared INSERTs.
void pisoA(Connection& c, int ate, const Servicos& s)
{
    QSqlDatabase db = c.database();
    QSqlQuery fatura(db);
    fatura.prepare(
        QStringLiteral("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, flPlano, "
                       "idTipoFatura, nmLoginInclusao, dtInclusao) VALUES (:c, :ref, :venc, :v, 1, 2, :login, "
                       "fnDataServidor()) RETURNING idFatura"));
    QSqlQuery linha(db);
    linha.prepare(QStringLiteral("INSERT INTO cntServicoFatura (idFatura, idServico, vlServico) VALUES (:f, :s, :v)"));
    for (int i = 1; i <= ate; ++i) {
        const qint64 valor = valorDoMes(i);
        db.transaction();
        fatura.bindValue(QStringLiteral(":c"), i);
        fatura.bindValue(QStringLiteral(":ref"), kReferencia);
        fatura.bindValue(QStringLiteral(":venc"), storedDate(QDate(2025, 7, 1 + i % 28)));
        fatura.bindValue(QStringLiteral(":v"), valor);
        fatura.bindValue(QStringLiteral(":login"), QStringLiteral("bench"));
        if (!fatura.exec() || !fatura.next())
            throw DbError(errorText(fatura));
        const int id = fatura.value(0).toInt();
        fatura.finish();
        for (auto [servico, centavos] : {std::pair{s.porDependente, 2000}, {s.simples, 1000}, {s.temporario, 700}}) {
            linha.bindValue(QStringLiteral(":f"), id);
            linha.bindValue(QStringLiteral(":s"), servico);
            linha.bindValue(QStringLiteral(":v"), centavos);
            if (!linha.exec())
                throw DbError(errorText(linha));
        }
        db.commit();
    }
}

// The same rows in one statement per table.
void pisoB(Connection& c, int ate, const Servicos& s)
{
    Transaction tx(c);
    const QString vivos =
        QStringLiteral("(SELECT COUNT(*) FROM cntDependente D JOIN tbgPessoaFisica PF ON PF.idPessoa = D.idPessoa "
                       "WHERE D.idContrato = C.idContrato AND PF.dtFalecimento IS NULL%1)");
    c.exec(QStringLiteral(
               "INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, flPlano, idTipoFatura, "
               "nmLoginInclusao, dtInclusao) SELECT C.idContrato, :ref, "
               "%3, "
               "2000 * %1 + 1000 + 700 + 600 * %2, 1, 2, 'bench', fnDataServidor() "
               "FROM cntContrato C WHERE C.idContrato <= :ate")
               .arg(vivos.arg(QString()), vivos.arg(QStringLiteral(" AND D.flAdicional = 1")),
                    c.dialect().dateOf(
                        c.dialect().addDays(QStringLiteral(":primeiro"), QStringLiteral("C.ddVencimento - 1")))),
           {{":ref", kReferencia}, {":primeiro", kMes}, {":ate", ate}});
    c.exec(QStringLiteral("INSERT INTO cntServicoFatura (idFatura, idServico, vlServico) "
                          "SELECT F.idFatura, S.idServico, S.vlServico FROM cntFatura F CROSS JOIN cntServico S "
                          "WHERE F.cdReferencia = :ref AND S.idServico IN (:a, :b, :t)"),
           {{":ref", kReferencia}, {":a", s.porDependente}, {":b", s.simples}, {":t", s.temporario}});
    tx.commit();
}

double tempo(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

void run(const char* engine, const ConnectionSettings& settings)
{
    Connection& c = DM->ADOConnection1;
    c.open(settings);
    upgradeSchema(c);
    Local->nmLogin = QStringLiteral("bench");
    for (const char* tabela :
         {"cntServicoFatura", "cntFatura", "cntDependente", "tbgPessoaFisica", "cntContrato", "cntServico", "comVenda"})
        c.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(tabela)));
    c.exec(QStringLiteral("DELETE FROM tbgPessoa WHERE nmPessoa = 'Dependente'"));
    if (isNull(c.scalar(QStringLiteral("SELECT idFilial FROM tbgFilial WHERE idFilial = 1"))))
        c.exec(QStringLiteral("INSERT INTO tbgFilial (idFilial, nmFilial) VALUES (1, 'Matriz')"));

    Servicos s;
    auto servico = [&](qint64 valor, bool porDependente, qint64 adicional, bool temporario) {
        return c
            .scalar(
                QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, flPorDependente, vlDependenteAdicional, "
                               "flTaxaTemporaria, flAtivo, flAdministrativo) VALUES ('Plano', :v, :pd, :a, :t, 1, 1) "
                               "RETURNING idServico"),
                {{":v", valor}, {":pd", porDependente}, {":a", adicional}, {":t", temporario}})
            .toInt();
    };
    s.porDependente = servico(2000, true, 500, false);
    s.simples = servico(1000, false, 0, false);
    s.temporario = servico(700, false, 100, true);
    QList<contracts::TServico> itens(3);
    QList<contracts::TServico*> lista;
    const int ids[] = {s.porDependente, s.simples, s.temporario};
    for (int i = 0; i < 3; ++i) {
        itens[i].idServico = ids[i];
        itens[i].cdRefInicio = QStringLiteral("01/2025");
        itens[i].cdRefFim = QStringLiteral("12/2025");
        lista << &itens[i];
    }

    // SQLite syncs the disk at every commit, and both ours and floor (a) commit once per
    // contract: 100,000 contracts take a quarter of an hour per run there, so by default it
    // measures 10,000 only (EXQ_BENCH_CONTRATOS_SQLITE=10000,100000 runs both).
    const bool sqlite = c.engine() == Engine::Sqlite;
    QList<int> tamanhos =
        sqlite ? QList<int>{bench::escalado(10000)} : QList<int>{bench::escalado(10000), bench::escalado(100000)};
    const QString pedido = qEnvironmentVariable(sqlite ? "EXQ_BENCH_CONTRATOS_SQLITE" : "EXQ_BENCH_CONTRATOS_PG");
    if (!pedido.isEmpty()) {
        tamanhos.clear();
        for (const QString& n : pedido.split(u','))
            if (n.toInt() > 0)
                tamanhos << n.toInt();
    }
    int povoados = 0;
    for (int n : tamanhos) {
        const double montagem = tempo([&] {
            if (n > povoados)
                povoa(c, povoados + 1, n, s);
        });
        povoados = std::max(povoados, n);
        // The planner's statistics, as a database in use has them.
        c.execScript(QStringLiteral("ANALYZE"));
        std::printf("%-10s %d contracts set up in %.1f s\n", engine, n, montagem / 1000);

        const long antes = rssKb("VmRSS:");
        zeraPico();
        const double nosso = tempo([&] { ours(c, n, lista); });
        const long pico = rssKb("VmHWM:");
        const QString resumoNosso = resumoDoMes(c);
        limpaMes(c);
        const double a = tempo([&] { pisoA(c, n, s); });
        const QString resumoA = resumoDoMes(c);
        limpaMes(c);
        const double b = tempo([&] { pisoB(c, n, s); });
        const QString resumoB = resumoDoMes(c);
        limpaMes(c);

        std::printf("%-10s %d contracts: ours %.0f ms (%.1f us/contract)  floor (a) %.0f ms  floor (b) %.0f ms\n",
                    engine, n, nosso, nosso * 1000 / n, a, b);
        std::printf("%-10s   ratio ours/(a) %.2f (goal <= 1.5)   ours/(b) %.2f\n", engine, nosso / a, nosso / b);
        std::printf("%-10s   resident size %ld KB before, peak %ld KB during ours (+%ld KB)\n", engine, antes, pico,
                    pico - antes);
        std::printf("%-10s   ours: %s\n%-10s   (a):  %s\n%-10s   (b):  %s\n", engine, qPrintable(resumoNosso), engine,
                    qPrintable(resumoA), engine, qPrintable(resumoB));
        std::fflush(stdout);

        // Three open months rewritten per contract (a tenth of the contracts on SQLite, whose
        // commits wait for the disk).
        const int reescritos = sqlite ? std::max(1, n / 10) : n;
        oursMeses(c, reescritos, lista);
        const double reescrita = tempo([&] { oursMeses(c, reescritos, lista); });
        const QString resumoReescrita = resumoDosMeses(c);
        QString escritasDoPiso;
        const double piso = tempo([&] { escritasDoPiso = pisoReescrita(c, reescritos, s); });
        const QString resumoPiso = resumoDosMeses(c) + QStringLiteral(" (") + escritasDoPiso + u')';
        limpaMeses(c, kMesesReescritos);
        std::printf("%-10s %d contracts, three open months rewritten: ours %.0f ms (%.1f us/contract)  floor %.0f ms\n",
                    engine, reescritos, reescrita, reescrita * 1000 / reescritos, piso);
        std::printf("%-10s   ratio ours/floor %.2f (goal <= 1.5)\n", engine, reescrita / piso);
        std::printf("%-10s   ours: %s\n%-10s   floor: %s\n", engine, qPrintable(resumoReescrita), engine,
                    qPrintable(resumoPiso));
        std::fflush(stdout);
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
