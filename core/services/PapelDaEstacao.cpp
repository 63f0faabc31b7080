// The workstations' least-privilege PostgreSQL role.
#include "core/services/PapelDaEstacao.h"

#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

namespace exq {

namespace {

const QString kSettingPapel = QStringLiteral("PostgreSQL/PapelEstacao");

const bool seededPapelDaEstacao = [] {
    DeploymentSettings::seed(kSettingPapel, QStringLiteral("exequorio_estacao"));
    return true;
}();

// Tables the workstations read but never write.
const QStringList kSomenteLeitura{QStringLiteral("segSistema"), QStringLiteral("segVersaoSistema"),
                                  QStringLiteral("exqMigracao"), QStringLiteral("exqVisao")};

// The advisory-lock key of the role's set-up.
constexpr qint64 kTravaDoPapel = 0x4558515050;

// EXECUTE on the schema's functions this account owns. Extensions' functions (pg_trgm's)
// belong to another owner and are executable by everyone already; granting on them would
// only print a warning for each.
void grantOwnFunctions(db::Connection& connection, const QString& schema, const QString& papel)
{
    QStringList functions;
    db::Query q(connection,
                QStringLiteral("SELECT p.oid::regprocedure::text AS assinatura FROM pg_proc p "
                               "JOIN pg_namespace n ON n.oid = p.pronamespace "
                               "WHERE n.nspname = :esquema AND p.proowner = (SELECT oid FROM pg_roles "
                               "WHERE rolname = current_user) AND p.prokind IN ('f', 'a', 'w') "
                               "AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass "
                               "AND d.objid = p.oid AND d.deptype = 'e') ORDER BY 1"),
                {{":esquema", schema.toLower()}});
    while (q.next())
        functions << q.text(QStringLiteral("assinatura"));
    // The signatures come from the server's own catalogue, quoted by it.
    if (!functions.isEmpty())
        connection.exec(
            QStringLiteral("GRANT EXECUTE ON ROUTINE %1 TO %2").arg(functions.join(QStringLiteral(", ")), papel));
}

} // namespace

QString PapelDaEstacao()
{
    const QString papel = Local && Local->Implantacao ? Local->Implantacao->text(kSettingPapel) : QString();
    return papel.isEmpty() ? QStringLiteral("exequorio_estacao") : papel;
}

void PreparaPapelDaEstacao(db::Connection& connection, const QString& papel)
{
    // A role name cannot be a bound parameter: only plain lower-case names are accepted.
    static const QRegularExpression nome(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!nome.match(papel).hasMatch())
        throw db::DbError(QStringLiteral("Nome inválido para o papel das estações: \"%1\" "
                                         "(use letras minúsculas, dígitos e _).")
                              .arg(papel));
    db::Transaction tx(connection);
    // Two set-ups at once would trip over each other's grants ("tuple concurrently updated")
    // and role: the second waits for the first's commit.
    connection.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(:classe)"), {{":classe", kTravaDoPapel}});
    if (db::isNull(connection.scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :r"), {{":r", papel}}))) {
        try {
            connection.exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(papel));
        } catch (const db::DbError& e) {
            throw db::DbError(QStringLiteral("A conta do dono do banco não pode criar o papel das estações. "
                                             "Peça ao administrador do PostgreSQL que rode:\n"
                                             "  CREATE ROLE %1 NOLOGIN;\n"
                                             "e depois rode de novo exequorio --preparar-banco.\n%2")
                                  .arg(papel, e.text()));
        }
    }
    QStringList schemas{QStringLiteral("public")};
    for (const QString& catalog : db::Connection::catalogs())
        schemas << catalog;
    for (const QString& schema : schemas) {
        connection.exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, papel));
        connection.exec(
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(schema, papel));
        connection.exec(
            QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(schema, papel));
        grantOwnFunctions(connection, schema, papel);
        // Nobody but the owner creates objects (PostgreSQL before 15 let everyone create in public).
        connection.exec(QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC").arg(schema));
    }
    for (const QString& tabela : kSomenteLeitura)
        connection.exec(QStringLiteral("REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON %1 FROM %2").arg(tabela, papel));
    tx.commit();
}

} // namespace exq
