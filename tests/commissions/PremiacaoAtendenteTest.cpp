// The attendant premium rows: which paid instalments count, and the premium each one earns, read
// from the database on both engines.
#include "commissions/PremiacaoAtendente.h"
#include "commissions/ChavesComissao.h"
#include "commissions/ParametrosPremiacao.h"
#include "commissions/screens/ufrmImpComissaoAtendente.h"
#include "commissions/screens/ufrmImpComissaoAtendenteDetalhado.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "platform/report/Report.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

#include <QTemporaryDir>

namespace {

using exq::Money;
using namespace exq::commissions;
using exq::test::FechaPrevias;

// Finds a column by its name without regard to case, so the tests read rows by column name and do
// not depend on the order of the statement's columns or on how an engine spells them. The first
// match wins, and an absent name gives -1, which the first test checks for before it reads any
// row.
int posicao(const QStringList& campos, const QString& nome)
{
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The data shared by the tests of both reports: one attendant, one branch, one component without a
// service and four payment methods. Tests build orders with ordem(), which returns the order's
// key, and hang instalments on that key with parcela(). Amounts are whole cents throughout, so
// 100000 is 1.000,00. SetUp() prepares this data again for each test and each database engine it
// runs on.
class PremiacaoAtendenteDados : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the lines after it already use db().
        SessionTest::SetUp();
        // The signed-in user is also the attendant whom ordem() credits with its line, so one key
        // serves both for the screens' rights and for the premium rows.
        atendente_ = exq::test::EntraComoPrimeiroAdministrador(db());
        filial_ = db().scalar(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('CENTRO') RETURNING idFilial"))
                      .toInt();
        // The component has no service on purpose. A line of it counts in an order's totals and
        // shares, yet the detailed report does not list it, so tests that need a listed line use
        // componenteDeServico() instead.
        componente_ = db().scalar(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (NULL) RETURNING "
                                                 "idComponente"))
                          .toInt();
        // Each of the three states of the cash flag is present: 904 is cash, 903 and 918 are not,
        // and 930 has a NULL flag, which the first test expects to earn nothing. The keys are
        // fixed here because the tests name them directly in parcela() and in the rules.
        for (const auto& [id, avista] :
             std::vector<std::pair<int, QVariant>>{{903, 0}, {904, 1}, {918, 0}, {930, QVariant()}})
            db().exec(QStringLiteral("INSERT INTO tbgFormaPagamento (idFormaPagamento, nmFormaPagamento, flAvista) "
                                     "VALUES (:id, :nm, :av)"),
                      {{QStringLiteral(":id"), id},
                       {QStringLiteral(":nm"), QStringLiteral("FORMA %1").arg(id)},
                       {QStringLiteral(":av"), avista}});
    }

    // Creates an order registered by the fixture's branch at nine in the morning and returns its
    // key. The certificate argument matters in two states: a null QVariant leaves the flag NULL
    // and the order earns premiums, while 0 makes its instalments come out as "SEM ANEXO CERTIDÃO"
    // with a premium of zero.
    int ordem(int codigo, const QDate& data, const QVariant& certidao)
    {
        const int os = db().scalar(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idFilialCadastro, flAnexoCertidao) "
                                                  "VALUES (:c, :d, :f, :cert) RETURNING idOS"),
                                   {{QStringLiteral(":c"), codigo},
                                    {QStringLiteral(":d"), QDateTime(data, QTime(9, 0))},
                                    {QStringLiteral(":f"), filial_},
                                    {QStringLiteral(":cert"), certidao}})
                           .toInt();
        // The order gets one line of 5.000,00 credited to the attendant, so it has someone to earn
        // the premium. This line is part of every total the tests expect: 500000 in the first
        // test, and 500000 of the 1000000 in the test of the shares.
        db().exec(
            QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                           "idUsuarioComissiona) VALUES (:os, :c, 1, 500000, :u)"),
            {{QStringLiteral(":os"), os}, {QStringLiteral(":c"), componente_}, {QStringLiteral(":u"), atendente_}});
        return os;
    }

    // One instalment as parcela() writes it. The two flags come last and default to false, so the
    // tests leave them out for an ordinary instalment, write a single true for a deleted one, and
    // write false, true for one of a debt agreement.
    struct Parcela {
        QDate vencimento;
        QDateTime pago;
        qint64 centavos;
        int forma;
        bool excluida = false;
        bool deAcordo = false;
    };
    // Writes an instalment as the reports read it: the invoice itself, its link to the order with
    // the payment method, and, when asked, a row tying it to a debt agreement. The method sits on
    // the link and not on the invoice, so an invoice without its funFaturaOS row would belong to
    // no order and have no method.
    void parcela(int os, const Parcela& p)
    {
        // The amount is bound once and used for both the value due and the value paid, so these
        // tests do not tell apart which of the two the premium is computed on.
        const int f = db().scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura, "
                                                 "vlPago, flExcluida) VALUES ('001', :v, :p, :vl, :vl, :ex) "
                                                 "RETURNING idFatura"),
                                  {{QStringLiteral(":v"), p.vencimento},
                                   {QStringLiteral(":p"), p.pago},
                                   {QStringLiteral(":vl"), p.centavos},
                                   {QStringLiteral(":ex"), p.excluida ? 1 : 0}})
                          .toInt();
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :os, :fp)"),
                  {{QStringLiteral(":f"), f}, {QStringLiteral(":os"), os}, {QStringLiteral(":fp"), p.forma}});
        // The mere presence of this row marks the instalment as part of an agreement. The
        // agreement number 1 is a constant that no test looks at.
        if (p.deAcordo)
            db().exec(QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo) VALUES (:f, 1)"),
                      {{QStringLiteral(":f"), f}});
    }

    // A catalogue component of a service ("TRASLADO"): the lines the detailed report lists.
    int componenteDeServico()
    {
        // Each call inserts a new service and a new component, so a test calls it once and reuses
        // the key it returns for all its lines.
        const int servico =
            db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico) VALUES ('TRASLADO') RETURNING idServico"))
                .toInt();
        return db()
            .scalar(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"),
                    {{QStringLiteral(":s"), servico}})
            .toInt();
    }

    int atendente_ = 0;
    int filial_ = 0;
    int componente_ = 0;
};

