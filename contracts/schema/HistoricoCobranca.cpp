// The collection-history notes: what the collectors wrote about a contract, a promissory-note
// redemption or a service order, dated by the server. An empty note is kept as written.
#include "contracts/Public.h"
#include "core/TabelasDaOS.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

namespace {

using exq::db::ProcedureCall;

// One kind of note: the table that holds it, the procedure that inserts it and the key of what it
// is about. The key's name serves as the column, as the procedure's parameter after an @, and in
// the refusal text.
struct Dono {
    const char* tabela;
    const char* procedimento;
    const char* chave;
};

// The tables and the procedures are both built from this list, so changing an entry also changes
// the text of the migration below.
constexpr Dono kDonos[] = {
    {exq::contracts::kComHistoricoCobranca, exq::contracts::kSPIcomHistoricoCobranca, "idContrato"},
    {exq::contracts::kFunHistoricoCobrancaResgate, exq::contracts::kSPIfunHistoricoCobrancaResgate,
     "idResgatePromissoria"},
    {exq::contracts::kFunHistoricoCobrancaOS, exq::contracts::kSPIfunHistoricoCobrancaOS, "idOS"},
};

void insereNota(ProcedureCall& call, const Dono& dono)
{
    const QString chave = QLatin1String(dono.chave);
    const QVariant idDono = call.in(QLatin1Char('@') + chave, QVariant());
    // A missing, Null, zero or negative key is refused before anything is written.
    if (exq::db::isNull(idDono) || idDono.toLongLong() <= 0)
        return exq::db::refuse(call, QStringLiteral("Histórico de cobrança sem %1.").arg(chave));
    QDateTime quando = exq::db::asDateTime(call.in(QStringLiteral("@dtHistoricoCobranca"), QVariant()));
    // A valid date from the caller is kept; otherwise the server's clock fills the column, which
    // does not accept Null.
    if (!quando.isValid())
        quando = call.db().serverNow();
    const QVariant usuario = call.in(QStringLiteral("@idUsuario"), QVariant());
    // An empty note is stored as an empty text, never Null.
    QString texto = call.in(QStringLiteral("@dsHistoricoCobranca"), QVariant()).toString();
    // Qt binds a null QString as Null, which the NOT NULL column would reject; this literal is
    // empty without being null.
    if (texto.isEmpty())
        texto = QStringLiteral("");
    // Just the table and column names are pasted into the text, and they come from kDonos; what
    // the caller sends is bound.
    const QVariant id =
        call.scalar(QStringLiteral("INSERT INTO %1 (%2, dsHistoricoCobranca, dtHistoricoCobranca, idUsuario) "
                                   "VALUES (:dono, :ds, :dt, :usuario) RETURNING idHistoricoCobranca")
                        .arg(QLatin1String(dono.tabela), chave),
                    {{QStringLiteral(":dono"), idDono},
                     {QStringLiteral(":ds"), texto},
                     {QStringLiteral(":dt"), quando},
                     {QStringLiteral(":usuario"), exq::db::isNull(usuario) ? QVariant() : usuario}});
    call.out(QStringLiteral("idHistoricoCobranca"), id);
    call.setRetorno(exq::db::isNull(id) ? -1 : 1);
}

QString tabela(const Dono& dono)
{
    // The index name includes the table's, so the three do not collide. The closing semicolon lets
    // the texts be joined one after another.
    return QStringLiteral("CREATE TABLE %1 ("
                          " idHistoricoCobranca {{ID}},"
                          " %2 INTEGER NOT NULL,"
                          " dsHistoricoCobranca VARCHAR(250) NOT NULL DEFAULT '',"
                          " dtHistoricoCobranca {{DATETIME}} NOT NULL,"
                          " idUsuario INTEGER);"
                          "CREATE INDEX ix%1_dono ON %1 (%2, dtHistoricoCobranca);")
        .arg(QLatin1String(dono.tabela), QLatin1String(dono.chave));
}

const bool registeredHistoricoCobranca = [] {
    QString tabelas;
    for (const Dono& dono : kDonos)
        tabelas += tabela(dono);
    // Drops the semicolon after the last statement and leaves those between them.
    tabelas.chop(1);
    exq::db::Migrations::add({QStringLiteral("20261213_1701_contracts_historico_cobranca"), tabelas});
    // The history of a period reads the orders' notes by their date alone.
    exq::db::Migrations::add({QStringLiteral("20261216_1110_contracts_historico_cobranca_os_data"),
                              QStringLiteral("CREATE INDEX ixfunHistoricoCobrancaOS_data ON funHistoricoCobrancaOS "
                                             "(dtHistoricoCobranca)")});
    // Capturing by reference holds because dono refers to an element of kDonos, which lives as
    // long as the program.
    for (const Dono& dono : kDonos)
        exq::db::ProcedureRegistry::add(
            {QLatin1String(dono.procedimento), [&dono](ProcedureCall& call) { insereNota(call, dono); }});
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funHistoricoCobrancaOS"));
    return true;
}();

} // namespace
