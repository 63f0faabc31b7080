// General registries the login reads: branches, working-hour schedules, persons and the
// parameter table; and the CPF formatting function the login query uses.
#include "platform/db/Schema.h"

#include <QRegularExpression>

namespace {

// "12345678901" -> "123.456.789-01"; anything but eleven digits comes back as it is.
QVariant formatarCPF(const QVariantList& args)
{
    const QVariant& value = args.value(0);
    if (value.isNull() || !value.isValid())
        return {};
    const QString cpf = value.toString();
    static const QRegularExpression elevenDigits(QStringLiteral("^[0-9]{11}$"));
    if (!elevenDigits.match(cpf).hasMatch())
        return cpf;
    return cpf.left(3) + u'.' + cpf.mid(3, 3) + u'.' + cpf.mid(6, 3) + u'-' + cpf.mid(9, 2);
}

QString horarioColumns()
{
    QString columns;
    for (const char* dia : {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"}) {
        const QString d = QString::fromLatin1(dia);
        columns +=
            QStringLiteral(", fl%1 SMALLINT NOT NULL DEFAULT 0, dsHoraIni%1 VARCHAR(8), dsHoraFim%1 VARCHAR(8)").arg(d);
    }
    return columns;
}

const bool registeredGeneralSchema = [] {
    exq::db::SqlFunctions::add({QStringLiteral("formatarCPF"), 1, formatarCPF});

    exq::db::Migrations::add({
        QStringLiteral("20261212_1300_core_general"),
        QStringLiteral("CREATE TABLE tbgFilial ("
                       " idFilial {{ID}},"
                       " nmFilial VARCHAR(60) NOT NULL,"
                       " idFilialAdministrativa INTEGER,"
                       " flDesativada SMALLINT DEFAULT 0);"
                       "CREATE TABLE tbgHorarioDeTrabalho ("
                       " idHorarioDeTrabalho {{ID}},"
                       " nmHorarioDeTrabalho VARCHAR(60)") +
            horarioColumns() +
            QStringLiteral(");"
                           "CREATE TABLE tbgPessoa ("
                           " idPessoa {{ID}},"
                           " nmPessoa VARCHAR(60) NOT NULL,"
                           " flPessoaFisica SMALLINT NOT NULL DEFAULT 1);"
                           "CREATE TABLE tbgPessoaFisica ("
                           " idPessoa INTEGER PRIMARY KEY REFERENCES tbgPessoa (idPessoa),"
                           " cdCPF VARCHAR(11));"
                           "CREATE INDEX ixTbgPessoaFisicaCPF ON tbgPessoaFisica (cdCPF);"
                           "CREATE TABLE cntParametro ("
                           " idParametro {{ID}},"
                           " nmParametro VARCHAR(100),"
                           " vlInteger INTEGER,"
                           " vlBoolean SMALLINT);"
                           // The password rules a new database starts with.
                           "INSERT INTO cntParametro (nmParametro, vlInteger) "
                           "VALUES ('SENHA - Nivel de Complexidade', 2);"
                           "INSERT INTO cntParametro (nmParametro, vlInteger) VALUES ('SENHA - Tamanho Minimo', 8)"),
        // The twin of the SQLite function above.
        QStringLiteral("CREATE OR REPLACE FUNCTION formatarCPF(cpf TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE AS $$ "
                       "SELECT CASE WHEN cpf ~ '^[0-9]{11}$' THEN substr(cpf, 1, 3) || '.' || substr(cpf, 4, 3) "
                       "|| '.' || substr(cpf, 7, 3) || '-' || substr(cpf, 10, 2) ELSE cpf END $$"),
    });

    // The columns other modules read in the branch and person tables. Each was added first by
    // the module that reads it; the tables' one home is here, so the statements moved here
    // under steps of their own (see Migration::splitFrom).
    // The date of death, read by the contracts' invoice generation.
    exq::db::Migrations::add({
        .id = QStringLiteral("20261212_1600_core_pessoa_falecimento"),
        .sql = QStringLiteral("ALTER TABLE tbgPessoaFisica ADD COLUMN dtFalecimento {{DATE}}"),
        .splitFrom = QStringLiteral("20261212_1601_contracts_contrato"),
    });
    // The person registries' columns.
    exq::db::Migrations::add({
        .id = QStringLiteral("20261212_1848_core_pessoas"),
        .sql = QStringLiteral("ALTER TABLE tbgPessoa ADD COLUMN cdTelefones VARCHAR(200);"
                              "ALTER TABLE tbgPessoa ADD COLUMN cdFoneSMS VARCHAR(11);"
                              "ALTER TABLE tbgPessoa ADD COLUMN dsEmail VARCHAR(70);"
                              "ALTER TABLE tbgPessoaFisica ADD COLUMN cdRG VARCHAR(20);"
                              "ALTER TABLE tbgPessoaFisica ADD COLUMN dtNascimento {{DATE}};"
                              "ALTER TABLE tbgPessoaFisica ADD COLUMN idEstadoCivil INTEGER;"
                              "ALTER TABLE tbgPessoaFisica ADD COLUMN idProfissao INTEGER;"
                              "ALTER TABLE tbgPessoaFisica ADD COLUMN idReligiao INTEGER;"
                              "ALTER TABLE tbgPessoaFisica ADD COLUMN idTipoAposentadoria INTEGER;"
                              "ALTER TABLE tbgPessoaFisica ADD COLUMN idCidadeNascimento INTEGER;"
                              "ALTER TABLE tbgPessoaFisica ADD COLUMN dsApelido VARCHAR(30);"
                              "ALTER TABLE tbgPessoaFisica ADD COLUMN dsNomeSocial VARCHAR(100);"
                              "ALTER TABLE tbgPessoaFisica ADD COLUMN idGenero SMALLINT;"
                              // Persons recorded before the gender list: set means male.
                              "ALTER TABLE tbgPessoaFisica ADD COLUMN flMasculino SMALLINT;"
                              "CREATE INDEX ixTbgPessoaFisica_RG ON tbgPessoaFisica (cdRG);"
                              // The lists of each kind of person in name order.
                              "CREATE INDEX ixTbgPessoa_Nome ON tbgPessoa (flPessoaFisica, nmPessoa)"),
        .splitFrom = QStringLiteral("20261212_1848_registries_pessoas"),
    });
    // The ceremonial floor value of a branch.
    exq::db::Migrations::add({
        .id = QStringLiteral("20261212_1550_core_filial_piso_cerimonial"),
        .sql = QStringLiteral("ALTER TABLE tbgFilial ADD COLUMN vlPisoCerimonial BIGINT"),
        .splitFrom = QStringLiteral("20261212_1551_ceremonial_gerente_servico_filial"),
    });
    // The deceased's measures, and the bank of a branch's boletos, read by the service orders.
    exq::db::Migrations::add({
        .id = QStringLiteral("20261212_2150_core_pessoa_filial_os"),
        .sql = QStringLiteral("ALTER TABLE tbgPessoaFisica ADD COLUMN nnPeso DOUBLE PRECISION;"
                              "ALTER TABLE tbgPessoaFisica ADD COLUMN nnAltura DOUBLE PRECISION;"
                              "ALTER TABLE tbgFilial ADD COLUMN idBanco INTEGER"),
        .splitFrom = QStringLiteral("20261212_2150_service_orders_os"),
    });
    // Branches that provide services to the orders of others.
    exq::db::Migrations::add({
        .id = QStringLiteral("20261212_2200_core_filial_prestadora"),
        .sql = QStringLiteral("ALTER TABLE tbgFilial ADD COLUMN flFilialPrestadoraServico SMALLINT DEFAULT 0"),
        .splitFrom = QStringLiteral("20261212_2200_reports_orders_servico_prestado_os"),
    });
    // The regionals that group the branches, and the fleet vehicle's home branch.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1115_core_regionais"),
        QStringLiteral("CREATE TABLE tbgRegional ("
                       " idRegional {{ID}},"
                       " nmRegional VARCHAR(60) NOT NULL);"
                       "ALTER TABLE tbgFilial ADD COLUMN idRegional INTEGER;"
                       "CREATE INDEX ixTbgFilial_Regional ON tbgFilial (idRegional, nmFilial);"
                       "ALTER TABLE frtVeiculo ADD COLUMN idFilial INTEGER"),
    });
    // The fleet's vehicle models, and whether a vehicle is out of service.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1400_core_veiculo_modelo"),
        QStringLiteral("CREATE TABLE frtModelo ("
                       " idModelo {{ID}},"
                       " nmModelo VARCHAR(60) NOT NULL);"
                       "ALTER TABLE frtVeiculo ADD COLUMN flInativo SMALLINT NOT NULL DEFAULT 0;"
                       "ALTER TABLE frtVeiculo ADD COLUMN idModelo INTEGER REFERENCES frtModelo (idModelo)"),
    });
    // A regional out of use: the report filters no longer list it.
    exq::db::Migrations::add({
        QStringLiteral("20261216_0920_core_regional_desativada"),
        QStringLiteral("ALTER TABLE tbgRegional ADD COLUMN flDesativada SMALLINT NOT NULL DEFAULT 0"),
    });
    // The fleet's makes, and what the reports read of a vehicle besides: its make, the city of
    // its plate and the fleet it belongs to (1: the company's own vehicles, which the vehicle
    // reports list; the others are hired).
    exq::db::Migrations::add({
        QStringLiteral("20261216_1100_core_veiculo_marca"),
        QStringLiteral("CREATE TABLE frtMarca ("
                       " idMarca {{ID}},"
                       " nmMarca VARCHAR(60) NOT NULL);"
                       "ALTER TABLE frtVeiculo ADD COLUMN idMarca INTEGER REFERENCES frtMarca (idMarca);"
                       "ALTER TABLE frtVeiculo ADD COLUMN idCidadePlaca INTEGER;"
                       "ALTER TABLE frtVeiculo ADD COLUMN idTipoFrota INTEGER NOT NULL DEFAULT 1"),
    });
    // A natural person's row version: every UPDATE of the row moves it (whichever program or
    // desk writes, unless the statement sets it itself), so a desk that keeps a person on screen
    // to write it back (the order's deceased) asks one number to know whether the row is still
    // as it read it.
    exq::db::Migrations::add({
        QStringLiteral("20261217_1100_core_pessoa_fisica_versao"),
        QStringLiteral("ALTER TABLE tbgPessoaFisica ADD COLUMN nnVersao INTEGER NOT NULL DEFAULT 0"),
        QStringLiteral("CREATE OR REPLACE FUNCTION fnVersao_tbgPessoaFisica() RETURNS trigger LANGUAGE plpgsql AS $$ "
                       "BEGIN IF NEW.nnVersao IS NOT DISTINCT FROM OLD.nnVersao THEN "
                       "NEW.nnVersao := OLD.nnVersao + 1; END IF; RETURN NEW; END $$;"
                       "CREATE TRIGGER trTbgPessoaFisica_versao BEFORE UPDATE ON tbgPessoaFisica FOR EACH ROW "
                       "EXECUTE FUNCTION fnVersao_tbgPessoaFisica()"),
        QStringLiteral("CREATE TRIGGER trTbgPessoaFisica_versao AFTER UPDATE ON tbgPessoaFisica "
                       "WHEN new.nnVersao IS old.nnVersao BEGIN UPDATE tbgPessoaFisica SET nnVersao = "
                       "old.nnVersao + 1 WHERE idPessoa = new.idPessoa; END"),
    });
    // The person views (vwPessoa) belong to the person registries.
    return true;
}();

} // namespace