// Pays fourteen instalments, each at one edge of a rule, and expects ten rows in the order of the
// day paid. Every instalment has a paid moment of its own, so the expected list can be compared
// line by line.
TEST_P(PremiacaoAtendenteDados, ThePaidInstalmentsOfThePeriodEachWithItsPremiumAndRule)
{
    const QDate marco(2024, 3, 1);
    const int os = ordem(7001, marco, QVariant());
    const int semCertidao = ordem(7002, marco, 0);
    // The hour defaults to ten in the morning. It is given only for the instalment of the 31st at
    // 23:00, which shows that the last day of the period counts to its end and not just to
    // midnight at its start.
    auto dia = [&](int d, int hora = 10) { return QDateTime(QDate(2024, 3, d), QTime(hora, 0)); };
    // The order is of 1 March, so the 11th is ten days later and cash still earns 2 %: 100000
    // gives 2000. One day more, on the next line, drops it to 1,5 %, which is 1500, and the rule
    // shown becomes "COMISSIONADO 1.5 %".
    parcela(os, {marco, dia(11), 100000, 904});                                      // cash on the tenth day
    parcela(os, {marco, dia(12), 100000, 904});                                      // cash on the eleventh day
    // February 2024 has 29 days, so from the 10th to 13 March are 32 days, one past the tolerance
    // of 31, and the premium is zero. From the 12th to 14 March are exactly 31, and the instalment
    // on the next line keeps its 1500.
    parcela(os, {QDate(2024, 2, 10), dia(13), 100000, 903});                         // 32 days late
    parcela(os, {QDate(2024, 2, 12), dia(14), 100000, 903});                         // 31 days late: still in time
    // Paid 74 days late, far past the tolerance, but method 918 is the one the rules below exempt
    // from the cut, so it earns 1500 like a payment made in time.
    parcela(os, {QDate(2024, 1, 1), dia(15), 100000, 918});                          // late, method never cut
    // This pair fixes the rounding to whole cents. 100 cents at 1,5 % are exactly half a cent over
    // 1 and go up to 2, while 99 cents give 1,485 and go down to 1.
    parcela(os, {marco, dia(16), 100, 903});                                         // 1,5 cent: 2
    parcela(os, {marco, dia(17), 99, 903});                                          // 1,485 cent: 1
    parcela(os, {marco, dia(18), 100000, 930});                                      // cash flag unset
    parcela(os, {marco, dia(31, 23), 100000, 903});                                  // the period's last hour
    parcela(os, {marco, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), 100000, 903});    // after it
    parcela(os, {marco, QDateTime(QDate(2024, 2, 29), QTime(23, 59)), 100000, 903}); // before it
    parcela(os, {marco, dia(19), 100000, 903, true});                                // deleted
    parcela(os, {marco, dia(20), 100000, 903, false, true});                         // of a debt agreement
    // The order without its certificate is paid on time with an ordinary method, so the
    // certificate alone explains its zero. Its row comes before the one of the 31st because the
    // rows follow the day paid, not the order number.
    parcela(semCertidao, {marco, dia(21), 100000, 903});

    // The tolerance is 31 here, where the other tests use 30, and the February due dates above are
    // chosen around it. The rates are parsed from text and dereferenced at once, so these literals
    // have to be valid rates.
    const RegrasAtendente regras{.diasTolerancia = 31,
                                 .avista = *Taxa::doTexto(QStringLiteral("0.02")),
                                 .outras = *Taxa::doTexto(QStringLiteral("0.015")),
                                 // This deployment numbers the method never cut for lateness 918.
                                 .formaSemCorte1 = 918};
    FiltroPremiacaoAtendente filtro{.inicio = marco, .fim = QDate(2024, 3, 31)};
    auto dados = DadosPremiacaoAtendente(db(), filtro, regras);
    dados->open();
    const QStringList campos = dados->fields();
    const int cdOS = posicao(campos, QStringLiteral("cdOS"));
    const int valor = posicao(campos, QStringLiteral("vlComissao"));
    const int regra = posicao(campos, QStringLiteral("dsFormaPagamento"));
    const int total = posicao(campos, QStringLiteral("vlTotalComponenteOS"));
    // posicao() gives -1 for a missing column. Stopping here makes a renamed column fail with a
    // clear cause instead of as a list of wrong rows.
    ASSERT_GE(cdOS, 0);
    ASSERT_GE(total, 0);
    QStringList obtido;
    exq::report::Row linha;
    while (dados->next(linha)) {
        // The order, premium and rule go into one line of text, so a premium paired with the wrong
        // rule shows up. The instalment with the unset cash flag ends in a space because its rule
        // text is empty.
        obtido << QStringLiteral("%1 %2 %3")
                      .arg(linha.value(cdOS).toInt())
                      .arg(linha.value(valor).toLongLong())
                      .arg(linha.value(regra).toString());
        // The order's total comes from its component lines, not from its instalments. Both orders
        // hold just the 5.000,00 line of ordem(), so each row repeats 500000 however many
        // instalments were paid.
        EXPECT_EQ(linha.value(total).toLongLong(), 500000);
    }
    const QStringList esperado = {
        QStringLiteral("7001 2000 FORMA DE PAGAMENTO OK"),
        QStringLiteral("7001 1500 COMISSIONADO 1.5 %"),
        QStringLiteral("7001 0 EXCEDEU PRAZO"),
        QStringLiteral("7001 1500 FORMA DE PAGAMENTO OK"),
        QStringLiteral("7001 1500 FORMA DE PAGAMENTO OK"),
        QStringLiteral("7001 2 FORMA DE PAGAMENTO OK"),
        QStringLiteral("7001 1 FORMA DE PAGAMENTO OK"),
        QStringLiteral("7001 0 "),
        QStringLiteral("7002 0 SEM ANEXO CERTIDÃO"),
        QStringLiteral("7001 1500 FORMA DE PAGAMENTO OK"),
    };
    // Joining the rows into one text makes a failure print both lists in full, so a missing or
    // extra row is seen in its place.
    EXPECT_EQ(obtido.join(QLatin1Char('\n')).toStdString(), esperado.join(QLatin1Char('\n')).toStdString());

    // The order's registering branch and the user filter.
    filtro.idFilial = filial_ + 1000;
    // The filter is the same but for a branch key the fixture never created, so the orders that
    // gave ten rows above must now give none.
    auto nenhum = DadosPremiacaoAtendente(db(), filtro, regras);
    nenhum->open();
    EXPECT_FALSE(nenhum->next(linha));
}

