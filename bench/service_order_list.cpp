// The service-order list over 1,000,000 orders (600,000 persons, 300,000 contracts, 50
// branches, ten years), on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh
// sets it) on PostgreSQL:
//   (a) opening the screen's list (the 25 newest orders with their people and names);
//   (b) each "Localizar por" through the screen's search bar, for a rare and a common text
//       where it has both, and a busy day: the page of at most 1,000 newest orders, and the
//       whole count when the page is full;
// each beside the floor: the same bound SQL (page and count) run by the bare Qt driver over
// the same indexes, reading every value of every row as the list's model does. Goal: each within 1.2x the floor, the
// list well under a second. On PostgreSQL it prints the plan of each search.
#include "bench/BenchSupport.h"
#include "bench/GeradorOS.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Schema.h"
#include "service_orders/ListaOS.h"
#include "service_orders/screens/ufrmCadOS.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

using namespace exq;
using namespace exq::db;
using exq::service_orders::LocalizaPor;

namespace {

constexpr int kRepeats = 5;

// The bare driver reading every value of every row, as the list's model does.
int linhasInteiras(Connection& c, const QString& sql, const SqlParams& params)
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const auto& [nome, valor] : params.items())
        q.bindValue(nome, toBindable(valor));
    q.exec();
    const int colunas = q.record().count();
    int linhas = 0;
    while (q.next()) {
        for (int coluna = 0; coluna < colunas; ++coluna)
            q.value(coluna);
        ++linhas;
    }
    return linhas;
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    bench::GeradorOS gerador(c);
    gerador.Limpa();
    gerador.Preenche();

    // (a) the list as the screen opens it.
    service_orders::CriteriosListaOS lista;
    lista.engine = c.engine();
    const service_orders::ListaOSMontada primeira = service_orders::MontaListaOS(lista);
    const QString sqlPrimeira = primeira.sql() + QStringLiteral("\nLIMIT 25");
    const auto [abrir, abrirBare] = bench::compare(
        [] {
            TfrmCadOS frm;
            frm.show();
        },
        [&] { linhasInteiras(c, sqlPrimeira, primeira.params); }, kRepeats);
    bench::report(engine, "open the list (25 newest)", abrir, abrirBare);

    // (b) the searches.
    const QDate diaCheio = bench::GeradorOS::Inicio().date().addDays(1200);
    struct Busca {
        const char* rotulo;
        LocalizaPor por;
        QString texto;
    };
    const Busca buscas[] = {
        {"Nº da OS", LocalizaPor::NumeroOS, QStringLiteral("654321")},
        {"applicant, rare name", LocalizaPor::NomeSolicitante, QStringLiteral("irene guimaraes guimaraes")},
        {"applicant, common name", LocalizaPor::NomeSolicitante, QStringLiteral("maria")},
        {"deceased, rare name", LocalizaPor::NomeFalecido, QStringLiteral("irene guimaraes guimaraes")},
        {"deceased, common name", LocalizaPor::NomeFalecido, QStringLiteral("jose")},
        {"contract code", LocalizaPor::CodigoContrato, QStringLiteral("123457")},
        {"a busy day", LocalizaPor::DataOS, diaCheio.toString(QStringLiteral("dd/MM/yyyy"))},
        {"branch, one", LocalizaPor::FilialDestino, QStringLiteral("filial 23")},
        {"branch, many", LocalizaPor::FilialDestino, QStringLiteral("filial 0")},
    };
    TfrmCadOS frm;
    frm.show();
    for (const Busca& busca : buscas) {
        frm.cmbLocalizaPor->setCurrentIndex(static_cast<int>(busca.por));
        frm.cmbLocalizaPorClick();
        const auto buscar = [&] {
            frm.EdtTextoLocaliza->setText(busca.texto);
            frm.BtnLocalizaClick();
        };
        buscar();
        // The floor runs what the screen ran: its page under the cap, and the count when the
        // page is full.
        service_orders::CriteriosListaOS criterios;
        criterios.engine = c.engine();
        criterios.buscando = true;
        criterios.localizaPor = busca.por;
        criterios.texto = busca.texto;
        criterios.limite = TQueryLista::LimiteMaximo;
        const service_orders::ListaOSMontada m = service_orders::MontaListaOS(criterios);
        const QString pagina = m.sql() + QStringLiteral("\nLIMIT ") + QString::number(TQueryLista::LimiteMaximo);
        const int linhas = frm.QRY->rowCount();
        const auto [nosso, bare] = bench::compare(
            buscar,
            [&] {
                const int lidas = linhasInteiras(c, pagina, m.params);
                if (lidas >= TQueryLista::LimiteMaximo)
                    bench::bareRows(c, m.contagem, m.paramsContagem);
            },
            kRepeats);
        char rotulo[96];
        std::snprintf(rotulo, sizeof rotulo, "%s (%d rows, %s)", busca.rotulo, linhas,
                      qPrintable(frm.lblQtdResultado->text()));
        bench::report(engine, rotulo, nosso, bare);
        if (c.engine() == Engine::Postgres) {
            bench::printPlan(c, pagina, m.params);
            if (linhas >= TQueryLista::LimiteMaximo)
                bench::printPlan(c, m.contagem, m.paramsContagem);
        }
    }
    gerador.Limpa();
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    // Each line as it is measured, also when the output goes to a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return bench::runOnEngines(argc, argv, run);
}
