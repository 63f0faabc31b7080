// The main of every test program: an offscreen QApplication, a private working folder,
// and the scripted dialog service, so that no test ever waits on a real window; a modal
// dialog no test expected is closed and fails its test instead of holding it until the
// group's time limit; no test leaves queued work or open dialogs to the next.
#include "core/Application.h"
#include "platform/db/BackgroundScalar.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/VigiaDeModais.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A private home and working folder, in the environment the program reads them from.
std::unique_ptr<QTemporaryDir> freshHome()
{
    auto home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", (home->path() + QStringLiteral("/data")).toUtf8());
    qputenv("HOME", home->path().toUtf8());
    return home;
}

// Each test on its own, as if in a process of its own (CTest runs a suite's cases in one): it
// starts with fresh scripted dialogs and a fresh working folder (the settings files a test
// writes, Implantacao.ini among them, live there), and what it queued for the event loop and
// never ran (a call waiting for a dialog that never showed, say) is dropped when it ends: run
// later, it would act in whichever test next runs an event loop.
class EachTestOnItsOwn : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        exq::test::resetDialogs();
        home_ = freshHome();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        exq::test::FechaModaisDeixadosAbertos();
        // The counts a test asked end with it: dropped below, their answers would leave them
        // unanswered for good, and every later wait for the counts would run to its guard.
        exq::db::BackgroundScalar::cancelAndWaitAll();
        QCoreApplication::removePostedEvents(nullptr, QEvent::MetaCall);
    }

    std::unique_ptr<QTemporaryDir> home_;
};

bool everyCaseSkipped()
{
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    return run.skipped_test_count() > 0 && run.successful_test_count() == 0 && run.failed_test_count() == 0;
}

// CTest runs a group of cases in one process and reads one exit code: a run whose every case
// skipped (the server's cases without a server) ends with the code it names, so CTest shows it
// skipped rather than passed.
int allSkippedExit(int result)
{
    bool ok = false;
    const int code = qEnvironmentVariableIntValue("EXQ_TEST_ALL_SKIPPED_EXIT", &ok);
    return ok ? code : result;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto home = freshHome();
    TExequorioApplication app(argc, argv);
    const exq::test::VigiaDeModais vigia;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EachTestOnItsOwn);
    const int result = RUN_ALL_TESTS();
    return result == 0 && everyCaseSkipped() ? allSkippedExit(result) : result;
}
