// "Relatório de Atendente da Venda" on both engines: the commissioned components and the
// ceremonial sub-components of orders and the components of sales of a period, each line's value
// (type 7 at 0, a package less the order's credit down to 0, sub-components at the catalogue's
// value), each filter, the summary's count under each choice of "Filtrar Por", and the report read
// back from a PDF.
#include "ceremonial/screens/ufrmImpAtendenteVenda.h"
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Selects the entry whose text matches exactly, case included (the findText default). ASSERT_GE
// needs a function returning void and leaves just this helper: when the text is absent the combo
// keeps its old choice and the calling test goes on with a failure recorded.
void escolheAtendenteVenda(QComboBox* combo, const QString& texto)
{
    const int indice = combo->findText(texto);
    ASSERT_GE(indice, 0) << texto.toStdString();
    combo->setCurrentIndex(indice);
}

// Each test starts from the same rows: three orders, three sales, two branches and two attendants,
// chosen so that every value rule and filter changes some expected line. Money is in hundredths,
// so 60000 prints as 600,00. Changing a row in SetUp shifts the literal lists in several tests.
class ImpAtendenteVenda : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this check keeps
        // the inserts below from running without a usable database.
        if (IsSkipped())
            return;
        admin = exq::test::EntraComoPrimeiroAdministrador(db());
        const int alfa =
            id(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('ALFA') RETURNING idEmpresa"));
        const int norte =
            id(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES ('NORTE') RETURNING idRegional"));
        const int adm = id(QStringLiteral("INSERT INTO tbgFilialAdministrativa (nmFilialAdministrativa, idEmpresa, "
                                          "idRegional) VALUES ('ADM NORTE', :e, :r) RETURNING idFilialAdministrativa"),
                           {{":e", alfa}, {":r", norte}});
        centro = filial(QStringLiteral("CENTRO"), alfa, norte, adm);
        leste = filial(QStringLiteral("LESTE"), alfa, norte, adm);
        // ANA belongs to CENTRO and BIA to LESTE. Because BIA also sells in CENTRO (sale 802), the
        // attendant's branch and the selling branch give different results.
        const int ana = usuario(QStringLiteral("ANA"), QStringLiteral("ana"), centro);
        const int bia = usuario(QStringLiteral("BIA"), QStringLiteral("bia"), leste);
        // Emptied first so that the explicit ids 1, 2 and 7 cannot collide with rows already
        // there.
        db().exec(QStringLiteral("DELETE FROM funTipoOS"));
        db().exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS) VALUES (1, 'PARTICULAR'), (2, 'PLANO'), "
                                 "(7, 'CORTESIA')"));
        const int pacote = item(QStringLiteral("PACOTE"), true);
        const int urna = item(QStringLiteral("URNA"), false);
        const int capela = servico(QStringLiteral("CAPELA"), 30000, true);
        const int flor = servico(QStringLiteral("FLOR"), 5000, false);

        // The credit of 15000 exceeds the package price of 10000, so the package line stops at 0
        // instead of going to -5000. The other lines of the order are not reduced by the credit.
        const int os501 = ordem(501, 1, 2, 15000);
        linhaOS(os501, pacote, 1, 10000, 0, 100, ana, ana);
        // The discount applies to the whole line, not to each unit: 2 x 20000 - 1000 = 39000.
        linhaOS(os501, urna, 2, 20000, 1000, 500, ana, ana);
        // A second URNA line for the same attendant and order, which lets the summary tell
        // counting orders from counting lines.
        linhaOS(os501, urna, 1, 1000, 0, 10, ana, ana);
        // Without a commission: not listed, but its ceremonial sub-component is.
        const int semComissao = linhaOS(os501, urna, 1, 5000, 0, 0, ana, ana);
        sub(semComissao, capela, 2);
        // FLOR is not flagged ceremonial, so this sub-component must stay out of the report while
        // CAPELA beside it is listed.
        sub(semComissao, flor, 1);
        // It has a commission value, but the 0 is stored as a null commissioned user, and the line
        // is expected to be left out.
        linhaOS(os501, urna, 1, 5000, 0, 100, 0, ana);
        // Type 7 brings both the component and its ceremonial sub-component to 0, despite prices
        // of 20000 and 30000.
        const int os502 = ordem(502, 1, 7, 0);
        sub(linhaOS(os502, urna, 1, 20000, 0, 100, ana, ana), capela, 1);
        // Here the credit is smaller than the package: 10000 - 1000 = 9000. The order is
        // registered in CENTRO but the line is sold in LESTE, and the report shows LESTE.
        const int os503 = ordem(503, 2, 1, 1000);
        linhaOS(os503, pacote, 1, 10000, 0, 100, bia, bia, leste);
        linhaVenda(venda(801, 2, 0, leste, bia), urna, 1, 30000, 2000);
        // A sale tied to an order takes that order's type, so 802 is listed as PLANO and passes
        // the order type filter.
        linhaVenda(venda(802, 2, os501, centro, bia), urna, 1, 10000, 0);
        // Dated one day after the end of the period, so it must not appear in any expected list.
        linhaVenda(venda(803, 3, 0, centro, ana), urna, 1, 10000, 0);

        // Set before the screen is built, because the tests expect a start date of 01/03/2024 that
        // the fixture never types in.
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        tela = std::make_unique<TfrmImpAtendenteVenda>();
        tela->show();
        // Orders are stamped 10:00 and sales 15:00, so finding the rows of 2 March shows that the
        // end date covers its whole day.
        tela->edtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
    void TearDown() override
    {
        // The screen is destroyed before the base class tears down the session and database it was
        // built on. After a skipped SetUp the pointer is null and reset does nothing.
        tela.reset();
        SessionTest::TearDown();
    }

    int id(const QString& sql, const exq::db::SqlParams& p = {}) { return db().scalar(sql, p).toInt(); }
    int filial(const QString& nome, int empresa, int regional, int adm)
    {
        return id(QStringLiteral("INSERT INTO tbgFilial (nmFilial, idEmpresa, idRegional, idFilialAdministrativa) "
                                 "VALUES (:n, :e, :r, :a) RETURNING idFilial"),
                  {{":n", nome}, {":e", empresa}, {":r", regional}, {":a", adm}});
    }
    // Returns the person's id, which is also what order lines and sales store as their user. The
    // login is kept distinct from the name by case: the report prints BIA, while the attendant
    // combo is searched for bia.
    int usuario(const QString& nome, const QString& login, int idFilial)
    {
        const int p = id(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1) RETURNING "
                                        "idPessoa"),
                         {{":n", nome}});
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, :l, :f)"),
                  {{":p", p}, {":l", login}, {":f", idFilial}});
        return p;
    }
    int item(const QString& nome, bool pacote)
    {
        const int i = id(QStringLiteral("INSERT INTO estItem (nmItem) VALUES (:n) RETURNING idItem"), {{":n", nome}});
        return id(QStringLiteral("INSERT INTO funComponente (idItem, flPacote) VALUES (:i, :p) RETURNING idComponente"),
                  {{":i", i}, {":p", pacote ? 1 : 0}});
    }
    // The price lives on the service itself. sub() stores no value, so a sub-component is worth
    // quantity times this price: 2 x 30000 = 60000 for CAPELA in order 501.
    int servico(const QString& nome, qint64 valor, bool cerimonial)
    {
        const int s =
            id(QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, flCerimonial) VALUES (:n, :v, :c) "
                              "RETURNING idServico"),
               {{":n", nome}, {":v", valor}, {":c", cerimonial ? 1 : 0}});
        return id(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"),
                  {{":s", s}});
    }
    // Uses centro for both branches of the order, so the branches must be inserted before the
    // first call.
    int ordem(int cdOS, int dia, int tipo, qint64 credito)
    {
        return id(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idTipoOS, vlCredito, idFilialCadastro, "
                                 "idFilialDestino) VALUES (:cd, :d, :t, :c, :f, :f) RETURNING idOS"),
                  {{":cd", cdOS},
                   {":d", QDateTime(QDate(2024, 3, dia), QTime(10, 0))},
                   {":t", tipo},
                   {":c", credito},
                   {":f", centro}});
    }
    // Turns 0 into SQL NULL, which is how the fixture expresses a line with no commissioned user
    // or a sale with no order.
    static QVariant chave(int valor) { return valor ? QVariant(valor) : QVariant(); }
    // A filialVenda of 0 means CENTRO. This branch belongs to the line and may differ from the
    // order's.
    int linhaOS(int os, int componente, int qt, qint64 valor, qint64 desconto, qint64 comissao, int comissionado,
                int vendedor, int filialVenda = 0)
    {
        return id(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto, vlComissao, idUsuarioComissiona, idUsuarioVenda, idFilialVenda) "
                                 "VALUES (:os, :c, :q, :v, :d, :com, :uc, :u, :f) RETURNING idComponenteOS"),
                  {{":os", os},
                   {":c", componente},
                   {":q", qt},
                   {":v", valor},
                   {":d", desconto},
                   {":com", comissao},
                   {":uc", chave(comissionado)},
                   {":u", vendedor},
                   {":f", filialVenda ? filialVenda : centro}});
    }
    void sub(int idComponenteOS, int componente, int qt)
    {
        db().exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs) "
                                 "VALUES (:l, :c, :q)"),
                  {{":l", idComponenteOS}, {":c", componente}, {":q", qt}});
    }
    int venda(int codigo, int dia, int os, int idFilial, int vendedor)
    {
        return id(QStringLiteral("INSERT INTO funVenda (cdVenda, dtVenda, idOS, idFilialVende, idUsuarioVende) "
                                 "VALUES (:c, :d, :os, :f, :u) RETURNING idVenda"),
                  {{":c", codigo},
                   {":d", QDateTime(QDate(2024, 3, dia), QTime(15, 0))},
                   {":os", chave(os)},
                   {":f", idFilial},
                   {":u", vendedor}});
    }
    void linhaVenda(int idVenda, int componente, int qt, qint64 valor, qint64 desconto)
    {
        db().exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto) VALUES (:v, :c, :q, :vl, :d)"),
                  {{":v", idVenda}, {":c", componente}, {":q", qt}, {":vl", valor}, {":d", desconto}});
    }

    // Runs the statement built by monta and joins the chosen fields of each row with a bar. Rows
    // keep the query's order, so comparisons against the result check sorting as well as content.
    QStringList linhas(const std::function<exq::reports::ComandoSql()>& monta, const QStringList& campos)
    {
        // The filters are collected before monta is called, so that the statement reflects what
        // the widgets hold now and not an earlier choice.
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = monta();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next()) {
            QStringList valores;
            for (const QString& campo : campos)
                valores << q.text(campo);
            saida << valores.join(QStringLiteral(" | "));
        }
        return saida;
    }
    QStringList analitico()
    {
        return linhas([&] { return tela->MontaRelatorio(); },
                      {"nmFilial", "nmComponente", "nmUsuario", "Codigo", "nmTipoOS", "vlVenda"});
    }
    QStringList resumo()
    {
        return linhas([&] { return tela->MontaResumo(); }, {"nmComponente", "nmUsuario", "Qtd", "vlVenda"});
    }

    // Zero until SetUp fills them; ordem and linhaOS read centro directly.
    int admin = 0, centro = 0, leste = 0;
    std::unique_ptr<TfrmImpAtendenteVenda> tela;
};

