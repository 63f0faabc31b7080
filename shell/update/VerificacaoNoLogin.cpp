// Plugs the update check into the login dialog: it runs right after each successful
// connection, shows its status and progress on the dialog, and ends the program when an
// installer was started or a mandatory update could not be installed.
#include "core/Local.h"
#include "shell/ufrmLogin.h"
#include "shell/update/AtualizacaoSistema.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace {

bool verificaNoLogin(TfrmLogin& login)
{
    TAtualizacaoSistema atualizacao(*Local);
    atualizacao.Status = [&login](const QString& texto) {
        login.lblMensagens->setText(texto);
        login.lblMensagens->repaint();
    };
    atualizacao.Progresso = [&login](qint64 recebido, qint64 total) {
        if (total > 0) {
            // The bar counts in KiB so that large installers fit its int range.
            login.ProgressBar1->setVisible(true);
            login.ProgressBar1->setMaximum(static_cast<int>(total / 1024) + 1);
            login.ProgressBar1->setValue(static_cast<int>(recebido / 1024));
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The login dialog ends the program itself when this check says so.
    atualizacao.EncerrarPrograma = {};
    bool obrigatoria = false;
    const bool segue = atualizacao.VerificaAtualizacao(obrigatoria);
    login.ProgressBar1->setVisible(false);
    return segue || (!obrigatoria && !atualizacao.InstaladorIniciado);
}

const bool registeredVerificacaoNoLogin = [] {
    TfrmLogin::DefineVerificacaoDeAtualizacao(&verificaNoLogin);
    return true;
}();

} // namespace
