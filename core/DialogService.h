#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace exq {

// Every message box, question, input prompt and file or folder picker of the program goes
// through the installed service, so that tests can read what was shown and answer it.
class DialogService {
public:
    enum class Icon { Information, Error, Warning, Question };

    virtual ~DialogService() = default;

    // An OK box; returns mrOk.
    virtual int message(const QString& caption, const QString& text, Icon icon) = 0;
    // Yes and No; returns mrYes or mrNo.
    virtual int question(const QString& caption, const QString& text) = 0;
    // A one-line prompt; empty when cancelled. `inputMask` follows QLineEdit's mask syntax.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt, const QString& initial,
                                         const QString& inputMask) = 0;
    // Pickers; an empty text when cancelled.
    virtual QString pickFolder(const QString& caption, const QString& startFolder) = 0;
    virtual QString pickOpenFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    // Several files at once; an empty list when cancelled. By default the single-file picker.
    virtual QStringList pickOpenFiles(const QString& caption, const QString& folder, const QString& filter)
    {
        const QString file = pickOpenFile(caption, folder, filter);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
    virtual QString pickSaveFile(const QString& caption, const QString& suggestedPath, const QString& filter) = 0;

    static DialogService& current();
    // Replaces the service (tests install a scripted one); returns the previous one.
    static std::unique_ptr<DialogService> install(std::unique_ptr<DialogService> service);
};

// The real dialogs on Qt's widgets.
class WidgetDialogService final : public DialogService {
public:
    int message(const QString& caption, const QString& text, Icon icon) override;
    int question(const QString& caption, const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& initial,
                                 const QString& inputMask) override;
    QString pickFolder(const QString& caption, const QString& startFolder) override;
    QString pickOpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    QStringList pickOpenFiles(const QString& caption, const QString& folder, const QString& filter) override;
    QString pickSaveFile(const QString& caption, const QString& suggestedPath, const QString& filter) override;
};

} // namespace exq
