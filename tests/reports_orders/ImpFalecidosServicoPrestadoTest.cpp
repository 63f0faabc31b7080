// The services rendered for the deceased and the ceremonial list of deceased, on both engines:
// the parts of orders and sales under each choice, age at death, the executor and vehicle, the
// hour filters and their checks, the count per service, and the runs to PDF.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpFalecidoCerimonial.h"
#include "reports_orders/screens/ufrmImpFalecidosServicoPrestado.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/ServicosPrestadosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// Sets every item one way or the other, so ticks from an earlier call do not survive unless named
// again. An empty list of texts unticks everything.
void marcaServicos(exq::CheckList* lista, const QStringList& textos)
{
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setCheckState(textos.contains(lista->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

// Gives all items in list order, whether ticked or not; the ticks are asked for through Valor.
QStringList textosServicos(const exq::CheckList* lista)
{
    QStringList t;
    for (int i = 0; i < lista->count(); ++i)
        t << lista->item(i)->text();
    return t;
}

// Checks the index before using it, so an unknown text fails and leaves the combo as it was. The
// "all" entry has no shortcut here; the tests go back to it with index 0.
void escolheServicos(exq::QueryCombo* combo, const QString& texto)
{
    const int i = combo->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    combo->setCurrentIndex(i);
}

// Opens the screen on 09/05/2020, a day on which the fixture holds orders 2001 and 2002 and sales
// 3001 and 3002. Sale 3002 belongs to order 2001, and 3001 belongs to no order; much of what the
// tests expect follows from that difference.
class ImpFalecidosServicoPrestado : public exq::test::ServicosPrestadosFixture {
protected:
    void SetUp() override
    {
        ServicosPrestadosFixture::SetUp();
        // The base class may have skipped the test, which does not stop this function by itself.
        // TearDown still runs in that case and copes with the null screen.
        if (IsSkipped())
            return;
        // Must come before the constructor: the screen opens with both dates on the server's day,
        // and no test would find its rows on another day.
        Local->dtServidor = QDateTime(QDate(2020, 5, 9), QTime(11, 0));
        tela = std::make_unique<TfrmImpFalecidosServicoPrestado>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        ServicosPrestadosFixture::TearDown();
    }

    // "cdOS servico" per row, in the report's order.
    QStringList linhas()
    {
        // Carries the widgets into the filters before the statement is built, so a test may change
        // a widget and call this again straight away.
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaQRY();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << q.text(QStringLiteral("cdOS")) + u' ' + q.text(QStringLiteral("nmServicoPrestado"));
        return saida;
    }

    // The row of an order or sale and service.
    QVariantMap linha(const QString& cdOS, const QString& nomeServico)
    {
        // Runs the report and scans for the first row with this code and service. Both are needed,
        // because one order has a row for each service rendered.
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaQRY();
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            if (q.text(QStringLiteral("cdOS")) == cdOS && q.text(QStringLiteral("nmServicoPrestado")) == nomeServico) {
                QVariantMap m;
                // The values are copied out because the query ends with this function. A test that
                // needs another column must add it here, or the map answers with an invalid value.
                for (const char* campo : {"nmFalecido", "nmFilialCadastro", "nmFilialDestino", "idade", "dsPlaca",
                                          "nmExecutante", "dtNascimento"})
                    m[QString::fromLatin1(campo)] = q.value(QString::fromLatin1(campo));
                return m;
            }
        // A missing row is recorded as a failure and an empty map returned. The caller's checks
        // then run on invalid values without crashing, and a check for null cannot hide the
        // missing row.
        ADD_FAILURE() << "no row " << cdOS.toStdString() << " " << nomeServico.toStdString();
        return {};
    }

    // Collects the filters itself, like linhas, so the two can be compared without depending on
    // which is called first. Each line is the service and its count, such as "TRASLADO 2".
    QStringList resumo()
    {
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaResumoServico();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next())
            saida << q.text(QStringLiteral("nmServicoPrestado")) + u' ' +
                         QString::number(q.integer(QStringLiteral("qtd")));
        return saida;
    }

    std::unique_ptr<TfrmImpFalecidosServicoPrestado> tela;
};

// Covers what the screen shows before any run, then how one widget acts on the others.
TEST_P(ImpFalecidosServicoPrestado, OpensOnTodayWithTheListsAndTheHoursLocked)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatório de Falecidos por Serviço Prestado"));
    EXPECT_EQ(tela->EdtDtIni->Texto(), QStringLiteral("09/05/2020"));
    EXPECT_EQ(tela->EdtDtFim->Texto(), QStringLiteral("09/05/2020"));
    for (exq::MaskedEdit* e :
         {tela->EdtHrInicio, tela->EdtHrFim, tela->EdtHrInicioFalecimento, tela->EdtHrFimFalecimento})
        EXPECT_FALSE(e->isEnabled());
    // Each switch unlocks its own pair of hours: the hours of death open while the other pair
    // stays locked.
    tela->chkFiltrarPorHoraFalecimento->setChecked(true);
    EXPECT_TRUE(tela->EdtHrInicioFalecimento->isEnabled());
    EXPECT_FALSE(tela->EdtHrInicio->isEnabled());
    EXPECT_EQ(tela->cbbCmbCoordenador->itemText(0), QStringLiteral("--TODOS OS COORDENADORES"));
    EXPECT_EQ(tela->cbbCmbEmpresa->itemText(0), QStringLiteral("--TODAS AS EMPRESAS"));
    EXPECT_EQ(tela->CmbCausaDeMorte->itemText(0), QStringLiteral("--TODAS AS CAUSAS"));
    EXPECT_EQ(textosServicos(tela->chklstRegional), (QStringList{QStringLiteral("LESTE"), QStringLiteral("OESTE")}));
    EXPECT_EQ(textosServicos(tela->lstPrestadora),
              (QStringList{QStringLiteral("CENTRO"), QStringLiteral("DESATIVADA"), QStringLiteral("NORTE"),
                           QStringLiteral("SÃO JOÃO D'ALIANÇA")}));
    EXPECT_EQ(textosServicos(tela->lstRecebedora).size(), 5);

    // A regional ticked narrows the providers; both branch lists lose their ticks.
    marcaServicos(tela->lstRecebedora, {QStringLiteral("SUL")});
    marcaServicos(tela->chklstRegional, {QStringLiteral("OESTE")});
    EXPECT_EQ(textosServicos(tela->lstPrestadora), QStringList{QStringLiteral("NORTE")});
    // A null Valor means that nothing is ticked.
    EXPECT_TRUE(tela->lstRecebedora->Valor().isNull());
    // A cause of death chosen refills the providers, unticked, as the screen always did.
    marcaServicos(tela->lstPrestadora, {QStringLiteral("NORTE")});
    escolheServicos(tela->CmbCausaDeMorte, QStringLiteral("INFARTO"));
    EXPECT_TRUE(tela->lstPrestadora->Valor().isNull());
}

// Crosses the three choices of each group. Tipo 0 is the union of 1, the orders, and 2, the sales.
// Mostrar OS 1 keeps order 2002, and 2 keeps order 2001 with its sale 3002. Sale 3001 has no order
// to judge by and appears under 0 alone.
TEST_P(ImpFalecidosServicoPrestado, TipoAndMostrarOSChooseTheParts)
{
    struct Caso {
        int tipo;
        int mostrar;
        QStringList esperadas;
    };
    const Caso casos[] = {
        {0,
         0,
         {"2001 CORTEJO", "3002 CORTEJO", "2001 TANATOPRAXIA", "2002 TANATOPRAXIA", "2001 TRASLADO", "3001 TRASLADO"}},
        {0, 1, {"2002 TANATOPRAXIA"}},
        {0, 2, {"2001 CORTEJO", "3002 CORTEJO", "2001 TANATOPRAXIA", "2001 TRASLADO"}},
        {1, 0, {"2001 CORTEJO", "2001 TANATOPRAXIA", "2002 TANATOPRAXIA", "2001 TRASLADO"}},
        {1, 1, {"2002 TANATOPRAXIA"}},
        {1, 2, {"2001 CORTEJO", "2001 TANATOPRAXIA", "2001 TRASLADO"}},
        // A sale without an order drops out under either choice of "Mostrar OS".
        {2, 0, {"3002 CORTEJO", "3001 TRASLADO"}},
        {2, 1, {}},
        {2, 2, {"3002 CORTEJO"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(testing::Message() << "Tipo " << caso.tipo << ", Mostrar OS " << caso.mostrar);
        // Both groups are set on every pass, so this loop needs no resets at its end.
        tela->rgTipo->setItemIndex(caso.tipo);
        tela->rgMostrarOS->setItemIndex(caso.mostrar);
        QStringList servicos;
        for (const QString& l : linhas())
            servicos << l;
        // Rows of one service come in the order their lines were registered; compare as sets
        // within a service.
        QStringList esperadas = caso.esperadas;
        // section(' ', 1) is the text after the first space, the service. "2001 TRASLADO" is thus
        // compared as TRASLADO first and by the whole text second, which puts 2001 before 3001
        // within the service.
        std::sort(esperadas.begin(), esperadas.end(), [](const QString& a, const QString& b) {
            return std::pair(a.section(u' ', 1), a) < std::pair(b.section(u' ', 1), b);
        });
        // Must use the same comparison as the expected list, or equal sets would compare as
        // different.
        std::sort(servicos.begin(), servicos.end(), [](const QString& a, const QString& b) {
            return std::pair(a.section(u' ', 1), a) < std::pair(b.section(u' ', 1), b);
        });
        EXPECT_EQ(servicos, esperadas);
        // The count sees exactly the listed rows.
        QMap<QString, int> porServico;
        // Works out the expected summary from the expected rows. For Tipo 0 with Mostrar OS 0 that
        // is two each of CORTEJO, TANATOPRAXIA and TRASLADO.
        for (const QString& l : esperadas)
            ++porServico[l.section(u' ', 1)];
        QStringList contagem;
        // QMap walks its keys in ascending order and resumo is not sorted, so the comparison below
        // also requires the summary to come by service name. A case without rows expects an empty
        // summary, not a zero.
        for (auto it = porServico.cbegin(); it != porServico.cend(); ++it)
            contagem << it.key() + u' ' + QString::number(it.value());
        EXPECT_EQ(resumo(), contagem);
    }
}

// Checks where each column comes from, using one row for each origin: two lines of the same order,
// an order without a birth date, a sale alone and a sale tied to an order.
TEST_P(ImpFalecidosServicoPrestado, EachRowCarriesAgeExecutorPlateAndBranches)
{
    const QVariantMap traslado = linha(QStringLiteral("2001"), QStringLiteral("TRASLADO"));
    EXPECT_EQ(traslado.value(QStringLiteral("nmFalecido")).toString(), QStringLiteral("PEDRO"));
    // The 70th birthday falls on 10/05/2020 and the death on 09/05/2020, so the age is 69.
    // Subtracting the years alone would give 70.
    EXPECT_EQ(traslado.value(QStringLiteral("idade")).toString(), QStringLiteral("69")) << "the day before 70";
    EXPECT_EQ(traslado.value(QStringLiteral("nmExecutante")).toString(), QStringLiteral("CARLOS DA FOLHA"))
        << "an ended career still names its employee";
    EXPECT_EQ(traslado.value(QStringLiteral("dsPlaca")).toString(), QStringLiteral("ABC1D23"));
    EXPECT_EQ(traslado.value(QStringLiteral("nmFilialCadastro")).toString(), QStringLiteral("CENTRO"));
    EXPECT_EQ(traslado.value(QStringLiteral("nmFilialDestino")).toString(), QStringLiteral("SUL"));
    const QVariantMap cortejo = linha(QStringLiteral("2001"), QStringLiteral("CORTEJO"));
    // Here the executor is a typed name and there is no vehicle, so the plate stays null. The row
    // must still be listed.
    EXPECT_EQ(cortejo.value(QStringLiteral("nmExecutante")).toString(), QStringLiteral("JOÃO DIGITADO"));
    EXPECT_TRUE(exq::db::isNull(cortejo.value(QStringLiteral("dsPlaca"))));
    // The same order gave CENTRO for TRASLADO. The branch therefore belongs to the service line
    // and not to the order.
    EXPECT_EQ(cortejo.value(QStringLiteral("nmFilialCadastro")).toString(), QStringLiteral("NORTE"));
    // An age that cannot be worked out is shown as "-", as text, and not as null or zero.
    EXPECT_EQ(linha(QStringLiteral("2002"), QStringLiteral("TANATOPRAXIA")).value(QStringLiteral("idade")).toString(),
              QStringLiteral("-"))
        << "no birth date";
    // A sale without an order: no deceased, no age; the selling branch as the receiving one.
    const QVariantMap semOrdem = linha(QStringLiteral("3001"), QStringLiteral("TRASLADO"));
    EXPECT_TRUE(exq::db::isNull(semOrdem.value(QStringLiteral("nmFalecido"))));
    EXPECT_EQ(semOrdem.value(QStringLiteral("idade")).toString(), QStringLiteral("-"));
    EXPECT_EQ(semOrdem.value(QStringLiteral("nmFilialDestino")).toString(), QStringLiteral("SUL"));
    EXPECT_EQ(semOrdem.value(QStringLiteral("nmFilialCadastro")).toString(), QStringLiteral("NORTE"));
    // A sale of an order: the order's deceased.
    const QVariantMap daOrdem = linha(QStringLiteral("3002"), QStringLiteral("CORTEJO"));
    // The sale's row takes its deceased from order 2001, so it has the same age as the rows of
    // that order.
    EXPECT_EQ(daOrdem.value(QStringLiteral("nmFalecido")).toString(), QStringLiteral("PEDRO"));
    EXPECT_EQ(daOrdem.value(QStringLiteral("idade")).toString(), QStringLiteral("69"));

    // On the 70th birthday the age is 70.
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET dtFalecimento = :f WHERE idPessoa = "
                             "(SELECT idPessoaFalecida FROM funOS WHERE cdOS = 2001)"),
              {{":f", QDate(2020, 5, 10)}});
    // The period follows the death date of an order. With the end left on 09/05 the row would fall
    // out and linha would report it missing.
    tela->EdtDtFim->setTexto(QStringLiteral("10/05/2020"));
    EXPECT_EQ(linha(QStringLiteral("2001"), QStringLiteral("TRASLADO")).value(QStringLiteral("idade")).toString(),
              QStringLiteral("70"));
}

// One filter at a time over the same six rows. The provider is a matter of the service line, so
// NORTE keeps just CORTEJO of order 2001, while the receiver is a matter of the order, so SUL
// keeps all three of its services.
TEST_P(ImpFalecidosServicoPrestado, FiltersKeepTheirRows)
{
    struct Caso {
        const char* nome;
        std::function<void()> ajusta;
        QStringList esperadas;
    };
    const Caso casos[] = {
        {"hours 08:00 to 18:00 on the death's instant and the sale's",
         [&] {
             // This pair of hours reads the death for an order and the moment of sale for a sale.
             // That is how 3001, which has no death to read, can be kept.
             tela->chbFiltrarPorHora->setChecked(true);
             tela->EdtHrInicio->setTexto(QStringLiteral("08:00"));
             tela->EdtHrFim->setTexto(QStringLiteral("18:00"));
         },
         {"2002 TANATOPRAXIA", "3001 TRASLADO"}},
        // The hours of death read the order's death: the sale without an order drops out.
        {"time of day 08:00 to 18:00",
         [&] {
             // The switch is ticked first because the fields are locked without it.
             tela->chkFiltrarPorHoraFalecimento->setChecked(true);
             tela->EdtHrInicioFalecimento->setTexto(QStringLiteral("08:00"));
             tela->EdtHrFimFalecimento->setTexto(QStringLiteral("18:00"));
         },
         {"2002 TANATOPRAXIA"}},
        {"the night from 22:00 to 06:00, across midnight",
         [&] {
             // A start later than the end means a range across midnight: from 22:00 to the end of
             // the day and from 00:00 to 06:00. Read as a plain range, nothing could be both after
             // 22:00 and before 06:00.
             tela->chkFiltrarPorHoraFalecimento->setChecked(true);
             tela->EdtHrInicioFalecimento->setTexto(QStringLiteral("22:00"));
             tela->EdtHrFimFalecimento->setTexto(QStringLiteral("06:00"));
         },
         {"2001 CORTEJO", "3002 CORTEJO", "2001 TANATOPRAXIA", "2001 TRASLADO"}},
        {"a providing branch",
         [&] { marcaServicos(tela->lstPrestadora, {QStringLiteral("NORTE")}); },
         {"2001 CORTEJO", "3001 TRASLADO"}},
        {"a receiving branch: the order's, or the sale's seller",
         [&] { marcaServicos(tela->lstRecebedora, {QStringLiteral("SUL")}); },
         {"2001 CORTEJO", "2001 TANATOPRAXIA", "2001 TRASLADO", "3001 TRASLADO"}},
        {"a service",
         [&] { marcaServicos(tela->lstServicoPrestado, {QStringLiteral("TRASLADO")}); },
         {"2001 TRASLADO", "3001 TRASLADO"}},
        {"a regional of the providing branch",
         [&] { marcaServicos(tela->chklstRegional, {QStringLiteral("OESTE")}); },
         {"2001 CORTEJO", "3001 TRASLADO"}},
        {"a cause of death",
         [&] { escolheServicos(tela->CmbCausaDeMorte, QStringLiteral("INFARTO")); },
         {"2001 CORTEJO", "3002 CORTEJO", "2001 TANATOPRAXIA", "2001 TRASLADO"}},
        {"another day",
         [&] {
             // Both ends move, since a period starting on the 9th would still include the six
             // rows.
             tela->EdtDtIni->setTexto(QStringLiteral("10/05/2020"));
             tela->EdtDtFim->setTexto(QStringLiteral("10/05/2020"));
         },
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.ajusta();
        QStringList obtidas = linhas();
        // Sorts by service and then by code. The expected lists are not sorted by the code, so a
        // new case must be written in that order.
        std::sort(obtidas.begin(), obtidas.end(), [](const QString& a, const QString& b) {
            return std::pair(a.section(u' ', 1), a) < std::pair(b.section(u' ', 1), b);
        });
        EXPECT_EQ(obtidas, caso.esperadas);
        // Back to the state without filters before the next case. The cause of death goes first
        // because changing it refills the providers.
        tela->CmbCausaDeMorte->setCurrentIndex(0);
        for (exq::CheckList* l :
             {tela->chklstRegional, tela->lstPrestadora, tela->lstRecebedora, tela->lstServicoPrestado})
            l->MarcaTodos(false);
        // Unticking is enough: the hours typed stay in the fields but no longer filter. The case
        // of the providing branch shows it by listing 2001, a death at night, after a case that
        // left daytime hours behind.
        tela->chbFiltrarPorHora->setChecked(false);
        tela->chkFiltrarPorHoraFalecimento->setChecked(false);
        tela->EdtDtIni->setTexto(QStringLiteral("09/05/2020"));
        tela->EdtDtFim->setTexto(QStringLiteral("09/05/2020"));
    }
}

// A sale registered by day for a death at night counts in the night, never in the day.
TEST_P(ImpFalecidosServicoPrestado, TheHoursOfDeathReadTheDeathNotTheSale)
{
    // Separates the two instants: the sale is now at 14:00, while the death in its order remains
    // at night. Before this change a filter reading the wrong one could have gone unnoticed.
    db().exec(QStringLiteral("UPDATE funVenda SET dtVenda = :d WHERE cdVenda = 3002"),
              {{":d", QDateTime(QDate(2020, 5, 9), QTime(14, 0))}});
    tela->chkFiltrarPorHoraFalecimento->setChecked(true);
    tela->EdtHrInicioFalecimento->setTexto(QStringLiteral("22:00"));
    tela->EdtHrFimFalecimento->setTexto(QStringLiteral("06:00"));
    // In the night range the sale must appear because of the death. The rows found are added to
    // the message to help when it fails.
    EXPECT_TRUE(linhas().contains(QStringLiteral("3002 CORTEJO"))) << linhas().join(u';').toStdString();
    tela->EdtHrInicioFalecimento->setTexto(QStringLiteral("08:00"));
    tela->EdtHrFimFalecimento->setTexto(QStringLiteral("18:00"));
    // If the filter read the sale, its 14:00 would fall between 08:00 and 18:00 and 3002 would be
    // listed here too.
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("2002 TANATOPRAXIA")});
}

