// "Uso do Cerimonial" on both engines: each allowance rule on its boundary (lateness with its
// tolerance, its cut-off day and the exempt methods, the cash days after the order, the rates of
// sales by cash flag, the service left out of orders), an order paid in three instalments, the
// user's share, the counts per branch and per component, "Cerimonial Cadastrado", the branch
// filter, the date checks, the report read back from a PDF, and its statement read once, on a
// connection of the frame's own or on the program's.
#include "ceremonial/UsoCerimonial.h"
#include "ceremonial/screens/ufrmUsoCerimonial.h"
#include "commissions/Public.h"
#include "core/ChavesDosRelatorios.h"
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "tests/core_frames/ContaLeituras.h"
#include "tests/core_frames/PreviaEmSegundoPlano.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <tuple>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Ids written out by hand so the case tables can name a payment method as a constant. SetUp
// inserts a row for each: 901 with cash flag 1, 902 and 903 with 0, 904 with null. 902 and 903
// differ in nothing but the exemption setting.
constexpr int kAvista = 901;
constexpr int kAPrazo = 902;
constexpr int kSemCorte = 903; // not cash, never cut for lateness
constexpr int kSemFlag = 904;  // cash flag unset

// Drains a dataset into one string per row, fields joined with " | ", in the order the dataset
// gives them. Comparing the list with an expected one therefore checks row order as well as
// content. A null field comes out as an empty string.
QStringList linhasDe(exq::report::Dataset& dados)
{
    dados.open();
    QStringList saida;
    exq::report::Row linha;
    while (dados.next(linha)) {
        QStringList valores;
        for (const QVariant& v : linha)
            valores << v.toString();
        saida << valores.join(QStringLiteral(" | "));
    }
    return saida;
}

