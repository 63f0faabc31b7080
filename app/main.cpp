// The program block: the application object, the data module, then the main window,
// whose creation creates the session object and runs the login; then the message loop.
// With --preparar-banco it only prepares a database (schema and first administrator).
#include "core/Application.h"
#include "core/services/LoginServices.h"
#include "core/uDM.h"
#include "core/ufrmPrincipal.h"
#include "platform/app/Secrets.h"

#include <QTextStream>

int main(int argc, char* argv[])
{
    // Before anything is read or started: passwords in the environment go into memory.
    exq::secrets::takeFromEnvironment();
    TExequorioApplication app(argc, argv);
    TDM dataModule;
    DM = &dataModule;
    if (app.arguments().contains(QString::fromLatin1(exq::kOpcaoPreparaBanco))) {
        // Scripted set-up of a database: no window.
        QTextStream saida(stdout);
        QTextStream erros(stderr);
        const int code = exq::PreparaBancoPelaLinhaDeComando(app.arguments().mid(1), saida, erros);
        DM = nullptr;
        return code;
    }
    int result = 0;
    {
        TfrmPrincipal frmPrincipal(app.arguments());
        if (!frmPrincipal.Iniciado())
            return 1;
        frmPrincipal.showMaximized();
        result = app.exec();
    }
    DM = nullptr;
    return result;
}
