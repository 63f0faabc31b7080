// The tracking of the debt-recovery goals: each band's label and order, each order's debt counted
// once however many agreements it has in the period, an order with only a cancelled agreement
// keeping its debt, the place filters and the group's goal, and the report to PDF.
#include "commissions/AcompanhamentoMeta.h"
#include "commissions/screens/ufrmImpAcompanhamentoMeta.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"
#include "tests/core_frames/PreviaEmSegundoPlano.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace exq::commissions;
using exq::test::FechaPrevias;

// Goal month February 2024; agreements of March. Regionals NORTE (ADM NORTE: CENTRO) and SUL
// (ADM SUL: SUL 1). CENTRO's overdue orders: 60 days 1.000,00 with two agreements of March (300,00
// paid and 200,00 open), 1 year 500,00 with only a cancelled one, 2 years 200,00 without any,
// > 5 years 50,00. SUL 1's: 60 days 700,00 with an agreement of March whose paid invoice was
// deleted (100,00) and one of January. Goals: CENTRO 60,00 a band; NORTE 100,00 a band, SUL
// 10,00 a band.
class AcompanhamentoMeta : public exq::test::SessionTest {
protected:
    // Rows are built from the top down because each insert needs the ids before it: regionals,
    // administrative branches, branches, competences, then debts with their agreements, and the
    // goals last.
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so without this check
        // the inserts below would still run with no usable database.
        if (IsSkipped())
            return;
        exq::test::EntraComoPrimeiroAdministrador(db());
        exq::test::resetDialogs();
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        norte_ = id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('NORTE') RETURNING idRegional"));
        sul_ = id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('SUL') RETURNING idRegional"));
        admNorte_ = adm(QStringLiteral("ADM NORTE"), norte_);
        const int admSul = adm(QStringLiteral("ADM SUL"), sul_);
        centro_ = filial(QStringLiteral("CENTRO"), norte_, admNorte_);
        sul1_ = filial(QStringLiteral("SUL 1"), sul_, admSul);
        // The id is kept twice: the local serves the rows below, the member lets the tests add
        // debts to the same competence later.
        const int fevereiro = fevereiro_ = competencia(QDate(2024, 2, 1));
        const int janeiro = competencia(QDate(2024, 1, 1));
        const QDate marco(2024, 3, 10);

        // The debt stands in band 0 and has two agreements, 30000 paid and 20000 open. The
        // expected row is 100000 owed, 50000 agreed and 30000 paid; a plain join to the agreements
        // would double the debt to 200000.
        const int duasVezes = divida(fevereiro, centro_, norte_, 0, 100000);
        parcela(acordo(duasVezes, marco, 1), 30000, true);
        parcela(acordo(duasVezes, marco.addDays(5), 1), 20000, false);
        // Status 2 marks the cancelled agreement. Its instalment is paid in full on purpose: the
        // expected row still shows 50000 owed with 0 agreed and 0 paid, so neither the agreement
        // nor its payment may leak in.
        const int cancelado = divida(fevereiro, centro_, norte_, 1, 50000);
        parcela(acordo(cancelado, marco, 2), 50000, true);
        divida(fevereiro, centro_, norte_, 2, 20000);
        // Bands 3 and 4 get no debt, and the expected lists have no row for them: a band appears
        // through its debts, not through its goal.
        divida(fevereiro, centro_, norte_, 5, 5000);
        const int doSul = divida(fevereiro, sul1_, sul_, 0, 70000);
        // The deleted invoice separates the two totals: its 10000 stays in the agreed amount but
        // is left out of the paid one, although it carries a payment date and value.
        parcela(acordo(doSul, marco, 1), 10000, true, true);
        // An agreement dated January falls outside the March period, so its 40000 must show
        // neither as agreed nor as paid.
        parcela(acordo(doSul, QDate(2024, 1, 15), 1), 40000, true);
        // Another month's count of the same order.
        db().exec(QStringLiteral("INSERT INTO funComissaoAdimplencia (idCompetencia, idRegional, idFilial, "
                                 "QtdAnoVencido, idOS, vlDivida) VALUES (:c, :r, :f, 0, :os, 99999)"),
                  {{":c", janeiro}, {":r", norte_}, {":f", centro_}, {":os", duasVezes}});

