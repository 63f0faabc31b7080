// The compliments and complaints report and the after-service count, on both engines: the scope
// each pair of rights gives to the lists and to every statement, the summary and the answers, the
// per-place, per-user, per-kind, per-grade and per-subject counts, the checks, and each template
// printed to a PDF and read back.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpElogiosReclamacoes.h"
#include "reports_orders/screens/ufrmImpPosServicoSintetico.h"
#include "tests/core_frames/LeituraSemFim.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/ElogiosFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>

using exq::test::dialogs;
using exq::test::FechaPrevias;
using Escopo = TfrmImpElogiosReclamacoes::Escopo;

namespace {

// Returns the combo's items in display order, the caption at index 0 included, so a comparison
// against a list checks order, caption and content together.
QStringList itensElogios(const QComboBox* combo)
{
    QStringList t;
    for (int i = 0; i < combo->count(); ++i)
        t << combo->itemText(i);
    return t;
}

// Chooses an item by its exact text. ASSERT_GE can stand here because the function returns void,
// but a failed assertion leaves just this helper: the calling test goes on with the combo's
// previous choice, so later failures in the same test may stem from this one.
void escolheElogios(QComboBox* combo, const QString& texto)
{
    const int indice = combo->findText(texto);
    ASSERT_GE(indice, 0) << texto.toStdString();
    combo->setCurrentIndex(indice);
}

// Each row as its columns' texts joined by blanks.
QStringList linhasElogios(exq::db::Connection& c, const exq::reports::ComandoSql& comando, const QStringList& campos)
{
    QStringList saida;
    exq::db::Query q(c, comando.sql, comando.params);
    while (q.next()) {
        QStringList valores;
        for (const QString& campo : campos)
            valores << q.text(campo);
        // With a single column the row is that column's text alone, so an empty value gives an
        // empty string; the after-service answers are compared that way, as "2", "6" and three
        // empty texts.
        saida << valores.join(u' ');
    }
    return saida;
}

// Counts by fetching the rows instead of wrapping the statement in a COUNT, so the statement runs
// exactly as the screen built it and a grouped one counts its groups.
int quantasElogios(exq::db::Connection& c, const exq::reports::ComandoSql& comando)
{
    int linhas = 0;
    exq::db::Query q(c, comando.sql, comando.params);
    while (q.next())
        ++linhas;
    return linhas;
}

// Holds one screen over the fixture's data. A test calls abre(), changes the combos or dates, then
// either runs single statements through linhas() and contagens(), which collect the filters first,
// or goes through the button with pdf() and reads the printed text back.
class ImpElogiosReclamacoes : public exq::test::ElogiosFixture {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp returns from that function alone, so IsSkipped has to be
        // asked again here before the set-up goes on.
        ElogiosFixture::SetUp();
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
    }
    void TearDown() override
    {
        // The screen goes first, while what the base TearDown takes down is still in place for its
        // destructor.
        tela.reset();
        ElogiosFixture::TearDown();
    }

    // Opens the screen on the whole of March 2024, the period the expected counts are worked out
    // for. Calling it again replaces the screen, which the scope test does for every case.
    void abre()
    {
        // Set before the screen is built, since its opening dates come from this value: with
        // 15/03/2024 both would read that day, and the two texts below then widen the period to
        // 01/03 to 31/03.
        Local->dtServidor = QDateTime(QDate(2024, 3, 15), QTime(11, 0));
        tela = std::make_unique<TfrmImpElogiosReclamacoes>();
        tela->show();
        tela->medtDtIni->setTexto(QStringLiteral("01/03/2024"));
        tela->medtDtFim->setTexto(QStringLiteral("31/03/2024"));
    }

    // Takes a function that builds the statement, not a finished statement: the filters must be
    // collected from the combos first, and an argument built by the caller would still carry the
    // filters of the previous collection.
    QStringList linhas(const std::function<exq::reports::ComandoSql()>& monta, const QStringList& campos)
    {
        tela->ColetaFiltros();
        return linhasElogios(db(), monta(), campos);
    }

    // The rows of the eight statements, in the order of their datasets.
    QList<int> contagens()
    {
        // One collection serves all eight statements, because no combo changes between them; the
        // braced list builds them all before the first one runs.
        tela->ColetaFiltros();
        QList<int> n;
        for (const exq::reports::ComandoSql& c :
             {tela->MontaRelatorio(), tela->MontaPosOS(), tela->MontaResumo(), tela->MontaSintER(),
              tela->MontaSintNota(), tela->MontaSintLocal(), tela->MontaSintUsuario(), tela->MontaSintAssunto()})
            n << quantasElogios(db(), c);
        return n;
    }

