// "Venda de Componentes" over 1,000,000 sales (600,000 clients, 200 attendants, 50 branches, ten
// years, one sale in ten tied to one of 100,000 orders), on SQLite and (when EXQ_TEST_PG names a
// server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) the list as the screen opens it (the latest 100 sales; its floor a bare Qt dialog with
//       the same widgets showing the same rows), and refreshed on the open screen (its floor
//       the list's own statement run bare);
//   (b) each search of "Localizar por" as the screen runs it: the sale's code, a day, an order's
//       number, a rare and a common client name, a rare and a common text shorter than a
//       trigram, an attendant and a branch (a "contains" search without regard to case and
//       accents), its rows (capped at 1,000) and then the count of a capped result, as the
//       screen shows it after the rows.
// Each beside its floor: the page's keys chosen by the fastest of the plans an expert writes
// by hand (the criterion's own index, or the searched names' keys first and their sales by
// the index on (key, date), or on PostgreSQL each name's newest sales by that index, or the
// sales newest first each checked by its key, on SQLite by a correlated EXISTS, which spares
// the Bloom filter a join builds over every name first), then the same columns; the count by the
// searched keys' index alone. The floor's rows are checked against the screen's. Goal: each
// within 1.2x its floor, the list well under a second. On PostgreSQL it prints our plans.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "platform/db/Fold.h"
#include "platform/db/FoldedSearch.h"
#include "sales/ListaVendas.h"
#include "sales/screens/ufrmCadVenda.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>

using namespace exq;
using namespace exq::db;
using exq::sales::LocalizaVendaPor;

