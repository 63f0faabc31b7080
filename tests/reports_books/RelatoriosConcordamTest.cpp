// The financial reports against the books and against each other, on both engines, over a month
// of a deployment made through the program's own write paths (tests/deployment_month/MesDeImplantacao.h):
// for each figure a report shows, a plain statement over the base tables, written here and not
// taken from the report, says what it must be; and where two reports show one figure, both are
// read and compared. Each test is one report; each row of its table names the two figures and
// the rule that ties them. A difference the reports mean to have (another date, other rows) is a
// row with its reason.
#include "commissions/CustosCerimonial.h"
#include "commissions/PremiacaoAtendente.h"
#include "commissions/screens/ufrmImpCustosCerimonial.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/ExecutaSql.h"
#include "core/services/MaskedEdit.h"
#include "core/services/PrimeiroAcesso.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/workbook/DesktopOpener.h"
#include "reports_finance/Inadimplencia.h"
#include "reports_finance/InadimplenciaOSVenda.h"
#include "reports_finance/ReceitasEPagamentos.h"
#include "reports_finance/screens/ufrmImpTicketMedio.h"
#include "reports_finance/screens/ufrmImpValoresOS.h"
#include "reports_orders/screens/ufrmImpComponentesOS.h"
#include "reports_orders/screens/ufrmImpElogiosReclamacoes.h"
#include "reports_orders/screens/ufrmImpFalecidosSintetico.h"
#include "reports_orders/screens/ufrmImpMonitoramentoLancamentoOS.h"
#include "reports_orders/screens/ufrmImpRelatorioFalecidosAnalitico.h"
#include "reports_orders/screens/ufrmImpSolicitacoesExclusoes.h"
#include "tests/deployment_month/MesDeImplantacao.h"
#include "tests/support/BancoGuardado.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/SenhaGuardada.h"
#include "tests/workbook/XlsxReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <cmath>
#include <functional>

namespace {

using exq::reports::ComandoSql;

// A figure keyed by what it is of (a branch, an order, a day), in centavos or a count.
using Figura = QMap<QString, qint64>;

// One row of a report's table: two figures and the rule that ties them.
struct Caso {
    // Shown together with regra in front of a failed comparison, so it should tell the row apart
    // from the others of its test.
    const char* nome;
    const char* regra;
    // A function and not a ready figure: the statement runs when confere reaches the row. Many of
    // these capture locals of the test by reference, so a row must not outlive the test body that
    // built it.
    std::function<Figura()> primeira;
    std::function<Figura()> segunda;
};

// Gives each test a database with the whole month in it, the first administrator signed in and the
// clock at the month's end. The first test to run on an engine makes the month; later ones start
// from the stored copy. What the generator counted while making it is not read from the database
// but from mes.
class RelatoriosConcordam : public exq::test::SessionTest {
protected:
    // The month's last day, five in the afternoon: the delinquency counts from it.
    static QDate hoje() { return {2026, 11, 30}; }
    // The same number goes into the deployment's parameter, the report filters and the books'
    // statements. Counted from 30/11 the limit is 20/11: an instalment due on 19/11 is past it,
    // one due on 20/11 is not yet, because the comparison is strict.
    static constexpr int kDiasVencidos = 10;

    void SetUp() override
    {
        // The base class may skip the test, for instance through GTEST_SKIP, and that returns only
        // from its own SetUp. Without the check below this one would go on to make a month without
        // a usable session.
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        // The month is made once per engine in a test process; the next tests start from a copy
        // of the database it left (the reports only read it).
        const QString copia = QStringLiteral("mes de implantacao ") + QString::number(static_cast<int>(engine()));
        if (!exq::test::RestauraBanco(db(), testDatabase(), copia)) {
            // An ASSERT inside fazMes leaves only fazMes. The failure is checked right after it,
            // before the copy is stored, or a half-made month would be handed to all the later
            // tests on this engine.
            fazMes();
            if (HasFatalFailure())
                return;
            // The restored database does not bring back the generator's tallies, so they are kept
            // in memory next to the stored copy. Both are written at this point and belong
            // together.
            meses()[engine()] = mes;
            exq::test::GuardaBanco(db(), testDatabase(), copia);
        } else {
            // The tallies of the month that was restored. The database has been swapped but the
            // session has not been opened on it, so the login and the reading of the rights, which
            // fazMes does on the other path, are repeated here.
            mes = meses().value(engine());
            ASSERT_TRUE(Local->Fazer_Login(administrador().login, exq::test::senhaDoPrimeiroAdministrador(),
                                           administrador().idFilial));
            Local->SelecionaOperacoes();
        }
        // Set after both paths, because fazMes leaves the clock wherever the generator took it.
        // The connection's clock and the session's server date get the same moment, so code that
        // reads either one sees 17:00 on 30/11/2026.
        db().pinClock(QDateTime(hoje(), QTime(17, 0)));
        Local->dtServidor = QDateTime(hoje(), QTime(17, 0));
    }

    // From the real first set-up and the demonstration deployment, signed in as the first
    // administrator, the month through the program's own write paths.
    void fazMes()
    {
        // The first set-up has to create the administrator in this run: his login and branch come
        // back in the result, and the sign-ins here and in the later tests use them.
        const exq::PrimeiroAcesso primeiro = exq::PreparaPrimeiroAcesso(db(), exq::test::senhaDoPrimeiroAdministrador(),
                                                                        exq::test::formaArmazenadaGuardada);
        ASSERT_TRUE(primeiro.criado);
        administrador() = primeiro;
        QString erro;
        // The script is looked up beside the test program, so it has to be deployed there. A
        // result of zero or less counts as a failure, and the text in erro says why.
        ASSERT_GT(
            exq::ExecutaArquivoSql(
                db(), QCoreApplication::applicationDirPath() + QStringLiteral("/implantacao-demonstracao.sql"), erro),
            0)
            << erro.toStdString();
        // The clock goes to the first morning of the month before the login and the generator, so
        // the session does not start on the machine's own date.
        db().pinClock(QDateTime(QDate(2026, 11, 1), QTime(7, 0)));
        ASSERT_TRUE(Local->Fazer_Login(primeiro.login, exq::test::senhaDoPrimeiroAdministrador(), primeiro.idFilial));
        // His rights, as the main window reads them after the login (the first set-up grants
        // him every operation: the screens that read a right see every branch).
        Local->SelecionaOperacoes();
        // The deployment's delinquency setting, as the parameters screen keeps it.
        db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = :d WHERE idParametro = :p"),
                  {{":d", kDiasVencidos}, {":p", exq::reports_finance::kParametroDiasVencidos}});
        // Comes last, because the generator needs the deployment's data, the signed-in user with
        // his rights and the delinquency parameter. Its result is what the tests compare the
        // reports with.
        mes = exq::test::MesDeImplantacao(db()).Gera();
    }

    static QMap<exq::db::Engine, exq::test::MesGerado>& meses()
    {
        // Static inside a function, so it outlives the fixture object, which gtest makes anew for
        // each test.
        static QMap<exq::db::Engine, exq::test::MesGerado> feitos;
        return feitos;
    }
    static exq::PrimeiroAcesso& administrador()
    {
        // Kept for the whole process: a test that starts from the copy runs no first set-up, yet
        // has to sign in as the administrator that set-up made.
        static exq::PrimeiroAcesso primeiro;
        return primeiro;
    }

    // The month made something of every kind the reports must meet.
    void confereMes()
    {
        // These are lower bounds on what the month contains. Without them two figures could agree
        // merely because the case that tells them apart was not in the data. They are EXPECTs, so
        // one run shows everything the generator left out.
        EXPECT_GT(mes.ordens.size(), 100);
        // More agreements than deleted ones means at least one is still in force: with 3 made and
        // 1 deleted, 2 are left for the reports to show.
        EXPECT_GT(mes.acordos, mes.acordosExcluidos);
        EXPECT_GT(mes.acordosExcluidos, 0);
        EXPECT_GT(mes.estornos, 0);
        EXPECT_GT(mes.baixasTardias, 0);
        EXPECT_GT(mes.baixasRetroativas, 0);
        EXPECT_GT(mes.curtas, 0);
        EXPECT_GT(mes.descontosDepois, 0);
        EXPECT_GT(mes.vendas.size(), 0);
        EXPECT_GT(mes.cerimoniaisComPrejuizo, 0);
        EXPECT_GT(mes.creditos, 0);
        EXPECT_GT(mes.excluidas.size(), 0);
        EXPECT_GT(mes.chamadasPendentes, 0);
        EXPECT_GT(mes.notasPorTipo.value(QStringLiteral("ELOGIO")), 0);
        EXPECT_GT(mes.notasPorTipo.value(QStringLiteral("RECLAMAÇÃO")), 0);
    }

    // Sums a statement's `valor` column (or counts its rows when empty) per `chave` column.
    Figura soma(const ComandoSql& c, const QString& chave, const QString& valor)
    {
        // A key exists as soon as a row names it, even when its sum is 0, and QMap's equality
        // tells "17=0" from no entry at all. A statement in the books must therefore list zero
        // orders exactly when the report does.
        Figura f;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            f[q.value(chave).toString()] += valor.isEmpty() ? 1 : q.money(valor).cents();
        return f;
    }
    Figura soma(const QString& sql, const QString& chave, const QString& valor, const exq::db::SqlParams& p = {})
    {
        // Wraps a plain statement so that the books and the reports go through the same summing
        // code.
        return soma(ComandoSql{sql, p}, chave, valor);
    }

    // Runs the rows in the order given. The checks are EXPECTs, so a row that fails does not keep
    // the next ones from being compared, and the trace puts the row's name and rule in front of
    // the failure.
    void confere(const QList<Caso>& casos)
    {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + ": " + c.regra);
            // Both sides are worked out anew for each row, so rows do not share results and may be
            // moved or removed on their own.
            const Figura a = c.primeira();
            const Figura b = c.segunda();
            // Two empty maps are equal, so a filter that selects nothing would pass unnoticed. One
            // empty side is left to the comparison below, which fails on it.
            EXPECT_FALSE(a.isEmpty() && b.isEmpty()) << "both figures are empty: the row checks nothing";
            EXPECT_EQ(a, b);
        }
    }

    exq::test::MesGerado mes;
};

// Where the desktop would open a workbook: the paths, none opened.
class AberturasDeLivro {
public:
    AberturasDeLivro()
    {
        // The opener is one setting for the whole process, so the previous one is kept and put
        // back by the destructor. The lambda holds this, so the object has to stay where it was
        // made while a workbook may be opened. Returning true tells the screen that the workbook
        // was opened.
        anterior_ = exq::workbook::setDesktopOpener([this](const QUrl& url) {
            abertos.append(url.toLocalFile());
            return true;
        });
    }
    ~AberturasDeLivro() { exq::workbook::setDesktopOpener(anterior_); }
    QStringList abertos;

private:
    exq::workbook::DesktopOpener anterior_;
};

// Printed as "key=value" pairs when two figures differ.
} // namespace

// gtest finds PrintTo through the namespace of its argument, so it has to stand where QMap is
// declared. These macros open Qt's namespace when Qt was built with one and expand to nothing
// otherwise. That is also why the unnamed namespace is closed before and reopened after it.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QMap<QString, qint64>& f, std::ostream* os)
{
    for (auto it = f.cbegin(); it != f.cend(); ++it)
        *os << it.key().toStdString() << '=' << it.value() << ' ';
}
QT_END_NAMESPACE

