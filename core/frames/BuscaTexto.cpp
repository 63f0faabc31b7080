/*
 * Gives the LIKE condition, folded on both sides, and the pattern to bind to it; the condition
 * reads the dialect of DM's connection, so DM must exist first.
 */
#include "core/frames/BuscaTexto.h"

#include "core/uDM.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlValue.h"

namespace exq::frames {

QString CondicaoContem(const QString& coluna, const QString& parametro)
{
    return QStringLiteral("fnFold(%1) LIKE fnFold(%2)").arg(coluna, parametro) +
           DM->ADOConnection1.dialect().likeEscape();
}

QVariant PadraoContem(const QString& texto)
{
    return exq::db::likeContains(texto);
}

} // namespace exq::frames
