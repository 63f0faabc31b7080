// The procedures of the parameter screens: the collection parameters' base of this module,
// and the registries' parameter registry and one-field screen, which run them by name (the
// table, its value columns, its name search and the rows read by number are the kernel's:
// core/schema/Parametros.cpp).
#include "platform/db/Procedures.h"
#include "platform/db/SqlValue.h"

#include <QStringList>

namespace {

// The value columns every procedure writes, in parameter order.
const QStringList& colunasValor()
{
    // Built once and handed out by reference. Each name serves three times, as column, as
    // :placeholder and as @parameter, so an entry added here must be spelled the same in the table
    // and by the callers.
    static const QStringList colunas = {QStringLiteral("nmParametro"), QStringLiteral("vlTexto"),
                                        QStringLiteral("vlReal"),      QStringLiteral("vlInteger"),
                                        QStringLiteral("vlData"),      QStringLiteral("vlBoolean"),
                                        QStringLiteral("vlMemo"),      QStringLiteral("idUsuario")};
    return colunas;
}

// Derives both names from the column: vlTexto is read from @vlTexto and bound to :vlTexto. The
// list passed must be the one the statement's text was built from, or a placeholder would be left
// without a value.
exq::db::SqlParams valores(exq::db::ProcedureCall& call, const QStringList& colunas)
{
    exq::db::SqlParams params;
    for (const QString& coluna : colunas) {
        QVariant valor = call.in(QLatin1Char('@') + coluna);
        // A flag is stored as 0/1 whatever the caller passed; Null stays Null.
        if (coluna == QStringLiteral("vlBoolean") && !exq::db::isNull(valor))
            valor = exq::db::asBool(valor) ? 1 : 0;
        params.add(QLatin1Char(':') + coluna, valor);
    }
    return params;
}

// Gives the SET list of an update, such as "nmParametro = :nmParametro, vlTexto = :vlTexto". Only
// column names from the code enter the text; the values are bound apart.
QString atribuicoes(const QStringList& colunas)
{
    QStringList partes;
    for (const QString& coluna : colunas)
        partes << coluna + QStringLiteral(" = :") + coluna;
    return partes.join(QStringLiteral(", "));
}

// The column list, the markers and the bound values all come from the same colunas, which keeps
// them in step when dsParametro is added.
void insere(exq::db::ProcedureCall& call, const QStringList& colunas)
{
    QStringList marcadores;
    for (const QString& coluna : colunas)
        marcadores << QLatin1Char(':') + coluna;
    // The two-argument form of arg fills %1 and %2 in one pass, so nothing in the first text can
    // be taken for a marker of the second.
    call.out(QStringLiteral("idParametro"),
             call.scalar(QStringLiteral("INSERT INTO cntParametro (%1) VALUES (%2) RETURNING idParametro")
                             .arg(colunas.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", "))),
                         valores(call, colunas)));
    call.setRetorno(1);
}

// An update that finds no row answers -1.
void atualiza(exq::db::ProcedureCall& call, const QStringList& colunas)
{
    // The row's key is not among the value columns, so it is added to the same parameters by hand.
    // Every column in the list is written, not only those that changed.
    exq::db::SqlParams params = valores(call, colunas);
    params.add(QStringLiteral(":idParametro"), call.in(QStringLiteral("@idParametro")));
    const int linhas = call.exec(
        QStringLiteral("UPDATE cntParametro SET %1 WHERE idParametro = :idParametro").arg(atribuicoes(colunas)),
        params);
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// Runs during static initialisation, so the procedures are registered without an explicit call.
// The names ending in 2 also write dsParametro; the plain update leaves the stored description as
// it is.
const bool registeredParametros = [] {
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPIcntParametro"), [](exq::db::ProcedureCall& call) { insere(call, colunasValor()); }});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIcntParametro2"), [](exq::db::ProcedureCall& call) {
                                         // A copy is taken because the shared list is const and
                                         // serves the other procedures too. Position 1 puts
                                         // dsParametro right after nmParametro; values are bound
                                         // by name, so the position does not affect them.
                                         QStringList colunas = colunasValor();
                                         colunas.insert(1, QStringLiteral("dsParametro"));
                                         insere(call, colunas);
                                     }});
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPUcntParametro"), [](exq::db::ProcedureCall& call) { atualiza(call, colunasValor()); }});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUcntParametro2"), [](exq::db::ProcedureCall& call) {
                                         QStringList colunas = colunasValor();
                                         colunas.insert(1, QStringLiteral("dsParametro"));
                                         atualiza(call, colunas);
                                     }});
    // Deleting a key that has no row, or the same key a second time, answers -1.
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDcntParametro"), [](exq::db::ProcedureCall& call) {
                                         const int linhas = call.exec(
                                             QStringLiteral("DELETE FROM cntParametro WHERE idParametro = :id"),
                                             {{QStringLiteral(":id"), call.in(QStringLiteral("@idParametro"))}});
                                         call.setRetorno(linhas > 0 ? 1 : -1);
                                     }});
    return true;
}();

} // namespace