namespace {

// The delinquency report, its ranking and the collector's sheet against the open instalments of
// the orders in default.
TEST_P(RelatoriosConcordam, Inadimplencia)
{
    // Runs first, so that a month lacking agreements, reversals or late settlements is reported
    // next to the comparisons that depend on them.
    confereMes();
    namespace rf = exq::reports_finance;
    rf::FiltrosInadimplencia f;
    f.hoje = hoje();
    f.diasVencidos = kDiasVencidos;
    // The books' statement has no earliest day, so the filter starts long before the month in
    // order to cut nothing off.
    f.de = QDate(2000, 1, 1);
    f.comFoneSMS = false;
    // All the branches of the month, since the books do not restrict the branch either.
    f.filiais = mes.filiais;
    f.usuario = Local->idUsuario;
    const exq::db::Dialect& d = db().dialect();
    // The books: an order is in default when an own instalment (outside any agreement) is open
    // more than N days, or an agreement instalment is open past its day; every open instalment of
    // such an order is owed.
    const QString emAtraso = QStringLiteral(
        "O.idOS IN (SELECT FO.idOS FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura "
        "LEFT JOIN funFaturaAcordoOS A ON A.idFatura = F.idFatura "
        "WHERE F.flExcluida = 0 AND F.dtPago IS NULL AND ((A.idFatura IS NULL AND F.dtVencimento < :limite) "
        "OR (A.idFatura IS NOT NULL AND F.dtVencimento < :hoje)))");
    // limite is 20/11/2026 for own instalments and hoje 30/11/2026 for those of an agreement. An
    // agreement instalment due on 29/11 already puts its order in default, while an own one needs
    // a due day before 20/11.
    const exq::db::SqlParams dias{{":limite", hoje().addDays(-kDiasVencidos)}, {":hoje", hoje()}};
    // Lists what an order in default owes, including instalments not yet due: one open since 05/11
    // brings in the one of 05/12 as well. The band statement below is made from this text by
    // replacing its SELECT list, so both copies of that list must stay identical to the letter, or
    // the acordo column is not added.
    const QString devidas = QStringLiteral("SELECT FL.nmFilial, O.cdOS, F.idFatura, F.vlFatura, F.dtVencimento "
                                           "FROM funOS O JOIN tbgFilial FL ON FL.idFilial = O.idFilialDestino "
                                           "JOIN funFaturaOS FO ON FO.idOS = O.idOS "
                                           "JOIN cntFatura F ON F.idFatura = FO.idFatura "
                                           "WHERE F.flExcluida = 0 AND F.dtPago IS NULL AND ") +
                            emAtraso;
    // Narrows the owed instalments to those already due. An order with instalments of 05/11 and
    // 05/12 remains in default, but contributes only the first.
    const QString vencidas = devidas + QStringLiteral(" AND F.dtVencimento < :hoje");
    // The books' delay band of each owed instalment, by its due day against today.
    const QString porFaixa =
        QStringLiteral("SELECT X.nmFilial || '|' || CASE WHEN X.acordo = 1 THEN 'ACORDO VENCIDO' "
                       "WHEN X.dtVencimento <= :cincoAnos THEN 'VENCIDA > 5 ANOS' "
                       "WHEN X.dtVencimento >= :hoje THEN 'A VENCER' "
                       "WHEN X.dtVencimento < :limite THEN 'VENCIDA > %1 Dias' "
                       "ELSE 'VENCIDA < %1 Dias' END AS faixa, X.vlFatura FROM (")
            .arg(kDiasVencidos) +
        QString(devidas).replace(
            QStringLiteral("SELECT FL.nmFilial, O.cdOS, F.idFatura, F.vlFatura, F.dtVencimento "),
            QStringLiteral("SELECT FL.nmFilial, O.cdOS, F.idFatura, F.vlFatura, F.dtVencimento, CASE WHEN EXISTS "
                           "(SELECT 1 FROM funFaturaAcordoOS AX WHERE AX.idFatura = F.idFatura) THEN 1 ELSE 0 END "
                           "AS acordo ")) +
        QStringLiteral(") X");
    // The bands are tested in order. An agreement instalment is "ACORDO VENCIDO" whatever its day.
    // Of the others, with today at 30/11, one due 15/11 is over 10 days, one due 20/11 or 25/11 is
    // under 10 days, and one due 30/11 is "A VENCER". The five-year test comes before the ten-day
    // one, which would otherwise claim those instalments too.
    exq::db::SqlParams diasEFaixas = dias;
    diasEFaixas.add(QStringLiteral(":cincoAnos"), hoje().addYears(-5));

    // The first four rows hold the report itself against the books by branch, order, band and
    // instalment. The ranking and the sheet are then compared with the report, so a difference
    // there points to them and not to the choice of instalments.
    confere({
        {"report per branch",
         "the report's instalments of a branch sum the branch's open instalments of orders in default",
         [&] { return soma(rf::ConsultaRelatorio(d, f), QStringLiteral("nmFilial"), QStringLiteral("vlFatura")); },
         [&] { return soma(devidas, QStringLiteral("nmFilial"), QStringLiteral("vlFatura"), dias); }},
        {"report per order", "each order in default lists every open instalment it owes",
         [&] { return soma(rf::ConsultaRelatorio(d, f), QStringLiteral("cdOS"), QStringLiteral("vlFatura")); },
         [&] { return soma(devidas, QStringLiteral("cdOS"), QStringLiteral("vlFatura"), dias); }},
        {"report per branch and band", "a band of a branch sums the owed instalments whose due day falls in it",
         [&] {
             // The key is the branch, a bar and the band's text, built the same way as the key in
             // the books' statement. A band that is worded differently therefore shows up as a
             // difference.
             Figura r;
             const ComandoSql c = rf::ConsultaRelatorio(d, f);
             exq::db::Query q(db(), c.sql, c.params);
             while (q.next())
                 r[q.text(QStringLiteral("nmFilial")) + u'|' + q.text(QStringLiteral("nmTipoAtraso"))] +=
                     q.money(QStringLiteral("vlFatura")).cents();
             return r;
         },
         [&] { return soma(porFaixa, QStringLiteral("faixa"), QStringLiteral("vlFatura"), diasEFaixas); }},
        {"report rows", "one row per instalment owed",
         [&] { return soma(rf::ConsultaRelatorio(d, f), QStringLiteral("idFatura"), QString()); },
         [&] { return soma(devidas, QStringLiteral("idFatura"), QString(), dias); }},
        {"ranking against report", "the ranking's total of a branch is the sum of the report's rows of it",
         [&] { return soma(rf::ConsultaRanking(d, f), QStringLiteral("nmFilial"), QStringLiteral("vlTotalFaturas")); },
         [&] { return soma(rf::ConsultaRelatorio(d, f), QStringLiteral("nmFilial"), QStringLiteral("vlFatura")); }},
        {"ranking count against report", "the ranking's count of a branch is the report's rows of it",
         [&] {
             // qtdOS is matched with the report's rows, and those are instalments: an order that
             // owes three of them adds 3. The value is assigned, not added, because the ranking is
             // expected to have a single row per branch.
             Figura n;
             exq::db::Query q(db(), rf::ConsultaRanking(d, f).sql, rf::ConsultaRanking(d, f).params);
             while (q.next())
                 n[q.text(QStringLiteral("nmFilial"))] = q.integer(QStringLiteral("qtdOS"));
             return n;
         },
         [&] { return soma(rf::ConsultaRelatorio(d, f), QStringLiteral("nmFilial"), QString()); }},
        // Intended: the sheet is for calling clients about what is already due, so without an end
        // day it keeps only the instalments due before today; the report lists those to come too.
        {"sheet against report", "the sheet lists the report's instalments due before today",
         [&] { return soma(rf::ConsultaPlanilha(d, f), QStringLiteral("idFatura"), QStringLiteral("vlFatura")); },
         [&] {
             // The report is filtered here, by the due day it shows, and not by another statement.
             // That ties the sheet to the rows a user would see in the report.
             Figura r;
             exq::db::Query q(db(), rf::ConsultaRelatorio(d, f).sql, rf::ConsultaRelatorio(d, f).params);
             while (q.next())
                 if (q.date(QStringLiteral("dtVencimento")) < hoje())
                     r[q.value(QStringLiteral("idFatura")).toString()] += q.money(QStringLiteral("vlFatura")).cents();
             return r;
         }},
        {"sheet against the books", "the sheet per branch sums the owed instalments already due",
         [&] { return soma(rf::ConsultaPlanilha(d, f), QStringLiteral("nmFilial"), QStringLiteral("vlFatura")); },
         [&] { return soma(vencidas, QStringLiteral("nmFilial"), QStringLiteral("vlFatura"), dias); }},
    });
}

// The revenue summary per branch against its detail per order, and the detail against the books.
TEST_P(RelatoriosConcordam, ReceitasSinteticoEAnalitico)
{
    confereMes();
    namespace rf = exq::reports_finance;
    // The summary and the detail have separate filter types, so the period and the kind are set
    // twice and have to stay the same in both.
    rf::FiltrosSinteticoDasOS s;
    s.de = mes.primeiroDia;
    s.ate = mes.ultimoDia;
    s.tipo = rf::TipoOSVenda::OS;
    rf::FiltrosAnaliticoDasOS a;
    a.de = mes.primeiroDia;
    a.ate = mes.ultimoDia;
    a.tipo = rf::TipoOSVenda::OS;
    // The books: the live instalments of each order of the month, and what was paid of them.
    const QString faturas = QStringLiteral("SELECT FL.nmFilial, O.cdOS, F.vlFatura, "
                                           "CASE WHEN F.dtPago IS NULL THEN 0 ELSE F.vlPago END AS vlPago, "
                                           "CASE WHEN F.dtPago IS NULL THEN 0 ELSE 1 END AS qtPaga "
                                           "FROM funOS O JOIN tbgFilial FL ON FL.idFilial = O.idFilialCadastro "
                                           "JOIN funFaturaOS FO ON FO.idOS = O.idOS "
                                           "JOIN cntFatura F ON F.idFatura = FO.idFatura "
                                           "WHERE F.flExcluida = 0 AND O.dtOS >= :de AND O.dtOS < :ate");
    // The reports take the last day itself, while the statements use a half-open range ending the
    // day after. An order entered at 17:00 on the last day is thus still inside.
    const exq::db::SqlParams mesInteiro{{":de", mes.primeiroDia}, {":ate", mes.ultimoDia.addDays(1)}};
    // The books per order: every order of the month, with what its live instalments were
    // invoiced at and what was paid of them (nothing for an order launched for nothing).
    const QString faturasPorOrdem = QStringLiteral(
        "SELECT O.cdOS, COALESCE((SELECT SUM(F.vlFatura) FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = "
        "FO.idFatura WHERE FO.idOS = O.idOS AND F.flExcluida = 0), 0) AS vlFatura, COALESCE((SELECT SUM(F.vlPago) "
        "FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura WHERE FO.idOS = O.idOS AND "
        "F.flExcluida = 0 AND F.dtPago IS NOT NULL), 0) AS vlPago FROM funOS O WHERE O.dtOS >= :de AND O.dtOS < :ate");
    // The books: what each order is worth, its lines less its credits and discount.
    const QString valores = QStringLiteral(
        "SELECT O.cdOS, COALESCE((SELECT SUM(C.qtComponente * C.vlComponente - COALESCE(C.vlDesconto, 0)) "
        "FROM funComponenteOS C WHERE C.idOS = O.idOS), 0) - COALESCE(O.vlCredito, 0) "
        "- COALESCE(O.vlCreditoTaxaDoExequorio, 0) - COALESCE(O.vlDesconto, 0) AS vlLiquido "
        "FROM funOS O WHERE O.dtOS >= :de AND O.dtOS < :ate");
    // Reads one column of the summary as a plain integer. The values are compared with soma's
    // centavos, so the money columns have to come as centavos already. One row per branch is
    // expected; a second one would overwrite the first and show up as a difference.
    const auto sintetico = [&](const char* coluna) {
        Figura r;
        exq::db::Query q(db(), rf::ConsultaSinteticoDasOS(s).sql, rf::ConsultaSinteticoDasOS(s).params);
        while (q.next())
            r[q.text(QStringLiteral("nmFilial"))] = q.value(QString::fromLatin1(coluna)).toLongLong();
        return r;
    };
    // Gives the command, not its rows; soma runs it anew for each row of the table that asks for
    // it.
    const auto analitico = [&] { return rf::ConsultaAnaliticoDasOS(a); };
    // Orders and sales together: a branch's row adds both parts.
    rf::FiltrosSinteticoDasOS sTodos = s;
    // Copies that differ only in the kind, so the period set above holds for them too.
    sTodos.tipo = rf::TipoOSVenda::Todos;
    rf::FiltrosAnaliticoDasOS aTodos = a;
    aTodos.tipo = rf::TipoOSVenda::Todos;
    // The same reading with the filter for orders and sales. Assigning instead of adding matters
    // here: were the statement to give a branch one row for orders and another for sales, the sum
    // would come out short of the detail's.
    const auto sinteticoTodos = [&](const char* coluna) {
        Figura r;
        exq::db::Query q(db(), rf::ConsultaSinteticoDasOS(sTodos).sql, rf::ConsultaSinteticoDasOS(sTodos).params);
        while (q.next())
            r[q.text(QStringLiteral("nmFilial"))] = q.value(QString::fromLatin1(coluna)).toLongLong();
        return r;
    };
    // The summary is tied to the detail and both to the books. In the last row the column vlAberto
    // is held against the order's worth: lines of 3.000,00 with 200,00 of credit and 100,00 of
    // discount must show 2.700,00 there, however much has been paid.
    confere({
        {"orders and sales: summary invoiced against detail", "a branch's invoiced sum is its orders' and sales'",
         [&] { return sinteticoTodos("vlParcelas"); },
         [&] {
             return soma(rf::ConsultaAnaliticoDasOS(aTodos), QStringLiteral("nmFilial"), QStringLiteral("vlTotal"));
         }},
        {"orders and sales: summary paid against detail", "a branch's paid sum is its orders' and sales'",
         [&] { return sinteticoTodos("vlPagas"); },
         [&] {
             return soma(rf::ConsultaAnaliticoDasOS(aTodos), QStringLiteral("nmFilial"), QStringLiteral("vlPago"));
         }},
        {"summary invoiced against detail", "a branch's invoiced sum is the sum of its orders' invoiced",
         [&] { return sintetico("vlParcelas"); },
         [&] { return soma(analitico(), QStringLiteral("nmFilial"), QStringLiteral("vlTotal")); }},
        {"summary paid against detail", "a branch's paid sum is the sum of its orders' paid",
         [&] { return sintetico("vlPagas"); },
         [&] { return soma(analitico(), QStringLiteral("nmFilial"), QStringLiteral("vlPago")); }},
        {"summary invoiced against the books", "a branch's invoiced sum is its orders' live instalments",
         [&] { return sintetico("vlParcelas"); },
         [&] { return soma(faturas, QStringLiteral("nmFilial"), QStringLiteral("vlFatura"), mesInteiro); }},
        {"summary count against the books", "a branch's count is its orders' live instalments",
         [&] { return sintetico("qtParcelas"); },
         [&] { return soma(faturas, QStringLiteral("nmFilial"), QString(), mesInteiro); }},
        {"summary paid count against the books", "a branch's paid count is its orders' paid instalments",
         [&] { return sintetico("qtPagas"); },
         [&] {
             // qtPaga is 1 or 0 for each instalment. Adding it keeps a branch without any payment
             // in the map with 0, as the summary has it, where counting just the paid rows would
             // lose the branch.
             Figura r;
             exq::db::Query q(db(), faturas, mesInteiro);
             while (q.next())
                 r[q.text(QStringLiteral("nmFilial"))] += q.integer(QStringLiteral("qtPaga"));
             return r;
         }},
        {"detail per order against the books", "an order's invoiced is the sum of its live instalments",
         [&] { return soma(analitico(), QStringLiteral("cdOS"), QStringLiteral("vlTotal")); },
         [&] { return soma(faturasPorOrdem, QStringLiteral("cdOS"), QStringLiteral("vlFatura"), mesInteiro); }},
        {"detail paid per order against the books", "an order's paid is the sum of its paid instalments",
         [&] { return soma(analitico(), QStringLiteral("cdOS"), QStringLiteral("vlPago")); },
         [&] { return soma(faturasPorOrdem, QStringLiteral("cdOS"), QStringLiteral("vlPago"), mesInteiro); }},
        {"detail worth per order against the books", "an order's worth is its lines less credits and discount",
         [&] { return soma(analitico(), QStringLiteral("cdOS"), QStringLiteral("vlAberto")); },
         [&] { return soma(valores, QStringLiteral("cdOS"), QStringLiteral("vlLiquido"), mesInteiro); }},
    });
}

// The cash received in the period against the settlements the month made.
TEST_P(RelatoriosConcordam, CaixaAnalitico)
{
    confereMes();
    namespace rf = exq::reports_finance;
    // The period applies to the payment day here, not to the day of the order: an instalment of an
    // older order counts when it was paid in the month.
    rf::FiltrosPagamentos f;
    f.de = mes.primeiroDia;
    f.ate = mes.ultimoDia;
    // The books: the order and sale instalments paid in the period.
    const QString pagasNoPeriodo = QStringLiteral(
        "SELECT F.idFatura, F.dtPago, F.vlPago FROM cntFatura F WHERE F.dtPago >= :de AND F.dtPago < :ate "
        "AND (EXISTS (SELECT 1 FROM funFaturaOS FO WHERE FO.idFatura = F.idFatura) "
        "OR EXISTS (SELECT 1 FROM funFaturaVenda FV WHERE FV.idFatura = F.idFatura))");
    // Adds up by calendar day. The hour of the payment is dropped, because the generator's tally
    // is kept per date as well.
    const auto porDia = [&] {
        Figura r;
        exq::db::Query q(db(), rf::ConsultaCaixaAnalitico(f).sql, rf::ConsultaCaixaAnalitico(f).params);
        while (q.next())
            r[q.date(QStringLiteral("dtPago")).toString(Qt::ISODate)] += q.money(QStringLiteral("vlPago")).cents();
        return r;
    };
    confere({
        {"cash per day against the generator's tally",
         "a day's payments are what was settled with that day's moment, less the settlements reversed", porDia,
         [&] {
             // Days whose settlements were all reversed stand in the tally with 0 but have no paid
             // instalment in the report, so they are left out. Settlements dated outside the
             // period are dropped as well, as the report's filter does.
             Figura r;
             for (auto it = mes.recebidoPorDia.cbegin(); it != mes.recebidoPorDia.cend(); ++it)
                 if (it.value() != 0 && it.key() >= f.de && it.key() <= f.ate)
                     r[it.key().toString(Qt::ISODate)] = it.value();
             return r;
         }},
        {"cash per day against the books", "a day's payments are the order and sale instalments paid on it", porDia,
         [&] {
             // The statement tests the links to orders and sales with EXISTS instead of joining
             // them, so an instalment with more than one link is still added once. Its end is the
             // day after the last one, exclusive.
             Figura r;
             exq::db::Query q(db(), pagasNoPeriodo, {{":de", f.de}, {":ate", f.ate.addDays(1)}});
             while (q.next())
                 r[q.date(QStringLiteral("dtPago")).toString(Qt::ISODate)] += q.money(QStringLiteral("vlPago")).cents();
             return r;
         }},
        {"cash-payment audit against the books",
         "the audit lists each cash order instalment paid ten or more calendar days after its order",
         [&] {
             // The 10 is the least number of days between order and payment. The loop on the
             // books' side repeats it and must change with it.
             return soma(rf::ConsultaPagamentosAVista(db().dialect(), f, 10), QStringLiteral("cdOs"),
                         QStringLiteral("vlPago"));
         },
         [&] {
             // The days are counted here and not in SQL, so the check does not rest on either
             // engine's date arithmetic. Hours do not matter: an order of 01/11 at 23:00 paid on
             // 11/11 at 00:10 is ten days apart and is listed; paid on 10/11 it is nine and is
             // not.
             Figura r;
             exq::db::Query q(db(),
                              QStringLiteral("SELECT O.cdOS, O.dtOS, F.dtPago, F.vlPago FROM cntFatura F "
                                             "JOIN funFaturaOS FO ON FO.idFatura = F.idFatura "
                                             "JOIN funOS O ON O.idOS = FO.idOS "
                                             "JOIN tbgFormaPagamento P ON P.idFormaPagamento = FO.idFormaPagamento "
                                             "WHERE P.flAvista = 1 AND F.dtPago >= :de AND F.dtPago < :ate"),
                              {{":de", f.de}, {":ate", f.ate.addDays(1)}});
             while (q.next())
                 if (q.dateTime(QStringLiteral("dtOS")).date().daysTo(q.dateTime(QStringLiteral("dtPago")).date()) >=
                     10)
                     r[q.value(QStringLiteral("cdOS")).toString()] += q.money(QStringLiteral("vlPago")).cents();
             return r;
         }},
        {"cash-payment audit commission", "the commission is a tenth of what was paid, to the centavo",
         [&] {
             return soma(rf::ConsultaPagamentosAVista(db().dialect(), f, 10), QStringLiteral("cdOs"),
                         QStringLiteral("vlComissao"));
         },
         [&] {
             // The expected commission comes from the same rows as the one it is compared with.
             // What was paid is checked against the books in the row above, so this one only has
             // to check the rate and the rounding.
             Figura r;
             const ComandoSql c = rf::ConsultaPagamentosAVista(db().dialect(), f, 10);
             exq::db::Query q(db(), c.sql, c.params);
             while (q.next()) {
                 const qint64 pago = q.money(QStringLiteral("vlPago")).cents();
                 // Adding 5 before the integer division rounds half a centavo up: 12345 gives 1235
                 // and 12344 gives 1234. It is done row by row, so two payments of 5 centavos give
                 // 1 + 1 = 2, where a tenth of their sum would be 1.
                 r[q.value(QStringLiteral("cdOs")).toString()] += (pago + 5) / 10;
             }
             return r;
         }},
        {"cash rows against the books", "one row per instalment paid in the period",
         [&] { return soma(rf::ConsultaCaixaAnalitico(f), QStringLiteral("idFatura"), QStringLiteral("vlPago")); },
         [&] {
             // Keyed by instalment, so a payment booked on the right day but under another
             // instalment is found, which the sums per day would hide.
             return soma(pagasNoPeriodo, QStringLiteral("idFatura"), QStringLiteral("vlPago"),
                         {{":de", f.de}, {":ate", f.ate.addDays(1)}});
         }},
    });
}

// The order and sale delinquency in detail against its summary, and both against the books.
TEST_P(RelatoriosConcordam, InadimplenciaOSVendaAnaliticaESintetica)
{
    confereMes();
    namespace rf = exq::reports_finance;
    // Here the period is that of the order or sale, and what is overdue is judged at agora, the
    // same moment to which SetUp set the clock.
    rf::FiltrosOSVendaInadimplentes f;
    f.de = mes.primeiroDia;
    f.ate = mes.ultimoDia;
    f.agora = QDateTime(hoje(), QTime(17, 0));
    // A figure per branch and kind of line.
    const auto porFilial = [&](const ComandoSql& c, const char* coluna) {
        // Works for the summary and the detail alike: the detail's many lines of a branch are
        // added up and the summary's row stands for itself. Without a column it counts lines. The
        // kind is part of the key, so an order's amount cannot make up for a sale's.
        Figura r;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            r[q.text(QStringLiteral("nmFilial")) + u'|' + q.text(QStringLiteral("dsTipo"))] +=
                coluna ? q.value(QString::fromLatin1(coluna)).toLongLong() : 1;
        return r;
    };
    // The books: the month's orders and sales with a live instalment open and due by today, and
    // their live instalments.
    const QString devedoras = QStringLiteral(
        "SELECT FL.nmFilial || '|OS' AS chave, F.vlFatura, "
        "CASE WHEN F.dtPago IS NULL THEN 0 ELSE F.vlPago END AS vlPago, "
        "CASE WHEN F.dtPago IS NULL THEN 0 ELSE 1 END AS qtPaga "
        "FROM funOS O JOIN tbgFilial FL ON FL.idFilial = O.idFilialDestino "
        "JOIN funFaturaOS FO ON FO.idOS = O.idOS JOIN cntFatura F ON F.idFatura = FO.idFatura "
        "WHERE F.flExcluida = 0 AND O.dtOS >= :de AND O.dtOS < :ate AND O.idOS IN ("
        "SELECT FA.idOS FROM funFaturaOS FA JOIN cntFatura G ON G.idFatura = FA.idFatura "
        "WHERE G.flExcluida = 0 AND G.dtPago IS NULL AND G.dtVencimento <= :hoje) "
        "UNION ALL "
        "SELECT FL.nmFilial || '|VENDA', F.vlFatura, CASE WHEN F.dtPago IS NULL THEN 0 ELSE F.vlPago END, "
        "CASE WHEN F.dtPago IS NULL THEN 0 ELSE 1 END "
        "FROM funVenda V JOIN tbgFilial FL ON FL.idFilial = V.idFilialVende "
        "JOIN funFaturaVenda FV ON FV.idVenda = V.idVenda JOIN cntFatura F ON F.idFatura = FV.idFatura "
        "WHERE F.flExcluida = 0 AND V.dtVenda >= :de AND V.dtVenda < :ate AND V.idVenda IN ("
        "SELECT FA.idVenda FROM funFaturaVenda FA JOIN cntFatura G ON G.idFatura = FA.idFatura "
        "WHERE G.flExcluida = 0 AND G.dtPago IS NULL AND G.dtVencimento <= :hoje)");
    // One overdue instalment brings in all the live ones of its order. With 100,00 paid, 100,00
    // open and due today and 100,00 due in December, the order counts 300,00 invoiced and 100,00
    // paid. The day itself is included, by <=. Orders go to the destination branch and sales to
    // the selling one.
    const exq::db::SqlParams p{{":de", mes.primeiroDia}, {":ate", mes.ultimoDia.addDays(1)}, {":hoje", hoje()}};
    const auto analitica = [&] { return rf::ConsultaInadimplenciaAnalitica(f); };
    const auto sintetica = [&] { return rf::ConsultaInadimplenciaSintetica(f); };
    // The orders the order delinquency report lists.
    const auto ordensEmAtraso = [&] {
        // The same filter as in the Inadimplencia test, so that it names the same orders. The
        // figure serves as a set: the value is 1 however many instalments of the order are listed.
        rf::FiltrosInadimplencia fi;
        fi.hoje = hoje();
        fi.diasVencidos = kDiasVencidos;
        fi.de = QDate(2000, 1, 1);
        fi.comFoneSMS = false;
        fi.filiais = mes.filiais;
        fi.usuario = Local->idUsuario;
        Figura r;
        const ComandoSql c = rf::ConsultaRelatorio(db().dialect(), fi);
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            r[q.value(QStringLiteral("cdOS")).toString()] = 1;
        return r;
    };
    confere({
        {"summary invoiced against detail", "a branch's invoiced sum is the sum of its lines'",
         [&] { return porFilial(sintetica(), "vlParcelas"); }, [&] { return porFilial(analitica(), "vlParcelas"); }},
        {"summary paid against detail", "a branch's paid sum is the sum of its lines'",
         [&] { return porFilial(sintetica(), "vlPagas"); }, [&] { return porFilial(analitica(), "vlPagas"); }},
        {"summary counts against detail", "a branch's instalment count is the sum of its lines'",
         [&] { return porFilial(sintetica(), "qtParcelas"); }, [&] { return porFilial(analitica(), "qtParcelas"); }},
        {"summary paid counts against detail", "a branch's paid count is the sum of its lines'",
         [&] { return porFilial(sintetica(), "qtPagas"); }, [&] { return porFilial(analitica(), "qtPagas"); }},
        {"summary orders against detail", "a branch's count of orders is its lines",
         [&] { return porFilial(sintetica(), "qtOSVenda"); }, [&] { return porFilial(analitica(), nullptr); }},
        {"detail invoiced against the books", "the lines of a branch sum the live instalments of its orders in debt",
         [&] { return porFilial(analitica(), "vlParcelas"); },
         [&] { return soma(devedoras, QStringLiteral("chave"), QStringLiteral("vlFatura"), p); }},
        // Intended: the order delinquency report waits N days on an own instalment, this one
        // none; so each order it lists is here too, and not the other way round.
        {"order delinquency orders within these", "each order in default is an order with an overdue instalment",
         ordensEmAtraso,
         [&] {
             // Tests that one set lies within the other by means of an equality. With 10 and 11 in
             // default and 10, 11 and 12 in the detail, the filtered detail is 10 and 11 and
             // matches. If the detail lacked 11, it would be 10 alone and fail. Order 12 does no
             // harm.
             const Figura emAtraso = ordensEmAtraso();
             Figura r;
             const ComandoSql c = analitica();
             exq::db::Query q(db(), c.sql, c.params);
             while (q.next())
                 if (q.text(QStringLiteral("dsTipo")) == QStringLiteral("OS") &&
                     emAtraso.contains(q.value(QStringLiteral("cdOS")).toString()))
                     r[q.value(QStringLiteral("cdOS")).toString()] = 1;
             return r;
         }},
        {"detail paid against the books", "the lines of a branch sum what was paid of those instalments",
         [&] { return porFilial(analitica(), "vlPagas"); },
         [&] { return soma(devedoras, QStringLiteral("chave"), QStringLiteral("vlPago"), p); }},
    });
}

// The order values against the launch monitor on every order launched short of its worth, and
// the values report's summaries against its list and the books.
TEST_P(RelatoriosConcordam, ValoresEMonitoramentoDeLancamento)
{
    confereMes();
    // The screens take their dates as typed text in this format, so the period is turned into text
    // once and given to both.
    const QString de = mes.primeiroDia.toString(QStringLiteral("dd/MM/yyyy"));
    const QString ate = mes.ultimoDia.toString(QStringLiteral("dd/MM/yyyy"));
    TfrmImprValoresOS valores;
    valores.show();
    // The first entry of the three lists has to be the one that takes in everything, because the
    // books' statements below do not restrict the region or the branch.
    valores.CmbRegional->setCurrentIndex(0);
    valores.cmbFilialP->setCurrentIndex(0);
    valores.cbbFilialR->setCurrentIndex(0);
    valores.edtDtIni->setTexto(de);
    valores.edtDtFim->setTexto(ate);
    TfrmImpMonitoramentoLancamentoOS monitor;
    monitor.show();
    monitor.medtDtIni->setTexto(de);
    monitor.medtDtFim->setTexto(ate);
    // Called after the dates are in the fields and before the monitor's statement is built. The
    // other screens in these tests that have this step are driven in the same order.
    monitor.ColetaFiltros();

    // The orders whose debt a discounted agreement replaced, where both reports take the
    // agreement's discount away (the books' statement of the monitor does not, so it leaves them
    // aside).
    QStringList comAcordo;
    {
        // Collects the orders with a discounted agreement. They are later taken off both sides of
        // one comparison. The codes are kept as text, because the figures are keyed by text.
        exq::db::Query q(db(), QStringLiteral("SELECT O.cdOS FROM funOS O JOIN funAcordoOS A ON A.idOS = O.idOS "
                                              "WHERE COALESCE(A.vlDesconto, 0) > 0"));
        while (q.next())
            comAcordo << q.value(QStringLiteral("cdOS")).toString();
    }
    // An empty list would mean that the month has no discounted agreement and that the comparisons
    // between the two reports never meet the case.
    ASSERT_FALSE(comAcordo.isEmpty());
    // The values report's orders still to launch: a figure of each, by order.
    const auto aLancar = [&](const char* coluna) {
        // Sales are skipped for two reasons: the monitor is about orders, and a sale's code could
        // equal an order's and overwrite its entry. The difference must be above zero, so orders
        // launched in full or beyond their worth stay out.
        Figura r;
        const ComandoSql c = valores.MontaRelatorio();
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            if (q.text(QStringLiteral("Tipo")) == QStringLiteral("ORDEM DE SERVIÇO") &&
                q.money(QStringLiteral("vlDiferenca")) > exq::Money())
                r[q.value(QStringLiteral("cdOS")).toString()] = q.money(QString::fromLatin1(coluna)).cents();
        return r;
    };
    // The caller says what to read from the row, since one comparison takes a column as it is and
    // another works out a value from it. The set of keys is the list of orders the monitor shows,
    // so the comparison checks that list too.
    const auto doMonitor = [&](const std::function<qint64(exq::db::Query&)>& valor) {
        Figura r;
        const ComandoSql c = monitor.MontaQRY();
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            r[q.value(QStringLiteral("cdOS")).toString()] = valor(q);
        return r;
    };
    // Asks the order itself for its discount, with one query per order listed. A discount never
    // filled in counts as 0.
    const auto descontoDaOS = [&](const QString& cdOS) {
        return exq::db::asMoney(db().scalar(QStringLiteral("SELECT COALESCE(vlDesconto, 0) FROM funOS WHERE cdOS = :c"),
                                            {{":c", cdOS.toInt()}}))
            .cents();
    };
    // The books: each order's and sale's live instalments.
    const QString lancado =
        QStringLiteral("SELECT 'ORDEM DE SERVIÇO|' || CAST(O.cdOS AS VARCHAR(20)) AS chave, F.vlFatura FROM funOS O "
                       "JOIN funFaturaOS FO ON FO.idOS = O.idOS "
                       "JOIN cntFatura F ON F.idFatura = FO.idFatura "
                       "WHERE F.flExcluida = 0 AND O.dtOS >= :de AND O.dtOS < :ate "
                       "UNION ALL "
                       "SELECT 'VENDA DE COMPONENTE|' || CAST(V.cdVenda AS VARCHAR(20)), F.vlFatura FROM funVenda V "
                       "JOIN funFaturaVenda FV ON FV.idVenda = V.idVenda "
                       "JOIN cntFatura F ON F.idFatura = FV.idFatura "
                       "WHERE F.flExcluida = 0 AND V.dtVenda >= :de AND V.dtVenda < :ate");
    const exq::db::SqlParams mesInteiro{{":de", mes.primeiroDia}, {":ate", mes.ultimoDia.addDays(1)}};
    // Adds up a column of the values report per key. The amounts are read as money here, whereas
    // resumo below reads the summary's columns as plain integers in centavos.
    const auto lista = [&](const char* chave, const char* coluna) {
        return soma(valores.MontaRelatorio(), QString::fromLatin1(chave), QString::fromLatin1(coluna));
    };
    // Also used for the count of pending orders, which is why the column is read as a plain number
    // and not as money.
    const auto resumo = [&](const char* coluna) {
        Figura r;
        const ComandoSql c = valores.MontaResumoFilial();
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            r[q.text(QStringLiteral("nmFilial"))] = q.value(QString::fromLatin1(coluna)).toLongLong();
        return r;
    };
    // The first two rows need each other: the first proves that both reports list the same orders,
    // the second that their amounts differ by the discount and nothing else.
    confere({
        {"orders left to launch", "the monitor lists the orders the values report shows with something to launch",
         [&] { return aLancar("VlLancado"); },
         [&] { return doMonitor([](exq::db::Query& q) { return q.money(QStringLiteral("vlLancado")).cents(); }); }},
        // Intended: the monitor measures the value and the difference before the order's own
        // discount; the values report after it.
        {"worth left to launch", "the monitor's value less the order's discount is the values report's net total",
         [&] { return aLancar("vlTotal"); },
         [&] {
             // For an order with lines of 3.000,00 and a discount of 200,00 the monitor shows
             // 3.000,00 and the values report 2.800,00. Taking the order's discount off the
             // monitor's value makes the two comparable.
             return doMonitor([&](exq::db::Query& q) {
                 return q.money(QStringLiteral("vlTotal")).cents() -
                        descontoDaOS(q.value(QStringLiteral("cdOS")).toString());
             });
         }},
        {"monitor against the books",
         "the orders launched below their lines less their discount, with their launched sums",
         [&] {
             Figura r = doMonitor([](exq::db::Query& q) { return q.money(QStringLiteral("vlLancado")).cents(); });
             // The orders are removed here and skipped in the books' loop by the same list.
             // Dropping them on one side alone would leave keys without a counterpart.
             r.removeIf([&](auto it) { return comAcordo.contains(it.key()); });
             return r;
         },
         [&] {
             Figura r;
             exq::db::Query q(
                 db(),
                 QStringLiteral(
                     "SELECT O.cdOS, COALESCE((SELECT SUM(C.qtComponente * C.vlComponente - "
                     "COALESCE(C.vlDesconto, 0)) FROM funComponenteOS C WHERE C.idOS = O.idOS), 0) "
                     "- COALESCE(O.vlDesconto, 0) - COALESCE(O.vlCredito, 0) "
                     "- COALESCE(O.vlCreditoTaxaDoExequorio, 0) AS vlLiquido, "
                     "COALESCE((SELECT SUM(F.vlFatura) FROM funFaturaOS FO JOIN cntFatura F ON "
                     "F.idFatura = FO.idFatura WHERE FO.idOS = O.idOS AND F.flExcluida = 0), 0) AS vlLancado "
                     "FROM funOS O WHERE O.dtOS >= :de AND O.dtOS < :ate"),
                 mesInteiro);
             // An order belongs here when its launched sum is strictly below its net worth. With a
             // net worth of 900,00, 800,00 launched gives an entry of 80000 and 900,00 gives none.
             // An order worth nothing with nothing launched is not short either.
             while (q.next()) {
                 const QString cd = q.value(QStringLiteral("cdOS")).toString();
                 const qint64 vlLancado = q.money(QStringLiteral("vlLancado")).cents();
                 if (!comAcordo.contains(cd) && vlLancado < q.money(QStringLiteral("vlLiquido")).cents())
                     r[cd] = vlLancado;
             }
             return r;
         }},
        {"launched per order and sale against the books", "an order's or sale's launched sum is its live instalments",
         [&] {
             // Entries of 0 are left out because the books' statement starts from the instalments:
             // an order that has none yields no row there.
             Figura r;
             const ComandoSql c = valores.MontaRelatorio();
             exq::db::Query q(db(), c.sql, c.params);
             while (q.next())
                 if (const qint64 v = q.money(QStringLiteral("VlLancado")).cents(); v != 0)
                     r[q.text(QStringLiteral("Tipo")) + u'|' + q.value(QStringLiteral("cdOS")).toString()] = v;
             return r;
         },
         [&] { return soma(lancado, QStringLiteral("chave"), QStringLiteral("vlFatura"), mesInteiro); }},
        {"values against revenue detail: launched", "an order's launched sum is the same in both reports",
         [&] {
             // Zeros stay in this time. The revenue detail lists the orders without instalments as
             // well, so dropping them here would leave its entries unmatched.
             Figura r;
             const ComandoSql c = valores.MontaRelatorio();
             exq::db::Query q(db(), c.sql, c.params);
             while (q.next())
                 if (q.text(QStringLiteral("Tipo")) == QStringLiteral("ORDEM DE SERVIÇO"))
                     r[q.value(QStringLiteral("cdOS")).toString()] = q.money(QStringLiteral("VlLancado")).cents();
             return r;
         },
         [&] {
             // Orders alone, because the figure on the other side was restricted to the rows of
             // that kind.
             exq::reports_finance::FiltrosAnaliticoDasOS a;
             a.de = mes.primeiroDia;
             a.ate = mes.ultimoDia;
             a.tipo = exq::reports_finance::TipoOSVenda::OS;
             return soma(exq::reports_finance::ConsultaAnaliticoDasOS(a), QStringLiteral("cdOS"),
                         QStringLiteral("vlTotal"));
         }},
        {"values against revenue detail: paid", "an order's paid sum is the same in both reports",
         [&] {
             // The same comparison for what was paid; orders with nothing paid must appear with 0
             // on both sides.
             Figura r;
             const ComandoSql c = valores.MontaRelatorio();
             exq::db::Query q(db(), c.sql, c.params);
             while (q.next())
                 if (q.text(QStringLiteral("Tipo")) == QStringLiteral("ORDEM DE SERVIÇO"))
                     r[q.value(QStringLiteral("cdOS")).toString()] = q.money(QStringLiteral("vlPago")).cents();
             return r;
         },
         [&] {
             exq::reports_finance::FiltrosAnaliticoDasOS a;
             a.de = mes.primeiroDia;
             a.ate = mes.ultimoDia;
             a.tipo = exq::reports_finance::TipoOSVenda::OS;
             return soma(exq::reports_finance::ConsultaAnaliticoDasOS(a), QStringLiteral("cdOS"),
                         QStringLiteral("vlPago"));
         }},
        {"branch summary worth against the list", "a branch's worth is the sum of its rows' net totals",
         [&] { return resumo("VlOS"); }, [&] { return lista("nmFilial", "vlTotal"); }},
        {"branch summary launched against the list", "a branch's launched sum is the sum of its rows'",
         [&] { return resumo("VlLancado"); }, [&] { return lista("nmFilial", "VlLancado"); }},
        {"branch summary pending against the list", "a branch's count to launch is its rows with a difference",
         [&] { return resumo("QtdPendente"); },
         [&] {
             Figura r;
             const ComandoSql c = valores.MontaRelatorio();
             exq::db::Query q(db(), c.sql, c.params);
             while (q.next()) {
                 // Taking the reference creates the branch's entry before anything is counted, so
                 // a branch with no pending row stays in the map with 0, as the summary shows it.
                 qint64& n = r[q.text(QStringLiteral("nmFilial"))];
                 n += q.money(QStringLiteral("vlDiferenca")) > exq::Money() ? 1 : 0;
             }
             return r;
         }},
        {"payment method summary against the books",
         "a method's launched sum is the live order and sale instalments in it",
         [&] {
             return soma(valores.MontaResumoFormaPagamento(), QStringLiteral("nmFormaPagamento"),
                         QStringLiteral("vlLancado"));
         },
         [&] {
             // UNION ALL matters: a plain UNION would merge an order's and a sale's instalment of
             // the same method and amount into one row, and the sum would come out too low.
             return soma(QStringLiteral("SELECT FP.nmFormaPagamento, F.vlFatura FROM funOS O "
                                        "JOIN funFaturaOS FO ON FO.idOS = O.idOS "
                                        "JOIN cntFatura F ON F.idFatura = FO.idFatura "
                                        "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento "
                                        "WHERE F.flExcluida = 0 AND O.dtOS >= :de AND O.dtOS < :ate "
                                        "UNION ALL "
                                        "SELECT FP.nmFormaPagamento, F.vlFatura FROM funVenda V "
                                        "JOIN funFaturaVenda FV ON FV.idVenda = V.idVenda "
                                        "JOIN cntFatura F ON F.idFatura = FV.idFatura "
                                        "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FV.idFormaPagamento "
                                        "WHERE F.flExcluida = 0 AND V.dtVenda >= :de AND V.dtVenda < :ate"),
                         QStringLiteral("nmFormaPagamento"), QStringLiteral("vlFatura"), mesInteiro);
         }},
    });
}

// The components used in orders and sales: the detail against the order and sale lines, the
// three summaries against the detail, and the workbook's four sheets against the statements.
TEST_P(RelatoriosConcordam, ComponentesUsados)
{
    confereMes();
    // The statements below are read from this one screen, and the workbook comes from its button,
    // so all of them share the filters set here.
    TfrmImpComponentesOS tela;
    tela.show();
    tela.edtDtIni->setTexto(mes.primeiroDia.toString(QStringLiteral("dd/MM/yyyy")));
    tela.edtDtFim->setTexto(mes.ultimoDia.toString(QStringLiteral("dd/MM/yyyy")));
    tela.ColetaFiltros();
    // A figure of the statement per key made of its columns joined by "|".
    const auto porChave = [&](const ComandoSql& c, const QStringList& chave, const char* coluna) {
        // Used for sums and for counts: with a column its integers are added, without one each row
        // counts 1. Money columns are taken as centavos without conversion, to match the cents
        // that soma gives for the books.
        Figura r;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next()) {
            QStringList partes;
            for (const QString& k : chave)
                partes << q.value(k).toString();
            r[partes.join(u'|')] += coluna ? q.value(QString::fromLatin1(coluna)).toLongLong() : 1;
        }
        return r;
    };
    // The books: the month's order lines by providing branch, the sale lines by selling branch.
    const QString linhas = QStringLiteral(
        "SELECT 'OS|' || FP.nmFilial AS chave, C.qtComponente * C.vlComponente - COALESCE(C.vlDesconto, 0) AS vl "
        "FROM funOS O JOIN funComponenteOS C ON C.idOS = O.idOS JOIN tbgFilial FP ON FP.idFilial = O.idFilialCadastro "
        "WHERE O.dtOS >= :de AND O.dtOS < :ate "
        "UNION ALL "
        "SELECT 'VENDA|' || FV.nmFilial, C.qtComponente * C.vlComponente - COALESCE(C.vlDesconto, 0) "
        "FROM funVenda V JOIN funComponenteVenda C ON C.idVenda = V.idVenda "
        "JOIN tbgFilial FV ON FV.idFilial = V.idFilialVende WHERE V.dtVenda >= :de AND V.dtVenda < :ate");
    // In the books a line is worth its quantity times its price less its discount: 2 at 150,00
    // with 20,00 off make 280,00. Each line's key starts with OS or VENDA, the texts the report
    // shows as the kind of sale.
    const exq::db::SqlParams mesInteiro{{":de", mes.primeiroDia}, {":ate", mes.ultimoDia.addDays(1)}};
    const QStringList tipoEFilial{QStringLiteral("nmTipoVenda"), QStringLiteral("FilialP")};

