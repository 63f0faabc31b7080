// First set-up of a new database: the first branch, the administrators' group with every
// operation and the first administrator, so that someone can log in at all.
#include "core/services/PrimeiroAcesso.h"

#include "core/services/LoginServices.h"
#include "core/services/PapelDaEstacao.h"
#include "core/services/RightsServices.h"
#include "core/services/Senhas.h"

#include "core/Local.h"
#include "core/uDM.h"
#include "platform/app/ProgramFiles.h"
#include "platform/app/Secrets.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <memory>

namespace exq {

QString LoginAdministradorInicial()
{
    return QStringLiteral("admin");
}
QString FilialInicial()
{
    return QStringLiteral("MATRIZ");
}

PrimeiroAcesso PreparaPrimeiroAcesso(db::Connection& connection, const QString& senhaInformada)
{
    return PreparaPrimeiroAcesso(connection, senhaInformada, senhas::Gera);
}

PrimeiroAcesso PreparaPrimeiroAcesso(db::Connection& connection, const QString& senhaInformada,
                                     const ArmazenaSenha& armazena)
{
    PrimeiroAcesso result;
    const QString temUsuario = QStringLiteral("SELECT 1 FROM segUsuario LIMIT 1");
    // A database that has users (nearly always) is never locked for this check.
    if (!db::isNull(connection.scalar(temUsuario)))
        return result;
    db::Transaction tx(connection);
    if (connection.engine() == db::Engine::Postgres) {
        // Two workstations starting on the same new database: the second waits here and
        // then finds the first one's administrator. (SQLite's write transaction already
        // holds the only write lock.)
        connection.exec(QStringLiteral("LOCK TABLE segUsuario IN EXCLUSIVE MODE"));
    }
    if (!db::isNull(connection.scalar(temUsuario)))
        return result;

    if (!senhaInformada.isEmpty()) {
        const QString recusa = senhas::RecusaPelasRegras(senhaInformada, senhas::LeRegras(connection));
        if (!recusa.isEmpty())
            throw db::DbError(QStringLiteral("A senha dada em %1 não segue as regras de senha do banco de dados. %2")
                                  .arg(QString::fromLatin1(kVariavelSenhaAdministrador), recusa));
    }
    result.login = LoginAdministradorInicial();
    const QString senha = senhaInformada.isEmpty() ? senhas::Aleatoria() : senhaInformada;
    if (senhaInformada.isEmpty())
        result.senhaGerada = senha;

    result.idFilial = connection
                          .scalar(QStringLiteral("INSERT INTO tbgFilial (nmFilial, flDesativada) VALUES (:nm, 0) "
                                                 "RETURNING idFilial"),
                                  {{":nm", FilialInicial()}})
                          .toInt();
    const int idPessoa =
        connection
            .scalar(
                QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:nm, 1) RETURNING idPessoa"),
                {{":nm", QStringLiteral("ADMINISTRADOR")}})
            .toInt();
    connection.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:id)"), {{":id", idPessoa}});
    connection.exec(
        QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial, "
                       "flBurlaLimiteHorarioExpediente) VALUES (:id, :login, :senha, :filial, 1)"),
        {{":id", idPessoa}, {":login", result.login}, {":senha", armazena(senha)}, {":filial", result.idFilial}});
    connection.exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:id, :filial)"),
                    {{":id", idPessoa}, {":filial", result.idFilial}});
    const int idGrupo = connection
                            .scalar(QStringLiteral("INSERT INTO segGrupo (nmGrupo, flExclusao, flTodasOperacoes) "
                                                   "VALUES (:nm, 0, 1) RETURNING idGrupo"),
                                    {{":nm", QStringLiteral("ADMINISTRADORES")}})
                            .toInt();
    connection.exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:id, :grupo)"),
                    {{":id", idPessoa}, {":grupo", idGrupo}});
    direitos::SincronizaOperacoes(connection);
    tx.commit();
    result.criado = true;
    return result;
}

