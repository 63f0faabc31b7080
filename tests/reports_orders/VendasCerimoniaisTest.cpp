// The ceremonial sales' selection and the per-branch derived table of a period, on both engines:
// the competence's days (end exclusive), a line's own selling branch before the order's
// receiving branch, sub-components at their catalogue value, the registered ceremonial ("Sim",
// "Não", also for a sub-component), the deployment's service left out of the orders only, a
// branch without manager left out, and the quarters; the screen over them: the competence's month,
// each ordering, the summary, the statistics against each floor (none for a floor of 0), the
// statistics page printed only when asked, and a bad competence.
#include "reports_orders/VendasCerimoniais.h"
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_orders/Public.h"
#include "reports_orders/screens/ufrmImpOSVendaCerimonial.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <functional>

#include <QDateTime>
#include <algorithm>

namespace {

using exq::reports_orders::FiltroCerimonial;
using exq::test::FechaPrevias;

// Regional NORTE with branches CENTRO and LESTE under its manager and OESTE under none;
// ceremonial services MISSA (R$ 100,00), COROA (R$ 15,00) and TAXA (the deployment's 1393), and
// FLOR, which is not ceremonial:
// - order 10 on 01/02/2024 00:00 received at CENTRO: 2 MISSA x R$ 100,00 less R$ 10,00 (a
//   ceremonial registered), a TAXA, a COROA sold by LESTE, a FLOR holding 2 COROA;
// - order 11 on 29/02 23:00 received at OESTE: MISSA; order 12 on 01/03 00:00 and order 13 on
//   31/01 at CENTRO: MISSA; order 14 on 10/05 at CENTRO: COROA;
// - sale 20 on 15/02 at LESTE: TAXA R$ 40,00; sale 21 on 10/02 at LESTE: MISSA sold by CENTRO,
//   a ceremonial registered.
class VendasCerimoniais : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        // The base opens the session first; when it skips the test, IsSkipped is true and the rows
        // below must not be attempted. The method only returns from itself, so derived fixtures
        // have to repeat the check after calling it.
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        const int norte =
            id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('NORTE') RETURNING idRegional"));
        centro = filial(QStringLiteral("CENTRO"), norte);
        leste = filial(QStringLiteral("LESTE"), norte);
        const int oeste = filial(QStringLiteral("OESTE"), norte);
        usuario = id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES ('GERENTE', 1) "
                                    "RETURNING idPessoa"));
        // OESTE is created but not handed to the manager, which is what keeps order 11 out of each
        // expected list, although its date falls within February.
        gerente(norte, {centro, leste});
        // Money is an integer count of cents: 10000 is R$ 100,00. Order and sale lines point to a
        // component rather than to the service, so each service is wrapped in one and the
        // component's id is kept.
        const int missa = componente(servico(QStringLiteral("MISSA"), 10000, true));
        const int coroa = componente(servico(QStringLiteral("COROA"), 1500, true));
        const int flor = componente(servico(QStringLiteral("FLOR"), 2000, false));
        // This service is inserted with an explicit id because fevereiro() and the yearly table
        // name it by that number. The other services take whatever id the database gives them.
        db().exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, vlServico, flCerimonial) VALUES "
                                 "(1393, 'TAXA', 5000, 1)"));
        const int taxa = componente(1393);

        // Midnight of the first day is the earliest instant February includes, so this order also
        // checks that the start of the period is inclusive.
        const int os10 = ordem(10, QDateTime(QDate(2024, 2, 1), QTime(0, 0)), centro);
        // The discount belongs to the whole line, not to each unit: 2 x 10000 - 1000 = 19000, the
        // value the tests expect.
        linhaOS(os10, missa, 2, 10000, 1000, 0);
        linhaOS(os10, taxa, 1, 5000, 0, 0);
        // The line's price of 3000 differs from the catalogue's 1500 on purpose of the numbers: a
        // row of quantity 1 worth 3000 can only come from the line's own value.
        linhaOS(os10, coroa, 1, 3000, 0, leste);
        // FLOR is not ceremonial and never appears itself, but the 2 COROA it holds do, at 2 x
        // 1500 = 3000. The line has no selling branch, so they count for CENTRO, the order's
        // receiving branch.
        const int linhaFlor = linhaOS(os10, flor, 1, 2000, 0, 0);
        db().exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, "
                                 "qtSubComponenteOs) VALUES (:l, :c, 2)"),
                  {{":l", linhaFlor}, {":c", coroa}});
        cerimonial(QStringLiteral("idOS"), os10, missa);
        // One registration for the order and the component covers both COROA rows of order 10: the
        // line sold by LESTE and the sub-component inside FLOR.
        cerimonial(QStringLiteral("idOS"), os10, coroa);
        linhaOS(ordem(11, QDateTime(QDate(2024, 2, 29), QTime(23, 0)), oeste), missa, 1, 10000, 0, 0);
        // The first instant of March is outside February's exclusive end, yet inside the first
        // quarter, so the same row is absent from the monthly lists and present in the yearly
        // sums.
        linhaOS(ordem(12, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), centro), missa, 1, 10000, 0, 0);
        linhaOS(ordem(13, QDateTime(QDate(2024, 1, 31), QTime(12, 0)), centro), missa, 1, 10000, 0, 0);
        linhaOS(ordem(14, QDateTime(QDate(2024, 5, 10), QTime(12, 0)), centro), coroa, 1, 3000, 0, 0);
        // The same service that is left out of order 10 stays here, since the exclusion applies to
        // orders and not to sales.
        linhaVenda(venda(20, QDate(2024, 2, 15)), taxa, 4000, 0);
        // The sale is made at LESTE but its line names CENTRO as seller, so the row must be
        // counted for CENTRO.
        const int v21 = venda(21, QDate(2024, 2, 10));
        linhaVenda(v21, missa, 10000, centro);
        cerimonial(QStringLiteral("idVenda"), v21, missa);
    }

    // Runs a statement that gives a single id, either an INSERT with RETURNING or a SELECT, and
    // hands it back as an int.
    int id(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }
    int filial(const QString& nome, int regional)
    {
        return id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idRegional) VALUES (:n, :r) RETURNING idFilial"),
                  {{":n", nome}, {":r", regional}});
    }
    // A branch is under a manager through its row in cerGerenteServicoFilial, one for each branch
    // given. The same person fills the user, supervisor and coordinator columns, so usuario must
    // be set before the call.
    void gerente(int regional, const QList<int>& filiais)
    {
        const int g = id(QStringLiteral("INSERT INTO cerGerenteServico (idUsuario, idRegional, idSupervisor, "
                                        "idCoordenador) VALUES (:p, :r, :p, :p) RETURNING idGerenteServico"),
                         {{":p", usuario}, {":r", regional}});
        for (int f : filiais)
            db().exec(
                QStringLiteral("INSERT INTO cerGerenteServicoFilial (idGerenteServico, idFilial) VALUES (:g, :f)"),
                {{":g", g}, {":f", f}});
    }
    int servico(const QString& nome, qint64 valor, bool cerimonial)
    {
        return id(QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, flCerimonial) VALUES (:n, :v, :c) "
                                 "RETURNING idServico"),
                  {{":n", nome}, {":v", valor}, {":c", cerimonial ? 1 : 0}});
    }
    // Here the parameter hides the method of the same name; it is the id that servico() returned,
    // or an id inserted by hand.
    int componente(int servico)
    {
        return id(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"),
                  {{":s", servico}});
    }
    // The given branch is both the registering and the receiving one. A line without its own
    // selling branch falls back to it.
    int ordem(int codigo, const QDateTime& quando, int destino)
    {
        return id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idFilialCadastro, idFilialDestino) VALUES "
                                 "(:c, :d, :f, :f) RETURNING idOS"),
                  {{":c", codigo}, {":d", quando}, {":f", destino}});
    }
    // Pass 0 as filialVenda for a line without a selling branch: it is stored as NULL, so that the
    // order's receiving branch applies. The price is per unit and the discount per line.
    int linhaOS(int os, int componente, int qt, qint64 valor, qint64 desconto, int filialVenda)
    {
        return id(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto, idFilialVenda) VALUES (:os, :c, :q, :v, :d, :f) "
                                 "RETURNING idComponenteOs"),
                  {{":os", os},
                   {":c", componente},
                   {":q", qt},
                   {":v", valor},
                   {":d", desconto},
                   {":f", filialVenda ? QVariant(filialVenda) : QVariant()}});
    }
    // Each sale is made at LESTE, at 15:00 of the given day, so leste must already hold its id
    // when this is called.
    int venda(int codigo, const QDate& dia)
    {
        return id(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idFilialVende) VALUES (:c, :d, :f) "
                                 "RETURNING idVenda"),
                  {{":c", codigo}, {":d", QDateTime(dia, QTime(15, 0))}, {":f", leste}});
    }
    // Quantity is fixed at 1 and the discount at 0, so the row's value equals the price given. As
    // in linhaOS, a filialVenda of 0 becomes NULL and leaves the sale's own branch, LESTE, in
    // force.
    void linhaVenda(int idVenda, int componente, qint64 valor, int filialVenda)
    {
        db().exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto, idFilialVenda) VALUES (:v, :c, 1, :vl, 0, :f)"),
                  {{":v", idVenda},
                   {":c", componente},
                   {":vl", valor},
                   {":f", filialVenda ? QVariant(filialVenda) : QVariant()}});
    }
    // The owner's column name is written into the SQL because a column cannot be a bound
    // parameter; callers pass the literal idOS or idVenda. The registration is stored under
    // CENTRO, yet order 10's COROA sold by LESTE still reads SIM, so the registration's branch
    // does not decide the match.
    void cerimonial(const QString& dono, int chave, int componente)
    {
        db().exec(QStringLiteral("INSERT INTO cerCerimonial (%1, idFilial, dtCadastro, idComponente, "
                                 "idUsuarioCadastro) VALUES (:d, :f, :dt, :c, :u)")
                      .arg(dono),
                  {{":d", chave},
                   {":f", centro},
                   {":dt", QDateTime(QDate(2024, 2, 1), QTime(9, 0))},
                   {":c", componente},
                   {":u", usuario}});
    }

    FiltroCerimonial fevereiro() const
    {
        FiltroCerimonial f;
        f.inicio = QDate(2024, 2, 1);
        // The end is the day after the last one wanted: an order of 29/02 at 23:59:59 is in, one
        // of 01/03 at 00:00 is out.
        f.fimExclusivo = QDate(2024, 3, 1);
        f.servicoForaDasOrdens = 1393;
        return f;
    }
    // "code component value quantity branch ceremonial", sorted.
    QStringList linhas(const FiltroCerimonial& f)
    {
        const exq::reports::ComandoSql c = exq::reports_orders::SelecaoCerimonial(f);
        exq::db::Query q(db(), c.sql, c.params);
        QStringList saida;
        while (q.next())
            saida << QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(q.text(QStringLiteral("cd")), q.text(QStringLiteral("nmComponente")))
                         .arg(q.integer(QStringLiteral("vlComponente")))
                         .arg(q.integer(QStringLiteral("qtComponente")))
                         .arg(q.text(QStringLiteral("nmFilial")), q.text(QStringLiteral("flCerimonial")));
        // Sorting the finished texts makes the comparison independent of the order in which the
        // database gives the rows. Expected lists must therefore be written in text order, where
        // for instance \"OS: 10 COROA 3000 1\" precedes \"OS: 10 COROA 3000 2\".
        std::sort(saida.begin(), saida.end());
        return saida;
    }

    // The ids are filled by SetUp and used by the helpers and the tests. While still 0, a branch
    // id would be taken by linhaOS and linhaVenda as no selling branch.
    int centro = 0;
    int leste = 0;
    int usuario = 0;
};

