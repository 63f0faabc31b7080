#include "core/Application.h"

#include "core/DialogService.h"

TExequorioApplication::TExequorioApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Exequorio"));
    setApplicationDisplayName(QStringLiteral("Exequorio"));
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
