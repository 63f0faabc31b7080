// The program block: the application object, the data module, then the main window,
// whose creation creates the session object and runs the login; then the message loop.
// With --preparar-banco it only prepares a database (schema and first administrator), with
// --nova-senha-admin it only stores a new password for the administrator, with
// --verificar-banco it only checks the database's integrity, with --provisionar-chave-api it
// only stores the bank web API's certificate and key, with --executar-sql it only runs a file of
// SQL statements (a deployment's rows), with --copiar-banco it only copies the embedded database
// and with --restaurar-banco it only puts a copy in its place: none needs a display.
#include "bank_collection/Public.h"
#include "core/Application.h"
#include "core/services/CopiasDoBanco.h"
#include "core/services/ExecutaSql.h"
#include "core/services/LoginServices.h"
#include "core/services/PrimeiroAcesso.h"
#include "core/uDM.h"
#include "platform/app/Secrets.h"
#include "shell/Public.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <cstring>

namespace {

constexpr const char* kOpcaoAjuda = "--help";

const char* const kAjuda =
    "Uso: exequorio [Login=<login>] [Filial=<código da filial>] [Servidor=<servidor>] [Database=<banco>]\n"
    "       exequorio --preparar-banco [Servidor=<servidor>] [Database=<banco>]\n"
    "       exequorio --nova-senha-admin [Servidor=<servidor>] [Database=<banco>]\n"
    "       exequorio --verificar-banco [Servidor=<servidor>] [Database=<banco>]\n"
    "       exequorio --executar-sql <arquivo.sql> [Servidor=<servidor>] [Database=<banco>]\n"
    "       exequorio --provisionar-chave-api Certificado=<arquivo PEM> Chave=<arquivo PEM>\n"
    "                 [Servidor=<servidor>] [Database=<banco>]\n"
    "       exequorio --copiar-banco [pasta] [Database=<banco>]\n"
    "       exequorio --restaurar-banco <pasta da cópia> [Database=<banco>]\n"
    "\n"
    "  Login=<login>         abre o login com este usuário preenchido (a senha é pedida)\n"
    "  Filial=<código>       a filial escolhida no login\n"
    "  Servidor=<servidor>   servidor PostgreSQL (host, host:porta ou pasta do socket);\n"
    "                        vazio ou ausente: o banco embutido na pasta de trabalho\n"
    "  Database=<banco>      nome do banco de dados (padrão: dbZuzuzorodiz)\n"
    "  --preparar-banco      cria ou atualiza o banco e, num banco sem usuários, o primeiro\n"
    "                        administrador (senha em EXQ_ADMIN_SENHA, ou gerada e mostrada uma vez);\n"
    "                        no PostgreSQL cria o banco quando a conta pode\n"
    "  --nova-senha-admin    grava uma nova senha para o usuário admin (EXQ_ADMIN_SENHA, ou gerada\n"
    "                        e mostrada uma vez), pela conta do dono do banco\n"
    "  --verificar-banco     verifica a integridade do banco (SQLite: integrity_check; PostgreSQL:\n"
    "                        amcheck) sem alterá-lo, pela conta do dono, e diz o que encontrou\n"
    "  --executar-sql <arquivo.sql>  executa as instruções SQL do arquivo (UTF-8) pela conexão do\n"
    "                        programa e pela conta do dono, numa só transação: a primeira que falha\n"
    "                        é mostrada com a sua linha e nada do arquivo fica gravado\n"
    "  --provisionar-chave-api  grava o certificado e a chave do cliente da API do banco\n"
    "                        ([ApiItau] ClientId), a chave selada com o SegredoCliente, pela conta\n"
    "                        do dono do banco\n"
    "  --copiar-banco [pasta]  copia o banco embutido inteiro, de um só instante, mesmo com o\n"
    "                        programa em uso, numa pasta datada (Exequorio-AAAA-MM-DD-hhmmss) dentro\n"
    "                        de [pasta] (padrão: [Copias] Pasta de Implantacao.ini, ou Copias na\n"
    "                        pasta de trabalho) e verifica a cópia antes de dizer que terminou\n"
    "  --restaurar-banco <pasta da cópia>  verifica a cópia e a põe no lugar do banco embutido;\n"
    "                        os arquivos atuais são guardados numa pasta Antes-da-restauracao-...\n"
    "                        ao lado deles. Recusada com o programa aberto em qualquer janela\n"
    "  --help                mostra esta ajuda\n";

bool temOpcao(int argc, char* argv[], const char* opcao)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], opcao) == 0)
            return true;
    return false;
}

// The first Key=value argument whose key is none of `conhecidas` (case aside), by its key
// alone (a misspelled Senha= must not be echoed with its value); empty when all are known. A
// misspelled key would otherwise be ignored and the default database opened in its place.
QString chaveDesconhecida(const QStringList& argumentos, const QStringList& conhecidas)
{
    static const QRegularExpression chave(QStringLiteral("^([A-Za-z][A-Za-z0-9_]*)="));
    for (const QString& argumento : argumentos) {
        const QRegularExpressionMatch m = chave.match(argumento);
        if (m.hasMatch() && !conhecidas.contains(m.captured(1), Qt::CaseInsensitive))
            return m.captured(1);
    }
    return {};
}

