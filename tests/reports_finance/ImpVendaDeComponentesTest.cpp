// The component sales on both engines, signed in as the first administrator: each status, the
// buyer's city, the selling branch's company, regional and branch with their cascade, a sale of
// two components and three instalments giving six lines whose totals count once, the payment
// summary equal to the paid instalments, the count per branch and component, StatusPago, the
// date checks and the run to PDF.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_finance/screens/ufrmImpVendaDeComponentes.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;
using Tela = TfrmImpVendaDeComponentes;

namespace {

// Companies ALFA D'OESTE (regional NORTE, ADM NORTE, branch CENTRO) and BETA (SUL, ADM SUL,
// SUL 1); buyers in FORTALEZA and SOBRAL; components URNA and VELA; payment methods PIX and
// BOLETO:
// - sale 601 on 01/03/2024 at CENTRO to a buyer of FORTALEZA, sold by a user of CENTRO: URNA
//   (1 x R$ 1.000,00, R$ 100,00 off) and VELA (2 x R$ 50,00); instalments of R$ 300,00 due
//   10/03 (paid by PIX), 10/04 (paid by BOLETO) and 10/05 (open, PIX);
// - sale 602 on 02/03 at SUL 1 to a buyer of SOBRAL, no selling user: URNA (R$ 800,00), no
//   instalment;
// - sale 603 on 05/03 at CENTRO: URNA, outside the period.
class ImpVendaDeComponentes : public exq::test::SessionTest {
protected:
    // Builds the data from the parents down, since each row needs the key returned for the row
    // above it: company and regional, administrative branch, branch, then the sales. Every
    // expected list in the tests is worked out from these rows.
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one has to return by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        // Must come before the first call to filial(), which writes a visibility row with this
        // key; admin is still 0 until here.
        admin = exq::test::EntraComoPrimeiroAdministrador(db());
        // The doubled apostrophe is SQL quoting; the stored name is ALFA D'OESTE, the text the
        // tests look up in the company combo and expect in the PDF.
        const int alfa = id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('ALFA D''OESTE') RETURNING "
                                           "idEmpresa"));
        const int beta =
            id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('BETA') RETURNING idEmpresa"));
        const int norte =
            id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('NORTE') RETURNING idRegional"));
        const int sul = id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('SUL') RETURNING idRegional"));
        const int admNorte = administrativa(QStringLiteral("ADM NORTE"), alfa, norte);
        const int admSul = administrativa(QStringLiteral("ADM SUL"), beta, sul);
        centro = filial(QStringLiteral("CENTRO"), alfa, norte, admNorte);
        const int sul1 = filial(QStringLiteral("SUL 1"), beta, sul, admSul);
        const int regiao =
            id(QStringLiteral("INSERT INTO tbgRegiao (nmRegiao) VALUES ('NORDESTE') RETURNING idRegiao"));
        const int estado = id(QStringLiteral("INSERT INTO tbgEstado (sgEstado, nmEstado, idRegiao) VALUES ('CE', "
                                             "'CEARÁ', :r) RETURNING idEstado"),
                              {{":r", regiao}});
        const int fortaleza = rua(QStringLiteral("FORTALEZA"), estado);
        const int sobral = rua(QStringLiteral("SOBRAL"), estado);
        const int urna = componente(QStringLiteral("URNA"));
        const int vela = componente(QStringLiteral("VELA"));
        const int pix = id(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento) VALUES ('PIX') RETURNING "
                                          "idFormaPagamento"));
        const int boleto = id(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento) VALUES ('BOLETO') "
                                             "RETURNING idFormaPagamento"));
        const int vendedor = id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES ('VENDEDOR', "
                                               "1) RETURNING idPessoa"));
        // The selling user belongs to CENTRO. The count per branch groups by this branch, so
        // without this row sale 601 would have no branch to be counted under.
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, 'vendedor', :f)"),
                  {{":p", vendedor}, {":f", centro}});

        const int v601 =
            venda(QStringLiteral("601"), QDateTime(QDate(2024, 3, 1), QTime(10, 0)), centro, fortaleza, vendedor);
        // Amounts are whole cents. This line is worth 1 x 100000 - 10000 = 90000 and the next 2 x
        // 5000 = 10000, so sale 601 totals 100000, printed as 1.000,00.
        linha(v601, urna, 1, 100000, 10000);
        linha(v601, vela, 2, 5000, 0);
        parcela(v601, QDate(2024, 3, 10), QDate(2024, 3, 10), 30000, pix);
        parcela(v601, QDate(2024, 4, 10), QDate(2024, 4, 9), 30000, boleto);
        // An invalid date marks the instalment as open; the 0 passed as the amount paid is not
        // stored, because parcela() writes null for both columns.
        parcela(v601, QDate(2024, 5, 10), QDate(), 0, pix);
        // Made at 15:00 on the last day of the period set below, so it is listed only if the end
        // date covers that whole day.
        const int v602 = venda(QStringLiteral("602"), QDateTime(QDate(2024, 3, 2), QTime(15, 0)), sul1, sobral, 0);
        linha(v602, urna, 1, 80000, 0);
        const int v603 =
            venda(QStringLiteral("603"), QDateTime(QDate(2024, 3, 5), QTime(9, 0)), centro, fortaleza, vendedor);
        linha(v603, urna, 1, 70000, 0);

        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // The screen takes its first date from this server time, so it is fixed before the screen
        // is created; otherwise the check for 01/03/2024 would not hold.
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        // Created only once the rows exist, as its combos have to offer the companies, branches
        // and cities inserted above.
        tela = std::make_unique<Tela>();
        tela->show();
        // Widens the period to two days, which takes in 601 and 602 and leaves 603 out. Tests that
        // change this date must put it back before they rely on the default lists.
        tela->edtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
    // The screen is destroyed before the base class ends the session; left to the member's
    // destructor it would outlive it. After a skipped SetUp the pointer is null and the reset does
    // nothing.
    void TearDown() override
    {
        tela.reset();
        SessionTest::TearDown();
    }

    // Runs an INSERT ... RETURNING and gives back the new key. A result that does not convert to a
    // number becomes 0, so a bad statement may only show up later, in a row that refers to it.
    int id(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }
    int administrativa(const QString& nome, int empresa, int regional)
    {
        return id(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idEmpresa, idRegional) "
                                 "VALUES (:n, :e, :r) RETURNING idFilialAdministrativa"),
                  {{":n", nome}, {":e", empresa}, {":r", regional}});
    }
    // Also records the branch as visible to the signed-in administrator, so every branch made here
    // gets its visibility row without a separate step.
    int filial(const QString& nome, int empresa, int regional, int adm)
    {
        const int f = id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idEmpresa, idRegional, "
                                        "idFilialAdministrativa) VALUES (:n, :e, :r, :a) RETURNING idFilial"),
                         {{":n", nome}, {":e", empresa}, {":r", regional}, {":a", adm}});
        db().exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:u, :f)"),
                  {{":u", admin}, {":f", f}});
        return f;
    }
    // A street of a city, its key.
    int rua(const QString& cidade, int estado)
    {
        const int c = id(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES (:n, :e) RETURNING "
                                        "idCidade"),
                         {{":n", cidade}, {":e", estado}});
        // Both cities get the same neighbourhood and street names, so only the city tells the two
        // addresses apart and the city filter cannot match by anything else.
        const int b = id(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('CENTRO', :c) RETURNING "
                                        "idBairro"),
                         {{":c", c}});
        return id(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, idBairro) VALUES ('RUA UM', :b) RETURNING "
                                 "idLogradouro"),
                  {{":b", b}});
    }
    int componente(const QString& nome)
    {
        // The name is kept on the item and the component only points to it. The key returned is
        // the component's, which is the one linha() expects, not the item's.
        const int item =
            id(QStringLiteral("INSERT INTO estItem (nmItem) VALUES (:n) RETURNING idItem"), {{":n", nome}});
        return id(QStringLiteral("INSERT INTO funComponente (idItem) VALUES (:i) RETURNING idComponente"),
                  {{":i", item}});
    }
    // A vendedor of 0 means no selling user and is stored as null. The sale still has its selling
    // branch in idFilialVende, so branch filters find it although the count per branch cannot name
    // one.
    int venda(const QString& codigo, const QDateTime& quando, int filial, int rua, int vendedor)
    {
        return id(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idFilialVende, idLogradouroReside, "
                                 "idUsuarioVende) VALUES (:c, :d, :f, :r, :u) RETURNING idVenda"),
                  {{":c", codigo},
                   {":d", quando},
                   {":f", filial},
                   {":r", rua},
                   {":u", vendedor ? QVariant(vendedor) : QVariant()}});
    }
    // The value is the price of one unit in cents and is multiplied by the quantity in the totals;
    // the discount is taken off afterwards.
    void linha(int idVenda, int idComponente, int quantidade, qint64 valor, qint64 desconto)
    {
        db().exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto) VALUES (:v, :c, :q, :vl, :d)"),
                  {{":v", idVenda}, {":c", idComponente}, {":q", quantidade}, {":vl", valor}, {":d", desconto}});
    }
    // Each instalment is billed at a fixed 30000. Date and amount paid go together: with an
    // invalid pago both are null, whatever valorPago holds.
    void parcela(int idVenda, const QDate& vencimento, const QDate& pago, qint64 valorPago, int forma)
    {
        const int f = id(QStringLiteral("INSERT INTO cntFatura (dtVencimento, dtPago, vlFatura, vlPago) VALUES (:v, "
                                        ":p, 30000, :vp) RETURNING idFatura"),
                         {{":v", vencimento},
                          {":p", pago.isValid() ? QVariant(QDateTime(pago, QTime(12, 0))) : QVariant()},
                          {":vp", pago.isValid() ? QVariant(valorPago) : QVariant()}});
        db().exec(
            QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento) VALUES (:v, :f, :m)"),
            {{":v", idVenda}, {":f", f}, {":m", forma}});
    }

    // Runs a statement with its own parameters and turns each row into one text, in the order the
    // rows arrive, so the comparisons also check the sorting. The parameter linha is the row
    // formatter and hides the method of that name.
    QStringList rodar(const exq::reports::ComandoSql& c, const std::function<QString(exq::db::Query&)>& linha)
    {
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << linha(q);
        return saida;
    }
    // "sale component due total line-total" per detail row.
    QStringList detalhe()
    {
        // The filters are read from the screen again on each call, so a test can change a combo or
        // a date and call this directly. The two summary helpers below do the same.
        tela->ColetaFiltros();
        return rodar(tela->MontaRelatorio(), [](exq::db::Query& q) {
            // A sale without instalments has a null due date, which formats as empty text and
            // leaves two spaces in a row, as in "602 URNA  80000 80000". TOTALCOMPONENTE repeats
            // on every row, while TOTALLINHA is the figure that may be summed.
            return QStringLiteral("%1 %2 %3 %4 %5")
                .arg(q.text(QStringLiteral("CDVENDA")), q.text(QStringLiteral("COMPONENTE")),
                     q.date(QStringLiteral("DTVENCIMENTO")).toString(QStringLiteral("dd/MM")))
                .arg(q.integer(QStringLiteral("TOTALCOMPONENTE")))
                .arg(q.integer(QStringLiteral("TOTALLINHA")));
        });
    }
    QStringList porComponente()
    {
        tela->ColetaFiltros();
        return rodar(tela->MontaResumo(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3")
                .arg(q.text(QStringLiteral("nmFilial")), q.text(QStringLiteral("nmComponente")))
                .arg(q.integer(QStringLiteral("qtdVenda")));
        });
    }
    QStringList pagamentos()
    {
        tela->ColetaFiltros();
        return rodar(tela->MontaResumoPagamento(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2")
                .arg(q.text(QStringLiteral("nmFormaPagamento")))
                .arg(q.integer(QStringLiteral("vlTotal")));
        });
    }
    // The text must match in full, so SUL does not pick SUL 1. A missing text fails the test but
    // only leaves this function: the caller goes on with the combo unchanged, and later failures
    // may be just a result of that.
    static void escolhe(QComboBox* combo, const QString& texto)
    {
        const int i = combo->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        combo->setCurrentIndex(i);
    }
    static QStringList itens(const QComboBox* combo)
    {
        QStringList t;
        for (int i = 0; i < combo->count(); ++i)
            t << combo->itemText(i);
        return t;
    }

    int admin = 0;
    int centro = 0;
    std::unique_ptr<Tela> tela;
};

