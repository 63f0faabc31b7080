// The audit's execution of a waiver and the regeneration of its contract's open plan invoices,
// among 1,000,000 boletos (over the thirteen boleto tables) and 200,000 direct debits (over the
// four debit banks), on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it)
// on PostgreSQL. The contract has 36 monthly plan invoices of three service lines, each with a
// boleto sent to its bank and a direct debit sent; the waiver holds the first 12:
//   (a) the execution: the status, the variable's outcome, the 12 invoices settled with 0 with
//       their lines, the cancellation of each one's latest boleto and debit, the grace and the
//       collection note, in one transaction;
//   (b) the regeneration of the 24 invoices left open (24 months, three lines each).
// Each beside its floor: the same statements, bound and prepared once, run by the bare Qt driver
// in one transaction (begun and committed as the data layer does); the floor finds an invoice's
// latest boleto and debit straight in each bank's table by its index on idFatura. Goal: within
// 1.5x the floor. It prints the plans of the two view lookups (the latest boleto, the latest
// debit of an invoice).
#include "bank_collection/Public.h"
#include "bench/BenchSupport.h"
#include "bench/FaturasDeBench.h"
#include "contracts/Public.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Schema.h"
#include "supervision/DecisaoDaDispensa.h"
#include "supervision/Dispensas.h"

#include <QHash>
#include <QSqlQuery>
#include <cstdio>
#include <iterator>
#include <memory>

using namespace exq;
using namespace exq::db;
namespace dispensa = exq::supervision::dispensa;

namespace {

// Repetitions of each measurement; the execution loop keeps the smallest time of each side, so one
// run slowed by a cold cache or by preparing statements doesn't set the result.
constexpr int kRepeats = 5;
const int kFaturasAlheias = bench::escalado(500000); // two boletos each: 1,000,000 boletos
// Each debit bank takes its own block of this many invoices, so four blocks must fit within
// kFaturasAlheias: at the sizes written here the fourth block starts 150,000 invoices in and the
// blocks end at about 200,000 of the 500,000.
const int kDebitosPorBanco = bench::escalado(50000); // 200,000 debits
// Base of the explicit ids given to the other invoices. Their boletos and debits are filled by the
// same arithmetic on this base, so no lookup of generated ids is needed for the bulk rows.
constexpr int kPrimeiraAlheia = 70000000;
constexpr int kMeses = 36;
// The waiver takes the first of Cenario::faturas, which leaves 36 - 12 = 24 open for the
// regeneration. The labels passed to bench::report state both numbers as plain text and have to
// change with these constants.
constexpr int kDispensadas = 12;
// Day 10 agrees with the contract's ddVencimento and with the "10/" that RegeneracaoNua puts
// before the month. If one of them changes alone, the regeneration moves the due dates.
const QDate kPrimeiroVencimento(2025, 1, 10);

// The boleto table of each bank key of the boleto views.
struct TabelaDeBoleto {
    // Key returned as idBanco by the union of the boleto tables. It isn't the position in the
    // array: 13 is the eighth entry, and keys such as 8 and 16 don't occur, so the way back to a
    // table is a search.
    int idBanco;
    const char* boleto;
};
// The order sets which table a filled boleto lands in, since Preenche picks entries by index
// modulo the array's size. The keys also break ties between boletos of equal issue date in
// ExecucaoNua.
constexpr TabelaDeBoleto kTabelasDeBoleto[] = {
    {2, "braBoleto"},         {3, "itauBoleto"},          {4, "bbBoleto"},
    {5, "sanBoleto"},         {6, "braBoletoCemiterio"},  {7, "sanBoletoCemiterio"},
    {9, "graBoleto"},         {13, "safraBoleto"},        {14, "sofisaBoleto"},
    {15, "c6Boleto"},         {17, "itauBoletoQuorvane"}, {18, "sanBoletoQuorvane"},
    {19, "caixaBoletoOpcao"},
};
constexpr int kBancosDeBoleto = static_cast<int>(std::size(kTabelasDeBoleto));

// Name of the table holding a boleto table's bank movements, for example braBoletoArquivoRemessa
// for braBoleto. The debit banks give theirs through tabelaMovimento() instead.
QString remessa(const QString& boleto)
{
    return boleto + QStringLiteral("ArquivoRemessa");
}

// Ids generated by Preenche and needed by the later steps. They stay valid for the whole run on
// one engine because Desfaz restores values in these rows and doesn't delete them.
struct Cenario {
    int contrato = 0;
    int filial = 0;
    int motivo = 0;
    int dispensa = 0;
    // Index m is month m from kPrimeiroVencimento, so the first kDispensadas entries are the
    // waived invoices.
    QList<int> faturas; // the contract's, by due date
    // In the order of the prices 2000, 1500 and 1000; the filling of the lines pairs both lists by
    // index.
    QList<int> servicos;
};

// Empties whole tables, not just the rows of this bench, so it must run only on a database kept
// for benchmarks. Rows that refer to others go first: movements before boletos and debits, lines
// before invoices, and invoices before the contract.
void Limpa(Connection& c)
{
    Transaction tx(c);
    for (const char* tabela : {"audVariavelDispensa", "audFaturaDispensa", "audDispensa", "audVariavelMotivo",
                               "audVariavel", "comHistoricoCobranca", "cntFaturaBAK"})
        c.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
    // The movements carry idBoleto, so each movement table is emptied before the boleto table it
    // points to.
    for (const TabelaDeBoleto& t : kTabelasDeBoleto) {
        c.exec(QStringLiteral("DELETE FROM %1").arg(remessa(QLatin1String(t.boleto))));
        c.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t.boleto)));
    }
    for (const debito::BancoDebito& b : debito::bancosDeDebito()) {
        c.exec(QStringLiteral("DELETE FROM %1").arg(b.tabelaMovimento()));
        c.exec(QStringLiteral("DELETE FROM %1").arg(b.tabelaDebito()));
    }
    c.exec(QStringLiteral("DELETE FROM cntServicoFatura"));
    c.exec(QStringLiteral("DELETE FROM cntFatura"));
    c.exec(QStringLiteral("DELETE FROM cntServicoContrato"));
    c.exec(QStringLiteral("DELETE FROM audDispensa"));
    c.exec(QStringLiteral("DELETE FROM cntContrato WHERE cdContrato = 'DISP-1'"));
    c.exec(QStringLiteral("DELETE FROM cntServico WHERE dsServico LIKE 'Plano bench %'"));
    c.exec(QStringLiteral("DELETE FROM audMotivo WHERE nmMotivo = 'Dispensa bench'"));
    tx.commit();
}

