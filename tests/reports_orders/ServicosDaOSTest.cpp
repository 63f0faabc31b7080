// The applicant, outsourced-assistance and sub-component reports, one screen class read from a
// description per report, checked by what tells them apart: default dates, list sources and
// cascades, date checks, busy window, variables and statements; on both engines.
#include "reports_orders/screens/ServicosDaOS.h"
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/ServicosPrestadosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

using exq::reports_orders::TelaServicosDaOS;
using exq::test::dialogs;
using exq::test::FechaPrevias;

namespace {

// The entries in the order shown, the leading "all" entry included, so a comparison checks the
// sorting as well.
QStringList itensDoCombo(const exq::QueryCombo* combo)
{
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}

// Moving the index is enough to set off these screens' cascades, so no other signal is sent. A
// missing text fails and leaves the old choice in place.
void escolheNoCombo(exq::QueryCombo* combo, const QString& texto)
{
    const int i = combo->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    combo->setCurrentIndex(i);
}

// Each screen, noting whether the busy window was up while its statements were built.
template <class Base> class Observada : public Base {
public:
    // Tells whether the busy window existed when the statements were last built; it stays false
    // until a run gets that far.
    bool aguardeNasConsultas = false;
    // Set by a test to make the next run's statement fail in the database.
    bool falha = false;

protected:
    // Takes the place of the screen's own method during a run, notes the state and then hands over
    // to the real one, so the report is otherwise unchanged.
    QList<exq::reports::ReportScreen::Consulta> MontaConsultas() override
    {
        // This has to be read during the run: the window is closed again by the time the click
        // returns.
        aguardeNasConsultas = !Local->LCarregando.isNull();
        // The table does not exist, so the error comes from the engine itself while the dataset
        // name stays the screen's own.
        if (falha)
            return {{this->descricao().dataset, QString(), {QStringLiteral("SELECT cdOS FROM funOSQueNaoExiste"), {}}}};
        return Base::MontaConsultas();
    }
};

// Names the screen a table row is about, since the tables cannot hold the classes themselves.
enum class Qual { Solicitante, Assistencias, SubComponentes };

// Builds the chosen screen inside Observada and returns it as the common base; a test that needs
// the flags has to cast back.
std::unique_ptr<TelaServicosDaOS> cria(Qual qual)
{
    switch (qual) {
    case Qual::Solicitante:
        return std::make_unique<Observada<TfrmImpClienteSolicitante>>();
    case Qual::Assistencias:
        return std::make_unique<Observada<TfrmImpAssistenciasTerceirizadas>>();
    case Qual::SubComponentes:
        // Leaves the switch for the return below, so that every path through the function returns
        // a screen.
        break;
    }
    return std::make_unique<Observada<TfrmImpSubComponenteOS>>();
}

// Adds components and sub-components to the orders of the base fixture. No screen is kept here:
// each test builds its own after SetUp, so that it opens with the server date set below.
class ServicosDaOS : public exq::test::ServicosPrestadosFixture {
protected:
    void SetUp() override
    {
        ServicosPrestadosFixture::SetUp();
        // Without this check the inserts below would still be tried after the base had skipped.
        if (IsSkipped())
            return;
        // Mid-month on purpose of the date checks: one screen opens on this very day, the other
        // two on the whole month, 1 to 31 May.
        Local->dtServidor = QDateTime(QDate(2020, 5, 9), QTime(11, 0));
        // Order 2001's components: an urn with two sub-components, one out of the stock, and
        // a wreath without sub-components; order 2002's flowers with one sub-component.
        const int urna = componente(QStringLiteral("URNA LUXO"));
        // A sub-component is a component row like any other, so VISOR can hang under both the urn
        // and the flowers.
        const int alca = componente(QStringLiteral("ALÇA DOURADA"));
        const int visor = componente(QStringLiteral("VISOR"));
        const int coroa = componente(QStringLiteral("COROA"));
        const int flores = componente(QStringLiteral("FLORES"));
        // Amounts are whole cents: 3 x 100000 - 5000 = 295000, which the page prints as 2.950,00.
        // The line's key is kept because the sub-components point at it.
        const int linhaUrna = linhaComponente(os2001, urna, 3, 100000, 5000);
        // A movement number makes the report say SIM for an item out of the stock; the empty value
        // given for VISOR makes it say NAO.
        subComponente(linhaUrna, alca, 4, 777);
        subComponente(linhaUrna, visor, 1, QVariant());
        linhaComponente(os2001, coroa, 1, 20000, 0);
        subComponente(linhaComponente(os2002, flores, 1, 15000, 0), visor, 2, QVariant());
    }