TEST_P(ImpVendaDeComponentes, ShowsTodayAndTheCascade)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Venda de Componentes"));
    EXPECT_EQ(tela->edtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(itens(tela->cbbStatus),
              (QStringList{QStringLiteral("Todos"), QStringLiteral("Em Aberto"), QStringLiteral("Pago")}));
    // Item 0 of each filter combo is the entry that means no filter; the loop over the cases below
    // depends on it when it resets them by index.
    EXPECT_EQ(tela->cbbFilialAdm->itemText(0), QStringLiteral("-- SEM FILTRO POR FILIAL ADM--"));
    EXPECT_EQ(tela->cmbFilial->itemText(0), QStringLiteral("-- SEM FILTRO POR FILIAL --"));
    // The whole list is compared, so a city added to the fixture has to be added here too. Each
    // entry is the city followed by its state's abbreviation.
    EXPECT_EQ(itens(tela->cbbCidade), (QStringList{QStringLiteral("-- TODAS AS CIDADES --"),
                                                   QStringLiteral("FORTALEZA - CE"), QStringLiteral("SOBRAL - CE")}));
    // Picking the regional refills both lists under it, dropping ADM NORTE and CENTRO while the
    // entry for no filter stays first.
    escolhe(tela->CmbRegional, QStringLiteral("SUL"));
    EXPECT_EQ(itens(tela->cbbFilialAdm),
              (QStringList{QStringLiteral("-- SEM FILTRO POR FILIAL ADM--"), QStringLiteral("ADM SUL")}));
    EXPECT_EQ(itens(tela->cmbFilial),
              (QStringList{QStringLiteral("-- SEM FILTRO POR FILIAL --"), QStringLiteral("SUL 1")}));
}

