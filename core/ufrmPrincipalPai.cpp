#include "core/ufrmPrincipalPai.h"

#include "core/Local.h"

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
    iniciado_ = ConectaConexaoPrincipal();
}

TfrmPrincipalPai::~TfrmPrincipalPai()
{
    delete Local;
    Local = nullptr;
}

bool TfrmPrincipalPai::ConectaConexaoPrincipal()
{
    Local->Servidor = Local->ServidorPadrao();
    Local->DataBase = QStringLiteral("dbZuzuzorodiz");
    Local->Ini->WriteString(QStringLiteral("Conexao.Principal"), QStringLiteral("Servidor"), Local->Servidor);
    Local->Ini->WriteString(QStringLiteral("Conexao.Principal"), QStringLiteral("Database"), Local->DataBase);
    Local->Conexao = {QStringLiteral("Principal"), Local->Servidor, Local->DataBase};
    QString erro;
    if (!Local->ConectaBD(erro)) {
        Local->MSG_OK(QStringLiteral("ERRO: Não foi possível conectar ao banco de dados.\n\n") + erro, true);
        return false;
    }
    return true;
}
