/*
 * Gives the protocol tests a common starting state and a small vocabulary for changing and reading
 * it. SetUp resets the scripted dialogs, signs in, stores a destination and a subject, and then
 * calls Prepara, where a derived suite builds what depends on them. novoProtocolo inserts through
 * the stored procedure, status overwrites the two status columns directly, and campo reads one
 * column back. The first two take an optional connection, so a test can act from a second session;
 * without it they use the test's own.
 */
#pragma once

#include "core/Local.h"
#include "platform/db/Procedures.h"
#include "supervision/Protocolos.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDateTime>

// A session signed in as the first administrator of a fresh database, with one destination,
// two subjects and helpers that write protocols as the handling side would.
class ProtocolosTest : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised by the base SetUp does not end this function, so it has to return before
        // touching the database.
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        idUsuario = exq::test::EntraComoPrimeiroAdministrador(db());
        idDestino = db().scalar(QStringLiteral("INSERT INTO proDestino (nmDestino) VALUES ('Tecnologia') "
                                               "RETURNING idDestino"))
                        .toInt();
        idAssunto = db().scalar(QStringLiteral("INSERT INTO proAssuntoDestino (dsAssunto, idDestino) "
                                               "VALUES ('Impressora', :d) RETURNING idAssunto"),
                                {{":d", idDestino}})
                        .toInt();
        Prepara();
    }
    virtual void Prepara() {}

    // A protocol of `solicitante` (the signed-in user by default) through the insert procedure.
    int novoProtocolo(const QString& titulo, int solicitante = 0, exq::db::Connection* conn = nullptr,
                      const QVariant& quando = QVariant())
    {
        exq::db::StoredProc sp(conn ? *conn : db(),
                               QString::fromLatin1(exq::supervision::protocolos::kSPIproProtocolo2));
        // The number and, by default, the date go in as null: the procedure fills both, and the
        // number it gives equals the id. The id comes back as an output parameter.
        sp.setParam(QStringLiteral("@nnProtocolo"), QVariant())
            .setParam(QStringLiteral("@dtProtocolo"), quando)
            .setParam(QStringLiteral("@dsTitulo"), titulo)
            .setParam(QStringLiteral("@dsEMail"), QStringLiteral("a@b.com"))
            .setParam(QStringLiteral("@dsTelefone"), QStringLiteral("1199"))
            .setParam(QStringLiteral("@dsSolicitacao"), QStringLiteral("descrição de ") + titulo)
            .setParam(QStringLiteral("@idSolicitante"), solicitante ? solicitante : idUsuario)
            .setParam(QStringLiteral("@idFilial"), Local ? Local->idFilialUsuario : 0)
            .setParam(QStringLiteral("@idStatusSolicitacao"), 1)
            .setParam(QStringLiteral("@idStatusProducao"), 1)
            .setParam(QStringLiteral("@idAssunto"), idAssunto)
            .setParam(QStringLiteral("@flRejeicaoLida"), false);
        sp.ExecProc();
        return sp.output(QStringLiteral("@idProtocolo")).toInt();
    }
    // The handling side moves a protocol.
    void status(int idProtocolo, int solicitacao, int producao, exq::db::Connection* conn = nullptr)
    {
        (conn ? *conn : db())
            .exec(QStringLiteral("UPDATE proProtocolo SET idStatusSolicitacao = :s, idStatusProducao = :p "
                                 "WHERE idProtocolo = :id"),
                  {{":s", solicitacao}, {":p", producao}, {":id", idProtocolo}});
    }
    // A column name cannot be a bound parameter, so it is spliced into the SQL text; callers pass
    // literals, and the id stays bound.
    QVariant campo(int idProtocolo, const char* coluna)
    {
        return db().scalar(
            QStringLiteral("SELECT %1 FROM proProtocolo WHERE idProtocolo = :id").arg(QLatin1String(coluna)),
            {{":id", idProtocolo}});
    }

    int idUsuario = 0;
    int idDestino = 0;
    int idAssunto = 0;
};