// The last figure of a row is the line's total on its first instalment and 0 on the others: 90000
// + 10000 = 100000 for sale 601, where adding the repeated column would give 300000. In the same
// way the two lines of 601 must not double its paid instalments to 60000 each.
TEST_P(ImpVendaDeComponentes, EachLineOncePerInstalmentAndTheTotalsOnce)
{
    // Two components and three instalments: six lines; a sale without instalments: one.
    EXPECT_EQ(detalhe(),
              (QStringList{QStringLiteral("601 URNA 10/03 90000 90000"), QStringLiteral("601 URNA 10/04 90000 0"),
                           QStringLiteral("601 URNA 10/05 90000 0"), QStringLiteral("601 VELA 10/03 10000 10000"),
                           QStringLiteral("601 VELA 10/04 10000 0"), QStringLiteral("601 VELA 10/05 10000 0"),
                           QStringLiteral("602 URNA  80000 80000")}));
    // Each sale once per component, under its seller's branch.
    EXPECT_EQ(porComponente(), (QStringList{QStringLiteral("CENTRO URNA 1"), QStringLiteral("CENTRO VELA 1"),
                                            QStringLiteral("NÃO INFORMADA! URNA 1")}));
    // The paid instalments, each once, whatever the number of lines.
    EXPECT_EQ(pagamentos(), (QStringList{QStringLiteral("BOLETO 30000"), QStringLiteral("PIX 30000")}));
}

