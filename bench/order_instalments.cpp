// The instalments of one service order as the tab "Parcelas" lists them (AbaParcelas::MontaParcelas:
// the query, the rows and the list filled), over 1,000,000 orders with three instalments each
// and a boleto for each instalment, one in four settled, on SQLite and (when EXQ_TEST_PG names a
// server, as scripts/bench.sh sets it) on PostgreSQL, for 200 orders spread over the range.
// The floor: the bare driver running, prepared once, the indexed reads of the same rows, the
// order's links and invoices by idOS (the settling user straight from the users and persons by key), then the latest
// boleto of each invoice by idFatura (vwUltimoBoletoUnificado, by equality), reading every value. Goal: within 1.2x the
// floor and under 50 ms an order. On PostgreSQL it prints the plans of ours and of the floor.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/ParcelasOS.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "service_orders/screens/ordem/AbaParcelas.h"
#include "service_orders/screens/ordem/HostOS.h"

#include <QSqlQuery>
#include <QTreeWidget>
#include <QWidget>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 5;
constexpr int kOrdens = 200;
constexpr int kPrimeiraFatura = 50000000;

// The order screen as the tab sees it: the order in hand and nothing else.
class HostDoBench final : public service_orders::HostOS {
public:
    int idOS() const override { return idOS_; }
    TOperacao Operacao() const override { return TOperacao::b; }
    const TQueryLista& Linha() const override { return linha_; }
    QDateTime Agora() const override { return QDateTime::currentDateTime(); }
    std::optional<int> ConsultaRegistro(const QString&) override { return std::nullopt; }
    std::optional<int> ConsultaPessoa(registries::ConsultaDePessoa, bool) override { return std::nullopt; }
    void MostraPagina(QWidget*) override {}
    void InsereHistoricoOS(const QString&) override {}
    void GravaHistorico(const QString&) override {}
    QWidget* Tela() const override { return nullptr; }
    bool AbreOrdemDoCursor() override { return true; }
    void RefazBusca() override {}
    void RelerOrdem() override {}
    void Cancela() override {}

    int idOS_ = 0;

private:
    TQueryLista linha_;
};

// Three instalments an order, each with its Bradesco boleto; one in four settled.
bench::ParcelasOS Parcelas()
{
    bench::ParcelasOS p;
    p.primeiraFatura = kPrimeiraFatura;
    p.porOrdem = 3;
    p.paga = QStringLiteral("(O.idOS + K.k) % 4 = 0");
    p.comBoletos = true;
    return p;
}

const QString kPisoParcelas = QStringLiteral(
    "SELECT FO.idFatura, FO.idFaturaOS, FO.idOS, FO.idFormaPagamento, FO.nnDocumento, FP.nmFormaPagamento, "
    "F.cdReferencia, F.dtVencimento, F.vlFatura, F.dtPago, F.vlPago, F.idFilialBaixa, F.idAcordo, FB.nmFilial, "
    "SU.nmLogin, U.nmPessoa FROM funFaturaOS FO "
    "JOIN cntFatura F ON F.idFatura = FO.idFatura AND F.flExcluida = 0 "
    "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento "
    "LEFT JOIN segUsuario SU ON SU.idPessoa = F.idPessoaBaixa LEFT JOIN tbgPessoa U ON U.idPessoa = SU.idPessoa "
    "LEFT JOIN tbgFilial FB ON FB.idFilial = F.idFilialBaixa WHERE FO.idOS = :idOS ORDER BY F.dtVencimento, "
    "F.cdReferencia, FO.idFatura");
const QString kPisoBoletos = QStringLiteral("SELECT idFatura, idBoleto, idBancoBoleto, nnNossoNumero, BancoBoleto "
                                            "FROM vwUltimoBoletoUnificado WHERE idFatura = :f");

void run(const char* engine, const ConnectionSettings& settings)
{
    // The orders from the benchmark base, copied for this benchmark alone; the instalments of
    // its own.
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    bench::ParcelasOS parcelasOS = Parcelas();
    const int idForma = c.scalar(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, flExequorio) "
                                                "VALUES ('BOLETO BANCÁRIO', 1) RETURNING idFormaPagamento"))
                            .toInt();
    parcelasOS.idFormaPagamento = idForma;
    parcelasOS.Preenche(c);

    const QList<int> ordens = bench::OrdensEspalhadas(kOrdens);

    HostDoBench host;
    service_orders::TEstadoOS estado;
    QWidget pagina;
    service_orders::AbaParcelas aba(&pagina, host, estado);

    QSqlQuery parcelas(c.database());
    parcelas.setForwardOnly(true);
    parcelas.prepare(kPisoParcelas);
    QSqlQuery boletos(c.database());
    boletos.setForwardOnly(true);
    boletos.prepare(kPisoBoletos);
    long linhasNossas = 0;
    long linhasPiso = 0;
    const auto [ours, floor] = bench::compare(
        [&] {
            linhasNossas = 0;
            for (int idOS : ordens) {
                host.idOS_ = idOS;
                aba.MontaParcelas();
                linhasNossas += aba.LsvParcelas->topLevelItemCount();
            }
        },
        [&] {
            linhasPiso = 0;
            for (int idOS : ordens) {
                parcelas.bindValue(QStringLiteral(":idOS"), idOS);
                parcelas.exec();
                QList<int> faturas;
                const int colunas = parcelas.record().count();
                while (parcelas.next()) {
                    faturas << parcelas.value(0).toInt();
                    for (int coluna = 1; coluna < colunas; ++coluna)
                        parcelas.value(coluna);
                    ++linhasPiso;
                }
                for (int idFatura : faturas) {
                    boletos.bindValue(QStringLiteral(":f"), idFatura);
                    boletos.exec();
                    while (boletos.next())
                        for (int coluna = 0; coluna < 5; ++coluna)
                            boletos.value(coluna);
                }
            }
        },
        kRepeats);
    bench::report(engine, "instalments of an order", ours / kOrdens, floor / kOrdens,
                  "links and invoices by idOS, then each latest boleto by idFatura, prepared once, bare driver; "
                  "per order");
    if (linhasNossas != linhasPiso)
        std::printf("%-10s   FLOOR INVALID: ours %ld rows, floor %ld\n", engine, linhasNossas, linhasPiso);
    else
        std::printf("%-10s   %ld instalments listed over %d orders\n", engine, linhasNossas, kOrdens);
    if (c.engine() == Engine::Postgres) {
        std::printf("%-10s   plan of ours:\n", engine);
        bench::printPlan(c, service_orders::AbaParcelas::SqlParcelas(), {{":idOS", ordens[0]}});
        std::printf("%-10s   plans of the floor:\n", engine);
        bench::printPlan(c, kPisoParcelas, {{":idOS", ordens[0]}});
        bench::printPlan(c, kPisoBoletos, {{":f", kPrimeiraFatura + (ordens[0] - 1) * 3 + 1}});
    }
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