    // The workbook, written where the desktop would open it.
    QStringList abertos;
    // The click would otherwise hand the workbook to the desktop. The replacement notes the path
    // and reports success, and that path is how the test finds the file.
    exq::workbook::setDesktopOpener([&abertos](const QUrl& caminho) {
        abertos << caminho.toLocalFile();
        return true;
    });
    // The opener refers to the local list above, so it has to be taken out before that list is
    // destroyed. The guard is declared later and therefore runs first, also when an ASSERT leaves
    // the test early.
    const auto semAbridor = qScopeGuard([] { exq::workbook::setDesktopOpener({}); });
    tela.btnExcel->click();
    // The click has written the workbook by the time it returns. Exactly one file is expected, and
    // the sheets are read from it.
    ASSERT_EQ(abertos.size(), 1);
    // A sheet's rows from row 8: the key columns joined by "|" and one figure (money in
    // centavos) summed per key.
    const auto folha = [&](int n, const QStringList& chave, const QString& valor, bool dinheiro) {
        // Opens the workbook anew for the sheet that is asked for, numbered from 1. An unreadable
        // sheet is recorded as a failure here instead of passing for an empty table.
        exq::test::XlsxReader f(abertos[0], n);
        EXPECT_TRUE(f.failure().isEmpty()) << f.failure().toStdString();
        Figura r;
        // Reading stops at the first row without a cell in column B, so that column has to be
        // filled in each data row of the four sheets. Rows that repeat a key are added together.
        for (int linha = 8; f.has(QStringLiteral("B%1").arg(linha)); ++linha) {
            QStringList partes;
            for (const QString& k : chave)
                partes << f.cell(k + QString::number(linha)).value;
            // Without a value column each row counts 1. Amounts are decimal numbers in the cells,
            // so they are multiplied by 100 and rounded, not cut, because a product may land a
            // hair below the whole centavo.
            const double v = valor.isEmpty() ? 1 : f.cell(valor + QString::number(linha)).value.toDouble();
            r[partes.join(u'|')] += dinheiro ? std::llround(v * 100) : std::llround(v);
        }
        return r;
    };
    // The detail is checked against the books first, then the three summaries against the detail,
    // and last each sheet against the statement it is made from. The first row that fails shows at
    // which stage a figure went astray.
    confere({
        {"detail against the lines", "a branch's subtotal per kind is the sum of its order or sale lines",
         [&] {
             // Only sub-component rows that add up to 0 are removed. One with a value stays in the
             // map, finds no counterpart in the books and makes the row fail.
             Figura r = porChave(tela.MontaRelatorio(), tipoEFilial, "SubTotal");
             // A sub-component's row is worth nothing: it is consumed inside its component.
             r.removeIf([](auto it) { return it.key().startsWith(QStringLiteral("SUB-COM.|")) && it.value() == 0; });
             return r;
         },
         [&] { return soma(linhas, QStringLiteral("chave"), QStringLiteral("vl"), mesInteiro); }},
        {"summary per kind against the detail", "a kind's count and total are its detail rows'",
         [&] { return porChave(tela.MontaResumoTipoVenda(), {QStringLiteral("nmTipoVenda")}, "TotalVendido"); },
         [&] { return porChave(tela.MontaRelatorio(), {QStringLiteral("nmTipoVenda")}, "SubTotal"); }},
        {"summary per kind counts against the detail", "a kind's count is its detail rows",
         [&] { return porChave(tela.MontaResumoTipoVenda(), {QStringLiteral("nmTipoVenda")}, "Qtd"); },
         [&] { return porChave(tela.MontaRelatorio(), {QStringLiteral("nmTipoVenda")}, nullptr); }},
        {"summary per component against the detail", "a component's total is its detail rows'",
         [&] { return porChave(tela.MontaResumoComponente(), {QStringLiteral("nmComponente")}, "TotalVendido"); },
         [&] { return porChave(tela.MontaRelatorio(), {QStringLiteral("nmComponente")}, "SubTotal"); }},
        {"summary per component counts against the detail", "a component's count is its detail rows",
         [&] { return porChave(tela.MontaResumoComponente(), {QStringLiteral("nmComponente")}, "Qtd"); },
         [&] { return porChave(tela.MontaRelatorio(), {QStringLiteral("nmComponente")}, nullptr); }},
        {"summary per attendance against the detail", "a component's count per attendance type is its detail rows",
         [&] {
             return porChave(tela.MontaResumo(), {QStringLiteral("TipoOS"), QStringLiteral("nmComponente")}, "Qtd");
         },
         [&] {
             return porChave(tela.MontaRelatorio(), {QStringLiteral("TipoOS"), QStringLiteral("nmComponente")},
                             nullptr);
         }},
        {"sheet Tipo against its statement", "the sheet holds the summary per kind",
         [&] { return folha(1, {QStringLiteral("B")}, QStringLiteral("D"), true); },
         [&] { return porChave(tela.MontaResumoTipoVenda(), {QStringLiteral("nmTipoVenda")}, "TotalVendido"); }},
        {"sheet Componente against its statement", "the sheet holds the summary per component",
         [&] { return folha(2, {QStringLiteral("B")}, QStringLiteral("D"), true); },
         [&] { return porChave(tela.MontaResumoComponente(), {QStringLiteral("nmComponente")}, "TotalVendido"); }},
        {"sheet ComponenteAtendimento against its statement", "the sheet holds the summary per attendance",
         [&] {
             // Two key columns, attendance type and component, in the order in which the
             // statement's key joins them. Column D is a count here, so it is not multiplied by
             // 100.
             return folha(3, {QStringLiteral("B"), QStringLiteral("C")}, QStringLiteral("D"), false);
         },
         [&] {
             return porChave(tela.MontaResumo(), {QStringLiteral("TipoOS"), QStringLiteral("nmComponente")}, "Qtd");
         }},
        {"sheet Analitico against the detail", "the sheet's subtotals per kind and branch are the detail's",
         [&] {
             // In the detail sheet C holds the kind, E the branch and J the subtotal, matching the
             // order of the two names in tipoEFilial.
             return folha(4, {QStringLiteral("C"), QStringLiteral("E")}, QStringLiteral("J"), true);
         },
         [&] { return porChave(tela.MontaRelatorio(), tipoEFilial, "SubTotal"); }},
        {"sheet Analitico rows against the detail", "the sheet has a row per detail row",
         [&] {
             // No value column, so this counts the sheet's rows per kind and branch. Rows of no
             // value, which the sums cannot show as lost, are covered that way.
             return folha(4, {QStringLiteral("C"), QStringLiteral("E")}, QString(), false);
         },
         [&] { return porChave(tela.MontaRelatorio(), tipoEFilial, nullptr); }},
    });
}