// The boletos and debits of other invoices, then the contract, its services, its 36 invoices
// with their lines, boletos and debits, the reason with its variable and the waiver.
Cenario Preenche(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    Cenario s;
    Transaction tx(c);
    // One INSERT from a generated sequence fills the bulk inside the engine, with no round trip
    // per row. These invoices have no contract, so the queries by idContrato pass over them and
    // they only add volume.
    c.exec(
        QStringLiteral("INSERT INTO cntFatura (idFatura, cdReferencia, dtVencimento, vlFatura, flPlano, idTipoFatura)"
                       " SELECT %1 + N.i, '01/2025', '2025-01-10', 5000, 1, 4 FROM (%2) N")
            .arg(kPrimeiraAlheia)
            .arg(bench::numbers(c, kFaturasAlheias)));
    // Invoice i has its boletos at the banks of 2i and 2i + 1 (mod 13).
    for (int b = 0; b < kBancosDeBoleto; ++b)
        c.exec(QStringLiteral("INSERT INTO %1 (idFatura, flImpresso, dtEmissao, nnNossoNumero)"
                              " SELECT %2 + N.i, 0, '2025-01-01', CAST(N.i AS VARCHAR(12)) FROM (%3) N"
                              " WHERE (2 * N.i) % %4 = %5 OR (2 * N.i + 1) % %4 = %5")
                   .arg(QLatin1String(kTabelasDeBoleto[b].boleto))
                   .arg(kPrimeiraAlheia)
                   .arg(bench::numbers(c, kFaturasAlheias))
                   .arg(kBancosDeBoleto)
                   .arg(b));
    int banco = 0;
    // The running index shifts each bank by a full block: the first starts at kPrimeiraAlheia, the
    // second kDebitosPorBanco later. No other invoice therefore gets debits at two banks.
    for (const debito::BancoDebito& b : debito::bancosDeDebito())
        c.exec(QStringLiteral("INSERT INTO %1 (idFatura) SELECT %2 + N.i FROM (%3) N")
                   .arg(b.tabelaDebito())
                   .arg(kPrimeiraAlheia + kDebitosPorBanco * banco++)
                   .arg(bench::numbers(c, kDebitosPorBanco)));

    s.filial =
        c.scalar(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('Filial bench') RETURNING idFilial")).toInt();
    s.contrato = c.scalar(QStringLiteral("INSERT INTO cntContrato (cdContrato, dtAdesao, idFilial, ddVencimento,"
                                         " flGeraBoleto) VALUES ('DISP-1', '2024-12-01', :f, 10, 1)"
                                         " RETURNING idContrato"),
                          {{":f", s.filial}})
                     .toInt();
    // The prices add up to 4500, the vlFatura given to each plan invoice below. The regeneration
    // sums the services again and the last check of run() counts invoices of exactly 4500, so the
    // numbers must agree.
    for (const int valor : {2000, 1500, 1000}) {
        const int servico = c.scalar(QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, flAtivo,"
                                                    " flAdministrativo) VALUES (:d, :v, 1, 1) RETURNING idServico"),
                                     {{":d", QStringLiteral("Plano bench %1").arg(valor)}, {":v", valor}})
                                .toInt();
        c.exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
               {{":c", s.contrato}, {":s", servico}});
        s.servicos << servico;
    }
    // Month 0 falls due on 2025-01-10 and month 35 on 2027-12-10. The waived invoices are those of
    // 2025, and the ones left open run from 01/2026 to 12/2027.
    for (int m = 0; m < kMeses; ++m) {
        const QDate vencimento = kPrimeiroVencimento.addMonths(m);
        const int fatura =
            c.scalar(QStringLiteral("INSERT INTO cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, flPlano,"
                                    " idTipoFatura) VALUES (:c, :r, :v, 4500, 1, 2) RETURNING idFatura"),
                     {{":c", s.contrato}, {":r", vencimento.toString(QStringLiteral("MM/yyyy"))}, {":v", vencimento}})
                .toInt();
        s.faturas << fatura;
        for (int i = 0; i < s.servicos.size(); ++i)
            c.exec(QStringLiteral("INSERT INTO cntServicoFatura (idFatura, idServico, vlServico) VALUES (:f, :s, :v)"),
                   {{":f", fatura}, {":s", s.servicos[i]}, {":v", QList<int>{2000, 1500, 1000}[i]}});
        // The thirteen tables are used in turn, so the 12 waived invoices have their boletos in
        // the first twelve tables, one in each, and month 13 starts again at the first. The
        // execution thus meets a different table at every invoice.
        const QString boleto = QLatin1String(kTabelasDeBoleto[m % kBancosDeBoleto].boleto);
        const int idBoleto = c.scalar(QStringLiteral("INSERT INTO %1 (idFatura, flImpresso, dtEmissao, nnNossoNumero)"
                                                     " VALUES (:f, 0, '2024-12-20', :n) RETURNING idBoleto")
                                          .arg(boleto),
                                      {{":f", fatura}, {":n", QString::number(900000 + m)}})
                                 .toInt();
        // Movement '01' with a file id is what the situation query counts as a registration
        // already sent. With a NULL file it would count as not sent, and the cancellation would
        // start from another state.
        c.exec(QStringLiteral("INSERT INTO %1 (idBoleto, idArquivoRemessa, cdMovimento, dtMovimento,"
                              " idUsuarioMovimento) VALUES (:b, 5, '01', '2024-12-20', 1)")
                   .arg(remessa(boleto)),
               {{":b", idBoleto}});
        // The waived months spread evenly over the debit banks, three at each. The fixed 4 needs
        // bancosDeDebito() to hold at least four entries.
        const debito::BancoDebito& d = debito::bancosDeDebito()[static_cast<size_t>(m) % 4];
        const int idDebito =
            c.scalar(QStringLiteral("INSERT INTO %1 (idFatura) VALUES (:f) RETURNING idDebito").arg(d.tabelaDebito()),
                     {{":f", fatura}})
                .toInt();
        // For debits the registration is movement '0', again with a file id so that it counts as
        // sent; '1' is the cancellation.
        c.exec(QStringLiteral("INSERT INTO %1 (idDebito, idArquivoRemessa, cdMovimento, dtMovimento,"
                              " idUsuarioMovimento) VALUES (:d, 7, '0', '2024-12-20', 1)")
                   .arg(d.tabelaMovimento()),
               {{":d", idDebito}});
    }
    s.motivo = c.scalar(QStringLiteral("INSERT INTO audMotivo (nmMotivo, flAlteraCarencia, flAtualizarFaturas)"
                                       " VALUES ('Dispensa bench', 1, 1) RETURNING idMotivo"))
                   .toInt();
    // The command is stored as text, its :idContrato included. It counts the contract's 36
    // invoices, and the rule added next asks for more than 0, so the condition holds. ExecucaoNua
    // writes the same operator, expected value and found value as literals.
    const int variavel = c.scalar(QStringLiteral("INSERT INTO audVariavel (nmVariavel, dsComando) VALUES"
                                                 " ('Faturas', 'SELECT COUNT(*) AS resultado FROM cntFatura"
                                                 " WHERE idContrato = :idContrato') RETURNING idVariavel"))
                             .toInt();
    c.exec(QStringLiteral("INSERT INTO audVariavelMotivo (idVariavel, idMotivo, cdOperador, dsValorEsperado)"
                          " VALUES (:v, :m, '>', '0')"),
           {{":v", variavel}, {":m", s.motivo}});
    // Status 1 is the open state to which Desfaz returns the waiver; the execution moves it to 2.
    s.dispensa =
        c.scalar(QStringLiteral("INSERT INTO audDispensa (idContrato, idStatusDispensa, idMotivo, dtDispensa,"
                                " dsObservacao) VALUES (:c, 1, :m, '2026-12-01', 'bench') RETURNING idDispensa"),
                 {{":c", s.contrato}, {":m", s.motivo}})
            .toInt();
    // These links are what the execution reads to find its invoices. Desfaz leaves them in place,
    // so each repetition settles the same 12.
    for (int m = 0; m < kDispensadas; ++m)
        c.exec(QStringLiteral("INSERT INTO audFaturaDispensa (idFatura, idDispensa) VALUES (:f, :d)"),
               {{":f", s.faturas[m]}, {":d", s.dispensa}});
    // The commit has to come before the statistics, since PostgreSQL refuses VACUUM inside a
    // transaction block.
    tx.commit();
    // Fresh statistics let the planner see the real sizes of the tables just filled; without them
    // the timings and the printed plans could rest on estimates for empty tables.
    if (pg) {
        c.exec(QStringLiteral("VACUUM ANALYZE"));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s filled 1,000,000 boletos, 200,000 debits and the waiver's contract: %.1f s\n",
                pg ? "PostgreSQL" : "SQLite", timer.nsecsElapsed() / 1e9);
    return s;
}