TEST_P(VendasCerimoniais, TheMonthsRowsByBranchAndRegisteredCeremonial)
{
    const QString os10Missa = QStringLiteral("OS: 10 MISSA 19000 2 CENTRO SIM");
    const QString os10CoroaLeste = QStringLiteral("OS: 10 COROA 3000 1 LESTE SIM");
    const QString os10SubCoroa = QStringLiteral("OS: 10 COROA 3000 2 CENTRO SIM");
    const QString venda20 = QStringLiteral("Venda: 20 TAXA 4000 1 LESTE NÃO");
    const QString venda21 = QStringLiteral("Venda: 21 MISSA 10000 1 CENTRO SIM");
    // The adjustment is a std::function because the branch case captures the fixture to read
    // leste, which a plain function pointer could not hold.
    struct Caso {
        const char* nome;
        std::function<void(FiltroCerimonial&)> ajusta;
        QStringList esperadas;
    };
    // An empty branch list means no restriction, and a service of 0 means none is left out.
    // Ticking LESTE keeps the COROA it sold on an order received at CENTRO, but drops sale 21,
    // made at LESTE and sold by CENTRO. With nothing left out, the order's TAXA appears as NÃO, as
    // no ceremonial was registered for it.
    const Caso casos[] = {
        {"every row once, the service 1393 of the order left out",
         [](FiltroCerimonial&) {},
         {os10CoroaLeste, os10SubCoroa, os10Missa, venda20, venda21}},
        {"Sim",
         [](FiltroCerimonial& f) { f.cadastrado = FiltroCerimonial::Cadastrado::Sim; },
         {os10CoroaLeste, os10SubCoroa, os10Missa, venda21}},
        {"Não", [](FiltroCerimonial& f) { f.cadastrado = FiltroCerimonial::Cadastrado::Nao; }, {venda20}},
        {"a ticked branch", [&](FiltroCerimonial& f) { f.filiais = {leste}; }, {os10CoroaLeste, venda20}},
        {"no service left out",
         [](FiltroCerimonial& f) { f.servicoForaDasOrdens = 0; },
         {os10CoroaLeste, os10SubCoroa, os10Missa, QStringLiteral("OS: 10 TAXA 5000 1 CENTRO NÃO"), venda20, venda21}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case starts from a fresh filter, so one case's adjustment does not carry into the
        // next.
        FiltroCerimonial f = fevereiro();
        caso.ajusta(f);
        EXPECT_EQ(linhas(f), caso.esperadas);
    }
}

// Each row is ceremonial by its own component: a sub-component by its own service, not by the
// line that holds it. A MISSA holding 3 FLOR lists the MISSA alone; the FLOR holding 2 COROA
// lists the COROA.
TEST_P(VendasCerimoniais, EachRowCeremonialByItsOwnComponent)
{
    // SetUp keeps the component ids in local variables, so they are looked up again by the
    // service's name.
    const auto componenteDe = [&](const char* nome) {
        return id(QStringLiteral("SELECT K.idComponente FROM funComponente K JOIN cntServico S ON S.idServico = "
                                 "K.idServico WHERE S.dsServico = :n"),
                  {{":n", QString::fromLatin1(nome)}});
    };
    // No ceremonial is registered for order 15, so its MISSA must read NÃO while order 10's MISSA
    // reads SIM.
    const int os15 = ordem(15, QDateTime(QDate(2024, 2, 20), QTime(8, 0)), centro);
    const int linhaMissa = linhaOS(os15, componenteDe("MISSA"), 1, 10000, 0, 0);
    db().exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs) "
                             "VALUES (:l, :c, 3)"),
              {{":l", linhaMissa}, {":c", componenteDe("FLOR")}});
    FiltroCerimonial f = fevereiro();
    // Restricting to CENTRO removes LESTE's COROA and sale 20 from the expected list, leaving sale
    // 21 because its line was sold by CENTRO.
    f.filiais = {centro};
    EXPECT_EQ(linhas(f), (QStringList{QStringLiteral("OS: 10 COROA 3000 2 CENTRO SIM"),
                                      QStringLiteral("OS: 10 MISSA 19000 2 CENTRO SIM"),
                                      QStringLiteral("OS: 15 MISSA 10000 1 CENTRO NÃO"),
                                      QStringLiteral("Venda: 21 MISSA 10000 1 CENTRO SIM")}));
}

