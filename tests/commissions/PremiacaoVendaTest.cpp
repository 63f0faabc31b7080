// The component-sale premium rows: each paid instalment of a sale releases its part of every
// commissioned component's weighted allowance to each sharing user, read on both engines.
#include "commissions/PremiacaoVenda.h"
#include "commissions/ChavesComissao.h"
#include "commissions/ParametrosPremiacao.h"
#include "commissions/screens/ufrmImpComissaoVendaComponente.h"
#include "core/ScreenRegistry.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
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

// SetUp stores two branches, an ordinary and a ceremonial component and two payment forms; the
// tests then build sales with venda first, because componente and parcela need its key. Amounts
// are whole cents, so 60000 is 600,00. The premium rows are read back through linhas, through the
// bare statement or through the screen.
class PremiacaoVendaDados : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        vendedor_ = exq::test::EntraComoPrimeiroAdministrador(db());
        filial_ = insere(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('CENTRO') RETURNING idFilial"));
        outraFilial_ = insere(QStringLiteral("INSERT INTO tbgFilial (nmFilial) VALUES ('PORTO') RETURNING idFilial"));
        // This component has no service, while the next one points to a service flagged
        // flCerimonial. The difference decides which pair of rates applies: 0.5 and 1 here, 0.3
        // and 0.4 for the ceremonial one.
        comum_ = insere(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (NULL) RETURNING idComponente"));
        const int velorio = insere(QStringLiteral("INSERT INTO cntServico (dsServico, flCerimonial) VALUES "
                                                  "('VELÓRIO', 1) RETURNING idServico"));
        cerimonial_ = insere(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (%1) RETURNING "
                                            "idComponente")
                                 .arg(velorio));
        // 904 is the cash form (flAvista 1) and 903 is not. The flag picks the rate within a
        // component's pair: for an ordinary component 0.5 in cash and 1 otherwise.
        for (const auto& [id, avista] : std::vector<std::pair<int, int>>{{903, 0}, {904, 1}})
            db().exec(QStringLiteral("INSERT INTO tbgFormaPagamento (idFormaPagamento, nmFormaPagamento, flAvista) "
                                     "VALUES (:id, :nm, :av)"),
                      {{QStringLiteral(":id"), id},
                       {QStringLiteral(":nm"), QStringLiteral("FORMA %1").arg(id)},
                       {QStringLiteral(":av"), avista}});
    }

    int insere(const QString& sql) { return db().scalar(sql).toInt(); }

    // certidaoDaOrdem has three states: an invalid QVariant makes a sale without an order, 1 an
    // order with the certificate and 0 an order without it, which releases no premium. The sale
    // date is fixed, so what a period selects in these tests depends on the payment dates given to
    // parcela.
    int venda(int codigo, const QVariant& certidaoDaOrdem, int filialDaVenda)
    {
        QVariant os;
        if (certidaoDaOrdem.isValid())
            os = db().scalar(QStringLiteral("INSERT INTO funOS (cdOS, flAnexoCertidao) VALUES (:c, :f) RETURNING idOS"),
                             {{QStringLiteral(":c"), codigo}, {QStringLiteral(":f"), certidaoDaOrdem}});
        return db()
            .scalar(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idOS, idUsuarioVende, idFilialVende) "
                                   "VALUES (:c, :d, :os, :u, :f) RETURNING idVenda"),
                    {{QStringLiteral(":c"), codigo},
                     {QStringLiteral(":d"), QDateTime(QDate(2024, 3, 1), QTime(9, 0))},
                     {QStringLiteral(":os"), os},
                     {QStringLiteral(":u"), vendedor_},
                     {QStringLiteral(":f"), filialDaVenda}})
            .toInt();
    }
    // An invalid usuario stores a line that belongs to nobody. The line's branch is filial_ even
    // when the sale was made in outraFilial_, so a branch filter that read the line instead of the
    // sale would lose sale 8002.
    void componente(int v, int catalogo, qint64 valor, const QVariant& comissao, const QVariant& usuario)
    {
        db().exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                                 "vlComissao, idUsuarioComissiona, idFilialVenda) VALUES (:v, :c, 1, :vl, :com, :u, "
                                 ":f)"),
                  {{QStringLiteral(":v"), v},
                   {QStringLiteral(":c"), catalogo},
                   {QStringLiteral(":vl"), valor},
                   {QStringLiteral(":com"), comissao},
                   {QStringLiteral(":u"), usuario},
                   {QStringLiteral(":f"), filial_}});
    }
    // Stores an invoice paid in full on the given day of March 2024 and ties it to the sale with
    // its payment form. The day also becomes the reference, padded to three digits (5 gives 005),
    // which is how the expected rows tell instalments apart.
    void parcela(int v, int dia, qint64 valor, int forma, bool excluida = false)
    {
        const int f = db().scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura, "
                                                 "vlPago, flExcluida) VALUES (:r, :v, :p, :vl, :vl, :ex) "
                                                 "RETURNING idFatura"),
                                  {{QStringLiteral(":r"), QStringLiteral("%1").arg(dia, 3, 10, QLatin1Char('0'))},
                                   {QStringLiteral(":v"), QDate(2024, 3, 1)},
                                   {QStringLiteral(":p"), QDateTime(QDate(2024, 3, dia), QTime(10, 0))},
                                   {QStringLiteral(":vl"), valor},
                                   {QStringLiteral(":ex"), excluida ? 1 : 0}})
                          .toInt();
        db().exec(
            QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento) VALUES (:v, :f, :fp)"),
            {{QStringLiteral(":v"), v}, {QStringLiteral(":f"), f}, {QStringLiteral(":fp"), forma}});
    }
    // "cdVenda reference allowances premium rule" per row.
    QStringList linhas(const FiltroPremiacaoVenda& filtro)
    {
        // The order matters: ordinary in cash, ordinary in another form, ceremonial in cash,
        // ceremonial in another form.
        const RegrasVenda regras{*Taxa::doTexto(QStringLiteral("0.5")), *Taxa::doTexto(QStringLiteral("1")),
                                 *Taxa::doTexto(QStringLiteral("0.3")), *Taxa::doTexto(QStringLiteral("0.4"))};
        // This is the dataset the report binds, so the rows include the rounding and summing of
        // the premium rules and not just what the statement returns.
        auto dados = DadosPremiacaoVenda(db(), filtro, regras);
        dados->open();
        const QStringList campos = dados->fields();
        auto pos = [&](const char* n) { return PosicaoDoCampo(campos, QString::fromLatin1(n)); };
        QStringList r;
        exq::report::Row linha;
        while (dados->next(linha))
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(linha.value(pos("cdVenda")).toString(), linha.value(pos("cdReferencia")).toString().trimmed())
                     .arg(linha.value(pos("vlCom")).toLongLong())
                     .arg(linha.value(pos("vlComissao")).toLongLong())
                     .arg(linha.value(pos("dsFormaPagamento")).toString());
        return r;
    }

    int vendedor_ = 0;
    int filial_ = 0;
    int outraFilial_ = 0;
    int comum_ = 0;
    int cerimonial_ = 0;
};

