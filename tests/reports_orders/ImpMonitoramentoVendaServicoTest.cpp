// The service-sale monitoring on both engines, signed in as the first administrator: package
// lines counted by their commission only above 0, other lines by quantity times value less the
// discount, lines without seller or selling branch left out, a sale filtered through the
// providing and the receiving choices (its selling branch), the selling branch's cascade, the
// user, the count of lines per branch, the date checks and the run to PDF.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpMonitoramentoVendaServico.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/Lugares.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;
using Tela = TfrmImpMonitoramentoVendaServicos;

namespace {

// Companies ALFA (regional NORTE, ADM NORTE, branch CENTRO, which provides services) and BETA
// (SUL, ADM SUL, SUL 1, which provides too); sellers ANA (login "ana") and BIA ("bia");
// components PACOTE OURO (a package), URNA and VELA:
// - order 701 on 01/03/2024, registered at CENTRO and received at SUL 1: PACOTE OURO sold by ANA
//   at CENTRO with R$ 50,00 of commission; PACOTE OURO without commission; 2 URNA x R$ 100,00
//   with R$ 10,00 off, by ANA at CENTRO; a VELA without seller; a VELA without selling branch;
// - sale 801 on 02/03 at SUL 1: URNA R$ 300,00 by ANA at SUL 1;
// - sale 802 on 05/03 at SUL 1: VELA R$ 20,00 by ANA at SUL 1, outside the period.
class ImpMonitoramentoVendaServico : public exq::test::SessionTest {
protected:
    // Order matters here: the places come before the users, because usuario() stores centro as
    // each user's branch, and the form is built last, once the rows and the server date are in
    // place. Tests therefore start with lists already filled from this data.
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the inserts below would still run. tela then stays null, which TearDown's reset()
        // accepts.
        if (IsSkipped())
            return;
        admin = exq::test::EntraComoPrimeiroAdministrador(db());
        exq::test::Lugares lugares(db(), admin);
        const int alfa = lugares.empresa(QStringLiteral("ALFA"));
        const int beta = lugares.empresa(QStringLiteral("BETA"));
        const int norte = lugares.regional(QStringLiteral("NORTE"));
        const int sul = lugares.regional(QStringLiteral("SUL"));
        centro = lugares.filial(QStringLiteral("CENTRO"), alfa, norte,
                                lugares.administrativa(QStringLiteral("ADM NORTE"), alfa, norte), true);
        sul1 = lugares.filial(QStringLiteral("SUL 1"), beta, sul,
                              lugares.administrativa(QStringLiteral("ADM SUL"), beta, sul), true);
        // ANA's id is kept because the lines below name her as seller. BIA's is dropped: she has
        // to appear in the user list while having sold nothing, which one of the filter cases
        // relies on.
        const int ana = usuario(QStringLiteral("ANA VENDEDORA"), QStringLiteral("ana"));
        usuario(QStringLiteral("BIA VENDEDORA"), QStringLiteral("bia"));
        const int pacote = componente(QStringLiteral("PACOTE OURO"), true);
        const int urna = componente(QStringLiteral("URNA"), false);
        const int vela = componente(QStringLiteral("VELA"), false);