namespace {

// The advisory-lock class under which set-ups of the same server create databases one at
// a time (the second argument is the database name's hash).
constexpr int kTravaCriacaoDeBanco = 0x45585143;

// A PostgreSQL database that is not there yet is created when the account may create
// databases; true when it exists afterwards (created here or by a set-up running at the
// same time, which this one waits for). Otherwise `erro` says what the server's
// administrator runs. Anything else (a server that does not answer, a refused account)
// keeps `erro` as it is.
bool criaBancoPostgres(const db::ConnectionSettings& alvo, QTextStream& saida, QString& erro)
{
    // A database name cannot be bound: only plain lower-case names are created.
    static const QRegularExpression nomeSimples(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!nomeSimples.match(alvo.database).hasMatch())
        return false;
    db::ConnectionSettings manutencao = alvo;
    manutencao.database = QStringLiteral("postgres");
    db::Connection conexao(QStringLiteral("exq_cria_banco"));
    try {
        conexao.open(manutencao);
    } catch (const std::exception&) {
        return false;
    }
    // Set-ups started together: one creates the database, the others wait here for it and
    // then find it. The lock ends with the connection.
    conexao.scalar(QStringLiteral("SELECT pg_advisory_lock(CAST(:classe AS integer), hashtext(:nome))"),
                   {{":classe", kTravaCriacaoDeBanco}, {":nome", alvo.database}});
    if (!db::isNull(conexao.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :nome"),
                                   {{":nome", alvo.database}})))
        return true;
    const QString servidor = alvo.port > 0 ? QStringLiteral("%1:%2").arg(alvo.host).arg(alvo.port) : alvo.host;
    try {
        conexao.exec(QStringLiteral("CREATE DATABASE ") + alvo.database);
    } catch (const std::exception& e) {
        const QString conta = alvo.user.isEmpty() ? qEnvironmentVariable("USER") : alvo.user;
        erro =
            QStringLiteral("O banco de dados %1 não existe no servidor %2 e a conta %3 não pode criá-lo.\n"
                           "Peça ao administrador do PostgreSQL que rode:\n"
                           "    createdb -h %4%5 -O %3 %1\n"
                           "e rode este comando de novo.\n\nDetalhe: %6")
                .arg(alvo.database, servidor, conta, alvo.host,
                     alvo.port > 0 ? QStringLiteral(" -p %1").arg(alvo.port) : QString(), QString::fromUtf8(e.what()));
        return false;
    }
    saida << "Banco de dados " << alvo.database << " criado no servidor " << servidor << "." << Qt::endl;
    return true;
}

// Opens the database as it is, without bringing its schema up to date: what a check reads
// must be what is there. An embedded database that does not exist is not created; one that
// exists but cannot be opened is what the check found.
bool abreSemAtualizar(QString& erro)
{
    bool arquivoExiste = false;
    try {
        const db::ConnectionSettings alvo = Local->ConfiguracaoDaConexao(true);
        if (alvo.engine == db::Engine::Sqlite) {
            arquivoExiste = QFileInfo(alvo.sqliteFile).isFile();
            if (!arquivoExiste) {
                erro = QStringLiteral("o banco de dados %1 não existe.").arg(alvo.sqliteFile);
                return false;
            }
        }
        DM->ADOConnection1.open(alvo);
        return true;
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
        if (arquivoExiste)
            erro += QStringLiteral("\nO arquivo pode estar danificado. Restaure a cópia de segurança mais recente ou "
                                   "procure o suporte.");
        return false;
    }
}

