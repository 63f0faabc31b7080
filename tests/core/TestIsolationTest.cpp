// Every test program runs each test on its own: what one test queued for the event loop and
// never ran, and the dialog answers it queued and never used, do not reach the next test. A
// test that answers a dialog with a call queued before opening it (a zero timer) leaves that
// call behind when the dialog never opens; run in the next test's first event loop, it would
// answer that test's dialog.
#include "core/uClasses.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/VigiaDeModais.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

int lateCalls = 0;
// Lives across tests, as the application object does.
QObject* const lasting = new QObject;

TEST(TestIsolation, ATestLeavesQueuedCallsAndAnswersBehind)
{
    QTimer::singleShot(0, [] { ++lateCalls; });
    QTimer::singleShot(0, lasting, [] { ++lateCalls; });
    QMetaObject::invokeMethod(
        lasting, [] { ++lateCalls; }, Qt::QueuedConnection);
    exq::test::dialogs().answers.enqueue(mrYes);
    exq::test::dialogs().inputs.enqueue(QStringLiteral("resposta"));
    SUCCEED();
}

// Runs after the test above (tests run in the order they are written).
TEST(TestIsolation, TheNextTestRunsNoneOfThemAndFindsNoAnswer)
{
    QCoreApplication::processEvents();
    EXPECT_EQ(lateCalls, 0);
    EXPECT_TRUE(exq::test::dialogs().answers.isEmpty());
    EXPECT_TRUE(exq::test::dialogs().inputs.isEmpty());
    EXPECT_EQ(exq::test::dialogs().question(QStringLiteral("Confirmação"), QStringLiteral("Deseja?")), mrNo);
}

// A message box that no test expected would hold its test in its loop until the group's time
// limit: the watch closes it once it stayed open past the limit, and the test fails, naming it.
TEST(TestIsolation, AnUnexpectedMessageBoxIsClosedAndFailsItsTestNamingIt)
{
    using std::chrono::milliseconds;
    const exq::test::VigiaDeModais vigia(milliseconds(300));
    QElapsedTimer aberta;
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirmação inesperada"), QStringLiteral("Deseja?"),
                      QMessageBox::Yes | QMessageBox::No);
    EXPECT_NONFATAL_FAILURE(
        {
            aberta.start();
            caixa.exec();
        },
        "QMessageBox 'Confirmação inesperada'");
    EXPECT_FALSE(caixa.isVisible());
    EXPECT_GE(aberta.elapsed(), 300);
    // Well before the watch every test program runs would have closed it.
    EXPECT_LT(aberta.elapsed(), exq::test::VigiaDeModais::kLimitePadrao.count() / 2);
    EXPECT_EQ(vigia.fechados(), QStringList{QStringLiteral("QMessageBox 'Confirmação inesperada'")});
}

// A dialog whose own closing rules refuse to close (an edit that asks first, answered No) is
// closed all the same, and a modal dialog a test leaves open is closed at its end, naming it.
class Teimoso : public QDialog {
public:
    Teimoso() { setWindowTitle(QStringLiteral("Cadastro")); }
    void reject() override {}
};

TEST(TestIsolation, ADialogThatRefusesToCloseIsClosedAllTheSame)
{
    const exq::test::VigiaDeModais vigia(std::chrono::milliseconds(100));
    Teimoso dialogo;
    EXPECT_NONFATAL_FAILURE(dialogo.exec(), "QDialog 'Cadastro'");
    EXPECT_FALSE(dialogo.isVisible());
}

TEST(TestIsolation, AModalDialogLeftOpenIsClosedAndNamed)
{
    Teimoso dialogo;
    dialogo.setModal(true);
    dialogo.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialogo);
    EXPECT_NONFATAL_FAILURE(exq::test::FechaModaisDeixadosAbertos(), "left a modal dialog open: QDialog 'Cadastro'");
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
