// Services rendered with their premium tables: the premium rule, the detail tabs, the band and
// hour editors, and the delete that takes the tables along.
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "platform/db/Money.h"
#include "platform/db/SqlValue.h"
#include "registries/DiasDaSemana.h"
#include "registries/screens/ufrmCadServicoPrestado.h"
#include "registries/screens/ufrmEditaComissaoPorFaixas.h"
#include "registries/screens/ufrmEditaComissaoPorHora.h"
#include "tests/registries/RegistrySession.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using exq::Money;
using exq::test::dialogs;

namespace {

// Runs `passo` on the modal dialog of type T once it shows, while `abre` blocks on it.
template <class T> void NoModal(std::function<void(T*)> passo, std::function<void()> abre)
{
    // The zero timer is queued before `abre` starts and fires from the event loop that the modal
    // dialog runs, so `passo` acts while `abre` is still blocked. `passo` has to end by closing
    // the dialog, as `abre` returns when it closes. The locals are captured by reference, which
    // works because `abre` runs within this call.
    bool rodou = false;
    QTimer::singleShot(0, [&] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        // Leaves the lambda and not the calling test. `rodou` then stays false and the check at
        // the end fails as well.
        ASSERT_NE(modal, nullptr);
        rodou = true;
        passo(modal);
    });
    abre();
    // Catches an `abre` that returned without the step having run on a dialog of type T.
    EXPECT_TRUE(rodou);
}

// Day numbers run from 1 for Sunday to 7 for Saturday, unlike QDate::dayOfWeek(), where Monday is
// 1 and Sunday is 7. The two ends and one day after the start are checked, since a shifted week
// would show there.
TEST(DiasDaSemana, NumbersRunFromSundayAsStored)
{
    EXPECT_EQ(exq::registries::numeroDoDia(QDate(2026, 12, 13)), 1); // a Sunday
    EXPECT_EQ(exq::registries::numeroDoDia(QDate(2026, 12, 14)), 2);
    EXPECT_EQ(exq::registries::numeroDoDia(QDate(2026, 12, 19)), 7); // a Saturday
    EXPECT_EQ(exq::registries::nomeDoDia(1), QStringLiteral("Domingo"));
    EXPECT_EQ(exq::registries::nomeDoDia(7), QStringLiteral("Sábado"));
    // A number outside 1 to 7 yields an empty name rather than a neighbouring day's.
    EXPECT_EQ(exq::registries::nomeDoDia(0), QString());
    // The list is indexed from zero, so a day's index is its number less one: index 2 is day 3,
    // Tuesday.
    EXPECT_EQ(exq::registries::diasDaSemana()[2].abreviado, QStringLiteral("Ter"));
}

// Holds the form that the tests drive by calling its handlers directly. No user id is passed to
// RegistrySession, so it signs nobody in. Prepara creates the form once the session is up; when
// the engine is unavailable Prepara does not run and `frm` stays null, which the reset in TearDown
// accepts.
class ServicoPrestado : public RegistrySession {
protected:
    void Prepara() override
    {
        frm = std::make_unique<TfrmCadServicoPrestado>();
        frm->show();
    }
    void TearDown() override
    {
        // The form goes first, while the session it was created in still stands.
        frm.reset();
        SessionTest::TearDown();
    }
    // Puts a service straight into the table, bypassing the form, and returns the new key through
    // RETURNING. Money is stored as a whole number of hundredths, so the 1050 here is a cost of
    // 10,50. The flags are bound as 1 or 0.
    int insereServico(const QString& nome, bool porFaixas = false, bool porHora = false)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO funServicoPrestado (nmServicoPrestado, vlCusto, "
                                   "flComissaoPorFaixas, flComissaoPorHora) VALUES (:nm, 1050, :fx, :hr) "
                                   "RETURNING idServicoPrestado"),
                    {{":nm", nome}, {":fx", porFaixas ? 1 : 0}, {":hr", porHora ? 1 : 0}})
            .toInt();
    }
    // Opens the saved service on the data tab at rest.
    void abre(int id)
    {
        // The service may have been inserted after Prepara showed the form, so the form is closed
        // and shown again before its rows are searched.
        frm->close();
        frm->show();
        // Rows count from zero. Without a match the cursor is left on the last row, and the
        // ChaveID check below reports it.
        for (int linha = 0; linha < frm->QRY->rowCount(); ++linha) {
            frm->QRY->setRecNo(linha);
            if (frm->QRY->FieldByName(QStringLiteral("idServicoPrestado")).toInt() == id)
                break;
        }
        frm->dbgDblClick();
        ASSERT_EQ(frm->ChaveID, id);
    }
    // Asks whether the tab is offered on the bar, not whether it is the current page, so it holds
    // for tabs in the background too.
    bool abaVisivel(QWidget* aba) const { return frm->pgcDados->isTabVisible(frm->pgcDados->indexOf(aba)); }
    std::unique_ptr<TfrmCadServicoPrestado> frm;
};