        // The returned idOS is the key the lines hang on, while 701 is the code the statements
        // show as Cod. Registering and receiving branches differ on purpose, so a filter reading
        // the wrong one of the two changes the result.
        const int os = id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idFilialCadastro, idFilialDestino) VALUES "
                                         "(701, :d, :c, :r) RETURNING idOS"),
                          {{":d", QDateTime(QDate(2024, 3, 1), QTime(10, 0))}, {":c", centro}, {":r", sul1}});
        // Amounts are whole cents, so 5000 is R$ 50,00. The package's own value is 0, so the 5000
        // expected in the listing can come from nowhere but the commission.
        linhaOS(os, pacote, 1, 0, 0, 5000, ana, centro);
        linhaOS(os, pacote, 1, 0, 0, 0, ana, centro);
        // The discount is taken once from the line, not from each unit: 2 x 10000 - 1000 = 19000.
        // Taken per unit it would give 18000, which is why the quantity here is 2.
        linhaOS(os, urna, 2, 10000, 1000, 0, ana, centro);
        // The 0 in the seller's place is stored as NULL through chave(); the next line does the
        // same with the selling branch. Each lacks just one of the two, so either condition
        // missing from a statement would let a line of 2000 show up.
        linhaOS(os, vela, 1, 2000, 0, 0, 0, centro);
        linhaOS(os, vela, 1, 2000, 0, 0, ana, 0);
        linhaVenda(venda(801, QDate(2024, 3, 2)), urna, 30000, ana);
        linhaVenda(venda(802, QDate(2024, 3, 5)), vela, 2000, ana);

        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // Set before the form is built: the first test expects this day as the start date of a
        // freshly opened form.
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        tela = std::make_unique<Tela>();
        tela->show();
        // Sale 801 is stamped 02/03 at 15:00 and is expected in the results, so the end date has
        // to cover its whole day. Sale 802 on 05/03 stays out until a test moves this date.
        tela->edtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
    void TearDown() override
    {
        // The form is destroyed before the base class tears down the session. Left to the member's
        // own destructor it would go only afterwards, since the fixture is destroyed after
        // TearDown has run.
        tela.reset();
        SessionTest::TearDown();
    }

    int id(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }
    // Writes the person first, then the login pointing at it, and returns idPessoa: the same value
    // the lines store as idUsuarioVenda. Needs centro to be set already.
    int usuario(const QString& nome, const QString& login)
    {
        const int p = id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1) RETURNING "
                                        "idPessoa"),
                         {{":n", nome}});
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, :l, :f)"),
                  {{":p", p}, {":l", login}, {":f", centro}});
        return p;
    }
    // The name lives in the stock item and the package flag in the component, so two rows are
    // written. The id returned is the component's, the one order and sale lines refer to, not the
    // item's.
    int componente(const QString& nome, bool pacote)
    {
        const int item =
            id(QStringLiteral("INSERT INTO estItem (nmItem) VALUES (:n) RETURNING idItem"), {{":n", nome}});
        return id(QStringLiteral("INSERT INTO funComponente (idItem, flPacote) VALUES (:i, :p) RETURNING idComponente"),
                  {{":i", item}, {":p", pacote ? 1 : 0}});
    }
    // Turns 0 into an invalid QVariant, which is bound as NULL; any other value passes unchanged.
    // This lets the callers write 0 for "no seller" or "no selling branch".
    static QVariant chave(int valor) { return valor ? QVariant(valor) : QVariant(); }
    // Money is in cents, and vendedor or filialVenda given as 0 becomes NULL. The neighbouring
    // parameters are plain integers, so a swapped pair still compiles: keep to quantity, value,
    // discount, commission, seller, branch.
    void linhaOS(int os, int componente, int qt, qint64 valor, qint64 desconto, qint64 comissao, int vendedor,
                 int filialVenda)
    {
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto, vlComissao, idUsuarioVenda, idFilialVenda) "
                                 "VALUES (:os, :c, :q, :v, :d, :com, :u, :f)"),
                  {{":os", os},
                   {":c", componente},
                   {":q", qt},
                   {":v", valor},
                   {":d", desconto},
                   {":com", comissao},
                   {":u", chave(vendedor)},
                   {":f", chave(filialVenda)}});
    }
    // Each sale is made at sul1 at 15:00, so sul1 must be set first. The result is idVenda, which
    // linhaVenda() takes, not the code passed in.
    int venda(int codigo, const QDate& dia)
    {
        return id(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idFilialVende) VALUES (:c, :d, :f) "
                                 "RETURNING idVenda"),
                  {{":c", codigo}, {":d", QDateTime(dia, QTime(15, 0))}, {":f", sul1}});
    }
    // Quantity is fixed at 1 and the discount at 0, so the value given is also the net value
    // expected in the listing. The selling branch is the same sul1 as on the sale's header.
    void linhaVenda(int idVenda, int componente, qint64 valor, int vendedor)
    {
        db().exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto, idUsuarioVenda, idFilialVenda) VALUES (:v, :c, 1, :vl, 0, :u, :f)"),
                  {{":v", idVenda}, {":c", componente}, {":vl", valor}, {":u", vendedor}, {":f", sul1}});
    }

    // Runs a built statement with its parameters and turns each row into one string through linha.
    // Rows keep the order the database returns, so comparing whole lists also checks the
    // statement's sorting.
    QStringList rodar(const exq::reports::ComandoSql& c, const std::function<QString(exq::db::Query&)>& linha)
    {
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << linha(q);
        return saida;
    }
    // "branch type code component user quantity value" per line.
    QStringList analitico()
    {
        // The filters are collected again before each build, so the statement follows the controls
        // as they stand at this call; a test can change a combo and simply call the helper again.
        tela->ColetaFiltros();
        // Each arg() call fills the lowest place markers still left, so the calls must stay in
        // column order. Texts are passed in pairs and the integers singly, because the form of
        // arg() taking several values accepts strings.
        return rodar(tela->MontaAnalitico(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                .arg(q.text(QStringLiteral("nmFilial")), q.text(QStringLiteral("Tipo")))
                .arg(q.integer(QStringLiteral("Cod")))
                .arg(q.text(QStringLiteral("nmComponente")), q.text(QStringLiteral("nmUsuario")))
                .arg(q.integer(QStringLiteral("qtComponente")))
                .arg(q.integer(QStringLiteral("vlVenda")));
        });
    }
    // "branch lines total" per branch.
    QStringList sintetico()
    {
        tela->ColetaFiltros();
        // Branch names may hold spaces: "SUL 1 1 30000" reads as branch SUL 1, one line, 30000
        // cents. Anything that splits these strings has to count from the end.
        return rodar(tela->MontaSintetico(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3")
                .arg(q.text(QStringLiteral("nmFilial")))
                .arg(q.integer(QStringLiteral("Qtd")))
                .arg(q.integer(QStringLiteral("vlVenda")));
        });
    }
    // Selects by text, as a user would, so the combo's change signal fires and dependent lists can
    // follow. A missing text fails the test, but ASSERT_GE leaves just this function: the caller
    // carries on with the combo unchanged.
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
    int sul1 = 0;
    std::unique_ptr<Tela> tela;
};