// The waiver open again, as before its execution.
void Desfaz(Connection& c, const Cenario& s)
{
    Transaction tx(c);
    c.exec(QStringLiteral("UPDATE audDispensa SET idStatusDispensa = 1, dtConcluida = NULL,"
                          " idUsuarioAprovouNegou = NULL WHERE idDispensa = :d"),
           {{":d", s.dispensa}});
    c.exec(QStringLiteral("DELETE FROM audVariavelDispensa"));
    // The subquery covers all 36 invoices of the contract, not only the 12 waived, so one settled
    // by mistake would also be open again at the next run.
    bench::ReabreFaturas(c, QStringLiteral("SELECT idFatura FROM cntFatura WHERE idContrato = :c"),
                         {{":c", s.contrato}});
    c.exec(QStringLiteral("UPDATE cntServicoFatura SET vlPago = NULL WHERE idFatura IN (SELECT idFatura FROM cntFatura"
                          " WHERE idContrato = :c)"),
           {{":c", s.contrato}});
    // The filling writes only '01' for boletos and '0' for debits, so each '02' or '1' found here
    // came from an execution and can be deleted without narrowing to the contract.
    for (const TabelaDeBoleto& t : kTabelasDeBoleto)
        c.exec(QStringLiteral("DELETE FROM %1 WHERE cdMovimento = '02'").arg(remessa(QLatin1String(t.boleto))));
    for (const debito::BancoDebito& b : debito::bancosDeDebito())
        c.exec(QStringLiteral("DELETE FROM %1 WHERE cdMovimento = '1'").arg(b.tabelaMovimento()));
    c.exec(QStringLiteral("UPDATE cntContrato SET dtCarencia = NULL WHERE idContrato = :c"), {{":c", s.contrato}});
    c.exec(QStringLiteral("DELETE FROM comHistoricoCobranca"));
    tx.commit();
}

// The request given to decisao.Efetua and used by the floor for its bound values, so both sides
// write the same data. It reads the user from Local, which run() must have set before; the date
// and the note repeat those of the filled waiver.
dispensa::DispensaADecidir ADecidir(const Cenario& s)
{
    dispensa::DispensaADecidir d;
    d.idDispensa = s.dispensa;
    d.dtDispensa = QDate(2026, 12, 1);
    d.dsObservacao = QStringLiteral("bench");
    d.idContrato = s.contrato;
    d.idMotivo = s.motivo;
    d.idUsuarioSolicitante = Local->idUsuario;
    d.idUsuario = Local->idUsuario;
    d.idFilialUsuario = s.filial;
    d.nmLogin = Local->nmLogin;
    return d;
}

// Statements prepared once and run with their values bound.
class Preparadas {
public:
    explicit Preparadas(Connection& c) : c_(c) {}
    QSqlQuery& operator()(const QString& sql)
    {
        auto it = cache_.find(sql);
        if (it == cache_.end()) {
            // The query lives on the heap because callers keep the returned reference while
            // further statements enter the hash: ExecucaoNua still holds ub when it prepares the
            // situation query. A hash that grows may move its entries, but not the object they
            // point to.
            it = cache_.insert(sql, std::make_shared<QSqlQuery>(c_.database()));
            (*it)->setForwardOnly(true);
            (*it)->prepare(sql);
        }
        return **it;
    }
    // Runs the statement with the values; false (printed) on an error.
    QSqlQuery& roda(const QString& sql, const SqlParams& params)
    {
        QSqlQuery& q = (*this)(sql);
        bindParameters(q, params);
        if (!q.exec())
            std::printf("floor statement failed: %s\n", qPrintable(errorText(q)));
        return q;
    }

