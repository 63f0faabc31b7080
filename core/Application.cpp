#include "core/Application.h"

#include "core/DialogService.h"
#include "platform/report/ReportPreview.h"

TExequorioApplication::TExequorioApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Exequorio"));
    setApplicationDisplayName(QStringLiteral("Exequorio"));
    // The report preview asks and tells through the session's dialogs like every screen.
    auto& hooks = exq::report::PreviewHooks::current();
    hooks.saveFileName = [](QWidget*, const QString& suggested, const QString& filter) {
        return exq::DialogService::current().pickSaveFile(QStringLiteral("Exportar"), suggested, filter);
    };
    hooks.showError = [](QWidget*, const QString& message) {
        exq::DialogService::current().message(QStringLiteral("Exequorio"), message, exq::DialogService::Icon::Error);
    };
}

void TExequorioApplication::MostraErro(const QString& text)
{
    exq::DialogService::current().message(QStringLiteral("Exequorio"), QStringLiteral("ACONTECEU UM ERRO: \n") + text,
                                          exq::DialogService::Icon::Error);
}

bool TExequorioApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        MostraErro(QString::fromStdString(e.what()));
    } catch (...) {
        MostraErro(QStringLiteral("Erro desconhecido."));
    }
    return false;
}