// Rows held in memory and handed out shared, as the report frame's reading hands out the rows it
// read off the window's thread.
class LinhasCompartilhadas final : public exq::report::Dataset {
public:
    LinhasCompartilhadas(QStringList campos, std::vector<exq::report::Row> linhas)
        : campos_(std::move(campos)), linhas_(std::move(linhas))
    {
    }
    // Going back to the first row is what lets one object be read twice, as the two passes of the
    // test below do.
    void open() override { pos_ = 0; }
    QStringList fields() const override { return campos_; }
    bool next(exq::report::Row& linha) override
    {
        if (pos_ >= linhas_.size())
            return false;
        // The reader's row and the held one may share their values after this assignment. A reader
        // that completes the row must therefore detach its own copy first, or the held row would
        // change with it.
        linha = linhas_[pos_++];
        return true;
    }
    // The count is known because the rows are already held. The flag the caller passes makes no
    // difference here.
    std::optional<qsizetype> rowsInMemory(bool) const override { return qsizetype(linhas_.size()); }
    // Gives access to the held rows themselves, so a test can compare them before and after
    // someone has read them through next().
    const std::vector<exq::report::Row>& linhas() const { return linhas_; }

private:
    QStringList campos_;
    std::vector<exq::report::Row> linhas_;
    size_t pos_ = 0;
};

// Every value of a row as text, one row a line.
std::string comoTexto(const std::vector<exq::report::Row>& linhas)
{
    // A null is written as "-" so that it differs from an empty text. A completed column left null
    // where the other path writes "" then shows up as a difference.
    QStringList texto;
    for (const exq::report::Row& linha : linhas) {
        QStringList valores;
        for (const QVariant& v : linha)
            valores << (v.isNull() ? QStringLiteral("-") : v.toString());
        texto << valores.join(QLatin1Char('|'));
    }
    return texto.join(QLatin1Char('\n')).toStdString();
}

// The rows the screen reads off the window's thread, handed out shared, are completed as the
// statement's own rows are, for every rule (the day paid read only past the tolerance); the rows
// held and a row the reader kept from before are left as they were, pass after pass.
TEST_P(PremiacaoAtendenteDados, RowsReadElsewhereAreCompletedAsTheStatementsOwn)
{
    // Forty days past the cut-off leaves room on both sides of it: payments can fall before or
    // after that day and still lie in one filter period.
    const QDate dia = kInicioCorteAtraso.addDays(40);
    const int os = ordem(7401, dia.addDays(-20), QVariant());
    const int semCertidao = ordem(7402, dia.addDays(-20), 0);
    const int catalogo = componenteDeServico();
    // The second order gets no line of a service, and the first would have none either without
    // this one. The detailed statement would then return nothing and the second half of the test
    // would have no rows to compare.
    db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                             "vlComissao, idUsuarioComissiona) VALUES (:os, :c, 1, 100000, 3000, :u)"),
              {{QStringLiteral(":os"), os}, {QStringLiteral(":c"), catalogo}, {QStringLiteral(":u"), atendente_}});
    const auto pago = [&](int d) { return QDateTime(dia.addDays(d), QTime(10, 0)); };
    // Due 45 days before it was paid, against a tolerance of 30, and paid 40 days after the
    // cut-off day, so it loses its premium. The next one is 40 days late but was paid ten days
    // before the cut-off day, so it keeps its 1,5 %.
    parcela(os, {dia.addDays(-45), pago(0), 100000, 903});   // late, after the cut-off day
    parcela(os, {dia.addDays(-90), pago(-50), 100000, 903}); // late, before the cut-off day
    // The order is dated twenty days before the reference day, so this cash payment comes on its
    // 21st day and falls to the other rate. The one on the next line comes two days after the
    // order and earns the full cash rate.
    parcela(os, {dia, pago(1), 100000, 904});                // cash long after the order
    parcela(os, {dia.addDays(-18), pago(-18), 100000, 904}); // cash within the order's days
    parcela(os, {dia, pago(2), 100000, 903});                // in time
    parcela(os, {dia, pago(3), 100000, 930});                // cash flag unset
    parcela(semCertidao, {dia, pago(4), 100000, 903});
    const RegrasAtendente regras{.diasTolerancia = 30,
                                 .avista = *Taxa::doTexto(QStringLiteral("0.02")),
                                 .outras = *Taxa::doTexto(QStringLiteral("0.015"))};
    const FiltroPremiacaoAtendente filtro{.inicio = dia.addDays(-60), .fim = dia.addDays(10)};

    // Reads a dataset to its end through a single row variable, as a real reader would. Opening it
    // inside the function makes each call a complete new pass.
    const auto le = [](exq::report::Dataset& dados) {
        dados.open();
        std::vector<exq::report::Row> lidas;
        exq::report::Row linha;
        while (dados.next(linha))
            lidas.push_back(linha); // kept: the next row must leave it as it is
        return lidas;
    };
    // Runs the bare statement, without the premium rules, and moves its rows into a
    // LinhasCompartilhadas. The query object ends with the call, so what follows works on the held
    // rows alone and cannot go back to the database.
    const auto compartilhadas = [&](const QString& sql, const exq::db::SqlParams& params) {
        exq::report::QueryDataset consulta(db(), sql, params);
        consulta.open();
        const QStringList campos = consulta.fields();
        std::vector<exq::report::Row> linhas;
        exq::report::Row linha;
        while (consulta.next(linha))
            linhas.push_back(linha);
        return std::make_unique<LinhasCompartilhadas>(campos, std::move(linhas));
    };

    const ComandoPremiacao simples = ComandoPremiacaoAtendente(db(), filtro);
    const std::vector<exq::report::Row> proprias = le(*DadosPremiacaoAtendente(db(), filtro, regras));
    // One row for each of the seven instalments. Had the period dropped one of them, its rule
    // would go untested without the comparisons below noticing, as both sides would lack the same
    // row.
    ASSERT_EQ(proprias.size(), 7u);
    const std::string regrasVistas = [&] {
        QStringList r;
        // The rule text is taken as the last column, so a column added after it in the statement
        // would break this check.
        for (const exq::report::Row& linha : proprias)
            r << linha.constLast().toString();
        return r.join(QLatin1Char(',')).toStdString();
    }();
    // Every rule is among the rows.
    for (const char* regra : {"EXCEDEU PRAZO", "COMISSIONADO 1.5 %", "FORMA DE PAGAMENTO OK", "SEM ANEXO CERTIDÃO"})
        EXPECT_NE(regrasVistas.find(regra), std::string::npos) << regra << " in " << regrasVistas;
    auto lidas = compartilhadas(simples.sql, simples.params);
    // The snapshot is text and not a copy of the rows, so it shares no values with them and stays
    // as it was even if a held row were changed in place.
    const std::string antes = comoTexto(lidas->linhas());
    // The premium dataset is built on the held rows, whose owner stays in this test until the end,
    // past the last read through it.
    const std::shared_ptr<exq::report::Dataset> premios = PremiosDasLinhas(*lidas, regras);
    // Two passes, because a fault that shows only on the second read, such as completing a row
    // that was already completed, would slip through a single one.
    for (int passada = 0; passada < 2; ++passada)
        EXPECT_EQ(comoTexto(le(*premios)), comoTexto(proprias)) << "pass " << passada;
    EXPECT_EQ(comoTexto(lidas->linhas()), antes);

    // The detailed report takes no rates or tolerance, so the same comparison is made from the
    // filter alone.
    const ComandoPremiacao detalhado = ComandoPremiacaoAtendenteDetalhado(filtro);
    const std::vector<exq::report::Row> detalhadas = le(*DadosPremiacaoAtendenteDetalhado(db(), filtro));
    ASSERT_FALSE(detalhadas.empty());
    auto lidasDetalhadas = compartilhadas(detalhado.sql, detalhado.params);
    const std::string antesDetalhadas = comoTexto(lidasDetalhadas->linhas());
    const std::shared_ptr<exq::report::Dataset> premiosDetalhados = PremiosDetalhadosDasLinhas(*lidasDetalhadas);
    for (int passada = 0; passada < 2; ++passada)
        EXPECT_EQ(comoTexto(le(*premiosDetalhados)), comoTexto(detalhadas)) << "pass " << passada;
    EXPECT_EQ(comoTexto(lidasDetalhadas->linhas()), antesDetalhadas);
}

