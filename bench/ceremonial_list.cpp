// The ceremonial list ("Cadastro de Cerimonial") over 500,000 ceremonials of orders spread over
// 500 branches, for a user without the right to see them all whose service management covers 50
// branches, on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on
// PostgreSQL: the 20 latest as the screen opens, and the list searched by "Titular" (a common
// and a rare name), each beside the floor: the same rows from a statement written here by hand
// over the branches the user manages, prepared once and read by the bare driver. Goal: within
// 1.5x. The list holds 20 rows and reads no further page: the process's peak memory is printed
// after 1, 10 and 100 openings (flat). PostgreSQL's plans of the screen's statements.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "ceremonial/screens/ufrmCadCerimonial.h"
#include "core/frames/QueryLista.h"

#include <QComboBox>
#include <QLineEdit>
#include <cstdio>
#include <sys/resource.h>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 5;
constexpr int kPrimeiraFilialCerimonial = 900000;
constexpr int kFiliais = 500;
constexpr int kFiliaisGeridas = 50;
constexpr int kGestor = 990000001;

long PicoDeMemoriaCerimonialKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// 500 branches, a manager of the first 50 (supervisor and coordinator other persons), one
// ceremonial component, and a ceremonial for each of the first orders, at one branch in turn,
// registered by someone else when the order was.
int PreencheCerimoniais(Connection& c)
{
    const int cerimoniais = bench::escalado(500000);
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO tbgFilial (idFilial, nmFilial) SELECT %1 + N.i, 'CERIMONIAL ' || "
                          "CAST(N.i AS VARCHAR(10)) FROM (%2) N")
               .arg(kPrimeiraFilialCerimonial)
               .arg(bench::numbers(c, kFiliais)));
    for (int i = 0; i < 3; ++i)
        c.exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) VALUES (:p, :n, 1)"),
               {{":p", kGestor + i}, {":n", QStringLiteral("GESTOR %1").arg(i)}});
    const int regional =
        c.scalar(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('CERIMONIAL') RETURNING idRegional"))
            .toInt();
    const int gerencia = c.scalar(QStringLiteral("INSERT INTO cerGerenteServico (idUsuario, idRegional, idSupervisor, "
                                                 "idCoordenador) VALUES (:g, :r, :s, :c) RETURNING idGerenteServico"),
                                  {{":g", kGestor}, {":r", regional}, {":s", kGestor + 1}, {":c", kGestor + 2}})
                             .toInt();
    c.exec(QStringLiteral("INSERT INTO cerGerenteServicoFilial (idGerenteServico, idFilial) SELECT :g, %1 + N.i "
                          "FROM (%2) N")
               .arg(kPrimeiraFilialCerimonial)
               .arg(bench::numbers(c, kFiliaisGeridas)),
           {{":g", gerencia}});
    const int servico =
        c.scalar(QStringLiteral("INSERT INTO cntServico (dsServico, flCerimonial) VALUES ('CERIMONIAL', 1) "
                                "RETURNING idServico"))
            .toInt();
    const int componente =
        c.scalar(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"),
                 {{":s", servico}})
            .toInt();
    c.exec(QStringLiteral("INSERT INTO cerCerimonial (dtCerimonial, idOS, idFilial, dtCadastro, idComponente, "
                          "idUsuarioCadastro, vlGrafica) SELECT O.dtOS, O.idOS, %1 + 1 + (O.idOS %% %2), O.dtOS, :c, "
                          "1, 1000 FROM funOS O WHERE O.idOS <= :n")
               .arg(kPrimeiraFilialCerimonial)
               .arg(kFiliais)
               .replace(QStringLiteral("%%"), QStringLiteral("%")),
           {{":c", componente}, {":n", cerimoniais}});
    tx.commit();
    c.exec(QStringLiteral("ANALYZE"));
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM cerCerimonial")).toInt();
}

// The same rows by hand: the user's branches read first, then the newest rows of those branches
// (or his own) by the branch and registration index.
QString PisoLista(const QString& titular)
{
    return QStringLiteral(
               "SELECT CE.idCerimonial, CE.dtCerimonial, CE.idVenda, V.cdVenda, CE.idOS, OS.cdOS, CE.idFilial, "
               "CE.dtCadastro, CE.idComponente, CE.idUsuarioCadastro, CE.vlGrafica, CE.vlRozorizevuzi, CE.vlAdornos, "
               "CE.vlDeslocamentoPadre, CE.vlOutrosCustos, COALESCE(PO.nmPessoa, PV.nmPessoa) AS Solicitante, "
               "F.nmFilial, CE.vlGrafica + CE.vlRozorizevuzi + CE.vlAdornos + CE.vlDeslocamentoPadre + "
               "CE.vlOutrosCustos AS Total FROM cerCerimonial CE "
               "LEFT JOIN funVenda V ON V.idVenda = CE.idVenda LEFT JOIN tbgPessoa PV ON PV.idPessoa = V.idPessoa "
               "LEFT JOIN funOS OS ON OS.idOS = CE.idOS LEFT JOIN tbgPessoa PO ON PO.idPessoa = OS.idPessoaSolicitante "
               "JOIN tbgFilial F ON F.idFilial = CE.idFilial "
               "WHERE (CE.idFilial IN (SELECT GF.idFilial FROM cerGerenteServico G JOIN cerGerenteServicoFilial GF "
               "ON GF.idGerenteServico = G.idGerenteServico WHERE G.idUsuario = :u OR G.idSupervisor = :u "
               "OR G.idCoordenador = :u) OR CE.idUsuarioCadastro = :u) ") +
           (titular.isEmpty() ? QString()
                              : QStringLiteral("AND (fnFold(PO.nmPessoa) LIKE fnFold(:t) ESCAPE '\\' "
                                               "OR fnFold(PV.nmPessoa) LIKE fnFold(:t) ESCAPE '\\') ")) +
           QStringLiteral("ORDER BY CE.dtCadastro DESC, CE.idCerimonial DESC LIMIT 20");
}

