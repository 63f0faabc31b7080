// "Gravar" of the tab "Cerimonial": the date and hour checked before anything is stored, the
// ceremony written in the order and read back by the list.
#include "service_orders/screens/ordem/AbaCerimonial.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "tests/service_orders/ExtrasFixture.h"

#include <QLineEdit>
#include <QPushButton>

using exq::test::dialogs;

namespace {

// Stores a ceremony through the order screen's own fields and button, then checks the order's row
// in funOS and the dialogs shown. SetUp gives the order a known ceremony date, so a refused save
// can be told from one that wrote something. One test runs a table of date and hour pairs on a
// single open screen, putting the row back before each pair. The other tries the same button on an
// order that has no row yet. The two small readers query the database, not the widgets, so they
// show what was really stored.
class CerimonialTest : public ExtrasDaOS {
protected:
    void SetUp() override
    {
        // The base goes first because it supplies the database and os_. A skip raised there ends
        // just the base's SetUp, hence the check before the update.
        ExtrasDaOS::SetUp();
        if (IsSkipped())
            return;
        db().exec(QStringLiteral("UPDATE funOS SET dtCerimonial = :dt WHERE idOS = :id"),
                  {{":dt", antes_}, {":id", os_}});
    }
    QDateTime dtCerimonial()
    {
        return exq::db::asDateTime(
            db().scalar(QStringLiteral("SELECT dtCerimonial FROM funOS WHERE idOS = :id"), {{":id", os_}}));
    }
    QString celebrante()
    {
        return db()
            .scalar(QStringLiteral("SELECT nmCelebranteCerimonial FROM funOS WHERE idOS = :id"), {{":id", os_}})
            .toString();
    }
    // Differs in day and hour from what the table types in, so finding it again proves that
    // nothing was written.
    const QDateTime antes_{QDate(2024, 5, 11), QTime(9, 0)};
};

TEST_P(CerimonialTest, DateAndHourAreCheckedBeforeTheCeremonyIsStored)
{
    struct Caso {
        const char* data;
        const char* hora;
        const char* mensagem; // empty: stored
        QDateTime gravada;    // when stored
    };
    const QString sucesso = QStringLiteral("Informações Salvas com Sucesso!");
    // The last row has to stay last: the checks after the loop expect its 15/05/2024 10:30 to be
    // what the order holds.
    const Caso casos[] = {
        {"", "", "", QDateTime()},
        // An hour without a date stores no ceremony date.
        {"", "10:30", "", QDateTime()},
        {"15/05/2024", "", "Informe a hora do Cerimonial.", {}},
        {"15/05/2024", "1", "Informe uma hora válida para o Cerimonial.", {}},
        {"15/05/2024", "25:00", "Informe uma hora válida para o Cerimonial.", {}},
        {"31/02/2024", "10:00", "Informe uma data válida para o Cerimonial.", {}},
        {"15/05", "10:00", "Informe uma data válida para o Cerimonial.", {}},
        {"15/05/2024", "10:30", "", QDateTime(QDate(2024, 5, 15), QTime(10, 30))},
    };
    abreNa(&TfrmCadOS::ts1);
    exq::service_orders::AbaCerimonial* aba = frm->Cerimonial;
    EXPECT_EQ(aba->medtDtCerimonial->Texto(), QStringLiteral("11/05/2024"));
    EXPECT_EQ(aba->medtHrCerimonia->Texto(), QStringLiteral("09:00"));
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.data) + " " + c.hora);
        // Starts each case from the same row, whatever the case before stored. The screen is not
        // reloaded; the test types over its three fields.
        db().exec(QStringLiteral("UPDATE funOS SET dtCerimonial = :dt, nmCelebranteCerimonial = 'PADRE JOÃO' "
                                 "WHERE idOS = :id"),
                  {{":dt", antes_}, {":id", os_}});
        exq::test::resetDialogs();
        // A different name in each round, so that a name left by an earlier case cannot pass for
        // this one's.
        const QString novo = QStringLiteral("CELEBRANTE %1").arg(++n);
        aba->medtDtCerimonial->setTexto(QString::fromLatin1(c.data));
        aba->medtHrCerimonia->setTexto(QString::fromLatin1(c.hora));
        aba->edtCelebrante->setText(novo);
        aba->btnCerimonial->click();
        // One dialog exactly, be it the error or the success; the checks below read the last one.
        ASSERT_EQ(dialogs().shown.size(), 1);
        if (*c.mensagem) {
            EXPECT_EQ(dialogs().lastMessage(), QString::fromUtf8(c.mensagem));
            EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
            EXPECT_EQ(dtCerimonial(), antes_);
            // The celebrant was valid, yet it is not stored either: a bad date or hour holds back
            // the whole ceremony.
            EXPECT_EQ(celebrante(), QStringLiteral("PADRE JOÃO"));
        } else {
            EXPECT_EQ(dialogs().lastMessage(), sucesso);
            // With no date typed, gravada is a null QDateTime, so the save is expected to clear
            // the 11/05/2024 put there before.
            EXPECT_EQ(dtCerimonial(), c.gravada);
            EXPECT_EQ(celebrante(), novo);
        }
    }
    // No history line; the list holds the stored ceremony, which the next load shows.
    EXPECT_TRUE(historico().isEmpty());
    // Loads the order again, so the fields show the stored row and not what was typed. After eight
    // cases the celebrant is CELEBRANTE 8.
    mostra(os_);
    EXPECT_EQ(frm->Cerimonial->medtDtCerimonial->Texto(), QStringLiteral("15/05/2024"));
    EXPECT_EQ(frm->Cerimonial->medtHrCerimonia->Texto(), QStringLiteral("10:30"));
    EXPECT_EQ(frm->Cerimonial->edtCelebrante->text(), QStringLiteral("CELEBRANTE %1").arg(n));
}

// A new order, not stored yet, has no row the ceremony could go to.
TEST_P(CerimonialTest, ANewOrderCannotStoreItsCeremonyAlone)
{
    abre();
    frm->tbtIncluiClick();
    frm->pgcDados->setCurrentWidget(frm->ts1);
    frm->Cerimonial->edtCelebrante->setText(QStringLiteral("PADRE"));
    frm->Cerimonial->btnCerimonial->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de inserir falhou!"));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    // Searches the whole table by name, as a new order has no id to look for.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funOS WHERE nmCelebranteCerimonial = 'PADRE'")).toInt(),
              0);
}

// A TEST_P runs only once its suite is instantiated; without this line the tests above would not
// be executed.
EXQ_INSTANTIATE_DB_TEST(CerimonialTest);

} // namespace
