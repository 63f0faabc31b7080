// Every test program runs each test on its own: what one test queued for the event loop and
// never ran, and the dialog answers it queued and never used, do not reach the next test. A
// test that answers a dialog with a call queued before opening it (a zero timer) leaves that
// call behind when the dialog never opens; run in the next test's first event loop, it would
// answer that test's dialog.
#include "core/uClasses.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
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

} // namespace
