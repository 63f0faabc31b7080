// Opening screens: one MDI child per class, modal screens with their result, lookups that
// hand a key back; the base screen's closing and key-preview rules.
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/ufrmSimples.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

class TfrmTesteTela : public TfrmSimples {
    Q_OBJECT
public:
    TfrmTesteTela() { setWindowTitle(QStringLiteral("Tela de teste")); }
    QList<int> keysSeen;
    bool FormKeyDown(QKeyEvent* event) override
    {
        keysSeen << event->key();
        if (event->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
        return TfrmSimples::FormKeyDown(event);
    }
};

class TfrmTesteTelaFilha : public TfrmTesteTela {
    Q_OBJECT
};

class TfrmTesteConsulta : public TfrmSimples, public TelaDeConsulta {
    Q_OBJECT
public:
    bool Secundaria = false;
    bool Consulta = false;
    void setSecundaria(bool value) override { Secundaria = value; }
    void setConsulta(bool value) override { Consulta = value; }
    void showEvent(QShowEvent* event) override
    {
        TfrmSimples::showEvent(event);
        // The lookup's OK button: the chosen key goes to Coringa.
        QTimer::singleShot(0, this, [this] {
            Local->Coringa = QStringLiteral("77");
            setModalResult(mrOk);
        });
    }
};

EXQ_REGISTER_SCREEN(TfrmTesteTela)
EXQ_REGISTER_SCREEN(TfrmTesteTelaFilha)
EXQ_REGISTER_SCREEN(TfrmTesteConsulta)

namespace {

class Screens : public ::testing::Test {
protected:
    void SetUp() override
    {
        Local = new TLocal();
        area = new QMdiArea;
        area->resize(800, 600);
        area->show();
        Local->AreaMDI = area;
    }
    void TearDown() override
    {
        delete area;
        delete Local;
        Local = nullptr;
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QMdiArea* area = nullptr;
};

TEST_F(Screens, OpeningTheSameScreenTwiceBringsTheFirstBack)
{
    TfrmSimples* first = nullptr;
    EXPECT_EQ(Local->CriaForm(QStringLiteral("TfrmTesteTela"), first, false), -1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isMdiChild());
    first->mdiSubWindow()->showMinimized();

    TfrmSimples* second = nullptr;
    EXPECT_EQ(Local->CriaForm(QStringLiteral("TfrmTesteTela"), second, false), 0);
    EXPECT_EQ(second, nullptr) << "nothing new is created";
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_FALSE(first->mdiSubWindow()->isMinimized());
    EXPECT_EQ(area->activeSubWindow(), first->mdiSubWindow());
}

TEST_F(Screens, ASubclassInstanceDoesNotCountAsOpen)
{
    TfrmTesteTelaFilha* child = nullptr;
    Local->CriaForm(child, false);
    TfrmTesteTela* parentClass = nullptr;
    EXPECT_EQ(Local->CriaForm(parentClass, false), -1);
    EXPECT_NE(parentClass, nullptr);
    EXPECT_EQ(area->subWindowList().size(), 2);
}

TEST_F(Screens, ClosingAnMdiChildFreesIt)
{
    TfrmTesteTela* screen = nullptr;
    Local->CriaForm(screen, false);
    QPointer<TfrmTesteTela> watch = screen;
    screen->Close();
    flushDeletes();
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(Screens, EscGoesThroughTheScreensKeyPreviewFromAnyControl)
{
    TfrmTesteTela* screen = nullptr;
    Local->CriaForm(screen, false);
    auto* edit = new QLineEdit(screen);
    edit->show();
    QPointer<TfrmTesteTela> watch = screen;
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(edit, &typed);
    EXPECT_EQ(edit->text(), QStringLiteral("a")) << "a key the screen does not take reaches the control";
    EXPECT_EQ(screen->keysSeen, QList<int>{Qt::Key_A});
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &esc);
    flushDeletes();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(Screens, EveryPressReachesTheScreenEvenAtTheSameAddress)
{
    TfrmTesteTela* screen = nullptr;
    Local->CriaForm(screen, false);
    auto* senha = new QLineEdit(screen);
    auto* filial = new QLineEdit(screen);
    for (QWidget* target : {static_cast<QWidget*>(senha), static_cast<QWidget*>(filial)}) {
        // One stack slot for both presses, as two Enter keys in a row often get.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
    }
    EXPECT_EQ(screen->keysSeen, (QList<int>{Qt::Key_Return, Qt::Key_Return}));
}

TEST_F(Screens, AModalDialogIsHiddenNotFreedWhenClosed)
{
    QPointer<TfrmTesteTela> dialog = new TfrmTesteTela;
    dialog->show();
    dialog->close();
    flushDeletes();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->isVisible());
    delete dialog.data();
}

TEST_F(Screens, LookupHandsTheChosenKeyBackThroughCoringa)
{
    TfrmSimples* frm = nullptr;
    EXPECT_EQ(Local->CriaFormSP(QStringLiteral("TfrmTesteConsulta"), frm, true, true, 10, 20), mrOk);
    EXPECT_EQ(Local->Coringa.toInt(), 77);
    auto* lookup = static_cast<TfrmTesteConsulta*>(frm);
    EXPECT_TRUE(lookup->Secundaria);
    EXPECT_TRUE(lookup->Consulta);
    QPointer<TfrmSimples> watch = frm;
    flushDeletes();
    EXPECT_TRUE(watch.isNull()) << "the modal lookup frees itself once its caller is done";
}

TEST_F(Screens, UnknownOrUnsuitableScreensAreRefusedWithAMessage)
{
    TfrmSimples* frm = nullptr;
    EXPECT_THROW(Local->CriaForm(QStringLiteral("TfrmQueNaoExiste"), frm, false), std::exception);
    EXPECT_THROW(Local->CriaFormSP(QStringLiteral("TfrmTesteTela"), frm, true, false, 0, 0), std::exception);
    EXPECT_EQ(frm, nullptr);
}

} // namespace

#include "ScreensTest.moc"
