// The main of every test program: an offscreen QApplication, a private working folder,
// and the scripted dialog service, so that no test ever waits on a real window; no test
// leaves queued work to the next.
#include "core/Application.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test on its own: it starts with fresh scripted dialogs, and what it queued for the event
// loop and never ran (a call waiting for a dialog that never showed, say) is dropped when it
// ends: run later, it would act in whichever test next runs an event loop.
class EachTestOnItsOwn : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { exq::test::resetDialogs(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QCoreApplication::removePostedEvents(nullptr, QEvent::MetaCall);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("HOME", home.path().toUtf8());
    TExequorioApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EachTestOnItsOwn);
    return RUN_ALL_TESTS();
}