    // Prints through the button and returns the PDF's text, or an empty text when no report was
    // made. The checks are EXPECT and not ASSERT because an ASSERT returns without a value, which
    // a function returning QString does not compile with.
    QString pdf(const char* arquivo)
    {
        // Has to exist before the click, as it deals with the previews the click opens and counts
        // them in abertas.
        FechaPrevias previas;
        tela->btnVisualizar->click();
        EXPECT_EQ(previas.abertas, 1);
        if (!tela->relatorio())
            return {};
        const QString caminho = pasta.filePath(QString::fromLatin1(arquivo));
        EXPECT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, caminho));
        return exq::test::report::pdfText(caminho);
    }

    std::unique_ptr<TfrmImpElogiosReclamacoes> tela;
    QTemporaryDir pasta;
};

// Builds the screen itself instead of calling abre(), which would overwrite the two opening dates
// checked here.
TEST_P(ImpElogiosReclamacoes, OpensOnTodayWithItsFirstItems)
{
    Local->dtServidor = QDateTime(QDate(2024, 3, 15), QTime(11, 0));
    tela = std::make_unique<TfrmImpElogiosReclamacoes>();
    tela->show();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Elogios e Reclamações"));
    EXPECT_EQ(tela->medtDtIni->Texto(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(tela->medtDtFim->Texto(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(tela->focusWidget(), tela->medtDtIni);
    EXPECT_TRUE(tela->rbAnalitico->isChecked());
    EXPECT_EQ(tela->btnVisualizar->text(), QStringLiteral("&Visualizar"));
    EXPECT_EQ(itensElogios(tela->cbbTipo),
              (QStringList{"-- TODOS OS TIPOS --", "ELOGIO", QString::fromUtf8("RECLAMAÇÃO")}));
    EXPECT_EQ(itensElogios(tela->cbbAssunto), (QStringList{"-- TODOS OS ASSUNTOS --", "ELOGIO", "ATRASO"}));
    EXPECT_EQ(itensElogios(tela->cbbFilialAdministrativa),
              (QStringList{"-- TODAS AS FILIAIS ADM--", "ADM CENTRO", "ADM NORTE"}));
    // A regional refills the administrative branches and the branches below it.
    escolheElogios(tela->cbbRegional, QStringLiteral("OESTE"));
    EXPECT_EQ(itensElogios(tela->cbbFilialAdministrativa), (QStringList{"-- TODAS AS FILIAIS ADM--", "ADM NORTE"}));
    EXPECT_EQ(itensElogios(tela->cbbFilial),
              (QStringList{"-- TODAS AS FILIAIS --", "NORTE", QString::fromUtf8("SÃO JOÃO D'ALIANÇA")}));
    // The regional has to change before the administrative branch: under OESTE the list holds just
    // ADM NORTE, so looking for ADM CENTRO would fail in escolheElogios.
    escolheElogios(tela->cbbRegional, QStringLiteral("LESTE"));
    escolheElogios(tela->cbbFilialAdministrativa, QStringLiteral("ADM CENTRO"));
    EXPECT_EQ(itensElogios(tela->cbbFilial), (QStringList{"-- TODAS AS FILIAIS --", "CENTRO", "SUL"}));
}

TEST_P(ImpElogiosReclamacoes, TheRightsSetTheScopeOfTheListsAndOfEveryStatement)
{
    // One set of rights and what it must give. With outro false the case runs as whoever is signed
    // in, and the two lists of operations are not applied.
    struct Caso {
        const char* nome;
        bool outro;
        QList<qint64> concedidos;
        QList<qint64> negados;
        Escopo escopo;
        QStringList regionais;
        // Relatorio, PosOS, Resumo, SinER, SinNota, SinLocal, SinUsuario, SintAssunto.
        QList<int> linhas;
        // The summary gives one row in every scope, so its row count tells nothing about the
        // filter; the number of notes inside that row does.
        int notasDoResumo;
    };
    const qint64 todas = TfrmImpElogiosReclamacoes::kDireitoTodasFiliais;
    const qint64 regional = TfrmImpElogiosReclamacoes::kDireitoApenasRegional;
    const QStringList ambas{"-- TODAS AS REGIONAIS --", "LESTE", "OESTE"};
    const QStringList leste{"-- TODAS AS REGIONAIS --", "LESTE"};
    // The figures hang together: OESTE accounts for the step from 8 to 6 listed rows and from 9 to
    // 7 notes, SUL for the step from 6 to 5 and from 7 to 6. The summary stays one above the list
    // because it also counts the note of the order without a call. A denial outweighs a grant of
    // the same operation, as the third and last cases show.
    const Caso casos[] = {
        {"the first administrator", false, {}, {}, Escopo::Todas, ambas, {8, 5, 1, 2, 7, 2, 4, 2}, 9},
        {"105010013 granted", true, {todas}, {}, Escopo::Todas, ambas, {8, 5, 1, 2, 7, 2, 4, 2}, 9},
        {"105010013 granted and denied falls to the regional",
         true,
         {todas, regional},
         {todas},
         Escopo::Regional,
         leste,
         {6, 3, 1, 2, 5, 1, 2, 2},
         7},
        {"105010012 only", true, {regional}, {}, Escopo::Regional, leste, {6, 3, 1, 2, 5, 1, 2, 2}, 7},
        {"neither: the own branch", true, {}, {}, Escopo::PropriaFilial, leste, {5, 2, 1, 2, 4, 1, 1, 2}, 6},
        {"105010012 denied: the own branch",
         true,
         {regional},
         {regional},
         Escopo::PropriaFilial,
         leste,
         {5, 2, 1, 2, 4, 1, 1, 2},
         6},
    };
    // The administrator's case must stay first: once a case has signed in the other user, nothing
    // in the loop signs the administrator back in.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.outro) {
            // A fresh database per case: the other user is made once.
            if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM segUsuario WHERE nmLogin = 'outro'")).toInt() == 0)
                exq::test::EntraComoOutroUsuario(db(), filial.value(QStringLiteral("CENTRO")),
                                                 QStringLiteral("Outra#Senha1"));
            // Takes the user out of the groups earlier cases left, so that a grant or denial from
            // one case does not leak into the next.
            db().exec(QStringLiteral("DELETE FROM segUsuarioGrupo WHERE idPessoa = :p"), {{":p", Local->idUsuario}});
            if (!caso.concedidos.isEmpty())
                exq::test::ConcedeOperacoes(db(), caso.concedidos);
            if (!caso.negados.isEmpty())
                exq::test::NegaOperacoes(db(), caso.negados);
            // Reloads the operations after the grants and denials are written and before abre()
            // builds the screen; in another order the scope would be checked against the previous
            // case's rights.
            Local->SelecionaOperacoes();
        }
        abre();
        EXPECT_EQ(tela->escopo(), caso.escopo);
        EXPECT_EQ(itensElogios(tela->cbbRegional), caso.regionais);
        // The own-branch scope narrows the branch list itself to the caption and CENTRO. The other
        // two scopes, the regional one included, offer every branch, which is why the regional
        // scope needs the check of a foreign branch further down.
        if (caso.escopo == Escopo::PropriaFilial)
            EXPECT_EQ(itensElogios(tela->cbbFilial), (QStringList{"-- TODAS AS FILIAIS --", "CENTRO"}));
        else
            EXPECT_EQ(tela->cbbFilial->count(),
                      1 + db().scalar(QStringLiteral("SELECT COUNT(*) FROM tbgFilial")).toInt());
        EXPECT_EQ(contagens(), caso.linhas);
        EXPECT_EQ(linhas([&] { return tela->MontaResumo(); }, {QStringLiteral("quantidade")}),
                  QStringList{QString::number(caso.notasDoResumo)});
        if (caso.escopo == Escopo::Regional) {
            // The first regional does not widen the rows; a branch of another regional has none.
            escolheElogios(tela->cbbFilial, QStringLiteral("NORTE"));
            // One object spans both clicks, so abertas being 0 after the second covers the
            // analytic and the synthetic run.
            FechaPrevias previas;
            tela->btnVisualizarClick();
            EXPECT_EQ(previas.abertas, 0);
            EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Sem OS para os filtros selecionados"));
            EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
            tela->rbSintetico->setChecked(true);
            // Without this the message of the analytic run would still be the last one, and the
            // synthetic run would pass even if it said nothing.
            dialogs().shown.clear();
            tela->btnVisualizarClick();
            EXPECT_EQ(previas.abertas, 0);
            EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Sem OS para os filtros selecionados"));
        }
    }
}

// Narrows to CENTRO for the list, the answers and the summary, then widens again to look at empty
// answer rows and at the kind and subject filters one at a time.
TEST_P(ImpElogiosReclamacoes, TheListItsAnswersOnceACallAndTheSummary)
{
    abre();
    // Chosen from the widest place to the narrowest, because a choice refills the combos below it
    // and would drop a branch chosen earlier.
    escolheElogios(tela->cbbRegional, QStringLiteral("LESTE"));
    escolheElogios(tela->cbbFilialAdministrativa, QStringLiteral("ADM CENTRO"));
    escolheElogios(tela->cbbFilial, QStringLiteral("CENTRO"));
    // The order without a call is left out of the list; the ungraded note shows "-".
    EXPECT_EQ(
        linhas([&] { return tela->MontaRelatorio(); },
               {"cdOS", "nmTipoInclusao", "nmTipoAssunto", "vlNotaString", "nmUsuario", "dtOS", "dtRegistro"}),
        (QStringList{"1001 ELOGIO ELOGIO 4 ANA 01/03/2024 10/03/2024", "1001 ELOGIO ELOGIO - ANA 01/03/2024 10/03/2024",
                     "1001 ELOGIO ELOGIO 5 ANA 01/03/2024 10/03/2024",
                     QString::fromUtf8("1001 RECLAMAÇÃO ATRASO 2 ANA 01/03/2024 10/03/2024"),
                     QString::fromUtf8("1001 RECLAMAÇÃO ATRASO 1 ANA 01/03/2024 10/03/2024")}));
    // Each answer with an observation once, though the call's order has five notes; blank and
    // space-only observations are not listed.
    EXPECT_EQ(linhas([&] { return tela->MontaPosOS(); }, {"idPerguntaPosOS", "dsObservacao", "vlNota"}),
              (QStringList{QString::fromUtf8("2 ATENDIMENTO ÓTIMO -1"), "6 NOTA ALTA 9"}));
    // The summary counts the note of the order without a call too, ungraded notes as 5.
    tela->ColetaFiltros();
    // Read directly and not through linhas(), because the average is a fraction that needs a
    // numeric comparison with a tolerance, not a text one.
    const exq::reports::ComandoSql resumo = tela->MontaResumo();
    exq::db::Query q(db(), resumo.sql, resumo.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("quantidade")), 6);
    // The five listed notes give 4 + 5 + 5 + 2 + 1 = 17, the ungraded one taken as 5; the note of
    // the order without a call adds 5, so 22 over 6 notes, about 3.67.
    EXPECT_NEAR(q.value(QStringLiteral("notaMedia")).toDouble(), 22.0 / 6.0, 1e-9);
    EXPECT_EQ(q.integer(QStringLiteral("elogios")), 4);
    EXPECT_EQ(q.integer(QStringLiteral("reclamacoes")), 2);

    // Every branch: a call without an answer that has an observation gives one empty row.
    tela->cbbRegional->setCurrentIndex(0);
    EXPECT_EQ(linhas([&] { return tela->MontaPosOS(); }, {"idOS", "idPerguntaPosOS", "dsPergunta"}).size(), 5);
    // The same five rows as above: the two answers with an observation, then three calls whose
    // question key is null and reads as an empty text.
    EXPECT_EQ(linhas([&] { return tela->MontaPosOS(); }, {"idPerguntaPosOS"}), (QStringList{"2", "6", "", "", ""}));
    // A kind and a subject.
    escolheElogios(tela->cbbTipo, QString::fromUtf8("RECLAMAÇÃO"));
    EXPECT_EQ(linhas([&] { return tela->MontaRelatorio(); }, {"cdOS", "nmFilial"}),
              (QStringList{"1001 CENTRO", "1001 CENTRO", QString::fromUtf8("1003 SÃO JOÃO D'ALIANÇA")}));
    // The kind goes back to its caption so that the subject is the one filter at work; left on
    // RECLAMAÇÃO it would also restrict the rows by kind.
    tela->cbbTipo->setCurrentIndex(0);
    escolheElogios(tela->cbbAssunto, QStringLiteral("ELOGIO"));
    EXPECT_EQ(linhas([&] { return tela->MontaSintER(); }, {"nmTipoInclusao", "quantidade"}), QStringList{"ELOGIO 6"});
}

// The totals check one another: by kind 6 + 3 and by subject 3 + 6 both give the summary's 9
// notes, while the users add up to 5 + 1 + 1 + 1 = 8, the rows of the list, as the order without a
// call has no user to count for.
TEST_P(ImpElogiosReclamacoes, TheFiveCounts)
{
    abre();
    EXPECT_EQ(linhas([&] { return tela->MontaSintER(); }, {"nmTipoInclusao", "quantidade"}),
              (QStringList{"ELOGIO 6", QString::fromUtf8("RECLAMAÇÃO 3")}));
    // Grades of notes without a branch count here.
    EXPECT_EQ(linhas([&] { return tela->MontaSintNota(); }, {"vlNota", "quantidade"}),
              (QStringList{"1 1", "2 1", "3 1", "4 1", "5 2", "7 1", "8 1"}));
    EXPECT_EQ(linhas([&] { return tela->MontaSintAssunto(); }, {"nmTipoAssunto", "Qtd"}),
              (QStringList{"ATRASO 3", "ELOGIO 6"}));
    // One row per user key: the two CARLOS stay apart; the inactive user's calls count.
    EXPECT_EQ(linhas([&] { return tela->MontaSintUsuario(); }, {"nmUsuario", "qtdElogio", "qtdReclamacao", "qtdTotal"}),
              (QStringList{"ANA 3 2 5", "CARLOS 1 0 1", "CARLOS 0 1 1", QString::fromUtf8("INÁCIO 1 0 1")}));
    // A kind chosen empties the other half.
    escolheElogios(tela->cbbTipo, QString::fromUtf8("RECLAMAÇÃO"));
    EXPECT_EQ(linhas([&] { return tela->MontaSintUsuario(); }, {"nmUsuario", "qtdElogio", "qtdReclamacao", "qtdTotal"}),
              (QStringList{"ANA 0 2 2", "CARLOS 0 1 1"}));
}

// A deployment that numbers its inclusion types otherwise: the summary and the users' counts
// follow its settings, the types its after-service calls write.
TEST_P(ImpElogiosReclamacoes, CountsFollowTheDeploymentsInclusionTypes)
{
    // The new types are inserted before the notes are moved onto them, so that no note points at a
    // type that does not exist.
    db().exec(
        QStringLiteral("INSERT INTO funTipoInclusao (idTipoInclusao, nmTipoInclusao) VALUES (11, 'ELOGIO DA CASA'),"
                       " (12, 'QUEIXA DA CASA')"));
    // Moves every note at once, 1 to 11 and 2 to 12, which leaves none under the numbers the
    // counts use until the settings below are written.
    db().exec(QStringLiteral("UPDATE funInformacaoExtra SET idTipoInclusao = idTipoInclusao + 10"));
    // Collects the filters and builds the statement afresh on each call, so the second call sees
    // the settings written after the first. It returns the compliments and the complaints as one
    // text.
    const auto resumo = [&] {
        tela->ColetaFiltros();
        const exq::reports::ComandoSql c = tela->MontaResumo();
        exq::db::Query q(db(), c.sql, c.params);
        EXPECT_TRUE(q.next());
        return QStringLiteral("%1 %2")
            .arg(q.integer(QStringLiteral("elogios")))
            .arg(q.integer(QStringLiteral("reclamacoes")));
    };
    abre();
    EXPECT_EQ(resumo(), QStringLiteral("0 0")) << "the system's numbers name no note here";
    // A note of any other kind counts for no user.
    EXPECT_EQ(linhas([&] { return tela->MontaSintUsuario(); }, {"nmUsuario", "qtdElogio", "qtdReclamacao", "qtdTotal"}),
              QStringList());
    // Written while the screen is open: the counts must follow without building it again, so the
    // two types may not be kept from the moment the screen opened.
    Local->Implantacao->setValue(QStringLiteral("PosServico/TipoInclusaoElogio"), 11);
    Local->Implantacao->setValue(QStringLiteral("PosServico/TipoInclusaoReclamacao"), 12);
    EXPECT_EQ(resumo(), QStringLiteral("6 3"));
    EXPECT_EQ(linhas([&] { return tela->MontaSintUsuario(); }, {"nmUsuario", "qtdElogio", "qtdReclamacao", "qtdTotal"}),
              (QStringList{"ANA 3 2 5", "CARLOS 1 0 1", "CARLOS 0 1 1", QString::fromUtf8("INÁCIO 1 0 1")}));
}

// The same combos filter the rows and decide which level of place names them, so each case checks
// the label as well as the number.
TEST_P(ImpElogiosReclamacoes, ThePlaceOfEachCountFollowsTheCombosChosen)
{
    struct Caso {
        const char* nome;
        const char* regional;
        const char* administrativa;
        const char* filial;
        QStringList linhas;
    };
    // A null leaves that combo alone. The levels agree with each other: LESTE 7 is ADM CENTRO 7,
    // which splits into CENTRO 6 and SUL 1, and with OESTE 2 makes the 9 notes of the summary.
    const Caso casos[] = {
        {"nothing chosen: per regional", nullptr, nullptr, nullptr, {"LESTE 7", "OESTE 2"}},
        {"no regional: per regional whatever else is chosen", nullptr, "ADM NORTE", nullptr, {"OESTE 2"}},
        {"no regional, a branch", nullptr, "ADM CENTRO", "SUL", {"LESTE 1"}},
        {"a regional: per administrative branch", "LESTE", nullptr, nullptr, {"ADM CENTRO 7"}},
        {"a regional and a branch: per administrative branch", "LESTE", nullptr, "CENTRO", {"ADM CENTRO 6"}},
        {"a regional and an administrative branch: per branch", "LESTE", "ADM CENTRO", nullptr, {"CENTRO 6", "SUL 1"}},
        {"all three: per branch", "OESTE", "ADM NORTE", "NORTE", {"NORTE 1"}},
    };
    abre();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Going back to the caption refills the lower combos only when the regional really
        // changes. Between the first three cases it is at 0 already, so the second case's ADM
        // NORTE stays chosen until the third picks its own administrative branch and branch; a new
        // case without a regional has to do the same or come first.
        tela->cbbRegional->setCurrentIndex(0);
        if (caso.regional)
            escolheElogios(tela->cbbRegional, QString::fromLatin1(caso.regional));
        if (caso.administrativa)
            escolheElogios(tela->cbbFilialAdministrativa, QString::fromLatin1(caso.administrativa));
        if (caso.filial)
            escolheElogios(tela->cbbFilial, QString::fromLatin1(caso.filial));
        EXPECT_EQ(linhas([&] { return tela->MontaSintLocal(); }, {"nmLocal", "quantidade"}), caso.linhas);
    }
}

