// The address-tree registries offscreen on both engines, signed in as the first administrator
// of a new database (who holds every registered right): rights and approval, fixed regions,
// parents and their lookups, and the name checks of cities and neighbourhoods with their
// similar-name dialogs.
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/LoginServices.h"
#include "core/services/PrimeiroAcesso.h"
#include "core/services/Senhas.h"
#include "registries/Public.h"
#include "registries/screens/CadastroDaCidade.h"
#include "registries/screens/ufrmCadCidade.h"
#include "registries/screens/ufrmCadEstado.h"
#include "registries/screens/ufrmCadRegiao.h"
#include "registries/screens/ufrmSemelhantes.h"
#include "tests/registries/AddressFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using exq::test::dialogs;

namespace {

using namespace address_test;

// The class adds nothing to AddressFixture; it gives these tests a suite name of their own, which
// the instantiation at the end of the file then runs for each engine.
class AddressScreens : public AddressFixture {};

TEST_P(AddressScreens, FirstAdministratorHoldsEveryCodeTheScreensUse)
{
    // The list is used twice: each code must be held by the signed-in user, and it is also the set
    // the buttons' codes must belong to. A button given a new code fails below until that code is
    // added here.
    const QList<qint64> codigos = {102011000,
                                   102011001,
                                   102011002,
                                   102011005,
                                   102012000,
                                   102012001,
                                   102012002,
                                   102012005,
                                   102013000,
                                   102013001,
                                   102013002,
                                   102013005,
                                   exq::registries::kDireitoHomologaEndereco};
    for (qint64 codigo : codigos)
        EXPECT_TRUE(Local->TemDireito(codigo)) << codigo;
    // The screens are created by class name, so this loop also fails when one of the five is not
    // registered.
    for (const char* classe : {"TfrmCadRegiao", "TfrmCadEstado", "TfrmCadCidade", "TfrmCadDistrito", "TfrmCadBairro"}) {
        SCOPED_TRACE(classe);
        std::unique_ptr<TfrmSimples> tela(ScreenRegistry::create(QString::fromLatin1(classe)));
        // Stops here on a null screen, because the next lines dereference it.
        ASSERT_TRUE(tela);
        tela->show();
        // The cast is not checked at run time: a class added to the list above must derive from
        // TfrmCad_SP, not just from TfrmSimples.
        auto* cadastro = static_cast<TfrmCad_SP*>(tela.get());
        EXPECT_FALSE(cadastro->Consulta);
        for (QToolButton* botao : {cadastro->tbtInclui, cadastro->tbtAltera, cadastro->tbtExclui}) {
            const qint64 codigo = exq::direitos::Tag(botao);
            // A tag of 0 is accepted too, so a button that carries no code does not fail the test.
            EXPECT_TRUE(codigo == 0 || codigos.contains(codigo)) << codigo;
        }
        EXPECT_TRUE(cadastro->tbtInclui->isEnabled());
    }
}

// New rows: approved with the right granted, unapproved when it is denied or absent; an update
// keeps the row's own flag whoever saves it.
TEST_P(AddressScreens, ApprovalFollowsTheRightOnInsertAndNeverChangesOnUpdate)
{
    const int campinas = cidade(QStringLiteral("Campinas"), sp_);
    // Each call opens its own screen, so the insert runs on a screen opened under the rights in
    // force at that moment. The flag is read back from the table and not from the screen.
    auto novoDistrito = [&](const QString& nome) {
        auto tela = abre<TfrmCadDistrito>();
        tela->tbtIncluiClick();
        tela->edtNome->setText(nome);
        // The city key is set directly, which skips the lookup. It comes after Inclui because
        // starting an insert can clear the parent, as the city test below shows.
        tela->idCidade = campinas;
        tela->tbtGravaClick();
        EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
        return valor(QStringLiteral("SELECT flHomologado FROM tbgDistrito WHERE nmDistrito = :n"), {{":n", nome}});
    };
    EXPECT_EQ(novoDistrito(QStringLiteral("Barão Geraldo")).toInt(), 1) << "granted";
    // Denied only after the first insert, so that Barão Geraldo is stored as approved and can
    // serve for the update at the end.
    nega({exq::registries::kDireitoHomologaEndereco});
    EXPECT_EQ(novoDistrito(QStringLiteral("Joaquim Egídio")).toInt(), 0) << "denied";

    // Denied and absent are separate cases: the first user had the right taken away, while this
    // one does not have it to begin with. The update below also runs as this user.
    entraComoOutroUsuario();
    EXPECT_FALSE(Local->TemDireito(exq::registries::kDireitoHomologaEndereco));
    EXPECT_EQ(novoDistrito(QStringLiteral("Sousas")).toInt(), 0) << "absent";

    // Someone without the right changes an approved row: it stays approved.
    auto tela = abre<TfrmCadDistrito>();
    // Of the three districts inserted above, only Barão Geraldo matches, and it is the approved
    // one.
    localiza(*tela, QStringLiteral("Barão"));
    tela->tbtAlteraClick();
    // Without update mode the typing below would not test an update at all, so the test stops
    // here.
    ASSERT_EQ(tela->Op, TOperacao::u);
    tela->edtNome->setText(QStringLiteral("Barão Geraldo de Campinas"));
    tela->tbtGravaClick();
    // The row is selected by its new name, so the flag checked is the one stored after the rename.
    EXPECT_EQ(valor(QStringLiteral("SELECT flHomologado FROM tbgDistrito WHERE nmDistrito = :n"),
                    {{":n", QStringLiteral("Barão Geraldo de Campinas")}})
                  .toInt(),
              1);
}

TEST_P(AddressScreens, ApproverChangingAnUnapprovedNeighbourhoodKeepsItUnapproved)
{
    const int campinas = cidade(QStringLiteral("Campinas"), sp_);
    const int cambui = bairro(QStringLiteral("Cambuí"), campinas);
    // The flag is cleared by SQL so that an unapproved row exists while the signed-in user holds
    // the approval right, the reverse of the case in the test above.
    db().exec(QStringLiteral("UPDATE tbgBairro SET flHomologado = 0 WHERE idBairro = :id"), {{":id", cambui}});
    auto tela = abre<TfrmCadBairro>();
    // Confirms the starting condition: the screen does see its user as an approver, so a flag
    // still at 0 at the end is not due to a missing right.
    EXPECT_TRUE(tela->Homologa);
    localiza(*tela, QStringLiteral("cambui"));
    // One row exactly, so that the change below can only act on Cambuí.
    ASSERT_EQ(tela->QRY->rowCount(), 1) << "search ignores accents and case";
    tela->tbtAlteraClick();
    tela->edtNome->setText(QStringLiteral("CAMBUÍ"));
    tela->tbtGravaClick();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT nmBairro FROM tbgBairro WHERE idBairro = :id"), {{":id", cambui}}).toString(),
        QStringLiteral("CAMBUÍ"))
        << "a change of letter case only is saved without checks";
    // The save went through, as the new spelling shows, and the flag stayed 0 although an approver
    // made it.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT flHomologado FROM tbgBairro WHERE idBairro = :id"), {{":id", cambui}}).toInt(), 0);
}