TEST_P(ImpMonitoramentoVendaServico, ShowsTodayTheListsAndTheCascade)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Monitoramento de Venda de Serviço Exequorio"));
    EXPECT_EQ(tela->edtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->cbbEmpresa->itemText(0), QStringLiteral("-- TODAS AS EMPRESAS--"));
    // Only the first entry is compared, because the administrator signed in by SetUp is a user too
    // and the full list is not fixed by this data. The list shows logins such as "ana", whereas
    // the statements return the person's name.
    EXPECT_EQ(itens(tela->cbbUsuario).mid(0, 1), QStringList{QStringLiteral("-- TODOS OS USUÁRIOS --")});
    EXPECT_TRUE(itens(tela->cbbUsuario).contains(QStringLiteral("ana")));
    EXPECT_EQ(itens(tela->cbbFilialPrestadora), (QStringList{QStringLiteral("-- TODAS AS FILIAIS PRESTADORA --"),
                                                             QStringLiteral("CENTRO"), QStringLiteral("SUL 1")}));
    EXPECT_EQ(tela->cbbFilialRecebedora->itemText(0), QStringLiteral("-- TODAS AS FILIAIS RECEBEDORA --"));
    // Choosing the regional alone has to narrow both the administrative branches and the branches,
    // without an administrative branch being picked in between.
    escolhe(tela->cbbRegional, QStringLiteral("SUL"));
    EXPECT_EQ(itens(tela->cbbFilialAdm),
              (QStringList{QStringLiteral("-- TODAS AS FILIAIS ADM --"), QStringLiteral("ADM SUL")}));
    EXPECT_EQ(itens(tela->cbbFilial), (QStringList{QStringLiteral("-- TODAS AS FILIAIS --"), QStringLiteral("SUL 1")}));
}

// For CENTRO the summary gives 5000 + 19000 = 24000 over 2 lines, the same rows the listing shows.
// Of the five lines of order 701, three are left out.
TEST_P(ImpMonitoramentoVendaServico, PackagesCountTheirCommissionOthersTheirNetValue)
{
    // The package without commission and the lines without seller or selling branch stay out.
    EXPECT_EQ(analitico(), (QStringList{QStringLiteral("CENTRO OS 701 PACOTE OURO ANA VENDEDORA 1 5000"),
                                        QStringLiteral("CENTRO OS 701 URNA ANA VENDEDORA 2 19000"),
                                        QStringLiteral("SUL 1 VENDA 801 URNA ANA VENDEDORA 1 30000")}));
    // Qtd counts lines.
    EXPECT_EQ(sintetico(), (QStringList{QStringLiteral("CENTRO 2 24000"), QStringLiteral("SUL 1 1 30000")}));
}