TEST_P(ImpVendaDeComponentes, EqualLinesAndInstalmentsDueTheSameDayKeepARowEach)
{
    // Sale 604: the same component twice with the same values, and two instalments due the same
    // day (one paid): every line with every instalment is a row of its own, each line's total
    // carried once, and the sale counted once for its component.
    const int urna = db().scalar(QStringLiteral("SELECT C.idComponente FROM funComponente C JOIN estItem I ON "
                                                "I.idItem = C.idItem WHERE I.nmItem = 'URNA'"))
                         .toInt();
    const int pix = db().scalar(QStringLiteral("SELECT idFormaPagamento FROM tbgFormaPagamento WHERE "
                                               "nmFormaPagamento = 'PIX'"))
                        .toInt();
    // Any street serves, since no city filter is set in this test.
    const int rua = db().scalar(QStringLiteral("SELECT MIN(idLogradouro) FROM tbgLogradouro")).toInt();
    // With no selling user this sale joins 602 in the group without a branch, although its own
    // branch is CENTRO.
    const int v604 = venda(QStringLiteral("604"), QDateTime(QDate(2024, 3, 2), QTime(9, 0)), centro, rua, 0);
    linha(v604, urna, 1, 50000, 0);
    linha(v604, urna, 1, 50000, 0);
    parcela(v604, QDate(2024, 3, 20), QDate(2024, 3, 20), 30000, pix);
    parcela(v604, QDate(2024, 3, 20), QDate(), 0, pix);
    // (601 of 01/03 has six rows; 604 of 02/03 09:00 comes before 602 of 02/03 15:00.)
    EXPECT_EQ(detalhe().mid(6),
              (QStringList{QStringLiteral("604 URNA 20/03 50000 50000"), QStringLiteral("604 URNA 20/03 50000 0"),
                           QStringLiteral("604 URNA 20/03 50000 50000"), QStringLiteral("604 URNA 20/03 50000 0"),
                           QStringLiteral("602 URNA  80000 80000")}));
    // The last count is 2 because 602 and 604 each count once; counting lines instead of sales
    // would give 3.
    EXPECT_EQ(porComponente(), (QStringList{QStringLiteral("CENTRO URNA 1"), QStringLiteral("CENTRO VELA 1"),
                                            QStringLiteral("NÃO INFORMADA! URNA 2")}));
    // PIX rises from 30000 to 60000 by the one paid instalment of 604. Counted once for each of
    // its two lines it would reach 90000.
    EXPECT_EQ(pagamentos(), (QStringList{QStringLiteral("BOLETO 30000"), QStringLiteral("PIX 60000")}));
    // Only its open instalment: each line once.
    tela->cbbStatus->setCurrentIndex(Tela::EmAberto);
    // Skips the two rows of 601, one per line with its open instalment of 10/05. With the paid
    // instalment filtered out, the total of each line of 604 has to move to the row that is left,
    // so neither shows 0.
    EXPECT_EQ(detalhe().mid(2),
              (QStringList{QStringLiteral("604 URNA 20/03 50000 50000"), QStringLiteral("604 URNA 20/03 50000 50000"),
                           QStringLiteral("602 URNA  80000 80000")}));
    EXPECT_EQ(porComponente(), (QStringList{QStringLiteral("CENTRO URNA 1"), QStringLiteral("CENTRO VELA 1"),
                                            QStringLiteral("NÃO INFORMADA! URNA 2")}));
}