    // Runs a statement and takes its single value as a number. With INSERT ... RETURNING it both
    // adds the row and gives its new key.
    int id(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
    // The item is added first because the component refers to it. The key returned is the
    // component's, not the item's, and the line helpers need that one.
    int componente(const QString& nome)
    {
        const int item =
            id(QStringLiteral("INSERT INTO estItem (nmItem) VALUES (:n) RETURNING idItem"), {{":n", nome}});
        return id(QStringLiteral("INSERT INTO funComponente (idItem) VALUES (:i) RETURNING idComponente"),
                  {{":i", item}});
    }
    // Returns the key of the new line, which subComponente needs. Quantity, value and discount are
    // stored as given; the report works out the total.
    int linhaComponente(int idOS, int idComponente, int quantidade, int valor, int desconto)
    {
        return id(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto) VALUES (:os, :c, :q, :v, :d) RETURNING idComponenteOs"),
                  {{":os", idOS}, {":c", idComponente}, {":q", quantidade}, {":v", valor}, {":d", desconto}});
    }
    // idComponenteOs is the key of an order's line, not of a component, so the same sub-component
    // can stand under several lines.
    void subComponente(int idComponenteOs, int idSubComponente, int quantidade, const QVariant& movimento)
    {
        db().exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs, "
                                 "idMovimento) VALUES (:l, :s, :q, :m)"),
                  {{":l", idComponenteOs}, {":s", idSubComponente}, {":q", quantidade}, {":m", movimento}});
    }

    // Each row's columns joined by " | ", in the statement's order.
    QStringList linhas(TelaServicosDaOS& tela, const QStringList& colunas)
    {
        // Collected on every call, so that a combo or date changed just before takes effect.
        tela.ColetaFiltros();
        const exq::reports::ComandoSql c = tela.MontaRelatorio();
        QStringList saida;
        exq::db::Query q(db(), c.sql, c.params);
        while (q.next()) {
            QStringList valores;
            for (const QString& coluna : colunas)
                valores << q.text(coluna);
            saida << valores.join(QStringLiteral(" | "));
        }
        return saida;
    }
};