TEST_P(ImpAtendenteVenda, EachLineWithItsValue)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório de Atendente da Venda"));
    EXPECT_EQ(tela->edtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->rgTipo->ItemIndex(), TfrmImpAtendenteVenda::Todas);
    // Nine lines remain from the fixture. Sale 801 has no order and shows the label Particular,
    // spelled differently from the PARTICULAR row of the type table that order 503 uses.
    EXPECT_EQ(
        analitico(),
        (QStringList{
            "CENTRO | CAPELA | ANA | OS : 501 | PLANO | 60000", "CENTRO | CAPELA | ANA | OS : 502 | CORTESIA | 0",
            "CENTRO | PACOTE | ANA | OS : 501 | PLANO | 0", "CENTRO | URNA | ANA | OS : 501 | PLANO | 39000",
            "CENTRO | URNA | ANA | OS : 501 | PLANO | 1000", "CENTRO | URNA | ANA | OS : 502 | CORTESIA | 0",
            "CENTRO | URNA | BIA | Venda : 802 | PLANO | 10000", "LESTE | PACOTE | BIA | OS : 503 | PARTICULAR | 9000",
            "LESTE | URNA | BIA | Venda : 801 | Particular | 28000"}));
}

TEST_P(ImpAtendenteVenda, TheSummaryCountsByTheChoiceOfFiltrarPor)
{
    // "Todas": an order once per component and attendant.
    EXPECT_EQ(resumo(), (QStringList{"CAPELA | ANA | 2 | 60000", "PACOTE | BIA | 1 | 9000", "PACOTE | ANA | 1 | 0",
                                     "URNA | ANA | 2 | 40000", "URNA | BIA | 2 | 38000"}));
    // "OS ": each component line.
    tela->rgTipo->setItemIndex(TfrmImpAtendenteVenda::OS);
    // URNA for ANA goes from 2 to 3 because order 501 has two such lines and 502 one; the total
    // stays 39000 + 1000 + 0 = 40000. CAPELA remains 2 although its quantities add up to 3, since
    // lines are counted, not units.
    EXPECT_EQ(resumo(), (QStringList{"CAPELA | ANA | 2 | 60000", "PACOTE | BIA | 1 | 9000", "PACOTE | ANA | 1 | 0",
                                     "URNA | ANA | 3 | 40000"}));
    // The nine lines less the two sales, which the next choice lists alone.
    EXPECT_EQ(analitico().size(), 7);
    tela->rgTipo->setItemIndex(TfrmImpAtendenteVenda::VendaComponente);
    EXPECT_EQ(resumo(), QStringList{"URNA | BIA | 2 | 38000"});
    EXPECT_EQ(analitico().size(), 2);
}

