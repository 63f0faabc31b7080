#include "core/ufrmPrincipalPai.h"

#include "core/Local.h"
#include "core/ufrmLogin.h"

#include <QMdiArea>

TfrmPrincipalPai::TfrmPrincipalPai(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), arguments_(arguments), mdiArea_(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmPrincipal"));
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea_);
    Local = new TLocal();
    Local->AreaMDI = mdiArea_;
    setWindowTitle(QStringLiteral("Exequorio - Versão ") + Local->Versao);
    iniciado_ = FazerLogin();
}

TfrmPrincipalPai::~TfrmPrincipalPai()
{
    delete Local;
    Local = nullptr;
}

bool TfrmPrincipalPai::FazerLogin()
{
    const exq::ParametrosDeLogin parametros = exq::LeParametrosDeLogin(arguments_.mid(1));
    TfrmLogin frm;
    frm.ParametroLogin = parametros.Login;
    frm.ParametroSenha = parametros.Senha;
    frm.ParametroServidor = parametros.Servidor;
    frm.ParametroDatabase = parametros.Database;
    frm.ParametroFilial = parametros.Filial;
    frm.exec();
    if (!frm.FecharComOK)
        return false;
    AposLogin();
    return true;
}

void TfrmPrincipalPai::AposLogin()
{
    Local->SelecionaOperacoes();
    Local->DesabilitaOperacoes(this);
    Local->MetodosAposLogin();
}