// A sub-component is of its line's branch (the line's own selling branch first) and of its
// order's day: held by a line LESTE sold, by an order at the month's last second, by an order of
// a branch without manager and by one of the next month's first instant.
TEST_P(VendasCerimoniais, EachSubComponentByItsLinesBranchAndItsOrdersDay)
{
    const auto componenteDe = [&](const char* nome) {
        return id(QStringLiteral("SELECT K.idComponente FROM funComponente K JOIN cntServico S ON S.idServico = "
                                 "K.idServico WHERE S.dsServico = :n"),
                  {{":n", QString::fromLatin1(nome)}});
    };
    const int flor = componenteDe("FLOR");
    const int coroa = componenteDe("COROA");
    // Adds a new FLOR line to the order and puts the COROA inside it. As FLOR is never listed, any
    // row this adds comes from the sub-component alone, worth the quantity times 1500.
    const auto segura = [&](int os, int filialVenda, int quantas) {
        db().exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs) "
                                 "VALUES (:l, :c, :q)"),
                  {{":l", linhaOS(os, flor, 1, 2000, 0, filialVenda)}, {":c", coroa}, {":q", quantas}});
    };
    const auto ordemDe = [&](int cdOS) {
        return id(QStringLiteral("SELECT idOS FROM funOS WHERE cdOS = :c"), {{":c", cdOS}});
    };
    // The four calls differ in one condition each. The first gives 1 x 1500 for LESTE, SIM through
    // order 10's registration. Orders 11 and 12 add nothing, by branch and by date. Order 16 falls
    // in the last second of February and gives 3 x 1500 = 4500, NÃO.
    segura(ordemDe(10), leste, 1);
    segura(ordemDe(11), 0, 1);
    segura(ordemDe(12), 0, 1);
    segura(ordem(16, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), centro), 0, 3);
    FiltroCerimonial f = fevereiro();
    EXPECT_EQ(linhas(f),
              (QStringList{
                  QStringLiteral("OS: 10 COROA 1500 1 LESTE SIM"), QStringLiteral("OS: 10 COROA 3000 1 LESTE SIM"),
                  QStringLiteral("OS: 10 COROA 3000 2 CENTRO SIM"), QStringLiteral("OS: 10 MISSA 19000 2 CENTRO SIM"),
                  QStringLiteral("OS: 16 COROA 4500 3 CENTRO NÃO"), QStringLiteral("Venda: 20 TAXA 4000 1 LESTE NÃO"),
                  QStringLiteral("Venda: 21 MISSA 10000 1 CENTRO SIM")}));
    f.filiais = {leste};
    EXPECT_EQ(linhas(f), (QStringList{QStringLiteral("OS: 10 COROA 1500 1 LESTE SIM"),
                                      QStringLiteral("OS: 10 COROA 3000 1 LESTE SIM"),
                                      QStringLiteral("Venda: 20 TAXA 4000 1 LESTE NÃO")}));
}