TEST_P(ImpMonitoramentoVendaServico, BothStatementsFollowEveryFilter)
{
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList sintetico;
    };
    const QStringList ambos{QStringLiteral("CENTRO 2 24000"), QStringLiteral("SUL 1 1 30000")};
    const QStringList soCentro{QStringLiteral("CENTRO 2 24000")};
    const QStringList soSul{QStringLiteral("SUL 1 1 30000")};
    // Company, regional and branch go by the line's selling branch: BETA yields the sale alone,
    // although order 701 is received at SUL 1. Receiving SUL 1 keeps both, the order by its
    // destination and the sale by its selling branch; receiving CENTRO matches neither. The longer
    // period adds sale 802, making 30000 + 2000 = 32000 over 2 lines.
    const Caso casos[] = {
        // The order's providing branch; the sale's selling branch through the same choice.
        {"providing CENTRO", [&] { escolhe(tela->cbbFilialPrestadora, QStringLiteral("CENTRO")); }, soCentro},
        {"providing SUL 1, a sale", [&] { escolhe(tela->cbbFilialPrestadora, QStringLiteral("SUL 1")); }, soSul},
        {"receiving SUL 1", [&] { escolhe(tela->cbbFilialRecebedora, QStringLiteral("SUL 1")); }, ambos},
        {"receiving CENTRO", [&] { escolhe(tela->cbbFilialRecebedora, QStringLiteral("CENTRO")); }, {}},
        {"the company", [&] { escolhe(tela->cbbEmpresa, QStringLiteral("BETA")); }, soSul},
        {"the regional", [&] { escolhe(tela->cbbRegional, QStringLiteral("NORTE")); }, soCentro},
        {"the administrative branch", [&] { escolhe(tela->cbbFilialAdm, QStringLiteral("ADM NORTE")); }, soCentro},
        {"the selling branch", [&] { escolhe(tela->cbbFilial, QStringLiteral("SUL 1")); }, soSul},
        {"a user who sold nothing", [&] { escolhe(tela->cbbUsuario, QStringLiteral("bia")); }, {}},
        {"the period",
         [&] { tela->edtDtFim->setTexto(QStringLiteral("05/03/2024")); },
         {QStringLiteral("CENTRO 2 24000"), QStringLiteral("SUL 1 2 32000")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        EXPECT_EQ(sintetico(), caso.sintetico);
        // Adds up the line counts of the expected summary to learn how many rows the listing must
        // have. The count is the last field but one, taken from the end: "SUL 1 1 30000" gives 1.
        // An empty expectation leaves 0, so the listing must be empty too.
        int linhas = 0;
        for (const QString& s : caso.sintetico)
            linhas += s.section(u' ', -2, -2).toInt();
        EXPECT_EQ(analitico().size(), linhas);
        // Puts each combo back on its first entry, the one for all, so that a case starts without
        // the previous one's filter. The casts give the braced list a single element type, which
        // the loop needs to deduce it.
        for (QComboBox* c :
             {static_cast<QComboBox*>(tela->cbbEmpresa), static_cast<QComboBox*>(tela->cbbRegional),
              static_cast<QComboBox*>(tela->cbbFilialAdm), static_cast<QComboBox*>(tela->cbbFilial),
              static_cast<QComboBox*>(tela->cbbUsuario), static_cast<QComboBox*>(tela->cbbFilialPrestadora),
              static_cast<QComboBox*>(tela->cbbFilialRecebedora)})
            c->setCurrentIndex(0);
        // Undoes the period case, so a case added after it would still run on the usual two days.
        tela->edtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
}

TEST_P(ImpMonitoramentoVendaServico, BadDatesStopTheRun)
{
    // One field at a time gets a day that does not exist while the other keeps a valid date, so
    // the message tells which check stopped the run.
    for (const auto& [campo, mensagem] : {std::pair{tela->edtDtIni, "A data inicial digitada é inválida!"},
                                          std::pair{tela->edtDtFim, "A data final digitada é inválida!"}}) {
        // Clears the messages of the previous pass; otherwise the second comparison would see
        // both.
        exq::test::resetDialogs();
        const QString antes = campo->Texto();
        campo->setTexto(QStringLiteral("31/02/2024"));
        FechaPrevias previas;
        tela->btnVisualizarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        // focusWidget() gives the child that last asked for the focus within the form, so this
        // holds even when the window is not the active one.
        EXPECT_EQ(tela->focusWidget(), campo);
        EXPECT_EQ(previas.abertas, 0);
        // Without restoring the date, the second pass would run with both dates invalid and could
        // no longer single out the final date's check.
        campo->setTexto(antes);
    }
}

TEST_P(ImpMonitoramentoVendaServico, ARunPrintsTheLinesAndTheBranchSummary)
{
    // The apostrophe checks that such a name reaches the printed page intact.
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    // This choice keeps all three lines, as in the filter cases, while giving the header a filter
    // text other than the default to print.
    escolhe(tela->cbbFilialRecebedora, QStringLiteral("SUL 1"));
    FechaPrevias previas;
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    // Fatal on purpose: the export below works on the report this run produced.
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("monitoramento.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    // The amounts follow from the data: 190,00 is the URNA line, 240,00 is CENTRO's 50,00 +
    // 190,00, and 540,00 adds the 300,00 of SUL 1. Each text is merely looked for somewhere in the
    // PDF, so its position and order are not checked.
    for (const char* esperado : {"Monitoramento de Venda de Serviço", "Período De : 01/03/2024 ao dia 02/03/2024",
                                 "Empresa Venda: -- TODAS AS EMPRESAS--", "Filial Recebedora: SUL 1",
                                 "Usuario Venda: -- TODOS OS USUÁRIOS --", "PACOTE OURO", "ANA VENDEDORA", "190,00",
                                 "300,00", "Resumo por Filial Venda", "240,00", "540,00", "OPERADORA D'ALVA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

// TEST_P bodies run only for the parameters given by an instantiation, so the tests above depend
// on this line to run at all.
EXQ_INSTANTIATE_DB_TEST(ImpMonitoramentoVendaServico);

} // namespace
