// Cemeteries: where the burials of service orders take place, each with a street of the
// address tree plus its number and complement. The order screen lists those not deactivated.
#include "platform/db/FoldedSearch.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "registries/Public.h"
#include "registries/Referencias.h"

#include <QStringList>

namespace {

using exq::db::ProcedureCall;

// These names serve twice: valores puts ":" before each for the placeholder and "@" for the
// parameter. The INSERT and UPDATE below spell out the same five, so a column added here must be
// added to both statements. flDesativado is left out on purpose of the list's use: a new row takes
// its default 0, and an edit leaves it as it was.
const QStringList& colunas()
{
    static const QStringList lista = {QStringLiteral("nmCemiterio"), QStringLiteral("idLogradouro"),
                                      QStringLiteral("nnEndereco"), QStringLiteral("dsComplemento"),
                                      QStringLiteral("cdTelefones")};
    return lista;
}

// A cemetery without a street keeps Null: no street has the key 0.
QVariant rua(ProcedureCall& call)
{
    // Null, 0 and negative keys all end as Null, and so does text that is no number, since
    // toLongLong gives 0 for it; 37 passes through unchanged. A 0 kept here would break the
    // foreign key to tbgLogradouro.
    const QVariant valor = call.in(QStringLiteral("@idLogradouro"), QVariant());
    return exq::db::isNull(valor) || valor.toLongLong() <= 0 ? QVariant() : valor;
}

// Binds the columns for both insere and altera, so nmCemiterio fills :nmCemiterio from
// @nmCemiterio. The street goes through rua, which makes the key that is stored the same one
// ruaExiste has checked.
exq::db::SqlParams valores(ProcedureCall& call)
{
    exq::db::SqlParams params;
    for (const QString& coluna : colunas())
        params.add(QLatin1Char(':') + coluna, coluna == QLatin1String("idLogradouro")
                                                  ? rua(call)
                                                  : call.in(QLatin1Char('@') + coluna, QVariant()));
    return params;
}

// No street counts as valid, because the column accepts Null. A street that is gone gives false
// here, so the callers can answer -1 instead of running into the foreign key.
bool ruaExiste(ProcedureCall& call)
{
    const QVariant chave = rua(call);
    return exq::db::isNull(chave) ||
           call.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouro WHERE idLogradouro = :id"),
                       {{QStringLiteral(":id"), chave}})
                   .toInt() > 0;
}

// A cemetery is known by its name: one without it is refused.
bool semNome(ProcedureCall& call)
{
    // Trimming serves the test only: a name of spaces is refused, while valores binds an accepted
    // name as it was passed.
    if (!call.in(QStringLiteral("@nmCemiterio"), QVariant()).toString().trimmed().isEmpty())
        return false;
    exq::db::refuse(call, QStringLiteral("O campo \"Nome\" é obrigatório."));
    return true;
}

// Both checks come before the INSERT, so a refused call writes nothing. A missing name is answered
// with a message, a missing street with Retorno -1.
void insere(ProcedureCall& call)
{
    if (semNome(call))
        return;
    if (!ruaExiste(call)) {
        call.setRetorno(-1);
        return;
    }
    // RETURNING hands back the generated key from the INSERT itself, so no second query is needed
    // to find the new row.
    call.out(QStringLiteral("idCemiterio"),
             call.scalar(QStringLiteral("INSERT INTO FunCemiterio (nmCemiterio, idLogradouro, nnEndereco, "
                                        "dsComplemento, cdTelefones) VALUES (:nmCemiterio, :idLogradouro, "
                                        ":nnEndereco, :dsComplemento, :cdTelefones) RETURNING idCemiterio"),
                         valores(call)));
    call.setRetorno(1);
}

// Rewrites all five columns at once, so the caller passes the whole record and not just the fields
// that changed.
void altera(ProcedureCall& call)
{
    if (semNome(call))
        return;
    if (!ruaExiste(call)) {
        call.setRetorno(-1);
        return;
    }
    exq::db::SqlParams params = valores(call);
    // valores binds only the data columns; the key travels apart, under a placeholder that no
    // column uses.
    params.add(QStringLiteral(":chave"), call.in(QStringLiteral("@idCemiterio")));
    const int linhas = call.exec(QStringLiteral("UPDATE FunCemiterio SET nmCemiterio = :nmCemiterio, "
                                                "idLogradouro = :idLogradouro, nnEndereco = :nnEndereco, "
                                                "dsComplemento = :dsComplemento, cdTelefones = :cdTelefones "
                                                "WHERE idCemiterio = :chave"),
                                 params);
    // PostgreSQL counts the rows matched, changed or not: saving the same values again still
    // answers 1, and -1 means the cemetery no longer exists.
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// A cemetery an order still names is not deleted.
void exclui(ProcedureCall& call)
{
    const QVariant chave = call.in(QStringLiteral("@idCemiterio"));
    // Looks only at columns registered under FunCemiterio, so a table that stores this key without
    // registering it does not hold the row back here. A Null key is reported as not in use, then
    // matches no row in the DELETE and ends as -1.
    if (exq::registries::ReferenciaEmUso(call, QString::fromLatin1(exq::registries::kFunCemiterio), chave)) {
        call.setRetorno(-1);
        return;
    }
    const int linhas = call.exec(QStringLiteral("DELETE FROM FunCemiterio WHERE idCemiterio = :chave"),
                                 {{QStringLiteral(":chave"), chave}});
    call.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredCemiterios = [] {
    // tbgLogradouro must exist before this runs, because idLogradouro references it. PostgreSQL
    // does not index a referencing column by itself; the second index serves the lookups by street
    // made when a street is deleted.
    exq::db::Migrations::add({
        QStringLiteral("20261212_1852_registries_cemiterios"),
        QStringLiteral("CREATE TABLE FunCemiterio ("
                       " idCemiterio {{ID}},"
                       " nmCemiterio VARCHAR(100),"
                       " idLogradouro INTEGER REFERENCES tbgLogradouro (idLogradouro),"
                       " nnEndereco VARCHAR(10),"
                       " dsComplemento VARCHAR(100),"
                       " cdTelefones VARCHAR(100),"
                       " flDesativado SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE INDEX ixFunCemiterio_nm ON FunCemiterio (nmCemiterio);"
                       "CREATE INDEX ixFunCemiterio_Logradouro ON FunCemiterio (idLogradouro)"),
    });
    // The registry finds cemeteries whose name contains the typed text.
    exq::db::FoldedSearch::declare(
        QStringLiteral("20261212_1853_registries_cemiterio_search"),
        {{QStringLiteral("FunCemiterio"), QStringLiteral("idCemiterio"), QStringLiteral("nmCemiterio")}});
    // A trigram needs three characters, so a typed text of one or two letters is served by this
    // index of characters instead.
    exq::db::FoldedSearch::indexCharacters(
        QStringLiteral("20261215_2300_registries_cemiterio_letras"),
        {{QStringLiteral("FunCemiterio"), QStringLiteral("idCemiterio"), QStringLiteral("nmCemiterio")}});

    // A cemetery keeps its street in use.
    exq::registries::RegistraColunaDeReferencia(QString::fromLatin1(exq::registries::kTbgLogradouro),
                                                QStringLiteral("FunCemiterio"), QStringLiteral("idLogradouro"));

    exq::db::ProcedureRegistry::add({QStringLiteral("SPIfunCemiterio"), insere});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUfunCemiterio"), altera});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDfunCemiterio"), exclui});
    return true;
}();

} // namespace
