/*
 * Checks how report expressions are parsed, how their names are resolved and how values become
 * text, with no report file or data source involved. An expression passes through parseExpression,
 * then resolve, where Names turns its names into slot numbers, then eval, which reads those slots
 * from a Scope filled by hand. formatValue makes the text that is compared. The numbers given by
 * Names must therefore agree with the order of the values each test puts in its Row and Scope.
 */
#include "platform/report/Expression.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/Value.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace exq::report;

namespace {

// One dataset "Vendas" (cdVenda, nmCliente, vlVenda) and one variable "Usuario".
class Names : public Resolver {
public:
    // Slot 0 is the first entry of Scope::rows. The -1 for any other name is what makes
    // "Outro.campo" fail to resolve.
    int datasetSlot(const QString& d) const override
    {
        return d.compare(QLatin1String("Vendas"), Qt::CaseInsensitive) == 0 ? 0 : -1;
    }
    // The position in this list is the column's place in the Row the tests build, so the two must
    // keep the same order. Entries stay in lower case because the name is lowered first: VLVENDA
    // finds 2, and nmNada gives -1.
    int column(int, const QString& f) const override
    {
        return int(QStringList{"cdvenda", "nmcliente", "vlvenda"}.indexOf(f.toLower()));
    }
    int variableSlot(const QString& n) const override { return n == QLatin1String("Usuario") ? 0 : -1; }
};

struct Case {
    const char* expression;
    const char* format;
    const char* expected;
};

class ExpressionCases : public ::testing::TestWithParam<Case> {};

// The row is held by address, so it must outlive the scope. resolve comes before eval because the
// slots are what lead to the row and the variable.
TEST_P(ExpressionCases, EvaluatesAgainstARowAndAVariable)
{
    const Case c = GetParam();
    const Row row{qlonglong(7), QStringLiteral("Ana D'Ávila"), qlonglong(123456)};
    Scope scope;
    scope.rows = {&row};
    scope.variables = {QStringLiteral("Zé")};
    scope.page = 3;
    ExprPtr e = parseExpression(QString::fromUtf8(c.expression));
    e->resolve(Names());
    EXPECT_EQ(formatValue(e->eval(scope), QString::fromUtf8(c.format)), QString::fromUtf8(c.expected)) << c.expression;
}

// Amounts in cents are whole hundredths: 123456 gives 1.234,56, and ten times that, 1234560, gives
// 12.345,60. A division by zero yields empty text instead of an error, and a false comparison
// prints 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpressionCases,
    ::testing::Values(Case{"1 + 2 * 3", "", "7"}, Case{"(1 + 2) * 3", "", "9"}, Case{"7 / 2", "decimal:2", "3,50"},
                      Case{"7 div 2", "", "3"}, Case{"7 mod 2", "", "1"}, Case{"-Vendas.cdVenda", "", "-7"},
                      Case{"'a''b' + 'c'", "", "a'bc"}, Case{"Vendas.nmCliente", "", "Ana D'Ávila"},
                      Case{"Vendas.\"vlVenda\"", "cents", "1.234,56"},
                      Case{"vendas.VLVENDA * 10", "cents", "12.345,60"},
                      Case{"Usuario + ' em ' + Page#", "", "Zé em 3"},
                      Case{"IIF(Vendas.cdVenda > 5, 'alto', 'baixo')", "", "alto"},
                      Case{"IIF(Vendas.cdVenda >= 8 or Vendas.cdVenda = 7 and not (1 = 2), 'sim', 'não')", "", "sim"},
                      Case{"UPPER(Vendas.nmCliente)", "", "ANA D'ÁVILA"}, Case{"Vendas.cdVenda <> 7", "", "0"},
                      Case{"1 / 0", "", ""}, Case{"2.5 * 2", "decimal:1", "5,0"}));

