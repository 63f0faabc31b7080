// What goes with a sold component (funSubComponenteVenda): one row per catalog sub-component
// chosen for a line of funComponenteVenda, with its quantity and, once the stock has written it
// off, the movement. Written by the sub-component dialog of the sale screen.
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "sales/Public.h"

namespace {

using exq::db::ProcedureCall;

// A positive quantity of a component for a line that exists.
bool valida(ProcedureCall& c)
{
    // The line's key is checked further down instead of by the table, whose idComponenteVenda
    // column has no foreign key.
    const QVariant linha = c.in(QStringLiteral("@idComponenteVenda"));
    const qint64 quantidade = c.in(QStringLiteral("@qtSubComponenteVenda")).toLongLong();
    // A quantity of zero, a negative one or text that does not convert to a number (toLongLong
    // gives 0) is refused. The sub-component is read with a null default, so leaving it out also
    // ends in a refusal.
    if (quantidade <= 0 || exq::db::isNull(c.in(QStringLiteral("@idSubComponente"), QVariant())))
        return false;
    // A null key matches no row in SQL, so the count is 0 and the call is refused just as for an
    // unknown line.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteVenda WHERE idComponenteVenda = :l"),
                    {{":l", linha}})
               .toInt() == 1;
}

void spiSubComponenteVenda(ProcedureCall& c)
{
    if (!valida(c)) {
        c.setRetorno(-1);
        return;
    }
    // RETURNING hands back the new key from the insert itself, so no second query is needed. The
    // movement may be left out and is then stored as null, the state of a row not yet written off.
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO funSubComponenteVenda (idComponenteVenda, idSubComponente, idMovimento, "
                                "qtSubComponenteVenda) VALUES (:l, :s, :m, :q) RETURNING idSubComponenteVenda"),
                 {{":l", c.in(QStringLiteral("@idComponenteVenda"))},
                  {":s", c.in(QStringLiteral("@idSubComponente"))},
                  {":m", c.in(QStringLiteral("@idMovimento"), QVariant())},
                  {":q", c.in(QStringLiteral("@qtSubComponenteVenda"))}});
    c.out(QStringLiteral("@idSubComponenteVenda"), id);
    c.setRetorno(id.isNull() ? -1 : 1);
}

// Rewrites the whole row, not just the parameters given: a call that omits @idMovimento sets the
// movement back to null, so a caller changing only the quantity must pass the current movement
// too.
void spuSubComponenteVenda(ProcedureCall& c)
{
    if (!valida(c)) {
        c.setRetorno(-1);
        return;
    }
    const int linhas =
        c.exec(QStringLiteral("UPDATE funSubComponenteVenda SET idComponenteVenda = :l, idSubComponente = :s, "
                              "idMovimento = :m, qtSubComponenteVenda = :q WHERE idSubComponenteVenda = :id"),
               {{":l", c.in(QStringLiteral("@idComponenteVenda"))},
                {":s", c.in(QStringLiteral("@idSubComponente"))},
                {":m", c.in(QStringLiteral("@idMovimento"), QVariant())},
                {":q", c.in(QStringLiteral("@qtSubComponenteVenda"))},
                {":id", c.in(QStringLiteral("@idSubComponenteVenda"))}});
    // An unknown key updates no row and returns -1, although the values passed valida.
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// Needs only the row's own key. Deleting the same row twice returns 1 and then -1, as the second
// call finds nothing.
void spdSubComponenteVenda(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funSubComponenteVenda WHERE idSubComponenteVenda = :id"),
                              {{":id", c.in(QStringLiteral("@idSubComponenteVenda"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// The constant exists for its initializer, which registers the table and its procedures while the
// program's static objects are being set up.
const bool registeredSubComponentesVenda = [] {
    // The index starts with the sold line, which serves reads of one line's sub-components. It is
    // not unique, so the same sub-component may occur in several rows of a line.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1945_sales_subcomponentes_venda"),
        QStringLiteral("CREATE TABLE funSubComponenteVenda ("
                       " idSubComponenteVenda {{ID}},"
                       " idComponenteVenda INTEGER NOT NULL,"
                       " idSubComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
                       " idMovimento INTEGER,"
                       " qtSubComponenteVenda INTEGER NOT NULL);"
                       "CREATE INDEX ixFunSubComponenteVenda_linha ON funSubComponenteVenda "
                       "(idComponenteVenda, idSubComponente)"),
    });
    using namespace exq::sales;
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunSubComponenteVenda), spiSubComponenteVenda});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPUfunSubComponenteVenda), spuSubComponenteVenda});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPDfunSubComponenteVenda), spdSubComponenteVenda});
    return true;
}();

} // namespace