TEST_P(AddressScreens, FixedRegionsAreRefusedByTheScreenOwnOnesAreNot)
{
    auto tela = abre<TfrmCadRegiao>();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Cadastro de Regiao"));
    // There is no field to search by, which is why the text typed next leaves the list at its full
    // five regions.
    EXPECT_EQ(tela->cmbLocalizaPor->count(), 0);
    localiza(*tela, QStringLiteral("qualquer coisa"));
    EXPECT_EQ(tela->QRY->rowCount(), 5) << "any search lists every region";

    const QString fixo = QStringLiteral("Não é permitido alterar este cadastro porque ele é fixo do sistema");
    tela->tbtAlteraClick();
    // The refusal comes before the screen enters update mode, so it is still browsing.
    EXPECT_EQ(tela->Op, TOperacao::b);
    tela->tbtExcluiClick();
    // The whole list is compared: one refusal from the change button and one from the delete
    // button, with no other message between them.
    EXPECT_EQ(dialogs().messages(), (QStringList{fixo, fixo}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgRegiao")), 5);

    // Drops the two refusals, so that the empty check at the end speaks for the user's own region
    // alone.
    exq::test::resetDialogs();
    tela->tbtIncluiClick();
    tela->edtNome->setText(QStringLiteral("Exterior"));
    tela->tbtGravaClick();
    // A region entered on the screen is stored with flSistema = 0, unlike the fixed ones, and that
    // is what lets the change and the deletion below go through.
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgRegiao WHERE nmRegiao = 'Exterior' AND flSistema = 0")), 1);
    // No search is made first: the test relies on the screen still standing on the row it has just
    // saved.
    tela->tbtAlteraClick();
    ASSERT_EQ(tela->Op, TOperacao::u);
    tela->edtNome->setText(QStringLiteral("Exterior e Ilhas"));
    tela->tbtGravaClick();
    // The answer has to be queued before the click, because the deletion asks for confirmation
    // while the click is being handled.
    dialogs().answers.enqueue(mrYes);
    tela->tbtExcluiClick();
    // Back to five: the five fixed regions plus Exterior, less the one deleted.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgRegiao")), 5);
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
}

TEST_P(AddressScreens, StateTakesItsRegionFromTheListOrTheRegionRegistry)
{
    auto tela = abre<TfrmCadEstado>();
    // Item 0 is a prompt and not a region, so a list left on it means that no region was chosen.
    EXPECT_EQ(tela->cbbRegiao->itemText(0), QStringLiteral("-- Selecione uma Região --"));
    // A state a new database does not start with.
    tela->tbtIncluiClick();
    tela->edtSigla->setText(QStringLiteral("IG"));
    tela->edtNome->setText(QStringLiteral("Iguaçu"));
    // No region chosen: the procedure refuses, the frame says so and why, and the insert goes on.
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Tentativa de Inserir falhou!\n\nO campo \"Região\" é obrigatório.")});
    EXPECT_EQ(tela->Op, TOperacao::i);
    EXPECT_EQ(tela->edtNome->text(), QStringLiteral("Iguaçu"));

    // The insert is started afresh, so both fields are typed again before the region is taken from
    // its registry.
    exq::test::resetDialogs();
    tela->tbtIncluiClick();
    tela->edtSigla->setText(QStringLiteral("IG"));
    tela->edtNome->setText(QStringLiteral("Iguaçu"));
    // Set up before the click, since the handler has to act on the region screen while it is open.
    // The region's key must be back by the time btnRegiaoClick returns.
    AoAbrir<TfrmCadRegiao> regiao([this](TfrmCadRegiao* regioes) {
        EXPECT_TRUE(regioes->Secundaria);
        posiciona(*regioes, QStringLiteral("idRegiao"), 5);
        regioes->btnOKClick();
    });
    tela->btnRegiaoClick();
    // If the lookup did not open, the expectations inside the handler did not run either, so the
    // test must not go on as if they had passed.
    ASSERT_TRUE(regiao.abriu);
    EXPECT_EQ(tela->cbbRegiao->currentText(), QStringLiteral("Sul"));
    tela->tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty());
    // Here conta reads a key instead of a count: 5 is the region chosen in the lookup, shown as
    // Sul in the list.
    EXPECT_EQ(conta(QStringLiteral("SELECT idRegiao FROM tbgEstado WHERE sgEstado = 'IG'")), 5);

    // The last argument picks the field to search by: 1 is the abbreviation and 2, used below, the
    // region's name.
    localiza(*tela, QStringLiteral("ig"), 1);
    ASSERT_EQ(tela->QRY->rowCount(), 1) << "abbreviation search";
    localiza(*tela, QStringLiteral("sudeste"), 2);
    // The new state IG was saved under Sul, so it does not add to the four.
    EXPECT_EQ(tela->QRY->rowCount(), 4) << "region search: ES, MG, RJ and SP";
}