// Fixture with one company, one region, one administrative branch and two branches, CENTRO with
// ANA and LESTE with BIA. Tests write their own orders and sales through the helpers, set the
// period on the screen and read the datasets with dados(). Money is in whole cents: an allowance
// of 1000 prints as 10,00.
class UsoCerimonial : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // stop by itself before it touches the database. TearDown still runs afterwards, and
        // resetting the empty tela does nothing.
        if (IsSkipped())
            return;
        // The administrator registers the sales and the ceremonials but is never the commissioned
        // user, so no expected row carries this login.
        admin = exq::test::EntraComoPrimeiroAdministrador(db());
        // The inserts go from parent to child, since each one needs the id returned before it:
        // company and region, then the administrative branch, the branches and finally the users.
        const int alfa =
            id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('ALFA') RETURNING idEmpresa"));
        const int norte =
            id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('NORTE') RETURNING idRegional"));
        const int adm = id(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idEmpresa, "
                                          "idRegional) VALUES ('ADM NORTE', :e, :r) RETURNING idFilialAdministrativa"),
                           {{":e", alfa}, {":r", norte}});
        // Both branches hang from the same administrative branch, which is why every expected row
        // begins with ADM NORTE.
        centro = filial(QStringLiteral("CENTRO"), alfa, norte, adm);
        leste = filial(QStringLiteral("LESTE"), alfa, norte, adm);
        // The user's own branch matters: allowance rows are listed under it, not under the branch
        // of the document. ANA's rows say CENTRO even for a sale made at LESTE.
        ana = usuario(QStringLiteral("ANA"), QStringLiteral("ana"), centro);
        bia = usuario(QStringLiteral("BIA"), QStringLiteral("bia"), leste);
        // The default QVariant of the last pair binds as SQL NULL, which is a different case from
        // flag 0: a method with 0 earns the lower rate, one with null earns nothing.
        for (const auto& [forma, avista] : {std::pair{kAvista, QVariant(1)}, std::pair{kAPrazo, QVariant(0)},
                                            std::pair{kSemCorte, QVariant(0)}, std::pair{kSemFlag, QVariant()}})
            db().exec(QStringLiteral("INSERT INTO tbgFormaPagamento (idFormaPagamento, nmFormaPagamento, flAvista) "
                                     "VALUES (:id, :nm, :av)"),
                      {{":id", forma}, {":nm", QStringLiteral("FORMA %1").arg(forma)}, {":av", avista}});
        capela = componente(QStringLiteral("CAPELA"), true);
        flor = componente(QStringLiteral("FLOR"), true);
        // The one component whose service is not ceremonial. Its lines give no allowance row, yet
        // their value still counts in the total from which the users' shares are taken.
        comum = componente(QStringLiteral("TAXA"), false);
        // Ceremonial like CAPELA, so that when an order drops it the cause can be the deployment
        // setting below and not the flag.
        fora = componente(QStringLiteral("TRASLADO"), true);
        // The deployment names its own exempt method and the service orders leave out.
        using exq::commissions::FormaPremiacao;
        Local->Implantacao->setValue(exq::commissions::ConfiguracaoDaForma(FormaPremiacao::SemCorteAtraso1), kSemCorte);
        // The setting holds a service id while componente() returns a component id, hence the
        // lookup.
        Local->Implantacao->setValue(QLatin1String(exq::reports::kChaveServicoForaDasOrdens),
                                     db().scalar(QStringLiteral("SELECT idServico FROM funComponente WHERE "
                                                                "idComponente = :c"),
                                                 {{":c", fora}}));
        // Four different rates, so a rule that picks the wrong one shows in the figure. On an
        // allowance of 2000 they give 1000, 500, 800 and 400.
        for (const auto& [parametro, taxa] :
             {std::pair{571, 0.5}, std::pair{572, 0.25}, std::pair{573, 0.4}, std::pair{574, 0.2}})
            db().exec(QStringLiteral("UPDATE cntParametro SET vlReal = :v WHERE idParametro = :id"),
                      {{":v", taxa}, {":id", parametro}});
        // The cases 30 and 31 days late in EachRuleOnItsBoundary depend on this 30: the first
        // still earns, the second does not.
        db().exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 30 WHERE idParametro = 741"));

        // Set before the screen is built, because the screen opens with both dates on the server's
        // day; ChecksItsDatesAndPrints expects 20/05/2024 in each.
        Local->dtServidor = QDateTime(QDate(2024, 5, 20), QTime(11, 0));
        tela = std::make_unique<TfrmUsoCerimonial>();
        tela->show();
    }
    void TearDown() override
    {
        // The screen is destroyed before the base class takes down the session it was built on,
        // the reverse of the order in SetUp.
        tela.reset();
        SessionTest::TearDown();
    }

    // Runs an INSERT with RETURNING as a scalar query, so the new key comes back from the same
    // statement. A null result would become 0.
    int id(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }
    int filial(const QString& nome, int empresa, int regional, int adm)
    {
        return id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idEmpresa, idRegional, idFilialAdministrativa) "
                                 "VALUES (:n, :e, :r, :a) RETURNING idFilial"),
                  {{":n", nome}, {":e", empresa}, {":r", regional}, {":a", adm}});
    }
    // Creates the person first and then the user on the same key, so the id returned is the one
    // that idUsuarioComissiona and idUsuarioVenda take.
    int usuario(const QString& nome, const QString& login, int idFilial)
    {
        const int p = id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1) RETURNING "
                                        "idPessoa"),
                         {{":n", nome}});
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, :l, :f)"),
                  {{":p", p}, {":l", login}, {":f", idFilial}});
        return p;
    }
    // The name and the ceremonial flag live on the service; the component merely points to it.
    // Each call makes a new pair, so a service belongs to one component here.
    int componente(const QString& nome, bool cerimonial)
    {
        const int s = id(QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, flCerimonial) VALUES (:n, 0, "
                                        ":c) RETURNING idServico"),
                         {{":n", nome}, {":c", cerimonial ? 1 : 0}});
        return id(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"),
                  {{":s", s}});
    }
    // An order at ten in the morning, registered at and destined for CENTRO. It has no lines and
    // no instalments until linhaOS and parcelaOS add them.
    int ordem(const QDate& dia)
    {
        // Static, so codes go on growing from one test to the next within the process. They start
        // at 101, far below the codes above 50000 by which a later test selects its own orders.
        static int codigo = 100;
        return id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idFilialCadastro, idFilialDestino) VALUES (:cd, :d, "
                                 ":f, :f) RETURNING idOS"),
                  {{":cd", ++codigo}, {":d", QDateTime(dia, QTime(10, 0))}, {":f", centro}});
    }
    // One unit without discount, so the line is worth exactly valor. The same user is bound as
    // seller and as commissioned, and a filialVenda of 0 is stored as null.
    void linhaOS(int os, int comp, qint64 valor, qint64 comissao, int comissionado, int filialVenda = 0)
    {
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto, vlComissao, idUsuarioComissiona, idUsuarioVenda, idFilialVenda) "
                                 "VALUES (:os, :c, 1, :v, 0, :com, :u, :u, :f)"),
                  {{":os", os},
                   {":c", comp},
                   {":v", valor},
                   {":com", comissao},
                   {":u", comissionado},
                   {":f", filialVenda ? QVariant(filialVenda) : QVariant()}});
    }
    // The selling branch is on the sale itself, unlike an order, where each line can carry one.
    // The seller is the administrator, so the commissioned user of linhaVenda is always someone
    // else.
    int venda(const QDate& dia, int filialVende)
    {
        static int codigo = 800;
        return id(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idFilialVende, idUsuarioVende) VALUES (:c, "
                                 ":d, :f, :u) RETURNING idVenda"),
                  {{":c", ++codigo}, {":d", QDateTime(dia, QTime(15, 0))}, {":f", filialVende}, {":u", admin}});
    }
    void linhaVenda(int v, int comp, qint64 valor, qint64 comissao, int comissionado)
    {
        db().exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto, vlComissao, idUsuarioComissiona) VALUES (:v, :c, 1, :vl, 0, :com, :u)"),
                  {{":v", v}, {":c", comp}, {":vl", valor}, {":com", comissao}, {":u", comissionado}});
    }
    // An instalment of `valor` paid on `pago`, due `atraso` days before.
    int fatura(qint64 valor, const QDate& pago, int atraso, qint64 vlPago = -1)
    {
        // A negative vlPago means paid in full, which leaves 0 free to mean an instalment with
        // nothing paid. The due date is counted back from the payment: paid on 14/04 with atraso
        // 31, it was due on 14/03. dtPago is filled in either way.
        return id(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, "
                                 "flExcluida) VALUES ('001', :venc, :pago, :vl, :vp, 0) RETURNING idFatura"),
                  {{":venc", pago.addDays(-atraso)},
                   {":pago", QDateTime(pago, QTime(9, 0))},
                   {":vl", valor},
                   {":vp", vlPago < 0 ? valor : vlPago}});
    }
    void parcelaOS(int os, qint64 valor, const QDate& pago, int atraso, int forma)
    {
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idOS, idFatura, idFormaPagamento) VALUES (:o, :f, :fp)"),
                  {{":o", os}, {":f", fatura(valor, pago, atraso)}, {":fp", forma}});
    }
    // Due on the day it is paid, so a sale made with this helper is never late.
    void parcelaVenda(int v, qint64 valor, const QDate& pago, int forma)
    {
        db().exec(
            QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento) VALUES (:v, :f, :fp)"),
            {{":v", v}, {":f", fatura(valor, pago, 0)}, {":fp", forma}});
    }
    // Registers one component of one document in the ceremonial table. The column, idOS or
    // idVenda, goes into the text because a column name cannot be bound as a parameter; the values
    // are bound.
    void cerimonial(const char* coluna, int documento, int comp)
    {
        db().exec(QStringLiteral("INSERT INTO cerCerimonial (%1, idFilial, dtCadastro, idComponente, "
                                 "idUsuarioCadastro) VALUES (:d, :f, :agora, :c, :u)")
                      .arg(QLatin1String(coluna)),
                  {{":d", documento},
                   {":f", centro},
                   {":agora", QDateTime(QDate(2024, 5, 1), QTime(8, 0))},
                   {":c", comp},
                   {":u", admin}});
    }

    // Types the dates into the edits as a user would. They reach the filter when ColetaFiltros
    // next runs, which dados() does by itself.
    void periodo(const QDate& inicio, const QDate& fim)
    {
        tela->edtInicio->setTexto(inicio.toString(QStringLiteral("dd/MM/yyyy")));
        tela->edtFim->setTexto(fim.toString(QStringLiteral("dd/MM/yyyy")));
    }
    // Does what the screen does before a report, without the report: collects the filters, reads
    // the four rates and runs the query. ColetaFiltros has to come first, as filtro() gives what
    // it collected. The result owns three datasets, and a test that wants to read one again calls
    // this again.
    exq::ceremonial::DadosUsoCerimonial dados()
    {
        tela->ColetaFiltros();
        using namespace exq::commissions;
        const ParametrosPremiacao p =
            LeParametrosPremiacao(db(),
                                  {kParametroPremioAvista, kParametroPremioOutras, kParametroPremioAvistaCerimonial,
                                   kParametroPremioOutrasCerimonial},
                                  true);
        // A fatal ASSERT needs a function returning void, so a refusal is recorded as a failure
        // here and the reading goes on.
        EXPECT_TRUE(p.recusa.isEmpty()) << p.recusa.toStdString();
        return exq::ceremonial::LeUsoCerimonial(db(), tela->filtro(), p);
    }

    int admin = 0, centro = 0, leste = 0, ana = 0, bia = 0;
    int capela = 0, flor = 0, comum = 0, fora = 0;
    std::unique_ptr<TfrmUsoCerimonial> tela;
};

