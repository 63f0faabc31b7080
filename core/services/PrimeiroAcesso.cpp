// First set-up of a new database: the first branch, the administrators' group with every
// operation and the first administrator, so that someone can log in at all.
#include "core/services/LoginServices.h"
#include "core/services/PapelDaEstacao.h"
#include "core/services/RightsServices.h"

#include "core/Local.h"
#include "core/uDM.h"
#include "platform/app/Secrets.h"
#include "platform/db/Connection.h"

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
        {{":id", idPessoa}, {":login", result.login}, {":senha", senhas::Gera(senha)}, {":filial", result.idFilial}});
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

int PreparaBancoPelaLinhaDeComando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros)
{
    std::unique_ptr<TLocal> proprio;
    if (!Local) {
        proprio = std::make_unique<TLocal>();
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

    const ParametrosDeLogin p = LeParametrosDeLogin(argumentos);
    Local->Servidor = p.temServidor ? p.Servidor : Local->ServidorPadrao();
    Local->DataBase = p.temDatabase && !p.Database.isEmpty() ? p.Database : QStringLiteral("dbZuzuzorodiz");
    QString erro;
    if (!Local->PreparaBD(erro)) {
        erros << "Não foi possível conectar ao banco de dados: " << erro << Qt::endl;
        return 1;
    }
    try {
        const PrimeiroAcesso r =
            PreparaPrimeiroAcesso(DM->ADOConnection1, secrets::value(QString::fromLatin1(kVariavelSenhaAdministrador)));
        saida << "Banco de dados " << Local->DataBase << " atualizado." << Qt::endl;
        if (DM->ADOConnection1.engine() == db::Engine::Postgres) {
            const QString papel = PapelDaEstacao();
            PreparaPapelDaEstacao(DM->ADOConnection1, papel);
            saida << "Papel das estações: " << papel << " (dê-o à conta de cada estação: GRANT " << papel
                  << " TO <conta>)." << Qt::endl;
        }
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
}

} // namespace exq
