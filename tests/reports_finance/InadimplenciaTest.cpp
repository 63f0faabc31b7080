// The delinquency rules and the statements of the report, its ranking, its notes and the
// collector's sheet, on both engines, over the world of InadimplenciaFixture: which orders are
// in default, the delay band of each instalment at the edges of N days, today and five years,
// and what each filter keeps.
#include "reports_finance/Inadimplencia.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "tests/reports_finance/InadimplenciaFixture.h"

#include <QMap>
#include <functional>
#include <utility>

namespace {

using exq::reports_finance::FiltrosInadimplencia;

class Inadimplencia : public exq::test::InadimplenciaFixture {
protected:
    // Every order and instalment in sight: from long ago, no end date, no phone condition,
    // no branch ticked (every branch the user sees).
    FiltrosInadimplencia filtros()
    {
        FiltrosInadimplencia f;
        f.hoje = hoje();
        f.diasVencidos = 90;
        f.de = QDate(2010, 1, 1);
        f.comFoneSMS = false;
        f.usuario = admin;
        return f;
    }

    QStringList linhas(const exq::reports::ComandoSql& c, const std::function<QString(exq::db::Query&)>& linha)
    {
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << linha(q);
        return saida;
    }

    // "cdOS due value band days" per row of the report.
    QStringList relatorio(const FiltrosInadimplencia& f)
    {
        return linhas(exq::reports_finance::ConsultaRelatorio(db().dialect(), f), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3 %4 %5")
                .arg(q.integer(QStringLiteral("cdOS")))
                .arg(q.date(QStringLiteral("dtVencimento")).toString(Qt::ISODate))
                .arg(q.value(QStringLiteral("vlFatura")).toLongLong())
                .arg(q.text(QStringLiteral("nmTipoAtraso")))
                .arg(q.integer(QStringLiteral("qtdDiasVencidos")));
        });
    }

    // "branch total rows" per row of the ranking, by branch name.
    QStringList rankingEmNome(FiltrosInadimplencia f)
    {
        f.rankingAlfabetico = true;
        return linhas(exq::reports_finance::ConsultaRanking(db().dialect(), f), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3")
                .arg(q.text(QStringLiteral("nmFilial")))
                .arg(q.value(QStringLiteral("vlTotalFaturas")).toLongLong())
                .arg(q.integer(QStringLiteral("qtdOS")));
        });
    }

    // The same, summed here from the report's rows.
    QStringList somasDoRelatorio(const FiltrosInadimplencia& f)
    {
        QMap<QString, std::pair<qint64, int>> porFilial;
        exq::reports::ComandoSql c = exq::reports_finance::ConsultaRelatorio(db().dialect(), f);
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next()) {
            auto& [total, quantas] = porFilial[q.text(QStringLiteral("nmFilial"))];
            total += q.value(QStringLiteral("vlFatura")).toLongLong();
            ++quantas;
        }
        QStringList saida;
        for (auto it = porFilial.cbegin(); it != porFilial.cend(); ++it)
            saida << QStringLiteral("%1 %2 %3").arg(it.key()).arg(it->first).arg(it->second);
        return saida;
    }

    // The orders the report lists, once each.
    QList<int> ordens(const FiltrosInadimplencia& f)
    {
        QList<int> numeros;
        for (const QString& l : relatorio(f))
            if (const int cd = l.section(u' ', 0, 0).toInt(); !numeros.contains(cd))
                numeros << cd;
        return numeros;
    }
};