    // Lets every statement go (a statement with RETURNING not read to its end keeps SQLite's
    // transaction from committing), then commits as the data layer does on this connection:
    // on SQLite the driver's own BEGIN over the attached catalogs costs a slow commit that the
    // program never pays.
    void commit()
    {
        // finish() drops the open result but keeps the statement prepared, so the next repetition
        // pays only for binding and running.
        for (const auto& q : std::as_const(cache_))
            q->finish();
        c_.commit();
    }

private:
    Connection& c_;
    QHash<QString, std::shared_ptr<QSqlQuery>> cache_;
};

// The execution's statements, bare, in one transaction.
void ExecucaoNua(Connection& c, Preparadas& p, const Cenario& s, const QVariant& variavelMotivo)
{
    const QDateTime agora = c.serverNow();
    const dispensa::DispensaADecidir d = ADecidir(s);
    c.begin();
    // Writes the status back unchanged, and only if the waiver isn't executed yet. On PostgreSQL
    // this locks the row until the commit, so two executions of one waiver cannot go on side by
    // side.
    p.roda(QStringLiteral("UPDATE audDispensa SET idStatusDispensa = idStatusDispensa"
                          " WHERE idDispensa = :d AND idStatusDispensa <> 2"),
           {{":d", s.dispensa}});
    p.roda(QStringLiteral("UPDATE audDispensa SET dtDispensa = :dtDispensa, dtConcluida = :dtConcluida,"
                          " dtAdesao = :dtAdesao, dsObservacao = :dsObservacao,"
                          " dsObservacaoAuditoria = :dsObservacaoAuditoria, idContrato = :idContrato,"
                          " idStatusDispensa = :idStatusDispensa, idMotivo = :idMotivo,"
                          " idFuncionarioComissao = :idFuncionarioComissao,"
                          " idUsuarioAprovouNegou = :idUsuarioAprovouNegou WHERE idDispensa = :id"),
           {{":dtDispensa", d.dtDispensa},
            {":dtConcluida", agora},
            {":dtAdesao", QVariant()},
            {":dsObservacao", d.dsObservacao},
            {":dsObservacaoAuditoria", QString()},
            {":idContrato", d.idContrato},
            {":idStatusDispensa", 2},
            {":idMotivo", d.idMotivo},
            {":idFuncionarioComissao", QVariant()},
            {":idUsuarioAprovouNegou", d.idUsuario},
            {":id", d.idDispensa}});
    p.roda(QStringLiteral("INSERT INTO audVariavelDispensa (idVariavelMotivo, idDispensa, cdOperador, dsValorEsperado,"
                          " dsValorEncontrado, flAprovada) VALUES (:vm, :d, :op, :esperado, :encontrado, :aprovada)"
                          " RETURNING idVariavelDispensa"),
           {{":vm", variavelMotivo},
            {":d", s.dispensa},
            {":op", QStringLiteral(">")},
            {":esperado", QStringLiteral("0")},
            {":encontrado", QStringLiteral("36")},
            {":aprovada", 1}});
    // The ids are copied out first, so the reading is over before the loop starts to update
    // cntFatura, one of the tables it reads.
    QList<int> faturas;
    {
        QSqlQuery& q = p.roda(QStringLiteral("SELECT FD.idFatura FROM audFaturaDispensa FD JOIN cntFatura F"
                                             " ON FD.idFatura = F.idFatura WHERE FD.idDispensa = :dispensa"
                                             " ORDER BY F.dtVencimento, F.idFatura"),
                              {{":dispensa", s.dispensa}});
        while (q.next())
            faturas << q.value(0).toInt();
    }
    // One branch per table, joined by UNION ALL; the separator is left out while the text is still
    // empty, hence only before the first branch. The name :f is the same in every branch, so one
    // value serves them all. Built once, as the text does not depend on the invoice.
    QString boletosPorFatura;
    for (const TabelaDeBoleto& t : kTabelasDeBoleto)
        boletosPorFatura += QStringLiteral("%1SELECT idBoleto, %2 AS idBanco, dtEmissao FROM %3 WHERE idFatura = :f")
                                .arg(boletosPorFatura.isEmpty() ? QString() : QStringLiteral(" UNION ALL "))
                                .arg(t.idBanco)
                                .arg(QLatin1String(t.boleto));
    // The newest issue date wins; on equal dates the higher bank key, then the higher boleto id.
    // This makes the choice definite even when two banks issued on the same day.
    boletosPorFatura += QStringLiteral(" ORDER BY dtEmissao DESC, idBanco DESC, idBoleto DESC LIMIT 1");
    QString debitosPorFatura;
    for (const debito::BancoDebito& b : debito::bancosDeDebito())
        debitosPorFatura += QStringLiteral("%1SELECT idDebito, %2 AS idBanco FROM %3 WHERE idFatura = :f")
                                .arg(debitosPorFatura.isEmpty() ? QString() : QStringLiteral(" UNION ALL "))
                                .arg(b.idBanco)
                                .arg(b.tabelaDebito());
    // The debit branches select no date, so the highest idDebito stands for the latest and the
    // bank key settles equal ids from different tables.
    debitosPorFatura += QStringLiteral(" ORDER BY idDebito DESC, idBanco DESC LIMIT 1");
    for (const int fatura : faturas) {
        // The conditions on dtPago and flExcluida leave an invoice alone if it is already settled
        // or deleted, so an earlier payment isn't overwritten with 0.
        p.roda(QStringLiteral("UPDATE cntFatura SET dtPago = :pago, vlPago = :valor, idPessoaBaixa = :pessoa,"
                              " idFilialBaixa = :filial, nmLoginAlteracao = :login, dtAlteracao = fnDataServidor()"
                              " WHERE idFatura = :fatura AND dtPago IS NULL AND flExcluida = 0"),
               {{":pago", agora},
                {":valor", 0},
                {":pessoa", d.idUsuario},
                {":filial", d.idFilialUsuario},
                {":login", d.nmLogin},
                {":fatura", fatura}});
        // The lines are read to the end before they are updated, because the updates write to the
        // same cntServicoFatura. Irreducible services come first, then by priority.
        QList<QPair<int, qlonglong>> linhas;
        {
            QSqlQuery& q = p.roda(QStringLiteral("SELECT S.idServico, SF.vlServico FROM cntServico S"
                                                 " JOIN cntServicoFatura SF ON S.idServico = SF.idServico"
                                                 " WHERE SF.idFatura = :fatura"
                                                 " ORDER BY S.flIrredutivel DESC, S.nnPrioridade, S.idServico"),
                                  {{":fatura", fatura}});
            while (q.next())
                linhas.append({q.value(0).toInt(), q.value(1).toLongLong()});
        }
        // The price is written back as read and only vlPago changes, to 0. Each waived invoice
        // takes three of these updates, 36 in all.
        for (const auto& [servico, valor] : linhas)
            p.roda(QStringLiteral("UPDATE cntServicoFatura SET vlServico = :vlServico, vlPago = :vlPago"
                                  " WHERE idFatura = :idFatura AND idServico = :idServico"),
                   {{":vlServico", valor}, {":vlPago", 0}, {":idFatura", fatura}, {":idServico", servico}});

        QSqlQuery& ub = p.roda(boletosPorFatura, {{":f", fatura}});
        // The union ends in LIMIT 1, so there is one row or none; an invoice that has no boleto
        // skips the cancellation and goes on to its debit.
        if (ub.next()) {
            const int idBoleto = ub.value(0).toInt();
            const int idBanco = ub.value(1).toInt();
            QString tabela;
            // Turns the key back into a table name, for example 13 into safraBoleto. The key was
            // written into the union from this same array, so an entry is found.
            for (const TabelaDeBoleto& t : kTabelasDeBoleto)
                if (t.idBanco == idBanco)
                    tabela = QLatin1String(t.boleto);
            // For a filled boleto the counts are 0 registrations not sent, 1 sent and 0
            // cancellations. The floor decides nothing from them: it runs the query and steps to
            // its row because that cost belongs to the operation being measured.
            QSqlQuery& sit = p.roda(
                QStringLiteral("SELECT B.idBoleto, COALESCE(B.flImpresso, 0) AS flImpresso,"
                               " (SELECT COUNT(*) FROM %2 M WHERE M.idBoleto = B.idBoleto AND M.cdMovimento = '01'"
                               " AND M.idArquivoRemessa IS NULL) AS qtdRegistrosNaoEnviados,"
                               " (SELECT COUNT(*) FROM %2 M WHERE M.idBoleto = B.idBoleto AND ((M.cdMovimento = '01'"
                               " AND M.idArquivoRemessa IS NOT NULL) OR M.cdMovimento = 'PX')) AS qtdRegistrosEnviados,"
                               " (SELECT COUNT(*) FROM %2 M WHERE M.idBoleto = B.idBoleto AND M.cdMovimento = '02')"
                               " AS qtdCancelamentosEnviados"
                               " FROM %1 B WHERE B.idBoleto = :idBoleto")
                    .arg(tabela, remessa(tabela)),
                {{":idBoleto", idBoleto}});
            sit.next();
            // The NULL file marks the cancellation as queued and not yet sent. Taking the row from
            // the boleto table means that nothing is inserted if the boleto doesn't exist.
            // Movement '02' is what Cobrancas counts and Desfaz deletes.
            p.roda(QStringLiteral("INSERT INTO %1 (idBoleto, idArquivoRemessa, cdMovimento, dtMovimento,"
                                  " idUsuarioMovimento) SELECT B.idBoleto, :idArquivoRemessa, :cdMovimento,"
                                  " :dtMovimento, :idUsuarioMovimento FROM %2 B WHERE B.idBoleto = :idBoleto"
                                  " RETURNING idBoletoArquivoRemessa")
                       .arg(remessa(tabela), tabela),
                   {{":idArquivoRemessa", QVariant()},
                    {":cdMovimento", QStringLiteral("02")},
                    {":dtMovimento", agora},
                    {":idUsuarioMovimento", d.idUsuario},
                    {":idBoleto", idBoleto}});
        }
        QSqlQuery& ud = p.roda(debitosPorFatura, {{":f", fatura}});
        if (ud.next()) {
            const int idDebito = ud.value(0).toInt();
            // The pointer is used directly, which relies on the key having come from
            // bancosDeDebito() through the union above.
            const debito::BancoDebito& banco = *debito::bancoDeDebito(ud.value(1).toInt());
            // The same three counts as for the boleto, with the debit's codes '0' and '1' and no
            // printed flag; the filled debit gives 0, 1 and 0.
            QSqlQuery& sit = p.roda(
                QStringLiteral("SELECT D.idDebito,"
                               " (SELECT COUNT(*) FROM %2 M WHERE M.idDebito = D.idDebito AND M.cdMovimento = '0'"
                               " AND M.idArquivoRemessa IS NULL) AS qtdRegistrosNaoEnviados,"
                               " (SELECT COUNT(*) FROM %2 M WHERE M.idDebito = D.idDebito AND M.cdMovimento = '0'"
                               " AND M.idArquivoRemessa IS NOT NULL) AS qtdRegistrosEnviados,"
                               " (SELECT COUNT(*) FROM %2 M WHERE M.idDebito = D.idDebito AND M.cdMovimento = '1')"
                               " AS qtdCancelamentosEnviados"
                               " FROM %1 D WHERE D.idDebito = :idDebito")
                    .arg(banco.tabelaDebito(), banco.tabelaMovimento()),
                {{":idDebito", idDebito}});
            sit.next();
            p.roda(QStringLiteral("INSERT INTO %1 (idDebito, idArquivoRemessa, cdMovimento, dtMovimento,"
                                  " idUsuarioMovimento) VALUES (:idDebito, :idArquivoRemessa, :cdMovimento,"
                                  " :dtMovimento, :idUsuarioMovimento) RETURNING idDebitoArquivoRemessa")
                       .arg(banco.tabelaMovimento()),
                   {{":idDebito", idDebito},
                    {":idArquivoRemessa", QVariant()},
                    {":cdMovimento", QStringLiteral("1")},
                    {":dtMovimento", agora},
                    {":idUsuarioMovimento", d.idUsuario}});
        }
    }
    // The grace takes the waiver's own date, the one filled in audDispensa and repeated in
    // ADecidir.
    p.roda(QStringLiteral("UPDATE cntContrato SET dtCarencia = :data WHERE idContrato = :contrato"),
           {{":data", QDate(2026, 12, 1)}, {":contrato", s.contrato}});
    // The text is the reason's name, a dash and the waiver's note, written out here; it has to
    // follow the names used in Preenche.
    p.roda(QStringLiteral("INSERT INTO comHistoricoCobranca (idContrato, dsHistoricoCobranca, dtHistoricoCobranca,"
                          " idUsuario) VALUES (:dono, :ds, :dt, :usuario) RETURNING idHistoricoCobranca"),
           {{":dono", s.contrato},
            {":ds", QStringLiteral("Dispensa bench - bench")},
            {":dt", agora},
            {":usuario", d.idUsuario}});
    p.commit();
}