// Refuses an unknown key with the list of those this way of running takes; true when refused.
bool recusaChaveDesconhecida(const QStringList& argumentos, const QStringList& conhecidas)
{
    const QString desconhecida = chaveDesconhecida(argumentos, conhecidas);
    if (desconhecida.isEmpty())
        return false;
    QStringList aceitas;
    for (const QString& c : conhecidas)
        aceitas << c + QLatin1Char('=');
    QTextStream(stderr) << "Chave desconhecida: " << desconhecida
                        << "=\nChaves aceitas: " << aceitas.join(QStringLiteral(", ")) << "\n\n"
                        << QString::fromUtf8(kAjuda);
    return true;
}

const QStringList kChavesDoBanco{QStringLiteral("Servidor"), QStringLiteral("Database")};

// The commands without window run on a console application: no display is needed.
int comandoSemJanela(int argc, char* argv[], int (*comando)(const QStringList&, QTextStream&, QTextStream&),
                     const QStringList& chaves = kChavesDoBanco)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Exequorio"));
    if (recusaChaveDesconhecida(app.arguments().mid(1), chaves))
        return 2;
    TDM dataModule;
    DM = &dataModule;
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    const int code = comando(app.arguments().mid(1), saida, erros);
    DM = nullptr;
    return code;
}

// An argument that looks like an option but is none of the program's (Qt's own options are
// already taken out of the list by the application object).
QString opcaoDesconhecida(const QStringList& argumentos)
{
    for (const QString& argumento : argumentos)
        if (argumento.startsWith(u'-'))
            return argumento;
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    // Before anything is read or started: passwords in the environment go into memory.
    exq::secrets::takeFromEnvironment();
    if (temOpcao(argc, argv, kOpcaoAjuda)) {
        QTextStream(stdout) << QString::fromUtf8(kAjuda);
        return 0;
    }
    if (temOpcao(argc, argv, exq::kOpcaoPreparaBanco))
        return comandoSemJanela(argc, argv, exq::PreparaBancoPelaLinhaDeComando);
    if (temOpcao(argc, argv, exq::kOpcaoNovaSenhaAdmin))
        return comandoSemJanela(argc, argv, exq::RedefineSenhaDoAdministrador);
    if (temOpcao(argc, argv, exq::kOpcaoVerificaBanco))
        return comandoSemJanela(argc, argv, exq::VerificaBancoPelaLinhaDeComando);
    if (temOpcao(argc, argv, exq::kOpcaoExecutaSql))
        return comandoSemJanela(argc, argv, exq::ExecutaSqlPelaLinhaDeComando);
    if (temOpcao(argc, argv, exq::copias::kOpcaoCopiaBanco))
        return comandoSemJanela(argc, argv, exq::copias::CopiaBancoPelaLinhaDeComando);
    if (temOpcao(argc, argv, exq::copias::kOpcaoRestauraBanco))
        return comandoSemJanela(argc, argv, exq::copias::RestauraBancoPelaLinhaDeComando);
    if (temOpcao(argc, argv, exq::boleto::webapi::kOpcaoProvisionaChaveApi))
        return comandoSemJanela(argc, argv, exq::boleto::webapi::ProvisionaChaveApiPelaLinhaDeComando,
                                kChavesDoBanco + QStringList{QStringLiteral("Certificado"), QStringLiteral("Chave")});
    TExequorioApplication app(argc, argv);
    const QString desconhecida = opcaoDesconhecida(app.arguments().mid(1));
    if (!desconhecida.isEmpty()) {
        QTextStream(stderr) << "Opção desconhecida: " << desconhecida << "\n\n" << QString::fromUtf8(kAjuda);
        return 2;
    }
    if (recusaChaveDesconhecida(
            app.arguments().mid(1),
            kChavesDoBanco + QStringList{QStringLiteral("Login"), QStringLiteral("Senha"), QStringLiteral("Filial")}))
        return 2;
    TDM dataModule;
    DM = &dataModule;
    int result = 0;
    try {
        TfrmPrincipal frmPrincipal(app.arguments());
        if (!frmPrincipal.Iniciado()) {
            DM = nullptr;
            return 1;
        }
        frmPrincipal.showMaximized();
        result = app.exec();
        // Also when the program ended itself (the working hours' end): the close's copy.
        frmPrincipal.CopiaDoBancoAoFechar();
    } catch (const std::exception& e) {
        // A working folder that cannot be written, a settings file others can read: said in
        // Portuguese, and the program ends cleanly.
        result = TExequorioApplication::FalhaAoIniciar(QString::fromUtf8(e.what()));
    }
    DM = nullptr;
    return result;
}