TEST_P(Inadimplencia, EachInstalmentTakesItsBandAtTheEdgesOfNDaysTodayAndFiveYears)
{
    EXPECT_EQ(relatorio(filtros()), (QStringList{
                                        // Five years ago and a day later: listed, beyond N days. Ninety-one days late,
                                        // twice: both rows stay. Exactly ninety days: below N, and it alone would not
                                        // have put the order in default. Yesterday, today and tomorrow follow.
                                        "5001 2019-06-16 10000 VENCIDA > 90 Dias 1826",
                                        "5001 2024-03-16 10000 VENCIDA > 90 Dias 91",
                                        "5001 2024-03-16 10000 VENCIDA > 90 Dias 91",
                                        "5001 2024-03-17 10000 VENCIDA < 90 Dias 90",
                                        "5001 2024-06-14 10000 VENCIDA < 90 Dias 1",
                                        "5001 2024-06-15 10000 A VENCER 0",
                                        "5001 2024-06-16 10000 A VENCER -1",
                                        // Its own instalment is exactly ninety days late; the agreement's, whose
                                        // invoice fell due five days ago, puts it in default at once: listed on that
                                        // one date, with the agreement's value.
                                        "5002 2024-06-10 5500 ACORDO VENCIDO 5",
                                        "5002 2024-06-16 5500 ACORDO VENCIDO -1",
                                        "5003 2023-11-28 20000 VENCIDA > 90 Dias 200",
                                    }));

    // The box lets the instalment due five years ago to the day in.
    FiltrosInadimplencia f = filtros();
    f.incluir5Anos = true;
    EXPECT_EQ(relatorio(f).value(0), QStringLiteral("5001 2019-06-15 10000 VENCIDA > 5 ANOS 1827"));
    EXPECT_EQ(relatorio(f).size(), 11);

    // Another N moves every band and who qualifies: at 200 days 5003 (200 late) is out, and
    // 5001 is in by the instalment of 2019.
    f = filtros();
    f.diasVencidos = 200;
    EXPECT_EQ(ordens(f), (QList<int>{5001, 5002}));
    EXPECT_TRUE(relatorio(f).contains(QStringLiteral("5001 2024-03-16 10000 VENCIDA < 200 Dias 91")));
}

TEST_P(Inadimplencia, AnAgreementInstalmentDueTodayIsNotYetLate)
{
    EXPECT_FALSE(ordens(filtros()).contains(5005));
    db().pinClock(QDateTime(hoje().addDays(1), QTime(0, 1)));
    FiltrosInadimplencia f = filtros();
    f.hoje = hoje().addDays(1);
    EXPECT_TRUE(ordens(f).contains(5005));
}

TEST_P(Inadimplencia, EachFilterKeepsItsOrders)
{
    const auto chave = [&](const char* nome) { return filial.value(QString::fromUtf8(nome)); };
    struct Caso {
        const char* nome;
        std::function<void(FiltrosInadimplencia&)> ajusta;
        QList<int> esperadas;
    };
    const Caso casos[] = {
        {"nothing narrowed", [](FiltrosInadimplencia&) {}, {5001, 5002, 5003}},
        {"a company, of the receiving branch", [&](FiltrosInadimplencia& f) { f.empresa = beta; }, {5002}},
        {"the other company", [&](FiltrosInadimplencia& f) { f.empresa = alfa; }, {5001, 5003}},
        {"a GEARE", [&](FiltrosInadimplencia& f) { f.coordenador = coordenadora; }, {5001}},
        {"a regional", [&](FiltrosInadimplencia& f) { f.regionais = {sul}; }, {5002, 5003}},
        {"every regional",
         [&](FiltrosInadimplencia& f) {
             f.regionais = {sul, norte};
         },
         {5001, 5002, 5003}},
        {"an administrative branch",
         [&](FiltrosInadimplencia& f) { f.filiaisAdministrativas = {admOeste}; },
         {5002, 5003}},
        {"a branch: receiving or registering",
         [&](FiltrosInadimplencia& f) { f.filiais = {chave("CENTRO")}; },
         {5001, 5003}},
        {"a receiving branch alone", [&](FiltrosInadimplencia& f) { f.filiais = {chave("SUL")}; }, {5003}},
        {"every branch ticked",
         [&](FiltrosInadimplencia& f) {
             f.filiais = {chave("CENTRO"), chave("D'OESTE"), chave("SUL")};
         },
         {5001, 5002, 5003}},
        {"a branch the user does not see, ticked", [&](FiltrosInadimplencia& f) { f.filiais = {chave("OCULTA")}; }, {}},
        {"a user who sees no branch", [&](FiltrosInadimplencia& f) { f.usuario = joao; }, {}},
        {"a city", [&](FiltrosInadimplencia& f) { f.cidade = outraCidade; }, {5002}},
        {"a neighbourhood", [&](FiltrosInadimplencia& f) { f.bairro = bairro; }, {5001, 5003}},
        {"a district", [&](FiltrosInadimplencia& f) { f.distrito = distrito; }, {5001, 5003}},
        {"the attendant", [&](FiltrosInadimplencia& f) { f.atendente = admin; }, {5001, 5002, 5003}},
        {"another attendant", [&](FiltrosInadimplencia& f) { f.atendente = joao; }, {}},
        {"with an SMS number", [](FiltrosInadimplencia& f) { f.comFoneSMS = true; }, {5001, 5003}},
        {"without an SMS number", [](FiltrosInadimplencia& f) { f.semFoneSMS = true; }, {5002}},
        {"with phones", [](FiltrosInadimplencia& f) { f.comTelefone = true; }, {5001, 5003}},
        {"due from yesterday", [](FiltrosInadimplencia& f) { f.de = QDate(2024, 6, 14); }, {5001, 5002}},
        {"due from today, the screen's default",
         [](FiltrosInadimplencia& f) { f.de = QDate(2024, 6, 15); },
         {5001, 5002}},
        {"due up to March", [](FiltrosInadimplencia& f) { f.ate = QDate(2024, 3, 31); }, {5001, 5003}},
    };
    for (const Caso& caso : casos) {
        FiltrosInadimplencia f = filtros();
        caso.ajusta(f);
        EXPECT_EQ(ordens(f), caso.esperadas) << caso.nome;
        // The ranking sums the very rows the report lists, under every filter.
        EXPECT_EQ(rankingEmNome(f), somasDoRelatorio(f)) << caso.nome;
    }

    // The end day is whole, and without it the report has no upper bound.
    FiltrosInadimplencia f = filtros();
    f.de = QDate(2024, 6, 14);
    f.ate = QDate(2024, 6, 15);
    EXPECT_EQ(relatorio(f),
              (QStringList{"5001 2024-06-14 10000 VENCIDA < 90 Dias 1", "5001 2024-06-15 10000 A VENCER 0"}));
    // An agreement's instalment is bounded by its invoice's date, the one it is listed on.
    f.de = QDate(2024, 6, 10);
    f.ate = QDate(2024, 6, 10);
    EXPECT_EQ(relatorio(f), QStringList{"5002 2024-06-10 5500 ACORDO VENCIDO 5"});
}