// The day a payment was made, as each engine returns it, decides whether lateness cuts the
// premium: a late payment in the last minute before the cut-off day keeps it, one in the first
// minute of that day loses it.
TEST_P(PremiacaoAtendenteDados, TheLatenessCutStartsOnItsDayWhateverTheHour)
{
    // The due dates below lie 39 and 40 days before the payments, all past the tolerance of 30, so
    // the day of payment alone decides the outcome.
    const QDate dia = kInicioCorteAtraso;
    const int os = ordem(7101, dia.addDays(-60), QVariant());
    // One millisecond before the cut-off day begins. A comparison that rounded the moment up, or
    // moved it to another time zone, would put it on the wrong side.
    parcela(os, {dia.addDays(-40), QDateTime(dia.addDays(-1), QTime(23, 59, 59, 999)), 100000, 903});
    parcela(os, {dia.addDays(-40), QDateTime(dia, QTime(0, 0)), 100000, 903});
    parcela(os, {dia.addDays(-40), QDateTime(dia, QTime(23, 59)), 100000, 903});

    const RegrasAtendente regras{.diasTolerancia = 30,
                                 .avista = *Taxa::doTexto(QStringLiteral("0.02")),
                                 .outras = *Taxa::doTexto(QStringLiteral("0.015"))};
    // The period is just the two days around the boundary. Its end includes the whole day, or the
    // payment at 23:59 would be missing from the rows.
    auto dados = DadosPremiacaoAtendente(db(), FiltroPremiacaoAtendente{.inicio = dia.addDays(-1), .fim = dia}, regras);
    dados->open();
    const QStringList campos = dados->fields();
    const int valor = posicao(campos, QStringLiteral("vlComissao"));
    const int regra = posicao(campos, QStringLiteral("dsFormaPagamento"));
    QStringList obtido;
    exq::report::Row linha;
    while (dados->next(linha))
        obtido << QStringLiteral("%1 %2").arg(linha.value(valor).toLongLong()).arg(linha.value(regra).toString());
    EXPECT_EQ(obtido.join(QLatin1Char('\n')).toStdString(),
              QStringLiteral("1500 FORMA DE PAGAMENTO OK\n0 EXCEDEU PRAZO\n0 EXCEDEU PRAZO").toStdString());
}

