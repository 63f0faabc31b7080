// The reports of what hangs on an order, on both engines over the deceased list's world: the
// auxiliary items lent (the user's stock places, the lists' ticks and cascades), the requests to
// delete an order and their answers, the observations users wrote, and the orders without the
// death certificate; each run to the preview and its template read back from the PDF.
#include "core/Local.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reports_orders/screens/ufrmImpItensAux.h"
#include "reports_orders/screens/ufrmImpObservacoesOS.h"
#include "reports_orders/screens/ufrmImpOsSemCertidoes.h"
#include "reports_orders/screens/ufrmImpSolicitacoesExclusoes.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reports_orders/TelaDeRelatorio.h"
#include "tests/reports_orders/VinculosOSFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

using exq::test::contem;
using exq::test::dialogs;
using exq::test::escolhe;
using exq::test::FechaPrevias;
using exq::test::linhasDe;
using exq::test::marcasDe;
using exq::test::pdfDaPrevia;
using exq::test::textosDe;

namespace {

// Common base of the four screen fixtures below. It runs the data fixture's SetUp and then puts
// the global Local into a fixed state, so it has to finish before a screen is constructed. A
// derived SetUp calls this one first, asks IsSkipped() and only then builds its screen.
class VinculosOSTela : public exq::test::VinculosOSFixture {
protected:
    void SetUp() override
    {
        VinculosOSFixture::SetUp();
        // A skip raised in the base SetUp ends only that function, not this one. Each level
        // therefore asks again, or it would go on with a world that was not set up.
        if (IsSkipped())
            return;
        Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
        // Pins the server clock, so that expectations do not move with the day the tests run.
        // ImpOsSemCertidoes finds 01/03/2024 in its start date without typing it.
        Local->dtServidor = QDateTime(QDate(2024, 3, 1), QTime(11, 0));
        // The auxiliary items screen fills its lists with this user's places. A test that needs
        // another user changes the id and then opens a new screen.
        Local->idUsuario = operadora;
        // The printed report carries this name, apostrophe included. It differs from the OPERADORA
        // stored for the same user's requests, so finding it in the PDF points to Local and not to
        // a row.
        Local->Nome = QStringLiteral("OPERADORA D'ALVA");
    }
};

// --- Auxiliary items ---

class ImpItensAux : public VinculosOSTela {
protected:
    void SetUp() override
    {
        VinculosOSTela::SetUp();
        if (IsSkipped())
            return;
        abre();
    }
    void TearDown() override
    {
        // gtest destroys the fixture's members only after TearDown has returned. Without this
        // reset the screen would outlive whatever the base TearDown takes down.
        tela.reset();
        VinculosOSTela::TearDown();
    }
    // Kept apart from SetUp so that a test can change the user or the data and open the screen
    // again. make_unique builds the new screen before the assignment destroys the old one, so
    // tests that reopen reset tela first and never have both alive.
    void abre()
    {
        tela = std::make_unique<TfrmImpItensAux>();
        tela->show();
        tela->medtEdtDtIni->setTexto(QStringLiteral("01/03/2024"));
        tela->medtEdtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
    // "cdOS item qtd" per row of the list.
    QStringList itens()
    {
        // The statement is built from the filters gathered here, not from the widgets directly.
        // Left out, a tick changed since the last call would not reach MontaItens.
        tela->ColetaFiltros();
        // The rows come back in the order of the query and are compared as a list, so the
        // expectations pin the sorting as well as the content.
        return linhasDe(db(), tela->MontaItens(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3")
                .arg(q.integer(QStringLiteral("cdOS")))
                .arg(q.text(QStringLiteral("nmItemAuxiliar")))
                .arg(q.integer(QStringLiteral("qtdItem")));
        });
    }
    // Same steps as itens() over the summary statement. Here qtdItem counts loans: CADEIRA went
    // out as 10 and 5 pieces, on two orders, and gives "CADEIRA 2".
    QStringList resumo()
    {
        tela->ColetaFiltros();
        return linhasDe(db(), tela->MontaResumo(), [](exq::db::Query& q) {
            return q.text(QStringLiteral("nmItemAuxiliar")) + u' ' +
                   QString::number(q.integer(QStringLiteral("qtdItem")));
        });
    }
    // Owned by the fixture and rebuilt by abre(). Lambdas that use it read the member when they
    // are called, so they act on the screen open at that moment.
    std::unique_ptr<TfrmImpItensAux> tela;
};

TEST_P(ImpItensAux, ShowsTheUsersPlacesTickedAndTheTypesUnticked)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Relatórios de Itens Auxiliares"));
    // A second screen, because abre() has already typed dates into tela. This one shows the state
    // right after opening.
    TfrmImpItensAux nova;
    nova.show();
    // An empty masked edit still returns its mask, blanks and slashes, so emptiness is compared
    // with that text and not with an empty string.
    EXPECT_EQ(nova.medtEdtDtIni->Texto(), QStringLiteral("  /  /    ")) << "the dates start empty";
    EXPECT_EQ(nova.medtEdtDtFim->Texto(), QStringLiteral("  /  /    "));
    // The regionals of the user's places (not SUL's, another user's), every one ticked.
    EXPECT_EQ(marcasDe(nova.clbRegionais), (QStringList{QStringLiteral("*LESTE"), QStringLiteral("*OESTE")}));
    // marcasDe puts an asterisk before a ticked row and leaves an unticked one bare, so one
    // comparison covers names, order and ticks.
    EXPECT_EQ(marcasDe(nova.clbFiliaisAdm),
              (QStringList{QStringLiteral("*ADM CAPITAL"), QStringLiteral("*ADM INTERIOR")}));
    // A branch without an administrative branch drops out of the ticked administrative ones.
    EXPECT_EQ(marcasDe(nova.clbFiliais), (QStringList{QStringLiteral("*CENTRO"), QStringLiteral("*NORTE")}));
    EXPECT_EQ(marcasDe(nova.clbTiposdeOS), (QStringList{QStringLiteral("PARTICULAR"), QStringLiteral("PLANO")}));
    // The types box starts checked like the others although no type under it is ticked. A first
    // click on it therefore switches it off and ticks nothing.
    for (const QCheckBox* caixa : {nova.chbRegionais, nova.chkFilialAdm, nova.chbFiliais, nova.chbTiposDeOS})
        EXPECT_TRUE(caixa->isChecked()) << caixa->objectName().toStdString();
    EXPECT_EQ(nova.chbTiposDeOS->text(), QStringLiteral("Seleciona Todos"));
}

TEST_P(ImpItensAux, ListsTheItemsOfTheTickedPlacesAndCountsThem)
{
    // No type is ticked here, yet orders of both types come out: 1002 is PARTICULAR and 1001 is
    // not. An empty choice of types means no restriction by type.
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("1001 CADEIRA 10"), QStringLiteral("1001 CASTIÇAL 2"),
                                    QStringLiteral("1002 CADEIRA 5"), QStringLiteral("1003 CASTIÇAL 1")}));
    // How many times each item was lent, not how many pieces.
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("CADEIRA 2"), QStringLiteral("CASTIÇAL 2")}));
    // Each column of the item tables once, with the order's branch and regional.
    tela->ColetaFiltros();
    // MontaItens is called twice, once for the text and once for the parameters. The two fit
    // together because the filters do not change between the calls.
    exq::db::Query q(db(), tela->MontaItens().sql, tela->MontaItens().params);
    // The reads below need a current row, so the test stops here without one. By the order checked
    // above, the first row is CADEIRA on order 1001.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("idItemAuxiliar")), item[QStringLiteral("CADEIRA")]);
    EXPECT_EQ(q.integer(QStringLiteral("idOS")), os[1001]);
    EXPECT_EQ(q.text(QStringLiteral("nmFilial")), QStringLiteral("CENTRO"));
    EXPECT_EQ(q.text(QStringLiteral("nmRegional")), QStringLiteral("LESTE"));
    EXPECT_EQ(q.integer(QStringLiteral("idRegional")), regional[QStringLiteral("LESTE")]);
    EXPECT_EQ(q.dateTime(QStringLiteral("dtOS")), QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
}

