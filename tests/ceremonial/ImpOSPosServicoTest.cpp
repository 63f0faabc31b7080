// "Respostas Pós-Serviços" on both engines, over the orders of the compliments report: the order
// screen's questionnaire runs with their answers, by the order's date and place, the cascade of
// its lists, the date checks and the report read back from a PDF.
#include "ceremonial/screens/ufrmImpOSPosServico.h"
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/ElogiosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Returns the item texts in list order, so that one comparison checks the content of a cascaded
// list, its order and its first "all" entry together.
QStringList itensOSPosServico(const QComboBox* combo)
{
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}

// Selects by text and not by index, because positions shift whenever a cascade refills the list.
// The ASSERT leaves only this helper: on a missing text the selection stays as it was and the
// calling test goes on, already marked as failed.
void escolheOSPosServico(QComboBox* combo, const QString& texto)
{
    const int indice = combo->findText(texto);
    ASSERT_GE(indice, 0) << texto.toStdString();
    combo->setCurrentIndex(indice);
}

class ImpOSPosServico : public exq::test::ElogiosFixture {
protected:
    void SetUp() override
    {
        ElogiosFixture::SetUp();
        // A skip raised in the base SetUp returns from that function only, so without this test
        // the inserts below would still run.
        if (IsSkipped())
            return;
        const int nome = pergunta(QStringLiteral("O NOME CONFERE?"));
        const int nota = pergunta(QStringLiteral("QUE NOTA DARIA AO ATENDIMENTO?"));
        // Run weeks after the order: the period reads the order's date.
        const int ana1001 = registro(1001, ana);
        // The answers go in against the order of the questions, "DEZ" first, while the tests
        // expect "SIM, D'ÁVILA" first. The report's order therefore can't come from the order of
        // insertion.
        resposta(ana1001, nota, QStringLiteral("DEZ"));
        resposta(ana1001, nome, QStringLiteral("SIM, D'ÁVILA"));
        resposta(registro(1002, 999999), nome, QStringLiteral("DE UM USUÁRIO QUE NÃO EXISTE"));
        resposta(registro(1001, pessoa(QStringLiteral("CLIENTE"))), nome, QStringLiteral("DE QUEM NÃO É USUÁRIO"));
        registro(1003, carlos1);
        resposta(registro(1005, carlos2), nome, QStringLiteral("NÃO"));

        // Has to be set before the screen is built: the tests expect both of its date boxes to
        // open on this day, 01/03/2024.
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        tela = std::make_unique<TfrmImpOSPosServico>();
        tela->show();
    }
    void TearDown() override
    {
        // The screen is destroyed before the base fixture is torn down. After a skipped SetUp the
        // pointer is still null and reset does nothing.
        tela.reset();
        ElogiosFixture::TearDown();
    }

    int pergunta(const QString& texto)
    {
        return insere(QStringLiteral("INSERT INTO tbgPerguntas (nmPergunta) VALUES (:t)"), {{":t", texto}},
                      QStringLiteral("tbgPerguntas"), QStringLiteral("idPergunta"));
    }
    // Takes the order's visible number and stores the key that `os` holds for it. The run is dated
    // 2 April 2024, outside every period the tests ask for, so a filter on dtRegistro instead of
    // the order's date would return no rows at all.
    int registro(int cdOS, int idUsuario)
    {
        return insere(QStringLiteral("INSERT INTO funRegistroPosServico (idOS, idUsuario, dtRegistro) "
                                     "VALUES (:os, :u, :dt)"),
                      {{":os", os.value(cdOS)}, {":u", idUsuario}, {":dt", QDateTime(QDate(2024, 4, 2), QTime(9, 0))}},
                      QStringLiteral("funRegistroPosServico"), QStringLiteral("idRegistroPosServico"));
    }
    void resposta(int idRegistro, int idPergunta, const QString& texto)
    {
        db().exec(QStringLiteral("INSERT INTO tbgRespostaScript (idRegistroPosServico, idPergunta, nmResposta) "
                                 "VALUES (:r, :p, :t)"),
                  {{":r", idRegistro}, {":p", idPergunta}, {":t", texto}});
    }

    // ColetaFiltros has to run before MontaRelatorio, so that the SQL and its parameters follow
    // the controls as they stand now. Each row becomes one text such as "CENTRO 1001 ANA DEZ",
    // kept in the query's order, so comparing the lists also checks the sorting.
    QStringList linhas()
    {
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaRelatorio();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << QStringLiteral("%1 %2 %3 %4")
                         .arg(q.text(QStringLiteral("nmFilial")))
                         .arg(q.integer(QStringLiteral("cdOS")))
                         .arg(q.text(QStringLiteral("nmUsuario")), q.text(QStringLiteral("nmResposta")));
        return saida;
    }

    std::unique_ptr<TfrmImpOSPosServico> tela;
};