// The city's state: lookup, red note and disabled button while changing, cleared by Inclui.
TEST_P(AddressScreens, CityParentThroughLookupNoteOnUpdateAndClearedByInclui)
{
    auto tela = abre<TfrmCadCidade>();
    tela->tbtIncluiClick();
    tela->edtNome->setText(QStringLiteral("Uberaba"));
    // The state registry opens as a modal lookup that still allows editing: Secundaria is set and
    // Consulta is not.
    AoAbrir<TfrmCadEstado> estado([this](TfrmCadEstado* estados) {
        EXPECT_TRUE(estados->Secundaria);
        EXPECT_FALSE(estados->Consulta);
        EXPECT_TRUE(estados->isModal());
        posiciona(*estados, QStringLiteral("idEstado"), mg_);
        estados->btnOKClick();
    });
    // Uses click() instead of calling the handler, so the button's signal connection is tested
    // too. A disabled button would ignore it, and the check on the next line would fail.
    tela->btnEstado->click();
    ASSERT_TRUE(estado.abriu);
    EXPECT_EQ(tela->idEstado, mg_);
    EXPECT_EQ(tela->edtEstado->text(), QStringLiteral("Minas Gerais"));
    EXPECT_EQ(tela->edtUF->text(), QStringLiteral("MG"));
    tela->tbtGravaClick();
    ASSERT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgCidade WHERE idEstado = :e"), {{":e", mg_}}), 1);

    tela->tbtAlteraClick();
    // isVisibleTo asks whether the note would show if the screen did, so the result does not
    // depend on the screen itself being on display.
    EXPECT_TRUE(tela->lblAviso->isVisibleTo(tela.get()));
    EXPECT_EQ(tela->lblAviso->text(), QStringLiteral("(Ao alterar a cidade não é permitido mudar de estado)"));
    // Asked relative to the page, so that this reads the button's own state even when the page
    // around it is disabled.
    EXPECT_FALSE(tela->btnEstado->isEnabledTo(tela->tbsDados));
    // Leaving the update by Cancela must undo both changes: the note goes and the button works
    // again.
    tela->tbtCancelaClick();
    EXPECT_FALSE(tela->lblAviso->isVisibleTo(tela.get()));
    EXPECT_TRUE(tela->btnEstado->isEnabledTo(tela->tbsDados));

    // Viewing a city then Inclui: no state chosen.
    tela->PGC->setCurrentWidget(tela->tbsDados);
    // Showing the data page loads the state of the current city, which gives Inclui something to
    // clear.
    EXPECT_EQ(tela->edtEstado->text(), QStringLiteral("Minas Gerais"));
    tela->tbtIncluiClick();
    // A key of 0 means no state. The key matters as much as the two texts: if it kept its old
    // value, the insert below would go to Minas Gerais unnoticed.
    EXPECT_EQ(tela->idEstado, 0);
    EXPECT_TRUE(tela->edtEstado->text().isEmpty());
    EXPECT_TRUE(tela->edtUF->text().isEmpty());
    tela->edtNome->setText(QStringLiteral("Sem Estado"));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Tentativa de Inserir falhou!\n\nO campo \"Estado\" é obrigatório."));
}

