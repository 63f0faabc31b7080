// The benchmark base with every part (bench/BaseDeBench.h), on SQLite and (when EXQ_TEST_PG names a
// server, as scripts/bench.sh sets it) on PostgreSQL: the template made once per engine and size,
// with its time and size, then copied as each benchmark's start copies it, with the copy's time;
// and what each part holds. Goal: a benchmark's start (the copy) under 10 s per engine.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"

#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

void run(const char* engine, const ConnectionSettings& settings)
{
    Connection& c = DM->ADOConnection1;
    bench::BaseDeBench::Abre(c, settings,
                             bench::Ordens | bench::Faturas | bench::Vendas | bench::Acordos | bench::Notas);
    struct Contagem {
        const char* o_que;
        const char* sql;
    };
    const Contagem contagens[] = {
        {"orders", "SELECT COUNT(*) FROM funOS"},
        {"invoices", "SELECT COUNT(*) FROM cntFatura"},
        {"overdue invoices", "SELECT COUNT(*) FROM cntFatura WHERE dtPago IS NULL AND flExcluida = 0"},
        {"sales", "SELECT COUNT(*) FROM funVenda"},
        {"agreements", "SELECT COUNT(*) FROM funAcordoOS"},
        {"collection notes", "SELECT COUNT(*) FROM funHistoricoCobrancaOS"},
    };
    for (const Contagem& contagem : contagens)
        std::printf("%-10s   %s: %lld\n", engine, contagem.o_que,
                    c.scalar(QString::fromLatin1(contagem.sql)).toLongLong());
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
