/*
 * Sets up what the whole process shares: the name, the icon, Qt's translated texts and the hooks
 * that lead the report preview to the dialog service. Control later comes back through notify,
 * which each event passes on its way to its receiver and where an exception becomes a message. A
 * start that fails takes its own path, since its caller needs an exit code.
 */
#include "core/Application.h"

#include "core/DialogService.h"
#include "platform/report/ReportPreview.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

TExequorioApplication::TExequorioApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Exequorio"));
    // No display name: the window manager would add it to every title, which already starts
    // with the program's name.
    setWindowIcon(IconeDoPrograma());
    // The result is ignored: without the translations the program still starts, and Qt's texts
    // keep their source language.
    CarregaTraducoesDoQt();
    // The report preview asks and tells through the session's dialogs like every screen.
    auto& hooks = exq::report::PreviewHooks::current();
    // The service is looked up at each call, not captured, so one installed later also serves the
    // preview.
    hooks.saveFileName = [](QWidget*, const QString& suggested, const QString& filter) {
        return exq::DialogService::current().pickSaveFile(QStringLiteral("Exportar"), suggested, filter);
    };
    hooks.showError = [](QWidget*, const QString& message) {
        exq::DialogService::current().message(QStringLiteral("Exequorio"), message, exq::DialogService::Icon::Error);
    };
}

QIcon TExequorioApplication::IconeDoPrograma()
{
    return QIcon(QStringLiteral(":/icones/exequorio.svg"));
}

bool TExequorioApplication::CarregaTraducoesDoQt()
{
    // installTranslator takes no ownership, so the application object as parent keeps the
    // translator alive.
    auto* traducao = new QTranslator(qApp);
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    QCoreApplication::installTranslator(traducao);
    return true;
}

void TExequorioApplication::MostraErro(const QString& text)
{
    exq::DialogService::current().message(QStringLiteral("Exequorio"), QStringLiteral("ACONTECEU UM ERRO: \n") + text,
                                          exq::DialogService::Icon::Error);
}

bool TExequorioApplication::JanelasVisiveis()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int TExequorioApplication::FalhaAoIniciar(const QString& text)
{
    std::fprintf(stderr, "Exequorio: %s\n", text.toLocal8Bit().constData());
    // Flushed before the message window, which may wait for the user.
    std::fflush(stderr);
    if (JanelasVisiveis())
        exq::DialogService::current().message(QStringLiteral("Exequorio"), text, exq::DialogService::Icon::Error);
    return 1;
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
    // After an exception the event counts as not handled.
    return false;
}