        // The goal is 6000 in each of six bands, and each CENTRO row is expected to carry their
        // sum, 36000, whatever its own band. SUL 1 gets no goal, which gives the 0 in its rows.
        meta(QStringLiteral("funComissaoInadimplenciaFilial"), QStringLiteral("idFilial"), fevereiro, centro_, 6000);
        meta(QStringLiteral("funComissaoInadimplenciaRegional"), QStringLiteral("idRegional"), fevereiro, norte_,
             10000);
        meta(QStringLiteral("funComissaoInadimplenciaRegional"), QStringLiteral("idRegional"), fevereiro, sul_, 1000);
        // A goal of another competence for the same regional. Were the competence ignored, SUL's
        // goal would be 6 x 1000 + 6 x 777 = 10662 instead of 6000.
        meta(QStringLiteral("funComissaoInadimplenciaRegional"), QStringLiteral("idRegional"), janeiro, sul_, 777);
    }

    // Runs an INSERT with RETURNING as a scalar query, so the insert and the reading of its new
    // key are one statement.
    int id(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }
    int adm(const QString& nome, int regional)
    {
        return id(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idRegional) VALUES "
                                 "(:n, :r) RETURNING idFilialAdministrativa"),
                  {{":n", nome}, {":r", regional}});
    }
    int filial(const QString& nome, int regional, int administrativa)
    {
        return id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idRegional, idFilialAdministrativa) VALUES "
                                 "(:n, :r, :a) RETURNING idFilial"),
                  {{":n", nome}, {":r", regional}, {":a", administrativa}});
    }
    // The competence is stored as the first day of its month, the same form in which linhas() sets
    // it in the filter.
    int competencia(const QDate& mes)
    {
        return id(QStringLiteral("INSERT INTO funCompetenciaComissaoInadimplencia (dtCompetencia) VALUES (:d) "
                                 "RETURNING idCompetencia"),
                  {{":d", mes}});
    }
    // Each call makes a new order and one debt row for it, and returns the order's id so that
    // agreements can hang on it. A second band for the same order therefore has to be inserted by
    // hand, as a later test does.
    int divida(int idCompetencia, int filial_, int regional, int faixa, qint64 valor)
    {
        // The counter goes up here, before the debt row below reads it, so both rows carry the
        // same code. It keeps that value until the next call.
        const int os = id(QStringLiteral("INSERT INTO funOS (cdOS, idFilialDestino) VALUES (:c, :f) RETURNING idOS"),
                          {{":c", ++codigo_}, {":f", filial_}});
        db().exec(QStringLiteral("INSERT INTO funComissaoAdimplencia (idCompetencia, idRegional, idFilial, "
                                 "QtdAnoVencido, idOS, cdOS, vlDivida) VALUES (:c, :r, :f, :q, :os, :cd, :v)"),
                  {{":c", idCompetencia},
                   {":r", regional},
                   {":f", filial_},
                   {":q", faixa},
                   {":os", os},
                   {":cd", codigo_},
                   {":v", valor}});
        return os;
    }
    // The tests use status 1 for an agreement that counts and 2 for a cancelled one. The agreement
    // has no value of its own here; its amounts come from the instalments added by parcela().
    int acordo(int os, const QDate& dia, int status)
    {
        return id(QStringLiteral("INSERT INTO funAcordoOS (idOS, dtAcordo, idStatusAcordo) VALUES (:os, :d, :s) "
                                 "RETURNING idAcordo"),
                  {{":os", os}, {":d", QDateTime(dia, QTime(11, 0))}, {":s", status}});
    }
    void parcela(int idAcordo, qint64 valor, bool paga, bool excluida = false)
    {
        // The payment date and the paid value are set together or both left null, so an open
        // instalment has no trace of payment. The deleted flag is independent of them, which
        // allows an invoice that is both paid and deleted.
        const int f = id(QStringLiteral("INSERT INTO cntFatura (dtVencimento, vlFatura, dtPago, vlPago, flExcluida) "
                                        "VALUES (:v, :vl, :p, :pg, :ex) RETURNING idFatura"),
                         {{":v", QDate(2024, 3, 20)},
                          {":vl", valor},
                          {":p", paga ? QVariant(QDateTime(QDate(2024, 3, 20), QTime(10, 0))) : QVariant()},
                          {":pg", paga ? QVariant(valor) : QVariant()},
                          {":ex", excluida ? 1 : 0}});
        // The invoice reaches its agreement only through this link row, which repeats the due date
        // and the value. Without it the instalment would belong to no agreement.
        db().exec(QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo, dtVencimento, vlFaturaAcordo) "
                                 "VALUES (:f, :a, :v, :vl)"),
                  {{":f", f}, {":a", idAcordo}, {":v", QDate(2024, 3, 20)}, {":vl", valor}});
    }
    // The same goal in each of the six bands.
    void meta(const QString& tabela, const QString& chave, int idCompetencia, int id_, qint64 porFaixa)
    {
        // A table or column name cannot be a bound parameter, so these two are placed in the text
        // with arg(), while the values stay bound. The same :v fills the six band columns.
        db().exec(QStringLiteral("INSERT INTO %1 (idCompetencia, %2, vlnn0Anos, vlnn1Anos, vlnn2Anos, vlnn3Anos, "
                                 "vlnn4Anos, vlnn5Anos) VALUES (:c, :k, :v, :v, :v, :v, :v, :v)")
                      .arg(tabela, chave),
                  {{":c", idCompetencia}, {":k", id_}, {":v", porFaixa}});
    }

    // "group band debt agreed paid goal" per row.
    QStringList linhas(VisaoDaMeta visao, FiltroAcompanhamentoMeta filtro = {})
    {
        // The period and the competence are overwritten on each call, so a test passes only place
        // filters. March agreements are set against the February competence, the pair the screen
        // itself is later expected to produce.
        filtro.inicio = QDate(2024, 3, 1);
        filtro.fim = QDate(2024, 3, 31);
        filtro.competencia = QDate(2024, 2, 1);
        auto dados = DadosAcompanhamentoMeta(db(), visao, filtro);
        dados->open();
        // The field names are read after open(), and each column is then found by name rather than
        // by a fixed position, since the three views do not return the same columns.
        const QStringList campos = dados->fields();
        auto pos = [&](const char* n) { return PosicaoDoCampo(campos, QString::fromLatin1(n)); };
        // The general view has no place column, so the pointer stays null and its lines start at
        // the band, as in "60 DIAS 170000 60000 30000 66000".
        const char* grupo = visao == VisaoDaMeta::Analitico     ? "nmFilial"
                            : visao == VisaoDaMeta::Estrategico ? "nmRegional"
                                                                : nullptr;
        QStringList r;
        exq::report::Row l;
        while (dados->next(l))
            r << QStringLiteral("%1%2 %3 %4 %5 %6")
                     .arg(grupo ? l.value(pos(grupo)).toString() + u' ' : QString(),
                          l.value(pos("QtdAnoVencido")).toString())
                     .arg(l.value(pos("TotalAcordoDivida")).toLongLong())
                     .arg(l.value(pos("TotalAcordoLancado")).toLongLong())
                     .arg(l.value(pos("TotalAcordoPago")).toLongLong())
                     .arg(l.value(pos("vlMeta")).toLongLong());
        return r;
    }

    int norte_ = 0, sul_ = 0, admNorte_ = 0, centro_ = 0, sul1_ = 0, fevereiro_ = 0;
    // The first order gets 8001. The bulk orders of the screen test start at 100000, which lets
    // that test pick them by code without touching these.
    int codigo_ = 8000;
};

