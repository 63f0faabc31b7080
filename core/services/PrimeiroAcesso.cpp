// First set-up of a new database: the first branch, the administrators' group with every
// operation and the first administrator, so that someone can log in at all.
#include "core/services/LoginServices.h"
#include "core/services/RightsServices.h"

#include "platform/db/Connection.h"

namespace exq {

QString LoginAdministradorInicial() { return QStringLiteral("admin"); }
QString FilialInicial() { return QStringLiteral("MATRIZ"); }

PrimeiroAcesso PreparaPrimeiroAcesso(db::Connection& connection, const QString& senhaInformada)
{
    PrimeiroAcesso result;
    db::Transaction tx(connection);
    if (connection.engine() == db::Engine::Postgres) {
        // Two workstations starting on the same new database: the second waits here and
        // then finds the first one's administrator.
        connection.exec(QStringLiteral("LOCK TABLE segUsuario IN EXCLUSIVE MODE"));
    }
    if (connection.scalar(QStringLiteral("SELECT COUNT(*) FROM segUsuario")).toLongLong() > 0)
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
            .scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:nm, 1) RETURNING idPessoa"),
                    {{":nm", QStringLiteral("ADMINISTRADOR")}})
            .toInt();
    connection.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:id)"), {{":id", idPessoa}});
    connection.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial, "
                                   "flBurlaLimiteHorarioExpediente) VALUES (:id, :login, :senha, :filial, 1)"),
                    {{":id", idPessoa},
                     {":login", result.login},
                     {":senha", senhas::Gera(senha)},
                     {":filial", result.idFilial}});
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

} // namespace exq