TEST_P(AddressScreens, NeighbourhoodAndDistrictShowTheirNoteOnUpdate)
{
    const int campinas = cidade(QStringLiteral("Campinas"), sp_);
    bairro(QStringLiteral("Centro"), campinas);
    db().exec(QStringLiteral("INSERT INTO tbgDistrito (nmDistrito, idCidade) VALUES ('Sousas', :c)"),
              {{":c", campinas}});
    // Both screens derive from TfrmCadNivelDaCidade, which owns the note and the city fields, so
    // one body checks the two through the base pointer.
    for (bool ehBairro : {true, false}) {
        std::unique_ptr<TfrmCadNivelDaCidade> tela;
        if (ehBairro)
            tela = abre<TfrmCadBairro>();
        else
            tela = abre<TfrmCadDistrito>();
        SCOPED_TRACE(tela->windowTitle().toStdString());
        // With a single row in each table, the change button needs no search to find its record.
        ASSERT_EQ(tela->QRY->rowCount(), 1);
        tela->tbtAlteraClick();
        EXPECT_TRUE(tela->lblAviso->isVisibleTo(tela.get()));
        EXPECT_EQ(tela->lblAviso->text(), QStringLiteral("(Ao alterar o bairro não é permitido mudar de cidade)"));
        EXPECT_FALSE(tela->btnCidade->isEnabledTo(tela->tbsDados));
        EXPECT_EQ(tela->edtCidade->text(), QStringLiteral("Campinas"));
        EXPECT_EQ(tela->edtUF->text(), QStringLiteral("SP"));
        // Saving without any change ends the update as well, and must hide the note and enable the
        // button just as Cancela does for cities.
        tela->tbtGravaClick();
        EXPECT_FALSE(tela->lblAviso->isVisibleTo(tela.get()));
        EXPECT_TRUE(tela->btnCidade->isEnabledTo(tela->tbsDados));
    }
}

