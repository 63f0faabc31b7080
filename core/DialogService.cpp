/*
 * Gives the program one replaceable place for asking and telling the user. Callers reach the
 * current service through a single slot, which starts with the widget version, and install swaps
 * it for another. The widget version opens modal Qt windows over whichever window is active and
 * returns only once the user has answered.
 */
#include "core/DialogService.h"

#include "core/uClasses.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace exq {

namespace {

std::unique_ptr<DialogService>& slot()
{
    static std::unique_ptr<DialogService> service = std::make_unique<WidgetDialogService>();
    return service;
}

QMessageBox::Icon toQt(DialogService::Icon icon)
{
    switch (icon) {
    case DialogService::Icon::Error:
        return QMessageBox::Critical;
    case DialogService::Icon::Warning:
        return QMessageBox::Warning;
    case DialogService::Icon::Question:
        return QMessageBox::Question;
    case DialogService::Icon::Information:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

DialogService& DialogService::current()
{
    return *slot();
}

// The service must not be null, since current() dereferences the slot. The caller owns the
// returned one: keeping it allows putting it back later, and dropping it destroys it, along with
// the validity of references taken from current() before.
std::unique_ptr<DialogService> DialogService::install(std::unique_ptr<DialogService> service)
{
    // Moved out first, as the assignment below would otherwise destroy it.
    std::unique_ptr<DialogService> previous = std::move(slot());
    slot() = std::move(service);
    return previous;
}

int WidgetDialogService::message(const QString& caption, const QString& text, Icon icon)
{
    QMessageBox box(toQt(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
    // Closing the box by Esc also counts as OK.
    return mrOk;
}

int WidgetDialogService::question(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    // With just Yes and No, Qt takes No as the escape button, so closing the window gives mrNo.
    return box.exec() == QMessageBox::Yes ? mrYes : mrNo;
}

std::optional<QString> WidgetDialogService::input(const QString& caption, const QString& prompt, const QString& initial,
                                                  const QString& inputMask)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(prompt, &dialog));
    auto* edit = new QLineEdit(&dialog);
    // The mask goes in before the text, so that the initial value is fitted to it.
    edit->setInputMask(inputMask);
    edit->setText(initial);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancelling gives no value at all, which the caller can tell from an accepted but empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // With a mask, the separators stay in the text: an unfilled "99/99/9999" gives "//".
    return edit->text();
}

QString WidgetDialogService::pickFolder(const QString& caption, const QString& startFolder)
{
    // A cancelled picker gives a null string, here and for the single files below; the one for
    // several files gives an empty list.
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, startFolder);
}

QString WidgetDialogService::pickOpenFile(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QStringList WidgetDialogService::pickOpenFiles(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), caption, folder, filter);
}

QString WidgetDialogService::pickSaveFile(const QString& caption, const QString& suggestedPath, const QString& filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggestedPath, filter);
}

} // namespace exq
