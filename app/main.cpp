// The program block: the application object, the data module, then the main window,
// whose creation creates the session object and connects; then the message loop.
#include "core/Application.h"
#include "core/uDM.h"
#include "core/ufrmPrincipal.h"

int main(int argc, char* argv[])
{
    TExequorioApplication app(argc, argv);
    TDM dataModule;
    DM = &dataModule;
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