TEST_P(ImpItensAux, EveryListUntickedStaysWithinTheUsersPlaces)
{
    // The boxes start checked, so one click on each unticks its whole list.
    tela->chbRegionais->click();
    tela->chkFilialAdm->click();
    // With no regional and no administrative branch ticked, every branch of the user's places.
    EXPECT_EQ(marcasDe(tela->clbFiliais), (QStringList{QStringLiteral("*CENTRO"), QStringLiteral("*NORTE"),
                                                       QStringLiteral("*SÃO JOÃO D'ALIANÇA")}));
    tela->chbFiliais->click();
    // The types list is among them without a click, since its rows start unticked. From here on no
    // list gives the statement a key to filter by.
    for (const exq::CheckList* lista : {tela->clbRegionais, tela->clbFiliaisAdm, tela->clbFiliais, tela->clbTiposdeOS})
        EXPECT_TRUE(Local->ChavesClbLista(lista).isEmpty()) << lista->objectName().toStdString();
    // SUL's order (another user's place) stays out.
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("1001 CADEIRA 10"), QStringLiteral("1001 CASTIÇAL 2"),
                                    QStringLiteral("1002 CADEIRA 5"), QStringLiteral("1003 CASTIÇAL 1")}));
    // The summary has a statement of its own, so its limit to the user's places is checked
    // separately from the list's.
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("CADEIRA 2"), QStringLiteral("CASTIÇAL 2")}));
}

TEST_P(ImpItensAux, AUserWithoutPlacesGetsNothing)
{
    // The old screen was filled for the former user. It goes first, then the user and the rows
    // change, and only then is a new one opened.
    tela.reset();
    Local->idUsuario = atendente; // only SUL's place, which holds no regional
    // Takes away the one place this user has, so the lists of the new screen have nothing to load.
    db().exec(QStringLiteral("DELETE FROM estUsuarioLocal WHERE idUsuario = :u"), {{":u", atendente}});
    abre();
    EXPECT_EQ(tela->clbRegionais->count(), 0);
    EXPECT_EQ(tela->clbFiliais->count(), 0);
    // Empty lists give no keys, just as unticked ones do. The result must still be no row, and not
    // the rows of every place.
    EXPECT_EQ(itens(), QStringList());
    EXPECT_EQ(resumo(), QStringList());
}

TEST_P(ImpItensAux, TheTypesBoxOffThenOnTicksEveryType)
{
    // The box goes from checked to unchecked, and the types, already unticked, stay as they are.
    // Only the second click, which checks it again, ticks them.
    tela->chbTiposDeOS->click();
    EXPECT_EQ(marcasDe(tela->clbTiposdeOS), (QStringList{QStringLiteral("PARTICULAR"), QStringLiteral("PLANO")}));
    tela->chbTiposDeOS->click();
    EXPECT_EQ(marcasDe(tela->clbTiposdeOS), (QStringList{QStringLiteral("*PARTICULAR"), QStringLiteral("*PLANO")}));
    tela->ColetaFiltros();
    // ColetaFiltros stores the keys of the ticked types in the order of the list, so PARTICULAR
    // comes before PLANO.
    EXPECT_EQ(tela->TipoOS, (QList<int>{tipo[QStringLiteral("PARTICULAR")], tipo[QStringLiteral("PLANO")]}));
    // One type: only its orders.
    tela->clbTiposdeOS->item(1)->setCheckState(Qt::Unchecked);
    // Row 1 was PLANO, so PARTICULAR alone stays ticked. Orders 1001 and 1003 drop out and 1002
    // remains.
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("1002 CADEIRA 5")}));
}