// Detail, count and payment statements are built separately, so a filter changed in one of them
// can be forgotten in the others. Each case sets one filter and checks all three against the same
// sales.
TEST_P(ImpVendaDeComponentes, TheThreeStatementsAgreeOnEveryFilter)
{
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        // A line gives one row per instalment that passes the filter, or one row if its sale has
        // none. For the open status that is 2 x 1 + 1 = 3, for the paid one 2 x 2 = 4, and for the
        // longer period 2 x 3 + 1 + 1 = 8.
        int linhas;
        // This field and the next share their names with fixture methods; in the loop the call is
        // the actual result and the field the expected one.
        QStringList porComponente;
        // For the open status PIX is listed with 0: its instalment passes the filter but has no
        // amount paid. BOLETO has no open instalment and so no row.
        QStringList pagamentos;
        const char* status;
    };
    // Choosing SUL 1, or its regional, finds sale 602 and still counts it under NÃO INFORMADA!:
    // the filter goes by the branch of the sale, the grouping by the branch of the selling user.
    const Caso casos[] = {
        {"open, also a sale without instalments",
         [&] { tela->cbbStatus->setCurrentIndex(Tela::EmAberto); },
         3,
         {QStringLiteral("CENTRO URNA 1"), QStringLiteral("CENTRO VELA 1"), QStringLiteral("NÃO INFORMADA! URNA 1")},
         {QStringLiteral("PIX 0")},
         "EM ABERTO"},
        {"paid",
         [&] { tela->cbbStatus->setCurrentIndex(Tela::Pago); },
         4,
         {QStringLiteral("CENTRO URNA 1"), QStringLiteral("CENTRO VELA 1")},
         {QStringLiteral("BOLETO 30000"), QStringLiteral("PIX 30000")},
         "EFETUADO"},
        {"the buyer's city",
         [&] { escolhe(tela->cbbCidade, QStringLiteral("SOBRAL - CE")); },
         1,
         {QStringLiteral("NÃO INFORMADA! URNA 1")},
         {},
         "TODOS"},
        {"the company",
         [&] { escolhe(tela->CmbEmpresa, QStringLiteral("ALFA D'OESTE")); },
         6,
         {QStringLiteral("CENTRO URNA 1"), QStringLiteral("CENTRO VELA 1")},
         {QStringLiteral("BOLETO 30000"), QStringLiteral("PIX 30000")},
         "TODOS"},
        {"the regional",
         [&] { escolhe(tela->CmbRegional, QStringLiteral("SUL")); },
         1,
         {QStringLiteral("NÃO INFORMADA! URNA 1")},
         {},
         "TODOS"},
        {"the administrative branch",
         [&] { escolhe(tela->cbbFilialAdm, QStringLiteral("ADM NORTE")); },
         6,
         {QStringLiteral("CENTRO URNA 1"), QStringLiteral("CENTRO VELA 1")},
         {QStringLiteral("BOLETO 30000"), QStringLiteral("PIX 30000")},
         "TODOS"},
        {"the branch",
         [&] { escolhe(tela->cmbFilial, QStringLiteral("SUL 1")); },
         1,
         {QStringLiteral("NÃO INFORMADA! URNA 1")},
         {},
         "TODOS"},
        {"the period",
         [&] { tela->edtDtFim->setTexto(QStringLiteral("05/03/2024")); },
         8,
         {QStringLiteral("CENTRO URNA 2"), QStringLiteral("CENTRO VELA 1"), QStringLiteral("NÃO INFORMADA! URNA 1")},
         {QStringLiteral("BOLETO 30000"), QStringLiteral("PIX 30000")},
         "TODOS"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        EXPECT_EQ(detalhe().size(), caso.linhas);
        EXPECT_EQ(porComponente(), caso.porComponente);
        EXPECT_EQ(pagamentos(), caso.pagamentos);
        // The wording differs from the combo's: Em Aberto is reported as EM ABERTO, but Pago as
        // EFETUADO.
        EXPECT_EQ(tela->StatusPago(), QString::fromLatin1(caso.status));
        // From here the iteration undoes its change, since all cases share one screen and a filter
        // left on would narrow the next case. A case that touches another control needs its reset
        // added here.
        tela->cbbStatus->setCurrentIndex(Tela::Todos);
        // The casts give the pointers one common type, without which the braced list could not be
        // looped over. The wider filters are reset before the ones that depend on them.
        for (QComboBox* c : {static_cast<QComboBox*>(tela->CmbEmpresa), static_cast<QComboBox*>(tela->CmbRegional),
                             static_cast<QComboBox*>(tela->cbbFilialAdm), static_cast<QComboBox*>(tela->cmbFilial),
                             static_cast<QComboBox*>(tela->cbbCidade)})
            c->setCurrentIndex(0);
        tela->edtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
}

TEST_P(ImpVendaDeComponentes, BadDatesStopTheRun)
{
    for (const auto& [campo, mensagem] :
         {std::pair{tela->edtDtIni, "Data inicial inválida."}, std::pair{tela->edtDtFim, "Data final inválida."}}) {
        // Clears the dialogs of the previous round, so that the list compared below holds only the
        // message of this click.
        exq::test::resetDialogs();
        campo->setTexto(QStringLiteral("31/02/2024"));
        FechaPrevias previas;
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        // value(0) gives a default entry when no dialog was shown, so the check fails instead of
        // reading past the end.
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
        // The focus has to go back to the field with the wrong date, and no preview may have
        // opened.
        EXPECT_EQ(tela->focusWidget(), campo);
        EXPECT_EQ(previas.abertas, 0);
        // A valid date is put back because the start date is checked too: left at 31/02/2024, it
        // would raise its own message in the round for the end date.
        campo->setTexto(QStringLiteral("02/03/2024"));
    }
}

TEST_P(ImpVendaDeComponentes, ARunPrintsTheSalesAndBothSummaries)
{
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    // Limits the run to sale 601, which fixes the printed figures: two component lines, a total of
    // 1.000,00 and 300,00 + 300,00 = 600,00 paid.
    escolhe(tela->CmbEmpresa, QStringLiteral("ALFA D'OESTE"));
    // Set up before the click so that it counts the preview this click opens.
    FechaPrevias previas;
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    // Stops the test here if no preview opened, as the export below needs the report that the run
    // leaves in the screen.
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("vendas.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const char* esperado :
         {"Venda de Componentes", "01/03/2024 ao dia 02/03/2024", "Pagamento: TODOS", "Empresa: ALFA D'OESTE", "URNA",
          "VELA", "Total da venda:", "1.000,00", "Linhas de componente: 2", "Vendas por Filial e Componente",
          "Pago por Forma de Pagamento", "600,00", "OPERADORA D'ALVA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // 3.000,00 is what sale 601 would come to if its 1.000,00 were added for each of its three
    // instalments.
    EXPECT_FALSE(texto.contains(QStringLiteral("3.000,00"))) << "a line's total counted once per instalment";
}

// The TEST_P bodies above run only through this instantiation; a new one for the same fixture is
// picked up without a change here.
EXQ_INSTANTIATE_DB_TEST(ImpVendaDeComponentes);

} // namespace