TEST_P(ImpAtendenteVenda, EachFilterKeepsItsLines)
{
    // One filter setting and the codes it should leave, in report order. A code repeats once for
    // each of its lines.
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList codigos;
    };
    const Caso casos[] = {
        {"an order type leaves out the sales without an order",
         [&] {
             for (int i = 0; i < tela->clbTipoOS->count(); ++i)
                 tela->clbTipoOS->item(i)->setCheckState(
                     tela->clbTipoOS->item(i)->text() == QStringLiteral("PLANO") ? Qt::Checked : Qt::Unchecked);
         },
         {"OS : 501", "OS : 501", "OS : 501", "OS : 501", "Venda : 802"}},
        {"the attendant's own branch, not the selling one",
         [&] { escolheAtendenteVenda(tela->cbbFilialVenda, QStringLiteral("LESTE")); },
         {"Venda : 802", "OS : 503", "Venda : 801"}},
        {"the selling branch",
         [&] { escolheAtendenteVenda(tela->cbbFilial, QStringLiteral("LESTE")); },
         {"OS : 503", "Venda : 801"}},
        {"an attendant",
         [&] { escolheAtendenteVenda(tela->cbbAtendente, QStringLiteral("bia")); },
         {"Venda : 802", "OS : 503", "Venda : 801"}},
        {"a component",
         [&] { escolheAtendenteVenda(tela->cbbComponente, QStringLiteral("CAPELA")); },
         {"OS : 501", "OS : 502"}},
        {"the first day",
         [&] { tela->edtDtFim->setTexto(QStringLiteral("01/03/2024")); },
         {"OS : 501", "OS : 502", "OS : 501", "OS : 501", "OS : 501", "OS : 502"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // All cases share one screen, so each starts by undoing the previous one. This has to come
        // before ajusta, since the last case sets this same end date.
        tela->edtDtFim->setTexto(QStringLiteral("02/03/2024"));
        for (QComboBox* combo :
             {static_cast<QComboBox*>(tela->cbbFilial), static_cast<QComboBox*>(tela->cbbFilialVenda),
              static_cast<QComboBox*>(tela->cbbAtendente), static_cast<QComboBox*>(tela->cbbComponente)})
            combo->setCurrentIndex(0);
        // With no type checked the report is not filtered by type, as the other cases show by
        // still returning orders of several types.
        for (int i = 0; i < tela->clbTipoOS->count(); ++i)
            tela->clbTipoOS->item(i)->setCheckState(Qt::Unchecked);
        caso.ajusta();
        EXPECT_EQ(linhas([&] { return tela->MontaRelatorio(); }, {"Codigo"}), caso.codigos);
    }
}

TEST_P(ImpAtendenteVenda, ChecksItsDatesAndPrints)
{
    // Declared ahead of the first click so that its count covers both attempts: 0 after the
    // rejected date, 1 after the valid one.
    FechaPrevias previas;
    // February has no 31st day, so the text fits the date format yet must be refused before a
    // preview opens.
    tela->edtDtIni->setTexto(QStringLiteral("31/02/2024"));
    tela->btnVisualizar->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Data inicial inválida."));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);
    EXPECT_EQ(previas.abertas, 0);
    tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
    tela->btnVisualizar->click();
    EXPECT_EQ(previas.abertas, 1);
    // An assertion that stops the test, because the report is dereferenced just below.
    ASSERT_TRUE(tela->relatorio());
    // The directory and the exported PDF are removed when this object goes out of scope.
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("atendente.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, caminho));
    const QString texto = exq::test::report::pdfText(caminho);
    // The amounts tie the printed text to the fixture: 600,00 is CAPELA in order 501 and 280,00 is
    // sale 801 after its discount. fromUtf8 keeps the accented titles intact.
    for (const char* esperado :
         {"Relatório de Atendente da Venda", "Período De 01/03/2024 ao dia 02/03/2024",
          "Empresa: -- TODAS AS EMPRESAS --", "Filial ADM: -- TODAS AS FILIAIS ADM. --", "CAPELA", "Venda : 801",
          "Particular", "600,00", "280,00", "Resumo por Componente e Atendente"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Checks that the format is offered; no spreadsheet is written here.
    EXPECT_TRUE(tela->relatorio()->exportFormats().contains(exq::report::ExportFormat::Xlsx));
}

// The TEST_P bodies above run only through this instantiation, which supplies the database engine
// as their parameter.
EXQ_INSTANTIATE_DB_TEST(ImpAtendenteVenda);

} // namespace