// City saves: duplicates refused on insert and update, ignoring case, accents and blanks
// around; the same name in another state passes; corrections of the record itself pass.
TEST_P(AddressScreens, CityDuplicatesAreRefusedWithinTheStateOnly)
{
    // The blank at the end is deliberate. With the blanks typed in front of SAO PAULO below, it
    // covers both sides of the comparison.
    const int saoPaulo = cidade(QStringLiteral("São Paulo "), sp_);
    const int campinas = cidade(QStringLiteral("Campinas"), sp_);
    auto tela = abre<TfrmCadCidade>();
    const QString recusaInclusao =
        QStringLiteral("Não é permitido incluir esta cidade pois já existe uma cidade com este nome no mesmo estado."
                       "\n\nClique no botão 'Cancelar' e depois localize a cidade desejada ao invés de incluir.");
    const QString recusaAlteracao =
        QStringLiteral("Não é permitido alterar esta cidade pois já existe uma cidade com este nome no mesmo estado."
                       "\n\nClique no botão 'Cancelar' e depois localize a cidade desejada ao invés de alterar.");

    tela->tbtIncluiClick();
    // Set after Inclui, which resets the state to 0.
    tela->idEstado = sp_;
    tela->edtNome->setText(QStringLiteral("  SAO PAULO"));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{recusaInclusao});
    EXPECT_EQ(tela->Op, TOperacao::i) << "the save stops, the typing stays";

    // Another state: no duplicate, and no similar city there either.
    exq::test::resetDialogs();
    // The same insert goes on with the name as typed; only the state differs, so the pass is due
    // to the state alone.
    tela->idEstado = mg_;
    tela->tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgCidade WHERE idEstado = :e"), {{":e", mg_}}), 1);

    // Changing Campinas into São Paulo is refused too.
    localiza(*tela, QStringLiteral("Campinas"));
    tela->tbtAlteraClick();
    tela->edtNome->setText(QStringLiteral("são paulo"));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList{recusaAlteracao});
    // Leaves the refused update, so that the next search starts from a browsing screen.
    tela->tbtCancelaClick();

    // São Paulo's own accent and case corrections are saved: it is no duplicate of itself.
    db().exec(QStringLiteral("UPDATE tbgCidade SET nmCidade = 'Sao Paulo' WHERE idCidade = :id"), {{":id", saoPaulo}});
    exq::test::resetDialogs();
    localiza(*tela, QStringLiteral("Sao Paulo"));
    // One row is the city whose accent was just removed by SQL, the other is the SAO PAULO saved
    // in Minas Gerais above.
    ASSERT_EQ(tela->QRY->rowCount(), 2) << "São Paulo and the one in the other state";
    // Both rows match the search, so the right one is picked by key and not by name.
    posiciona(*tela, QStringLiteral("idCidade"), saoPaulo);
    tela->tbtAlteraClick();
    tela->edtNome->setText(QStringLiteral("São Paulo"));
    tela->tbtGravaClick();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT nmCidade FROM tbgCidade WHERE idCidade = :id"), {{":id", saoPaulo}}).toString(),
        QStringLiteral("São Paulo"));
    // The screen still stands on the same record after the save.
    EXPECT_EQ(tela->ChaveID, saoPaulo);
    Q_UNUSED(campinas);
}