// Ticks the two premium modes in turn and checks after each click that at most one is on, and that
// the fixed premium groups are open exactly when neither is.
TEST_P(ServicoPrestado, PremiumModesExcludeEachOtherAndBlankTheFixedPremiums)
{
    frm->tbtIncluiClick();
    // Values other than zero are typed first, one in each group, so that the blanking can be seen
    // at the end.
    frm->edtComissaoExecutante->setValor(12.5);
    frm->edtComissaoSobreAvisoAjudante->setValor(3);

    struct Clique {
        QCheckBox* caixa;
        bool faixas, horas, fixosHabilitados;
    };
    // Each row is a click and the state expected after it, and the rows build on one another:
    // bands on, hours on (which turns bands off), bands on again (which turns hours off), bands
    // off. The last row clicks an unrelated box, which must leave the modes and the groups as they
    // were.
    const QList<Clique> cliques = {
        {frm->chkComissaoPorFaixas, true, false, false},    {frm->chkComissaoPorHora, false, true, false},
        {frm->chkComissaoPorFaixas, true, false, false},    {frm->chkComissaoPorFaixas, false, false, true},
        {frm->chkAjudaDeCustoAuxiliar, false, false, true},
    };
    for (const Clique& c : cliques) {
        // click() toggles the box and emits clicked() as a user would, whereas setChecked() would
        // not emit clicked().
        c.caixa->click();
        SCOPED_TRACE(c.caixa->objectName().toStdString());
        EXPECT_EQ(frm->chkComissaoPorFaixas->isChecked(), c.faixas);
        EXPECT_EQ(frm->chkComissaoPorHora->isChecked(), c.horas);
        EXPECT_EQ(frm->grbPremiacaoNormal->isEnabled(), c.fixosHabilitados);
        EXPECT_EQ(frm->grbPremiacaoSobreAviso->isEnabled(), c.fixosHabilitados);
        // Usable in the window's colour, locked in the button face's.
        for (QWidget* edt :
             {static_cast<QWidget*>(frm->edtComissaoExecutante), static_cast<QWidget*>(frm->edtComissaoAjudante),
              static_cast<QWidget*>(frm->edtComissaoSobreAvisoExecutante),
              static_cast<QWidget*>(frm->edtComissaoSobreAvisoAjudante)}) {
            // The expected colours come from the style's standard palette and not from the edit's
            // own, which is the one under test.
            const QPalette padrao = edt->style()->standardPalette();
            EXPECT_EQ(edt->property("CorDeFundo").toString(),
                      c.fixosHabilitados ? QStringLiteral("clWindow") : QStringLiteral("clBtnFace"))
                << edt->objectName().toStdString();
            EXPECT_EQ(edt->palette().color(QPalette::Base),
                      padrao.color(c.fixosHabilitados ? QPalette::Base : QPalette::Button));
        }
    }
    // The first mode ticked zeroed the fixed premiums for good.
    EXPECT_EQ(frm->edtComissaoExecutante->Valor(), 0.0);
    // Both groups are enabled again by now, yet the 12.5 and the 3 typed at the start have not
    // come back.
    EXPECT_EQ(frm->edtComissaoSobreAvisoAjudante->Valor(), 0.0);
}

// Saves through the form, then checks the stored numbers and the reloaded fields separately, so
// that two conversion errors cancelling each other out would still be noticed.
TEST_P(ServicoPrestado, SavedServiceRoundTripsMoneyAndFlags)
{
    frm->tbtIncluiClick();
    frm->edtNome->setText(QStringLiteral("Tanatopraxia completa"));
    frm->edtCusto->setValor(1234.56);
    // 80.1 has no exact binary form: multiplied by 100 and truncated it would give 8009, so the
    // 8010 expected below also checks the rounding.
    frm->edtComissaoExecutante->setValor(80.1);
    frm->chkTanato->setChecked(true);
    frm->chkExigeFilial->setChecked(true);
    frm->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    const int id = frm->ChaveID;
    ASSERT_GT(id, 0);
    // Two decimals become a whole number: 1234.56 is stored as 123456.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT vlCusto FROM funServicoPrestado WHERE idServicoPrestado = :id"),
                          {{":id", id}})
                  .toLongLong(),
              123456);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT vlComissaoExecutante FROM funServicoPrestado WHERE "
                                         "idServicoPrestado = :id"),
                          {{":id", id}})
                  .toLongLong(),
              8010);
    // Leaves the saved record before it is opened again from the list, so the checks below read
    // what was loaded and not what was typed.
    frm->tbtCancelaClick();
    abre(id);
    EXPECT_EQ(frm->edtNome->text(), QStringLiteral("Tanatopraxia completa"));
    // The text has a decimal comma and no thousands separator.
    EXPECT_EQ(frm->edtCusto->text(), QStringLiteral("1234,56"));
    EXPECT_TRUE(frm->chkTanato->isChecked());
    EXPECT_TRUE(frm->chkExigeFilial->isChecked());
    // A box left alone must come back unticked, which shows that the flags are not mixed up with
    // one another.
    EXPECT_FALSE(frm->chkTraslado->isChecked());
}

