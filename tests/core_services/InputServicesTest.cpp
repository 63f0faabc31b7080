// Prompts and pickers through the dialog service, special folders and the search field.
#include "core/services/InputServices.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

namespace E = exq::input;

// The three spaces case pins down two separate results: the return value tells whether the answer
// holds more than blanks, while the variable receives the answer as typed, so blanks come back as
// false together with "   ".
TEST(Input, MaskedPromptGivesTheTextAndWhetherItIsFilled)
{
    auto& d = exq::test::dialogs();
    // A nullopt answer is a dismissed prompt, distinct from a prompt accepted with no text, though
    // both must return false and leave an empty value.
    struct Case {
        std::optional<QString> answer;
        bool ok;
        QString value;
    };
    const Case cases[] = {
        {QStringLiteral("123.456.789-09"), true, QStringLiteral("123.456.789-09")},
        {QStringLiteral(""), false, QString()},
        {QStringLiteral("   "), false, QStringLiteral("   ")},
        {std::nullopt, false, QString()},
    };
    for (const Case& c : cases) {
        // The answer has to be queued before the call, because the prompt takes it while the call
        // runs.
        d.inputs.enqueue(c.answer);
        // A non-empty start value proves the variable is overwritten even on failure: after a
        // dismissed prompt it must be empty, not "antes".
        QString valor = QStringLiteral("antes");
        EXPECT_EQ(E::InputComMascara(QStringLiteral("CPF"), QStringLiteral("Informe o CPF:"), valor,
                                     QStringLiteral("000.000.000-00")),
                  c.ok);
        EXPECT_EQ(valor, c.value);
    }
    // Stops the test here if no dialog was recorded, since last() on an empty list is invalid.
    ASSERT_FALSE(d.shown.isEmpty());
    EXPECT_EQ(d.shown.last().kind, QStringLiteral("input"));
    EXPECT_EQ(d.shown.last().caption, QStringLiteral("CPF"));
}

TEST(Input, FolderPickerChangesDirOnlyForAnExistingFolder)
{
    auto& d = exq::test::dialogs();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Unlike the prompt's value, dir must survive a failed pick, so it starts with a recognisable
    // path that the first two picks may not touch.
    QString dir = QStringLiteral("/antes");

    d.paths.enqueue(QString());
    EXPECT_FALSE(E::SelectDirectory(QStringLiteral("Escolha a pasta"), QString(), dir));
    EXPECT_EQ(dir, QStringLiteral("/antes"));

    // The parent folder is new and empty, so this child cannot exist and the refusal comes from
    // the existence check alone.
    d.paths.enqueue(folder.path() + QStringLiteral("/nao-existe"));
    EXPECT_FALSE(E::SelectDirectory(QStringLiteral("Escolha a pasta"), QString(), dir));
    EXPECT_EQ(dir, QStringLiteral("/antes"));

    d.paths.enqueue(folder.path());
    EXPECT_TRUE(E::SelectDirectory(QStringLiteral("Escolha a pasta"), folder.path(), dir));
    EXPECT_EQ(dir, folder.path());
    EXPECT_EQ(d.shown.last().kind, QStringLiteral("folder"));
    EXPECT_EQ(d.shown.last().caption, QStringLiteral("Escolha a pasta"));
}

TEST(Input, SpecialFolders)
{
    EXPECT_EQ(E::RetornaPastaEspecialDoWindows(E::CSIDL_LOCAL_APPDATA),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    EXPECT_FALSE(E::RetornaPastaEspecialDoWindows(E::CSIDL_COMMON_APPDATA).isEmpty());
    // An unmapped number gives an empty string, not some default folder.
    EXPECT_TRUE(E::RetornaPastaEspecialDoWindows(5).isEmpty());
}

class SearchField : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form owns both widgets through Qt parenting, directly or through the edit once the
        // button moves into it, so the raw pointers are not deleted here.
        edit = new QLineEdit(&form);
        edit->setGeometry(10, 10, 120, 24);
        button = new QToolButton(&form);
        // The edit spans x 10 to 129, so the button starts on its last column and counts as
        // adjacent; that is what lets the edit grow from 120 to 120 + 30 = 150.
        button->setGeometry(129, 10, 30, 24); // right after the edit
        QObject::connect(button, &QToolButton::clicked, [this] { ++clicks; });
        exq::input::BtnEdit(edit, button);
    }
    static void focus(QWidget* w, QEvent::Type type)
    {
        // sendEvent delivers synchronously and takes no ownership, so a stack event is fine, and
        // the tests need no active window to simulate focus.
        QFocusEvent event(type, Qt::OtherFocusReason);
        QApplication::sendEvent(w, &event);
    }

    QWidget form;
    QLineEdit* edit = nullptr;
    QToolButton* button = nullptr;
    int clicks = 0;
};