TEST_P(VendasCerimoniais, TheYearPerBranchAndQuarter)
{
    // The period is the whole of 2024, its end again exclusive, and 1393 is the service left out
    // of the orders.
    const exq::reports::ComandoSql t =
        exq::reports_orders::TabelaVendidoCerimonialPeriodoFilial(QDate(2024, 1, 1), QDate(2025, 1, 1), 1393);
    // The statement is made to be used as a derived table, so it is wrapped in an outer SELECT
    // that adds the branch's name and fixes the order. Its parameters must travel with the outer
    // query, because the placeholders are still in the text.
    exq::db::Query q(db(),
                     QStringLiteral("SELECT F.nmFilial, T.* FROM (") + t.sql +
                         QStringLiteral(") T JOIN tbgFilial F ON F.idFilial = T.idFilial ORDER BY F.nmFilial"),
                     t.params);
    // CENTRO's February is 19000 of MISSA, 3000 of COROA inside FLOR and 10000 of sale 21, that is
    // 32000. LESTE's 7000 is its COROA of 3000 plus the TAXA of 4000 from sale 20. OESTE has no
    // row, being under no manager.
    QStringList saida;
    while (q.next())
        saida << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(q.text(QStringLiteral("nmFilial")))
                     .arg(q.integer(QStringLiteral("vlTotal")))
                     .arg(q.integer(QStringLiteral("PrimeiroTrimestre")))
                     .arg(q.integer(QStringLiteral("SegundoTrimestre")))
                     .arg(q.integer(QStringLiteral("TerceiroTrimestre")))
                     .arg(q.integer(QStringLiteral("QuartoTrimestre")));
    // CENTRO: February's 32000, January's and 1 March's 10000 each, May's 3000.
    EXPECT_EQ(saida,
              (QStringList{QStringLiteral("CENTRO 55000 52000 3000 0 0"), QStringLiteral("LESTE 7000 7000 0 0 0")}));
}