// A name sharing words with cities of the state: the user keeps it, takes a listed one (in
// lookup mode it goes back to the opener and nothing is saved), or closes the dialog.
TEST_P(AddressScreens, SimilarCitiesKeepTakeOrStop)
{
    const int santaBarbara = cidade(QStringLiteral("Santa Bárbara d'Oeste"), sp_);
    // Opened in lookup mode, which the second part needs: taking a listed city must close the
    // screen and hand over its key.
    auto tela = abre<TfrmCadCidade>(true);

    // The state is set after Inclui because Inclui clears it; the other order would save without a
    // state.
    auto digita = [&](const QString& nome) {
        tela->tbtIncluiClick();
        tela->idEstado = sp_;
        tela->edtNome->setText(nome);
    };

    // Esc: nothing saved, still inserting.
    digita(QStringLiteral("Santa Bárbara"));
    {
        // Each handler lives in its own block and serves the one save made there.
        AoAbrir<TfrmCidadesSemelhantes> dialogo(
            [](TfrmCidadesSemelhantes* d) { tecla(d->lsvSemelhantes, Qt::Key_Escape); });
        tela->tbtGravaClick();
        ASSERT_TRUE(dialogo.abriu);
    }
    // Esc cancels the save and not the insert, so the next block can save the same typed name
    // again.
    EXPECT_EQ(tela->Op, TOperacao::i);
    EXPECT_TRUE(tela->isVisible()) << "the dialog's Esc leaves its opener open";
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgCidade")), 1);

    // A listed city taken in lookup mode: its key goes back, nothing is saved.
    {
        AoAbrir<TfrmCidadesSemelhantes> dialogo([](TfrmCidadesSemelhantes* d) {
            seleciona(d->lsvSemelhantes, QStringLiteral("Santa Bárbara d'Oeste"));
            d->btnUsarDaListaClick();
        });
        // Emptied first, so that the key found there afterwards must come from this save.
        Local->Coringa.clear();
        tela->tbtGravaClick();
        ASSERT_TRUE(dialogo.abriu);
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgCidade")), 1);
    EXPECT_EQ(tela->ChaveID, santaBarbara);
    // The opener receives the key as text through Coringa, and mrOk tells it that a choice was
    // made.
    EXPECT_EQ(Local->Coringa, QString::number(santaBarbara));
    EXPECT_EQ(tela->result(), mrOk);
    EXPECT_EQ(tela->PGC->currentWidget(), tela->tbsLista);

    // Kept: saved as typed, apostrophe and all.
    tela->show();
    // Contains every word of the stored city and more, so it is similar without being a duplicate:
    // the dialog opens instead of the refusal.
    digita(QStringLiteral("Santa Bárbara d'Oeste do Norte"));
    {
        AoAbrir<TfrmCidadesSemelhantes> dialogo([](TfrmCidadesSemelhantes* d) { d->btnUsarCadastradoClick(); });
        tela->tbtGravaClick();
        ASSERT_TRUE(dialogo.abriu);
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgCidade WHERE nmCidade = :n"),
                    {{":n", QStringLiteral("Santa Bárbara d'Oeste do Norte")}}),
              1);
}