// The band tab follows the saved mode and not the box on screen: ticking leaves it hidden until
// the save. Turning the mode off hides the tab but deletes nothing.
TEST_P(ServicoPrestado, BandTabShowsOnlyAfterSavingTheModeAndHidesKeepingItsRows)
{
    frm->tbtIncluiClick();
    frm->edtNome->setText(QStringLiteral("Traslado"));
    frm->chkComissaoPorFaixas->click();
    EXPECT_FALSE(abaVisivel(frm->tbsFaixas));
    frm->tbtGravaClick();
    EXPECT_TRUE(abaVisivel(frm->tbsFaixas));
    EXPECT_FALSE(abaVisivel(frm->tbsHoras));

    const int id = frm->ChaveID;
    // The band is inserted behind the form, as the test is about what a later save does to
    // existing rows.
    db().exec(QStringLiteral("INSERT INTO funComissaoServicoPrestado (idServicoPrestado, qtDe, qtAte) VALUES (:id, 0, "
                             "10)"),
              {{":id", id}});
    frm->tbtAlteraClick();
    frm->chkComissaoPorFaixas->click(); // unticked
    frm->tbtGravaClick();
    EXPECT_FALSE(abaVisivel(frm->tbsFaixas));
    // The row outlives the mode being switched off, so the save must not clear the band table.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funComissaoServicoPrestado WHERE idServicoPrestado = "
                                         ":id"),
                          {{":id", id}})
                  .toInt(),
              1);
}

