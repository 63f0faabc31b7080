// The streets' procedures: the registry's insert, update and delete, and the update of the
// postal-code dialog, which stores a CEP and leaves the district as it is. The table itself
// belongs to the address tree.
#include "platform/db/FoldedSearch.h"
#include "platform/db/Procedures.h"
#include "platform/db/SqlValue.h"
#include "registries/Public.h"
#include "registries/Referencias.h"

#include <QStringList>

namespace {

using exq::db::ProcedureCall;

QVariant chaveOuNula(const QVariant& valor)
{
    return exq::db::isNull(valor) || valor.toLongLong() <= 0 ? QVariant() : valor;
}

int flag(const QVariant& valor)
{
    return !exq::db::isNull(valor) && exq::db::asBool(valor) ? 1 : 0;
}

bool existe(ProcedureCall& call, const QString& tabela, const QString& chave, const QVariant& valor)
{
    return exq::db::isNull(valor) ||
           call.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :v").arg(tabela, chave),
                       {{QStringLiteral(":v"), valor}})
                   .toInt() > 0;
}

// What every write of a street refuses: a blank name, a neighbourhood or district that does
// not exist. Neither parent is required: a street may hang from either, or from none.
bool aceita(ProcedureCall& call, const QVariant& idBairro, const QVariant& idDistrito)
{
    if (call.in(QStringLiteral("@nmLogradouro")).toString().trimmed().isEmpty())
        return false;
    return existe(call, QStringLiteral("tbgBairro"), QStringLiteral("idBairro"), idBairro) &&
           existe(call, QStringLiteral("tbgDistrito"), QStringLiteral("idDistrito"), idDistrito);
}

exq::db::SqlParams valores(ProcedureCall& call, const QVariant& idBairro)
{
    return {{QStringLiteral(":nome"), call.in(QStringLiteral("@nmLogradouro"))},
            {QStringLiteral(":cep"), call.in(QStringLiteral("@cdCEP"), QVariant())},
            {QStringLiteral(":bairro"), idBairro},
            {QStringLiteral(":homologado"), flag(call.in(QStringLiteral("@flHomologado"), QVariant()))}};
}

void insere(ProcedureCall& call)
{
    const QVariant idBairro = chaveOuNula(call.in(QStringLiteral("@idBairro"), QVariant()));
    const QVariant idDistrito = chaveOuNula(call.in(QStringLiteral("@idDistrito"), QVariant()));
    if (!aceita(call, idBairro, idDistrito)) {
        call.setRetorno(-1);
        return;
    }
    exq::db::SqlParams params = valores(call, idBairro);
    params.add(QStringLiteral(":distrito"), idDistrito);
    call.out(QStringLiteral("idLogradouro"),
             call.scalar(QStringLiteral("INSERT INTO tbgLogradouro (nmLogradouro, cdCEP, idBairro, flHomologado, "
                                        "idDistrito) VALUES (:nome, :cep, :bairro, :homologado, :distrito) "
                                        "RETURNING idLogradouro"),
                         params));
    call.setRetorno(1);
}

// The registry's update (district included) or the postal-code dialog's (district kept).
void altera(ProcedureCall& call, bool comDistrito)
{
    const QVariant chave = call.in(QStringLiteral("@idLogradouro"));
    const QVariant idBairro = chaveOuNula(call.in(QStringLiteral("@idBairro"), QVariant()));
    const QVariant idDistrito =
        comDistrito ? chaveOuNula(call.in(QStringLiteral("@idDistrito"), QVariant())) : QVariant();
    if (!aceita(call, idBairro, idDistrito)) {
        call.setRetorno(-1);
        return;
    }
    exq::db::SqlParams params = valores(call, idBairro);
    params.add(QStringLiteral(":chave"), chave);
    QString sql = QStringLiteral("UPDATE tbgLogradouro SET nmLogradouro = :nome, cdCEP = :cep, idBairro = :bairro, "
                                 "flHomologado = :homologado");
    if (comDistrito) {
        sql += QStringLiteral(", idDistrito = :distrito");
        params.add(QStringLiteral(":distrito"), idDistrito);
    }
    sql += QStringLiteral(" WHERE idLogradouro = :chave");
    call.setRetorno(call.exec(sql, params) > 0 ? 1 : -1);
}

// A street that a record still keeps as its address is not deleted.
void exclui(ProcedureCall& call)
{
    const QVariant chave = call.in(QStringLiteral("@idLogradouro"));
    if (exq::registries::ReferenciaEmUso(call, QString::fromLatin1(exq::registries::kTbgLogradouro), chave)) {
        call.setRetorno(-1);
        return;
    }
    const int linhas = call.exec(QStringLiteral("DELETE FROM tbgLogradouro WHERE idLogradouro = :chave"),
                                 {{QStringLiteral(":chave"), chave}});
    call.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredLogradouros = [] {
    // The street registry finds streets whose name contains the typed text.
    exq::db::FoldedSearch::declare(
        QStringLiteral("20261212_1849_registries_logradouro_search"),
        {{QStringLiteral("tbgLogradouro"), QStringLiteral("idLogradouro"), QStringLiteral("nmLogradouro")}});
    exq::db::FoldedSearch::indexCharacters(
        QStringLiteral("20261215_2300_registries_logradouro_letras"),
        {{QStringLiteral("tbgLogradouro"), QStringLiteral("idLogradouro"), QStringLiteral("nmLogradouro")}});

    exq::db::ProcedureRegistry::add({QStringLiteral("SPItbgLogradouro3"), insere});
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPUtbgLogradouro3"), [](ProcedureCall& call) { altera(call, true); }});
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPUtbgLogradouro2"), [](ProcedureCall& call) { altera(call, false); }});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDtbgLogradouro2"), exclui});
    return true;
}();

} // namespace
