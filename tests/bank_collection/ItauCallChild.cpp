// The program the Itaú kill test kills while the bank is answering: it opens the test's
// database, pins its clock, and generates one Itaú boleto with the deployment settings of the
// test's working folder. Every argument is "key=value":
//   motor=sqlite arquivo=<file>  or  motor=postgres servidor=<host> porta=<n> banco=<name> usuario=<name>
//   pasta=<working folder> relogio=<ISO date-time> fatura=<id> logradouro=<id> sacado=<name>
//   cpf=<digits> usuario_movimento=<id>
#include "bank_collection/BoletoItau.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <cstdio>

using namespace exq;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QHash<QString, QString> arguments;
    for (const QString& argument : app.arguments().mid(1))
        arguments.insert(argument.section(u'=', 0, 0), argument.section(u'=', 1));
    try {
        db::Connection connection(QStringLiteral("exq_filho_itau"));
        if (arguments.value(QStringLiteral("motor")) == u"sqlite")
            connection.open(db::ConnectionSettings::sqlite(arguments.value(QStringLiteral("arquivo"))));
        else
            connection.open(db::ConnectionSettings::postgres(
                arguments.value(QStringLiteral("servidor")), arguments.value(QStringLiteral("porta")).toInt(),
                arguments.value(QStringLiteral("banco")), arguments.value(QStringLiteral("usuario"))));
        // As the program starts: an embedded database is brought up to date (its views are made
        // on each connection), a server's is only checked.
        if (connection.engine() == db::Engine::Sqlite)
            db::upgradeSchema(connection);
        else
            db::checkSchema(connection);
        connection.pinClock(QDateTime::fromString(arguments.value(QStringLiteral("relogio")), Qt::ISODateWithMs));

        boleto::GenerationEnvironment environment;
        environment.connection = &connection;
        environment.idUsuario = arguments.value(QStringLiteral("usuario_movimento")).toInt();
        const DeploymentSettings settings(arguments.value(QStringLiteral("pasta")));
        environment.setting = [&settings](const QString& key) { return settings.text(key); };
        const boleto::BoletoArguments boleto{arguments.value(QStringLiteral("fatura")).toInt(),
                                             arguments.value(QStringLiteral("logradouro")).toInt(),
                                             true,
                                             arguments.value(QStringLiteral("sacado")),
                                             arguments.value(QStringLiteral("cpf")),
                                             QStringLiteral("123"),
                                             1,
                                             QStringLiteral("BOLETO ADM ITAU")};
        QString erro;
        const bool gerado = boleto::generateBoleto(boleto::itauDescription(), boleto, environment, erro);
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return gerado ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
