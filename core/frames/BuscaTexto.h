#pragma once

#include <QString>
#include <QVariant>

// The one way the registry lists search a text column by "contains", without regard to case
// and accents. Every list that offers such a search writes its condition here, so that the
// whole program moves to the indexed folded search at once.
//   qry.Add("AND " + exq::frames::CondicaoContem("P.dsNomeSocial", ":busca"));
//   qry.Bind(":busca", exq::frames::PadraoContem(texto));
namespace exq::frames {

// The SQL condition: `coluna` contains the text bound as `parametro`.
QString CondicaoContem(const QString& coluna, const QString& parametro);
// The value to bind for a typed text (wildcards and apostrophes taken literally).
QVariant PadraoContem(const QString& texto);

} // namespace exq::frames
