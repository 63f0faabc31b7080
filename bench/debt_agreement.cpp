// What the debt-agreement screen reads of one service order (MontaDadosAcordo: the open total
// with the applicant; MontaFaturasAcordo: its open instalments), over
// 1,000,000 orders with five instalments each (5,000,000 invoices, one in three settled, one in
// fifty deleted), on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it)
// on PostgreSQL, for 200 orders spread over the range. The floor: the bare driver running the
// same bound SQL, prepared once, reading every value. Goal: within 1.2x the floor and well under
// 50 ms an order. On PostgreSQL it prints the plans, which reach the invoices through the index of
// the order's instalments (idOS).
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/ParcelasOS.h"
#include "platform/db/Schema.h"
#include "service_orders/DadosAcordoOS.h"
#include "service_orders/Public.h"

#include <QSqlQuery>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 5;
constexpr int kOrdens = 200;
constexpr int kPrimeiraFatura = 60000000;
constexpr int kParcelas = 5;

// Five instalments an order, one in three settled, one in fifty deleted.
bench::ParcelasOS Parcelas()
{
    bench::ParcelasOS p;
    p.primeiraFatura = kPrimeiraFatura;
    p.porOrdem = kParcelas;
    p.idFormaPagamento = 4;
    p.valor = QStringLiteral("10000 + K.k");
    p.paga = QStringLiteral("(O.idOS + K.k) % 3 = 0");
    p.excluida = QStringLiteral("(O.idOS * 7 + K.k) % 50 = 0");
    return p;
}

// Every value of every row of a prepared statement; the rows read.
long LeTudo(QSqlQuery& q)
{
    q.exec();
    long linhas = 0;
    const int colunas = q.record().count();
    while (q.next()) {
        for (int coluna = 0; coluna < colunas; ++coluna)
            q.value(coluna);
        ++linhas;
    }
    return linhas;
}

void run(const char* engine, const ConnectionSettings& settings)
{
    // The orders from the benchmark base, copied for this benchmark alone; the instalments of
    // its own.
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    const bench::ParcelasOS parcelas = Parcelas();
    // A street of the address tree for every applicant.
    const int estado = c.scalar(QStringLiteral("SELECT MIN(idEstado) FROM tbgEstado")).toInt();
    const int cidade = c.scalar(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES ('CAMPINAS', :e) "
                                               "RETURNING idCidade"),
                                {{":e", estado}})
                           .toInt();
    const int bairro = c.scalar(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('CENTRO', :c) "
                                               "RETURNING idBairro"),
                                {{":c", cidade}})
                           .toInt();
    const int rua = c.scalar(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro) VALUES "
                                            "('RUA DAS FLORES', '13010-000', :b) RETURNING idLogradouro"),
                             {{":b", bairro}})
                        .toInt();
    // Every applicant lives on that street.
    c.exec(QStringLiteral("UPDATE funOS SET idLogradouroSolicitante = :r, nnEnderecoSolicitante = '10' WHERE idOS > 0"),
           {{":r", rua}});
    parcelas.Preenche(c);

    const QList<int> ordens = bench::OrdensEspalhadas(kOrdens);

    QSqlQuery dados(c.database());
    dados.setForwardOnly(true);
    dados.prepare(service_orders::SqlDadosAcordo());
    QSqlQuery faturas(c.database());
    faturas.setForwardOnly(true);
    faturas.prepare(service_orders::SqlFaturasAcordo());

    long achadasNossas = 0;
    long achadasPiso = 0;
    const auto [oursDados, floorDados] = bench::compare(
        [&] {
            achadasNossas = 0;
            for (int idOS : ordens)
                achadasNossas += service_orders::MontaDadosAcordo(c, idOS).has_value() ? 1 : 0;
        },
        [&] {
            achadasPiso = 0;
            for (int idOS : ordens) {
                dados.bindValue(QStringLiteral(":os"), idOS);
                dados.bindValue(QStringLiteral(":ativo"), service_orders::kStatusAcordoAtivo);
                achadasPiso += LeTudo(dados);
            }
        },
        kRepeats);
    bench::report(engine, "MontaDados", oursDados / kOrdens, floorDados / kOrdens,
                  "the same bound SQL prepared once, bare driver, every value; per order");
    std::printf("%-10s   %ld of %d orders in debt (floor %ld)\n", engine, achadasNossas, kOrdens, achadasPiso);

    long linhasNossas = 0;
    long linhasPiso = 0;
    const auto [oursFaturas, floorFaturas] = bench::compare(
        [&] {
            linhasNossas = 0;
            for (int idOS : ordens)
                linhasNossas += service_orders::MontaFaturasAcordo(c, idOS).size();
        },
        [&] {
            linhasPiso = 0;
            for (int idOS : ordens) {
                faturas.bindValue(QStringLiteral(":os"), idOS);
                linhasPiso += LeTudo(faturas);
            }
        },
        kRepeats);
    bench::report(engine, "MontaFaturas", oursFaturas / kOrdens, floorFaturas / kOrdens,
                  "the same bound SQL prepared once, bare driver, every value; per order");
    if (linhasNossas != linhasPiso)
        std::printf("%-10s   FLOOR INVALID: ours %ld rows, floor %ld\n", engine, linhasNossas, linhasPiso);
    else
        std::printf("%-10s   %ld open instalments listed over %d orders\n", engine, linhasNossas, kOrdens);

    if (c.engine() == Engine::Postgres) {
        std::printf("%-10s   plan of MontaDados:\n", engine);
        bench::printPlan(c, service_orders::SqlDadosAcordo(),
                         {{":os", ordens[1]}, {":ativo", service_orders::kStatusAcordoAtivo}});
        std::printf("%-10s   plan of MontaFaturas:\n", engine);
        bench::printPlan(c, service_orders::SqlFaturasAcordo(), {{":os", ordens[1]}});
    }
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