// The deceased analytic against the synthetic: the same orders per branch and per plan, and the
// synthetic's values against the orders' lines.
TEST_P(RelatoriosConcordam, FalecidosAnaliticoESintetico)
{
    confereMes();
    const QString de = mes.primeiroDia.toString(QStringLiteral("dd/MM/yyyy"));
    const QString ate = mes.ultimoDia.toString(QStringLiteral("dd/MM/yyyy"));
    // Two screens with the same period, each with its own filters gathered, so that any difference
    // comes from their statements.
    TfrmImpRelatorioFalecidosAnalitico analitico;
    analitico.show();
    analitico.medtDtIni->setTexto(de);
    analitico.medtDtFim->setTexto(ate);
    analitico.ColetaFiltros();
    TfrmImpFalecidosSintetico sintetico;
    sintetico.show();
    sintetico.medtDtIni->setTexto(de);
    sintetico.medtDtFim->setTexto(ate);
    sintetico.ColetaFiltros();
    // The key is a function because the two reports name the same thing differently: some keys are
    // a column as it stands, others are put together or replaced first. Without a column the rows
    // are counted.
    const auto contagem = [&](const ComandoSql& c, const std::function<QString(exq::db::Query&)>& chave,
                              const char* coluna) {
        Figura r;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            r[chave(q)] += coluna ? q.value(QString::fromLatin1(coluna)).toLongLong() : 1;
        return r;
    };
    // Makes the key function for the plain case. It keeps only the pointer to the name, which is
    // enough because the names passed in are string literals.
    const auto coluna = [](const char* nome) {
        return [nome](exq::db::Query& q) { return q.text(QString::fromLatin1(nome)); };
    };
    // The books: the month's orders per providing branch, and their lines' value.
    const exq::db::SqlParams mesInteiro{{":de", mes.primeiroDia}, {":ate", mes.ultimoDia.addDays(1)}};
    // Grouped by the branch that registered the order, which is the one both reports call the
    // providing branch.
    const QString ordens = QStringLiteral("SELECT FC.nmFilial, O.idOS FROM funOS O "
                                          "JOIN tbgFilial FC ON FC.idFilial = O.idFilialCadastro "
                                          "WHERE O.dtOS >= :de AND O.dtOS < :ate");
    // The join to the lines yields nothing for an order without components. In the report such an
    // order adds 0 to its branch, so the sums agree as long as the branch has other orders with
    // lines.
    const QString linhas = QStringLiteral(
        "SELECT FC.nmFilial, C.qtComponente * C.vlComponente - COALESCE(C.vlDesconto, 0) AS vl FROM funOS O "
        "JOIN tbgFilial FC ON FC.idFilial = O.idFilialCadastro JOIN funComponenteOS C ON C.idOS = O.idOS "
        "WHERE O.dtOS >= :de AND O.dtOS < :ate");
    // The chain runs from the books to the analytic list, from there to the synthetic list, and
    // then between the summaries of the two.
    confere({
        {"analytic against the books", "a providing branch lists each of its orders of the month once",
         [&] { return contagem(analitico.MontaQRY(), coluna("nmFilialCadastro"), nullptr); },
         [&] { return soma(ordens, QStringLiteral("nmFilial"), QString(), mesInteiro); }},
        {"synthetic against analytic", "a providing branch lists the same number of orders in both",
         [&] { return contagem(sintetico.MontaRelatorio(), coluna("nmFilial"), nullptr); },
         [&] { return contagem(analitico.MontaQRY(), coluna("nmFilialCadastro"), nullptr); }},
        // Intended: the analytic names the orders without a plan "Particular / Doação", the
        // synthetic leaves the plan empty.
        {"synthetic plan summary against analytic plan summary", "a plan counts the same orders in both",
         [&] {
             // The replacement text has to be spelled exactly as the analytic statement has it,
             // because it becomes the key the two figures are matched on.
             return contagem(
                 sintetico.MontaResumo2(),
                 [](exq::db::Query& q) {
                     const QString plano = q.text(QStringLiteral("dsServico"));
                     return plano.isEmpty() ? QStringLiteral("Particular / Doação") : plano;
                 },
                 "QTD");
         },
         [&] { return contagem(analitico.MontaQryResumoPlano(), coluna("nmTipoServico"), "QTD"); }},
        {"synthetic type summary against analytic type summary", "a type and plan count the same orders in both",
         [&] {
             // The analytic gives type and plan as one text, so the synthetic's two columns are
             // joined with the same separator. An empty plan is not renamed here, unlike in the
             // plan summary.
             return contagem(
                 sintetico.MontaResumo(),
                 [](exq::db::Query& q) {
                     return q.text(QStringLiteral("nmTipoOS")) + QStringLiteral(" - ") +
                            q.text(QStringLiteral("dsServico"));
                 },
                 "QTD");
         },
         [&] { return contagem(analitico.MontaQryResumo(), coluna("nmTipoServico"), "QTD"); }},
        {"synthetic values against the lines", "a providing branch's order value is the sum of its order lines",
         [&] {
             // Added up from the list per branch and compared with the lines, so an order that the
             // list showed twice would raise the branch's value.
             Figura r;
             const ComandoSql c = sintetico.MontaRelatorio();
             exq::db::Query q(db(), c.sql, c.params);
             while (q.next())
                 r[q.text(QStringLiteral("nmFilial"))] += q.money(QStringLiteral("vlTotalOS")).cents();
             return r;
         },
         [&] { return soma(linhas, QStringLiteral("nmFilial"), QStringLiteral("vl"), mesInteiro); }},
        {"synthetic summary against its list", "the plan summary's value is the sum of the list's",
         [&] { return contagem(sintetico.MontaResumo2(), coluna("dsServico"), "vlTotalOS"); },
         [&] {
             // Both sides come from the same screen and name the plans alike, so this time the
             // plan needs no replacement text.
             Figura r;
             const ComandoSql c = sintetico.MontaRelatorio();
             exq::db::Query q(db(), c.sql, c.params);
             while (q.next())
                 r[q.text(QStringLiteral("dsServico"))] += q.money(QStringLiteral("vlTotalOS")).cents();
             return r;
         }},
    });
}

