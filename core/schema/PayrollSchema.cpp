// The payroll catalog's objects that the login reads: employees with their user and
// working-hour schedule, careers and positions, and holidays.
#include "platform/db/Schema.h"

namespace {

// The latest career of each employee (also employees without one), with what the login
// needs of it. SQLite keeps this view inside the attached catalog, where unqualified names
// are the catalog's own tables; PostgreSQL names the schema.
QString ultimaCarreira(const QString& schema)
{
    return QStringLiteral("CREATE VIEW dbFolha.vwUltimaCarreiraFuncionario AS "
                          "SELECT F.idFuncionario, C.idCarreira, C.idCargo, C.idCargoNivel, "
                          "COALESCE(CG.flExigeHorarioExpediente, 0) AS flExigeHorarioExpediente, "
                          "F.idUsuario, F.idHorarioDeTrabalho "
                          "FROM %1folFuncionario F "
                          "LEFT JOIN (SELECT idCarreira, idFuncionario, idCargo, idCargoNivel, "
                          "ROW_NUMBER() OVER (PARTITION BY idFuncionario ORDER BY dtInicioCarreira DESC, idCarreira "
                          "DESC) AS nnOrdem "
                          "FROM %1folCarreira) C ON C.idFuncionario = F.idFuncionario AND C.nnOrdem = 1 "
                          "LEFT JOIN %1folCargo CG ON CG.idCargo = C.idCargo")
        .arg(schema);
}

// The same with the employee's name, which the team lists show.
QString ultimaCarreiraComNome(const QString& schema)
{
    return QStringLiteral("DROP VIEW dbFolha.vwUltimaCarreiraFuncionario;"
                          "CREATE VIEW dbFolha.vwUltimaCarreiraFuncionario AS "
                          "SELECT F.idFuncionario, F.nmFuncionario, C.idCarreira, C.idCargo, C.idCargoNivel, "
                          "COALESCE(CG.flExigeHorarioExpediente, 0) AS flExigeHorarioExpediente, "
                          "F.idUsuario, F.idHorarioDeTrabalho "
                          "FROM %1folFuncionario F "
                          "LEFT JOIN (SELECT idCarreira, idFuncionario, idCargo, idCargoNivel, "
                          "ROW_NUMBER() OVER (PARTITION BY idFuncionario ORDER BY dtInicioCarreira DESC, idCarreira "
                          "DESC) AS nnOrdem "
                          "FROM %1folCarreira) C ON C.idFuncionario = F.idFuncionario AND C.nnOrdem = 1 "
                          "LEFT JOIN %1folCargo CG ON CG.idCargo = C.idCargo")
        .arg(schema);
}

// The careers still running (no end date), with the employee's name and how the career is
// paid: by the hour (flPorHora) and whether a third of the base salary applies
// (flTercoSalarioBase). Kept in the catalog as vwUltimaCarreiraFuncionario is.
QString carreiraAtiva(const QString& schema)
{
    return QStringLiteral("CREATE VIEW dbFolha.vwCarreiraAtiva AS "
                          "SELECT C.idCarreira, C.idFuncionario, F.nmFuncionario, C.dtFim, "
                          "COALESCE(C.flPorHora, 0) AS flPorHora, "
                          "COALESCE(C.flTercoSalarioBase, 0) AS flTercoSalarioBase "
                          "FROM %1folCarreira C "
                          "JOIN %1folFuncionario F ON F.idFuncionario = C.idFuncionario "
                          "WHERE C.dtFim IS NULL")
        .arg(schema);
}

// The active careers as the waiver screen offers them to be commissioned: also the position
// (idCargo, its name as Cargo), which the reasons filter on.
QString carreiraAtivaComCargo(const QString& schema)
{
    return QStringLiteral("DROP VIEW dbFolha.vwCarreiraAtiva;"
                          "CREATE VIEW dbFolha.vwCarreiraAtiva AS "
                          "SELECT C.idCarreira, C.idFuncionario, F.nmFuncionario, C.dtFim, "
                          "COALESCE(C.flPorHora, 0) AS flPorHora, "
                          "COALESCE(C.flTercoSalarioBase, 0) AS flTercoSalarioBase, "
                          "C.idCargo, CG.nmCargo AS Cargo "
                          "FROM %1folCarreira C "
                          "JOIN %1folFuncionario F ON F.idFuncionario = C.idFuncionario "
                          "LEFT JOIN %1folCargo CG ON CG.idCargo = C.idCargo "
                          "WHERE C.dtFim IS NULL")
        .arg(schema);
}

// The active careers with the branch each is placed in and the employee's user (idFilial,
// idUsuario): the staff of a branch, as the debt agreements offer them.
QString carreiraAtivaComFilial(const QString& schema)
{
    return QStringLiteral("DROP VIEW dbFolha.vwCarreiraAtiva;"
                          "CREATE VIEW dbFolha.vwCarreiraAtiva AS "
                          "SELECT C.idCarreira, C.idFuncionario, F.nmFuncionario, C.dtFim, "
                          "COALESCE(C.flPorHora, 0) AS flPorHora, "
                          "COALESCE(C.flTercoSalarioBase, 0) AS flTercoSalarioBase, "
                          "C.idCargo, CG.nmCargo AS Cargo, C.idFilial, F.idUsuario "
                          "FROM %1folCarreira C "
                          "JOIN %1folFuncionario F ON F.idFuncionario = C.idFuncionario "
                          "LEFT JOIN %1folCargo CG ON CG.idCargo = C.idCargo "
                          "WHERE C.dtFim IS NULL")
        .arg(schema);
}

// The active careers in a manager's position (folCargo.flGerente), one row per career: the
// employee, the branch the career is placed in (idUnidadeFilial) and the employee's user.
QString carreiraAtivaGerente(const QString& schema)
{
    return QStringLiteral("CREATE VIEW dbFolha.vwCarreiraAtivaGerente AS "
                          "SELECT C.idCarreira, C.idFuncionario, C.idFilial AS idUnidadeFilial, F.nmFuncionario, "
                          "F.idUsuario "
                          "FROM %1folCarreira C "
                          "JOIN %1folFuncionario F ON F.idFuncionario = C.idFuncionario "
                          "JOIN %1folCargo CG ON CG.idCargo = C.idCargo "
                          "WHERE C.dtFim IS NULL AND CG.flGerente = 1")
        .arg(schema);
}

// The position's name of each job level held by a career: the reports print it by level.
QString cargoNivel(const QString& schema)
{
    return QStringLiteral("CREATE VIEW dbFolha.vwCargoNivel AS "
                          "SELECT C.idCargoNivel, MIN(CG.nmCargo) AS Cargo "
                          "FROM %1folCarreira C "
                          "JOIN %1folCargo CG ON CG.idCargo = C.idCargo "
                          "WHERE C.idCargoNivel IS NOT NULL "
                          "GROUP BY C.idCargoNivel")
        .arg(schema);
}

// Every career, running or ended, with the employee's name: reports name the executor of a
// service rendered long ago by the career the service recorded. vwCarreira and
// vwCarreiraFuncionarioTodos are the names the reports read it by.
QString todasAsCarreiras(const QString& schema)
{
    QString sql;
    for (const char* nome : {"vwCarreira", "vwCarreiraFuncionarioTodos"})
        sql += QStringLiteral("CREATE VIEW dbFolha.%1 AS "
                              "SELECT C.idCarreira, C.idFuncionario, F.nmFuncionario "
                              "FROM %2folCarreira C "
                              "JOIN %2folFuncionario F ON F.idFuncionario = C.idFuncionario;")
                   .arg(QLatin1String(nome), schema);
    sql.chop(1);
    return sql;
}

const bool registeredPayrollSchema = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_1310_core_payroll"),
        QStringLiteral("CREATE TABLE dbFolha.folCargo ("
                       " idCargo {{ID}},"
                       " nmCargo VARCHAR(60) NOT NULL,"
                       " flExigeHorarioExpediente SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE TABLE dbFolha.folFuncionario ("
                       " idFuncionario {{ID}},"
                       " nmFuncionario VARCHAR(60),"
                       " idUsuario INTEGER,"
                       " idHorarioDeTrabalho INTEGER);"
                       "CREATE TABLE dbFolha.folCarreira ("
                       " idCarreira {{ID}},"
                       " idFuncionario INTEGER NOT NULL,"
                       " idCargo INTEGER,"
                       " idCargoNivel INTEGER,"
                       " dtInicioCarreira {{DATE}});"
                       "CREATE TABLE dbFolha.folFerias ("
                       " idFerias {{ID}},"
                       " idFuncionario INTEGER NOT NULL,"
                       " dtInicioFerias {{DATE}},"
                       " dtFimFerias {{DATE}},"
                       " flInativo SMALLINT NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX ixFolFuncionarioUsuario ON dbFolha.folFuncionario (idUsuario);") +
            ultimaCarreira(QStringLiteral("dbFolha.")),
        QStringLiteral("CREATE INDEX dbFolha.ixFolFuncionarioUsuario ON folFuncionario (idUsuario);") +
            ultimaCarreira(QString()),
    });
    // A career ends (dtFim); it may be paid by the hour. The staff lists read the careers
    // still running by name.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1400_core_carreira_ativa"),
        QStringLiteral("ALTER TABLE dbFolha.folCarreira ADD COLUMN dtFim {{DATE}};"
                       "ALTER TABLE dbFolha.folCarreira ADD COLUMN flPorHora SMALLINT NOT NULL DEFAULT 0;"
                       "ALTER TABLE dbFolha.folCarreira ADD COLUMN flTercoSalarioBase SMALLINT NOT NULL DEFAULT 0"),
        QStringLiteral("CREATE INDEX ixFolCarreiraFuncionario ON dbFolha.folCarreira (idFuncionario);"
                       "CREATE INDEX ixFolFuncionarioNome ON dbFolha.folFuncionario (nmFuncionario);") +
            carreiraAtiva(QStringLiteral("dbFolha.")),
        QStringLiteral("CREATE INDEX dbFolha.ixFolCarreiraFuncionario ON folCarreira (idFuncionario);"
                       "CREATE INDEX dbFolha.ixFolFuncionarioNome ON folFuncionario (nmFuncionario);") +
            carreiraAtiva(QString()),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261213_1710_core_carreira_ativa_cargo"),
        QString(),
        carreiraAtivaComCargo(QStringLiteral("dbFolha.")),
        carreiraAtivaComCargo(QString()),
    });
    // A career is placed in a branch; a position may be a manager's.
    exq::db::Migrations::add({
        QStringLiteral("20261213_2240_core_carreira_ativa_filial"),
        QStringLiteral("ALTER TABLE dbFolha.folCarreira ADD COLUMN idFilial INTEGER;"
                       "ALTER TABLE dbFolha.folCargo ADD COLUMN flGerente SMALLINT NOT NULL DEFAULT 0"),
        QStringLiteral("CREATE INDEX ixFolCarreiraFilial ON dbFolha.folCarreira (idFilial);") +
            carreiraAtivaComFilial(QStringLiteral("dbFolha.")) + QStringLiteral(";") +
            carreiraAtivaGerente(QStringLiteral("dbFolha.")),
        QStringLiteral("CREATE INDEX dbFolha.ixFolCarreiraFilial ON folCarreira (idFilial);") +
            carreiraAtivaComFilial(QString()) + QStringLiteral(";") + carreiraAtivaGerente(QString()),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261216_1100_core_ultima_carreira_nome"),
        QString(),
        ultimaCarreiraComNome(QStringLiteral("dbFolha.")),
        ultimaCarreiraComNome(QString()),
    });
    // What the allowance reports join: the work schedule a career follows and its position's
    // name by job level (one row per level).
    exq::db::Migrations::add({
        QStringLiteral("20261216_1230_core_escala_cargo_nivel"),
        QStringLiteral("CREATE TABLE dbFolha.folEscalaPonto ("
                       " idEscala {{ID}},"
                       " nmEscala VARCHAR(60));"
                       "ALTER TABLE dbFolha.folCarreira ADD COLUMN idEscala INTEGER"),
        cargoNivel(QStringLiteral("dbFolha.")),
        cargoNivel(QString()),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261216_1400_core_todas_as_carreiras"),
        QString(),
        todasAsCarreiras(QStringLiteral("dbFolha.")),
        todasAsCarreiras(QString()),
    });
    return true;
}();

} // namespace
