// Opening screens: one MDI child per class, modal screens with their result, lookups that
// hand a key back; the base screen's closing and key-preview rules.
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/ufrmSimples.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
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

// A modal screen that frees itself when it closes, with a typed field and a drop-down; Esc
// closes it.
class TfrmTesteModalLivre : public TfrmSimples {
    Q_OBJECT
public:
    TfrmTesteModalLivre()
    {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        combo = new QComboBox(this);
        combo->addItems({QStringLiteral("UM"), QStringLiteral("DOIS")});
        layout->addWidget(edit);
        layout->addWidget(combo);
    }
    bool FormKeyDown(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Escape)
            return TfrmSimples::FormKeyDown(event);
        Close();
        return true;
    }
    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;

protected:
    void FormClose(TCloseAction& action) override { action = TCloseAction::caFree; }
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

// Opening a screen leaves the others as they were: a maximised one stays maximised over the
// whole area while the new one opens normal in front of it; brought back from the menu, an open
// screen keeps its state unless it was minimised.
TEST_F(Screens, OpeningAScreenKeepsTheOthersAsTheyWere)
{
    TfrmTesteTela* maximizada = nullptr;
    Local->CriaForm(maximizada, false);
    QMdiSubWindow* quadro = maximizada->mdiSubWindow();
    quadro->showMaximized();
    QApplication::processEvents();
    const QRect inteira = quadro->geometry();
    ASSERT_EQ(inteira, area->viewport()->rect());

    TfrmTesteTelaFilha* nova = nullptr;
    Local->CriaForm(nova, false);
    QApplication::processEvents();
    EXPECT_TRUE(quadro->isMaximized());
    EXPECT_EQ(quadro->geometry(), inteira);
    EXPECT_FALSE(nova->mdiSubWindow()->isMaximized());
    EXPECT_EQ(area->activeSubWindow(), nova->mdiSubWindow());

    TfrmSimples* denovo = nullptr;
    EXPECT_EQ(Local->CriaForm(QStringLiteral("TfrmTesteTela"), denovo, false), 0);
    QApplication::processEvents();
    EXPECT_TRUE(quadro->isMaximized()) << "brought back as it was";
    EXPECT_EQ(quadro->geometry(), inteira);
    EXPECT_EQ(area->activeSubWindow(), quadro);
    const QRect lugarDaNova = nova->mdiSubWindow()->geometry();
    EXPECT_FALSE(nova->mdiSubWindow()->isMaximized());

    nova->mdiSubWindow()->showMinimized();
    EXPECT_EQ(Local->CriaForm(QStringLiteral("TfrmTesteTelaFilha"), denovo, false), 0);
    QApplication::processEvents();
    EXPECT_FALSE(nova->mdiSubWindow()->isMinimized()) << "a minimised one is restored";
    EXPECT_EQ(nova->mdiSubWindow()->geometry(), lugarDaNova);
    EXPECT_TRUE(quadro->isMaximized());
}