TEST_P(PremiacaoVendaDados, EachPaidInstalmentReleasesItsPartOfEachComponent)
{
    // 1.000,00 invoiced in two live instalments (a deleted one counts for nothing): an ordinary
    // component with 100,00 of allowance, a ceremonial one with 50,00, one without a user.
    const int v = venda(8001, QVariant(), filial_);
    componente(v, comum_, 60000, 10000, vendedor_);
    componente(v, cerimonial_, 40000, 5000, vendedor_);
    componente(v, comum_, 99900, 99900, QVariant());
    parcela(v, 5, 50000, 904);
    parcela(v, 20, 50000, 903);
    // If the deleted instalment counted, the sale's total would be 130000 instead of 100000,
    // instalment 005 would release about 2500 instead of 3250, and the month would show a row 021.
    parcela(v, 21, 30000, 903, true);
    // Two components of 0,01 each, half of the sale paid: 0,5 cent each, rounded before the sum.
    const int meio = venda(8002, 1, outraFilial_);
    componente(meio, comum_, 50, 1, vendedor_);
    componente(meio, comum_, 50, 1, vendedor_);
    parcela(meio, 12, 50, 903);
    // A sale whose order lacks the death certificate releases nothing.
    const int semCertidao = venda(8003, 0, filial_);
    componente(semCertidao, comum_, 10000, 10000, vendedor_);
    parcela(semCertidao, 13, 10000, 904);

    FiltroPremiacaoVenda filtro{.inicio = QDate(2024, 3, 1), .fim = QDate(2024, 3, 31)};
    // Instalment 005 pays 50000 of 100000, so it releases 5000 of the ordinary allowance and 2500
    // of the ceremonial one; in cash that gives 5000 x 0.5 + 2500 x 0.3 = 3250. Instalment 020 is
    // not in cash: 5000 x 1 + 2500 x 0.4 = 6000. The 15000 is both full allowances together,
    // without the line of nobody's, and repeats on each instalment. Rows follow the payment day,
    // which is why the two of sale 8001 are apart.
    const QStringList todas = {
        QStringLiteral("8001 005 15000 3250 FORMA DE PAGAMENTO OK"),
        QStringLiteral("8002 012 2 2 FORMA DE PAGAMENTO OK"),
        QStringLiteral("8003 013 10000 0 ERRO NA FORMA DE PAGAMENTO"),
        QStringLiteral("8001 020 15000 6000 FORMA DE PAGAMENTO OK"),
    };
    EXPECT_EQ(linhas(filtro).join(QLatin1Char('\n')).toStdString(), todas.join(QLatin1Char('\n')).toStdString());
    // The sale's branch.
    filtro.idFilial = outraFilial_;
    EXPECT_EQ(linhas(filtro), QStringList{todas[1]});
    // The period.
    filtro = {.inicio = QDate(2024, 3, 6), .fim = QDate(2024, 3, 19)};
    // Assigning a whole new filter also drops the branch set before; otherwise sale 8003, made in
    // the first branch, would be missing.
    EXPECT_EQ(linhas(filtro), (QStringList{todas[1], todas[2]}));
    // A period holding one of a sale's instalments: its part is still of everything the sale's
    // live instalments were invoiced at, shared over all its lines.
    filtro = {.inicio = QDate(2024, 3, 5), .fim = QDate(2024, 3, 5)};
    // Were the total limited to the period, the 50000 paid on the 5th would count as the whole
    // sale and release 10000 x 0.5 + 5000 x 0.3 = 6500 instead of 3250.
    EXPECT_EQ(linhas(filtro), QStringList{todas[0]});
}