// One table drives all three screens. Applicant and sub-component lists hold DESATIVADA but not
// SUL, the assistance list the reverse, so a screen reading the wrong source would fail.
TEST_P(ServicosDaOS, EachScreenOpensWithItsDatesListsAndCascades)
{
    struct Caso {
        Qual qual;
        const char* titulo;
        const char* campoInicial;
        const char* inicio;
        const char* fim;
        const char* rotuloFilial;
        QStringList filiais;           // nothing chosen
        QStringList admDeOeste;        // OESTE chosen
        QStringList filiaisDeLeste;    // LESTE chosen
        QStringList filiaisDeAdmLeste; // LESTE, then ADM LESTE chosen
    };
    // Shared by the three screens when nothing is chosen, and still expected from the
    // sub-component screen after OESTE is chosen.
    const QStringList todasAdm = {QStringLiteral("-- TODAS AS FILIAIS ADM --"), QStringLiteral("ADM LESTE"),
                                  QStringLiteral("ADM OESTE")};
    const QString todas = QStringLiteral("-- TODAS AS FILIAIS --");
    const Caso casos[] = {
        {Qual::Solicitante,
         "Relatório de Cliente Solicitante",
         "medtDtIni",
         "09/05/2020",
         "09/05/2020",
         "Filial Prestadora:",
         {todas, QStringLiteral("CENTRO"), QStringLiteral("DESATIVADA"), QStringLiteral("NORTE"),
          QStringLiteral("SÃO JOÃO D'ALIANÇA")},
         {QStringLiteral("-- TODAS AS FILIAIS ADM --"), QStringLiteral("ADM OESTE")},
         {todas, QStringLiteral("CENTRO"), QStringLiteral("DESATIVADA")},
         {todas, QStringLiteral("CENTRO"), QStringLiteral("DESATIVADA")}},
        {Qual::Assistencias,
         "Assistências Terceirizadas",
         "edtDtIni",
         "01/05/2020",
         "31/05/2020",
         "Filial",
         {todas, QStringLiteral("CENTRO"), QStringLiteral("NORTE"), QStringLiteral("SUL"),
          QStringLiteral("SÃO JOÃO D'ALIANÇA")},
         {QStringLiteral("-- TODAS AS FILIAIS ADM --"), QStringLiteral("ADM OESTE")},
         {todas, QStringLiteral("CENTRO"), QStringLiteral("SUL")},
         {todas, QStringLiteral("CENTRO"), QStringLiteral("SUL")}},
        // No cascade: a regional narrows nothing.
        {Qual::SubComponentes,
         "Sub-Componente da OS",
         "edtDtIni",
         "01/05/2020",
         "31/05/2020",
         "Filial Prestadora",
         {todas, QStringLiteral("CENTRO"), QStringLiteral("DESATIVADA"), QStringLiteral("NORTE"),
          QStringLiteral("SÃO JOÃO D'ALIANÇA")},
         todasAdm,
         {todas, QStringLiteral("CENTRO"), QStringLiteral("DESATIVADA"), QStringLiteral("NORTE"),
          QStringLiteral("SÃO JOÃO D'ALIANÇA")},
         {todas, QStringLiteral("CENTRO"), QStringLiteral("DESATIVADA"), QStringLiteral("NORTE"),
          QStringLiteral("SÃO JOÃO D'ALIANÇA")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.titulo);
        auto tela = cria(caso.qual);
        tela->show();
        EXPECT_EQ(tela->windowTitle(), QString::fromUtf8(caso.titulo));
        // The same member has another object name on the applicant screen, medtDtIni, so the name
        // is part of what sets the screens apart.
        EXPECT_EQ(tela->edtDtIni->objectName(), QLatin1String(caso.campoInicial));
        EXPECT_EQ(tela->edtDtIni->Texto(), QLatin1String(caso.inicio));
        EXPECT_EQ(tela->edtDtFim->Texto(), QLatin1String(caso.fim));
        EXPECT_EQ(tela->lblFilial->text(), QString::fromUtf8(caso.rotuloFilial));
        EXPECT_EQ(itensDoCombo(tela->cbbRegional), (QStringList{QStringLiteral("-- TODAS AS REGIONAIS --"),
                                                                QStringLiteral("LESTE"), QStringLiteral("OESTE")}));
        EXPECT_EQ(itensDoCombo(tela->cbbFilialAdm), todasAdm);
        EXPECT_EQ(itensDoCombo(tela->cbbFilial), caso.filiais);
        // OESTE and then LESTE, without going back to "all": the lists have to be filled again
        // from the new regional, not cut down from what the last one left. ADM LESTE could not be
        // found below otherwise.
        escolheNoCombo(tela->cbbRegional, QStringLiteral("OESTE"));
        EXPECT_EQ(itensDoCombo(tela->cbbFilialAdm), caso.admDeOeste);
        escolheNoCombo(tela->cbbRegional, QStringLiteral("LESTE"));
        EXPECT_EQ(itensDoCombo(tela->cbbFilial), caso.filiaisDeLeste);
        escolheNoCombo(tela->cbbFilialAdm, QStringLiteral("ADM LESTE"));
        EXPECT_EQ(itensDoCombo(tela->cbbFilial), caso.filiaisDeAdmLeste);
    }
}

TEST_P(ServicosDaOS, TheApplicantReportListsEachServiceWithClientDeceasedVehicleAndExecutor)
{
    TfrmImpClienteSolicitante tela;
    tela.show();
    // The screen opens with 9 May at both ends; only the end moves, making the period 9 to 10 May.
    tela.edtDtFim->setTexto(QStringLiteral("10/05/2020"));
    const QStringList colunas = {QStringLiteral("cdOS"),        QStringLiteral("nmSolicitante"),
                                 QStringLiteral("nmFalecido"),  QStringLiteral("nmServicoPrestado"),
                                 QStringLiteral("nmCemiterio"), QStringLiteral("Veiculo"),
                                 QStringLiteral("nmExecutante")};
    // A missing cemetery, vehicle or executor gives an empty column and does not drop the service.
    // Order 2001 has three rows and 2002 has one.
    EXPECT_EQ(linhas(tela, colunas),
              (QStringList{
                  QStringLiteral(
                      "2001 | FILHO D'ELE | PEDRO | TRASLADO | CEMITÉRIO DA SAUDADE | GOL - ABC1D23 | CARLOS DA FOLHA"),
                  QStringLiteral("2001 | FILHO D'ELE | PEDRO | CORTEJO | CEMITÉRIO DA SAUDADE |  | JOÃO DIGITADO"),
                  QStringLiteral("2001 | FILHO D'ELE | PEDRO | TANATOPRAXIA | CEMITÉRIO DA SAUDADE |  | "),
                  QStringLiteral("2002 | FILHO D'ELE | SEM NASCIMENTO | TANATOPRAXIA |  |  | "),
              }));
    // Every chosen combo narrows the rows by the registering branch.
    escolheNoCombo(tela.cbbRegional, QStringLiteral("OESTE"));
    EXPECT_EQ(linhas(tela, {QStringLiteral("cdOS")}), QStringList{QStringLiteral("2002")});
    // The regional has to change first, as under OESTE the list offers no ADM LESTE.
    escolheNoCombo(tela.cbbRegional, QStringLiteral("LESTE"));
    escolheNoCombo(tela.cbbFilialAdm, QStringLiteral("ADM LESTE"));
    escolheNoCombo(tela.cbbFilial, QStringLiteral("CENTRO"));
    // With all three combos set, order 2001 keeps its three services.
    EXPECT_EQ(linhas(tela, {QStringLiteral("cdOS")}).size(), 3);
    // The period is on the order's date; an order without services is never listed.
    tela.edtDtIni->setTexto(QStringLiteral("10/05/2020"));
    // The CORTEJO service has its vehicle start on 10 May, as the next test shows, yet it is not
    // listed: the orders date from before the 10th.
    EXPECT_EQ(linhas(tela, {QStringLiteral("cdOS")}), QStringList());
}

// Of the four services in the applicant report only CORTEJO remains. No dates are set because this
// screen already opens on the whole of May.
TEST_P(ServicosDaOS, TheOutsourcedAssistanceListsOnlyHourlyServices)
{
    TfrmImpAssistenciasTerceirizadas tela;
    tela.show();
    EXPECT_EQ(linhas(tela, {QStringLiteral("nmFilial"), QStringLiteral("nmServicoPrestado"),
                            QStringLiteral("vlComissaoExecutante")}),
              QStringList{QStringLiteral("CENTRO | CORTEJO | 12345")});
    // The helper compares text only, so the statement is run again to read the key and the two
    // times with their own types.
    tela.ColetaFiltros();
    const exq::reports::ComandoSql c = tela.MontaRelatorio();
    exq::db::Query q(db(), c.sql, c.params);
    // Fatal, since the lines below read from the current row.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("idOS")), os2001);
    EXPECT_EQ(q.dateTime(QStringLiteral("dtHrInicioVeiculo")), QDateTime(QDate(2020, 5, 10), QTime(8, 0)));
    EXPECT_EQ(q.dateTime(QStringLiteral("dtHrFimVeiculo")), QDateTime(QDate(2020, 5, 10), QTime(11, 30)));
    escolheNoCombo(tela.cbbFilial, QStringLiteral("SUL"));
    // SUL is in this screen's branch list but has no such service, so a valid choice gives an
    // empty report.
    EXPECT_EQ(linhas(tela, {QStringLiteral("nmFilial")}), QStringList());
}

// The sale value belongs to the component's line and is repeated on each of its sub-components:
// both urn rows show 295000, whatever their own quantity.
TEST_P(ServicosDaOS, TheSubComponentReportValuesTheLineAndTellsWhatLeftTheStock)
{
    TfrmImpSubComponenteOS tela;
    tela.show();
    // The urn's line: 3 x R$ 1.000,00 less R$ 50,00; the wreath without sub-components gives
    // no row.
    EXPECT_EQ(linhas(tela, {QStringLiteral("nmFilial"), QStringLiteral("cdOS"), QStringLiteral("nmComponente"),
                            QStringLiteral("nmSubComponente"), QStringLiteral("qtSubComponenteOS"),
                            QStringLiteral("vlVenda"), QStringLiteral("ItemBaixado")}),
              (QStringList{QStringLiteral("CENTRO | 2001 | URNA LUXO | ALÇA DOURADA | 4 | 295000 | SIM"),
                           QStringLiteral("CENTRO | 2001 | URNA LUXO | VISOR | 1 | 295000 | NAO"),
                           QStringLiteral("NORTE | 2002 | FLORES | VISOR | 2 | 15000 | NAO")}));
    escolheNoCombo(tela.cbbRegional, QStringLiteral("OESTE"));
    EXPECT_EQ(linhas(tela, {QStringLiteral("cdOS")}), QStringList{QStringLiteral("2002")});
    // Without a cascade ADM LESTE can still be chosen under OESTE. The two contradict each other
    // and leave no rows, which shows that the filters are combined.
    escolheNoCombo(tela.cbbFilialAdm, QStringLiteral("ADM LESTE"));
    EXPECT_EQ(linhas(tela, {QStringLiteral("cdOS")}), QStringList()) << "each combo narrows the report";
}

TEST_P(ServicosDaOS, DateChecksBusyWindowAndFailuresFollowEachScreen)
{
    struct Caso {
        Qual qual;
        const char* inicial;
        const char* final_;
        bool aguarde;
    };
    // The messages differ between screens in their capitals alone, so they are compared whole.
    // Only the sub-component screen is expected to show the busy window.
    const Caso casos[] = {
        {Qual::Solicitante, "Data inicial inválida.", "Data final inválida.", false},
        {Qual::Assistencias, "Data Inicial Inválida.", "Data Final Inválida.", false},
        {Qual::SubComponentes, "Data inicial inválida.", "Data final inválida.", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.inicial);
        auto tela = cria(caso.qual);
        tela->show();
        // Starts as true so that the false expected later can only come from the preview callback
        // having run.
        bool aguardeNaPrevia = true;
        // Lives for the whole case, so its count adds up: 0 after the refused dates, 1 after the
        // good run, and still 1 after the failing one.
        FechaPrevias previa([&](exq::report::ReportPreview&) { aguardeNaPrevia = !Local->LCarregando.isNull(); });
        // An empty date is refused like a wrong one, with the information icon.
        exq::test::resetDialogs();
        tela->edtDtIni->setTexto(QString());
        tela->btnVisualizar->click();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(caso.inicial)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
        EXPECT_EQ(tela->focusWidget(), tela->edtDtIni);
        exq::test::resetDialogs();
        // The start is made valid again so that the end date is the only thing left to refuse; May
        // has no day 32.
        tela->edtDtIni->setTexto(QStringLiteral("01/05/2020"));
        tela->edtDtFim->setTexto(QStringLiteral("32/05/2020"));
        tela->btnVisualizar->click();
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(caso.final_)});
        EXPECT_EQ(previa.abertas, 0);
        // A refused run leaves no report behind.
        EXPECT_EQ(tela->relatorio(), nullptr);

        // A run: the busy window only where the screen has one, closed before the preview.
        exq::test::resetDialogs();
        tela->edtDtFim->setTexto(QStringLiteral("31/05/2020"));
        tela->btnVisualizar->click();
        EXPECT_EQ(dialogs().messages(), QStringList());
        // Fatal, because the checks below use the report of this run.
        ASSERT_EQ(previa.abertas, 1);
        EXPECT_FALSE(aguardeNaPrevia);
        // The flags belong to Observada, and each instance of that template is a separate type, so
        // the screen is tried against all three. Exactly one cast succeeds.
        auto* observada = dynamic_cast<Observada<TfrmImpSubComponenteOS>*>(tela.get());
        bool aguardou = false;
        if (auto* s = dynamic_cast<Observada<TfrmImpClienteSolicitante>*>(tela.get()))
            aguardou = s->aguardeNasConsultas;
        else if (auto* a = dynamic_cast<Observada<TfrmImpAssistenciasTerceirizadas>*>(tela.get()))
            aguardou = a->aguardeNasConsultas;
        else if (observada)
            aguardou = observada->aguardeNasConsultas;
        EXPECT_EQ(aguardou, caso.aguarde);
        EXPECT_EQ(tela->relatorio()->exportFormats(),
                  (QList<exq::report::ExportFormat>{exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf,
                                                    exq::report::ExportFormat::Xlsx}));

        // A failing statement: the error, no preview, the busy window closed.
        if (observada) {
            exq::test::resetDialogs();
            observada->falha = true;
            tela->btnVisualizar->click();
            EXPECT_EQ(previa.abertas, 1);
            ASSERT_EQ(dialogs().messages().size(), 1);
            // Only the opening words are compared; the test does not depend on the rest of the
            // error text.
            EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("ACONTECEU UM ERRO")));
            EXPECT_TRUE(Local->LCarregando.isNull());
            // The report of the earlier good run must not remain after the failure.
            EXPECT_EQ(tela->relatorio(), nullptr);
        }
    }
}