// Bad syntax is reported by parseExpression itself, while an unknown name parses well and fails
// only in resolve.
TEST(ExpressionErrors, BadTextAndUnknownNamesGiveAMessageForTheUser)
{
    for (const char* bad : {"1 +", "(1", "'aberto", "FOO(1)", "SUM(1, 2)", "1 $ 2"}) {
        try {
            parseExpression(QString::fromLatin1(bad));
            ADD_FAILURE() << bad << " was accepted";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Expressão inválida"))) << e.message().toStdString();
        }
    }
    // One name for each lookup: an unknown column, an unknown dataset and an unknown variable.
    for (const char* unknown : {"Vendas.nmNada", "Outro.campo", "Periodo"}) {
        ExprPtr e = parseExpression(QString::fromLatin1(unknown));
        EXPECT_THROW(e->resolve(Names()), ReportError) << unknown;
    }
}

TEST(ExpressionValues, QuotedVariableKeepsApostrophesAndBrackets)
{
    // Two apostrophes must come back as two, although a doubled one inside a literal stands for
    // one. A null string compares equal to the empty text read back.
    for (const QString& text : {QStringLiteral("D'Ávila"), QStringLiteral("''"), QStringLiteral("[x]"), QString()}) {
        Scope scope;
        ExprPtr e = parseExpression(Report::quoted(text));
        EXPECT_EQ(e->eval(scope).toString(), text);
    }
}

TEST(ExpressionValues, FormatsFollowBrazilianConventions)
{
    EXPECT_EQ(formatValue(qlonglong(-5), QStringLiteral("cents")), QStringLiteral("-0,05"));
    EXPECT_EQ(formatValue(qlonglong(100000000), QStringLiteral("cents")), QStringLiteral("1.000.000,00"));
    EXPECT_EQ(formatValue(-1234.5, QStringLiteral("decimal:2")), QStringLiteral("-1.234,50"));
    EXPECT_EQ(formatValue(QStringLiteral("2024-03-01 08:30:00.000"), QStringLiteral("date")),
              QStringLiteral("01/03/2024"));
    EXPECT_EQ(formatValue(QStringLiteral("2024-03-01 08:30:00.000"), QStringLiteral("datetime")),
              QStringLiteral("01/03/2024 08:30"));
    EXPECT_EQ(formatValue(QDate(2024, 2, 29), QStringLiteral("date")), QStringLiteral("29/02/2024"));
    // Dates as SQLite stores them, read from their text in every form the engine reads.
    const struct {
        const char* texto;
        const char* formato;
        const char* esperado;
    } guardadas[] = {
        {"2024-03-01 08:30:59.999", "time", "08:30"},
        {"2024-03-01T23:05:00", "datetime", "01/03/2024 23:05"},
        {"2024-03-01", "datetime", "01/03/2024 00:00"},
        {" 2024-12-31 ", "date", "31/12/2024"},
        // Not a real date, or not a date: the text as it is.
        {"2024-02-30", "date", "2024-02-30"},
        {"2024-03-01 25:00:00", "datetime", "2024-03-01 25:00:00"},
        {"01/03/2024", "date", "01/03/2024"},
        {"2024-03-01 23:05", "datetime", "2024-03-01 23:05"},
    };
    // Seconds are cut, not rounded: 08:30:59.999 prints 08:30. A date alone gets midnight under
    // datetime.
    for (const auto& g : guardadas)
        EXPECT_EQ(formatValue(QString::fromLatin1(g.texto), QString::fromLatin1(g.formato)),
                  QString::fromLatin1(g.esperado))
            << g.texto;
    // A missing value prints as nothing, not as 0,00.
    EXPECT_EQ(formatValue(QVariant(), QStringLiteral("cents")), QString());
}

TEST(TextTemplates, MixLiteralsAndExpressions)
{
    const Row row{qlonglong(7), QStringLiteral("Ana"), qlonglong(5)};
    Scope scope;
    scope.rows = {&row};
    scope.variables = {QStringLiteral("Zé")};
    // The bracket inside the quoted ']' must not end the expression, so the IIF yields it as text
    // between the parentheses.
    TextTemplate t =
        TextTemplate::parse(QStringLiteral("Cliente [Vendas.nmCliente] ([IIF(1 = 1, ']', 'x')]) por [Usuario]"));
    t.resolve(Names());
    EXPECT_EQ(t.evaluate(scope, {}), QStringLiteral("Cliente Ana (]) por Zé"));
    EXPECT_THROW(TextTemplate::parse(QStringLiteral("Página [Page#")), ReportError);
}

} // namespace