// The commands without window: the session object (when there is none), the working-folder
// notice and the connection named by the command line. Runs `comando` on the open connection
// and gives its exit code. Every command connects with the schema owner's account: the set-up
// and the owner's commands (Sim) create a missing PostgreSQL database and bring the schema up
// to date; the check and the password recovery (SemAtualizar) open the database as it is.
enum class ComoDono { Sim, SemAtualizar };
int comandoNoBanco(const QStringList& argumentos, QTextStream& saida, QTextStream& erros, ComoDono dono,
                   const std::function<int()>& comando)
{
    std::unique_ptr<TLocal> proprio;
    if (!Local) {
        try {
            proprio = std::make_unique<TLocal>();
        } catch (const std::exception& e) {
            erros << QString::fromUtf8(e.what()) << Qt::endl;
            return 1;
        }
        Local = proprio.get();
    }
    struct Restaura {
        std::unique_ptr<TLocal>& proprio;
        ~Restaura()
        {
            if (proprio)
                Local = nullptr;
        }
    } restaura{proprio};

    if (!Local->AvisoPastaTemporaria.isEmpty())
        saida << Local->AvisoPastaTemporaria << Qt::endl;
    const ParametrosDeLogin p = LeParametrosDeLogin(argumentos);
    Local->Servidor = p.temServidor ? p.Servidor : Local->ServidorPadrao();
    Local->DataBase = p.temDatabase && !p.Database.isEmpty() ? p.Database : QStringLiteral("dbZuzuzorodiz");
    QString erro;
    const auto conecta = [&] {
        return dono == ComoDono::SemAtualizar ? abreSemAtualizar(erro) : Local->PreparaBD(erro);
    };
    bool conectado = conecta();
    if (!conectado && !Local->Servidor.trimmed().isEmpty() && dono == ComoDono::Sim) {
        try {
            if (criaBancoPostgres(Local->ConfiguracaoDaConexao(true), saida, erro))
                conectado = conecta();
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
    }
    if (!conectado) {
        erros << "Não foi possível conectar ao banco de dados: " << erro << Qt::endl;
        return 1;
    }
    return comando();
}

// The set-up of a desk also says whether the installation is whole: where the report
// templates were found, or that they are missing (the reports could not be printed).
void InformaModelosDeRelatorio(QTextStream& saida)
{
    const QString pasta = ProgramFiles::reportTemplates();
    const qsizetype modelos = QDir(pasta).entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable).size();
    if (modelos > 0) {
        saida << "Modelos de relatório: " << modelos << " em " << pasta << Qt::endl;
        return;
    }
    saida << "Atenção: os modelos de relatório não foram encontrados (procurados em "
          << ProgramFiles::candidates(QStringLiteral("Relatorios"), QCoreApplication::applicationDirPath())
                 .join(QStringLiteral(" e "))
          << "); os relatórios não poderão ser impressos. Reinstale o programa." << Qt::endl;
}

} // namespace

int PreparaBancoPelaLinhaDeComando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros)
{
    return comandoNoBanco(argumentos, saida, erros, ComoDono::Sim, [&] {
        try {
            saida << "Banco de dados " << Local->DataBase << " atualizado." << Qt::endl;
            InformaModelosDeRelatorio(saida);
            // The workstations' role comes before the first administrator: a set-up that stops
            // here (the owner may not create roles) has created nobody, so the run after the
            // role exists creates the administrator and shows his password. Created first,
            // the administrator's generated password would never have been shown.
            if (DM->ADOConnection1.engine() == db::Engine::Postgres) {
                const QString papel = PapelDaEstacao();
                PreparaPapelDaEstacao(DM->ADOConnection1, papel);
                saida << "Papel das estações: " << papel << " (dê-o à conta de cada estação: GRANT " << papel
                      << " TO <conta>)." << Qt::endl;
            }
            const PrimeiroAcesso r = PreparaPrimeiroAcesso(
                DM->ADOConnection1, secrets::value(QString::fromLatin1(kVariavelSenhaAdministrador)));
            if (!r.criado) {
                saida << "O banco de dados já tem usuários: nenhum administrador foi criado." << Qt::endl;
                return 0;
            }
            saida << "Primeiro administrador criado. Login: " << r.login << "  Filial: " << FilialInicial() << Qt::endl;
            if (!r.senhaGerada.isEmpty())
                saida << "Senha (anote agora, ela não será mostrada novamente): " << r.senhaGerada << Qt::endl;
            else
                saida << "Senha: a informada em " << kVariavelSenhaAdministrador << "." << Qt::endl;
            return 0;
        } catch (const std::exception& e) {
            erros << "Não foi possível preparar o banco de dados: " << QString::fromUtf8(e.what()) << Qt::endl;
            return 1;
        }
    });
}