TEST_P(AddressScreens, NeighbourhoodChecksSeeNeighbourhoodsWithoutStreets)
{
    const int campinas = cidade(QStringLiteral("Campinas"), sp_);
    const int valinhos = cidade(QStringLiteral("Valinhos"), sp_);
    bairro(QStringLiteral("Jardim Chapadão"), campinas);
    // The same name in another city. It must stay out of the similar list below, which shows
    // Campinas only.
    bairro(QStringLiteral("Jardim Chapadão"), valinhos);
    auto tela = abre<TfrmCadBairro>();
    tela->tbtIncluiClick();
    tela->idCidade = campinas;
    tela->edtNome->setText(QStringLiteral("jardim chapadao"));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral(
                  "Não é permitido incluir este bairro pois já existe um bairro com este nome na mesma cidade."
                  "\n\nClique no botão 'Cancelar' e depois localize o bairro desejado ao invés de incluir.")});

    // A similar one: closing the dialog stops the save; keeping saves.
    exq::test::resetDialogs();
    // Shares the word Jardim with the stored neighbourhood but is not equal to it. The refused
    // insert is still open, so only the name is replaced.
    tela->edtNome->setText(QStringLiteral("Jardim Novo"));
    {
        // Closing the window counts as no answer, like Esc in the city dialog.
        AoAbrir<TfrmBairrosSemelhantes> dialogo([](TfrmBairrosSemelhantes* d) { d->close(); });
        tela->tbtGravaClick();
        ASSERT_TRUE(dialogo.abriu);
    }
    EXPECT_EQ(tela->Op, TOperacao::i);
    {
        AoAbrir<TfrmBairrosSemelhantes> dialogo([](TfrmBairrosSemelhantes* d) {
            // Each row is compared as its columns joined by bars: neighbourhood, city, state and
            // abbreviation.
            EXPECT_EQ(linhas(d->lsvSemelhantes), QStringList{QStringLiteral("Jardim Chapadão|Campinas|São Paulo|SP")})
                << "only the city's own";
            d->btnUsarCadastradoClick();
        });
        tela->tbtGravaClick();
        ASSERT_TRUE(dialogo.abriu);
    }
    // Jardim Chapadão and Jardim Novo. A save made when the dialog was closed would have given
    // three.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM tbgBairro WHERE idCidade = :c"), {{":c", campinas}}), 2);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// --- the dialogs ---

TEST_P(AddressScreens, SimilarListOrdersBySizeThenNameOnceEachWithinTheParent)
{
    const int campinas = cidade(QStringLiteral("Campinas"), sp_);
    const int uberaba = cidade(QStringLiteral("Uberaba"), mg_);
    const int outro = bairro(QStringLiteral("Vila Nova Esperança"), campinas);
    bairro(QStringLiteral("ESPERANCA"), campinas);
    bairro(QStringLiteral("Parque Vila Nova"), campinas);
    bairro(QStringLiteral("Jardim de Flores"), campinas);
    bairro(QStringLiteral("Vila Nova"), uberaba);
    const int proprio = bairro(QStringLiteral("Vila Nova de Esperança"), campinas);

    // The dialog is used here without being opened. Name, city and edited record must be filled in
    // before VerificaSemelhantes, which searches by them and returns true when the list has
    // something to show.
    TfrmBairrosSemelhantes d;
    d.nmBairro = QStringLiteral("vila nova de esperanca");
    d.idCidade = campinas;
    d.idBairroEditado = proprio;
    ASSERT_TRUE(d.VerificaSemelhantes());
    // Vila Nova (2) beats the single words; "Vila Nova Esperança" matches several candidates
    // and is listed once; "de" is ignored, so "Jardim de Flores" is not similar; the record
    // being edited and other cities' neighbourhoods stay out.
    EXPECT_EQ(linhas(d.lsvSemelhantes), (QStringList{QStringLiteral("Parque Vila Nova|Campinas|São Paulo|SP"),
                                                     QStringLiteral("Vila Nova Esperança|Campinas|São Paulo|SP"),
                                                     QStringLiteral("ESPERANCA|Campinas|São Paulo|SP")}));
    // The record's key is kept as user data in the first column; row 1 is Vila Nova Esperança.
    EXPECT_EQ(d.lsvSemelhantes->topLevelItem(1)->data(0, Qt::UserRole).toInt(), outro);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Bairros Semelhantes"));

    // Nothing similar: no dialog, the answer is 0.
    EXPECT_EQ(exq::registries::BairroSemelhante(QStringLiteral("Taquaral"), campinas), 0);
    // Only ignored words: no candidate, nothing to ask.
    EXPECT_EQ(exq::registries::BairroSemelhante(QStringLiteral("de"), campinas), 0);
    // Campinas exists in São Paulo, yet a search within Minas Gerais must not find it.
    EXPECT_EQ(exq::registries::CidadeSemelhante(QStringLiteral("Campinas"), mg_), 0) << "parents apart";
}

