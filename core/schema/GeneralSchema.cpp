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

const bool registered = [] {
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
    // The person views (vwPessoa) belong to the person registries.
    return true;
}();

} // namespace