// The documents of earlier cases stay in the database through the loop. Each case therefore has a
// day of its own, used as the whole period, which keeps the others out of its result.
TEST_P(UsoCerimonial, EachRuleOnItsBoundary)
{
    // Each case alone in its day: a line worth 10000 with an allowance of 2000, paid at once,
    // so that the allowance is 2000 times the rate.
    enum Documento { Ordem, Venda };
    struct Caso {
        const char* nome;
        Documento documento;
        QDate dia;
        // Days from the document to its payment. This is the count that the cash limit looks at
        // for orders, apart from the lateness.
        int diasAtePagamento;
        // Days from the due date to the payment; used for orders alone, since parcelaVenda takes
        // no lateness.
        int atraso;
        int forma;
        // "0" and empty are different results: a line that earns nothing is still listed with 0,
        // while a line left out gives no row at all.
        const char* esperado; // empty: no line
        bool servicoFora = false;
    };
    const QDate d(2024, 3, 4);
    // In the two cases of 2017 the payments fall on 31 March and 1 April, both 60 days late: the
    // first earns 2000 × 0,25 = 500, the second 0. The late cash order is paid on its fifth day,
    // so lateness alone takes its 1000 away. The cash sale paid after 20 days still gets 2000 ×
    // 0,4 = 800, because the limit of ten days is a rule of orders.
    const Caso casos[] = {
        {"cash on the tenth day: 571", Ordem, d, 10, 0, kAvista, "1000"},
        {"cash on the eleventh day: 572", Ordem, d.addDays(1), 11, 0, kAvista, "500"},
        {"not cash: 572", Ordem, d.addDays(2), 0, 0, kAPrazo, "500"},
        {"no cash flag: nothing", Ordem, d.addDays(3), 0, 0, kSemFlag, "0"},
        {"the tolerance's last day still earns", Ordem, d.addDays(4), 40, 30, kAPrazo, "500"},
        {"a day past the tolerance earns nothing", Ordem, d.addDays(5), 40, 31, kAPrazo, "0"},
        {"late cash earns nothing either", Ordem, d.addDays(6), 5, 31, kAvista, "0"},
        {"an exempt method is never cut", Ordem, d.addDays(7), 40, 31, kSemCorte, "500"},
        {"paid late the day before the cut-off", Ordem, QDate(2017, 3, 1), 30, 60, kAPrazo, "500"},
        {"paid late on the cut-off day", Ordem, QDate(2017, 3, 2), 30, 60, kAPrazo, "0"},
        {"the service orders leave out", Ordem, d.addDays(8), 0, 0, kAPrazo, "", true},
        {"a sale in cash: 573", Venda, d.addDays(9), 20, 0, kAvista, "800"},
        {"a sale not in cash: 574", Venda, d.addDays(10), 0, 0, kAPrazo, "400"},
        {"a sale keeps the service orders leave out", Venda, d.addDays(11), 0, 0, kAPrazo, "400", true},
        {"a sale without a cash flag: nothing", Venda, d.addDays(12), 0, 0, kSemFlag, "0"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int comp = caso.servicoFora ? fora : capela;
        const QDate pago = caso.dia.addDays(caso.diasAtePagamento);
        if (caso.documento == Ordem) {
            const int os = ordem(caso.dia);
            linhaOS(os, comp, 10000, 2000, ana);
            parcelaOS(os, 10000, pago, caso.atraso, caso.forma);
        } else {
            const int v = venda(caso.dia, centro);
            linhaVenda(v, comp, 10000, 2000, ana);
            parcelaVenda(v, 10000, pago, caso.forma);
        }
        periodo(caso.dia, caso.dia);
        const QString esperado = QString::fromLatin1(caso.esperado);
        // ANA is commissioned in every case, so the first four fields are fixed and the allowance
        // is the one part that varies.
        EXPECT_EQ(linhasDe(*dados().comissao),
                  esperado.isEmpty() ? QStringList()
                                     : QStringList{QStringLiteral("ADM NORTE | CENTRO | ana | ANA | ") + esperado});
    }
}

// Two orders on different days, each read with a period of its own: one for the rounding, one for
// the share.
TEST_P(UsoCerimonial, EachInstalmentAndShareApart)
{
    const QDate dia(2024, 4, 2);
    // Three instalments of a 10000 order, not in cash: each 1000 × 0,25 × its part, summed
    // unrounded and rounded once (83,325 + 83,325 + 83,35 gives 250; rounded apart, 249).
    const int tres = ordem(dia);
    linhaOS(tres, capela, 10000, 1000, ana);
    for (const qint64 valor : {3333, 3333, 3334})
        parcelaOS(tres, valor, dia.addDays(1), 0, kAPrazo);
    // The instalments were paid on the following day, outside this period, and still count: the
    // period selects by the date of the document, not of the payment.
    periodo(dia, dia);
    EXPECT_EQ(linhasDe(*dados().comissao), QStringList{"ADM NORTE | CENTRO | ana | ANA | 250"});

    // A user sharing 60% of an order gets 60% of his component's allowance on each instalment's
    // part of the order's total (10000 of 15000); the other user's lines, one without an
    // allowance and one not ceremonial, are no rows; the instalment not paid adds nothing.
    const QDate outro = dia.addDays(1);
    const int dividida = ordem(outro);
    // ANA has 6000 of the 10000 in lines, 60%. Her figure is 2000 × 0,25 = 500, times 0,6 = 300,
    // times 10000/15000 = 200.
    linhaOS(dividida, capela, 6000, 2000, ana);
    linhaOS(dividida, flor, 3000, 0, bia);
    linhaOS(dividida, comum, 1000, 900, bia);
    parcelaOS(dividida, 10000, outro.addDays(1), 0, kAPrazo);
    // Written out because parcelaOS pays every instalment in full. The 5000 earns nothing but
    // stays in the invoiced total; without it there the result would be 300 instead of 200.
    db().exec(QStringLiteral("INSERT INTO funFaturaOS (idOS, idFatura, idFormaPagamento) VALUES (:o, :f, :fp)"),
              {{":o", dividida}, {":f", fatura(5000, outro.addDays(2), 0, 0)}, {":fp", kAPrazo}});
    periodo(outro, outro);
    EXPECT_EQ(linhasDe(*dados().comissao), QStringList{"ADM NORTE | CENTRO | ana | ANA | 200"});
}

// The shares and the invoiced total of an order and of a sale registered late on the period's
// last day, each counting every line and live instalment of its document and no other: ANA has
// 60% of the order (2000 × 0,25 × 0,6 on its whole total; the deleted instalment is no part of
// it), BIA 75% of the sale (1000 × 0,2 × 0,75). Lines of the same users on the next day's order
// change nothing.
TEST_P(UsoCerimonial, SharesOfDocumentsLateOnThePeriodsLastDay)
{
    const QDate primeiro(2024, 7, 1);
    const QDate ultimo = primeiro.addDays(1);
    // Half past eleven at night: an upper bound taken as midnight at the start of the last day
    // would lose both documents.
    const QDateTime tarde(ultimo, QTime(23, 30));
    const int os = ordem(ultimo);
    // ordem() and venda() fix the hour, so the late one is set afterwards.
    db().exec(QStringLiteral("UPDATE funOS SET dtOS = :d WHERE idOS = :o"), {{":d", tarde}, {":o", os}});
    linhaOS(os, capela, 6000, 2000, ana);
    linhaOS(os, flor, 4000, 0, bia);
    parcelaOS(os, 10000, ultimo.addDays(3), 0, kAPrazo);
    // Inserted by hand because fatura() makes live invoices. Counted in the total, these 5000
    // would make it 15000 and bring ANA's 300 down to 200.
    const int apagada = id(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura, "
                                          "vlPago, flExcluida) VALUES ('002', :d, :d, 5000, 5000, 1) "
                                          "RETURNING idFatura"),
                           {{":d", QDateTime(ultimo.addDays(3), QTime(9, 0))}});
    db().exec(QStringLiteral("INSERT INTO funFaturaOS (idOS, idFatura, idFormaPagamento) VALUES (:o, :f, :fp)"),
              {{":o", os}, {":f", apagada}, {":fp", kAPrazo}});
    // BIA has 3000 of the 4000 here, so she gets 1000 × 0,2 × 0,75 = 150. ANA's line has no
    // allowance and adds nothing to her 300, but it is what makes BIA's share less than the whole.
    const int v = venda(ultimo, leste);
    db().exec(QStringLiteral("UPDATE funVenda SET dtVenda = :d WHERE idVenda = :v"), {{":d", tarde}, {":v", v}});
    linhaVenda(v, capela, 3000, 1000, bia);
    linhaVenda(v, flor, 1000, 0, ana);
    parcelaVenda(v, 4000, ultimo.addDays(3), kAPrazo);
    // Outside the period by one day, with the same two users and much larger values. Shares summed
    // by user instead of by document would mix its 90000 into BIA's 3000.
    const int depois = ordem(ultimo.addDays(1));
    linhaOS(depois, capela, 90000, 2000, bia);
    linhaOS(depois, flor, 1000, 0, ana);
    parcelaOS(depois, 91000, ultimo.addDays(3), 0, kAPrazo);

    periodo(primeiro, ultimo);
    EXPECT_EQ(linhasDe(*dados().comissao), (QStringList{QStringLiteral("ADM NORTE | CENTRO | ana | ANA | 300"),
                                                        QStringLiteral("ADM NORTE | LESTE | bia | BIA | 150")}));
}

