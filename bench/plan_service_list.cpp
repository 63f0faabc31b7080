// The plan-service catalog's list over 2,000 services, every tenth with a 2 MB Word annex, on
// SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) opening the registry (its first 100 active services), and its list alone read again;
//   (b) a search by description through the search bar;
//   (c) one row with an annex shown on the data page (the annex read for that row alone);
// each beside its floor: the same bound query, run by the bare Qt driver, whose rows are checked
// against the screen's. Opening the registry also builds its window and pages, which the floor
// does not: the list read again shows what the list itself costs. The process's resident memory after each step shows
// the list does not hold the annexes. Goal: at most 1.2x, the list open well under 100 ms.
#include "bench/BenchSupport.h"
#include "contracts/CamposDoServico.h"
#include "contracts/screens/ufrmCadServico.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kServicos = 2000;
constexpr int kAnexo = 2 * 1024 * 1024;
constexpr int kRepeats = 7;

long residenteKB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void fill(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    Transaction tx(c);
    QList<int> grupos;
    for (int g = 0; g < 20; ++g)
        grupos << c.scalar(QStringLiteral("INSERT INTO cntGrupoServico (nmGrupoServico) VALUES (:n) RETURNING "
                                          "idGrupoServico"),
                           {{QStringLiteral(":n"), QStringLiteral("Grupo %1").arg(g)}})
                      .toInt();
    const int conta = c.scalar(QStringLiteral("INSERT INTO finContaContabil (cdConta, dsConta) VALUES ('3.1.01', "
                                              "'Receitas') RETURNING idConta"))
                          .toInt();
    QByteArray anexo(kAnexo, 'x');
    for (int i = 0; i < kServicos; ++i) {
        const bool comAnexo = i % 10 == 0;
        c.exec(QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, idGrupoServico, idConta, flAtivo, "
                              "flAdministrativo, nmArquivoWord, dsBinarioWord, dsMD5BinarioWord) VALUES (:ds, :vl, :g, "
                              ":c, :at, 1, :nm, :bin, :md5)"),
               {{QStringLiteral(":ds"), QStringLiteral("Serviço de plano %1 %2")
                                            .arg(i, 4, 10, QLatin1Char('0'))
                                            .arg(i % 7 == 0 ? QStringLiteral("Ação") : QStringLiteral("Básico"))},
                {QStringLiteral(":vl"), QVariant::fromValue(Money::fromCents(1000 + i))},
                {QStringLiteral(":g"), grupos[i % grupos.size()]},
                {QStringLiteral(":c"), conta},
                {QStringLiteral(":at"), i % 20 == 0 ? 0 : 1},
                {QStringLiteral(":nm"), comAnexo ? QVariant(QStringLiteral("anexo.docx")) : QVariant()},
                {QStringLiteral(":bin"), comAnexo ? QVariant(anexo) : QVariant(QMetaType::fromType<QByteArray>())},
                {QStringLiteral(":md5"),
                 comAnexo ? QVariant(QStringLiteral("0123456789abcdef0123456789abcdef")) : QVariant()}});
    }
    tx.commit();
    c.exec(QStringLiteral("ANALYZE"));
    std::printf("%-10s filled %d services, %d with a 2 MB annex: %.1f s\n",
                c.engine() == Engine::Postgres ? "PostgreSQL" : "SQLite", kServicos, kServicos / 10,
                timer.nsecsElapsed() / 1e9);
}