// The average ticket against the revenue detail and the books: what it says each order billed,
// and which orders of the month it counts.
TEST_P(RelatoriosConcordam, TicketMedioEReceitas)
{
    confereMes();
    // The ticket's period means the day of death, while the same dates in the revenue filter below
    // mean the day of the order. The comparisons that follow are arranged around that difference.
    TfrmImpTicketMedio ticket;
    ticket.show();
    ticket.medtDtIni->setTexto(mes.primeiroDia.toString(QStringLiteral("dd/MM/yyyy")));
    ticket.medtDtFim->setTexto(mes.ultimoDia.toString(QStringLiteral("dd/MM/yyyy")));
    ticket.ColetaFiltros();
    exq::reports_finance::FiltrosAnaliticoDasOS a;
    a.de = mes.primeiroDia;
    a.ate = mes.ultimoDia;
    a.tipo = exq::reports_finance::TipoOSVenda::OS;
    const exq::db::SqlParams mesInteiro{{":de", mes.primeiroDia}, {":ate", mes.ultimoDia.addDays(1)}};
    // Reads money per order from either report. An order that appears in several rows has them
    // added up.
    const auto porOrdem = [&](const ComandoSql& c, const char* coluna) {
        Figura r;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            r[q.value(QStringLiteral("cdOS")).toString()] += q.money(QString::fromLatin1(coluna)).cents();
        return r;
    };
    // Keeps the orders that the other figure also has. The map is taken by value, so the caller's
    // figure is left as it was.
    const auto soEm = [](Figura f, const Figura& outra) {
        f.removeIf([&outra](auto it) { return !outra.contains(it.key()); });
        return f;
    };
    // The opposite of soEm: what remains are the orders the other figure does not have.
    const auto foraDe = [](Figura f, const Figura& outra) {
        f.removeIf([&outra](auto it) { return outra.contains(it.key()); });
        return f;
    };
    // Adds up a summary's column per text key, taking the number as it is. It serves for the
    // counts as well as for the totals, which have to come in centavos.
    const auto grupo = [&](const ComandoSql& c, const char* chave, const char* coluna) {
        Figura r;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            r[q.text(QString::fromLatin1(chave))] += q.value(QString::fromLatin1(coluna)).toLongLong();
        return r;
    };
    // The books: an order of a death counts in the month of the death; what it billed is its live
    // instalments.
    const QString dasMortes = QStringLiteral(
        "SELECT O.cdOS, COALESCE((SELECT SUM(F.vlFatura) FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = "
        "FO.idFatura WHERE FO.idOS = O.idOS AND F.flExcluida = 0), 0) AS vl FROM funOS O "
        "JOIN tbgPessoaFisica PF ON PF.idPessoa = O.idPessoaFalecida "
        "WHERE O.flOSDeMembro = 0 AND PF.dtFalecimento >= :de AND PF.dtFalecimento < :ate");
    // The orders dated in the month whose death lies before it. A death on 31/10 with its order on
    // 01/11 is revenue of November but belongs to October's average ticket.
    const QString mortesAntes = QStringLiteral(
        "SELECT O.cdOS, COALESCE((SELECT SUM(F.vlFatura) FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = "
        "FO.idFatura WHERE FO.idOS = O.idOS AND F.flExcluida = 0), 0) AS vl FROM funOS O "
        "JOIN tbgPessoaFisica PF ON PF.idPessoa = O.idPessoaFalecida "
        "WHERE O.dtOS >= :de AND O.dtOS < :ate AND PF.dtFalecimento < :de");
    confere({
        {"ticket per order against the books", "an order of a death of the month billed its live instalments",
         [&] { return porOrdem(ticket.MontaRelatorio(), "vlLancado"); },
         [&] { return soma(dasMortes, QStringLiteral("cdOS"), QStringLiteral("vl"), mesInteiro); }},
        {"ticket against revenue detail", "an order in both billed the same",
         [&] {
             // Each side keeps the orders the other has, so both end up with the same keys and
             // only the amounts can differ. Which orders are listed is settled by the first row
             // and by the next one.
             return soEm(porOrdem(ticket.MontaRelatorio(), "vlLancado"),
                         porOrdem(exq::reports_finance::ConsultaAnaliticoDasOS(a), "vlTotal"));
         },
         [&] {
             return soEm(porOrdem(exq::reports_finance::ConsultaAnaliticoDasOS(a), "vlTotal"),
                         porOrdem(ticket.MontaRelatorio(), "vlLancado"));
         }},
        // Intended: the average ticket counts an order of a death in the month of the death, the
        // revenue in the month of the order.
        {"revenue orders the ticket leaves out", "they are the month's orders of a death in the month before",
         [&] {
             // The amount is compared together with the key, so the orders left out must also show
             // what the books say they were invoiced.
             return foraDe(porOrdem(exq::reports_finance::ConsultaAnaliticoDasOS(a), "vlTotal"),
                           porOrdem(ticket.MontaRelatorio(), "vlLancado"));
         },
         [&] { return soma(mortesAntes, QStringLiteral("cdOS"), QStringLiteral("vl"), mesInteiro); }},
        {"ranking per attendant's branch against the list", "a branch's total is its orders' billed",
         [&] { return grupo(ticket.MontaRankingFilial(), "FilialAdmAtendente", "Total"); },
         [&] {
             // Takes the branch from the list's own column, so the ranking is checked for how it
             // groups; what each order billed was checked against the books above.
             Figura r;
             const ComandoSql c = ticket.MontaRelatorio();
             exq::db::Query q(db(), c.sql, c.params);
             while (q.next())
                 r[q.text(QStringLiteral("FilialAdmAtendente"))] += q.money(QStringLiteral("vlLancado")).cents();
             return r;
         }},
        {"ranking per attendant against the list", "an attendant's count is the orders he registered",
         [&] { return grupo(ticket.MontaRankingAtendente(), "nmPessoa", "Qtd"); },
         [&] {
             // One row of the list is one order, so adding 1 per row gives the attendant's count.
             Figura r;
             const ComandoSql c = ticket.MontaRelatorio();
             exq::db::Query q(db(), c.sql, c.params);
             while (q.next())
                 r[q.text(QStringLiteral("nmPessoa"))] += 1;
             return r;
         }},
        {"daily summary against the list", "a day's total is the billed of the orders of its deaths",
         [&] { return grupo(ticket.MontaResumoDiario(), "dtOS", "Total"); },
         [&] {
             // The daily summary gives its day as text in this format, so the list's date is
             // written the same way to produce equal keys.
             Figura r;
             const ComandoSql c = ticket.MontaRelatorio();
             exq::db::Query q(db(), c.sql, c.params);
             while (q.next())
                 r[q.date(QStringLiteral("dtOS")).toString(QStringLiteral("dd/MM/yyyy"))] +=
                     q.money(QStringLiteral("vlLancado")).cents();
             return r;
         }},
        {"regional summary against the list", "a regional's total is its orders' billed",
         [&] { return grupo(ticket.MontaResumoRegional(), "nmRegional", "Total"); },
         [&] {
             // The same adding up by region. The list carries the region's name, so no second
             // statement is needed to find it.
             Figura r;
             const ComandoSql c = ticket.MontaRelatorio();
             exq::db::Query q(db(), c.sql, c.params);
             while (q.next())
                 r[q.text(QStringLiteral("nmRegional"))] += q.money(QStringLiteral("vlLancado")).cents();
             return r;
         }},
    });
}