// The regeneration's statements, bare, in one transaction: the open months, the services, the
// contract and its invoices, then each open month's lines deleted, its invoice rewritten with
// its copy and its lines written again.
void RegeneracaoNua(Connection& c, Preparadas& p, const Cenario& s)
{
    c.begin();
    QDate minimo, maximo;
    {
        // With the waiver done the range is 2026-01-10 to 2027-12-10. The dates are read and
        // converted only for their cost; the loop below finds the open months by itself.
        QSqlQuery& q = p.roda(QStringLiteral("SELECT MIN(F.dtVencimento) AS dtMin, MAX(F.dtVencimento) AS dtMax,"
                                             " C.flGeraBoleto FROM cntFatura F JOIN cntContrato C"
                                             " ON F.idContrato = C.idContrato WHERE F.idTipoFatura = 2"
                                             " AND F.flExcluida = 0 AND F.dtPago IS NULL AND F.idContrato = :contrato"
                                             " GROUP BY C.flGeraBoleto"),
                              {{":contrato", s.contrato}});
        q.next();
        minimo = asDate(q.value(0));
        maximo = asDate(q.value(1));
    }
    {
        QSqlQuery& q =
            p.roda(QStringLiteral("SELECT S.idServico, S.dtLimiteValorAntigo, S.dtInicioValorNovo, S.flTaxaTemporaria,"
                                  " (SELECT MIN(SC.cdRefInicio) FROM cntServicoContrato SC WHERE SC.idContrato = :c1"
                                  " AND SC.idServico = S.idServico) AS cdRefInicio,"
                                  " (SELECT MAX(SC.cdRefFim) FROM cntServicoContrato SC WHERE SC.idContrato = :c2"
                                  " AND SC.idServico = S.idServico) AS cdRefFim"
                                  " FROM cntServico S WHERE S.flAtivo = 1 AND S.flAdministrativo = 1"
                                  " AND S.idServico IN (SELECT SC.idServico FROM cntServicoContrato SC"
                                  " WHERE SC.idContrato = :c3) ORDER BY S.idServico"),
                   {{":c1", s.contrato}, {":c2", s.contrato}, {":c3", s.contrato}});
        // Fetches the six columns without using them, so that the floor also pays for carrying the
        // values out of the driver.
        while (q.next())
            for (int i = 0; i < 6; ++i)
                q.value(i);
    }
    // Filled from columns 3 and 4 of the query, the service and its plain price. The filled
    // contract has no dependents and the services carry no old or new price, so the floor needs no
    // pricing rules.
    QList<QPair<int, qlonglong>> servicos;
    {
        // The IN list has three fixed placeholders, so it depends on Cenario::servicos holding the
        // three services created by Preenche.
        QSqlQuery& q = p.roda(
            QStringLiteral("SELECT COALESCE(V.dtNovaAdesao, C.dtAdesao) AS dtAdesao, C.idFilial, C.ddVencimento, "
                           "S.idServico, S.vlServico, S.vlServicoAntigo, S.vlServicoNovo, S.flPorDependente, "
                           "S.vlDependenteAdicional, S.vlDependenteAdicionalAntigo, S.vlDependenteAdicionalNovo, "
                           "S.flTaxaTemporaria, "
                           "(SELECT COUNT(*) FROM cntDependente D JOIN tbgPessoaFisica PF ON PF.idPessoa = D.idPessoa "
                           " WHERE D.idContrato = C.idContrato AND PF.dtFalecimento IS NULL) AS qtdVivos, "
                           "(SELECT COUNT(*) FROM cntDependente D JOIN tbgPessoaFisica PF ON PF.idPessoa = D.idPessoa "
                           " WHERE D.idContrato = C.idContrato AND PF.dtFalecimento IS NULL AND D.flAdicional = 1) "
                           " AS qtdAdicionaisVivos "
                           "FROM cntContrato C JOIN tbgFilial F ON F.idFilial = C.idFilial "
                           "LEFT JOIN vwContratoNovaAdesao V ON V.idContrato = C.idContrato "
                           "CROSS JOIN cntServico S "
                           "WHERE C.idContrato = :idContrato AND S.idServico IN (:s1, :s2, :s3) ORDER BY S.idServico"),
            {{":idContrato", s.contrato}, {":s1", s.servicos[0]}, {":s2", s.servicos[1]}, {":s3", s.servicos[2]}});
        while (q.next())
            servicos.append({q.value(3).toInt(), q.value(4).toLongLong()});
    }
    // The query returns all 36 plan invoices and the settled ones are dropped here, by dtPago in
    // column 4, which leaves 24. The order goes through ordemDoMesSql because cdReferencia is
    // MM/yyyy text, and sorted as text 01/2026 would come before 02/2025.
    QList<QPair<int, QString>> abertas;
    {
        QSqlQuery& q = p.roda(QStringLiteral("SELECT idFatura, idContrato, idTipoFatura, cdReferencia, dtPago,"
                                             " flExcluida FROM cntFatura WHERE idContrato = :idContrato"
                                             " AND flPlano = 1 ORDER BY %1, idFatura")
                                  .arg(contracts::ordemDoMesSql(QStringLiteral("cdReferencia"))),
                              {{":idContrato", s.contrato}});
        while (q.next())
            if (q.value(4).isNull())
                abertas.append({q.value(0).toInt(), q.value(3).toString()});
    }
    // 2000 + 1500 + 1000 = 4500 for every month, so it is summed once outside the loop.
    qlonglong total = 0;
    for (const auto& l : servicos)
        total += l.second;
    for (const auto& [fatura, referencia] : abertas) {
        // The line ids are gathered before deleting, so no row is removed from cntServicoFatura
        // while it is being read. Each line is then deleted by its own statement, three per month.
        QList<int> linhas;
        {
            QSqlQuery& q = p.roda(QStringLiteral("SELECT S.idServico FROM cntServicoFatura S JOIN cntFatura F"
                                                 " ON S.idFatura = F.idFatura WHERE F.idFatura = :idFatura"),
                                  {{":idFatura", fatura}});
            while (q.next())
                linhas << q.value(0).toInt();
        }
        for (const int servico : linhas)
            p.roda(QStringLiteral("DELETE FROM cntServicoFatura WHERE idFatura = :idFatura AND idServico = :idServico"),
                   {{":idFatura", fatura}, {":idServico", servico}});
        // For the month 01/2026 the text becomes 10/01/2026, that is 2026-01-10, the due date the
        // invoice was filled with.
        const QDate vencimento = QDate::fromString(QStringLiteral("10/") + referencia, QStringLiteral("dd/MM/yyyy"));
        p.roda(QStringLiteral("UPDATE cntFatura SET idContrato = :idContrato, cdReferencia = :cdReferencia, "
                              "dtVencimento = :dtVencimento, dtPago = :dtPago, vlFatura = :vlFatura, "
                              "vlDesconto = :vlDesconto, vlPago = :vlPago, flPlano = :flPlano, idAcordo = :idAcordo, "
                              "idPessoaBaixa = :idPessoaBaixa, idFilialBaixa = :idFilialBaixa, "
                              "idTipoFatura = :idTipoFatura, nmLoginAlteracao = :nmLogin, "
                              "dtAlteracao = fnDataServidor() WHERE idFatura = :idFatura"),
               {{":idContrato", s.contrato},
                {":cdReferencia", referencia},
                {":dtVencimento", vencimento},
                {":dtPago", QVariant()},
                {":vlFatura", total},
                {":vlDesconto", QVariant()},
                {":vlPago", QVariant()},
                {":flPlano", 1},
                {":idAcordo", QVariant()},
                {":idPessoaBaixa", QVariant()},
                {":idFilialBaixa", QVariant()},
                {":idTipoFatura", 2},
                {":nmLogin", Local->nmLogin},
                {":idFatura", fatura}});
        // Runs after the UPDATE and selects from the invoice itself, so the copy holds the new
        // values. Each pass adds 24 rows to cntFaturaBAK, which stay until Limpa empties it at the
        // next run.
        p.roda(QStringLiteral("INSERT INTO cntFaturaBAK (cdOperacao, dtSeguranca, nmUsuarioSeguranca, idFatura, "
                              "idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlDesconto, vlPago, flPlano, "
                              "idAcordo, idPessoaBaixa, idFilialBaixa, idTipoFatura, flExcluida, idUsuarioAudita) "
                              "SELECT :op, fnDataServidor(), :nmLogin, F.idFatura, F.idContrato, F.cdReferencia, "
                              "F.dtVencimento, F.dtPago, F.vlFatura, F.vlDesconto, F.vlPago, F.flPlano, F.idAcordo, "
                              "F.idPessoaBaixa, F.idFilialBaixa, F.idTipoFatura, F.flExcluida, F.idUsuarioAudita "
                              "FROM cntFatura F WHERE F.idFatura = :id"),
               {{":op", QStringLiteral("U")}, {":nmLogin", Local->nmLogin}, {":id", fatura}});
        // NOT EXISTS keeps a service from being charged twice on an invoice. The lines were
        // deleted above, so all three are inserted here, with vlPago NULL because the month is
        // still open.
        for (const auto& [servico, valor] : servicos)
            p.roda(QStringLiteral("INSERT INTO cntServicoFatura (idFatura, idServico, vlServico, vlPago) "
                                  "SELECT F.idFatura, :idServico, :vlServico, :vlPago FROM cntFatura F "
                                  "WHERE F.idFatura = :idFatura AND NOT EXISTS (SELECT 1 FROM cntServicoFatura S "
                                  "WHERE S.idFatura = :idFatura AND S.idServico = :idServico)"),
                   {{":idServico", servico}, {":vlServico", valor}, {":vlPago", QVariant()}, {":idFatura", fatura}});
    }
    p.commit();
    Q_UNUSED(minimo);
    Q_UNUSED(maximo);
}