// The dates are tested one after the other, the initial one first, and the emptiness of the period
// last; the focus must land on the field at fault.
TEST_P(ImpElogiosReclamacoes, ChecksTheDatesAndAnEmptyPeriod)
{
    abre();
    FechaPrevias previas;
    tela->medtDtIni->setTexto(QStringLiteral("31/02/2024"));
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Data inicial inválida."));
    EXPECT_EQ(tela->focusWidget(), tela->medtDtIni);
    // A valid initial date lets the run get as far as the final one, which is then left empty.
    tela->medtDtIni->setTexto(QStringLiteral("01/04/2024"));
    tela->medtDtFim->setTexto(QString());
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Data final inválida."));
    EXPECT_EQ(tela->focusWidget(), tela->medtDtFim);
    // Both dates now pass, and April has no notes, so the run ends on the message for an empty
    // result instead of an empty preview.
    tela->medtDtFim->setTexto(QStringLiteral("30/04/2024"));
    tela->btnVisualizarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Sem OS para os filtros selecionados"));
    // Checked once at the end, since the same object has watched all three clicks.
    EXPECT_EQ(previas.abertas, 0);
}

TEST_P(ImpElogiosReclamacoes, EachModePrintsItsTemplate)
{
    // An apostrophe in the operator's name has to come through to the printed page unchanged.
    Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    abre();
    // The printed summary covers all branches: 6 compliments and 3 complaints make 9 notes, and
    // their average, 38 over 9, prints as 4,22 with the decimal comma.
    const QString analitico = pdf("elogios.pdf");
    for (const char* esperado :
         {"Elogios e Reclamações - Analítico", "Período: de 01/03/2024 a 31/03/2024",
          "Regional: -- TODAS AS REGIONAIS --", "Tipo: -- TODOS OS TIPOS --", "EQUIPE ATENCIOSA", "ATRASOU O CORTEJO",
          "CAPELA BONITA", "ANA", "Quantidade: 9", "Nota média: 4,22", "Elogios: 6", "Reclamações: 3",
          "Respostas Pós-Serviço", "ATENDIMENTO ÓTIMO", "NOTA ALTA", "OPERADORA D'ALVA"})
        EXPECT_TRUE(analitico.contains(QString::fromUtf8(esperado))) << esperado << "\n" << analitico.toStdString();
    EXPECT_FALSE(analitico.contains(QStringLiteral("SEM LIGAÇÃO"))) << "an order without a call is not listed";
    EXPECT_FALSE(analitico.contains(QStringLiteral("SEM FILIAL")));

    // The mode is read at the next click, so the same screen and filters print the other template.
    tela->rbSintetico->setChecked(true);
    const QString sintetico = pdf("sintetico.pdf");
    for (const char* esperado : {"Elogios e Reclamações - Sintético", "Por Tipo", "Por Nota", "Por Local",
                                 "Por Usuário do Pós-Serviço", "Por Assunto", "LESTE", "OESTE", "INÁCIO", "ATRASO"})
        EXPECT_TRUE(sintetico.contains(QString::fromUtf8(esperado))) << esperado << "\n" << sintetico.toStdString();
}