// Users and components in the order of the database's other reports: accents and case aside,
// "ÉRICA" between "ANA" and "ZÉ", "ÁGUA BENTA" before "CAPELA".
TEST_P(UsoCerimonial, NamesInTheDatabasesOrder)
{
    // ZÉ is created before ÉRICA, so the order of insertion cannot pass for the expected one. A
    // comparison of bytes would fail too, since accented capitals come after Z in it.
    const int ze = usuario(QStringLiteral("ZÉ"), QStringLiteral("ze"), centro);
    const int erica = usuario(QStringLiteral("ÉRICA"), QStringLiteral("erica"), centro);
    const int agua = componente(QStringLiteral("ÁGUA BENTA"), true);
    const QDate dia(2024, 6, 3);
    const int os = ordem(dia);
    linhaOS(os, capela, 3000, 1000, ze);
    linhaOS(os, agua, 3000, 1000, erica);
    linhaOS(os, capela, 4000, 1000, ana);
    parcelaOS(os, 10000, dia, 0, kAPrazo);
    periodo(dia, dia);
    exq::ceremonial::DadosUsoCerimonial d = dados();
    QStringList usuarios;
    // Field 3, counting from 0, is the user's name; the other fields do not matter to the order
    // tested here.
    for (const QString& linha : linhasDe(*d.comissao))
        usuarios << linha.section(QStringLiteral(" | "), 3, 3);
    EXPECT_EQ(usuarios, (QStringList{QStringLiteral("ANA"), QStringLiteral("ÉRICA"), QStringLiteral("ZÉ")}));
    // CAPELA has two lines in this order, ZÉ's and ANA's, and is counted once: the summary counts
    // documents, not lines.
    EXPECT_EQ(linhasDe(*d.componente),
              (QStringList{QStringLiteral("ÁGUA BENTA | 1 | 0"), QStringLiteral("CAPELA | 1 | 0")}));
}