// The detailed rows: the orders with a live instalment paid in the period, each component line
// with its allowance by commissioned user.
TEST_P(PremiacaoAtendenteDados, TheDetailedRowsOfTheOrdersPaidInThePeriod)
{
    const int catalogo = componenteDeServico();
    // Adds a line of 1.000,00 with a service, which the detailed report does list. The allowance
    // may be null, and then it is expected back as 0 with "NÃO".
    auto linha = [&](int os, const QVariant& comissao) {
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlComissao, idUsuarioComissiona) VALUES (:os, :c, 1, 100000, :com, :u)"),
                  {{QStringLiteral(":os"), os},
                   {QStringLiteral(":c"), catalogo},
                   {QStringLiteral(":com"), comissao},
                   {QStringLiteral(":u"), atendente_}});
    };
    const QDate marco(2024, 3, 1);
    const QDateTime pago(QDate(2024, 3, 10), QTime(10, 0));
    const int paga = ordem(7101, marco, QVariant());
    linha(paga, 3000);
    linha(paga, QVariant());
    parcela(paga, {marco, pago, 1000, 903});
    // This order and the next have a line with an allowance, just like the listed ones. They are
    // left out solely because their one instalment is deleted or belongs to an agreement.
    const int soExcluida = ordem(7102, marco, QVariant());
    linha(soExcluida, 3000);
    parcela(soExcluida, {marco, pago, 1000, 903, true});
    const int soDeAcordo = ordem(7103, marco, QVariant());
    linha(soDeAcordo, 3000);
    parcela(soDeAcordo, {marco, pago, 1000, 903, false, true});
    // Unlike those two, an order without its certificate stays on the report, but its allowance of
    // 3000 comes out as 0 with "NÃO", in the informed column as well.
    const int semCertidao = ordem(7104, marco, 0);
    linha(semCertidao, 3000);
    parcela(semCertidao, {marco, pago, 1000, 903});

    auto dados = DadosPremiacaoAtendenteDetalhado(db(), {.inicio = marco, .fim = QDate(2024, 3, 31)});
    dados->open();
    const QStringList campos = dados->fields();
    QStringList obtido;
    exq::report::Row r;
    while (dados->next(r))
        obtido << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(r.value(posicao(campos, QStringLiteral("cdOS"))).toInt())
                      .arg(r.value(posicao(campos, QStringLiteral("dtOS"))).toString())
                      .arg(r.value(posicao(campos, QStringLiteral("vlComissaoInformada"))).toLongLong())
                      .arg(r.value(posicao(campos, QStringLiteral("vlComissao"))).toLongLong())
                      .arg(r.value(posicao(campos, QStringLiteral("comissionar"))).toString());
    // Each order's own first line (ordem() adds one of 5.000,00 without a service) is not listed:
    // the report reads the service of each line.
    const QStringList esperado = {
        QStringLiteral("7101 01/03/2024 3000 3000 SIM"),
        QStringLiteral("7101 01/03/2024 0 0 NÃO"),
        QStringLiteral("7104 01/03/2024 0 0 NÃO"),
    };
    EXPECT_EQ(obtido.join(QLatin1Char('\n')).toStdString(), esperado.join(QLatin1Char('\n')).toStdString());

    // The screen, to PDF.
    std::unique_ptr<TfrmImpComissaoAtendenteDetalhado> tela(qobject_cast<TfrmImpComissaoAtendenteDetalhado*>(
        ScreenRegistry::create(QStringLiteral("TfrmImpComissaoAtendenteDetalhado"))));
    ASSERT_TRUE(tela);
    tela->show();
    tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
    tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
    exq::test::resetDialogs();
    // It has to exist before the click, since it counts the previews opened during it. Exactly one
    // is expected, together with no message to the user.
    FechaPrevias previas;
    tela->btnVisualizar->click();
    EXPECT_EQ(exq::test::dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("detalhado.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    // The allowance of 3000 cents must be printed as 30,00, and since no branch was chosen on the
    // screen, the header names all of them.
    for (const char* esperadoNoPdf : {"Premiação por Atendente (detalhado)", "01/03/2024", "7101", "TRASLADO", "30,00",
                                      "SIM", "--TODAS AS REGIONAIS"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperadoNoPdf))) << esperadoNoPdf << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("7102")));
}