// Each case spoils one field of one pair and expects one message, the focus on that field, no
// preview and no report built.
TEST_P(ImpFalecidosServicoPrestado, BlankOrImpossibleHoursAreRefusedBeforeAnyQuery)
{
    struct Caso {
        const char* nome;
        QCheckBox* chave;
        exq::MaskedEdit* inicio;
        exq::MaskedEdit* fim;
        const char* textoInicio;
        const char* textoFim;
        const char* mensagem;
        bool focoNoInicio;
    };
    // Two kinds of bad value for each pair: a blank hour, and one with the right shape but out of
    // range, such as 25:00 or 06:61.
    const Caso casos[] = {
        {"blank start hour", tela->chbFiltrarPorHora, tela->EdtHrInicio, tela->EdtHrFim, "", "18:00",
         "A Hora Inicial é inválida!", true},
        {"impossible end hour", tela->chbFiltrarPorHora, tela->EdtHrInicio, tela->EdtHrFim, "08:00", "25:00",
         "A Hora Final é inválida!", false},
        {"blank start of the time of day", tela->chkFiltrarPorHoraFalecimento, tela->EdtHrInicioFalecimento,
         tela->EdtHrFimFalecimento, "", "06:00", "A Hora Inicial é inválida!", true},
        {"impossible end of the time of day", tela->chkFiltrarPorHoraFalecimento, tela->EdtHrInicioFalecimento,
         tela->EdtHrFimFalecimento, "22:00", "06:61", "A Hora Final é inválida!", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Clears the messages of the previous case, as the check below expects exactly one.
        exq::test::resetDialogs();
        caso.chave->setChecked(true);
        caso.inicio->setTexto(QString::fromLatin1(caso.textoInicio));
        caso.fim->setTexto(QString::fromLatin1(caso.textoFim));
        FechaPrevias previas;
        tela->Button1Click();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(caso.mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        // The flag tells which of the two fields the case spoiled, and the focus must be on that
        // one.
        EXPECT_EQ(tela->focusWidget(), caso.focoNoInicio ? caso.inicio : caso.fim);
        EXPECT_EQ(previas.abertas, 0);
        // Holds because no run of this test has got past the checks; after a successful run the
        // screen would have a report to return.
        EXPECT_EQ(tela->relatorio(), nullptr);
        // Needed for the later cases: EdtHrFim still holds 25:00 after the second one, and with
        // its switch left on the third could be refused for that field instead of its own.
        caso.chave->setChecked(false);
    }
    // A bad date first, with row A's wording.
    exq::test::resetDialogs();
    // February has no 31st. The hour fields still hold impossible values, but both switches are
    // off by now, so the date is the one error to report.
    tela->EdtDtFim->setTexto(QStringLiteral("31/02/2020"));
    tela->Button1Click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A data final é inválida!")});
}

TEST_P(ImpFalecidosServicoPrestado, ARunPrintsTheServicesTheirCountAndTheCaptions)
{
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    // Regionals come before providers, because ticking a regional refills the provider list and
    // drops its ticks. With both regionals ticked the caption reads "TODAS AS REGIONAIS" instead
    // of naming them.
    marcaServicos(tela->chklstRegional, {QStringLiteral("LESTE"), QStringLiteral("OESTE")});
    // Two of the four providers, so the caption names them, joined by a comma. The six rows all
    // belong to these two branches, hence the total of 6 below.
    marcaServicos(tela->lstPrestadora, {QStringLiteral("CENTRO"), QStringLiteral("NORTE")});
    FechaPrevias previas;
    tela->Button1Click();
    EXPECT_EQ(dialogs().messages(), QStringList());
    // Fatal, since relatorio() is dereferenced for the export and a refused run leaves none.
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("servicos.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const QString& esperado :
         {QStringLiteral("Relatório de Falecidos por Serviço Prestado"),
          QStringLiteral("Período: de 09/05/2020 a 09/05/2020"), QStringLiteral("--TODOS OS COORDENADORES"),
          QStringLiteral("Regional: TODAS AS REGIONAIS"), QStringLiteral("Filial Prestadora: CENTRO, NORTE"),
          QStringLiteral("PEDRO"), QStringLiteral("CARLOS DA FOLHA"), QStringLiteral("ABC1D23"),
          QStringLiteral("JOÃO DIGITADO"), QStringLiteral("Quantidade por Serviço Prestado"),
          QStringLiteral("Total de serviços listados: 6"), QStringLiteral("OPERADORA D'ALVA")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

// Turns the patterns above into tests on the engines; a TEST_P suite that is not instantiated does
// not run.
EXQ_INSTANTIATE_DB_TEST(ImpFalecidosServicoPrestado);

// Opens the ceremonial list on 15/02/2024. The screen takes the whole month of that day as its
// period, unlike the screen above, which opens on the single day.
class ImpFalecidoCerimonial : public exq::test::ServicosPrestadosFixture {
protected:
    void SetUp() override
    {
        ServicosPrestadosFixture::SetUp();
        if (IsSkipped())
            return;
        Local->dtServidor = QDateTime(QDate(2024, 2, 15), QTime(9, 0));
        tela = std::make_unique<TfrmImpFalecidoCerimonial>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        ServicosPrestadosFixture::TearDown();
    }
    // "cdOS nmPessoa religion" per row.
    QStringList linhas()
    {
        // The filters are collected on each call, so the tests below can alternate between
        // changing widgets and reading rows.
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaRelatorio();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        // The two texts go into one arg call so that a percent sign inside a name cannot be taken
        // for a placeholder. Trimming drops the space left by an empty religion: "2001 PEDRO".
        while (q.next())
            saida << QStringLiteral("%1 %2 %3")
                         .arg(q.integer(QStringLiteral("cdOS")))
                         .arg(q.text(QStringLiteral("nmPessoa")), q.text(QStringLiteral("nmReligiao")))
                         .trimmed();
        return saida;
    }
    std::unique_ptr<TfrmImpFalecidoCerimonial> tela;
};

// Walks one screen through religion, period and regional. Each step keeps the earlier choices
// unless it undoes them, so the order of the steps matters.
TEST_P(ImpFalecidoCerimonial, TheMonthsConventionalOrdersByTheirFilters)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Lista Falecido"));
    EXPECT_EQ(tela->EdtDtIni->Texto(), QStringLiteral("01/02/2024"));
    // 2024 is a leap year, so the last day of the month has to be worked out and not taken as the
    // 28th.
    EXPECT_EQ(tela->EdtDtFim->Texto(), QStringLiteral("29/02/2024"));
    // The member order 1002 is never listed.
    EXPECT_EQ(linhas(),
              (QStringList{QStringLiteral("1001 JOSÉ D'ÁVILA CATÓLICA"), QStringLiteral("1003 ANA EVANGÉLICA")}));
    marcaServicos(tela->clbReligiao, {QStringLiteral("CATÓLICA")});
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("1001 JOSÉ D'ÁVILA CATÓLICA")});
    // Ticked and then unticked because a check box signals a change of state only: unticking it
    // while already off would do nothing, and CATÓLICA would stay ticked.
    tela->chkReligiao->setChecked(true);
    tela->chkReligiao->setChecked(false);
    EXPECT_TRUE(tela->clbReligiao->Valor().isNull());
    // A deceased without religion is listed; of May 2020's, the member's order is not.
    tela->EdtDtIni->setTexto(QStringLiteral("01/05/2020"));
    tela->EdtDtFim->setTexto(QStringLiteral("31/05/2020"));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("2001 PEDRO")});
    // A regional ticked narrows the branches (receiving branches in use) and the rows.
    marcaServicos(tela->clbRegional, {QStringLiteral("OESTE")});
    EXPECT_EQ(textosServicos(tela->clbFilial), QStringList{QStringLiteral("NORTE")});
    // Order 2001 was received by SUL, which is not in OESTE, so the regional filters the rows even
    // though no branch is ticked.
    EXPECT_EQ(linhas(), QStringList());
    // Ticks all the regionals at once. The branch list is whole again and the order returns.
    tela->chkRegional->setChecked(true);
    EXPECT_EQ(textosServicos(tela->clbFilial),
              (QStringList{QStringLiteral("CENTRO"), QStringLiteral("NORTE"), QStringLiteral("SUL")}));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("2001 PEDRO")});
}