TEST_P(ImpOSPosServico, OpensOnTodayAndItsListsCascade)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Respostas Pós-Serviços"));
    EXPECT_EQ(tela->medtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->medtDtFim->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(itensOSPosServico(tela->cbbRegional), (QStringList{"-- TODAS AS REGIONAIS --", "LESTE", "OESTE"}));
    EXPECT_EQ(itensOSPosServico(tela->cbbFilialAdministrativa),
              (QStringList{"-- TODAS AS FILIAIS ADM --", "ADM CENTRO", "ADM NORTE"}));
    // Narrows the branches to those of ADM NORTE. NORTE is then selected so that both lists stand
    // away from their first items when the regional changes.
    escolheOSPosServico(tela->cbbFilialAdministrativa, QStringLiteral("ADM NORTE"));
    EXPECT_EQ(itensOSPosServico(tela->cbbFilial),
              (QStringList{"-- TODAS AS FILIAIS --", "NORTE", QString::fromUtf8("SÃO JOÃO D'ALIANÇA")}));
    escolheOSPosServico(tela->cbbFilial, QStringLiteral("NORTE"));
    // A regional chosen after them sets both back to their first items.
    escolheOSPosServico(tela->cbbRegional, QStringLiteral("LESTE"));
    EXPECT_EQ(tela->cbbFilialAdministrativa->currentIndex(), 0);
    EXPECT_EQ(tela->cbbFilial->currentIndex(), 0);
    // The lists are refilled as well as reset: LESTE keeps only ADM CENTRO, and the branches
    // become CENTRO and SUL, without NORTE.
    EXPECT_EQ(itensOSPosServico(tela->cbbFilialAdministrativa),
              (QStringList{"-- TODAS AS FILIAIS ADM --", "ADM CENTRO"}));
    EXPECT_EQ(itensOSPosServico(tela->cbbFilial), (QStringList{"-- TODAS AS FILIAIS --", "CENTRO", "SUL"}));
}

TEST_P(ImpOSPosServico, TheAnswersOfThePeriodsOrdersByPlace)
{
    // `ajusta` changes the controls from the common starting state set in the loop, and `linhas`
    // holds the expected rows in their order.
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList linhas;
    };
    const QString centro1 = QStringLiteral("CENTRO 1001 ANA SIM, D'ÁVILA");
    const QString centro2 = QStringLiteral("CENTRO 1001 ANA DEZ");
    const QString sul = QStringLiteral("SUL 1005 CARLOS NÃO");
    const Caso casos[] = {
        {"the first day, by the order's date: the runs of an unknown user and of a person who is no user are left out",
         [] {},
         {centro1, centro2}},
        {"the month: a run without answers gives nothing",
         [&] { tela->medtDtFim->setTexto(QStringLiteral("31/03/2024")); },
         {centro1, centro2, sul}},
        {"a branch",
         [&] {
             // The month is needed here because order 1005, SUL's only one with answers, falls
             // after the first day. With the starting period the list would be empty whatever the
             // branch.
             tela->medtDtFim->setTexto(QStringLiteral("31/03/2024"));
             escolheOSPosServico(tela->cbbFilial, QStringLiteral("SUL"));
         },
         {sul}},
        {"a regional without runs",
         [&] {
             tela->medtDtFim->setTexto(QStringLiteral("31/03/2024"));
             escolheOSPosServico(tela->cbbRegional, QStringLiteral("OESTE"));
         },
         {}},
        {"an administrative branch",
         [&] {
             tela->medtDtFim->setTexto(QStringLiteral("31/03/2024"));
             // ADM CENTRO covers both CENTRO and SUL, so the rows are the same as for the whole
             // month.
             escolheOSPosServico(tela->cbbFilialAdministrativa, QStringLiteral("ADM CENTRO"));
         },
         {centro1, centro2, sul}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The cases share one screen, so each starts from 1 March alone with the three lists on
        // "all". The regional goes first because changing it refills the other two. The initial
        // date is never changed and stays at 01/03/2024.
        tela->medtDtFim->setTexto(QStringLiteral("01/03/2024"));
        tela->cbbRegional->setCurrentIndex(0);
        tela->cbbFilialAdministrativa->setCurrentIndex(0);
        tela->cbbFilial->setCurrentIndex(0);
        caso.ajusta();
        EXPECT_EQ(linhas(), caso.linhas);
    }
}

TEST_P(ImpOSPosServico, ChecksItsDatesAndPrints)
{
    // Created before the first click because `abertas` counts the previews opened from here on,
    // and the count runs through the whole test.
    FechaPrevias previas;
    tela->medtDtIni->setTexto(QStringLiteral("  /  /    "));
    tela->btnVisualizar->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Data inicial inválida."));
    EXPECT_EQ(tela->focusWidget(), tela->medtDtIni);
    tela->medtDtIni->setTexto(QStringLiteral("01/03/2024"));
    // 31/02/2024 fills the mask but is no calendar date. The initial date is made valid first,
    // otherwise its own message would come up again and the final date would not be reached.
    tela->medtDtFim->setTexto(QStringLiteral("31/02/2024"));
    tela->btnVisualizar->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Data final inválida."));
    EXPECT_EQ(previas.abertas, 0);

    tela->medtDtFim->setTexto(QStringLiteral("31/03/2024"));
    tela->btnVisualizar->click();
    EXPECT_EQ(previas.abertas, 1);
    ASSERT_TRUE(tela->relatorio());
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("respostas.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, caminho));
    const QString texto = exq::test::report::pdfText(caminho);
    // 02/04/2024 is the date of the run, printed although the period selects by the order's date
    // in March. Only the presence of each text is checked, not its position.
    for (const char* esperado :
         {"Respostas Pós-Serviços", "OS de: 01/03/2024 Até 31/03/2024", "Regional: -- TODAS AS REGIONAIS --",
          "OS 1001 - ANA", "02/04/2024", "O NOME CONFERE?", "SIM, D'ÁVILA", "OS 1005 - CARLOS"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    // An empty period is previewed as it is, without a message.
    dialogs().shown.clear();
    tela->medtDtIni->setTexto(QStringLiteral("01/01/2020"));
    tela->medtDtFim->setTexto(QStringLiteral("01/01/2020"));
    tela->btnVisualizar->click();
    // The count includes the March preview, so 2 means that this click opened one more.
    EXPECT_EQ(previas.abertas, 2);
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

// Supplies the database parameter of the TEST_P bodies above, which have no instance to run
// without it.
EXQ_INSTANTIATE_DB_TEST(ImpOSPosServico);

} // namespace
