/*
 * Inserts users and permission groups with plain SQL, then has the global Local take them in.
 * Signing in writes the person, the user and the branch visibility before the login, which needs
 * those rows. Granting and denying share one helper that acts on whoever Local->idUsuario is at
 * that moment, so a test signs in first and changes the rights after. Both ways end by reloading
 * the operations, without which Local would go on with the rights it had before.
 */
#include "tests/support/Usuarios.h"

#include "core/Local.h"
#include "platform/db/Connection.h"
#include "tests/support/SenhaGuardada.h"

#include <gtest/gtest.h>

namespace exq::test {

void EntraComoOutroUsuario(db::Connection& c, int idFilial, const QString& senha)
{
    const int idPessoa =
        c.scalar(
             QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES ('OUTRO', 1) RETURNING idPessoa"))
            .toInt();
    c.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:id)"), {{":id", idPessoa}});
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial, "
                          "flBurlaLimiteHorarioExpediente) VALUES (:id, 'outro', :senha, :filial, 1)"),
           {{":id", idPessoa}, {":senha", formaArmazenadaGuardada(senha)}, {":filial", idFilial}});
    c.exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:id, :filial)"),
           {{":id", idPessoa}, {":filial", idFilial}});
    // A failed ASSERT returns from this function alone: the rights are not reloaded and the
    // calling test goes on unless it checks for the failure.
    ASSERT_TRUE(Local->Fazer_Login(QStringLiteral("outro"), senha, idFilial));
    Local->SelecionaOperacoes();
}

namespace {

void PoeEmGrupo(db::Connection& c, const QList<qint64>& codigos, bool exclusao)
{
    const int idGrupo = c.scalar(QStringLiteral("INSERT INTO segGrupo (nmGrupo, flExclusao, flTodasOperacoes) "
                                                "VALUES (:nome, :exclusao, 0) RETURNING idGrupo"),
                                 {{":nome", exclusao ? QStringLiteral("BLOQUEIO") : QStringLiteral("CONCESSAO")},
                                  {":exclusao", exclusao ? 1 : 0}})
                            .toInt();
    c.exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:p, :g)"),
           {{":p", Local->idUsuario}, {":g", idGrupo}});
    // The SELECT finds the operation by its code, so a code absent from segOperacao inserts no row
    // and raises no error.
    for (qint64 codigo : codigos)
        c.exec(QStringLiteral("INSERT INTO segOperacaoGrupo (idGrupo, idOperacao) SELECT :g, idOperacao "
                              "FROM segOperacao WHERE cdOperacao = :c"),
               {{":g", idGrupo}, {":c", codigo}});
    Local->SelecionaOperacoes();
}

} // namespace

void ConcedeOperacoes(db::Connection& c, const QList<qint64>& codigos)
{
    PoeEmGrupo(c, codigos, false);
}

void NegaOperacoes(db::Connection& c, const QList<qint64>& codigos)
{
    PoeEmGrupo(c, codigos, true);
}

} // namespace exq::test