// A TEST_P suite runs just the parameters it is instantiated with, so each fixture class here
// needs its own line, derived ones included.
EXQ_INSTANTIATE_DB_TEST(ImpElogiosReclamacoes);

// Whether the period has notes is read off the window's thread (SQLite on a file a second
// connection opens): a reading that runs long shows the progress line, whose "Cancelar"
// interrupts it and leaves the screen as it was; a statement the database refuses gives its
// error; the next run prints the same pages.
class ImpElogiosReclamacoesLido : public ImpElogiosReclamacoes {
protected:
    // A SQLite database in memory normally belongs to the connection that made it, so a second
    // connection would not find the fixture's tables there; a file can be opened by both.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(ImpElogiosReclamacoesLido, CancelarOrARefusedCheckLeavesTheScreenAsItWas)
{
    abre();
    // Both modes go through the same sequence: a good run as reference, a cancelled one, a refused
    // one, and a good one again.
    for (QRadioButton* modo : {tela->rbAnalitico, tela->rbSintetico}) {
        SCOPED_TRACE(modo->objectName().toStdString());
        modo->setChecked(true);
        // The pages without the line of the moment they were printed.
        const auto paginas = [this] {
            QStringList linhas = pdf("elogios.pdf").split(u'\n');
            // That line carries the time of printing and would make two equal reports differ.
            linhas.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("Impresso em")); });
            return linhas;
        };
        const QStringList antes = paginas();
        // Guards the comparison at the end of the loop: an empty text splits into a single line,
        // so two failed prints would otherwise count as equal pages.
        ASSERT_GT(antes.size(), 5);
        // Kept to show that a cancelled run leaves the previous report in place and does not put a
        // new or empty one there.
        const exq::report::Report* ultimo = tela->relatorio();
        exq::test::resetDialogs();
        {
            // The three helpers live in this block alone. Their destructors at its end, in reverse
            // order, come before the steps that follow, which need funInformacaoExtra readable in
            // the ordinary way again.
            const exq::test::TabelaSemFim semFim(db(), QStringLiteral("funInformacaoExtra"));
            exq::test::CancelaLeitura usuario;
            FechaPrevias previas;
            tela->btnVisualizarClick();
            EXPECT_EQ(usuario.canceladas, 1);
            EXPECT_EQ(previas.abertas, 0);
        }
        EXPECT_EQ(dialogs().messages(), QStringList()) << "a cancelled run says nothing";
        EXPECT_EQ(tela->relatorio(), ultimo);

        ASSERT_TRUE(exq::test::ErroSemATabela(db(), QStringLiteral("funInformacaoExtra"), [this] {
            FechaPrevias previas;
            tela->btnVisualizarClick();
            EXPECT_EQ(previas.abertas, 0);
        }));

        // Drops the error the refused statement showed, so that the empty message list below
        // speaks for the last run alone.
        exq::test::resetDialogs();
        EXPECT_EQ(paginas(), antes);
        EXPECT_EQ(dialogs().messages(), QStringList());
    }
}

