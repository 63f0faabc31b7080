// The messages left for the family of a wake (funMensagemVelorio): each visitor's name, contact
// and text, tied to the order. The rows reach the database from outside this program; the
// order's "Mensagens Velório" prints them in message order.
#include "core/TabelasDaOS.h"
#include "platform/db/Schema.h"

namespace {

const bool registeredMensagensVelorio = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1414_ceremonial_mensagem_velorio"),
        QStringLiteral("CREATE TABLE funMensagemVelorio ("
                       " idMensagem {{ID}},"
                       " idOS INTEGER NOT NULL,"
                       " nmPresente VARCHAR(100),"
                       " dsContato VARCHAR(50),"
                       " dsMensagem TEXT,"
                       " dtMensagem {{DATETIME}});"
                       "CREATE INDEX ixFunMensagemVelorio_OS ON funMensagemVelorio (idOS, idMensagem)"),
    });
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funMensagemVelorio"));
    return true;
}();

} // namespace