// Each commissioned user's part of a sale and the part's base, as the statement gives them: the
// base is every line with a user (a line of nobody's left out), whatever instalment of the sale
// the period holds; lines all worth nothing split the sale evenly among its users. A sale paid
// only after the period is left out. Rows as "sale user part base invoiced", each once.
TEST_P(PremiacaoVendaDados, EachUsersPartAndTheBaseOfItsSale)
{
    const int bruno = insere(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES ('BRUNO', 1) "
                                            "RETURNING idPessoa"));
    db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, 'bruno', :f)"),
              {{QStringLiteral(":p"), bruno}, {QStringLiteral(":f"), outraFilial_}});
    // Lines with a user add up to 100000, of which the seller holds 80000 in two lines and BRUNO
    // 20000. Counting the line of nobody's would raise the base to 199900.
    const int dividida = venda(8101, QVariant(), filial_);
    componente(dividida, comum_, 60000, 10000, vendedor_);
    componente(dividida, cerimonial_, 20000, 5000, bruno);
    componente(dividida, comum_, 20000, 2000, vendedor_);
    componente(dividida, comum_, 99900, 99900, QVariant());
    // The live instalments add up to 100000, the last figure of the expected rows. One is paid
    // outside the first period and the deleted one lies inside it, so a total taken from the wrong
    // invoices would read 50000, 80000 or 130000.
    parcela(dividida, 5, 50000, 904);
    parcela(dividida, 21, 50000, 903);
    parcela(dividida, 6, 30000, 903, true);
    // Both lines are worth 0, so a part by value would divide 0 by 0. The statement gives each
    // user a part of 1 over a base of 2 instead, while the invoiced total stays 0.
    const int gratis = venda(8102, QVariant(), filial_);
    componente(gratis, comum_, 0, 100, vendedor_);
    componente(gratis, comum_, 0, 100, bruno);
    parcela(gratis, 20, 0, 904);
    const int depois = venda(8103, QVariant(), filial_);
    componente(depois, comum_, 10000, 1000, bruno);
    parcela(depois, 21, 10000, 904);

    const auto linhas = [&](const FiltroPremiacaoVenda& filtro) {
        const ComandoPremiacao c = ComandoPremiacaoVenda(db(), filtro);
        exq::db::Query q(db(), c.sql, c.params);
        QStringList r;
        while (q.next()) {
            const QString linha = QStringLiteral("%1 %2 %3 %4 %5")
                                      .arg(q.text(QStringLiteral("cdVenda")))
                                      .arg(q.integer(QStringLiteral("idUsuario")) == bruno ? QStringLiteral("BRUNO")
                                                                                           : QStringLiteral("VENDEDOR"))
                                      .arg(q.value(QStringLiteral("vlParteUsuario")).toLongLong())
                                      .arg(q.value(QStringLiteral("vlBaseComissionada")).toLongLong())
                                      .arg(q.value(QStringLiteral("vlTotal")).toLongLong());
            // The same user of a sale can come back on several rows. Equal texts are dropped but
            // different ones are kept, so a part or base that changed from row to row would appear
            // as an extra line and fail the comparison.
            if (!r.contains(linha))
                r << linha;
        }
        r.sort();
        return r;
    };
    EXPECT_EQ(linhas({.inicio = QDate(2024, 3, 1), .fim = QDate(2024, 3, 20)}),
              (QStringList{"8101 BRUNO 20000 100000 100000", "8101 VENDEDOR 80000 100000 100000", "8102 BRUNO 1 2 0",
                           "8102 VENDEDOR 1 2 0"}));
    // The whole month holds the sale paid after the 20th.
    EXPECT_EQ(linhas({.inicio = QDate(2024, 3, 1), .fim = QDate(2024, 3, 31)}),
              (QStringList{"8101 BRUNO 20000 100000 100000", "8101 VENDEDOR 80000 100000 100000", "8102 BRUNO 1 2 0",
                           "8102 VENDEDOR 1 2 0", "8103 BRUNO 10000 10000 10000"}));
}