TEST_P(AcompanhamentoMeta, EachDebtCountsOnceInItsBandAgainstTheGoal)
{
    // CENTRO's first row reads 100000 owed, 30000 + 20000 = 50000 agreed, 30000 paid and a goal of
    // 6 x 6000 = 36000. The order of the rows is checked too: branch first, then band from the
    // most recent to the oldest.
    EXPECT_EQ(
        linhas(VisaoDaMeta::Analitico),
        (QStringList{QStringLiteral("CENTRO 60 DIAS 100000 50000 30000 36000"),
                     QStringLiteral("CENTRO 1 ANO 50000 0 0 36000"), QStringLiteral("CENTRO 2 ANOS 20000 0 0 36000"),
                     QStringLiteral("CENTRO 5 ANOS 5000 0 0 36000"), QStringLiteral("SUL 1 60 DIAS 70000 10000 0 0")}));
    // The regional view takes its goal from the regional's own table, not from the branches: NORTE
    // shows 6 x 10000 = 60000 although CENTRO, its only branch, has 36000.
    EXPECT_EQ(
        linhas(VisaoDaMeta::Estrategico),
        (QStringList{QStringLiteral("NORTE 60 DIAS 100000 50000 30000 60000"),
                     QStringLiteral("NORTE 1 ANO 50000 0 0 60000"), QStringLiteral("NORTE 2 ANOS 20000 0 0 60000"),
                     QStringLiteral("NORTE 5 ANOS 5000 0 0 60000"), QStringLiteral("SUL 60 DIAS 70000 10000 0 6000")}));
    // Bands are added up over the regionals: 100000 + 70000 owed, 50000 + 10000 agreed, and a goal
    // of 60000 + 6000 = 66000. Bands found only in NORTE carry the whole group's goal as well.
    EXPECT_EQ(linhas(VisaoDaMeta::EstrategicoGeral),
              (QStringList{QStringLiteral("60 DIAS 170000 60000 30000 66000"), QStringLiteral("1 ANO 50000 0 0 66000"),
                           QStringLiteral("2 ANOS 20000 0 0 66000"), QStringLiteral("5 ANOS 5000 0 0 66000")}));
}