// The ceremonial costs: the summary against its detail and the ceremonials' cost items, and the
// workbook's grand totals against the preview's figures, losses included.
TEST_P(RelatoriosConcordam, CustosDoCerimonial)
{
    confereMes();
    using exq::commissions::LinhaDetalheCustos;
    using exq::commissions::LinhaResumoCustos;
    // The end is the last day itself, whereas the statement below uses the day after as its open
    // end; both cover the same days.
    const exq::commissions::FiltroResultadoCerimonial filtro{.inicio = mes.primeiroDia, .fim = mes.ultimoDia};
    // Read once and shared by the rows below: these are lists in memory, not statements to run
    // again. They are the figures the workbook is compared with too.
    const QList<LinhaResumoCustos> resumo = exq::commissions::LeResumoCustos(db(), filtro);
    const QList<LinhaDetalheCustos> detalhe = exq::commissions::LeDetalheCustos(db(), filtro);
    // The caller names the member to add, so one loop serves sales, costs, commission and
    // liquidity. Amounts turn into centavos when they are added to the branch.
    const auto doResumo = [&](const std::function<exq::Money(const LinhaResumoCustos&)>& valor) {
        Figura r;
        for (const LinhaResumoCustos& l : resumo)
            r[l.nmFilial] += valor(l).cents();
        return r;
    };
    const auto doDetalhe = [&](const std::function<exq::Money(const LinhaDetalheCustos&)>& valor) {
        Figura r;
        for (const LinhaDetalheCustos& l : detalhe)
            r[l.nmFilial] += valor(l).cents();
        return r;
    };
    // The books: the period's ceremonials of the branches a service management covers, and
    // their cost items.
    const QString custos =
        QStringLiteral("SELECT F.nmFilial, CE.vlGrafica + CE.vlRozorizevuzi + CE.vlAdornos + CE.vlDeslocamentoPadre + "
                       "CE.vlOutrosCustos AS vl FROM cerCerimonial CE JOIN tbgFilial F ON F.idFilial = CE.idFilial "
                       "WHERE CE.dtCerimonial >= :de AND CE.dtCerimonial < :ate AND EXISTS (SELECT 1 FROM "
                       "cerGerenteServicoFilial G WHERE G.idFilial = CE.idFilial)");
    // The branch's coverage is tested with EXISTS, so a branch with several service managers does
    // not have its ceremonials added once for each of them.
    const exq::db::SqlParams mesInteiro{{":de", mes.primeiroDia}, {":ate", mes.ultimoDia.addDays(1)}};

    // Made before the button is used, and holds the desktop's opener back until the test ends.
    AberturasDeLivro aberturas;
    // Created through the registry, as the program opens its screens by name. The cast gives null
    // when the name is not registered for this class, which the ASSERT catches before the pointer
    // is used.
    std::unique_ptr<TfrmImpCustosCerimonial> tela(
        qobject_cast<TfrmImpCustosCerimonial*>(ScreenRegistry::create(QStringLiteral("TfrmImpCustosCerimonial"))));
    ASSERT_TRUE(tela);
    tela->show();
    tela->edtDtIni->setTexto(mes.primeiroDia.toString(QStringLiteral("dd/MM/yyyy")));
    tela->edtDtFim->setTexto(mes.ultimoDia.toString(QStringLiteral("dd/MM/yyyy")));
    // The workbook is asked for with its detail lines, so the grand total has to be looked up
    // rather than expected in a fixed row.
    tela->chkDetalhamento->setChecked(true);
    const QString caminho = tela->btnExcellClick();
    ASSERT_FALSE(caminho.isEmpty());
    const exq::test::XlsxReader livro(caminho, 1);
    ASSERT_TRUE(livro.failure().isEmpty()) << livro.failure().toStdString();
    // Looks in column A for the first row labelled TOTAL GERAL, up to row 199. Zero stands for not
    // found, which works because rows are numbered from 1; the ASSERT after the loop stops the
    // test in that case.
    int geral = 0;
    for (int linha = 1; linha < 200 && !geral; ++linha)
        if (livro.cell(QStringLiteral("A%1").arg(linha)).value == QStringLiteral("TOTAL GERAL"))
            geral = linha;
    ASSERT_GT(geral, 0);
    // Wraps a single cell in a map with one key, so that confere can compare it. llround treats
    // losses like gains: -12.34 becomes -1234.
    const auto totalGeral = [&](const char* coluna) {
        return Figura{
            {QStringLiteral("TOTAL GERAL"),
             std::llround(livro.cell(QString::fromLatin1(coluna) + QString::number(geral)).value.toDouble() * 100)}};
    };
    // Adds up the summary over all branches under the same key as totalGeral. The sum is made as
    // money and turned into centavos at the end.
    const auto somaDoResumo = [&](const std::function<exq::Money(const LinhaResumoCustos&)>& valor) {
        exq::Money t;
        for (const LinhaResumoCustos& l : resumo)
            t += valor(l);
        return Figura{{QStringLiteral("TOTAL GERAL"), t.cents()}};
    };
    // The summary, the detail and the books are compared per branch, the workbook by its grand
    // totals. If a branch's liquidity is 700,00 after 300,00 of staff premiums, its ceremonials
    // must add up to 1.000,00.
    confere({
        {"summary sold against detail", "a branch's sales are its ceremonials' components",
         [&] { return doResumo([](const auto& l) { return l.vendido; }); },
         [&] { return doDetalhe([](const auto& l) { return l.valor; }); }},
        {"summary costs against detail", "a branch's costs are its ceremonials' costs",
         [&] { return doResumo([](const auto& l) { return l.custos; }); },
         [&] { return doDetalhe([](const auto& l) { return l.custos; }); }},
        {"summary commission against detail", "a branch's ceremonialists' commission is its ceremonials'",
         [&] { return doResumo([](const auto& l) { return l.comissao; }); },
         [&] { return doDetalhe([](const auto& l) { return l.cerimonialistas; }); }},
        // Intended: the summary's "Liquidez" takes the staff premiums of the branch away, which
        // no single ceremonial carries.
        {"summary liquidity against detail", "a branch's liquidity and staff premiums are its ceremonials' liquidity",
         [&] { return doResumo([](const auto& l) { return l.liquidez + l.equipe; }); },
         [&] { return doDetalhe([](const auto& l) { return l.liquidez; }); }},
        {"detail costs against the cost items", "a ceremonial's costs are its five items",
         [&] { return doDetalhe([](const auto& l) { return l.custos; }); },
         [&] {
             // Compares two members of the same rows: the total against the five items it is made
             // of. A cost kind added to the total has to be added here as well.
             return doDetalhe(
                 [](const auto& l) { return l.grafica + l.rozorizevuzi + l.adornos + l.deslocamento + l.outros; });
         }},
        // Intended: a branch no service management covers has no ceremonial result to report.
        {"detail costs against the books", "the covered branches' costs are their ceremonials' cost items",
         [&] { return doDetalhe([](const auto& l) { return l.custos; }); },
         [&] { return soma(custos, QStringLiteral("nmFilial"), QStringLiteral("vl"), mesInteiro); }},
        {"workbook sold against the preview", "the grand total sold is the summary's", [&] { return totalGeral("B"); },
         [&] { return somaDoResumo([](const auto& l) { return l.vendido; }); }},
        {"workbook costs against the preview", "the grand total of costs is the summary's",
         [&] { return totalGeral("E"); }, [&] { return somaDoResumo([](const auto& l) { return l.custos; }); }},
        {"workbook liquidity against the preview", "the grand liquidity is the summary's, losses included",
         [&] { return totalGeral("I"); }, [&] { return somaDoResumo([](const auto& l) { return l.liquidez; }); }},
    });
}