// Each attendant's share of an order paid in the period is his lines' value over every line with
// an attendant, whatever else the order holds: another attendant's lines, a line of nobody's
// (counted in the order's totals only), instalments outside the period. Lines all worth nothing
// split the order evenly. An order whose only instalment of the period is of a debt agreement is
// left out, though it was paid earlier.
TEST_P(PremiacaoAtendenteDados, TheSharesOfAnOrderPaidInThePeriodCountAllItsLines)
{
    // The second attendant is identified by the key of the person, which is also what the lines
    // store in idUsuarioComissiona and what the rows return as idUsuario.
    const int pessoa = db().scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES "
                                                  "('ZULMIRA SEGUNDA', 1) RETURNING idPessoa"))
                           .toInt();
    db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (:p, 'zulmira')"),
              {{QStringLiteral(":p"), pessoa}});
    // The detailed report lists the lines of a service: these, not the first line ordem() adds.
    const int catalogo = componenteDeServico();
    auto linha = [&](int os, qint64 valor, const QVariant& usuario, const QVariant& comissao) {
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlComissao, idUsuarioComissiona) VALUES (:os, :c, 1, :v, :com, :u)"),
                  {{QStringLiteral(":os"), os},
                   {QStringLiteral(":c"), catalogo},
                   {QStringLiteral(":v"), valor},
                   {QStringLiteral(":com"), comissao},
                   {QStringLiteral(":u"), usuario}});
    };
    const QDate marco(2024, 3, 1);
    const QDateTime emMarco(QDate(2024, 3, 10), QTime(10, 0));
    const QDateTime emFevereiro(QDate(2024, 2, 10), QTime(10, 0));
    // The order holds 500000 of the first attendant, 300000 of the second and 200000 of nobody.
    // The base for the shares is thus 800000, while the order's total is 1000000. The February
    // instalment lies outside the period and must neither add a row nor change these sums.
    const int dividida = ordem(7201, marco, QVariant()); // 5.000,00 of the first attendant
    linha(dividida, 300000, pessoa, 1000);
    linha(dividida, 200000, QVariant(), QVariant());
    parcela(dividida, {marco, emMarco, 100000, 903});
    parcela(dividida, {marco, emFevereiro, 100000, 903});
    const int semValor = ordem(7202, marco, QVariant());
    // Sets the line ordem() added to zero, so that both attendants' lines are worth nothing. With
    // no value to divide by, each is expected to hold 1 part of 2 instead of 0 of 0.
    db().exec(QStringLiteral("UPDATE funComponenteOS SET vlComponente = 0 WHERE idOS = :os"),
              {{QStringLiteral(":os"), semValor}});
    linha(semValor, 0, pessoa, QVariant());
    parcela(semValor, {marco, emMarco, 100000, 903});
    // Its valid instalment was paid in February and the one of March belongs to an agreement, so
    // the order has nothing to show for March and appears in neither report.
    const int deAcordo = ordem(7203, marco, QVariant());
    linha(deAcordo, 300000, pessoa, QVariant());
    parcela(deAcordo, {marco, emFevereiro, 100000, 903});
    parcela(deAcordo, {marco, emMarco, 100000, 903, false, true});

    const FiltroPremiacaoAtendente filtro{.inicio = marco, .fim = QDate(2024, 3, 31)};
    // Picks the named columns of each row in the order given, so a test states just the columns it
    // is about. A null becomes "-", which is how a line without an attendant shows in the detailed
    // rows.
    const auto le = [](exq::report::Dataset& dados, const QStringList& nomes) {
        dados.open();
        const QStringList campos = dados.fields();
        QStringList linhas;
        exq::report::Row r;
        while (dados.next(r)) {
            QStringList valores;
            for (const QString& nome : nomes) {
                const QVariant valor = r.value(posicao(campos, nome));
                valores << (valor.isNull() ? QStringLiteral("-") : valor.toString());
            }
            linhas << valores.join(QLatin1Char(' '));
        }
        return linhas.join(QLatin1Char('\n')).toStdString();
    };
    const QStringList simples{QStringLiteral("cdOS"),
                              QStringLiteral("idUsuario"),
                              QStringLiteral("vlParteUsuario"),
                              QStringLiteral("vlBaseComissionada"),
                              QStringLiteral("vlTotalComponenteOS"),
                              QStringLiteral("vlTotalComissaoOS")};
    const RegrasAtendente regras{.diasTolerancia = 30,
                                 .avista = *Taxa::doTexto(QStringLiteral("0.02")),
                                 .outras = *Taxa::doTexto(QStringLiteral("0.015"))};
    // By the attendant's name, then the day paid: the first administrator's name comes first.
    const QString a = QString::number(atendente_);
    const QString z = QString::number(pessoa);
    EXPECT_EQ(le(*DadosPremiacaoAtendente(db(), filtro, regras), simples),
              QStringList({QStringLiteral("7201 %1 500000 800000 1000000 1000").arg(a),
                           QStringLiteral("7202 %1 1 2 0 0").arg(a),
                           QStringLiteral("7201 %1 300000 800000 1000000 1000").arg(z),
                           QStringLiteral("7202 %1 1 2 0 0").arg(z)})
                  .join(QLatin1Char('\n'))
                  .toStdString())
        << "first attendant " << atendente_ << ", second " << pessoa;
    // Two user columns are compared: idUsuario is the attendant whose share the row gives,
    // idUsuarioComissiona the one credited with the line. Order 7201 has two lines with a service
    // and two attendants, which makes four rows, and 7202 has one such line and makes two. The
    // line from ordem() is not listed, yet its 500000 still counts in the share.
    const QStringList detalhado{QStringLiteral("cdOS"), QStringLiteral("idUsuario"),
                                QStringLiteral("idUsuarioComissiona"), QStringLiteral("vlParteUsuario"),
                                QStringLiteral("vlBaseComissionada")};
    // Each attendant of an order beside each of its lines, with his share.
    EXPECT_EQ(le(*DadosPremiacaoAtendenteDetalhado(db(), filtro), detalhado),
              QStringList({QStringLiteral("7201 %1 %2 500000 800000").arg(a, z),
                           QStringLiteral("7201 %1 - 500000 800000").arg(a), QStringLiteral("7202 %1 %2 1 2").arg(a, z),
                           QStringLiteral("7201 %1 %1 300000 800000").arg(z),
                           QStringLiteral("7201 %1 - 300000 800000").arg(z), QStringLiteral("7202 %1 %1 1 2").arg(z)})
                  .join(QLatin1Char('\n'))
                  .toStdString());
}