// An order of SUL 1 with debt in two bands (1 year 300,00 and 3 years 200,00) and one agreement of
// 550,00 with 200,00 paid: the agreement counts once, in the band of the oldest debt, and every
// view's totals add up to the sum of the agreements.
TEST_P(AcompanhamentoMeta, AnOrderInTwoBandsHasItsAgreementCountedOnce)
{
    const int os = divida(fevereiro_, sul1_, sul_, 1, 30000);
    // Written by hand because divida() would open another order. The member codigo_ still holds
    // the code that the call above gave to this one, so both bands point to the same order.
    db().exec(QStringLiteral("INSERT INTO funComissaoAdimplencia (idCompetencia, idRegional, idFilial, "
                             "QtdAnoVencido, idOS, cdOS, vlDivida) VALUES (:c, :r, :f, 3, :os, :cd, 20000)"),
              {{":c", fevereiro_}, {":r", sul_}, {":f", sul1_}, {":os", os}, {":cd", codigo_}});
    const int a = acordo(os, QDate(2024, 3, 12), 1);
    // The instalments add up to 55000 agreed, 20000 of it paid. Both figures must land in the
    // 3-year row and leave 0 in the 1-year row; counted in each band they would come to 110000
    // agreed.
    parcela(a, 20000, true);
    parcela(a, 35000, false);

    EXPECT_EQ(linhas(VisaoDaMeta::Analitico, {.idFilial = sul1_}),
              (QStringList{QStringLiteral("SUL 1 60 DIAS 70000 10000 0 0"), QStringLiteral("SUL 1 1 ANO 30000 0 0 0"),
                           QStringLiteral("SUL 1 3 ANOS 20000 55000 20000 0")}));
    EXPECT_EQ(linhas(VisaoDaMeta::Estrategico, {.idRegional = sul_}),
              (QStringList{QStringLiteral("SUL 60 DIAS 70000 10000 0 6000"), QStringLiteral("SUL 1 ANO 30000 0 0 6000"),
                           QStringLiteral("SUL 3 ANOS 20000 55000 20000 6000")}));
    // The group: CENTRO's 500,00 agreed (300,00 paid), SUL 1's 100,00 and 550,00 (200,00 paid).
    EXPECT_EQ(linhas(VisaoDaMeta::EstrategicoGeral),
              (QStringList{QStringLiteral("60 DIAS 170000 60000 30000 66000"), QStringLiteral("1 ANO 80000 0 0 66000"),
                           QStringLiteral("2 ANOS 20000 0 0 66000"), QStringLiteral("3 ANOS 20000 55000 20000 66000"),
                           QStringLiteral("5 ANOS 5000 0 0 66000")}));
}