EXQ_INSTANTIATE_DB_TEST(ImpElogiosReclamacoesLido);

// Opens the after-service count on the month of a pinned clock; the tests change its combos or
// dates and read the rows by user and status.
class ImpPosServicoSintetico : public exq::test::ElogiosFixture {
protected:
    void SetUp() override
    {
        ElogiosFixture::SetUp();
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // The clock is pinned before DataServidor() reads it and before the screen is built, so
        // the period opens as 01/03/2024 to 31/03/2024 whatever day the test runs.
        db().pinClock(QDateTime(QDate(2024, 3, 15), QTime(11, 0)));
        Local->dtServidor = Local->DataServidor();
        tela = std::make_unique<TfrmImpPosServicoSintetico>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        ElogiosFixture::TearDown();
    }

    QStringList linhas()
    {
        // Has to come before MontaRelatorio(), which works from the filters collected here.
        tela->ColetaFiltros();
        return linhasElogios(db(), tela->MontaRelatorio(), {"nmUsuario", "nmStatus", "Qtd"});
    }

    std::unique_ptr<TfrmImpPosServicoSintetico> tela;
};

TEST_P(ImpPosServicoSintetico, TheMonthsCallsPerStatusAndUser)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Pós-Serviço Sintético"));
    EXPECT_EQ(tela->medtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->medtDtFim->Texto(), QStringLiteral("31/03/2024"));
    // Inactive users are not offered, but their calls count.
    const QStringList usuarios = itensElogios(tela->cbbUsuario);
    EXPECT_EQ(usuarios.first(), QString::fromUtf8("-- TODOS OS USUÁRIOS --"));
    // The combo offers logins while the report prints names, which is how a test can choose one of
    // the two users both printed as CARLOS.
    EXPECT_TRUE(usuarios.contains(QStringLiteral("carlos1")));
    EXPECT_FALSE(usuarios.contains(QStringLiteral("inacio")));
    EXPECT_EQ(itensElogios(tela->cbbStatus).first(), QStringLiteral("-- TODOS OS STATUS --"));
    // Four calls in four rows: the two CARLOS rows belong to different users, as the case for
    // carlos1 shows by keeping the pending one alone.
    EXPECT_EQ(linhas(),
              (QStringList{QString::fromUtf8("ANA Concluído 1"), "CARLOS Pendente 1",
                           QString::fromUtf8("CARLOS Concluído 1"), QString::fromUtf8("INÁCIO Não Atende 1")}));

    struct Caso {
        const char* nome;
        // Run inside the loop after the combos and the final date are reset, not when the table is
        // built; it captures by reference and acts on the open screen.
        std::function<void()> ajusta;
        QStringList linhas;
    };
    const Caso casos[] = {
        {"a status",
         [&] { escolheElogios(tela->cbbStatus, QString::fromUtf8("Concluído")); },
         {QString::fromUtf8("ANA Concluído 1"), QString::fromUtf8("CARLOS Concluído 1")}},
        {"a user", [&] { escolheElogios(tela->cbbUsuario, QStringLiteral("carlos1")); }, {"CARLOS Pendente 1"}},
        {"the regional of the order's branch",
         [&] { escolheElogios(tela->cbbRegional, QStringLiteral("OESTE")); },
         {"CARLOS Pendente 1", QString::fromUtf8("CARLOS Concluído 1")}},
        {"a branch",
         [&] { escolheElogios(tela->cbbFilial, QStringLiteral("SUL")); },
         {QString::fromUtf8("INÁCIO Não Atende 1")}},
        {"the first day",
         [&] { tela->medtDtFim->setTexto(QStringLiteral("01/03/2024")); },
         {QString::fromUtf8("ANA Concluído 1"), "CARLOS Pendente 1"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Undoes the previous case, so that each one filters by a single thing and the cases can
        // stand in any order. The casts give the braced list one element type, which the loop
        // needs.
        for (QComboBox* combo : {static_cast<QComboBox*>(tela->cbbRegional), static_cast<QComboBox*>(tela->cbbFilial),
                                 static_cast<QComboBox*>(tela->cbbUsuario), static_cast<QComboBox*>(tela->cbbStatus)})
            combo->setCurrentIndex(0);
        tela->medtDtFim->setTexto(QStringLiteral("31/03/2024"));
        caso.ajusta();
        EXPECT_EQ(linhas(), caso.linhas);
    }
}

// One FechaPrevias watches both clicks: the refused date must leave its count at 0 and the good
// run bring it to 1.
TEST_P(ImpPosServicoSintetico, ChecksItsDatesAndPrints)
{
    FechaPrevias previas;
    tela->medtDtFim->setTexto(QStringLiteral("32/03/2024"));
    tela->btnVisualizar->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Data final inválida."));
    EXPECT_EQ(previas.abertas, 0);
    tela->medtDtFim->setTexto(QStringLiteral("31/03/2024"));
    // Keeps the concluded calls of ANA and one CARLOS; INÁCIO's has another status, so his name on
    // the page would mean that the filter did not reach the printed report.
    escolheElogios(tela->cbbStatus, QString::fromUtf8("Concluído"));
    tela->btnVisualizar->click();
    EXPECT_EQ(previas.abertas, 1);
    ASSERT_TRUE(tela->relatorio());
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("posservico.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, caminho));
    const QString texto = exq::test::report::pdfText(caminho);
    for (const char* esperado : {"Pós-Serviço Sintético", "OS de: 01/03/2024 Até 31/03/2024", "Status: Concluído",
                                 "Usuário Audita: -- TODOS OS USUÁRIOS --", "ANA", "CARLOS", "Total de pós-serviços"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QString::fromUtf8("INÁCIO")));
    EXPECT_TRUE(tela->relatorio()->exportFormats().contains(exq::report::ExportFormat::Xlsx));
}

EXQ_INSTANTIATE_DB_TEST(ImpPosServicoSintetico);

} // namespace