TEST_P(Inadimplencia, TheRankingSumsEachBranchsRowsByTotalOrByName)
{
    const auto ranking = [&](bool alfabetico) {
        FiltrosInadimplencia f = filtros();
        f.rankingAlfabetico = alfabetico;
        return linhas(exq::reports_finance::ConsultaRanking(db().dialect(), f), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3")
                .arg(q.text(QStringLiteral("nmFilial")))
                .arg(q.value(QStringLiteral("vlTotalFaturas")).toLongLong())
                .arg(q.integer(QStringLiteral("qtdOS")));
        });
    };
    // qtdOS counts the instalment rows of each branch.
    EXPECT_EQ(ranking(false), (QStringList{"CENTRO 70000 7", "SUL 20000 1", "D'OESTE 11000 2"}));
    EXPECT_EQ(ranking(true), (QStringList{"CENTRO 70000 7", "D'OESTE 11000 2", "SUL 20000 1"}));
}

TEST_P(Inadimplencia, AnOrdersNotesAreReadUnderItsLastRowByDate)
{
    const auto notas = [&](int idOS, int ultima) {
        exq::reports::ComandoSql c = exq::reports_finance::ConsultaNotasDaOS();
        c.params = {{":idOS", idOS}, {":flUltimaDaOS", ultima}};
        return linhas(c, [](exq::db::Query& q) {
            return QStringLiteral("%1 %2")
                .arg(q.integer(QStringLiteral("cdOS")))
                .arg(q.text(QStringLiteral("dsHistoricoCobranca")));
        });
    };
    EXPECT_EQ(notas(os5001, 1), (QStringList{"5001 Ligação sem resposta", "5001 Cliente prometeu pagar"}));
    EXPECT_TRUE(notas(os5001, 0).isEmpty()) << "under the order's other rows";
    EXPECT_TRUE(notas(os5002, 1).isEmpty());

    // The last row of each order carries the mark its notes print under.
    QStringList marcas =
        linhas(exq::reports_finance::ConsultaRelatorio(db().dialect(), filtros()),
               [](exq::db::Query& q) { return QString::number(q.integer(QStringLiteral("flUltimaDaOS"))); });
    EXPECT_EQ(marcas.join(QString()), QStringLiteral("0000001011"));
}