namespace {

constexpr int kRepeats = 5;
constexpr const char* kNovasPrimeiro = " ORDER BY V.dtVenda DESC, V.idVenda DESC";

struct Plano {
    const char* nome;
    QString pagina;   // the page's keys (idVenda), newest first, without its LIMIT
    QString contagem; // the count of every match
    SqlParams params;
};

// The screen's statement with its page given by `pagina`: the same columns for those keys.
QString comPagina(const sales::ListaVendasMontada& nossa, const QString& pagina, int limite)
{
    QStringList linhas = nossa.linhas;
    linhas[1] = QStringLiteral("FROM (%1 LIMIT %2) K").arg(pagina).arg(limite);
    return linhas.join(QLatin1Char('\n'));
}

// The plans of a "contains" search on a name of `tabela` that `coluna` of the sale points at:
// the names' keys first (their folded index), then their sales by the index on (key, date);
// or the sales newest first, each name looked up by its key.
QList<Plano> planosDoNome(Connection& c, const QString& tabela, const QString& chave, const QString& campo,
                          const QString& coluna, const QString& texto)
{
    const SqlCondition busca = FoldedSearch::contains(
        c, {.table = tabela, .column = campo, .text = texto, .alias = QStringLiteral("X"), .everyCandidate = true});
    const QString chaves = QStringLiteral("SELECT X.%1 FROM %2 X WHERE %3").arg(chave, tabela, busca.sql);
    Plano porChaves{"the names' keys first (folded index), their sales by (key, date)",
                    QStringLiteral("SELECT V.idVenda FROM funVenda V WHERE V.%1 IN (%2)%3")
                        .arg(coluna, chaves, QLatin1String(kNovasPrimeiro)),
                    QStringLiteral("SELECT COUNT(*) FROM funVenda V WHERE V.%1 IN (%2)").arg(coluna, chaves),
                    busca.params};
    Plano porVendas{"sales newest first, each name by its key",
                    (c.engine() == Engine::Sqlite
                         ? QStringLiteral("SELECT V.idVenda FROM funVenda V INDEXED BY ixFunVenda_data WHERE "
                                          "EXISTS (SELECT 1 FROM %1 X WHERE X.%2 = V.%3 AND %4)%5")
                         : QStringLiteral("SELECT V.idVenda FROM funVenda V CROSS JOIN LATERAL (SELECT * FROM %1 X "
                                          "WHERE X.%2 = V.%3 OFFSET 0) X WHERE %4%5"))
                        .arg(tabela, chave, coluna, busca.sql, QLatin1String(kNovasPrimeiro)),
                    porChaves.contagem, busca.params};
    // For a common name the best walk compares each person's stored folded name: the text is
    // folded once, here, and no candidate set of the index is built for a name that thousands
    // of persons hold (the walk above asks the index for every candidate first).
    const QString dobrado = FoldedSearch::folded(tabela, campo, QStringLiteral("X"));
    const SqlParams como{{QStringLiteral(":como"), likeContains(fold(texto))}};
    Plano caminhando{"sales newest first, each name by its key, its stored folded text compared",
                     (c.engine() == Engine::Sqlite
                          ? QStringLiteral("SELECT V.idVenda FROM funVenda V INDEXED BY ixFunVenda_data WHERE "
                                           "EXISTS (SELECT 1 FROM %1 X WHERE X.%2 = V.%3 AND %4 LIKE :como%5)%6")
                          : QStringLiteral("SELECT V.idVenda FROM funVenda V CROSS JOIN LATERAL (SELECT %4 AS dobrado "
                                           "FROM %1 X WHERE X.%2 = V.%3 OFFSET 0) X WHERE X.dobrado LIKE :como%5%6"))
                         .arg(tabela, chave, coluna, dobrado, c.dialect().likeEscape(), QLatin1String(kNovasPrimeiro)),
                     QStringLiteral("SELECT COUNT(*) FROM funVenda V WHERE V.%1 IN (SELECT X.%2 FROM %3 X WHERE %4 "
                                    "LIKE :como%5)")
                         .arg(coluna, chave, tabela, dobrado, c.dialect().likeEscape()),
                     como};
    if (c.engine() != Engine::Postgres)
        return {porChaves, porVendas, caminhando};
    Plano porPessoa{"each name's newest sales by (key, date), the newest of those",
                    QStringLiteral("SELECT S.idVenda FROM %1 X CROSS JOIN LATERAL (SELECT S.idVenda, S.dtVenda FROM "
                                   "funVenda S WHERE S.%2 = X.%3 ORDER BY S.dtVenda DESC, S.idVenda DESC LIMIT %4) S "
                                   "WHERE %5 ORDER BY S.dtVenda DESC, S.idVenda DESC")
                        .arg(tabela, coluna, chave)
                        .arg(TQueryLista::LimiteMaximo)
                        .arg(busca.sql),
                    porChaves.contagem, busca.params};
    return {porChaves, porVendas, caminhando, porPessoa};
}

// The sale screen, its list read again on the open screen as its opening reads it.
class TelaDeVendas final : public TfrmCadVenda {
public:
    void Reabre() { ReabreLista(false); }
};

struct Busca {
    const char* rotulo;
    LocalizaVendaPor por;
    QString texto;
};

void buscar(TfrmCadVenda& tela, const Busca& busca)
{
    tela.EdtTextoLocaliza->setText(busca.texto);
    tela.BtnLocalizaClick();
}

void mede(const char* engine, Connection& c, TfrmCadVenda& tela, const Busca& busca)
{
    tela.cmbLocalizaPor->setCurrentIndex(static_cast<int>(busca.por));
    buscar(tela, busca);
    QCoreApplication::processEvents();
    const std::vector<qlonglong> nossas = bench::listedKeys(*tela.QRY, QStringLiteral("idVenda"));
    const bool cortada = tela.QRY->rowCount() >= TQueryLista::LimiteMaximo;
    sales::CriteriosListaVendas criterios{
        .buscando = true, .localizaPor = busca.por, .texto = busca.texto, .limite = TQueryLista::LimiteMaximo};
    criterios.paginaDoNome = sales::FormaDaPaginaDoNome(c, criterios);
    const sales::ListaVendasMontada nossa = sales::MontaListaVendas(c, criterios);

    QList<Plano> planos;
    switch (busca.por) {
    case LocalizaVendaPor::NomeComprador:
        planos = planosDoNome(c, QStringLiteral("tbgPessoa"), QStringLiteral("idPessoa"), QStringLiteral("nmPessoa"),
                              QStringLiteral("idPessoa"), busca.texto);
        break;
    case LocalizaVendaPor::Atendente:
        planos = planosDoNome(c, QStringLiteral("tbgPessoa"), QStringLiteral("idPessoa"), QStringLiteral("nmPessoa"),
                              QStringLiteral("idUsuarioVende"), busca.texto);
        break;
    case LocalizaVendaPor::Filial:
        planos = planosDoNome(c, QStringLiteral("tbgFilial"), QStringLiteral("idFilial"), QStringLiteral("nmFilial"),
                              QStringLiteral("idFilialVende"), busca.texto);
        break;
    default:
        // Code, day and order: the statement reads the criterion's own index already.
        planos = {
            {"the criterion's index, the same statement by the bare driver", QString(), nossa.contagem, nossa.params}};
        break;
    }

    double piso = 1e300, pisoContagem = 1e300, nosso = 1e300, nossoContado = 1e300;
    const char* qualPiso = "";
    for (const Plano& plano : planos) {
        const QString sql =
            plano.pagina.isEmpty() ? nossa.sql() : comPagina(nossa, plano.pagina, TQueryLista::LimiteMaximo);
        if (!bench::sameRows(engine, busca.rotulo, nossas,
                             bench::floorKeys(c, sql, plano.params, QStringLiteral("idVenda"))))
            continue;
        const auto [esteNosso, estePiso] = bench::compare(
            [&] { buscar(tela, busca); }, [&] { bench::bareRows(c, sql, plano.params, true); }, kRepeats);
        nosso = std::min(nosso, esteNosso);
        if (estePiso < piso) {
            piso = estePiso;
            qualPiso = plano.nome;
        }
        if (cortada) {
            const auto [nossoComConta, contagem] = bench::compare(
                [&] {
                    buscar(tela, busca);
                    // The count comes from a thread of its own, as a queued call.
                    for (int vez = 0;
                         vez < 1000000 && !tela.lblQtdResultado->text().startsWith(QStringLiteral("Qtd.: ")); ++vez)
                        QCoreApplication::processEvents();
                },
                [&] { c.scalar(plano.contagem, plano.params); }, kRepeats);
            nossoContado = std::min(nossoContado, nossoComConta);
            pisoContagem = std::min(pisoContagem, contagem);
        }
    }
    char rotulo[96];
    std::snprintf(rotulo, sizeof rotulo, "%s (%d rows)", busca.rotulo, tela.QRY->rowCount());
    bench::report(engine, rotulo, nosso, piso, qualPiso);
    if (cortada) {
        std::snprintf(rotulo, sizeof rotulo, "  with its count (%s)", qPrintable(tela.lblQtdResultado->text()));
        bench::report(engine, rotulo, nossoContado, piso + pisoContagem,
                      "the floor's page, then the count by the searched keys' index");
    }
    if (c.engine() == Engine::Postgres) {
        bench::printPlan(c, tela.QRY->SQL() + QStringLiteral("\nLIMIT 1000"), tela.QRY->Params());
        if (cortada)
            bench::printPlan(c, nossa.contagem, nossa.params);
    }
}

void run(const char* engine, const ConnectionSettings& settings)
{
    const bench::BancoDeVendas banco(DM->ADOConnection1, settings);
    Connection& c = DM->ADOConnection1;

    // (a) the list as the screen opens it.
    {
        const sales::ListaVendasMontada nossa = sales::MontaListaVendas(c, {});
        const QString piso =
            comPagina(nossa, QStringLiteral("SELECT V.idVenda FROM funVenda V") + QLatin1String(kNovasPrimeiro),
                      sales::kVendasDaLista);
        TelaDeVendas tela;
        tela.show();
        bench::sameRows(engine, "open the list", bench::listedKeys(*tela.QRY, QStringLiteral("idVenda")),
                        bench::floorKeys(c, piso, {}, QStringLiteral("idVenda")));
        bench::timeOpening<TfrmCadVenda>(engine, c, piso, {}, "the latest 100 keys by the date index, then their rows",
                                         kRepeats);
        // The list refreshed on the open screen (its statement written and run, its rows in the
        // grid), beside its own statement run bare: what the list itself costs, without building
        // the screen.
        bench::timeRefresh(
            engine, c, *tela.QRY, QStringLiteral("idVenda"), [&] { tela.Reabre(); }, kRepeats);
        std::printf("%-10s   the latest 100 keys by the date index, then their rows, written by hand: %.1f ms\n",
                    engine, bench::best([&] { bench::bareRows(c, piso, {}, true); }, kRepeats));
        if (c.engine() == Engine::Postgres)
            bench::printPlan(c, tela.QRY->SQL() + QStringLiteral("\nLIMIT 100"), tela.QRY->Params());
    }

    // (b) the searches.
    const QString atendente = c.scalar(QStringLiteral("SELECT nmPessoa FROM tbgPessoa WHERE idPessoa = :p"),
                                       {{":p", bench::GeradorVendas::Atendente(banco.tamanho, 17)}})
                                  .toString();
    const Busca buscas[] = {
        {"sale code", LocalizaVendaPor::CodigoVenda, QString::number(bench::escalado(654321))},
        {"day", LocalizaVendaPor::DataVenda, QStringLiteral("15/03/2020")},
        {"order number", LocalizaVendaPor::NumeroOS, QString::number(bench::escalado(65432))},
        {"client, rare name", LocalizaVendaPor::NomeComprador, QStringLiteral("d'avila tav")},
        {"client, common name", LocalizaVendaPor::NomeComprador, QStringLiteral("silva")},
        // Shorter than a trigram: the rare surname's first letter and apostrophe, and a letter
        // that many names hold.
        {"client, rare short text", LocalizaVendaPor::NomeComprador, QStringLiteral("d'")},
        {"client, common letter", LocalizaVendaPor::NomeComprador, QStringLiteral("z")},
        {"attendant", LocalizaVendaPor::Atendente, atendente},
        {"branch", LocalizaVendaPor::Filial, QStringLiteral("filial 07")},
    };
    TfrmCadVenda tela;
    tela.show();
    for (const Busca& busca : buscas)
        mede(engine, c, tela, busca);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