TEST_P(ImpItensAux, EachCascadeRefillsTheListsBelowTicked)
{
    // One action on a freshly opened screen, with the marks expected in the administrative and
    // branch lists and the items the statement then returns.
    struct Caso {
        const char* nome;
        std::function<void()> clica;
        QStringList administrativas;
        QStringList filiais;
        QStringList itens;
    };
    // The lambdas reach tela through the fixture, so the table can be written before the loop
    // replaces the screen. Row 1 of the regionals is OESTE and row 0 of the administrative
    // branches is ADM CAPITAL.
    const Caso casos[] = {
        {"a regional unticked",
         [&] { tela->clbRegionais->item(1)->setCheckState(Qt::Unchecked); },
         {QStringLiteral("*ADM CAPITAL")},
         {QStringLiteral("*CENTRO")},
         {QStringLiteral("1001 CADEIRA 10"), QStringLiteral("1001 CASTIÇAL 2")}},
        {"every administrative branch unticked by its box",
         [&] { tela->chkFilialAdm->click(); },
         {QStringLiteral("ADM CAPITAL"), QStringLiteral("ADM INTERIOR")},
         {QStringLiteral("*CENTRO"), QStringLiteral("*NORTE"), QStringLiteral("*SÃO JOÃO D'ALIANÇA")},
         {QStringLiteral("1001 CADEIRA 10"), QStringLiteral("1001 CASTIÇAL 2"), QStringLiteral("1002 CADEIRA 5"),
          QStringLiteral("1003 CASTIÇAL 1")}},
        {"an administrative branch unticked",
         [&] { tela->clbFiliaisAdm->item(0)->setCheckState(Qt::Unchecked); },
         {QStringLiteral("ADM CAPITAL"), QStringLiteral("*ADM INTERIOR")},
         {QStringLiteral("*NORTE")},
         {QStringLiteral("1002 CADEIRA 5"), QStringLiteral("1003 CASTIÇAL 1")}},
        {"the regionals' box off then on",
         [&] {
             // CENTRO is unticked by hand first. It is expected ticked at the end, which shows
             // that the clicks below refill the branch list and do not keep its earlier marks.
             tela->clbFiliais->item(0)->setCheckState(Qt::Unchecked);
             // This click unticks the regionals and the next one ticks them again; both pass
             // through the cascade.
             tela->chbRegionais->click();
             tela->chbRegionais->click();
         },
         {QStringLiteral("*ADM CAPITAL"), QStringLiteral("*ADM INTERIOR")},
         {QStringLiteral("*CENTRO"), QStringLiteral("*NORTE")},
         {QStringLiteral("1001 CADEIRA 10"), QStringLiteral("1001 CASTIÇAL 2"), QStringLiteral("1002 CADEIRA 5"),
          QStringLiteral("1003 CASTIÇAL 1")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Every case starts from a new screen. Otherwise the ticks removed by one case would still
        // narrow the next.
        tela.reset();
        abre();
        caso.clica();
        EXPECT_EQ(marcasDe(tela->clbFiliaisAdm), caso.administrativas);
        EXPECT_EQ(marcasDe(tela->clbFiliais), caso.filiais);
        // The lists show what the user sees, the items what the query receives. Checking both ties
        // the ticks to the keys gathered from them.
        EXPECT_EQ(itens(), caso.itens);
    }
}

TEST_P(ImpItensAux, ARunShowsTheVariablesItemsAndSummary)
{
    // Ticks PLANO alone. The report prints it after "Local:", and order 1002, which is PARTICULAR,
    // must be missing from the text.
    tela->clbTiposdeOS->item(1)->setCheckState(Qt::Checked);
    int abertas = 0;
    // pdfDaPrevia performs the click, returns the text of the report's PDF and leaves in abertas
    // how many previews opened.
    const QString texto = pdfDaPrevia(
        *tela, [&] { tela->btnVisualizarClick(); }, &abertas);
    // Checked before the text: a message here would tell why a run stopped, which an empty text
    // alone would not.
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(abertas, 1);
    contem(texto, {QStringLiteral("Relatório de Itens Auxiliares por OS"),
                   QStringLiteral("Período: de 01/03/2024 a 02/03/2024"), QStringLiteral("Regional: LESTE, OESTE"),
                   QStringLiteral("Filial: CENTRO, NORTE"), QStringLiteral("Local: PLANO"), QStringLiteral("CASTIÇAL"),
                   QStringLiteral("Resumo por Item Auxiliar"), QStringLiteral("OPERADORA D'ALVA")});
    EXPECT_FALSE(texto.contains(QStringLiteral("1002"))) << "a private order";
    // Nothing ticked: the caption names nothing after its prefix.
    tela->clbTiposdeOS->item(1)->setCheckState(Qt::Unchecked);
    // With no type ticked the run still goes through, now over every type, and the caption has no
    // name to show.
    const QString vazio = pdfDaPrevia(*tela, [&] { tela->btnVisualizarClick(); });
    // Multiline mode lets ^ and $ match at the ends of one line, so "Local: PLANO" would fail. The
    // optional blank accepts the line with or without the space after the colon.
    EXPECT_TRUE(vazio.contains(QRegularExpression(QStringLiteral("^Local: ?$"), QRegularExpression::MultilineOption)))
        << vazio.toStdString();
}

TEST_P(ImpItensAux, BadDatesStopTheRunWithTheirMessage)
{
    // One date is missing and the other, 31/02/2024, has the right shape but does not exist, so
    // filling in the mask is not enough to pass. The wrong field differs between the cases and so
    // does the message.
    const std::tuple<const char*, const char*, const char*> casos[] = {
        {"", "02/03/2024", "A data inicial é inválida!"},
        {"01/03/2024", "31/02/2024", "A data final é inválida!"},
    };
    for (const auto& [inicio, fim, mensagem] : casos) {
        SCOPED_TRACE(mensagem);
        // The scripted dialogs collect messages across the loop. Without the reset the second case
        // would also find the first one's message.
        exq::test::resetDialogs();
        tela->medtEdtDtIni->setTexto(QString::fromLatin1(inicio));
        tela->medtEdtDtFim->setTexto(QString::fromLatin1(fim));
        int abertas = 0;
        pdfDaPrevia(
            *tela, [&] { tela->btnVisualizarClick(); }, &abertas);
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        // value(0) gives a default entry when nothing was shown, so a missing dialog fails the
        // check instead of reading past the end of the list.
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        EXPECT_EQ(abertas, 0);
    }
}

// TEST_P only registers the bodies. The suite needs this instantiation to receive its database
// parameter and run, so a new suite needs its own line.
EXQ_INSTANTIATE_DB_TEST(ImpItensAux);

// --- Deletion requests ---

class ImpSolicitacaoExclusoes : public VinculosOSTela {
protected:
    void SetUp() override
    {
        VinculosOSTela::SetUp();
        if (IsSkipped())
            return;
        // Built only after the base has set Local and the skip has been ruled out. No test of this
        // suite changes the user, so the screen is opened once here.
        tela = std::make_unique<TfrmImpSolicitacaoExclusoes>();
        tela->show();
        tela->edtDtIni->setTexto(QStringLiteral("01/03/2024"));
        tela->edtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
    void TearDown() override
    {
        // The screen goes before the world it reads from, as in the other suites.
        tela.reset();
        VinculosOSTela::TearDown();
    }
    // "idOS status motivo | solicitante | atendida | atendimento | atendente" per request.
    QStringList pedidos()
    {
        // Gathers the status and the dates at each call, so a test may change a widget and simply
        // ask for the rows again.
        tela->ColetaFiltros();
        return linhasDe(db(), tela->MontaRelatorio(), [](exq::db::Query& q) {
            // The order id fills %1 first. The six texts then go in through a single arg call,
            // which replaces all its places at once, so a percent sign inside a reason or an
            // answer is not taken for a place.
            return QStringLiteral("%1 %2 %3 | %4 | %5 | %6 | %7")
                .arg(q.integer(QStringLiteral("idOS")))
                .arg(q.text(QStringLiteral("nmStatus")), q.text(QStringLiteral("dsMotivo")),
                     q.text(QStringLiteral("Solicitante")), q.text(QStringLiteral("dtAtendida")),
                     q.text(QStringLiteral("dsAtendimento")), q.text(QStringLiteral("Atendente")));
        });
    }
    std::unique_ptr<TfrmImpSolicitacaoExclusoes> tela;
};

TEST_P(ImpSolicitacaoExclusoes, ListsTheRequestsWithTheirAnswersByStatus)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Solicitações de Exclusões"));
    EXPECT_EQ(textosDe(tela->cbbStatus), (QStringList{QStringLiteral("-- TODOS OS STATUS --"),
                                                      QStringLiteral("ATENDIDA"), QStringLiteral("PENDENTE")}));
    // A pending request has no answer date, answer or answering user. Those three columns read as
    // empty text and leave only the separators.
    const QString pendente = QStringLiteral("%1 PENDENTE ERRO DE DIGITAÇÃO | OPERADORA |  |  | ").arg(os[1001]);
    // A refused request counts as ATENDIDA too: the status tells that it was answered, not that
    // the order was deleted. Order 1002 therefore still exists and has its id in os.
    const QString negada = QStringLiteral("%1 ATENDIDA OS EM DUPLICIDADE | OPERADORA | 02/03/2024 | "
                                          "NEGADA: OS COM PARCELAS | ATENDENTE D'OESTE")
                               .arg(os[1002]);
    // The granted request stays listed, though its order is gone.
    const QString removida =
        QStringLiteral("9999 ATENDIDA CADASTRO INDEVIDO | OPERADORA | 01/03/2024 | OS REMOVIDA | ATENDENTE D'OESTE");
    // The expected lists keep the same relative order with and without a status, so the filter
    // only removes rows.
    const std::pair<const char*, QStringList> casos[] = {
        {"-- TODOS OS STATUS --", {pendente, negada, removida}},
        {"PENDENTE", {pendente}},
        {"ATENDIDA", {negada, removida}},
    };
    for (const auto& [status, esperados] : casos) {
        SCOPED_TRACE(status);
        // Chooses the entry by its text, as a user would. The cases follow each other on one
        // screen, each replacing the status of the one before.
        escolhe(tela->cbbStatus, QString::fromLatin1(status));
        EXPECT_EQ(pedidos(), esperados);
    }
    // The request of 05/03 falls outside; the end day is whole.
    escolhe(tela->cbbStatus, QStringLiteral("PENDENTE"));
    // Moving the end from 02/03 to 05/03 takes the pending requests from one to two. The second
    // was made on the new last day itself, so the statement must reach past that day's midnight.
    tela->edtDtFim->setTexto(QStringLiteral("05/03/2024"));
    EXPECT_EQ(pedidos().size(), 2);
}

TEST_P(ImpSolicitacaoExclusoes, ARunShowsTheRequestsAndTheStatus)
{
    // Any status but the first entry would do to show filtering; this one keeps both answered
    // requests, the refused and the granted, in the printout.
    escolhe(tela->cbbStatus, QStringLiteral("ATENDIDA"));
    int abertas = 0;
    const QString texto = pdfDaPrevia(
        *tela, [&] { tela->btnVisualizarClick(); }, &abertas);
    EXPECT_EQ(abertas, 1);
    contem(texto,
           {QStringLiteral("Solicitações de Exclusões de OS"), QStringLiteral("Período: de 01/03/2024 a 02/03/2024"),
            QStringLiteral("Status: ATENDIDA"), QStringLiteral("NEGADA: OS COM PARCELAS"),
            QStringLiteral("OS REMOVIDA"), QStringLiteral("CADASTRO INDEVIDO")});
    // This reason belongs to the pending request of order 1001, which the chosen status leaves
    // out.
    EXPECT_FALSE(texto.contains(QStringLiteral("ERRO DE DIGITA")));
    // The whole list is compared, so adding, dropping or reordering a format shows up here.
    EXPECT_EQ(tela->relatorio()->exportFormats(),
              (QList<exq::report::ExportFormat>{exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf,
                                                exq::report::ExportFormat::Xlsx}));
}

TEST_P(ImpSolicitacaoExclusoes, BadDatesStopTheRunWithTheirMessage)
{
    // The first case lacks the start date and the second has month 13. The texts are compared
    // exactly and end without the exclamation mark that the auxiliary items screen uses.
    const std::tuple<const char*, const char*, const char*> casos[] = {
        {"", "02/03/2024", "A data inicial é inválida"},
        {"01/03/2024", "02/13/2024", "A data final é inválida"},
    };
    for (const auto& [inicio, fim, mensagem] : casos) {
        SCOPED_TRACE(mensagem);
        // Clears the messages of the previous case, so that exactly one is expected each time.
        exq::test::resetDialogs();
        tela->edtDtIni->setTexto(QString::fromLatin1(inicio));
        tela->edtDtFim->setTexto(QString::fromLatin1(fim));
        int abertas = 0;
        pdfDaPrevia(
            *tela, [&] { tela->btnVisualizarClick(); }, &abertas);
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Error);
        // The message alone is not enough: the run must also stop before a preview opens.
        EXPECT_EQ(abertas, 0);
    }
}

EXQ_INSTANTIATE_DB_TEST(ImpSolicitacaoExclusoes);

// --- Observations ---

class ObservacoesOS : public VinculosOSTela {
protected:
    void SetUp() override
    {
        VinculosOSTela::SetUp();
        if (IsSkipped())
            return;
        // This screen is shared by all the steps of a test, so a test that tries several filters
        // has to put them back itself.
        tela = std::make_unique<TfrmObservacoesOS>();
        tela->show();
        tela->edtInicio->setTexto(QStringLiteral("01/03/2024"));
        tela->edtFim->setTexto(QStringLiteral("02/03/2024"));
    }
    void TearDown() override
    {
        tela.reset();
        VinculosOSTela::TearDown();
    }
    // "adm / filial cdOS usuario: first line" per observation.
    QStringList observacoes()
    {
        // Has to come before MontaRelatorio, which works from the gathered company, coordinator,
        // branches and dates.
        tela->ColetaFiltros();
        return linhasDe(db(), tela->MontaRelatorio(), [](exq::db::Query& q) {
            // An observation may run over several lines. section keeps the part before the first
            // line break, so the five-line one is expected as "LINHA UM".
            return QStringLiteral("%1 / %2 %3 %4: %5")
                .arg(q.text(QStringLiteral("nmFilialAdministrativa")), q.text(QStringLiteral("nmFilial")))
                .arg(q.integer(QStringLiteral("cdOS")))
                .arg(q.text(QStringLiteral("nmLogin")), q.text(QStringLiteral("dsObservacao")).section(u'\n', 0, 0));
        });
    }
    std::unique_ptr<TfrmObservacoesOS> tela;
};

TEST_P(ObservacoesOS, OneRowPerObservationUnderTheReceivingBranch)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Observações OS"));
    // Order 1001 appears under SUL here, although the auxiliary items report gives it CENTRO: this
    // list goes by the branch that received the order.
    const QStringList todas = {QStringLiteral("ADM CAPITAL / SUL 1001 operadora: FAMÍLIA PEDIU VELÓRIO À NOITE"),
                               QStringLiteral("ADM CAPITAL / SUL 1001 operadora: LINHA UM"),
                               QStringLiteral("ADM CAPITAL / SUL 1001 operadora: CORPO LIBERADO D'IML"),
                               QStringLiteral("ADM INTERIOR / NORTE 1003 operadora: AGUARDANDO DOCUMENTOS")};
    EXPECT_EQ(observacoes(), todas) << "three on 1001, none on 1002";
    // The field escolhe hides the helper of the same name only inside the struct. The lambdas are
    // written in the test body, where escolhe still means the helper.
    struct Caso {
        const char* nome;
        std::function<void()> escolhe;
        QStringList esperadas;
    };
    // The coordinator's only branch is CENTRO, while the observations sit under SUL and NORTE, so
    // he gets none. The last case ends the period on 01/03 and loses the note on order 1003.
    const Caso casos[] = {
        {"a company", [&] { escolhe(tela->cbbEmpresa, QStringLiteral("FUNERÁRIA OESTE")); }, {todas[3]}},
        {"a coordinator: no branch of his received an order",
         [&] { escolhe(tela->cbbCoordenador, QStringLiteral("COORD. ANA")); },
         {}},
        {"an administrative branch", [&] { escolhe(tela->cbbFilialAdministrativa, QStringLiteral("ADM CAPITAL")); },
         todas.mid(0, 3)},
        {"a branch", [&] { escolhe(tela->cbbFilial, QStringLiteral("NORTE")); }, {todas[3]}},
        {"one day", [&] { tela->edtFim->setTexto(QStringLiteral("01/03/2024")); }, todas.mid(0, 3)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.escolhe();
        EXPECT_EQ(observacoes(), caso.esperadas);
        // Index 0 is the entry for all. The company goes first because changing it refills the
        // lists below it; without this step the filters of successive cases would add up.
        for (QComboBox* combo :
             {tela->cbbEmpresa, tela->cbbCoordenador, tela->cbbFilialAdministrativa, tela->cbbFilial})
            combo->setCurrentIndex(0);
        // Undoes the last case's change of the end date, which the combos do not cover.
        tela->edtFim->setTexto(QStringLiteral("02/03/2024"));
    }
}

// An order's observations under its date by their author's name, whoever wrote first; a note
// written under a person who is not a user is no row.
TEST_P(ObservacoesOS, AnOrdersObservationsByTheirAuthorsNameAndOnlyUsers)
{
    // Adds a note to order 1003 at 23:00 on 02/03, the last day of the period. It is found only
    // because the end day counts in full.
    const auto escreve = [&](int autor, const QString& texto) {
        db().exec(QStringLiteral("INSERT INTO funObservacaoOS (idOS, idUsuario, dsObservacao, dtObservacao) "
                                 "VALUES (:o, :u, :t, :d)"),
                  {{":o", os[1003]}, {":u", autor}, {":t", texto}, {":d", QDateTime(QDate(2024, 3, 2), QTime(23, 0))}});
    };
    // Inserted after the fixture's note by operadora, yet expected above it: within the order and
    // date the author's name decides, and atendente sorts before operadora.
    escreve(atendente, QStringLiteral("CONFERIDO"));
    // The id is that of a person with no user behind it. The insert succeeds, and the statement is
    // what must leave the row out.
    escreve(pessoa(QStringLiteral("CLIENTE")), QStringLiteral("NÃO É USUÁRIO"));
    // Narrows the list to NORTE, so the three observations on order 1001 stay out of the
    // comparison.
    escolhe(tela->cbbFilial, QStringLiteral("NORTE"));
    EXPECT_EQ(observacoes(),
              (QStringList{QStringLiteral("ADM INTERIOR / NORTE 1003 atendente: CONFERIDO"),
                           QStringLiteral("ADM INTERIOR / NORTE 1003 operadora: AGUARDANDO DOCUMENTOS")}));
}

TEST_P(ObservacoesOS, ACompanyNarrowsTheListsBelowIt)
{
    EXPECT_EQ(textosDe(tela->cbbEmpresa),
              (QStringList{QStringLiteral("-- TODAS AS EMPRESAS --"), QStringLiteral("FUNERÁRIA LESTE"),
                           QStringLiteral("FUNERÁRIA OESTE")}));
    EXPECT_EQ(textosDe(tela->cbbCoordenador),
              (QStringList{QStringLiteral("-- TODOS OS COORDENADORES --"), QStringLiteral("COORD. ANA")}));
    // Four branches and the entry for all.
    EXPECT_EQ(tela->cbbFilial->count(), 5);
    // One change at the top refills both lists below: the administrative ones keep ADM CAPITAL and
    // the branches CENTRO and SUL.
    escolhe(tela->cbbEmpresa, QStringLiteral("FUNERÁRIA LESTE"));
    EXPECT_EQ(textosDe(tela->cbbFilialAdministrativa),
              (QStringList{QStringLiteral("-- TODAS AS FILIAIS ADM. --"), QStringLiteral("ADM CAPITAL")}));
    EXPECT_EQ(textosDe(tela->cbbFilial),
              (QStringList{QStringLiteral("-- TODAS AS FILIAIS --"), QStringLiteral("CENTRO"), QStringLiteral("SUL")}));
    // The coordinator refills nothing by itself; it narrows at the next change above.
    escolhe(tela->cbbCoordenador, QStringLiteral("COORD. ANA"));
    // Still three entries, as the company left them, although the coordinator has only CENTRO.
    EXPECT_EQ(tela->cbbFilial->count(), 3);
    // This change refills the branches and now takes the coordinator into account. SUL drops out
    // and the count goes from three to two.
    escolhe(tela->cbbFilialAdministrativa, QStringLiteral("ADM CAPITAL"));
    EXPECT_EQ(textosDe(tela->cbbFilial),
              (QStringList{QStringLiteral("-- TODAS AS FILIAIS --"), QStringLiteral("CENTRO")}));
}

TEST_P(ObservacoesOS, AnEmptyOrWrongDateIsRefusedAndNoQueryRuns)
{
    // An empty start, an empty end and a day that February does not have. All three get the same
    // message, so the text does not tell which field is wrong.
    const std::pair<const char*, const char*> casos[] = {
        {"", "02/03/2024"}, {"01/03/2024", ""}, {"30/02/2024", "02/03/2024"}};
    for (const auto& [inicio, fim] : casos) {
        SCOPED_TRACE(std::string(inicio) + " - " + fim);
        exq::test::resetDialogs();
        tela->edtInicio->setTexto(QString::fromLatin1(inicio));
        tela->edtFim->setTexto(QString::fromLatin1(fim));
        int abertas = 0;
        pdfDaPrevia(
            *tela, [&] { tela->btnVisualizarClick(); }, &abertas);
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Data inválida, verifique.")});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
        EXPECT_EQ(abertas, 0);
        // relatorio() is null until a run has built a report. The same screen serves all the
        // cases, so this also shows that no earlier one got that far.
        EXPECT_EQ(tela->relatorio(), nullptr);
        // The busy window must not stay behind when the run is refused.
        EXPECT_TRUE(Local->LCarregando.isNull());
    }
}

// The screen with a statement the database refuses.
class ObservacoesOSComErro : public TfrmObservacoesOS {
protected:
    // Replaces the screen's list of queries with a single one whose table does not exist. The
    // dates, the click and the error handling remain those of the real screen, so the failure
    // comes from the database itself.
    QList<Consulta> MontaConsultas() override
    {
        return {{QStringLiteral("Relatorio"),
                 QStringLiteral("erro.sql"),
                 {QStringLiteral("SELECT cdOS FROM funOSQueNaoExiste"), {}}}};
    }
};

TEST_P(ObservacoesOS, TheBusyWindowIsClosedAfterTheRunAndOnAFailingQuery)
{
    // Starts as true, so the check below also fails if the callback never runs.
    bool aguardeNaPrevia = true;
    // The callback looks at the busy window while the preview is open. After the click has
    // returned it would be too late to tell whether the window had covered the preview.
    FechaPrevias previas([&](exq::report::ReportPreview&) { aguardeNaPrevia = !Local->LCarregando.isNull(); });
    tela->btnVisualizarClick();
    EXPECT_EQ(previas.abertas, 1);
    EXPECT_FALSE(aguardeNaPrevia);
    EXPECT_TRUE(Local->LCarregando.isNull());
    EXPECT_TRUE(tela->relatorio()->exportFormats().isEmpty()) << "no export on this screen";

    // A refused statement: the message, no preview, no busy window.
    ObservacoesOSComErro comErro;
    // A screen of its own, with valid dates: without them the run would stop at the date check and
    // never send the statement.
    comErro.show();
    comErro.edtInicio->setTexto(QStringLiteral("01/03/2024"));
    comErro.edtFim->setTexto(QStringLiteral("02/03/2024"));
    comErro.btnVisualizarClick();
    // The counter still watches and keeps the first run's preview, so 1 means that the failing run
    // opened none.
    EXPECT_EQ(previas.abertas, 1);
    // first() needs a message to exist, so the test stops here if there is none.
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("ACONTECEU UM ERRO")))
        << dialogs().messages().first().toStdString();
    EXPECT_TRUE(Local->LCarregando.isNull());
    // A failed run leaves no report behind that could be exported.
    EXPECT_EQ(comErro.relatorio(), nullptr);
}