TEST_P(AcompanhamentoMeta, ThePlaceFiltersAndTheGroupsGoalOfEveryRegional)
{
    EXPECT_EQ(linhas(VisaoDaMeta::Analitico, {.idRegional = sul_}),
              QStringList{QStringLiteral("SUL 1 60 DIAS 70000 10000 0 0")});
    // With the regional filter the goal is unchanged at 6000, because the filter picks the
    // regional's rows and does not share out its goal.
    EXPECT_EQ(linhas(VisaoDaMeta::Estrategico, {.idRegional = sul_}),
              QStringList{QStringLiteral("SUL 60 DIAS 70000 10000 0 6000")});
    // The group's goal stays that of every regional.
    EXPECT_EQ(linhas(VisaoDaMeta::EstrategicoGeral, {.idRegional = sul_}),
              QStringList{QStringLiteral("60 DIAS 70000 10000 0 66000")});
    // ADM NORTE holds only CENTRO, whose debts stand in four bands, hence four rows; SUL 1's row
    // is gone.
    EXPECT_EQ(linhas(VisaoDaMeta::Analitico, {.idFilialAdministrativa = admNorte_}).size(), 4);
    // A branch filter narrows the debts but the goal remains the regional's 6000, not the 0 that
    // SUL 1 would have as a branch without a goal.
    EXPECT_EQ(linhas(VisaoDaMeta::Estrategico, {.idFilial = sul1_}),
              QStringList{QStringLiteral("SUL 60 DIAS 70000 10000 0 6000")});
    // The branch filters leave the group's rows whole.
    EXPECT_EQ(linhas(VisaoDaMeta::EstrategicoGeral, {.idFilial = sul1_}).size(), 4);
}