// What an execution left, to check that ours and the floor did the same: per invoice of the
// contract whether it is settled, then the cancellations queued and the collection notes.
QStringList Cobrancas(Connection& c, const Cenario& s, int ate)
{
    QStringList out;
    for (int m = 0; m < ate; ++m)
        out << c.scalar(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE idFatura = :f AND dtPago IS NOT NULL"),
                        {{":f", s.faturas[m]}})
                   .toString();
    int cancelamentos = 0;
    for (const TabelaDeBoleto& t : kTabelasDeBoleto)
        cancelamentos += c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE cdMovimento = '02'")
                                      .arg(remessa(QLatin1String(t.boleto))))
                             .toInt();
    for (const debito::BancoDebito& b : debito::bancosDeDebito())
        cancelamentos +=
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE cdMovimento = '1'").arg(b.tabelaMovimento()))
                .toInt();
    out << QString::number(cancelamentos);
    out << c.scalar(QStringLiteral("SELECT COUNT(*) FROM comHistoricoCobranca")).toString();
    return out;
}

// SQLite returns the readable step of EXPLAIN QUERY PLAN in its fourth column, hence value(3). The
// lookup itself isn't executed; only its plan is listed.
void PlanoSqlite(Connection& c, const QString& sql, const SqlParams& params)
{
    QSqlQuery q(c.database());
    q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    bindParameters(q, params);
    q.exec();
    while (q.next())
        std::printf("    %s\n", qPrintable(q.value(3).toString()));
}