// The two figures of each count are orders and then sales. CENTRO has "1 | 1" for ANA's order and
// her sale, though the order has two lines; LESTE has "1 | 0" for BIA's order.
TEST_P(UsoCerimonial, CountsAndTheCeremonialSplit)
{
    const QDate dia(2024, 5, 6);
    const int o1 = ordem(dia);
    linhaOS(o1, capela, 5000, 1000, ana, centro);
    linhaOS(o1, flor, 5000, 1000, ana, centro);
    parcelaOS(o1, 5000, dia, 0, kAPrazo);
    parcelaOS(o1, 5000, dia.addDays(30), 0, kAPrazo);
    // Registers CAPELA and not FLOR, so one order falls on both sides of the split: its CAPELA
    // line under "Sim", its FLOR line under "Não".
    cerimonial("idOS", o1, capela);
    const int o2 = ordem(dia);
    linhaOS(o2, capela, 8000, 1000, bia, leste);
    parcelaOS(o2, 8000, dia, 0, kAvista);
    // Sold at LESTE by a user of CENTRO: listed under CENTRO, kept by the LESTE filter.
    const int v1 = venda(dia, leste);
    linhaVenda(v1, capela, 4000, 1000, ana);
    parcelaVenda(v1, 2000, dia, kAPrazo);
    parcelaVenda(v1, 2000, dia.addDays(30), kAPrazo);
    cerimonial("idVenda", v1, capela);
    periodo(dia, dia);

    // A change to the filters with the rows expected in each of the three datasets. ajusta starts
    // from filters put back to "all", so a case states just its own difference.
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList comissao, quantidade, componente;
    };
    // An ASSERT in a lambda leaves the lambda and not the test. A text that is not in the list is
    // reported, and the combo stays where it was.
    auto escolhe = [&](QComboBox* combo, const QString& texto) {
        const int i = combo->findText(texto);
        ASSERT_GE(i, 0);
        combo->setCurrentIndex(i);
    };
    // 1000 × 0,25 per instalment half of the order: 125 each; BIA 1000 × 0,5; the sale 500 × 0,2.
    const Caso casos[] = {
        {"Todos",
         [] {},
         {"ADM NORTE | CENTRO | ana | ANA | 700", "ADM NORTE | LESTE | bia | BIA | 500"},
         {"ADM NORTE | CENTRO | 1 | 1", "ADM NORTE | LESTE | 1 | 0"},
         {"CAPELA | 2 | 1", "FLOR | 1 | 0"}},
        {"Sim",
         [&] { tela->rgCerimonial->setItemIndex(1); },
         {"ADM NORTE | CENTRO | ana | ANA | 450"},
         {"ADM NORTE | CENTRO | 1 | 1"},
         {"CAPELA | 1 | 1"}},
        {"Não",
         [&] { tela->rgCerimonial->setItemIndex(2); },
         {"ADM NORTE | CENTRO | ana | ANA | 250", "ADM NORTE | LESTE | bia | BIA | 500"},
         {"ADM NORTE | CENTRO | 1 | 0", "ADM NORTE | LESTE | 1 | 0"},
         {"CAPELA | 1 | 0", "FLOR | 1 | 0"}},
        {"the branch of the sale",
         [&] { escolhe(tela->cbbFilial, QStringLiteral("LESTE")); },
         {"ADM NORTE | CENTRO | ana | ANA | 200", "ADM NORTE | LESTE | bia | BIA | 500"},
         {"ADM NORTE | CENTRO | 0 | 1", "ADM NORTE | LESTE | 1 | 0"},
         {"CAPELA | 1 | 1"}},
        {"the company of every branch",
         [&] { escolhe(tela->cbbEmpresa, QStringLiteral("ALFA")); },
         {"ADM NORTE | CENTRO | ana | ANA | 700", "ADM NORTE | LESTE | bia | BIA | 500"},
         {"ADM NORTE | CENTRO | 1 | 1", "ADM NORTE | LESTE | 1 | 0"},
         {"CAPELA | 2 | 1", "FLOR | 1 | 0"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Index 0 is "all" in the three controls. Without this reset a case would inherit the
        // choice of the one before and depend on the order of the table.
        tela->rgCerimonial->setItemIndex(0);
        tela->cbbEmpresa->setCurrentIndex(0);
        tela->cbbFilial->setCurrentIndex(0);
        caso.ajusta();
        // One reading serves the three comparisons, as each dataset is drained once.
        exq::ceremonial::DadosUsoCerimonial d = dados();
        EXPECT_EQ(linhasDe(*d.comissao), caso.comissao);
        EXPECT_EQ(linhasDe(*d.quantidade), caso.quantidade);
        EXPECT_EQ(linhasDe(*d.componente), caso.componente);
    }
}

// Goes through the button from refusal to printing: a bad date, then a rate without a value, then
// the report. One preview counter runs through all of it, so abertas has to stay 0 until the last
// click.
TEST_P(UsoCerimonial, ChecksItsDatesAndPrints)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Uso do Cerimonial"));
    EXPECT_EQ(tela->edtInicio->Texto(), QStringLiteral("20/05/2024"));
    EXPECT_EQ(tela->edtFim->Texto(), QStringLiteral("20/05/2024"));
    const QDate dia(2024, 5, 6);
    const int os = ordem(dia);
    linhaOS(os, capela, 10000, 2000, ana);
    parcelaOS(os, 10000, dia, 0, kAvista);

    FechaPrevias previas;
    // A day that does not exist and an empty edit get the same message. The end date stays valid,
    // so the start date alone is what is refused.
    for (const char* data : {"31/02/2024", ""}) {
        SCOPED_TRACE(data);
        // Clears the dialogs of the previous turn, so that lastMessage() cannot be satisfied by an
        // older message.
        exq::test::resetDialogs();
        tela->edtInicio->setTexto(QString::fromLatin1(data));
        tela->btnVisualizar->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Data inválida, verifique."));
        EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);
        EXPECT_EQ(previas.abertas, 0);
    }
    // A rate without a value stops the run naming its parameter.
    db().exec(QStringLiteral("UPDATE cntParametro SET vlReal = NULL WHERE idParametro = 572"));
    periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));
    exq::test::resetDialogs();
    tela->btnVisualizar->click();
    // Fatal, because first() on an empty list in the next check would be invalid.
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().contains(QStringLiteral("572")));
    EXPECT_EQ(previas.abertas, 0);
    // Puts back the value from SetUp, so the next click differs from the refused one in this
    // parameter alone.
    db().exec(QStringLiteral("UPDATE cntParametro SET vlReal = 0.25 WHERE idParametro = 572"));

    tela->btnVisualizar->click();
    EXPECT_EQ(previas.abertas, 1);
    ASSERT_TRUE(tela->relatorio());
    // Removed with its contents at the end of the test, so the exported file has to be read before
    // then.
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("uso.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, caminho));
    const QString texto = exq::test::report::pdfText(caminho);
    // The "10,00" is 2000 × 0,5 = 1000 cents. The other texts are the title, the filters as
    // printed with nothing chosen, and the headings of the three parts.
    for (const char* esperado :
         {"Uso do Cerimonial", "De: 01/05/2024 até 31/05/2024", "Empresa: -- TODAS AS EMPRESAS --",
          "Coordenador: -- TODAS OS COORDENADORES --", "Filial Adm.: -- TODAS AS FILIAIS ADM. --",
          "Filial: -- TODAS AS FILIAIS --", "Ajuda de custo por serviço de cerimonial", "ana - ANA", "10,00",
          "A ajuda de custo não possui redutor", "Resumo Por Filial", "Resumo por componente", "CAPELA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_TRUE(tela->relatorio()->exportFormats().contains(exq::report::ExportFormat::Rtf));
    EXPECT_TRUE(tela->relatorio()->exportFormats().contains(exq::report::ExportFormat::Xlsx));
}

// The screen reads its statement once off the window's thread (SQLite on a file a second
// connection opens) and lays the report out there, the rows grouped into the three datasets by the
// premium rules: its pages print the figures of the same rows read on the program's connection. A
// statement the database refuses shows its error and no preview.
class TelaDeUsoCerimonial : public UsoCerimonial {
protected:
    // An SQLite database in memory belongs by default to the connection that opened it. The
    // frame's second connection would find no tables there, so the fixture asks for a file.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(TelaDeUsoCerimonial, ReadsTheRowsOnceOffTheWindowThreadAndPrintsTheSameFigures)
{
    // Enough rows for the report to be laid out off the window's thread: 500 orders of May, each
    // with a ceremonial line of ANA's or BIA's paid at once (in cash for every third), and a sale.
    const QDate dia(2024, 5, 6);
    // Counts from 1 to 500 within the statement and serves as a prefix for an INSERT, which saves
    // 500 round trips.
    const QString quinhentos =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) ");
    // Codes 50001 to 50500. The statements that follow find these orders by cdOS > 50000, and the
    // remainders of the code decide component, user and payment method.
    db().exec(quinhentos + QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idFilialCadastro, idFilialDestino) "
                                          "SELECT 50000 + i, :d, :f, :f FROM n"),
              {{":d", QDateTime(dia, QTime(10, 0))}, {":f", centro}});
    // Even codes get CAPELA and odd ones FLOR, 250 each; multiples of 5 go to BIA, 100 orders, and
    // the other 400 to ANA. MOD(cdOS, 7) varies the allowance from 1000 to 1006. The CASE has bare
    // parameters as its results, so the CAST gives it a definite type.
    db().exec(
        QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto, "
                       "vlComissao, idUsuarioComissiona, idUsuarioVenda) SELECT idOS, CAST(CASE WHEN MOD(cdOS, 2) "
                       "= 0 THEN :capela ELSE :flor END AS INTEGER), 1, 10000, 0, 1000 + MOD(cdOS, 7), "
                       "CAST(CASE WHEN MOD(cdOS, 5) = 0 THEN :bia ELSE :ana END AS INTEGER), :ana FROM funOS "
                       "WHERE cdOS > 50000"),
        {{":capela", capela}, {":flor", flor}, {":ana", ana}, {":bia", bia}});
    // The order's code goes into cdReferencia as text, which is the link the next statement joins
    // on; this one has to run first. Paid two days after the due date, the invoices are within
    // both the tolerance and the cash limit.
    db().exec(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, flExcluida) "
                             "SELECT CAST(cdOS AS TEXT), :v, :p, 10000, 10000, 0 FROM funOS WHERE cdOS > 50000"),
              {{":v", dia}, {":p", QDateTime(dia.addDays(2), QTime(9, 0))}});
    db().exec(
        QStringLiteral(
            "INSERT INTO funFaturaOS (idOS, idFatura, idFormaPagamento) SELECT O.idOS, F.idFatura, "
            "CAST(CASE WHEN MOD(O.cdOS, 3) = 0 THEN :avista ELSE :aprazo END AS INTEGER) FROM funOS O JOIN cntFatura F "
            "ON F.cdReferencia = CAST(O.cdOS AS TEXT) WHERE O.cdOS > 50000"),
        {{":avista", kAvista}, {":aprazo", kAPrazo}});
    const int v = venda(dia, leste);
    linhaVenda(v, capela, 10000, 2000, bia);
    parcelaVenda(v, 10000, dia, kAvista);
    periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));

    // Holds the preview counter and the figures gathered from the previews. figuras below is a
    // reference into it, so it must outlive the comparisons.
    exq::test::FigurasDasPrevias vistas;
    ASSERT_TRUE(exq::test::VisualizaEmSegundoPlano(*tela, vistas.previas));
    const QStringList& figuras = vistas.figuras;

    // The same rows read on the program's connection, laid out at once.
    const QStringList esperadas = exq::test::FigurasLidasDeUmaVez(
        tela->relatorio()->name(), {"Periodo", "Empresa", "Regional", "Coordenador", "FilialAdministrativa", "Filial"},
        [&](exq::report::Report& r) {
            exq::ceremonial::DadosUsoCerimonial d = dados();
            r.bindDataset(QStringLiteral("RelatorioComissao"), std::move(d.comissao));
            r.bindDataset(QStringLiteral("RelatorioQuantidade"), std::move(d.quantidade));
            r.bindDataset(QStringLiteral("ResumoComponente"), std::move(d.componente));
        });
    // Two empty lists would be equal, so this keeps the next comparison from passing on nothing.
    EXPECT_FALSE(esperadas.isEmpty());
    EXPECT_EQ(figuras, esperadas);
    // ANA's 400 orders at CENTRO, BIA's 100 and her sale at LESTE, 250 orders of each component.
    for (const char* esperada : {"400", "100", "250"})
        EXPECT_TRUE(figuras.contains(QString::fromLatin1(esperada))) << esperada << "\n"
                                                                     << figuras.join(u' ').toStdString();

    // A statement the database refuses: its error, no preview.
    db().exec(QStringLiteral("ALTER TABLE tbgFormaPagamento RENAME COLUMN flAvista TO flAvistaAntigo"));
    exq::test::resetDialogs();
    tela->btnVisualizar->click();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    // Still the one preview from the first part: the failed run opened none.
    EXPECT_EQ(vistas.previas.abertas, 1);
}

