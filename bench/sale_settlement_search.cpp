// The searches of "Recibo de Parcelas da Venda" and of "Imprimir Ficha de Venda" over the sales
// generator's 1,000,000 sales (600,000 clients, one sale in ten tied to one of 100,000 orders),
// on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   ours:  the screen's search as the user runs it: its rows (capped at 1,000) read into the
//          list, then, when the cap cut them, the count of every match (the call the screen
//          queues so that the list shows first);
//   floor: the same bound statements run by the bare driver with their indexes, every value of
//          every row read, and the same count.
// Goal: each within 1.2x its floor and well under a second. On PostgreSQL it prints the plans.
// The lines take the fastest of warm turns; one more line shows a search run first on a
// connection just opened, beside the floor run first on one.
// The painting of the window, which the floor does not do, is measured apart: ours with the
// window painted as well (a millisecond or two of text layout, the whole of a small search's
// time on the offscreen platform).
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Query.h"
#include "sales/BaixaParcelasVenda.h"
#include "sales/screens/ufrmBaixaParcelasVenda.h"
#include "sales/screens/ufrmImpFichaDeVenda.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QTreeView>
#include <cstdio>
#include <tuple>

using namespace exq;
using namespace exq::db;

namespace {

// The fastest of many turns: a busy moment of a shared machine weighs much on the fastest of a
// few, and the sub-millisecond searches swung twice over between runs of five. A search that
// takes longer than kLonga gets fewer turns, each already long enough to even the load out.
constexpr int kTurnos = 30;
constexpr int kTurnosLongos = 10;
constexpr double kLonga = 100;

// The turns for a search whose first run took `ms`.
int turnos(double ms)
{
    return ms > kLonga ? kTurnosLongos : kTurnos;
}

struct Busca {
    const char* rotulo;
    int item;
    QString texto;
};

// One search: ours (the screen's, its count waited for, the window not painted) beside the
// bare page and count, and ours with the window painted; gives ours.
double mede(const char* engine, Connection& c, const QString& rotulo, const std::function<void()>& nossa,
            const std::function<int()>& linhas, const QLabel& quantidade, const QString& pagina,
            const QString& contagem, const SqlParams& params)
{
    // The count, from a thread of its own, comes as a queued call; the paint the search asked
    // for waits.
    const auto contada = [&] {
        nossa();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        for (int vez = 0; vez < 1000000 && !quantidade.text().startsWith(QStringLiteral("Qtd.: ")); ++vez) {
            QThread::usleep(100);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        }
    };
    const auto pintada = [&] {
        nossa();
        QCoreApplication::processEvents();
    };
    const double primeira = bench::best(pintada, 1);
    const int listadas = linhas();
    const bool cortada = listadas >= TQueryLista::LimiteMaximo;
    int contadas = listadas;
    contada();
    if (!quantidade.text().startsWith(QStringLiteral("Qtd.: ")))
        std::printf("%-10s   NO COUNT SHOWN for %s\n", engine, qPrintable(rotulo));
    const auto [nosso, piso] = bench::compare(
        contada,
        [&] {
            bench::bareRows(c, pagina, params, true);
            if (cortada)
                contadas = c.scalar(contagem, params).toInt();
        },
        turnos(primeira));
    const QString texto = QStringLiteral("%1 (%2 rows, %3 in all)").arg(rotulo).arg(listadas).arg(contadas);
    bench::report(engine, qPrintable(texto), nosso, piso,
                  cortada ? "the same page and count by the bare driver" : "the same page by the bare driver");
    if (nosso > 1000)
        std::printf("%-10s   OVER A SECOND\n", engine);
    std::printf("%-10s   with the window painted as well: %.1f ms\n", engine, bench::best(pintada, turnos(primeira)));
    if (c.engine() == Engine::Postgres) {
        bench::printPlan(c, pagina, params);
        if (cortada)
            bench::printPlan(c, contagem, params);
    }
    return nosso;
}

// The first search of a connection, apart from the warm turns the other lines take the fastest
// of: on SQLite the folded search counts the text's trigrams once per connection before it
// remembers the common ones; on both engines the statements are prepared anew and the caches
// are empty. Ours and the floor each run first on a connection opened just before it; the
// fastest of a few such openings.
void primeiraDaConexao(const char* engine, Connection& c, const ConnectionSettings& settings, const QString& rotulo,
                       const std::function<void()>& nossa, const QString& pagina, const SqlParams& params)
{
    constexpr int kAberturas = 5;
    double nosso = 1e300;
    double piso = 1e300;
    for (int i = 0; i < kAberturas; ++i) {
        c.open(settings);
        nosso = std::min(nosso, bench::best(nossa, 1));
        c.open(settings);
        piso = std::min(piso, bench::best([&] { bench::bareRows(c, pagina, params, true); }, 1));
    }
    bench::report(engine, qPrintable(rotulo + QStringLiteral(", first search of the connection")), nosso, piso,
                  "the same page by the bare driver, first on a connection opened just before it");
}

// Where a settlement search's time goes, each part the fastest of its runs: the page read
// through our data layer (every value of every row) beside the bare driver; the count alone,
// through the screen's connection beside the bare driver; and building the list, what the
// screen's whole search costs beyond its page and count.
void desdobra(const char* engine, Connection& c, TfrmBaixaParcelasVenda& tela, const sales::ListaVendasMontada& m,
              double nossoInteiro)
{
    const auto [pagina, pisoPagina] = bench::compare(
        [&] {
            Query q(c, m.sql(), m.params);
            const int colunas = q.columnCount();
            while (q.next())
                for (int coluna = 0; coluna < colunas; ++coluna)
                    q.value(coluna);
        },
        [&] { bench::bareRows(c, m.sql(), m.params, true); }, turnos(nossoInteiro));
    bench::report(engine, "  its page", pagina, pisoPagina, "the same statement by the bare driver");
    double contagem = 0;
    if (tela.lsvOs->model()->rowCount() >= sales::kVendasDaBaixa) {
        double pisoContagem = 0;
        std::tie(contagem, pisoContagem) = bench::compare([&] { DM->ADOConnection1.scalar(m.contagem, m.params); },
                                                          [&] {
                                                              QSqlQuery q(c.database());
                                                              q.prepare(m.contagem);
                                                              for (const auto& [nome, valor] : m.params.items())
                                                                  q.bindValue(nome, toBindable(valor));
                                                              q.exec();
                                                              q.next();
                                                          },
                                                          turnos(nossoInteiro));
        bench::report(engine, "  its count", contagem, pisoContagem, "the same statement by the bare driver");
    }
    std::printf("%-10s   building the list: %.1f ms (the whole search less its page and count)\n", engine,
                nossoInteiro - pagina - contagem);
}

void run(const char* engine, const ConnectionSettings& settings)
{
    const bench::BancoDeVendas banco(DM->ADOConnection1, settings);
    Connection& c = DM->ADOConnection1;

    // A client with a CPF, the deceased of an order with a sale.
    const qint64 venda = bench::GeradorVendas::kPrimeiraVenda + bench::escalado(654320);
    c.exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '52998224725' "
                          "WHERE idPessoa = (SELECT idPessoa FROM funVenda WHERE idVenda = :v)"),
           {{":v", venda}});
    const QString falecido =
        c.scalar(QStringLiteral("SELECT P.nmPessoa FROM funVenda V JOIN funOS O ON O.idOS = V.idOS "
                                "JOIN tbgPessoa P ON P.idPessoa = O.idPessoaFalecida WHERE V.idVenda = :v"),
                 {{":v", venda}})
            .toString();
    if (c.engine() == Engine::Postgres)
        c.exec(QStringLiteral("VACUUM ANALYZE tbgPessoaFisica"));

    // "Recibo de Parcelas da Venda".
    {
        TfrmBaixaParcelasVenda tela;
        tela.show();
        const Busca buscas[] = {
            {"settlement: no text", 0, QString()},
            {"settlement: client, common name", 1, QStringLiteral("silva")},
            {"settlement: client, rare name", 1, QStringLiteral("d'avila tav")},
        };
        for (const Busca& b : buscas) {
            tela.cmbLocalizaPor->setCurrentIndex(b.item);
            tela.EdtTextoLocaliza->setText(b.texto);
            const sales::ListaVendasMontada m =
                sales::MontaVendasDaBaixa(c, static_cast<sales::LocalizaBaixaPor>(b.item), b.texto);
            const double nosso = mede(
                engine, c, QString::fromLatin1(b.rotulo), [&] { tela.BtnLocalizarOSClick(); },
                [&] { return tela.lsvOs->model()->rowCount(); }, *tela.lblQtdResultado, m.sql(), m.contagem, m.params);
            desdobra(engine, c, tela, m, nosso);
        }
    }

    // "Imprimir Ficha de Venda".
    {
        TfrmImpFichaDeVenda ficha;
        ficha.show();
        const Busca buscas[] = {
            {"form: sale number", TfrmImpFichaDeVenda::NumeroVenda, QString::number(bench::escalado(654321))},
            {"form: order number", TfrmImpFichaDeVenda::NumeroOS, QString::number(bench::escalado(65432))},
            {"form: client's CPF", TfrmImpFichaDeVenda::CpfCliente, QStringLiteral("529.982.247-25")},
            {"form: client, common name", TfrmImpFichaDeVenda::NomeCliente, QStringLiteral("silva")},
            {"form: client, rare name", TfrmImpFichaDeVenda::NomeCliente, QStringLiteral("d'avila tav")},
            {"form: deceased, common name", TfrmImpFichaDeVenda::NomeFalecido, QStringLiteral("silva")},
            {"form: deceased, whole name", TfrmImpFichaDeVenda::NomeFalecido, falecido},
            {"form: day", TfrmImpFichaDeVenda::DataVenda, QStringLiteral("15/03/2020")},
            {"form: no option", TfrmImpFichaDeVenda::Todas, QString()},
        };
        for (const Busca& b : buscas) {
            ficha.cmbLocalizaPor->setCurrentIndex(b.item);
            ficha.EdtTextoLocaliza->setText(b.texto);
            const sales::ListaVendasMontada m = ficha.MontaBusca();
            // The list caps what it reads as the screen's grid does.
            const QString pagina = m.sql() + QStringLiteral("\nLIMIT %1").arg(TQueryLista::LimiteMaximo);
            mede(
                engine, c, QString::fromLatin1(b.rotulo), [&] { ficha.Localiza(); },
                [&] { return ficha.qry->rowCount(); }, *ficha.lblQtdResultado, pagina, m.contagem, m.params);
        }
        // The deceased's whole name meets trigrams common among the names: the warm line above
        // finds them remembered, a new connection counts them first.
        ficha.cmbLocalizaPor->setCurrentIndex(TfrmImpFichaDeVenda::NomeFalecido);
        ficha.EdtTextoLocaliza->setText(falecido);
        const sales::ListaVendasMontada m = ficha.MontaBusca();
        primeiraDaConexao(
            engine, c, settings, QStringLiteral("form: deceased, whole name"),
            [&] {
                ficha.Localiza();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            },
            m.sql() + QStringLiteral("\nLIMIT %1").arg(TQueryLista::LimiteMaximo), m.params);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
