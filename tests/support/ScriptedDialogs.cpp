/*
 * Stands in for the user: a dialog call notes what it would have shown and returns at once, with
 * the next answer the test queued or a refusal when none is left. A test therefore fills the
 * queues before it runs the code that asks, and reads the record afterwards. One instance serves
 * the whole process until resetDialogs() puts a new, empty one in its place.
 */
#include "tests/support/ScriptedDialogs.h"

#include "core/uClasses.h"

namespace exq::test {

int ScriptedDialogs::message(const QString& caption, const QString& text, Icon icon)
{
    shown.append({QStringLiteral("message"), caption, text, icon});
    return mrOk;
}

int ScriptedDialogs::question(const QString& caption, const QString& text)
{
    shown.append({QStringLiteral("question"), caption, text, Icon::Question});
    return answers.isEmpty() ? mrNo : answers.dequeue();
}

std::optional<QString> ScriptedDialogs::input(const QString& caption, const QString& prompt, const QString&,
                                              const QString&)
{
    shown.append({QStringLiteral("input"), caption, prompt, Icon::Question});
    // A queued nullopt cancels this one prompt while later answers stay in line.
    return inputs.isEmpty() ? std::nullopt : inputs.dequeue();
}

QString ScriptedDialogs::pickFolder(const QString& caption, const QString&)
{
    shown.append({QStringLiteral("folder"), caption, {}, Icon::Question});
    // The folder, single-file and save pickers draw on this same queue, so paths must be queued in
    // the order the pickers will open.
    return paths.isEmpty() ? QString() : paths.dequeue();
}

QString ScriptedDialogs::pickOpenFile(const QString& caption, const QString&, const QString&)
{
    shown.append({QStringLiteral("open"), caption, {}, Icon::Question});
    return paths.isEmpty() ? QString() : paths.dequeue();
}

QStringList ScriptedDialogs::pickOpenFiles(const QString& caption, const QString&, const QString&)
{
    // Recorded as "open" like the single-file picker, though the answer comes from fileLists.
    shown.append({QStringLiteral("open"), caption, {}, Icon::Question});
    return fileLists.isEmpty() ? QStringList() : fileLists.dequeue();
}

QString ScriptedDialogs::pickSaveFile(const QString& caption, const QString& suggestedPath, const QString&)
{
    // The path offered is kept as the entry's text.
    shown.append({QStringLiteral("save"), caption, suggestedPath, Icon::Question});
    return paths.isEmpty() ? QString() : paths.dequeue();
}

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Shown& s : shown) {
        if (s.kind == u"message")
            texts << s.text;
    }
    return texts;
}

QString ScriptedDialogs::lastMessage() const
{
    const QStringList texts = messages();
    return texts.isEmpty() ? QString() : texts.last();
}

namespace {
// Does not own the object: ownership goes to DialogService, and this pointer only keeps the test's
// way to it.
ScriptedDialogs* installed = nullptr;
}

void resetDialogs()
{
    auto fresh = std::make_unique<ScriptedDialogs>();
    // Taken before the move, which leaves `fresh` null.
    installed = fresh.get();
    DialogService::install(std::move(fresh));
}

ScriptedDialogs& dialogs()
{
    // Only the first call installs; later ones return the same object with its record and queues
    // intact.
    if (!installed)
        resetDialogs();
    return *installed;
}

} // namespace exq::test