TEST_P(AcompanhamentoMeta, TheScreenRefusesTwoCompetencesAndPrintsTheThreeViews)
{
    std::unique_ptr<TfrmImpAcompanhamentoMeta> tela(
        qobject_cast<TfrmImpAcompanhamentoMeta*>(ScreenRegistry::create(QStringLiteral("TfrmImpAcompanhamentoMeta"))));
    ASSERT_TRUE(tela);
    tela->show();
    // The three cases stop at different checks: an empty masked date at the start, one at the end,
    // and two valid dates in different months. The first two leave the other date valid so that
    // only the named one can cause the message.
    for (const auto& [inicio, fim, mensagem] :
         {std::tuple{"  /  /    ", "31/03/2024", "A Data Inicial Informada é inválida."},
          std::tuple{"01/03/2024", "  /  /    ", "A Data Final Informada é inválida."},
          std::tuple{"25/02/2024", "05/03/2024", "Somente Período na Mesma Competência!"}}) {
        SCOPED_TRACE(inicio);
        tela->edtInicial->setTexto(QString::fromLatin1(inicio));
        tela->edtFinal->setTexto(QString::fromLatin1(fim));
        // The recorded messages are cleared before each click; otherwise the comparison with a
        // one-item list would fail from the second case on.
        exq::test::resetDialogs();
        // The counter must exist before the click, since it is what notices a preview being
        // opened; here it has to stay at 0.
        FechaPrevias previas;
        tela->btnVisualizar->click();
        EXPECT_EQ(exq::test::dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(previas.abertas, 0);
    }
    // A regional narrows the administrative branches and the branches.
    const int sul = tela->cbbRegional->findText(QStringLiteral("SUL"));
    tela->cbbRegional->setCurrentIndex(sul);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test sends the signal itself to start the cascade.
    emit tela->cbbRegional->activated(sul);
    // Two entries are the unfiltered first one plus the single match, ADM SUL here and SUL 1 in
    // the branch list.
    EXPECT_EQ(tela->cbbFilialAdm->count(), 2);
    EXPECT_EQ(tela->cbbFilial->count(), 2);
    EXPECT_EQ(tela->cbbFilial->itemText(1), QStringLiteral("SUL 1"));
    // The regional goes back to the first entry, and the lists are refilled, so that the report
    // printed below covers both regionals.
    tela->cbbRegional->setCurrentIndex(0);
    emit tela->cbbRegional->activated(0);

    tela->edtInicial->setTexto(QStringLiteral("01/03/2024"));
    tela->edtFinal->setTexto(QStringLiteral("31/03/2024"));
    exq::test::resetDialogs();
    FechaPrevias previas;
    tela->btnVisualizar->click();
    EXPECT_EQ(exq::test::dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    // The competence is derived from the period: March 2024 gives 1 February 2024, the month
    // before.
    EXPECT_EQ(tela->Filtro().competencia, QDate(2024, 2, 1));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("metas.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    // The goals tell the views apart in the text: 360,00 is CENTRO's 36000 and 660,00 the group's
    // 66000, while 1.700,00 is the group's debt of 60 days, 1.000,00 + 700,00.
    for (const char* esperado : {"Acompanhamento de Metas", "01/03/2024", "2024-02-01",
                                 "Regional: -- TODAS AS REGIONAIS --", "ADM NORTE - CENTRO", "NORTE", "60 DIAS",
                                 "5 ANOS", "1.000,00", "500,00", "300,00", "360,00", "660,00", "1.700,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

// The screen reads its three statements off the window's thread (SQLite on a file a second
// connection opens) and lays the report out there, each band labelled as it comes: its pages print
// the figures of the same rows read on the program's connection. A statement the database refuses
// shows its error and no preview.
class TelaDeAcompanhamentoMeta : public AcompanhamentoMeta {
protected:
    // A plain in-memory SQLite database belongs to the connection that created it, so the reader's
    // second connection would find none of the fixture's tables.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(TelaDeAcompanhamentoMeta, ReadsTheRowsOffTheWindowThreadAndPrintsTheSameFigures)
{
    // Enough rows for the report to be laid out off the window's thread: 90 more branches of
    // NORTE, each with a debt in every band.
    const QString noventa =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 90) ");
    // The names run from LOTE 101 to LOTE 190. Starting at 101 keeps them all at three digits, so
    // sorting by name gives the same order as sorting by number.
    db().exec(noventa + QStringLiteral("INSERT INTO tbgFilial (nmFilial, idRegional, idFilialAdministrativa) "
                                       "SELECT 'LOTE ' || CAST(100 + i AS TEXT), :r, :a FROM n"),
              {{":r", norte_}, {":a", admNorte_}});
    const QString faixas =
        QStringLiteral("WITH RECURSIVE b(q) AS (SELECT 0 UNION ALL SELECT q + 1 FROM b WHERE q < 5) ");
    // The band is the last digit of the code: branch 7 in band 3 gives 100000 + 70 + 3 = 100073.
    // Ninety branches by six bands make 540 orders.
    db().exec(faixas + QStringLiteral("INSERT INTO funOS (cdOS, idFilialDestino) SELECT 100000 + F.idFilial * 10 + "
                                      "b.q, F.idFilial FROM tbgFilial F, b WHERE F.nmFilial LIKE 'LOTE %'"));
    // MOD(cdOS, 10) reads the band back from the code. The value varies with the code, so a
    // misplaced row shows: 100073 leaves 373 when divided by 997, which gives a debt of 1373.
    db().exec(QStringLiteral("INSERT INTO funComissaoAdimplencia (idCompetencia, idRegional, idFilial, QtdAnoVencido, "
                             "idOS, cdOS, vlDivida) SELECT :c, :r, idFilialDestino, MOD(cdOS, 10), idOS, cdOS, "
                             "1000 + MOD(cdOS, 997) FROM funOS WHERE cdOS >= 100000"),
              {{":c", fevereiro_}, {":r", norte_}});

    std::unique_ptr<TfrmImpAcompanhamentoMeta> tela(
        qobject_cast<TfrmImpAcompanhamentoMeta*>(ScreenRegistry::create(QStringLiteral("TfrmImpAcompanhamentoMeta"))));
    ASSERT_TRUE(tela);
    tela->show();
    tela->edtInicial->setTexto(QStringLiteral("01/03/2024"));
    tela->edtFinal->setTexto(QStringLiteral("31/03/2024"));
    exq::test::FigurasDasPrevias vistas;
    ASSERT_TRUE(exq::test::VisualizaEmSegundoPlano(*tela, vistas.previas));
    // The name refers to the list inside vistas, so vistas must outlive it; the same object goes
    // on counting previews for the refused statement below.
    const QStringList& figuras = vistas.figuras;

    // The same rows read on the program's connection, laid out at once.
    const QStringList esperadas = exq::test::FigurasLidasDeUmaVez(
        tela->relatorio()->name(), {"Regional", "Periodo", "Competencia"}, [&](exq::report::Report& r) {
            // The three datasets are bound under the names the report looks them up by, and with
            // the screen's own filter, so both layouts start from the same rows.
            for (const auto& [visao, nome] :
                 {std::pair{VisaoDaMeta::Analitico, "Analitico"}, std::pair{VisaoDaMeta::Estrategico, "Estrategico"},
                  std::pair{VisaoDaMeta::EstrategicoGeral, "EstrategicoGeral"}})
                r.bindDataset(QString::fromLatin1(nome), DadosAcompanhamentoMeta(db(), visao, tela->Filtro()));
        });
    // Guards the comparison below: two empty or very short lists would also be equal and would
    // prove nothing.
    EXPECT_GT(esperadas.size(), 1000);
    EXPECT_EQ(figuras, esperadas);
    // CENTRO's agreed 500,00 of its 1.000,00 of 60 days.
    for (const char* esperada : {"1.000,00", "500,00"})
        EXPECT_TRUE(figuras.contains(QString::fromLatin1(esperada))) << esperada;

    // A statement the database refuses: its error, no preview.
    db().exec(QStringLiteral("ALTER TABLE funComissaoAdimplencia RENAME COLUMN vlDivida TO vlDividaAntiga"));
    // Renaming the debt column makes the reading fail in the database itself, with the screen and
    // its dates unchanged. The dialogs are cleared so that the single message counted below comes
    // from this click.
    exq::test::resetDialogs();
    tela->btnVisualizar->click();
    ASSERT_EQ(exq::test::dialogs().messages().size(), 1);
    EXPECT_EQ(exq::test::dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    // The counter still holds the preview of the first, successful run, so 1 means that the failed
    // run opened none.
    EXPECT_EQ(vistas.previas.abertas, 1);
}

EXQ_INSTANTIATE_DB_TEST(AcompanhamentoMeta);
// The derived fixture inherits the set-up but is a test suite of its own, so it needs its own
// instantiation for its test to run on the database parameters.
EXQ_INSTANTIATE_DB_TEST(TelaDeAcompanhamentoMeta);

} // namespace