// A TEST_P suite runs only once it is instantiated, and the instantiation covers this fixture's
// tests alone; the derived fixture below needs its own.
EXQ_INSTANTIATE_DB_TEST(VendasCerimoniais);

// The screen over the same world, competence 02/2024, CENTRO's floor R$ 200,00 and LESTE's 0.
class OSVendaCerimonial : public VendasCerimoniais {
protected:
    void SetUp() override
    {
        VendasCerimoniais::SetUp();
        if (IsSkipped())
            return;
        // The session, the floors and the server's date are all put in place before the screen is
        // created, so that the screen is built on them.
        exq::test::EntraComoPrimeiroAdministrador(db());
        db().exec(QStringLiteral("UPDATE tbgFilial SET vlPisoCerimonial = 20000 WHERE idFilial = :f"),
                  {{":f", centro}});
        db().exec(QStringLiteral("UPDATE tbgFilial SET vlPisoCerimonial = 0 WHERE idFilial = :f"), {{":f", leste}});
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // A fixed day in February 2024 keeps the tests independent of the real date: the first one
        // expects the untouched screen to show 02/2024.
        Local->dtServidor = QDateTime(QDate(2024, 2, 20), QTime(11, 0));
        tela = std::make_unique<TfrmImpOSVendaCerimonial>();
        tela->show();
    }
    void TearDown() override
    {
        // The screen goes before the base tears down the session it works on. TearDown also runs
        // after a skipped SetUp, when the pointer is empty and reset has nothing to delete.
        tela.reset();
        VendasCerimoniais::TearDown();
    }
    // Takes a function that builds the statement, not a finished statement, because the filters
    // must be collected from the controls first. Each call collects them again, so a test only has
    // to change a control and run once more.
    QStringList rodar(const std::function<exq::reports::ComandoSql()>& comando,
                      const std::function<QString(exq::db::Query&)>& linha)
    {
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = comando();
        exq::db::Query q(db(), c.sql, c.params);
        QStringList saida;
        while (q.next())
            saida << linha(q);
        return saida;
    }
    // Shows NULL as a dash, so that a percentage missing for want of a floor differs from a real
    // 0.00, such as CENTRO's fourth quarter.
    static QString pct(exq::db::Query& q, const QString& coluna)
    {
        const QVariant v = q.value(coluna);
        return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2);
    }
    std::unique_ptr<TfrmImpOSVendaCerimonial> tela;
};