TEST_P(Inadimplencia, TheSheetListsWhatIsDueBeforeTodayOwnRowsFirst)
{
    const auto planilha = [&](const FiltrosInadimplencia& f) {
        return linhas(exq::reports_finance::ConsultaPlanilha(db().dialect(), f), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3 %4")
                .arg(q.integer(QStringLiteral("cdContrato")))
                .arg(q.date(QStringLiteral("dtVencimento")).toString(Qt::ISODate))
                .arg(q.value(QStringLiteral("vlFatura")).toLongLong())
                .arg(q.text(QStringLiteral("cdIdentificado")).left(5));
        });
    };
    // No end date: due before today. The agreement's row takes the invoice's date and value.
    EXPECT_EQ(planilha(filtros()), (QStringList{
                                       "5001 2019-06-16 10000 OSV04",
                                       "5001 2024-03-16 10000 OSV04",
                                       "5001 2024-03-16 10000 OSV04",
                                       "5001 2024-03-17 10000 OSV04",
                                       "5001 2024-06-14 10000 OSV04",
                                       "5003 2023-11-28 20000 OSV04",
                                       "5002 2024-06-10 5000 OSA04",
                                   }));
    FiltrosInadimplencia f = filtros();
    f.ate = hoje();
    EXPECT_EQ(planilha(f).size(), 8) << "today's own instalment joins";
    f = filtros();
    f.de = hoje();
    EXPECT_TRUE(planilha(f).isEmpty()) << "the screen's default dates find nothing";

    exq::db::Query q(db(), exq::reports_finance::ConsultaPlanilha(db().dialect(), filtros()).sql,
                     exq::reports_finance::ConsultaPlanilha(db().dialect(), filtros()).params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("nmPessoa")), QStringLiteral("JOÃO D'ÁVILA"));
    EXPECT_EQ(q.text(QStringLiteral("cdCPF_CNPJ")), QStringLiteral("123.456.789-01"));
    EXPECT_EQ(q.text(QStringLiteral("cdIdentificado")),
              QStringLiteral("OSV04") + QString::number(q.integer(QStringLiteral("idFatura"))));
    EXPECT_EQ(q.text(QStringLiteral("TelefoneUm")), QStringLiteral("(11) 98765-4321"));
    EXPECT_EQ(q.text(QStringLiteral("TelefoneDois")), QStringLiteral("(19) 3333-4444"));
    EXPECT_EQ(q.text(QStringLiteral("dsEmail")), QStringLiteral("joao@exemplo.com.br"));
    EXPECT_EQ(q.text(QStringLiteral("dsEmailDois")), QString());
    EXPECT_EQ(q.text(QStringLiteral("cdCEP")), QStringLiteral("13025-000"));
    EXPECT_EQ(q.text(QStringLiteral("nmLogradouro")), QStringLiteral("RUA DAS FLORES"));
    EXPECT_EQ(q.text(QStringLiteral("nnEndereco")), QStringLiteral("12"));
    EXPECT_EQ(q.text(QStringLiteral("dsComplemento")), QStringLiteral("FUNDOS"));
    EXPECT_EQ(q.text(QStringLiteral("nmBairro")), QStringLiteral("CAMBUÍ"));
    EXPECT_EQ(q.text(QStringLiteral("nmCidade")), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(q.text(QStringLiteral("sgEstado")), QStringLiteral("SP"));
    EXPECT_EQ(q.text(QStringLiteral("cdReferencia")), QStringLiteral("06/2019"));
    while (q.next()) {
        if (q.integer(QStringLiteral("idTipo")) == 1) {
            EXPECT_EQ(q.text(QStringLiteral("cdCPF_CNPJ")), QStringLiteral("11.222.333/0001-81"));
        }
    }
}

// A closed or merged branch keeps its debts: with no branch ticked the report, the ranking and
// the sheet take every branch the user sees, active or not.
TEST_P(Inadimplencia, ADeactivatedBranchsDebtsStayInEveryOutput)
{
    db().exec(QStringLiteral("UPDATE tbgFilial SET flDesativada = 1 WHERE idFilial = :f"),
              {{":f", filial.value(QStringLiteral("D'OESTE"))}});
    EXPECT_EQ(ordens(filtros()), (QList<int>{5001, 5002, 5003}));

    const QStringList ranking = linhas(exq::reports_finance::ConsultaRanking(db().dialect(), filtros()),
                                       [](exq::db::Query& q) { return q.text(QStringLiteral("nmFilial")); });
    EXPECT_TRUE(ranking.contains(QStringLiteral("D'OESTE"))) << ranking.join(u',').toStdString();

    const QStringList planilha =
        linhas(exq::reports_finance::ConsultaPlanilha(db().dialect(), filtros()),
               [](exq::db::Query& q) { return QString::number(q.integer(QStringLiteral("cdContrato"))); });
    EXPECT_TRUE(planilha.contains(QStringLiteral("5002"))) << planilha.join(u',').toStdString();

    // An order whose receiving branch is closed still counts through the registering one, and
    // the other way round.
    db().exec(QStringLiteral("UPDATE tbgFilial SET flDesativada = 1 WHERE idFilial IN (:a, :b)"),
              {{":a", filial.value(QStringLiteral("SUL"))}, {":b", filial.value(QStringLiteral("CENTRO"))}});
    EXPECT_EQ(ordens(filtros()), (QList<int>{5001, 5002, 5003}));
}