// The screen: a rate without a value stops it; otherwise the report, with its premiums, to PDF.
TEST_P(PremiacaoAtendenteDados, TheReportStopsOnAMissingRateAndPrintsThePremiums)
{
    // The order is of 1 March. Cash on the 5th earns 2 %, which is 20,00, and the other payment,
    // 19 days after its due date and so within the 30 allowed, earns 1,5 %, which is 15,00. The
    // PDF must show both and their sum of 35,00.
    const int os = ordem(7001, QDate(2024, 3, 1), QVariant());
    parcela(os, {QDate(2024, 3, 1), QDateTime(QDate(2024, 3, 5), QTime(10, 0)), 100000, 904});
    parcela(os, {QDate(2024, 3, 1), QDateTime(QDate(2024, 3, 20), QTime(10, 0)), 100000, 903});
    // The reducer is stored in hundredths, so 1275 is shown on the screen and printed as 12,75.
    db().exec(QStringLiteral("UPDATE funGrupoComissao SET vlRedutor = 1275"));
    // Opens a new screen with the period filled in. Each step below calls it again after changing
    // a parameter or a right, so none of them depends on what an earlier screen may have read.
    auto abre = [] {
        std::unique_ptr<TfrmImpComissaoAtendente> tela(qobject_cast<TfrmImpComissaoAtendente*>(
            ScreenRegistry::create(QStringLiteral("TfrmImpComissaoAtendente"))));
        tela->show();
        tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
        tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
        return tela;
    };
    {
        auto tela = abre();
        ASSERT_TRUE(tela);
        exq::test::resetDialogs();
        FechaPrevias previas;
        tela->btnVisualizar->click();
        // Parameter 571, the cash rate, has no value yet. The user gets a single message naming it
        // and no preview opens, so no report with premiums at a missing rate is ever shown.
        ASSERT_EQ(exq::test::dialogs().messages().size(), 1);
        EXPECT_TRUE(exq::test::dialogs().messages().first().contains(QStringLiteral("571")));
        EXPECT_EQ(previas.abertas, 0);
    }
    // With both rates in place the tolerance in days, parameter 741, is the next value found
    // missing, and it stops the report in the same way.
    db().exec(QStringLiteral("UPDATE cntParametro SET vlReal = 0.02 WHERE idParametro = 571"));
    db().exec(QStringLiteral("UPDATE cntParametro SET vlReal = 0.015 WHERE idParametro = 572"));
    {
        auto tela = abre();
        exq::test::resetDialogs();
        FechaPrevias previas;
        tela->btnVisualizar->click();
        ASSERT_EQ(exq::test::dialogs().messages().size(), 1);
        EXPECT_TRUE(exq::test::dialogs().messages().first().contains(QStringLiteral("741")));
        EXPECT_EQ(previas.abertas, 0);
    }
    db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 30 WHERE idParametro = 741"));
    auto tela = abre();
    // The first administrator holds "Zerar Redutor".
    ASSERT_TRUE(tela->chkRedutor->isEnabled());
    exq::test::resetDialogs();
    FechaPrevias previas;
    tela->btnVisualizar->click();
    EXPECT_EQ(exq::test::dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    // Read after the report was made with the box unticked, so this is the stored reducer and not
    // the zeroed one.
    EXPECT_EQ(tela->Redutor(), QStringLiteral("12,75"));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("premiacao.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const char* esperado : {"Premiação por Atendente", "01/03/2024 até 31/03/2024", "7001", "20,00", "15,00",
                                 "35,00", "FORMA DE PAGAMENTO OK", "Redutor: 12,75"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    // The same screen is used again with the box ticked. The reducer becomes "0", and the report
    // prints words in place of a number.
    tela->chkRedutor->setChecked(true);
    FechaPrevias outra;
    tela->btnVisualizar->click();
    EXPECT_EQ(tela->Redutor(), QStringLiteral("0"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    EXPECT_TRUE(exq::test::report::pdfText(pdf).contains(QStringLiteral("Redutor: Sem Redutor")));

    // Denied through a second group: the box stays off, and a tick left on does not zero it.
    exq::test::NegaOperacoes(db(), {TfrmImpComissaoAtendente::kDireitoZerarRedutor});
    // The screen is created after the right was taken away, so that it opens under the new rights.
    auto negada = abre();
    EXPECT_FALSE(negada->chkRedutor->isEnabled());
    // A disabled check box can still be ticked from code. The screen therefore has to look at the
    // right itself when it works out the reducer, and 12,75 must remain.
    negada->chkRedutor->setChecked(true);
    FechaPrevias terceira;
    negada->btnVisualizar->click();
    EXPECT_EQ(negada->Redutor(), QStringLiteral("12,75"));
}

// Both screens read their statement off the window's thread (SQLite on a file a second
// connection opens) and lay the report out there, each row completed by the premium rules as it
// comes: the pages hold the premiums the rules give.
class TelasDePremiacaoAtendente : public PremiacaoAtendenteDados {
protected:
    // An in-memory SQLite database belongs to the connection that created it, so a second
    // connection would not find the tables. A file can be opened by both.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

// Runs each screen on an order large enough for background layout and reads the texts of the
// finished pages, which shows that the premiums were added to the rows on that path too.
TEST_P(TelasDePremiacaoAtendente, ReadTheRowsOffTheWindowThreadAndCompleteThemThere)
{
    db().exec(QStringLiteral("UPDATE cntParametro SET vlReal = 0.02 WHERE idParametro = 571"));
    db().exec(QStringLiteral("UPDATE cntParametro SET vlReal = 0.015 WHERE idParametro = 572"));
    db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 30 WHERE idParametro = 741"));
    // Enough rows for each report to be laid out off the window's thread: an order of 500 lines
    // with an allowance of 30,00 each, and 500 instalments paid in the period, one in cash on the
    // fifth day.
    const int os = ordem(7001, QDate(2024, 3, 1), QVariant());
    // A recursive query that counts from 1 to 500. Put before an INSERT it multiplies one row,
    // which spares hundreds of separate statements.
    const QString quinhentos =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) ");
    db().exec(quinhentos + QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, "
                                          "vlComponente, vlComissao, idUsuarioComissiona) "
                                          "SELECT :os, :c, 1, 100000, 3000, :u FROM n"),
              {{QStringLiteral(":os"), os},
               {QStringLiteral(":c"), componenteDeServico()},
               {QStringLiteral(":u"), atendente_}});
    parcela(os, {QDate(2024, 3, 1), QDateTime(QDate(2024, 3, 5), QTime(10, 0)), 100000, 904});
    // The condition i < 500 yields 499 rows, which with the cash instalment above make 500. The
    // reference 'LOTE' sets them apart, because parcela() writes '001' and has already linked its
    // own.
    db().exec(quinhentos + QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura, "
                                          "vlPago, flExcluida) SELECT 'LOTE', :v, :p, 100000, 100000, 0 FROM n "
                                          "WHERE i < 500"),
              {{QStringLiteral(":v"), QDate(2024, 3, 1)},
               {QStringLiteral(":p"), QDateTime(QDate(2024, 3, 20), QTime(10, 0))}});
    // Links the batch by its reference, since the bulk insert returned no keys. All of it is paid
    // with method 903, 19 days after the due date and so within the tolerance.
    db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) SELECT idFatura, :os, 903 "
                             "FROM cntFatura WHERE cdReferencia = 'LOTE'"),
              {{QStringLiteral(":os"), os}});

    // Generic over the screen's class, because the date fields and Visualizar() are reached
    // through each class itself. It takes ownership of the pointer first, so the screen is deleted
    // on each way out, and it returns the texts of the preview's pages.
    const auto textos = [](auto* tela, const char* nome) {
        std::unique_ptr<exq::reports::ReportScreen> dona(tela);
        QStringList lidos;
        // A fatal assertion cannot be used in a function that returns a value, so the check is
        // followed by a return of its own before the pointer is used.
        EXPECT_TRUE(tela) << nome;
        if (!tela)
            return lidos;
        tela->show();
        tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
        tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
        exq::test::resetDialogs();
        // The texts are collected while the preview is at hand, page by page and item by item,
        // since its document is reached through the object passed to this callback.
        FechaPrevias previas([&lidos](exq::report::ReportPreview& p) {
            for (const exq::report::RenderedPage& pagina : p.document().pages)
                for (const exq::report::RenderedItem& item : pagina.items)
                    lidos << p.document().textOf(item);
        });
        tela->Visualizar();
        EXPECT_EQ(exq::test::dialogs().messages(), QStringList()) << nome;
        EXPECT_EQ(previas.abertas, 1) << nome;
        // Without this check the test would still pass if the report were laid out on the window's
        // thread, and would no longer cover the path it was written for.
        EXPECT_TRUE(tela->relatorio() && tela->relatorio()->laysOutInBackground()) << nome;
        return lidos;
    };
    const auto cria = [](const char* nome) { return ScreenRegistry::create(QString::fromLatin1(nome)); };
    // Cash on the fifth day at 2 %, the others at 1,5 %: 20,00 and 499 times 15,00, 7.505,00 in all.
    const QStringList simples =
        textos(qobject_cast<TfrmImpComissaoAtendente*>(cria("TfrmImpComissaoAtendente")), "TfrmImpComissaoAtendente");
    // The list is searched for whole items, so "15,00" must be the complete text of one item and
    // is not found inside a longer amount. The total of 7.505,00 holds only if all 500 rows were
    // completed.
    for (const char* esperado : {"20,00", "15,00", "7.505,00", "FORMA DE PAGAMENTO OK"})
        EXPECT_TRUE(simples.contains(QString::fromUtf8(esperado))) << esperado;
    // Each line's allowance of 30,00, all of it the attendant's, to be paid.
    const QStringList detalhado =
        textos(qobject_cast<TfrmImpComissaoAtendenteDetalhado*>(cria("TfrmImpComissaoAtendenteDetalhado")),
               "TfrmImpComissaoAtendenteDetalhado");
    for (const char* esperado : {"TRASLADO", "30,00", "SIM"})
        EXPECT_TRUE(detalhado.contains(QString::fromUtf8(esperado))) << esperado;
}

