// The formatting functions of report queries: each case gives the same text in C++, on
// SQLite and on PostgreSQL.
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlValue.h"
#include "tests/support/DbFixture.h"

#include <QScopeGuard>
#include <ctime>

namespace {

// Fixture of the formatting tests. Most cases compute a text through the C++ function and through
// the SQL function of the same meaning, and hold both to one literal, so a change in either
// implementation, or on one engine, fails here.
class FormatFunctions : public exq::test::DbTest {
protected:
    // Evaluates what follows SELECT and returns the single value. The text may bring its own FROM
    // and WHERE, as in "fnFormataData(dt, :f) FROM tmpData", which is how the tests reach columns
    // as well as bound values.
    QVariant sql(const char* expression, exq::db::SqlParams params = {})
    {
        return db().scalar(QStringLiteral("SELECT ") + QString::fromUtf8(expression), params);
    }
};

TEST_P(FormatFunctions, AmountsInWords)
{
    // Amounts are whole cents: 2150 is 21 reais and 50 cents. "e" joins the last class when it is
    // at most a hundred or a round hundred, so 1100 reais give "mil e cem" but 1101 give "mil
    // cento e um". "de" precedes "reais" only when nothing follows the millions or billions: "um
    // milhão de reais", but "um milhão e quinhentos mil reais".
    const struct {
        qint64 cents;
        const char* words;
    } cases[] = {
        {1, "um centavo"},
        {100, "um real"},
        {200, "dois reais"},
        {1000, "dez reais"},
        {2150, "vinte e um reais e cinquenta centavos"},
        {10000, "cem reais"},
        {10100, "cento e um reais"},
        {100000, "mil reais"},
        {100000000, "um milhão de reais"},
        {123456789, "um milhão duzentos e trinta e quatro mil quinhentos e sessenta e sete reais "
                    "e oitenta e nove centavos"},
        {9999999999, "noventa e nove milhões novecentos e noventa e nove mil novecentos e noventa e nove "
                     "reais e noventa e nove centavos"},
        {0, "zero reais"},
        {110000, "mil e cem reais"},
        {102000, "mil e vinte reais"},
        {150000000, "um milhão e quinhentos mil reais"},
        {200000000, "dois milhões de reais"},
        {100100000, "um milhão e mil reais"},
        {1411500, "quatorze mil cento e quinze reais"},
        // No comma between the classes; the "e" rules as before.
        {110100, "mil cento e um reais"},
        {110100000, "um milhão cento e um mil reais"},
        {100200100, "um milhão dois mil e um reais"},
        {120000000, "um milhão e duzentos mil reais"},
        {1234500000000, "doze bilhões trezentos e quarenta e cinco milhões de reais"},
        {100000000001, "um bilhão de reais e um centavo"},
        {-1000, "menos dez reais"},
    };
    for (const auto& c : cases) {
        const QString expected = QString::fromUtf8(c.words);
        // The C++ text and both SQL names are held to the same words. The cents streamed at the
        // end identify the failing row of the table.
        EXPECT_EQ(exq::amountInWords(exq::Money::fromCents(c.cents)), expected) << c.cents;
        EXPECT_EQ(sql("Extenso(:v)", {{":v", c.cents}}).toString(), expected) << c.cents;
        EXPECT_EQ(sql("NExtenso(:v)", {{":v", c.cents}}).toString(), expected) << c.cents;
    }
    // A Null amount stays Null; it does not become "zero reais", which is the text of a stored 0.
    EXPECT_TRUE(exq::db::isNull(sql("Extenso(NULL)")));
    // A sum over a money column comes as a bigger integer type on PostgreSQL.
    db().exec(QStringLiteral("CREATE TABLE tmpValor (vl BIGINT)"));
    // 1000 + 1150 = 2150 cents, so the two functions below have to accept the type that SUM yields
    // and give the text of 21,50.
    db().exec(QStringLiteral("INSERT INTO tmpValor (vl) VALUES (1000), (1150)"));
    EXPECT_EQ(sql("NExtenso(SUM(vl)) FROM tmpValor").toString(),
              QStringLiteral("vinte e um reais e cinquenta centavos"));
    EXPECT_EQ(sql("fnFormataMoeda(SUM(vl)) FROM tmpValor").toString(), QStringLiteral("R$ 21,50"));
}

TEST_P(FormatFunctions, TheTimeBetweenTwoInstants)
{
    // Minutes are counted by the clock's minute, not by sixty elapsed seconds: from 08:00:59 to
    // 08:01:00 one second passes and the result is 1 minute. Hours are not split into days: 28
    // February 22:00 to 1 March 01:00 is 27 hours, as 2024 has a 29 February. When the end comes
    // first, the minus stands before the hours even if they are zero.
    const struct {
        QDateTime inicio, fim;
        const char* texto;
    } casos[] = {
        {QDateTime(QDate(2024, 3, 1), QTime(8, 0)), QDateTime(QDate(2024, 3, 1), QTime(10, 5)),
         "2 hora(s) e 5 minuto(s)"},
        {QDateTime(QDate(2024, 3, 1), QTime(8, 0, 59)), QDateTime(QDate(2024, 3, 1), QTime(8, 1)),
         "0 hora(s) e 1 minuto(s)"},
        {QDateTime(QDate(2024, 2, 28), QTime(22, 0)), QDateTime(QDate(2024, 3, 1), QTime(1, 0)),
         "27 hora(s) e 0 minuto(s)"},
        {QDateTime(QDate(2024, 3, 1), QTime(8, 30)), QDateTime(QDate(2024, 3, 1), QTime(8, 0)),
         "-0 hora(s) e 30 minuto(s)"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(sql("fnCalculaTempo(:a, :b)", {{":a", c.inicio}, {":b", c.fim}}).toString(),
                  QString::fromUtf8(c.texto))
            << c.inicio.toString().toStdString();
    // One missing instant is enough to make the whole result Null.
    EXPECT_TRUE(exq::db::isNull(sql("fnCalculaTempo(NULL, :b)", {{":b", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}})));
}

TEST_P(FormatFunctions, MoneyTexts)
{
    // The minus goes before the currency sign, "-R$ 999.999,99", and cents keep two places, so 5
    // is "0,05". The last amount exceeds 32 bits, which the functions have to carry on both
    // engines.
    const struct {
        qint64 cents;
        const char* value;
        const char* currency;
    } cases[] = {
        {0, "0,00", "R$ 0,00"},
        {5, "0,05", "R$ 0,05"},
        {123450, "1.234,50", "R$ 1.234,50"},
        {-99999999, "-999.999,99", "-R$ 999.999,99"},
        {123456789012, "1.234.567.890,12", "R$ 1.234.567.890,12"},
    };
    for (const auto& c : cases) {
        const auto money = exq::Money::fromCents(c.cents);
        EXPECT_EQ(money.toString(), QString::fromUtf8(c.value));
        EXPECT_EQ(exq::formatCurrency(money), QString::fromUtf8(c.currency));
        EXPECT_EQ(sql("fnFormataValor(:v)", {{":v", c.cents}}).toString(), QString::fromUtf8(c.value));
        EXPECT_EQ(sql("fnFormataMoeda(:v)", {{":v", c.cents}}).toString(), QString::fromUtf8(c.currency));
    }
    EXPECT_TRUE(exq::db::isNull(sql("fnFormataMoeda(NULL)")));
    EXPECT_EQ(exq::formatThousands(1234.5, 2), QStringLiteral("1.234,50"));
    // The value ends in an exact half cent, as .125 has an exact binary form. It goes away from
    // zero, to ,13 and not ,12.
    EXPECT_EQ(exq::formatThousands(-1234567.125, 2), QStringLiteral("-1.234.567,13"));
}

TEST_P(FormatFunctions, CnpjMask)
{
    EXPECT_EQ(exq::formatCnpj(QStringLiteral("11222333000181")), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(sql("formatarCNPJ(:c)", {{":c", QStringLiteral("11222333000181")}}).toString(),
              QStringLiteral("11.222.333/0001-81"));
    // Thirteen digits cannot fill the mask, so the input comes back untouched instead of being
    // padded or turned into Null.
    EXPECT_EQ(sql("formatarCNPJ(:c)", {{":c", QStringLiteral("1122233300018")}}).toString(),
              QStringLiteral("1122233300018"))
        << "not fourteen digits: as it is";
    EXPECT_TRUE(exq::db::isNull(sql("formatarCNPJ(NULL)")));
    // Letters in the first twelve places; the check digits stay digits.
    for (const auto& [cnpj, formatado] :
         {std::pair{"12ABC34501DE35", "12.ABC.345/01DE-35"}, std::pair{"ZZZZZZZZZZZZ62", "ZZ.ZZZ.ZZZ/ZZZZ-62"},
          std::pair{"12abc34501de35", "12abc34501de35"}, std::pair{"12ABC34501DEA5", "12ABC34501DEA5"}}) {
        // Upper-case letters are masked like digits, but lower-case ones, or a letter in the last
        // two places as in "12ABC34501DEA5", leave the text as it came. C++ and SQL have to agree
        // on both outcomes.
        EXPECT_EQ(exq::formatCnpj(QString::fromLatin1(cnpj)), QString::fromLatin1(formatado));
        EXPECT_EQ(sql("formatarCNPJ(:c)", {{":c", QString::fromLatin1(cnpj)}}).toString(),
                  QString::fromLatin1(formatado));
    }
}

TEST_P(FormatFunctions, MobileNumbers)
{
    // Eleven digits split as 2, 5 and 4, ten as 2, 4 and 4. Punctuation already stored does not
    // count, so "(85)99999-8888" gains its blank. Any other number of digits, such as nine without
    // the area code or thirteen with the country code, returns the text as stored, and so does
    // text without digits.
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"85999998888", "(85) 99999-8888"},         {"8532221111", "(85) 3222-1111"},
        {"(85)99999-8888", "(85) 99999-8888"},      {"999998888", "999998888"},
        {"+55 85 99999-8888", "+55 85 99999-8888"}, {"", ""},
        {"sem telefone", "sem telefone"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sql("formatarCelular(:v)", {{":v", QString::fromUtf8(c.stored)}}).toString(),
                  QString::fromUtf8(c.shown))
            << c.stored;
    EXPECT_TRUE(exq::db::isNull(sql("formatarCelular(NULL)")));
}

TEST_P(FormatFunctions, DatesAndAges)
{
    // expandTypes replaces the {{DATETIME}} and {{DATE}} marks with the engine's own column types,
    // so one statement creates the table on both.
    db().exec(db().dialect().expandTypes(QStringLiteral("CREATE TABLE tmpData (dt {{DATETIME}}, dn {{DATE}})")));
    // Single-digit day, month, hour, minute and second, so a lost leading zero would show in the
    // patterns below, while the long date has to drop it: "5 de março".
    db().exec(QStringLiteral("INSERT INTO tmpData (dt, dn) VALUES (:dt, :dn)"),
              {{":dt", QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9))}, {":dn", QDate(1980, 3, 6)}});
    EXPECT_EQ(exq::formatDateWithMonthName(QDate(2026, 3, 5)), QStringLiteral("5 de março de 2026"));
    EXPECT_EQ(sql("fnRetornaDataComNomeDoMes(dt) FROM tmpData").toString(), QStringLiteral("5 de março de 2026"));
    EXPECT_EQ(sql("fnRetornaDataComNomeDoMes(dn) FROM tmpData").toString(), QStringLiteral("6 de março de 1980"));
    EXPECT_TRUE(exq::db::isNull(sql("fnRetornaDataComNomeDoMes(NULL)")));

    // Case tells the tokens apart: MM is the month and mm the minute, so "dd/MM/yyyy HH:mm" gives
    // 03 and 08 from the same moment.
    const struct {
        const char* pattern;
        const char* text;
    } patterns[] = {{"dd/MM/yyyy", "05/03/2026"}, {"HH:mm:ss", "07:08:09"}, {"MM/yyyy", "03/2026"},
                    {"yyyyMM", "202603"},         {"yyyyMMdd", "20260305"}, {"dd/MM/yyyy HH:mm", "05/03/2026 07:08"}};
    for (const auto& p : patterns)
        EXPECT_EQ(sql("fnFormataData(dt, :f) FROM tmpData", {{":f", QString::fromUtf8(p.pattern)}}).toString(),
                  QString::fromUtf8(p.text))
            << p.pattern;
    // A column holding only a day takes the same function as one holding a moment.
    EXPECT_EQ(sql("fnFormataData(dn, 'dd/MM/yyyy') FROM tmpData").toString(), QStringLiteral("06/03/1980"));

    // The day before the birthday, the birthday, a leap-day birth in a common year.
    const struct {
        // The age rises on the birthday itself: 45 on 5 March 2026, 46 on the 6th. Someone born on
        // 29 February turns a year older on 1 March in a common year, so 28 February 2023 still
        // gives 22.
        QDate birth, on;
        int age;
    } ages[] = {{QDate(1980, 3, 6), QDate(2026, 3, 5), 45},
                {QDate(1980, 3, 6), QDate(2026, 3, 6), 46},
                {QDate(2000, 2, 29), QDate(2023, 2, 28), 22},
                {QDate(2000, 2, 29), QDate(2023, 3, 1), 23}};
    for (const auto& a : ages) {
        EXPECT_EQ(exq::ageInYears(a.birth, a.on), a.age);
        EXPECT_EQ(sql("fnCalculaIdade(:n, :d)", {{":n", a.birth}, {":d", a.on}}).toInt(), a.age) << a.on;
    }
    // The columns are passed in place of bound dates, and the second one carries a time. 07:08:09
    // on the day before the birthday must not tip the age to 46.
    EXPECT_EQ(sql("fnCalculaIdade(dn, dt) FROM tmpData").toInt(), 45);
    EXPECT_TRUE(exq::db::isNull(sql("fnCalculaIdade(NULL, dt) FROM tmpData")));
}

// A date is written with the day and time stored, in every form the program stores, and in
// whatever time zone the workstation runs: in São Paulo the clocks went from 00:00 to 01:00 on
// 4 Nov 2018, and a moment stored at 00:30 that day, or a day stored without its time, keeps
// 00:30 and 00:00 as PostgreSQL's TIMESTAMP does.
TEST_P(FormatFunctions, DatesAreWrittenAsStoredInEveryStoredForm)
{
    // The zone belongs to the whole process, so its present value is kept to be put back for the
    // tests that run afterwards.
    const QByteArray antes = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    // Changing the variable is not enough: tzset makes the C library read it again, here and after
    // it is restored.
    tzset();
    // A scope guard, so the zone returns however the test ends, including by an exception from a
    // statement.
    const auto volta = qScopeGuard([&] {
        // A null array means that the variable was not set at all, which differs from set but
        // empty. It is removed in that case, not written back as an empty value.
        if (antes.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", antes);
        tzset();
    });
    // The forms vary from a bare day to milliseconds. A missing time reads as 00:00:00, missing
    // seconds as 00, and fractions are cut. The 2018 rows sit on the changes of the clock: 00:30
    // on 4 November does not exist in local time, and 23:30 on 17 February happens twice, so a
    // conversion through local time could move them.
    const struct {
        const char* stored;
        const char* pattern;
        const char* text;
    } cases[] = {
        {"2026-03-05", "dd/MM/yyyy HH:mm:ss", "05/03/2026 00:00:00"},
        {"2026-03-05 07:08", "yyyyMMdd HHmmss", "20260305 070800"},
        {"2026-03-05 07:08:09", "dd/MM/yyyy HH:mm:ss", "05/03/2026 07:08:09"},
        {"2026-03-05 07:08:09.123", "HH:mm:ss", "07:08:09"},
        {"2026-03-05T07:08:09", "dd/MM/yyyy HH:mm", "05/03/2026 07:08"},
        {"0900-01-02", "dd/MM/yyyy", "02/01/0900"},
        {"2018-11-04 00:30:00", "dd/MM/yyyy HH:mm", "04/11/2018 00:30"},
        {"2018-11-04", "dd/MM/yyyy HH:mm", "04/11/2018 00:00"},
        {"2018-02-17 23:30:00", "dd/MM/yyyy HH:mm", "17/02/2018 23:30"},
    };
    db().exec(db().dialect().expandTypes(QStringLiteral("CREATE TABLE tmpMomento (id INTEGER, dt {{DATETIME}})")));
    int id = 0;
    for (const auto& c : cases) // as written in the statement: each engine stores the text its own way
        db().exec(
            QStringLiteral("INSERT INTO tmpMomento (id, dt) VALUES (%1, '%2')").arg(++id).arg(QLatin1String(c.stored)));
    // Counts again from the start over the same table, so that each ++id finds the row inserted
    // for that case.
    id = 0;
    for (const auto& c : cases)
        EXPECT_EQ(sql("fnFormataData(dt, :f) FROM tmpMomento WHERE id = :id",
                      {{":f", QString::fromUtf8(c.pattern)}, {":id", ++id}})
                      .toString(),
                  QString::fromUtf8(c.text))
            << c.stored << " " << c.pattern;
    EXPECT_TRUE(exq::db::isNull(sql("fnFormataData(NULL, 'dd/MM/yyyy')")));
    // A Null pattern gives Null even though row 1 holds a date.
    EXPECT_TRUE(exq::db::isNull(sql("fnFormataData(dt, NULL) FROM tmpMomento WHERE id = 1")));
}

// Every pattern gives its tokens replaced one by one, in the order yyyy, MM, dd, HH, mm, ss, on
// the first and last moments of a year, a leap day, a moment and a day stored without its time:
// the patterns the program writes and others, with letters PostgreSQL's to_char would read as
// fields, double quotes and backslashes (PostgreSQL turns the pattern into one to_char template),
// each written in the statement and bound, from a moment and from a day. On PostgreSQL each text
// is also the text of the function as first installed, kept here as it was.
TEST_P(FormatFunctions, EveryPatternGivesTheTokensReplacedInTurn)
{
    // `stored` is what the statement writes; `dia` and `hora` are the same moment in parts, from
    // which the expected text is built without parsing. The row with no value has to give Null for
    // every pattern.
    const struct {
        const char* stored; // Null: no value
        QDate dia;
        QTime hora;
    } momentos[] = {
        {"2024-01-01 00:00:00", QDate(2024, 1, 1), QTime(0, 0)},
        {"2024-12-31 23:59:59", QDate(2024, 12, 31), QTime(23, 59, 59)},
        {"2024-02-29 12:34:56", QDate(2024, 2, 29), QTime(12, 34, 56)},
        {"2023-12-31", QDate(2023, 12, 31), QTime(0, 0)},
        {"0900-01-02 07:08:09", QDate(900, 1, 2), QTime(7, 8, 9)},
        {"9999-12-31 23:59:59", QDate(9999, 12, 31), QTime(23, 59, 59)},
        {nullptr, {}, {}},
    };
    // Only the exact tokens are replaced and leftovers stay: on 2024-02-29, "yyyyy MMM ddd" gives
    // "2024y 02M 29d", and at 12:34:56 "mmMMssSS" gives "340256SS". Upper-case YYYY is plain text.
    const char* const padroes[] = {"dd/MM/yyyy", "yyyy-MM-dd", "MM/yyyy", "yyyyMM", "yyyyMMdd", "dd/MM/yyyy HH:mm:ss",
                                   "HH:mm", "yyyyy MMM ddd", "mmMMssSS", "Dia dd, ano YYYY", "sem marcas %", "",
                                   // What a to_char template would read as fields, quotes, backslashes.
                                   "FMDD TH HH24 hh Q J IW", R"(sem "marcas" \ % \" \\)", R"(d"d\yyyy")"};
    // Pads with zeros on the left: the year 900 in four places is "0900".
    const auto digitos = [](int valor, int largura) { return QString::number(valor).rightJustified(largura, u'0'); };
    // The model that the SQL function is compared with. Replacement is case-sensitive and inserts
    // digits only, so a value put in by one step cannot be taken for a token by a later one.
    const auto esperado = [&](const QString& padrao, QDate dia, QTime hora) {
        QString texto = padrao;
        texto.replace(QStringLiteral("yyyy"), digitos(dia.year(), 4))
            .replace(QStringLiteral("MM"), digitos(dia.month(), 2))
            .replace(QStringLiteral("dd"), digitos(dia.day(), 2))
            .replace(QStringLiteral("HH"), digitos(hora.hour(), 2))
            .replace(QStringLiteral("mm"), digitos(hora.minute(), 2))
            .replace(QStringLiteral("ss"), digitos(hora.second(), 2));
        return texto;
    };
    const bool pg = engine() == exq::db::Engine::Postgres;
    // Created in the session's temporary schema, so it leaves nothing permanent behind. PostgreSQL
    // does not look for functions there by bare name, which is why every call below writes pg_temp
    // in front.
    if (pg)
        db().exec(QStringLiteral(
            "CREATE FUNCTION pg_temp.fnFormataDataUmAUm(valor TIMESTAMP, formato TEXT) RETURNS TEXT LANGUAGE sql "
            "STABLE AS $$ SELECT replace(replace(replace(replace(replace(replace(formato, 'yyyy', "
            "to_char(valor, 'YYYY')), 'MM', to_char(valor, 'MM')), 'dd', to_char(valor, 'DD')), 'HH', "
            "to_char(valor, 'HH24')), 'mm', to_char(valor, 'MI')), 'ss', to_char(valor, 'SS')) $$"));
    db().exec(db().dialect().expandTypes(
        QStringLiteral("CREATE TABLE tmpPadrao (id INTEGER, dt {{DATETIME}}, dn {{DATE}})")));
    int id = 0;
    for (const auto& m : momentos) {
        ++id;
        // The first ten characters are the day, so `dn` receives "2024-02-29" from "2024-02-29
        // 12:34:56". The null pointer has its own branch because no text can be built from it.
        if (m.stored)
            db().exec(QStringLiteral("INSERT INTO tmpPadrao (id, dt, dn) VALUES (%1, '%2', '%3')")
                          .arg(id)
                          .arg(QLatin1String(m.stored), QLatin1String(m.stored).left(10)));
        else
            db().exec(QStringLiteral("INSERT INTO tmpPadrao (id, dt, dn) VALUES (%1, NULL, NULL)").arg(id));
    }
    for (const char* p : padroes) {
        const QString padrao = QString::fromUtf8(p);
        // The pattern goes between single quotes as it is, which holds while no entry of `padroes`
        // contains a single quote. In "HH:mm:ss" the colons then lie inside a literal and must not
        // be taken for parameters.
        const QString escrito = QStringLiteral("'%1'").arg(padrao);
        id = 0;
        for (const auto& m : momentos) {
            ++id;
            const exq::db::SqlParams params = {{":id", id}, {":f", padrao}};
            // The order matters to the loop below: entries 0 and 1 come from the moment, 2 and 3
            // from the day, and within each pair the written pattern precedes the bound one.
            const QVariant textos[] = {
                sql(qPrintable(QStringLiteral("fnFormataData(dt, %1) FROM tmpPadrao WHERE id = :id").arg(escrito)),
                    {{":id", id}}),
                sql("fnFormataData(dt, :f) FROM tmpPadrao WHERE id = :id", params),
                sql(qPrintable(QStringLiteral("fnFormataData(dn, %1) FROM tmpPadrao WHERE id = :id").arg(escrito)),
                    {{":id", id}}),
                sql("fnFormataData(dn, :f) FROM tmpPadrao WHERE id = :id", params),
            };
            for (int i = 0; i < 4; ++i) {
                // Names the moment, the pattern, the column and the way the pattern was passed, as
                // the assertions alone would not tell which of the many combinations failed.
                SCOPED_TRACE(::testing::Message() << (m.stored ? m.stored : "NULL") << " '" << p << "' "
                                                  << (i < 2 ? "moment" : "day") << (i % 2 ? " bound" : " written"));
                if (!m.stored) {
                    EXPECT_TRUE(exq::db::isNull(textos[i]));
                    continue;
                }
                // The day column has no time, so its hour tokens are expected as zeros: "HH:mm" at
                // 12:34:56 gives "12:34" from `dt` and "00:00" from `dn`.
                EXPECT_EQ(textos[i].toString(), esperado(padrao, m.dia, i < 2 ? m.hora : QTime(0, 0)));
            }
            if (pg) {
                // IS DISTINCT FROM counts two Nulls as equal, so the row without a value passes
                // too, whereas <> would yield Null and hide a result that is Null on one side
                // only. A count of 0 means that both columns agree.
                EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tmpPadrao WHERE id = :id AND "
                                                     "(fnFormataData(dt, :f) IS DISTINCT FROM "
                                                     "pg_temp.fnFormataDataUmAUm(dt, :f) OR fnFormataData(dn, :f) IS "
                                                     "DISTINCT FROM pg_temp.fnFormataDataUmAUm(dn, :f))"),
                                      params)
                              .toInt(),
                          0)
                    << (m.stored ? m.stored : "NULL") << " '" << p << "'";
            }
        }
    }
    // The step of 61 minutes and 7 seconds changes minutes and seconds along with the hour:
    // 00:00:00, 01:01:07, 02:02:14. A mix-up between tokens would therefore show, which a step of
    // whole hours would leave hidden behind zeros. The quoted pattern mixes double quotes, a
    // backslash and tokens.
    if (pg) { // a Null pattern, and the moments of the whole leap year hour by hour, against the first text
        EXPECT_EQ(db().scalar(QStringLiteral(
                                  "SELECT COUNT(*) FROM generate_series(TIMESTAMP '2024-01-01', TIMESTAMP '2024-12-31 "
                                  "23:00', INTERVAL '61 minutes 7 seconds') G(t), (VALUES ('dd/MM/yyyy'), "
                                  "('yyyy-MM-dd'), ('MM/yyyy'), ('yyyyMM'), ('dd/MM/yyyy HH:mm:ss'), ('\"HH:mm\" "
                                  "\\ss'), (NULL)) P(f) WHERE "
                                  "fnFormataData(t, f) IS DISTINCT FROM pg_temp.fnFormataDataUmAUm(t, f) "
                                  "OR fnFormataData(t, 'dd/MM/yyyy') <> pg_temp.fnFormataDataUmAUm(t, 'dd/MM/yyyy') "
                                  "OR fnFormataData(CAST(t AS DATE), 'yyyy-MM-dd') "
                                  "<> pg_temp.fnFormataDataUmAUm(CAST(t AS DATE), 'yyyy-MM-dd')"))
                      .toInt(),
                  0);
    }
}

// A TEST_P body runs only once its suite is instantiated with parameters, so this line is what
// makes the tests above run.
EXQ_INSTANTIATE_DB_TEST(FormatFunctions);

} // namespace