// The compliments and complaints the after-service calls wrote: the list against its summaries,
// the summaries against each other, and both against the books and the calls the month made.
TEST_P(RelatoriosConcordam, ElogiosEReclamacoes)
{
    confereMes();
    // The list and its summaries are taken from one screen with one set of filters, so they
    // describe the same notes.
    TfrmImpElogiosReclamacoes tela;
    tela.show();
    tela.medtDtIni->setTexto(mes.primeiroDia.toString(QStringLiteral("dd/MM/yyyy")));
    tela.medtDtFim->setTexto(mes.ultimoDia.toString(QStringLiteral("dd/MM/yyyy")));
    tela.ColetaFiltros();
    // The comparisons count compliments and complaints together. If the screen started with a
    // narrower scope, its lists would lack one of the two and each row would fail for that one
    // reason.
    ASSERT_EQ(tela.escopo(), TfrmImpElogiosReclamacoes::Escopo::Todas);
    // Keys are trimmed, so blanks around a text do not make two kinds out of one. Without a column
    // the rows are counted, which is how the list is compared with its summaries.
    const auto conta = [&](const ComandoSql& c, const char* chave, const char* coluna) {
        Figura r;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            r[q.value(QString::fromLatin1(chave)).toString().trimmed()] +=
                coluna ? q.value(QString::fromLatin1(coluna)).toLongLong() : 1;
        return r;
    };
    // The books: the notes on the month's orders, with their kind, grade and subject.
    const exq::db::SqlParams mesInteiro{{":de", mes.primeiroDia}, {":ate", mes.ultimoDia.addDays(1)}};
    // The period is that of the order, not the day the note was written: a note made later on an
    // order of the month counts. Each note is joined to one kind and one subject, so the statement
    // gives a row per note.
    const QString notas = QStringLiteral("SELECT TI.nmTipoInclusao, IE.vlNota, TA.nmTipoAssunto, IE.idOS "
                                         "FROM funInformacaoExtra IE JOIN funOS O ON O.idOS = IE.idOS "
                                         "JOIN FunTipoInclusao TI ON TI.idTipoInclusao = IE.idTipoInclusao "
                                         "JOIN funTipoAssunto TA ON TA.idTipoAssunto = IE.idTipoAssunto "
                                         "WHERE O.dtOS >= :de AND O.dtOS < :ate");
    // The books: the concluded calls of the month's orders.
    const QString concluidas = QStringLiteral("SELECT P.idPosOS FROM funPosOS P JOIN funOS O ON O.idOS = P.idOS "
                                              "WHERE P.dtFinalizado IS NOT NULL AND O.dtOS >= :de AND O.dtOS < :ate");
    confere({
        {"list per kind against summary per kind", "each kind lists as many notes as its summary counts",
         [&] { return conta(tela.MontaRelatorio(), "nmTipoInclusao", nullptr); },
         [&] { return conta(tela.MontaSintER(), "nmTipoInclusao", "quantidade"); }},
        {"summary per kind against the books", "a kind counts the notes of that kind on the month's orders",
         [&] { return conta(tela.MontaSintER(), "nmTipoInclusao", "quantidade"); },
         [&] { return soma(notas, QStringLiteral("nmTipoInclusao"), QString(), mesInteiro); }},
        {"summary per kind against the calls made", "each concluded call wrote one note of its kind",
         [&] { return conta(tela.MontaSintER(), "nmTipoInclusao", "quantidade"); },
         [&] {
             // The generator's own count, independent of the tables: a note that was lost or
             // written twice shows here even when the report and the books agree.
             Figura r;
             for (auto it = mes.notasPorTipo.cbegin(); it != mes.notasPorTipo.cend(); ++it)
                 r[it.key()] = it.value();
             return r;
         }},
        {"list's calls against the concluded calls", "the list shows every concluded call of the month once",
         [&] {
             // The value is set to 1 and not added, so this compares which calls appear in the
             // list. The number of rows is covered by the comparison per kind.
             Figura r;
             const ComandoSql c = tela.MontaRelatorio();
             exq::db::Query q(db(), c.sql, c.params);
             while (q.next())
                 r[q.value(QStringLiteral("idPosOS")).toString()] = 1;
             return r;
         },
         [&] {
             Figura r;
             exq::db::Query q(db(), concluidas, mesInteiro);
             while (q.next())
                 r[q.value(QStringLiteral("idPosOS")).toString()] = 1;
             return r;
         }},
        {"totals against summary per kind", "the totals' compliments and complaints are the kinds' counts",
         [&] {
             // The totals are one row with a column for each kind, so it is turned into the three
             // keys that the other side builds from its rows.
             Figura r;
             const ComandoSql c = tela.MontaResumo();
             exq::db::Query q(db(), c.sql, c.params);
             if (q.next()) {
                 r[QStringLiteral("ELOGIO")] = q.integer(QStringLiteral("elogios"));
                 r[QStringLiteral("RECLAMAÇÃO")] = q.integer(QStringLiteral("reclamacoes"));
                 r[QStringLiteral("total")] = q.integer(QStringLiteral("quantidade"));
             }
             return r;
         },
         [&] {
             Figura r = conta(tela.MontaSintER(), "nmTipoInclusao", "quantidade");
             // The total is taken from the two kinds alone. Should the summary hold a third kind,
             // its key would remain in this map with no counterpart on the other side, and the row
             // would fail.
             r[QStringLiteral("total")] = r.value(QStringLiteral("ELOGIO")) + r.value(QStringLiteral("RECLAMAÇÃO"));
             return r;
         }},
        {"summary per grade against the books", "a grade counts the notes given it",
         [&] { return conta(tela.MontaSintNota(), "vlNota", "quantidade"); },
         [&] { return soma(notas, QStringLiteral("vlNota"), QString(), mesInteiro); }},
        {"summary per subject against the books", "a subject counts the notes filed under it",
         [&] { return conta(tela.MontaSintAssunto(), "nmTipoAssunto", "Qtd"); },
         [&] { return soma(notas, QStringLiteral("nmTipoAssunto"), QString(), mesInteiro); }},
        {"summary per user against the list", "a user's total is the list's notes of his calls",
         [&] { return conta(tela.MontaSintUsuario(), "nmUsuario", "qtdTotal"); },
         [&] { return conta(tela.MontaRelatorio(), "nmUsuario", nullptr); }},
        {"summary per place against summary per kind", "the places' counts add up to the kinds' counts",
         [&] {
             // Places and kinds have no key in common, so both are reduced to one sum. Without any
             // rows the key is not created either, and confere's check for empty figures still
             // works.
             Figura r;
             for (const qint64 n : conta(tela.MontaSintLocal(), "nmLocal", "quantidade"))
                 r[QStringLiteral("total")] += n;
             return r;
         },
         [&] {
             Figura r;
             for (const qint64 n : conta(tela.MontaSintER(), "nmTipoInclusao", "quantidade"))
                 r[QStringLiteral("total")] += n;
             return r;
         }},
    });
}