QString colunasDaLista()
{
    QStringList colunas;
    for (const QString& c : contracts::ColunasDaListaDeServicos())
        colunas << QStringLiteral("S.") + c;
    return QStringLiteral("SELECT S.idServico, ") + colunas.join(QStringLiteral(", ")) +
           QStringLiteral(", G.nmGrupoServico FROM cntServico S LEFT JOIN finContaContabil C ON C.idConta = S.idConta "
                          "INNER JOIN cntGrupoServico G ON G.idGrupoServico = S.idGrupoServico WHERE S.flAtivo = 1 ");
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    fill(c);
    std::printf("%-10s   resident memory before the screen: %ld KB\n", engine, residenteKB());

    const QString primeiraPagina =
        colunasDaLista() + QStringLiteral("ORDER BY S.dsServico, S.vlServico, S.idServico LIMIT 100");
    {
        TfrmCadServico frm;
        frm.show();
        bench::sameRows(engine, "open the list", bench::listedKeys(*frm.QRY, QStringLiteral("idServico")),
                        bench::floorKeys(c, primeiraPagina));
    }
    const auto [abrir, abrirBare] = bench::compare(
        [] {
            TfrmCadServico frm;
            frm.show();
        },
        [&] { bench::floorKeys(c, primeiraPagina); }, kRepeats);
    bench::report(engine, "open the list (100 rows)", abrir, abrirBare, "the list's bound query, first 100 rows");
    std::printf("%-10s   resident memory with the list open: %ld KB\n", engine, residenteKB());

    TfrmCadServico frm;
    frm.show();
    const auto [lista, listaBare] = bench::compare(
        [&] {
            frm.QRY->Close();
            frm.QRY->Open();
        },
        [&] { bench::floorKeys(c, primeiraPagina); }, kRepeats);
    bench::report(engine, "the list read again", lista, listaBare, "the list's bound query, first 100 rows");
    const QString texto = QStringLiteral("acao");
    // The folded name the catalog keeps, compared (PostgreSQL's trigram index serves it): read,
    // not folded again row by row.
    const QString busca = colunasDaLista() + QStringLiteral("AND S.dsServicoDobrado LIKE :busca") +
                          c.dialect().likeEscape() + QStringLiteral(" ORDER BY S.dsServico, S.vlServico, S.idServico");
    const SqlParams params{{QStringLiteral(":busca"), likeContains(fold(texto))}};
    frm.EdtTextoLocaliza->setText(texto);
    frm.BtnLocalizaClick();
    bench::sameRows(engine, "search", bench::listedKeys(*frm.QRY, QStringLiteral("idServico")),
                    bench::floorKeys(c, busca, params));
    const auto [buscar, buscarBare] = bench::compare(
        [&] {
            frm.EdtTextoLocaliza->setText(texto);
            frm.BtnLocalizaClick();
        },
        [&] { bench::floorKeys(c, busca, params); }, kRepeats);
    bench::report(engine, "search (about 270 rows)", buscar, buscarBare,
                  "the stored folded name compared, the matches sorted");

    // A row with an annex (every tenth service; the first is inactive): the data page reads its
    // 2 MB once.
    TfrmCadServico tela; // the browsing list, by name: the service 10 is on it
    tela.show();
    const QVariant id = c.scalar(QStringLiteral("SELECT idServico FROM cntServico WHERE dsServico LIKE "
                                                "'Serviço de plano 0010 %'"));
    int linha = -1;
    for (int r = 0; r < tela.QRY->rowCount() && linha < 0; ++r) {
        tela.QRY->setRecNo(r);
        if (tela.QRY->FieldByName(QStringLiteral("idServico")) == id)
            linha = r;
    }
    if (linha < 0)
        std::printf("%-10s the service with an annex is not in the list\n", engine);
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM cntServico WHERE idServico = :id AND dsBinarioWord IS NOT NULL"),
                 {{QStringLiteral(":id"), id}})
            .toInt() != 1)
        std::printf("%-10s the chosen service has no annex\n", engine);
    const QString umaLinha = QStringLiteral("SELECT * FROM cntServico S WHERE S.idServico = :id");
    const auto [mostrar, mostrarBare] = bench::compare(
        [&] {
            tela.dbg->setCurrentIndex(tela.QRY->index(linha, 0));
            tela.dbgDblClick();
            tela.PGC->setCurrentWidget(tela.tbsLista);
        },
        [&] {
            bench::floorKeys(c, umaLinha, {{QStringLiteral(":id"), id}});
        },
        kRepeats);
    bench::report(engine, "one row shown (2 MB annex)", mostrar, mostrarBare,
                  "the row read whole by its key, annex included");
    std::printf("%-10s   resident memory after the row: %ld KB\n", engine, residenteKB());
    for (const char* tabela : {"cntServico", "cntGrupoServico", "finContaContabil"})
        c.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
