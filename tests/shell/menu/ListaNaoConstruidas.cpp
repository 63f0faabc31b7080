// Writes the list of screens not built yet (docs/NOT_BUILT.md) to the file given, or to the
// standard output.
#include "shell/menu/TelasNaoConstruidas.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray texto = exq::menu::TelasNaoConstruidas().toUtf8();
    const QStringList argumentos = app.arguments();
    if (argumentos.size() < 2) {
        QTextStream(stdout) << QString::fromUtf8(texto);
        return 0;
    }
    QSaveFile arquivo(argumentos.at(1));
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(texto) != texto.size() || !arquivo.commit()) {
        QTextStream(stderr) << "Não foi possível gravar " << argumentos.at(1) << ": " << arquivo.errorString() << '\n';
        return 1;
    }
    return 0;
}