TEST_P(ObservacoesOS, TheTemplateGroupsTheRowsAndALongObservationPushesTheNextDown)
{
    // Keeps just the three observations on order 1001. The five-line one is then followed by
    // another of the same group, which the position checks below rely on.
    escolhe(tela->cbbEmpresa, QStringLiteral("FUNERÁRIA LESTE"));
    // Closes the preview as it opens, so that the click returns and the report can be exported
    // from the screen afterwards.
    FechaPrevias previas;
    tela->btnVisualizarClick();
    ASSERT_NE(tela->relatorio(), nullptr);
    // The directory and the PDF in it are removed when the test ends.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("observacoes.pdf"));
    ASSERT_TRUE(tela->relatorio()->exportTo(exq::report::ExportFormat::Pdf, pdf));
    // "Filial:" occurs twice in different roles: with the entry for all it is the chosen filter,
    // and with SUL it is the heading of a group.
    contem(exq::test::report::pdfText(pdf),
           {QStringLiteral("Observações OS"), QStringLiteral("De: 01/03/2024 até 02/03/2024"),
            QStringLiteral("Empresa: FUNERÁRIA LESTE"), QStringLiteral("Coordenador: -- TODOS OS COORDENADORES --"),
            QStringLiteral("Filial Adm.: -- TODAS AS FILIAIS ADM. --"),
            QStringLiteral("Filial: -- TODAS AS FILIAIS --"), QStringLiteral("Filial Administrativa: ADM CAPITAL"),
            QStringLiteral("Filial: SUL"), QStringLiteral("CORPO LIBERADO D'IML"), QStringLiteral("OPERADORA")});
    // The plain text cannot show overlap, so the words are read again with their boxes and pages.
    const auto palavras = exq::test::report::pdfWords(pdf);
    // The five lines one under the other.
    double acima = -1;
    for (const char* linha : {"UM", "DOIS", "TRÊS", "QUATRO", "CINCO"}) {
        const auto& palavra = exq::test::report::findWord(palavras, QString::fromUtf8(linha));
        // Each word must start below the limit left by the one before. The initial -1 lets the
        // first pass.
        EXPECT_GT(palavra.box.top(), acima) << linha;
        // Half a unit of tolerance for boxes that touch: after a bottom at 100, the next top may
        // be anything above 99.5.
        acima = palavra.box.bottom() - 0.5;
    }
    const auto& cinco = exq::test::report::findWord(palavras, QStringLiteral("CINCO"));
    // The next observation's row starts under the long one's last line.
    const auto& corpo = exq::test::report::findWord(palavras, QStringLiteral("CORPO"));
    EXPECT_GE(corpo.box.top(), cinco.box.bottom());
    // Heights can be compared only within one page. If the rows fell on different pages, the check
    // above would prove nothing.
    EXPECT_EQ(cinco.page, corpo.page);
}