// A window of its own opens centred over the window it belongs to, or on its monitor when that
// window is not on screen or there is none; a place its opener gave it stays.
TEST_F(Screens, AWindowOfItsOwnOpensCentredUnlessPlaced)
{
    QWidget escondida;
    escondida.setGeometry(0, 0, 200, 150);
    const QRect monitor = area->screen()->availableGeometry();
    for (QWidget* dono : {&escondida, static_cast<QWidget*>(nullptr)}) {
        SCOPED_TRACE(dono ? "owner not on screen" : "no owner");
        TfrmTesteTela janela;
        janela.setParent(dono, Qt::Dialog);
        janela.resize(300, 200);
        janela.show();
        EXPECT_LE((janela.frameGeometry().center() - monitor.center()).manhattanLength(), 2);
    }
    {
        SCOPED_TRACE("owner on screen");
        area->setGeometry(QRect(monitor.topLeft() + QPoint(10, 20), QSize(400, 300)));
        TfrmTesteTela janela;
        janela.setParent(area, Qt::Dialog);
        janela.resize(200, 100);
        janela.show();
        // Where Qt puts a dialog over its owner (it counts the frames of the windows on screen).
        EXPECT_LE((janela.frameGeometry().center() - area->frameGeometry().center()).manhattanLength(), 10);
    }
    {
        SCOPED_TRACE("placed by its opener");
        TfrmTesteTela janela;
        janela.setParent(&escondida, Qt::Dialog);
        janela.resize(300, 200);
        janela.move(monitor.topLeft() + QPoint(25, 30));
        janela.show();
        EXPECT_EQ(janela.pos(), monitor.topLeft() + QPoint(25, 30));
    }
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

// Esc presses the key on the window that has the focus: the focused control of that window,
// or the window itself.
void escNaJanela(QWidget* janela)
{
    QWidget* alvo = janela->focusWidget() ? janela->focusWidget() : janela;
    QTest::keyClick(alvo, Qt::Key_Escape);
    QCoreApplication::processEvents();
}

// A message box, an open drop-down list and a report preview over a modal screen that frees
// itself: Esc answers each of them alone; the screen and what was typed in it stay.
TEST_F(Screens, EscActsOnlyOnTheWindowThatHasTheFocus)
{
    QPointer<TfrmTesteModalLivre> tela = new TfrmTesteModalLivre;
    bool telaFicou = false, listaFechou = false, previewFechou = false;
    int respostaDaCaixa = -1;
    QTimer::singleShot(0, tela.data(), [&] {
        tela->edit->setText(QStringLiteral("em digitação"));

        // A real message box, run as the screens run it.
        QTimer::singleShot(0, [&] {
            if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                escNaJanela(caixa);
        });
        respostaDaCaixa = QMessageBox::question(tela, QStringLiteral("Exequorio"), QStringLiteral("Continuar?"));

        tela->combo->showPopup();
        QWidget* lista = tela->combo->view()->window();
        if (lista->isVisible()) {
            QTest::keyClick(tela->combo->view(), Qt::Key_Escape);
            QCoreApplication::processEvents();
            listaFechou = !lista->isVisible();
        }

        exq::report::Report relatorio;
        relatorio.loadXml(QByteArrayLiteral("<report name=\"Teste\"><page><reportTitle height=\"10\">"
                                            "<text x=\"0\" y=\"0\" w=\"50\" h=\"6\">Teste</text>"
                                            "</reportTitle></page></report>"));
        QTimer::singleShot(0, [&] {
            if (auto* preview = qobject_cast<exq::report::ReportPreview*>(QApplication::activeModalWidget())) {
                escNaJanela(preview);
                previewFechou = !preview->isVisible();
            }
        });
        relatorio.showPreview(tela);

        telaFicou = !tela.isNull() && tela->isVisible() && tela->edit->text() == QStringLiteral("em digitação");
        if (!tela.isNull())
            escNaJanela(tela); // Esc on the screen itself closes it
    });
    tela->exec();
    EXPECT_EQ(respostaDaCaixa, QMessageBox::No) << "Esc answers the message box";
    EXPECT_TRUE(listaFechou);
    EXPECT_TRUE(previewFechou);
    EXPECT_TRUE(telaFicou);
    flushDeletes();
    EXPECT_TRUE(tela.isNull()) << "the screen frees itself when Esc closes it";
}

// The key preview remembers the last control that saw a key; a screen that freed itself with
// that control must not trouble the next one.
TEST_F(Screens, EscReachesEachNewScreenAfterTheLastOneFreedItself)
{
    for (int vez = 0; vez < 3; ++vez) {
        QPointer<TfrmTesteModalLivre> tela = new TfrmTesteModalLivre;
        tela->show();
        QTest::keyClick(tela->edit, Qt::Key_Escape);
        flushDeletes();
        EXPECT_TRUE(tela.isNull()) << vez;
    }
}

TEST_F(Screens, UnknownOrUnsuitableScreensAreRefusedWithAMessage)
{
    TfrmSimples* frm = nullptr;
    EXPECT_THROW(Local->CriaForm(QStringLiteral("TfrmQueNaoExiste"), frm, false), std::exception);
    EXPECT_THROW(Local->CriaFormSP(QStringLiteral("TfrmTesteTela"), frm, true, false, 0, 0), std::exception);
    EXPECT_EQ(frm, nullptr);
}

} // namespace

// A lookup closed without choosing: Cancel, Esc or the window's close button.
class TfrmTesteConsultaDesistida : public TfrmTesteConsulta {
    Q_OBJECT
public:
    void showEvent(QShowEvent* event) override
    {
        TfrmSimples::showEvent(event);
        QTimer::singleShot(0, this, [this] { setModalResult(mrCancel); });
    }
};

EXQ_REGISTER_SCREEN(TfrmTesteConsultaDesistida)

TEST_F(Screens, ConsultaChaveGivesTheChosenKeyOrNothing)
{
    EXPECT_EQ(Local->ConsultaChave(QStringLiteral("TfrmTesteConsulta"), true, 10, 20), std::optional<int>(77));

    // A key an earlier lookup left behind is not this lookup's answer.
    Local->Coringa = QStringLiteral("77");
    EXPECT_EQ(Local->ConsultaChave(QStringLiteral("TfrmTesteConsultaDesistida"), false, 0, 0), std::nullopt);
    EXPECT_THROW(Local->ConsultaChave(QStringLiteral("TfrmTesteTela"), true, 0, 0), std::exception);
    flushDeletes();
}

#include "ScreensTest.moc"