TEST_F(SearchField, ButtonMovesInsideTheEdit)
{
    EXPECT_EQ(button->parentWidget(), edit);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Pesquisar..."));
    EXPECT_EQ(edit->width(), 150) << "the edit takes the button's room";
    EXPECT_EQ(button->width(), 25);
    // Both rectangles are in the edit's coordinates because the button is now its child, so their
    // last columns can be compared directly.
    EXPECT_EQ(button->geometry().right(), edit->contentsRect().right());
    EXPECT_EQ(button->height(), edit->contentsRect().height());
    // Qt holds back resize events for a hidden widget until it is shown, so the form must be
    // visible for the next resize to reposition the button at once.
    form.show();
    edit->resize(200, 24);
    EXPECT_EQ(button->geometry().right(), edit->contentsRect().right()) << "it stays at the right end";
}

TEST_F(SearchField, AButtonALayoutSetsBesideTheEditStaysWhereTheLayoutPutsIt)
{
    // A screen that puts the button in the edit's row takes it back out of the edit.
    auto* linha = new QHBoxLayout(&form);
    // Adding a widget to a layout installed on the form reparents it to the form, which undoes the
    // move into the edit made in SetUp.
    linha->addWidget(edit);
    linha->addWidget(button);
    ASSERT_EQ(button->parentWidget(), &form);
    form.resize(400, 60);
    form.show();
    const QRect posta = button->geometry();
    EXPECT_GT(posta.left(), edit->geometry().right()) << "beside the edit, as the layout puts it";
    // Resizing the edit directly does not make the layout run again, so a shifted button could
    // only come from the resize handling that BtnEdit set up.
    edit->resize(edit->width() - 40, edit->height());
    EXPECT_EQ(button->geometry(), posta) << "the edit's resize does not move it";
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicks, 1) << "Enter still clicks it";
}

TEST_F(SearchField, EnterClicksTheEnabledButton)
{
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter);
    EXPECT_EQ(clicks, 2);
    // With the button disabled, Enter must leave the count at the 2 already reached by the main
    // and keypad keys.
    button->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicks, 2);
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->text(), QStringLiteral("a")) << "other keys still type";
}

TEST_F(SearchField, HintShowsOnlyWhileTheEmptyEditHasTheFocus)
{
    const QString hint = QStringLiteral("Pressione Enter para pesquisar...");
    // The hint is held as placeholder text, so text() stays empty and code reading the edit cannot
    // mistake the hint for input.
    focus(edit, QEvent::FocusIn);
    EXPECT_EQ(edit->placeholderText(), hint);
    EXPECT_TRUE(edit->text().isEmpty()) << "the hint is never searched for";
    focus(edit, QEvent::FocusOut);
    EXPECT_TRUE(edit->placeholderText().isEmpty());

    edit->setText(QStringLiteral("Maria"));
    focus(edit, QEvent::FocusIn);
    EXPECT_TRUE(edit->placeholderText().isEmpty());
    EXPECT_EQ(edit->text(), QStringLiteral("Maria"));
}

// Built without the fixture, whose SetUp already joins an adjacent pair.
TEST(SearchFieldPlacement, ButtonElsewhereLeavesTheEditWidth)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(10, 10, 120, 24);
    auto* button = new QToolButton(&form);
    // The edit ends at x 130, leaving a gap of 170 before the button, so there is no adjoining
    // room to absorb and the width stays 120; the button still becomes the edit's child.
    button->setGeometry(300, 10, 30, 24);
    exq::input::BtnEdit(edit, button);
    EXPECT_EQ(edit->width(), 120);
    EXPECT_EQ(button->parentWidget(), edit);
}

} // namespace