// How many other invoices are open, late or due later (a contract's, a sale's) changes how the
// statements may find the orders in default, never which rows they give: the report, the
// ranking and the sheet of a wide and of a narrow period, beside many old late invoices and
// beside many invoices due in years to come.
TEST_P(Inadimplencia, OtherOpenInvoicesNeverChangeTheRows)
{
    const auto planilha = [&](const FiltrosInadimplencia& f) {
        return linhas(exq::reports_finance::ConsultaPlanilha(db().dialect(), f), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3")
                .arg(q.integer(QStringLiteral("cdContrato")))
                .arg(q.date(QStringLiteral("dtVencimento")).toString(Qt::ISODate))
                .arg(q.text(QStringLiteral("cdIdentificado")).left(5));
        });
    };
    QList<FiltrosInadimplencia> periodos;
    periodos << filtros();
    for (const auto& [de, ate] : {std::pair{QDate(2024, 3, 16), QDate()}, std::pair{hoje().addDays(-1), QDate()},
                                  std::pair{QDate(2024, 1, 1), QDate(2024, 3, 31)}}) {
        FiltrosInadimplencia f = filtros();
        f.de = de;
        f.ate = ate;
        periodos << f;
    }
    QList<QStringList> esperado;
    for (const FiltrosInadimplencia& f : periodos)
        esperado << relatorio(f) << rankingEmNome(f) << planilha(f);
    ASSERT_EQ(esperado.value(0).size(), 10);
    ASSERT_EQ(esperado.value(3),
              (QStringList{"5001 2024-03-16 10000 VENCIDA > 90 Dias 91", "5001 2024-03-16 10000 VENCIDA > 90 Dias 91",
                           "5001 2024-03-17 10000 VENCIDA < 90 Dias 90", "5001 2024-06-14 10000 VENCIDA < 90 Dias 1",
                           "5001 2024-06-15 10000 A VENCER 0", "5001 2024-06-16 10000 A VENCER -1",
                           "5002 2024-06-10 5500 ACORDO VENCIDO 5", "5002 2024-06-16 5500 ACORDO VENCIDO -1"}));

    for (const QDate& vencimento : {QDate(2015, 1, 10), QDate(2030, 1, 10)}) {
        SCOPED_TRACE(vencimento.toString(Qt::ISODate).toStdString());
        for (int i = 0; i < 30; ++i)
            db().exec(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, idTipoFatura,"
                                     " flExcluida) VALUES ('AVULSA', :v, 100, 4, 0)"),
                      {{":v", vencimento}});
        QList<QStringList> obtido;
        for (const FiltrosInadimplencia& f : periodos)
            obtido << relatorio(f) << rankingEmNome(f) << planilha(f);
        EXPECT_EQ(obtido, esperado);
        db().exec(QStringLiteral("DELETE FROM cntFatura WHERE cdReferencia = 'AVULSA'"));
    }
}

TEST_P(Inadimplencia, TheParameterIsReadOnlyWhenItHoldsAValue)
{
    EXPECT_EQ(exq::reports_finance::DiasVencidos(db()), std::optional<int>(90));
    db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = NULL WHERE idParametro = 741"));
    EXPECT_FALSE(exq::reports_finance::DiasVencidos(db()).has_value());
    db().exec(QStringLiteral("DELETE FROM cntParametro WHERE idParametro = 741"));
    EXPECT_FALSE(exq::reports_finance::DiasVencidos(db()).has_value());
}

EXQ_INSTANTIATE_DB_TEST(Inadimplencia);

} // namespace