// The requests to delete an order: the report against the orders the month made by mistake and
// deleted on a granted request, and those orders against every report of the month's orders.
TEST_P(RelatoriosConcordam, SolicitacoesDeExclusao)
{
    confereMes();
    // The period here is the day of the request, as the statement in the second row of the table
    // shows.
    TfrmImpSolicitacaoExclusoes tela;
    tela.show();
    tela.edtDtIni->setTexto(mes.primeiroDia.toString(QStringLiteral("dd/MM/yyyy")));
    tela.edtDtFim->setTexto(mes.ultimoDia.toString(QStringLiteral("dd/MM/yyyy")));
    tela.ColetaFiltros();
    // The ids the generator noted when it deleted the orders. The orders are gone from the
    // database, so apart from the requests this is the record of them.
    const auto excluidas = [&] {
        Figura r;
        for (const int os : std::as_const(mes.excluidas))
            r[QString::number(os)] = 1;
        return r;
    };
    // Adds instead of setting 1: an order listed twice would show 2 against the 1 of the deleted
    // orders. With soRemovidas the rows are narrowed to the requests answered with the removal.
    const auto relatorio = [&](bool soRemovidas) {
        Figura r;
        const ComandoSql c = tela.MontaRelatorio();
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            if (!soRemovidas || q.text(QStringLiteral("dsAtendimento")) == QStringLiteral("OS REMOVIDA"))
                r[q.value(QStringLiteral("idOS")).toString()] += 1;
        return r;
    };
    const exq::db::SqlParams mesInteiro{{":de", mes.primeiroDia}, {":ate", mes.ultimoDia.addDays(1)}};
    confere({
        {"report's granted requests against the orders deleted", "each order deleted shows its one granted request",
         [&] { return relatorio(true); }, excluidas},
        {"report against the books", "every request of the month is listed once, answered or not",
         [&] { return relatorio(false); },
         [&] {
             // Counts the requests per order, so two requests for the same order give 2 on both
             // sides. Whether they were answered plays no part.
             return soma(QStringLiteral("SELECT idOS FROM funSolicitacao WHERE dtSolicitacao >= :de AND "
                                        "dtSolicitacao < :ate"),
                         QStringLiteral("idOS"), QString(), mesInteiro);
         }},
        {"orders deleted against the books", "a granted request leaves nothing of its order behind", excluidas,
         [&] {
             // An order that left a row behind in one of the three tables is dropped from the
             // result, while the generator's list still has it. If order 57 were deleted but kept
             // a history row, 57=1 would stand on one side only.
             return soma(QStringLiteral("SELECT S.idOS FROM funSolicitacao S WHERE S.dsAtendimento = 'OS REMOVIDA' "
                                        "AND NOT EXISTS (SELECT 1 FROM funOS O WHERE O.idOS = S.idOS) "
                                        "AND NOT EXISTS (SELECT 1 FROM funComponenteOS C WHERE C.idOS = S.idOS) "
                                        "AND NOT EXISTS (SELECT 1 FROM funHistoricoOS H WHERE H.idOs = S.idOS)"),
                         QStringLiteral("idOS"), QString());
         }},
        {"orders of the month against the orders made", "the month's orders are those made less those deleted",
         [&] {
             // The generator's list of orders against the table itself, in both directions: an
             // order that vanished unasked and one that should have been deleted are both found.
             Figura r;
             for (const int os : std::as_const(mes.ordens))
                 r[QString::number(os)] = 1;
             return r;
         },
         [&] {
             return soma(QStringLiteral("SELECT idOS FROM funOS WHERE dtOS >= :de AND dtOS < :ate"),
                         QStringLiteral("idOS"), QString(), mesInteiro);
         }},
    });
}

// The attendants' premiums, simple (per paid instalment) and detailed (per component line):
// the same attendants on the same orders, with the same shares, against the books.
// Intended: the premium itself is worked out otherwise in each (the simple by the premium rules
// on each instalment paid, the detailed by the lines' allowances), so the amounts are not paired;
// and the detailed joins each line's component to its plan service, so it lists only the lines
// (and orders) of components that name one.
TEST_P(RelatoriosConcordam, PremiacaoAtendenteSimplesEDetalhada)
{
    confereMes();
    namespace cm = exq::commissions;
    // One filter for both commands, so the period is certain to be the same.
    cm::FiltroPremiacaoAtendente f;
    f.inicio = mes.primeiroDia;
    f.fim = mes.ultimoDia;
    // The commands are built once and run anew for each figure. The simple one needs the
    // connection to be built, the detailed one only the filter.
    const cm::ComandoPremiacao simples = cm::ComandoPremiacaoAtendente(db(), f);
    const cm::ComandoPremiacao detalhada = cm::ComandoPremiacaoAtendenteDetalhado(f);
    // The orders with a line of a component that names a plan service.
    QSet<QString> comServico;
    {
        // The detailed report can list these orders alone, so the simple one is narrowed to them
        // when the two are compared. DISTINCT is there because an order may have several such
        // lines.
        exq::db::Query q(db(), QStringLiteral("SELECT DISTINCT CO.idOS FROM funComponenteOS CO JOIN funComponente C "
                                              "ON C.idComponente = CO.idComponente WHERE C.idServico IS NOT NULL"));
        while (q.next())
            comServico.insert(q.value(QStringLiteral("idOS")).toString());
    }
    // A figure per attendant and order (and, for the shares, the share's base): the rows'
    // count, or 1 for each pair, or the share's part; optionally only orders with a service.
    enum class Medida { Linhas, Pares, Partes };
    // One reader for both commands, which share the names of the columns used here. Linhas adds up
    // the rows, Pares notes that the pair exists, and Partes keeps the share.
    const auto figura = [&](const cm::ComandoPremiacao& c, Medida m, bool soComServico) {
        Figura r;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next()) {
            const QString os = q.value(QStringLiteral("idOS")).toString();
            // Set for the simple report when it is held against the detailed one; the comparisons
            // with the books pass false and take all rows.
            if (soComServico && !comServico.contains(os))
                continue;
            // For the shares the base becomes part of the key. If user 3 sold 600,00 and user 4
            // 400,00 of order 57, the entries are 3|57|100000 = 60000 and 4|57|100000 = 40000. A
            // wrong base then shows up as another key, and repeated rows of the pair overwrite one
            // another instead of adding up.
            QString chave = q.value(QStringLiteral("idUsuario")).toString() + u'|' + os;
            if (m == Medida::Partes)
                r[chave + u'|' + q.value(QStringLiteral("vlBaseComissionada")).toString()] =
                    q.value(QStringLiteral("vlParteUsuario")).toLongLong();
            else if (m == Medida::Pares)
                r[chave] = 1;
            else
                r[chave] += 1;
        }
        return r;
    };
    // Adds what was paid over the rows of an attendant and order, one for each instalment. The
    // amounts are money, unlike the plain counts that figura gives.
    const auto pagoPorPar = [&] {
        Figura r;
        exq::db::Query q(db(), simples.sql, simples.params);
        while (q.next())
            r[q.value(QStringLiteral("idUsuario")).toString() + u'|' + q.value(QStringLiteral("idOS")).toString()] +=
                q.money(QStringLiteral("vlPago")).cents();
        return r;
    };
    // The books: the instalments, not of an agreement, paid in the month; the sellers of each
    // order's lines; what each sold of it.
    const exq::db::SqlParams periodo{{":de", QDateTime(mes.primeiroDia, QTime(0, 0))},
                                     {":ate", QDateTime(mes.ultimoDia.addDays(1), QTime(0, 0))}};
    // Instalments of an agreement are left out, as they earn no premium in the simple report. This
    // text is put as a subquery into the statements below, which rely on its columns idOS and
    // vlPago.
    const QString pagas = QStringLiteral("SELECT FO.idOS, F.idFatura, F.vlPago FROM funFaturaOS FO "
                                         "JOIN cntFatura F ON F.idFatura = FO.idFatura WHERE F.flExcluida = 0 "
                                         "AND F.dtPago >= :de AND F.dtPago < :ate AND NOT EXISTS "
                                         "(SELECT 1 FROM funFaturaAcordoOS A WHERE A.idFatura = F.idFatura)");
    // DISTINCT gives a seller one row per order. Without it a seller with three lines would have
    // each paid instalment counted three times after the join.
    const QString vendedores = QStringLiteral("SELECT DISTINCT idOS, idUsuarioComissiona AS idUsuario "
                                              "FROM funComponenteOS WHERE idUsuarioComissiona > 0");
    // The key is read from an alias V, so each statement that starts with this piece has to call
    // its sellers V. The order of user and order must match the key in figura.
    const QString par =
        QStringLiteral("CAST(V.idUsuario AS VARCHAR(20)) || '|' || CAST(V.idOS AS VARCHAR(20)) AS chave, ");
    // Runs a statement of the books for the month and adds valor per chave. The same loop gives
    // counts when valor is 1 and sums when it is an amount.
    const auto livros = [&](const QString& sql) {
        Figura r;
        exq::db::Query q(db(), sql, periodo);
        while (q.next())
            r[q.value(QStringLiteral("chave")).toString()] += q.integer(QStringLiteral("valor"));
        return r;
    };
    confere({
        {"attendants and orders: detailed against simple",
         "both name the same attendants on the same orders (those with a line of a plan service)",
         [&] { return figura(detalhada, Medida::Pares, false); }, [&] { return figura(simples, Medida::Pares, true); }},
        {"shares: detailed against simple", "an attendant's share of an order is the same in both",
         [&] { return figura(detalhada, Medida::Partes, false); },
         [&] { return figura(simples, Medida::Partes, true); }},
        {"simple against the books", "an attendant's rows of an order are its instalments paid in the month",
         [&] { return figura(simples, Medida::Linhas, false); },
         [&] {
             // Joins each instalment paid with each seller of its order: two instalments and two
             // sellers make four rows, two for each seller.
             return livros(QStringLiteral("SELECT ") + par + QStringLiteral("1 AS valor FROM (") + pagas +
                           QStringLiteral(") P JOIN (") + vendedores + QStringLiteral(") V ON V.idOS = P.idOS"));
         }},
        {"simple paid against the books", "an attendant's paid sum of an order is what was paid of it in the month",
         pagoPorPar,
         [&] {
             // Each seller is set against the whole amount paid and not against his part of it:
             // for 500,00 paid on an order with two sellers, both have 50000. The part is compared
             // separately, in the rows on shares.
             return livros(QStringLiteral("SELECT ") + par + QStringLiteral("P.vlPago AS valor FROM (") + pagas +
                           QStringLiteral(") P JOIN (") + vendedores + QStringLiteral(") V ON V.idOS = P.idOS"));
         }},
        {"detailed against the books", "an attendant's rows of an order are its lines of plan services",
         [&] { return figura(detalhada, Medida::Linhas, false); },
         [&] {
             // The lines are joined by order and not by seller, so each seller of the order is
             // given all its lines of plan services, whoever sold them. The order also needs an
             // instalment paid in the month, which the condition at the end asks for.
             return livros(QStringLiteral("SELECT ") + par + QStringLiteral("1 AS valor FROM (") + vendedores +
                           QStringLiteral(") V JOIN funComponenteOS CO ON CO.idOS = V.idOS JOIN funComponente C ON "
                                          "C.idComponente = CO.idComponente WHERE C.idServico IS NOT NULL AND "
                                          "V.idOS IN (SELECT idOS FROM (") +
                           pagas + QStringLiteral(") P)"));
         }},
        {"shares against the books", "an attendant's share is the value he sold over the value sold with a seller",
         [&] { return figura(simples, Medida::Partes, false); },
         [&] {
             // The part is what the seller's own lines are worth, the base what all the lines with
             // a seller are worth; lines without one are in neither. A base of zero or less is
             // left out, as no share can be taken of it. The base is cast to text to form the same
             // key as in figura.
             return livros(
                 QStringLiteral("SELECT CAST(S.idUsuario AS VARCHAR(20)) || '|' || CAST(S.idOS AS VARCHAR(20)) || '|' "
                                "|| CAST(B.base AS VARCHAR(20)) AS chave, S.parte AS valor FROM (SELECT idOS, "
                                "idUsuarioComissiona AS idUsuario, SUM(qtComponente * vlComponente - vlDesconto) AS "
                                "parte FROM funComponenteOS WHERE idUsuarioComissiona > 0 GROUP BY idOS, "
                                "idUsuarioComissiona) S JOIN (SELECT idOS, SUM(qtComponente * vlComponente - "
                                "vlDesconto) AS base FROM funComponenteOS WHERE idUsuarioComissiona > 0 GROUP BY idOS) "
                                "B ON B.idOS = S.idOS WHERE B.base > 0 AND S.idOS IN (SELECT idOS FROM (") +
                 pagas + QStringLiteral(") P)"));
         }},
    });
}

// The tests take the engine as a parameter, so they run only once they are instantiated; this
// creates them for the database engines.
EXQ_INSTANTIATE_DB_TEST(RelatoriosConcordam);

} // namespace