EXQ_INSTANTIATE_DB_TEST(ObservacoesOS);

// --- Orders without the death certificate ---

class ImpOsSemCertidoes : public VinculosOSTela {
protected:
    void SetUp() override
    {
        VinculosOSTela::SetUp();
        if (IsSkipped())
            return;
        tela = std::make_unique<TfrmImpOsSemCertidoes>();
        tela->show();
        // Only the end is typed. The start stays as the screen filled it, which the first test
        // checks.
        tela->medtDtFim->setTexto(QStringLiteral("02/03/2024"));
    }
    void TearDown() override
    {
        tela.reset();
        VinculosOSTela::TearDown();
    }
    // "cdOS regional prestadora recebedora usuario" per order.
    QStringList ordensSemCertidao()
    {
        // Reads the combos and dates afresh, so each call reflects the choices made just before
        // it.
        tela->ColetaFiltros();
        return linhasDe(db(), tela->MontaRelatorio(), [](exq::db::Query& q) {
            return QStringLiteral("%1 %2 %3 %4 %5")
                .arg(q.integer(QStringLiteral("cdOS")))
                .arg(q.text(QStringLiteral("nmRegional")), q.text(QStringLiteral("nmFilial")),
                     q.text(QStringLiteral("FilialRecebedora")), q.text(QStringLiteral("nmUsuario")));
        });
    }
    std::unique_ptr<TfrmImpOsSemCertidoes> tela;
};