// Here the rates come from the parameter table. They end up equal to those in linhas, so the
// report must show 32,50 for the instalment of the 5th, 60,00 for the 20th and 92,50 together.
TEST_P(PremiacaoVendaDados, TheReportStopsOnAMissingRateAndPrintsWhatEachInstalmentReleases)
{
    const int v = venda(8001, QVariant(), filial_);
    componente(v, comum_, 60000, 10000, vendedor_);
    componente(v, cerimonial_, 40000, 5000, vendedor_);
    parcela(v, 5, 50000, 904);
    parcela(v, 20, 50000, 903);
    auto abre = [] {
        std::unique_ptr<TfrmImpComissaoVendaComponente> tela(qobject_cast<TfrmImpComissaoVendaComponente*>(
            ScreenRegistry::create(QStringLiteral("TfrmImpComissaoVendaComponente"))));
        tela->show();
        tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
        tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
        return tela;
    };
    // 573 is left out so that the first run meets a missing rate. UPDATE adds no rows, so this
    // relies on the parameters being in the table already.
    for (const auto& [id, taxa] : {std::pair{571, 0.5}, std::pair{572, 1.0}, std::pair{574, 0.4}})
        db().exec(QStringLiteral("UPDATE cntParametro SET vlReal = :v WHERE idParametro = :id"),
                  {{QStringLiteral(":v"), taxa}, {QStringLiteral(":id"), id}});
    {
        // The inner block ends this screen and its preview counter before the second run, which
        // then counts from zero.
        auto tela = abre();
        ASSERT_TRUE(tela);
        exq::test::resetDialogs();
        FechaPrevias previas;
        tela->btnVisualizar->click();
        ASSERT_EQ(exq::test::dialogs().messages().size(), 1);
        EXPECT_TRUE(exq::test::dialogs().messages().first().contains(QStringLiteral("573")));
        EXPECT_EQ(previas.abertas, 0);
    }
    db().exec(QStringLiteral("UPDATE cntParametro SET vlReal = 0.3 WHERE idParametro = 573"));
    auto tela = abre();
    exq::test::resetDialogs();
    FechaPrevias previas;
    tela->btnVisualizar->click();
    EXPECT_EQ(exq::test::dialogs().messages(), QStringList());
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("venda.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const char* esperado : {"Premiação Venda de Componentes", "Período: de 01/03/2024 a 31/03/2024", "8001",
                                 "150,00", "32,50", "60,00", "92,50", "FORMA DE PAGAMENTO OK"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

// The screen reads its statement off the window's thread (SQLite on a file a second connection
// opens) and lays the report out there, the rows summed and completed by the premium rules as
// they come: its pages print the figures of the same rows read on the program's connection. A
// statement the database refuses shows its error and no preview.
class TelaDePremiacaoVenda : public PremiacaoVendaDados {
protected:
    // An in-memory SQLite database belongs to the connection that created it, so a second
    // connection would find no tables there.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(TelaDePremiacaoVenda, ReadsTheRowsOffTheWindowThreadAndPrintsTheSameFigures)
{
    for (const auto& [id, taxa] : {std::pair{571, 0.5}, std::pair{572, 1.0}, std::pair{573, 0.3}, std::pair{574, 0.4}})
        db().exec(QStringLiteral("UPDATE cntParametro SET vlReal = :v WHERE idParametro = :id"),
                  {{QStringLiteral(":v"), taxa}, {QStringLiteral(":id"), id}});
    // Enough rows for the report to be laid out off the window's thread: a sale of two components
    // paid in 500 instalments, one in cash, and a sale whose order lacks the death certificate.
    const int v = venda(8001, QVariant(), filial_);
    componente(v, comum_, 60000, 10000, vendedor_);
    componente(v, cerimonial_, 40000, 5000, vendedor_);
    parcela(v, 5, 1000, 904);
    // Adds 499 invoices of 101 to 599 cents in one statement; with the 1000 in cash the sale is
    // invoiced at 175650. The uneven amounts keep the rows from all printing the same figures.
    db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 499) "
                             "INSERT INTO cntFatura (cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, flExcluida) "
                             "SELECT 'LOTE', :v, :p, 100 + i, 100 + i, 0 FROM n"),
              {{QStringLiteral(":v"), QDate(2024, 3, 1)},
               {QStringLiteral(":p"), QDateTime(QDate(2024, 3, 20), QTime(10, 0))}});
    // The bulk insert gave no keys back, so the reference LOTE is what finds its invoices again.
    db().exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento) SELECT :v, idFatura, "
                             "903 FROM cntFatura WHERE cdReferencia = 'LOTE'"),
              {{QStringLiteral(":v"), v}});
    const int semCertidao = venda(8003, 0, filial_);
    componente(semCertidao, comum_, 10000, 10000, vendedor_);
    parcela(semCertidao, 13, 10000, 904);

    std::unique_ptr<TfrmImpComissaoVendaComponente> tela(qobject_cast<TfrmImpComissaoVendaComponente*>(
        ScreenRegistry::create(QStringLiteral("TfrmImpComissaoVendaComponente"))));
    ASSERT_TRUE(tela);
    tela->show();
    tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
    tela->edtDtFim->setTexto(QStringLiteral("31/03/2024"));
    // Has to live to the end of the test: figuras refers to its list, and its preview counter is
    // read again after the failing run.
    exq::test::FigurasDasPrevias vistas;
    ASSERT_TRUE(exq::test::VisualizaEmSegundoPlano(*tela, vistas.previas));
    const QStringList& figuras = vistas.figuras;

    // The same rows read on the program's connection, laid out at once.
    const RegrasVenda regras =
        LeParametrosPremiacao(db(),
                              {kParametroPremioAvista, kParametroPremioOutras, kParametroPremioAvistaCerimonial,
                               kParametroPremioOutrasCerimonial},
                              false)
            .regrasVenda();
    const QStringList esperadas = exq::test::FigurasLidasDeUmaVez(
        tela->relatorio()->name(), {"Coordenador", "Empresa", "Regional", "Filial", "FilialAtendente", "Periodo"},
        [&](exq::report::Report& r) {
            r.bindDataset(QStringLiteral("Relatorio"),
                          DadosPremiacaoVenda(db(), {.inicio = QDate(2024, 3, 1), .fim = QDate(2024, 3, 31)}, regras));
        });
    // Two empty or cut-off lists would be equal too, so the size is checked first; the period
    // holds 501 instalment rows.
    EXPECT_GT(esperadas.size(), 1000);
    EXPECT_EQ(figuras, esperadas);
    // Each instalment's row prints the sale's allowances.
    EXPECT_TRUE(figuras.contains(QStringLiteral("150,00")));

    // A statement the database refuses: its error, no preview.
    db().exec(QStringLiteral("ALTER TABLE tbgFormaPagamento RENAME COLUMN flAvista TO flAvistaAntigo"));
    // The renamed column holds the cash flag the statement needs, so the query now fails. The
    // table stays changed from here on, which is why this part comes last.
    exq::test::resetDialogs();
    tela->btnVisualizar->click();
    ASSERT_EQ(exq::test::dialogs().messages().size(), 1);
    EXPECT_EQ(exq::test::dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    // The 1 is the preview of the successful run above; the failing click must not raise it.
    EXPECT_EQ(vistas.previas.abertas, 1);
}

// GoogleTest runs no TEST_P case without an instantiation, and the derived fixture needs its own
// because its test belongs to a separate suite.
EXQ_INSTANTIATE_DB_TEST(PremiacaoVendaDados);
EXQ_INSTANTIATE_DB_TEST(TelaDePremiacaoVenda);

} // namespace