// Takes one band through the whole cycle on the form: refused, added, changed and deleted,
// comparing the list with the table along the way.
TEST_P(ServicoPrestado, BandsAreCheckedAddedChangedAndDeleted)
{
    const int id = insereServico(QStringLiteral("Remoção"), true);
    abre(id);
    ASSERT_TRUE(abaVisivel(frm->tbsFaixas));
    frm->pgcDados->setCurrentWidget(frm->tbsFaixas);

    // A band is stored as typed once it ends at or after its start.
    NoModal<TfrmEditaComissaoPorFaixas>(
        [](TfrmEditaComissaoPorFaixas* e) {
            // The band starts out reversed, 20 to 11, so that the first accept() is refused. With
            // "Até" raised to 25 the second one goes through and closes the dialog.
            e->edtDe->setValor(20);
            e->edtAte->setValor(11);
            e->edtComissaoExecutante->setValor(15.5);
            // Enter in "De" goes on to "Até"; it does not take the band half typed.
            e->edtDe->setFocus();
            QTest::keyClick(e->edtDe, Qt::Key_Return);
            EXPECT_TRUE(e->isVisible());
            EXPECT_EQ(e->focusWidget(), e->edtAte);
            // A band that ends before it starts is refused, naming the field.
            e->accept();
            EXPECT_EQ(dialogs().lastMessage(),
                      QStringLiteral("O campo \"Até\" não pode ser menor que o campo \"De\"."));
            EXPECT_TRUE(e->isVisible());
            e->edtAte->setValor(25);
            e->accept();
        },
        [&] { frm->btnIncluirFaixaClick(); });
    // Clears the refusal message, so that the list compared further down holds just the two
    // messages about the missing selection.
    exq::test::resetDialogs();
    ASSERT_EQ(frm->lsvFaixas->topLevelItemCount(), 1);
    EXPECT_EQ(frm->lsvFaixas->topLevelItem(0)->text(0), QStringLiteral("20"));
    EXPECT_EQ(frm->lsvFaixas->topLevelItem(0)->text(1), QStringLiteral("25"));
    EXPECT_EQ(frm->lsvFaixas->topLevelItem(0)->text(2), QStringLiteral("15,50"));

    // Nothing selected: the messages, and nothing changes.
    frm->lsvFaixas->clearSelection();
    frm->btnAlterarFaixaClick();
    frm->btnExcluirFaixaClick();
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("Selecione uma comissão para alterar."),
                                                 QStringLiteral("Selecione uma comissão para excluir.")}));

    frm->lsvFaixas->topLevelItem(0)->setSelected(true);
    frm->lsvFaixas->setCurrentItem(frm->lsvFaixas->topLevelItem(0));
    NoModal<TfrmEditaComissaoPorFaixas>(
        [](TfrmEditaComissaoPorFaixas* e) {
            // The editor opens with the stored premium, and changing "Até" alone must keep it: the
            // table still holds 1550 afterwards, which is 15.50.
            EXPECT_EQ(e->edtComissaoExecutante->Valor(), 15.5);
            e->edtAte->setValor(30);
            e->accept();
        },
        [&] { frm->btnAlterarFaixaClick(); });
    EXPECT_EQ(frm->lsvFaixas->topLevelItem(0)->text(1), QStringLiteral("30"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT vlComissaoExecutante FROM funComissaoServicoPrestado")).toLongLong(),
              1550);

    frm->lsvFaixas->topLevelItem(0)->setSelected(true);
    // The answer to the confirmation is queued before the click, because the scripted dialog is
    // answered during the handler.
    dialogs().answers.enqueue(mrYes);
    frm->btnExcluirFaixaClick();
    EXPECT_EQ(frm->lsvFaixas->topLevelItemCount(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funComissaoServicoPrestado")).toInt(), 0);
}

// Each failed check leaves the editor open, so one visit runs through all three refusals before
// the entry that is accepted. The order of the messages shows the order of the checks: start, end,
// weekday.
TEST_P(ServicoPrestado, HourEditorChecksInOrderAndWritesOneRowPerWeekday)
{
    const int id = insereServico(QStringLiteral("Diária de sala"), false, true);
    abre(id);
    ASSERT_TRUE(abaVisivel(frm->tbsHoras));
    frm->pgcDados->setCurrentWidget(frm->tbsHoras);

    NoModal<TfrmEditaComissaoPorHora>(
        [](TfrmEditaComissaoPorHora* e) {
            e->btnOKClick(); // blank start
            e->edtHoraInicio->setText(QStringLiteral("22:00"));
            e->edtHoraFim->setText(QStringLiteral("25:00"));
            e->btnOKClick();                                 // impossible end
            // Unlike a band, an hour range may end before it starts, so 22:00 to 06:00 brings no
            // message about the hours.
            e->edtHoraFim->setText(QStringLiteral("06:00")); // a night shift: end before start
            e->btnOKClick();                                 // no weekday
            // The boxes are indexed from zero at Sunday while the stored day numbers start at 1,
            // so boxes 1, 3 and 5 are written as days 2, 4 and 6: Monday, Wednesday and Friday.
            e->chkDias[1]->setChecked(true);
            e->chkDias[3]->setChecked(true);
            e->chkDias[5]->setChecked(true);
            e->edtPremiacao->setValor(40);
            e->edtPremiacaoSobreAviso->setValor(60.25);
            e->btnOKClick();
        },
        [&] { frm->btnIncluirHoraClick(); });
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("A Hora inicial digitada é inválida!"),
                           QStringLiteral("A Hora Final digitada é inválida!"),
                           QStringLiteral("Deve se Informar Pelo Menos um Dia da Semana Para Incluir!")}));
    ASSERT_EQ(frm->lsvHoras->topLevelItemCount(), 3);
    const QStringList dias = {frm->lsvHoras->topLevelItem(0)->text(0), frm->lsvHoras->topLevelItem(1)->text(0),
                              frm->lsvHoras->topLevelItem(2)->text(0)};
    EXPECT_EQ(dias, (QStringList{QStringLiteral("Segunda"), QStringLiteral("Quarta"), QStringLiteral("Sexta")}));
    EXPECT_EQ(frm->lsvHoras->topLevelItem(0)->text(1), QStringLiteral("22:00"));
    EXPECT_EQ(frm->lsvHoras->topLevelItem(0)->text(2), QStringLiteral("06:00"));
    EXPECT_EQ(frm->lsvHoras->topLevelItem(0)->text(4), QStringLiteral("60,25"));
    // The sum of 12 checks the stored numbering without depending on the order of the rows.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(nnDiaSemana) FROM funServicoPrestadoComissaoPorHora")).toInt(),
              2 + 4 + 6);

    // Editing one row: its weekday is fixed and only that row changes.
    frm->lsvHoras->topLevelItem(1)->setSelected(true);
    // Row 1 is Wednesday, hence box 3 is the one found ticked. The weekday group is locked because
    // an edit rewrites a single row.
    NoModal<TfrmEditaComissaoPorHora>(
        [](TfrmEditaComissaoPorHora* e) {
            EXPECT_FALSE(e->grbDiaSemana->isEnabled());
            EXPECT_TRUE(e->chkDias[3]->isChecked());
            EXPECT_EQ(e->edtHoraInicio->text(), QStringLiteral("22:00"));
            e->edtHoraInicio->setText(QStringLiteral("21:30"));
            e->btnOKClick();
        },
        [&] { frm->btnAlterarHoraClick(); });
    EXPECT_EQ(frm->lsvHoras->topLevelItem(1)->text(1), QStringLiteral("21:30"));
    EXPECT_EQ(frm->lsvHoras->topLevelItem(0)->text(1), QStringLiteral("22:00"));
}