// The screen's statement as it writes it (its branches in one subquery over the management
// rows), for its plan.
QString ConsultaDaTela(const QString& titular)
{
    QString sql = PisoLista(titular);
    sql.replace(QStringLiteral("WHERE (CE.idFilial IN (SELECT GF.idFilial FROM cerGerenteServico G JOIN "
                               "cerGerenteServicoFilial GF ON GF.idGerenteServico = G.idGerenteServico WHERE "
                               "G.idUsuario = :u OR G.idSupervisor = :u OR G.idCoordenador = :u) OR "
                               "CE.idUsuarioCadastro = :u) "),
                QStringLiteral("WHERE (CE.idUsuarioCadastro = :u OR CE.idFilial IN (SELECT GF.idFilial "
                               "FROM cerGerenteServico G JOIN cerGerenteServicoFilial GF "
                               "ON GF.idGerenteServico = G.idGerenteServico WHERE G.idUsuario = :u "
                               "OR G.idSupervisor = :u OR G.idCoordenador = :u)) "));
    return sql;
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    QElapsedTimer enchimento;
    enchimento.start();
    const int total = PreencheCerimoniais(c);
    std::printf("%-10s %d ceremonials over %d branches filled in %.1f s\n", engine, total, kFiliais,
                enchimento.nsecsElapsed() / 1e9);
    Local->idUsuario = kGestor;
    Local->Permissoes.clear();

    TfrmCadCerimonial tela;
    tela.show();
    const auto reabre = [&] {
        tela.QRY->Close();
        tela.MontaQry(false);
        tela.QRY->Open();
    };
    struct Caso {
        const char* nome;
        QString titular;
    };
    const Caso casos[] = {{"20 latest", QString()},
                          {"Titular \"silva\"", QStringLiteral("silva")},
                          {"Titular \"d'ávila\" (rare)", QStringLiteral("d'ávila")}};
    for (const Caso& caso : casos) {
        tela.cmbLocalizaPor->setCurrentIndex(3);
        tela.EdtTextoLocaliza->setText(caso.titular);
        reabre();
        SqlParams valores{{":u", kGestor}};
        if (!caso.titular.isEmpty())
            valores.add(QStringLiteral(":t"), likeContains(caso.titular));
        bench::PreparedOnce piso(c, PisoLista(caso.titular), valores, QStringLiteral("idCerimonial"));
        const bool mesmas = bench::sameRows(engine, caso.nome,
                                            bench::listedKeys(*tela.QRY, QStringLiteral("idCerimonial")), piso.run());
        const auto [nosso, chao] = bench::compare(
            reabre, [&] { piso.run(); }, kRepeats);
        if (mesmas)
            bench::report(engine, caso.nome, nosso, chao,
                          "the same rows by hand over the user's branches, prepared once, bare driver");
        std::printf("%-10s   %d rows listed\n", engine, tela.QRY->rowCount());
        if (c.engine() == Engine::Postgres) {
            std::printf("%-10s plan of the screen's statement (%s):\n", engine, caso.nome);
            SqlParams doPlano{{":u", kGestor}};
            if (!caso.titular.isEmpty())
                doPlano.add(QStringLiteral(":t"), likeContains(caso.titular));
            bench::printPlan(c, ConsultaDaTela(caso.titular), doPlano);
            std::printf("%-10s plan of the floor (%s):\n", engine, caso.nome);
            bench::printPlan(c, PisoLista(caso.titular), valores);
        }
    }

    // The list holds 20 rows: opening it again and again reads no more.
    tela.EdtTextoLocaliza->clear();
    reabre();
    std::printf("%-10s 1 opening: peak memory %ld kB\n", engine, PicoDeMemoriaCerimonialKb());
    for (int i = 1; i < 100; ++i) {
        reabre();
        if (i + 1 == 10)
            std::printf("%-10s 10 openings: peak memory %ld kB\n", engine, PicoDeMemoriaCerimonialKb());
    }
    std::printf("%-10s 100 openings: peak memory %ld kB\n", engine, PicoDeMemoriaCerimonialKb());
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
