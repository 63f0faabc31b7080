// The workstations' least-privilege PostgreSQL role.
#include "core/services/PapelDaEstacao.h"

#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Connection.h"

#include <QRegularExpression>

namespace exq {

namespace {

const QString kSettingPapel = QStringLiteral("PostgreSQL/PapelEstacao");

const bool seeded = [] {
    DeploymentSettings::seed(kSettingPapel, QStringLiteral("exequorio_estacao"));
    return true;
}();

// Tables the workstations read but never write.
const QStringList kSomenteLeitura{QStringLiteral("segSistema"), QStringLiteral("segVersaoSistema"),
                                  QStringLiteral("exqMigracao"), QStringLiteral("exqVisao")};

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
        connection.exec(QStringLiteral("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %1 TO %2").arg(schema, papel));
        // Nobody but the owner creates objects (PostgreSQL before 15 let everyone create in public).
        connection.exec(QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC").arg(schema));
    }
    for (const QString& tabela : kSomenteLeitura)
        connection.exec(QStringLiteral("REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON %1 FROM %2").arg(tabela, papel));
    tx.commit();
}

} // namespace exq