// Forces a failure halfway through a run of several weekdays and checks that the rows already
// written are undone with it.
TEST_P(ServicoPrestado, HourEditorWritesAllWeekdaysOrNone)
{
    const int id = insereServico(QStringLiteral("Plantão"), false, true);
    // Wednesday is already there and may appear only once: the run fails on it.
    db().exec(QStringLiteral("CREATE UNIQUE INDEX tstUmDiaPorServico ON funServicoPrestadoComissaoPorHora "
                             "(idServicoPrestado, nnDiaSemana)"));
    // Day 4 is Wednesday, the same day as box 3 ticked below, so the unique index rejects the
    // second of the two inserts.
    db().exec(QStringLiteral("INSERT INTO funServicoPrestadoComissaoPorHora (idServicoPrestado, nnDiaSemana, hrInicio, "
                             "hrFim) VALUES (:id, 4, '08:00:00', '12:00:00')"),
              {{":id", id}});
    // The editor is shown directly, without the form and without a modal loop, so the service key
    // that the form would otherwise supply is set by hand before OK.
    TfrmEditaComissaoPorHora editor;
    editor.idServicoPrestado = id;
    editor.show();
    editor.edtHoraInicio->setText(QStringLiteral("13:00"));
    editor.edtHoraFim->setText(QStringLiteral("18:00"));
    editor.chkDias[1]->setChecked(true); // Monday, written before Wednesday fails
    editor.chkDias[3]->setChecked(true);
    editor.btnOKClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro ao Incluir"));
    EXPECT_TRUE(editor.isVisible()); // kept open
    // One row means that Monday's insert was rolled back. Had it stayed, there would be two.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoComissaoPorHora")).toInt(), 1);
    // The remaining row still starts at 08:00, so it is the original Wednesday and not one from
    // the failed run at 13:00.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT hrInicio FROM funServicoPrestadoComissaoPorHora")).toString(),
              QStringLiteral("08:00:00"));
}

// Two services get one band and one hour row each, and one service is deleted. The second is there
// to show that the delete is limited to the chosen key.
TEST_P(ServicoPrestado, DeletingAServiceTakesItsBandsAndHoursAlong)
{
    const int id = insereServico(QStringLiteral("Velório"), true);
    const int outro = insereServico(QStringLiteral("Cremação"), true);
    for (int servico : {id, outro}) {
        db().exec(QStringLiteral("INSERT INTO funComissaoServicoPrestado (idServicoPrestado, qtDe, qtAte) VALUES (:id, "
                                 "0, 5)"),
                  {{":id", servico}});
        // Both services were created without the hour mode, yet they have hour rows: the delete
        // must clear these whatever the flag says.
        db().exec(
            QStringLiteral("INSERT INTO funServicoPrestadoComissaoPorHora (idServicoPrestado, nnDiaSemana) VALUES "
                           "(:id, 1)"),
            {{":id", servico}});
    }
    abre(id);
    // The delete asks for confirmation, so the yes is queued beforehand.
    dialogs().answers.enqueue(mrYes);
    frm->tbtExcluiClick();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestado")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funComissaoServicoPrestado WHERE idServicoPrestado = "
                                         ":id"),
                          {{":id", id}})
                  .toInt(),
              0);
    // Two hour rows went in and one is left, so the delete neither skipped this table nor emptied
    // it.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoComissaoPorHora")).toInt(), 1);
}

// The TEST_P bodies above run for the parameters supplied here. The DiasDaSemana test is a plain
// TEST, as it needs no database.
EXQ_INSTANTIATE_DB_TEST(ServicoPrestado);

} // namespace