namespace {

// SQLite's own check over every file of the database (the catalogs included), with the
// program's SQL functions registered: the folded-text indexes call them.
QStringList problemasSqlite(db::Connection& conexao)
{
    QStringList problemas;
    db::Query q(conexao, QStringLiteral("PRAGMA integrity_check"));
    while (q.next()) {
        const QString linha = q.text(QStringLiteral("integrity_check"));
        if (linha != u"ok")
            problemas << linha;
    }
    return problemas;
}

// PostgreSQL checks its B-tree indexes against their tables with the amcheck extension, which
// the server's administrator installs and lets the owner's account run; without either,
// `semVerificacao` says what the administrator runs and nothing is checked.
QStringList problemasPostgres(db::Connection& conexao, QTextStream& saida, QString& semVerificacao)
{
    QStringList problemas;
    const QVariant funcao =
        conexao.scalar(QStringLiteral("SELECT quote_ident(n.nspname) || '.bt_index_check' FROM pg_extension e "
                                      "JOIN pg_namespace n ON n.oid = e.extnamespace WHERE e.extname = 'amcheck'"));
    if (db::isNull(funcao)) {
        semVerificacao = QStringLiteral("O PostgreSQL verifica a integridade dos índices com a extensão amcheck, que "
                                        "este banco não tem. Peça ao administrador do PostgreSQL que rode, no banco "
                                        "%1:\n    CREATE EXTENSION amcheck;\ne rode este comando de novo.")
                             .arg(Local->DataBase.toLower());
        return problemas;
    }
    // The name comes quoted from the server's catalogue.
    const QString verifica = funcao.toString();
    if (!conexao
             .scalar(QStringLiteral("SELECT has_function_privilege(:funcao, 'EXECUTE')"),
                     {{":funcao", verifica + QStringLiteral("(regclass, boolean)")}})
             .toBool()) {
        const QString conta = conexao.scalar(QStringLiteral("SELECT quote_ident(current_user)")).toString();
        semVerificacao = QStringLiteral("A conta %1 não pode executar a verificação da extensão amcheck. Peça ao "
                                        "administrador do PostgreSQL que rode, no banco %2:\n"
                                        "    GRANT EXECUTE ON FUNCTION %3(regclass, boolean) TO %1;\n"
                                        "e rode este comando de novo.")
                             .arg(conta, Local->DataBase.toLower(), verifica);
        return problemas;
    }
    QStringList esquemas{QStringLiteral("public")};
    for (const QString& catalogo : db::Connection::catalogs())
        esquemas << catalogo.toLower();
    QList<QPair<qint64, QString>> indices;
    db::Query q(conexao,
                QStringLiteral("SELECT c.oid AS id, n.nspname || '.' || c.relname AS nome FROM pg_index i "
                               "JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                               "JOIN pg_am a ON a.oid = c.relam WHERE a.amname = 'btree' AND c.relpersistence <> 't' "
                               "AND n.nspname IN (:esquemas) ORDER BY 2"),
                {{":esquemas", QVariant::fromValue(db::SqlList::of(esquemas))}});
    while (q.next())
        indices.append({q.integer(QStringLiteral("id")), q.text(QStringLiteral("nome"))});
    for (const auto& [id, nome] : indices) {
        try {
            conexao.scalar(QStringLiteral("SELECT %1(CAST(:id AS oid)::regclass, true)").arg(verifica), {{":id", id}});
        } catch (const std::exception& e) {
            problemas << nome + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    saida << indices.size() << " índices verificados." << Qt::endl;
    return problemas;
}

} // namespace

int VerificaBancoPelaLinhaDeComando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros)
{
    return comandoNoBanco(argumentos, saida, erros, ComoDono::SemAtualizar, [&] {
        db::Connection& conexao = DM->ADOConnection1;
        try {
            QString semVerificacao;
            const QStringList problemas = conexao.engine() == db::Engine::Sqlite
                                              ? problemasSqlite(conexao)
                                              : problemasPostgres(conexao, saida, semVerificacao);
            if (!semVerificacao.isEmpty()) {
                erros << semVerificacao << Qt::endl;
                return 2;
            }
            if (problemas.isEmpty()) {
                saida << "Banco de dados " << Local->DataBase << " verificado: nenhum problema encontrado." << Qt::endl;
                return 0;
            }
            erros << "Banco de dados " << Local->DataBase << ": " << problemas.size()
                  << " problema(s) encontrado(s). Restaure a cópia de segurança mais recente ou procure o suporte."
                  << Qt::endl;
            for (const QString& problema : problemas)
                erros << "  " << problema << Qt::endl;
            return 1;
        } catch (const std::exception& e) {
            erros << "Não foi possível verificar o banco de dados: " << QString::fromUtf8(e.what()) << Qt::endl;
            return 1;
        }
    });
}

namespace {

// On PostgreSQL the workstations' role may write segUsuario (a user changes his own password),
// so the account is checked itself: only the schema's owner (or an account that has its
// rights) replaces the administrator's password.
void ExigeContaDonaDoEsquema(db::Connection& conexao)
{
    if (conexao.engine() != db::Engine::Postgres)
        return;
    if (conexao
            .scalar(QStringLiteral("SELECT pg_has_role(c.relowner, 'USAGE') FROM pg_class c "
                                   "WHERE c.oid = to_regclass('segusuario')"))
            .toBool())
        return;
    const QString conta = conexao.scalar(QStringLiteral("SELECT current_user")).toString();
    throw db::DbError(QStringLiteral("a conta %1 não é a dona do esquema do banco de dados. A senha do "
                                     "administrador é trocada pela conta do dono: [PostgreSQL] UsuarioDono e "
                                     "SenhaDono em Implantacao.ini (vazios: a conta das estações). Nada foi "
                                     "alterado.")
                          .arg(conta));
}

} // namespace

int RedefineSenhaDoAdministrador(const QStringList& argumentos, QTextStream& saida, QTextStream& erros)
{
    // The owner's account, on the database as it is (none is created or migrated here), as
    // the integrity check opens it.
    return comandoNoBanco(argumentos, saida, erros, ComoDono::SemAtualizar, [&] {
        try {
            db::Connection& conexao = DM->ADOConnection1;
            ExigeContaDonaDoEsquema(conexao);
            db::checkSchema(conexao);
            const QString informada = secrets::value(QString::fromLatin1(kVariavelSenhaAdministrador));
            const QString senha = informada.isEmpty() ? senhas::Aleatoria() : informada;
            const QString recusa = senhas::RecusaPelasRegras(senha, senhas::LeRegras(conexao));
            if (!recusa.isEmpty())
                throw db::DbError(
                    QStringLiteral("A senha dada em %1 não segue as regras de senha do banco de dados. %2")
                        .arg(QString::fromLatin1(kVariavelSenhaAdministrador), recusa));
            db::Transaction tx(conexao);
            const int id = UsuarioDoLogin(conexao, LoginAdministradorInicial());
            if (id <= 0)
                throw db::DbError(
                    QStringLiteral("O banco de dados não tem o usuário %1.").arg(LoginAdministradorInicial()));
            conexao.exec(QStringLiteral("UPDATE segUsuario SET dsSenha = :senha WHERE idPessoa = :id"),
                         {{":senha", senhas::Gera(senha)}, {":id", id}});
            tx.commit();
            saida << "Nova senha gravada para o usuário " << LoginAdministradorInicial() << "." << Qt::endl;
            if (informada.isEmpty())
                saida << "Senha (anote agora, ela não será mostrada novamente): " << senha << Qt::endl;
            return 0;
        } catch (const std::exception& e) {
            erros << "Não foi possível gravar a nova senha: " << QString::fromUtf8(e.what()) << Qt::endl;
            return 1;
        }
    });
}

int ComandoPelaContaDoDono(const QStringList& argumentos, QTextStream& saida, QTextStream& erros,
                           const std::function<int()>& comando)
{
    return comandoNoBanco(argumentos, saida, erros, ComoDono::Sim, comando);
}

} // namespace exq
