#pragma once

#include "core/DialogService.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <optional>

namespace exq::test {

// The dialog service of the tests: records every message and question, and answers from
// queues the test fills (questions default to No, prompts and pickers to cancel).
class ScriptedDialogs final : public DialogService {
public:
    struct Shown {
        QString kind; // "message", "question", "input", "folder", "open", "save"
        QString caption;
        QString text;
        Icon icon = Icon::Information;
    };

    QList<Shown> shown;
    QQueue<int> answers;                   // mrYes / mrNo
    QQueue<std::optional<QString>> inputs; // prompt answers
    QQueue<QString> paths;                 // picker answers
    QQueue<QStringList> fileLists;         // answers of the several-files picker

    int message(const QString& caption, const QString& text, Icon icon) override;
    int question(const QString& caption, const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& initial,
                                 const QString& inputMask) override;
    QString pickFolder(const QString& caption, const QString& startFolder) override;
    QString pickOpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    QStringList pickOpenFiles(const QString& caption, const QString& folder, const QString& filter) override;
    QString pickSaveFile(const QString& caption, const QString& suggestedPath, const QString& filter) override;

    // The texts of all messages shown so far, in order.
    QStringList messages() const;
    QString lastMessage() const;
};

// Installs a fresh ScriptedDialogs for the test's lifetime and gives it back.
ScriptedDialogs& dialogs();
void resetDialogs();

} // namespace exq::test