// The screen's statement with each of its runs counted (ContaLeituras::contada): the three
// datasets still read one text.
class TelaDeUsoContada : public TfrmUsoCerimonial {
public:
    explicit TelaDeUsoContada(const exq::test::ContaLeituras& conta) : conta_(conta) {}

protected:
    // Takes the real queries and changes nothing but their text, leaving the parameters as they
    // are. All three are wrapped in the same way, because the rows are read once just as long as
    // the datasets ask for the same statement.
    QList<Consulta> MontaConsultas() override
    {
        QList<Consulta> consultas = TfrmUsoCerimonial::MontaConsultas();
        for (Consulta& consulta : consultas)
            consulta.comando.sql = conta_.contada(consulta.comando.sql);
        return consultas;
    }

private:
    // The test's own counter, held by reference so that the screen's readings and the test's add
    // up in one place.
    const exq::test::ContaLeituras& conta_;
};

// Where the frame has no connection of its own to read on (here within a transaction, as where
// the deployment allows none), the three datasets read the statement once on the program's
// connection, as the frame's own connection does, and the pages are the same.
TEST_P(TelaDeUsoCerimonial, ReadsItsStatementOnceAlsoOnTheProgramsConnection)
{
    const QDate dia(2024, 5, 6);
    // A small mix in which both users and both components have rows: ANA earns 1000 in cash and
    // 500 otherwise, BIA 500, and the sale brings BIA 1500 × 0,4 = 600.
    for (const auto& [comp, quem, forma] :
         {std::tuple{capela, ana, kAvista}, std::tuple{flor, ana, kAPrazo}, std::tuple{capela, bia, kAPrazo}}) {
        const int os = ordem(dia);
        linhaOS(os, comp, 10000, 2000, quem);
        parcelaOS(os, 10000, dia.addDays(1), 0, forma);
    }
    const int v = venda(dia, leste);
    linhaVenda(v, flor, 10000, 1500, bia);
    parcelaVenda(v, 10000, dia, kAvista);

    const exq::test::ContaLeituras conta(db());
    // Takes the place of the screen made in SetUp. The new one opens on the server's day, so the
    // period has to be typed after this.
    tela = std::make_unique<TelaDeUsoContada>(conta);
    tela->show();
    periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));

    // The numbers one run of the statement alone takes.
    tela->ColetaFiltros();
    const exq::reports::ComandoSql comando = exq::ceremonial::ComandoUsoCerimonial(db(), tela->filtro());
    {
        // Read to the end, because the rows count as they are fetched and a query left halfway
        // could give a smaller number. The inner block closes it before the count is taken.
        exq::db::Query sozinha(db(), conta.contada(comando.sql), comando.params);
        while (sozinha.next()) {
        }
    }
    const qint64 umaLeitura = conta.vezes();
    // With a counter stuck at zero every later comparison would hold, 0 against 0.
    ASSERT_GT(umaLeitura, 0);

    // Each page's texts, in order.
    QList<QStringList> paginas;
    // Called for each preview. It empties paginas first, so the list holds the pages of the latest
    // one and not of both.
    FechaPrevias previas([&paginas](exq::report::ReportPreview& previa) {
        paginas.clear();
        const exq::report::RenderedDocument& documento = previa.document();
        for (const exq::report::RenderedPage& pagina : documento.pages) {
            QStringList textos;
            for (const exq::report::RenderedItem& item : pagina.items)
                textos << documento.textOf(item);
            paginas << textos;
        }
    });
    exq::test::resetDialogs();
    tela->btnVisualizar->click();
    ASSERT_EQ(previas.abertas, 1);
    EXPECT_EQ(dialogs().messages(), QStringList());
    // The count is cumulative: the test's reading plus one more. Had each dataset run the
    // statement for itself, the difference would be three readings.
    EXPECT_EQ(conta.vezes() - umaLeitura, umaLeitura) << "read on a connection of the frame's own";
    // A copy, since the second preview overwrites paginas.
    const QList<QStringList> emSegundoPlano = paginas;
    ASSERT_FALSE(emSegundoPlano.isEmpty());
    // Every page has rows: both users' allowances, both components.
    QStringList textos;
    for (const QStringList& pagina : emSegundoPlano)
        textos << pagina;
    const QString texto = textos.join(u' ');
    for (const char* esperado : {"ana - ANA", "bia - BIA", "CAPELA", "FLOR"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(esperado))) << esperado << "\n" << texto.toStdString();

    {
        // With the transaction open the frame cannot use a connection of its own and reads on this
        // one. The block keeps it open for this click and its checks.
        exq::db::Transaction transacao(db());
        tela->btnVisualizar->click();
        ASSERT_EQ(previas.abertas, 2);
        EXPECT_EQ(dialogs().messages(), QStringList());
        // Two readings are already in the count, the test's and the first preview's; the third
        // must cost the same again.
        EXPECT_EQ(conta.vezes() - 2 * umaLeitura, umaLeitura) << "read on the program's connection";
    }
    // Page by page and text by text, in order, so a row that moved to another page would also
    // show.
    EXPECT_EQ(paginas, emSegundoPlano);
}

EXQ_INSTANTIATE_DB_TEST(UsoCerimonial);
// The derived fixture needs its own line: parameterised tests belong to the fixture they name, and
// those of the base class are not run again here.
EXQ_INSTANTIATE_DB_TEST(TelaDeUsoCerimonial);

} // namespace