TEST_P(OSVendaCerimonial, TheMonthOrderedAndItsStatisticsAgainstTheFloor)
{
    EXPECT_EQ(tela->medtDtIni->Texto(), QStringLiteral("02/2024"));
    EXPECT_EQ(tela->lstFilial->count(), 2) << "the branches under a manager";
    // dtFim is the month's last day itself, 29 in this leap year, unlike the exclusive end that
    // FiltroCerimonial takes.
    tela->ColetaFiltros();
    EXPECT_EQ(tela->dtIni, QDate(2024, 2, 1));
    EXPECT_EQ(tela->dtFim, QDate(2024, 2, 29));
    const auto codigos = [&] {
        return rodar(
            [&] { return tela->MontaQRY(); },
            [](exq::db::Query& q) { return q.text(QStringLiteral("cd")) + u' ' + q.text(QStringLiteral("nmFilial")); });
    };
    // With this ordering CENTRO's rows come before LESTE's, whatever their kind: the list starts
    // with an order of CENTRO and ends with the sale of LESTE.
    tela->rgOrdenacao->setItemIndex(1);
    EXPECT_EQ(codigos().first(), QStringLiteral("OS: 10 CENTRO"));
    EXPECT_EQ(codigos().last(), QStringLiteral("Venda: 20 LESTE"));
    tela->rgOrdenacao->setItemIndex(2);
    // Only the code is compared, because both COROA rows belong to order 10 and differ in branch;
    // the order between the two is left open.
    EXPECT_EQ(codigos().first().left(6), QStringLiteral("OS: 10")) << "COROA first";
    // The summary adds quantities, not rows: COROA is 1 on a line plus 2 inside FLOR, MISSA is 2
    // on order 10 plus 1 on sale 21, and TAXA counts only the sale's.
    EXPECT_EQ(rodar([&] { return tela->MontaQRYResumo(); },
                    [](exq::db::Query& q) {
                        return QStringLiteral("%1 %2")
                            .arg(q.text(QStringLiteral("nmComponente")))
                            .arg(q.integer(QStringLiteral("Qtd")));
                    }),
              (QStringList{QStringLiteral("COROA 3"), QStringLiteral("MISSA 3"), QStringLiteral("TAXA 1")}));
    // CENTRO: 320,00 in February against 200,00; the year 550,00 (520,00 in the first quarter);
    // LESTE's floor of 0 gives no percentages.
    EXPECT_EQ(rodar([&] { return tela->MontaEstatistica(); },
                    [](exq::db::Query& q) {
                        // For CENTRO, the month is 32000 / 20000 = 160.00% and the monthly average
                        // 55000 / 12 = 4583 without the fraction. A quarter is measured against
                        // three floors, 52000 / 60000 = 86.67%, and the year against twelve, 55000
                        // / 240000 = 22.92%.
                        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                            .arg(q.text(QStringLiteral("nmFilial")))
                            .arg(q.integer(QStringLiteral("Ano")))
                            .arg(q.integer(QStringLiteral("TotalVendido")))
                            .arg(pct(q, QStringLiteral("MediaMes")))
                            .arg(q.integer(QStringLiteral("MediaMensalAnual")))
                            .arg(pct(q, QStringLiteral("1Trimestre")), pct(q, QStringLiteral("2Trimestre")),
                                 pct(q, QStringLiteral("4Trimestre")), pct(q, QStringLiteral("Anual")));
                    }),
              (QStringList{QStringLiteral("CENTRO 2024 32000 160.00 4583 86.67 5.00 0.00 22.92"),
                           QStringLiteral("LESTE 2024 7000 - 583 - - - -")}));
    // Both branches come together in one row: floors 20000 + 0, sales 32000 + 7000 = 39000, and
    // 39000 / 20000 = 195.00%. LESTE's floor of 0 thus adds sales without raising the base.
    EXPECT_EQ(rodar([&] { return tela->MontaEstatisticaFilialAdm(); },
                    [](exq::db::Query& q) {
                        return QStringLiteral("%1 %2 %3")
                            .arg(q.integer(QStringLiteral("vlPisoCerimonial")))
                            .arg(q.integer(QStringLiteral("TotalVendido")))
                            .arg(pct(q, QStringLiteral("MediaMes")));
                    }),
              QStringList{QStringLiteral("20000 39000 195.00")});
}