// One engine from start to finish, and the order matters: schema, cleaning, filling, the choice of
// the reason and its variables, the timed executions, and then the regeneration on the state they
// leave.
void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    // Must be set before the first ADecidir, which copies the user and the login from Local; both
    // sides also stamp the invoices with this login.
    Local->idUsuario = 1;
    Local->nmLogin = QStringLiteral("auditor");
    Limpa(c);
    const Cenario s = Preenche(c);
    // Points this deployment setting to the reason just created, whose id is known only now,
    // before the decision object is built on Local->Implantacao. It is removed at the end so that
    // a run on another engine doesn't inherit an id of this one.
    qputenv(DeploymentSettings::environmentName(QString::fromLatin1(dispensa::kMotivoExcetoCargo)).toUtf8(),
            QByteArray::number(s.motivo));

    // The reason is chosen first and its variables are evaluated next, once and outside the
    // timing. The repeated calls to Efetua use this same object.
    dispensa::DecisaoDaDispensa decisao(c, *Local->Implantacao);
    decisao.EscolheMotivo(s.motivo, Local->idUsuario, false);
    const QString erro = decisao.AvaliaVariaveis({s.dispensa, s.contrato, s.motivo, Local->idUsuario, false, 0});
    if (!erro.isEmpty())
        std::printf("%-10s the variables: %s\n", engine, qPrintable(erro));
    // The floor needs the id of the link between variable and reason for its INSERT. If no
    // variable was loaded it gets NULL.
    const QVariant variavelMotivo = decisao.Variaveis.isEmpty() ? QVariant() : decisao.Variaveis[0].idVariavelMotivo;
    Preparadas preparadas(c);

    // (a) the execution; the waiver is opened again after each run, untimed.
    double nossa = 1e300, piso = 1e300;
    QStringList depoisNossa, depoisPiso;
    // Ours and the floor take turns within each repetition, so a change in the machine's load
    // tends to touch both alike. The state is read after the clock has been sampled, and the lists
    // keep that of the last repetition.
    for (int i = 0; i < kRepeats; ++i) {
        Desfaz(c, s);
        QElapsedTimer t;
        t.start();
        try {
            // A refused execution is printed and the loop continues; its time is still taken, so
            // after such a message the figure doesn't stand for a full execution.
            decisao.Efetua(ADecidir(s));
        } catch (const dispensa::ErroDaDecisao& e) {
            std::printf("%-10s execution failed: %s\n", engine, qPrintable(e.texto()));
        }
        nossa = std::min(nossa, t.nsecsElapsed() / 1e6);
        depoisNossa = Cobrancas(c, s, kMeses);
        Desfaz(c, s);
        t.restart();
        ExecucaoNua(c, preparadas, s, variavelMotivo);
        piso = std::min(piso, t.nsecsElapsed() / 1e6);
        depoisPiso = Cobrancas(c, s, kMeses);
    }
    bench::report(engine, "execution (12 invoices)", nossa, piso,
                  "the same statements bound and prepared once, bare driver, one transaction; latest boleto and "
                  "debit read from each bank's table by idFatura");
    // The two times are only comparable if both sides left the same settled invoices,
    // cancellations and notes; otherwise both lists are printed to show where they part.
    if (depoisNossa != depoisPiso)
        std::printf("%-10s   FLOOR INVALID: ours %s, floor %s\n", engine, qPrintable(depoisNossa.join(u',')),
                    qPrintable(depoisPiso.join(u',')));
    else
        std::printf("%-10s   settled and cancelled alike: %s\n", engine, qPrintable(depoisNossa.join(u',')));

    // (b) the regeneration of the 24 invoices left open (the waiver done).
    const auto [nossaR, pisoR] = bench::compare(
        [&] {
            // No Desfaz follows the last floor execution, so the 12 waived invoices are settled at
            // this point and both sides regenerate the same 24 months.
            bool geraBoleto = false;
            if (decisao.AtualizaFaturas(s.contrato, Local->nmLogin, nullptr, &geraBoleto) !=
                dispensa::Regeneracao::Feita)
                std::printf("%-10s regeneration failed\n", engine);
        },
        [&] { RegeneracaoNua(c, preparadas, s); }, kRepeats);
    bench::report(engine, "regeneration (24 months)", nossaR, pisoR,
                  "the same statements bound and prepared once, bare driver, one transaction");
    // After a correct regeneration this prints 24 open invoices of 4500 and 36 x 3 = 108 lines, as
    // the 12 settled invoices keep their three lines. Fewer or more lines would mean that the
    // deleting and inserting didn't balance.
    std::printf("%-10s   open invoices after: %s, lines %s\n", engine,
                qPrintable(c.scalar(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE idContrato = :c"
                                                   " AND dtPago IS NULL AND vlFatura = 4500"),
                                    {{":c", s.contrato}})
                               .toString()),
                qPrintable(c.scalar(QStringLiteral("SELECT COUNT(*) FROM cntServicoFatura SF JOIN cntFatura F"
                                                   " ON F.idFatura = SF.idFatura WHERE F.idContrato = :c"),
                                    {{":c", s.contrato}})
                               .toString()));

    // The floor finds the latest boleto and debit in the bank tables directly. These lookups go
    // through the unified views instead, to show what part of the execution's time a view can
    // account for.
    const QString boleto = QStringLiteral("SELECT idBoleto, idBancoBoleto FROM vwUltimoBoletoUnificado"
                                          " WHERE idFatura = :fatura");
    const QString debito = QStringLiteral("SELECT idDebito, idBancoDebito FROM vwUltimoDebitoUnificado"
                                          " WHERE idFatura = :fatura");
    const SqlParams params{{":fatura", s.faturas[0]}};
    const double lookupBoleto = bench::best([&] { bench::bareRows(c, boleto, params); }, kRepeats);
    const double lookupDebito = bench::best([&] { bench::bareRows(c, debito, params); }, kRepeats);
    std::printf("%-10s   one view lookup: latest boleto %.2f ms, latest debit %.2f ms\n", engine, lookupBoleto,
                lookupDebito);
    std::printf("%-10s   plan of the latest boleto:\n", engine);
    // On PostgreSQL the plan is asked for through bench::printPlan with the id as text; on SQLite
    // through PlanoSqlite with the same parameters as the timed lookup.
    if (c.engine() == Engine::Postgres)
        bench::printPlan(c, boleto, {{":fatura", QString::number(s.faturas[0])}});
    else
        PlanoSqlite(c, boleto, params);
    std::printf("%-10s   plan of the latest debit:\n", engine);
    if (c.engine() == Engine::Postgres)
        bench::printPlan(c, debito, {{":fatura", QString::number(s.faturas[0])}});
    else
        PlanoSqlite(c, debito, params);

    qunsetenv(DeploymentSettings::environmentName(QString::fromLatin1(dispensa::kMotivoExcetoCargo)).toUtf8());
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