// Two refused runs and then a good one, on the same screen. A refusal must leave nothing behind
// that stops the next run.
TEST_P(ImpFalecidoCerimonial, DatesAreCheckedAndARunPrintsTheList)
{
    tela->EdtDtIni->setTexto(QStringLiteral("31/02/2024"));
    // Lives through the three clicks, so its count covers them together: 0 after both refusals and
    // 1 after the good run.
    FechaPrevias previas;
    tela->btnImprimirClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A Data inicial é inválida!")});
    EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
    EXPECT_EQ(tela->focusWidget(), tela->EdtDtIni);
    exq::test::resetDialogs();
    // The start date is made valid before the end date is blanked, so the second refusal can be
    // about the end date alone.
    tela->EdtDtIni->setTexto(QStringLiteral("01/02/2024"));
    tela->EdtDtFim->setTexto(QString());
    tela->btnImprimirClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("A Data Final é inválida!")});
    EXPECT_EQ(previas.abertas, 0);

    exq::test::resetDialogs();
    tela->EdtDtFim->setTexto(QStringLiteral("29/02/2024"));
    tela->btnImprimirClick();
    ASSERT_EQ(previas.abertas, 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("lista.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    const QString texto = exq::test::report::pdfText(pdf);
    for (const QString& esperado : {QStringLiteral("Lista Falecido"), QStringLiteral("JOSÉ D'ÁVILA"),
                                    QStringLiteral("ANA"), QStringLiteral("Total de falecidos: 2")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    // The total of 2 stands for orders 1001 and 1003. This line makes sure the member order is
    // absent from the page and not just left out of the total.
    EXPECT_FALSE(texto.contains(QStringLiteral("MARIA")));
}

// Needed for the two ceremonial tests to run at all, as each suite is instantiated separately.
EXQ_INSTANTIATE_DB_TEST(ImpFalecidoCerimonial);

} // namespace