TEST_P(OSVendaCerimonial, TheMonthsFiltersNarrowTheMonthNotTheYear)
{
    // The registered-ceremonial choice and the ticked branches pick the month's rows and the
    // branches listed; each listed branch's year stays the whole year's.
    const auto estatistica = [&] {
        // Reads the month's figures next to two yearly ones, so that a filter leaking into the
        // year would show in the same text.
        return rodar([&] { return tela->MontaEstatistica(); },
                     [](exq::db::Query& q) {
                         return QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(q.text(QStringLiteral("nmFilial")))
                             .arg(q.integer(QStringLiteral("TotalVendido")))
                             .arg(pct(q, QStringLiteral("MediaMes")))
                             .arg(q.integer(QStringLiteral("MediaMensalAnual")))
                             .arg(pct(q, QStringLiteral("1Trimestre")));
                     });
    };
    const auto porAdm = [&] {
        return rodar([&] { return tela->MontaEstatisticaFilialAdm(); },
                     [](exq::db::Query& q) {
                         return QStringLiteral("%1 %2 %3")
                             .arg(q.integer(QStringLiteral("vlPisoCerimonial")))
                             .arg(q.integer(QStringLiteral("TotalVendido")))
                             .arg(pct(q, QStringLiteral("MediaMes")));
                     });
    };
    // "Não": LESTE's sale 20 alone in February.
    tela->rgCerimonial->setItemIndex(2);
    // LESTE's average stays 7000 / 12 = 583 although only 4000 of its sales pass the filter.
    // CENTRO has no unregistered row in February and drops out altogether.
    EXPECT_EQ(estatistica(), QStringList{QStringLiteral("LESTE 4000 - 583 -")});
    // With CENTRO gone, its floor goes too: the sum of floors is 0 and the percentage is NULL.
    EXPECT_EQ(porAdm(), QStringList{QStringLiteral("0 4000 -")});
    // "Sim": each branch's registered rows.
    tela->rgCerimonial->setItemIndex(1);
    // All of CENTRO's February rows are registered, so its figures do not change; LESTE keeps only
    // the COROA of 3000.
    EXPECT_EQ(estatistica(),
              (QStringList{QStringLiteral("CENTRO 32000 160.00 4583 86.67"), QStringLiteral("LESTE 3000 - 583 -")}));
    // CENTRO ticked alone.
    tela->rgCerimonial->setItemIndex(0);
    // Each item is set either way, so the result does not depend on what was ticked before. The
    // ceremonial choice was put back to 0 above, which leaves the branch as the only filter.
    for (int i = 0; i < tela->lstFilial->count(); ++i)
        tela->lstFilial->item(i)->setCheckState(
            tela->lstFilial->item(i)->text() == QStringLiteral("CENTRO") ? Qt::Checked : Qt::Unchecked);
    EXPECT_EQ(estatistica(), QStringList{QStringLiteral("CENTRO 32000 160.00 4583 86.67")});
    // Only the ticked branch enters the sums here: the floor is CENTRO's 20000 alone and the sales
    // are 32000, not the 39000 of both.
    EXPECT_EQ(porAdm(), QStringList{QStringLiteral("20000 32000 160.00")});
}