// The payment methods the rules treat apart are the deployment's: seeded with the first set-up's
// keys, and read from Implantacao.ini when a deployment numbers them otherwise.
TEST_P(PremiacaoAtendenteDados, TheMethodsTreatedApartAreDeploymentSettings)
{
    db().exec(QStringLiteral("UPDATE cntParametro SET vlReal = 0.02 WHERE idParametro = 571"));
    db().exec(QStringLiteral("UPDATE cntParametro SET vlReal = 0.015 WHERE idParametro = 572"));
    db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 30 WHERE idParametro = 741"));
    // Reads the parameters and settings anew at each call, so the second call shows what changed
    // in the settings in between.
    const auto regras = [this] {
        return LeParametrosPremiacao(db(), {kParametroPremioAvista, kParametroPremioOutras}, true).regrasAtendente();
    };
    RegrasAtendente lidas = regras();
    // With nothing set for this deployment the rules carry the seeded keys 18, 22 and 4, none of
    // which is a method the fixture created.
    EXPECT_EQ(lidas.formaSemCorte1, 18);
    EXPECT_EQ(lidas.formaSemCorte2, 22);
    EXPECT_EQ(lidas.formaAvistaSemAviso, 4);
    EXPECT_EQ(lidas.diasTolerancia, 30);
    // Gives each of the three methods a key of the fixture. ConfiguracaoDaForma() supplies the
    // name of the setting, so the test writes under the same name the rules are expected to read.
    for (const auto& [forma, chave] :
         {std::pair{FormaPremiacao::SemCorteAtraso1, 918}, std::pair{FormaPremiacao::SemCorteAtraso2, 930},
          std::pair{FormaPremiacao::AvistaSemAviso, 904}})
        Local->Implantacao->setValue(ConfiguracaoDaForma(forma), chave);
    lidas = regras();
    EXPECT_EQ(lidas.formaSemCorte1, 918);
    EXPECT_EQ(lidas.formaSemCorte2, 930);
    EXPECT_EQ(lidas.formaAvistaSemAviso, 904);

    // A late instalment paid with the deployment's method is not cut; cash 904 paid after the
    // tenth day keeps "FORMA DE PAGAMENTO OK" at the other rate.
    const int os = ordem(7301, QDate(2024, 3, 1), QVariant());
    // Paid 74 days after its due date against a tolerance of 30, so it would be cut to zero if 918
    // had not been read from the settings as exempt.
    parcela(os, {QDate(2024, 1, 1), QDateTime(QDate(2024, 3, 15), QTime(10, 0)), 100000, 918});
    // Paid 24 days after the order, so it earns 1,5 % like the late cash payment of the first
    // test. There the rule text was "COMISSIONADO 1.5 %"; here 904 is the method set for
    // AvistaSemAviso, and the text changes while the amount stays 1500.
    parcela(os, {QDate(2024, 3, 1), QDateTime(QDate(2024, 3, 25), QTime(10, 0)), 100000, 904});
    auto dados = DadosPremiacaoAtendente(db(), {.inicio = QDate(2024, 3, 1), .fim = QDate(2024, 3, 31)}, lidas);
    dados->open();
    const QStringList campos = dados->fields();
    QStringList obtido;
    exq::report::Row linha;
    while (dados->next(linha))
        obtido << QStringLiteral("%1 %2")
                      .arg(linha.value(posicao(campos, QStringLiteral("vlComissao"))).toLongLong())
                      .arg(linha.value(posicao(campos, QStringLiteral("dsFormaPagamento"))).toString());
    EXPECT_EQ(obtido, (QStringList{QStringLiteral("1500 FORMA DE PAGAMENTO OK"),
                                   QStringLiteral("1500 FORMA DE PAGAMENTO OK")}));
}

// A parameterised suite produces no test cases until it is instantiated. The derived fixture needs
// a line of its own, and it runs just the test declared on it, not those of its base class.
EXQ_INSTANTIATE_DB_TEST(PremiacaoAtendenteDados);
EXQ_INSTANTIATE_DB_TEST(TelasDePremiacaoAtendente);

} // namespace