// The same choices, LESTE and CENTRO in May, are printed by each screen. The templates word the
// period and the filters differently, so the expected texts also tell the pages apart.
TEST_P(ServicosDaOS, EachTemplatePrintsItsTitleVariablesAndRows)
{
    struct Caso {
        Qual qual;
        QStringList esperados;
    };
    const Caso casos[] = {
        {Qual::Solicitante,
         {QStringLiteral("Relatório de Cliente Solicitante"), QStringLiteral("Período: de 01/05/2020 a 31/05/2020"),
          QStringLiteral("Regional: LESTE"), QStringLiteral("Filial ADM: -- TODAS AS FILIAIS ADM --"),
          QStringLiteral("Filial: CENTRO"), QStringLiteral("FILHO D'ELE"), QStringLiteral("GOL - ABC1D23"),
          QStringLiteral("CARLOS DA FOLHA")}},
        {Qual::Assistencias,
         {QStringLiteral("Assistências Terceirizadas"), QStringLiteral("Período De 01/05/2020 Até 31/05/2020"),
          QStringLiteral("Regional: LESTE"), QStringLiteral("Filial : CENTRO"), QStringLiteral("CORTEJO"),
          QStringLiteral("123,45")}},
        {Qual::SubComponentes,
         {QStringLiteral("Sub-Componente da OS"), QStringLiteral("OS De: 01/05/2020 até 31/05/2020"),
          QStringLiteral("Filial Adm: -- TODAS AS FILIAIS ADM --"), QStringLiteral("ALÇA DOURADA"),
          QStringLiteral("2.950,00"), QStringLiteral("SIM"), QStringLiteral("NAO")}},
    };
    for (const Caso& caso : casos) {
        auto tela = cria(caso.qual);
        tela->show();
        SCOPED_TRACE(tela->windowTitle().toStdString());
        // Written out for all three because the applicant screen opens on a single day.
        tela->edtDtIni->setTexto(QStringLiteral("01/05/2020"));
        tela->edtDtFim->setTexto(QStringLiteral("31/05/2020"));
        // The regional comes before the branch: where there is a cascade, choosing it fills the
        // branch list again.
        escolheNoCombo(tela->cbbRegional, QStringLiteral("LESTE"));
        escolheNoCombo(tela->cbbFilial, QStringLiteral("CENTRO"));
        FechaPrevias previas;
        tela->btnVisualizar->click();
        ASSERT_EQ(previas.abertas, 1);
        // The folder and its PDF are removed at the end of each case, so the fixed file name can
        // be used again.
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("r.pdf"));
        ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
        // Runs of blanks and line breaks become single spaces, so a text matches even if the page
        // spaces or wraps it differently.
        const QString texto = exq::test::report::pdfText(pdf).simplified();
        for (const QString& esperado : caso.esperados)
            EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    }
}

// Gives the tests above their engines; without it the TEST_P bodies would have no parameter to run
// with.
EXQ_INSTANTIATE_DB_TEST(ServicosDaOS);

} // namespace