TEST_P(OSVendaCerimonial, TheStatisticsPageOnlyWhenAskedAndABadCompetenceStops)
{
    // Both rounds use the same screen, so the second also shows that a report can be built again
    // with another choice.
    for (const bool estatistica : {false, true}) {
        SCOPED_TRACE(estatistica);
        tela->chkestatistica->setChecked(estatistica);
        // Created before the click, to be there when the preview opens, and inside the loop, so
        // that each round counts from zero.
        FechaPrevias previas;
        tela->btnVisualizarClick();
        EXPECT_EQ(exq::test::dialogs().messages(), QStringList());
        // An assertion that stops the test, since the lines below read the report that the preview
        // leaves in the screen.
        ASSERT_EQ(previas.abertas, 1);
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("cerimonial.pdf"));
        ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
        const QString texto = exq::test::report::pdfText(pdf);
        // No branch was ticked, hence the heading for all of them. The texts are read as UTF-8
        // because of their accents.
        for (const char* esperado : {"OS e Venda de Serviço Cerimonial", "Competência: 02/2024",
                                     "Filial: Todas as Filiais", "Venda: 21", "Resumo por Serviço"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
        // Comparing with the flag checks both directions: the page is missing in the first round
        // and present in the second.
        EXPECT_EQ(texto.contains(QStringLiteral("Estatística por Filial")), estatistica) << texto.toStdString();
    }
    // Empties the recorded messages, so that the list compared below holds only what the bad
    // competence causes.
    exq::test::resetDialogs();
    // There is no month 13, so the text fills the mask but gives no date. The click must then end
    // in exactly one message, without opening a preview.
    tela->medtDtIni->setTexto(QStringLiteral("13/2024"));
    FechaPrevias previas;
    tela->btnVisualizarClick();
    EXPECT_EQ(exq::test::dialogs().messages(), QStringList{QStringLiteral("Data inicial inválida.")});
    EXPECT_EQ(previas.abertas, 0);
}

// The suite is known by the fixture's name, so this runs the screen's tests and does not repeat
// those of the base fixture.
EXQ_INSTANTIATE_DB_TEST(OSVendaCerimonial);

} // namespace