TEST_P(AddressScreens, SimilarDialogButtonsAndEsc)
{
    const int campinas = cidade(QStringLiteral("Campinas"), sp_);
    // The two streets below share this neighbourhood, so whatever is left out of a list is left
    // out because of its name.
    const int centro = bairro(QStringLiteral("Centro"), campinas);
    const int rua = insere(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, idBairro) VALUES "
                                          "('Rua Barão de Jaguara', :b) RETURNING idLogradouro"),
                           {{":b", centro}});
    insere(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, idBairro) VALUES ('Avenida Brasil', :b) "
                          "RETURNING idLogradouro"),
           {{":b", centro}});

    // The list button without a selection: a message, the dialog stays; with one: its key.
    {
        AoAbrir<TfrmLogradourosSemelhantes> dialogo([](TfrmLogradourosSemelhantes* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Logradouros Semelhantes"));
            EXPECT_EQ(linhas(d->lsvSemelhantes),
                      QStringList{QStringLiteral("Rua Barão de Jaguara|Centro|Campinas|São Paulo|SP")});
            d->btnUsarDaListaClick();
            EXPECT_TRUE(d->isVisible());
            // The key stays at -1 until the user answers, so a click without a selection must not
            // change it.
            EXPECT_EQ(d->idLogradouro, -1);
            EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Selecione um logradouro na lista.")});
            seleciona(d->lsvSemelhantes, QStringLiteral("Rua Barão de Jaguara"));
            d->btnUsarDaListaClick();
        });
        // "Barao" matches Barão de Jaguara in spite of the accent, while Avenida Brasil shares no
        // word and is not listed. The function returns the key of the row taken from the list.
        EXPECT_EQ(exq::registries::LogradouroSemelhante(QStringLiteral("R. Barao de Mauá"), centro), rua);
        ASSERT_TRUE(dialogo.abriu);
    }
    // A second "de" stays a candidate: every street with "de" is similar.
    {
        AoAbrir<TfrmLogradourosSemelhantes> dialogo([](TfrmLogradourosSemelhantes* d) {
            // Only Rua Barão de Jaguara contains "de"; Avenida Brasil does not, so one row is
            // listed.
            EXPECT_EQ(d->lsvSemelhantes->topLevelItemCount(), 1);
            d->btnUsarCadastradoClick();
        });
        // 0 means that the typed name is kept, the same answer as when nothing similar exists.
        EXPECT_EQ(exq::registries::LogradouroSemelhante(QStringLiteral("Rua de Baixo de Cima"), centro), 0);
        ASSERT_TRUE(dialogo.abriu);
    }
    {
        AoAbrir<TfrmCidadesSemelhantes> dialogo([](TfrmCidadesSemelhantes* d) {
            EXPECT_EQ(d->idCidade, -1);
            tecla(d->lsvSemelhantes, Qt::Key_Escape);
        });
        // Esc leaves the key at its starting -1, which the caller can tell apart from 0 (keep the
        // typed name) and from the key of a listed city.
        EXPECT_EQ(exq::registries::CidadeSemelhante(QStringLiteral("Campinas do Sul"), sp_), -1);
        ASSERT_TRUE(dialogo.abriu);
    }
}

// TEST_P only defines the tests; without this line none of them would run. It stays in the same
// namespace as the suite.
EXQ_INSTANTIATE_DB_TEST(AddressScreens);

} // namespace