TEST_P(ImpOsSemCertidoes, ListsOnlyTheOrdersWithoutTheCertificateAndARegionalNarrowsThem)
{
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Os's Sem Certdidões"));
    EXPECT_EQ(tela->medtDtIni->Texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(tela->focusWidget(), tela->medtDtIni);
    // The providing branches, and every branch in use for the receiving one.
    EXPECT_EQ(textosDe(tela->cbbFilial),
              (QStringList{QStringLiteral("-- TODAS AS FILIAIS --"), QStringLiteral("CENTRO"), QStringLiteral("NORTE"),
                           QStringLiteral("SÃO JOÃO D'ALIANÇA")}));
    // Four branches and the entry for all. The receiving list includes SUL, which the providing
    // list does not offer.
    EXPECT_EQ(tela->cbbFilialRecebora->count(), 5);
    const QString o1002 = QStringLiteral("1002 OESTE NORTE NORTE ATENDENTE D'OESTE");
    const QString o1003 = QStringLiteral("1003 OESTE NORTE NORTE ATENDENTE D'OESTE");
    const QString o1004 = QStringLiteral("1004 LESTE SUL SUL ATENDENTE D'OESTE");
    // Order 1004 comes first despite its number, because the rows go by regional and LESTE sorts
    // before OESTE.
    EXPECT_EQ(ordensSemCertidao(), (QStringList{o1004, o1002, o1003})) << "1001 has its certificate";

    escolhe(tela->cbbRegional, QStringLiteral("LESTE"));
    EXPECT_EQ(textosDe(tela->cbbFilial),
              (QStringList{QStringLiteral("-- TODAS AS FILIAIS --"), QStringLiteral("CENTRO")}));
    EXPECT_EQ(tela->cbbFilialRecebora->count(), 5) << "the receiving branches do not follow the regional";
    // SUL's order is found through the regional although the branch list, now just CENTRO, does
    // not offer SUL. The regional filters the orders themselves, not by way of that list.
    EXPECT_EQ(ordensSemCertidao(), QStringList{o1004});

    escolhe(tela->cbbRegional, QStringLiteral("OESTE"));
    escolhe(tela->cbbFilial, QStringLiteral("NORTE"));
    // Orders 1002 and 1003 share regional and branch, so the shorter period is what separates
    // them: 1003 falls on 02/03.
    tela->medtDtFim->setTexto(QStringLiteral("01/03/2024"));
    EXPECT_EQ(ordensSemCertidao(), QStringList{o1002});
    // Frees the providing branch but leaves the regional OESTE in force. SUL received only order
    // 1004, which belongs to LESTE, so the two filters together leave nothing.
    tela->cbbFilial->setCurrentIndex(0);
    escolhe(tela->cbbFilialRecebora, QStringLiteral("SUL"));
    EXPECT_EQ(ordensSemCertidao(), QStringList());
}

TEST_P(ImpOsSemCertidoes, ARunShowsTheOrdersAndAnEmptyDateIsRefused)
{
    int abertas = 0;
    const QString texto = pdfDaPrevia(
        *tela, [&] { tela->btnVisualizarClick(); }, &abertas);
    EXPECT_EQ(abertas, 1);
    contem(texto,
           {QStringLiteral("OS's sem Certidão ou Declaração de Óbito"),
            QStringLiteral("Período: de 01/03/2024 a 02/03/2024"), QStringLiteral("Regional: -- TODAS AS REGIONAIS --"),
            QStringLiteral("Filial: -- TODAS AS FILIAIS --"), QStringLiteral("1004"),
            QStringLiteral("ATENDENTE D'OESTE")});
    // Order 1001 has its certificate and must not be printed either.
    EXPECT_FALSE(texto.contains(QStringLiteral("1001")));
    EXPECT_EQ(tela->relatorio()->exportSettings().pdfCreator, QStringLiteral("Exequorio"));

    // Missing and impossible dates share a message here, but each field has its own text.
    const std::tuple<const char*, const char*, const char*> casos[] = {
        {"", "02/03/2024", "Data inicial inválida."},
        {"01/03/2024", "", "Data final inválida."},
        {"01/03/2024", "32/03/2024", "Data final inválida."},
    };
    for (const auto& [inicio, fim, mensagem] : casos) {
        SCOPED_TRACE(mensagem);
        // Leaves only this case's message to compare.
        exq::test::resetDialogs();
        tela->medtDtIni->setTexto(QString::fromLatin1(inicio));
        tela->medtDtFim->setTexto(QString::fromLatin1(fim));
        // abertas still holds the count of the run before. Expecting 0 below works because
        // pdfDaPrevia sets the count anew and does not add to it.
        pdfDaPrevia(
            *tela, [&] { tela->btnVisualizarClick(); }, &abertas);
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(mensagem)});
        EXPECT_EQ(dialogs().shown.value(0).icon, exq::DialogService::Icon::Information);
        EXPECT_EQ(abertas, 0);
    }
}

EXQ_INSTANTIATE_DB_TEST(ImpOsSemCertidoes);

} // namespace
