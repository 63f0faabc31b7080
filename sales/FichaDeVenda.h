#pragma once

// The printed sale form ("FichaDeVenda"): one row per sold component with the sale, its client
// and the order it belongs to (dataset "Principal"), and the sale's instalments ("Parcelas").

#include "platform/db/SqlValue.h"

#include <QString>

namespace exq::sales {

// :idVenda. A sale without components gives one row with empty component columns; the order's
// labels follow the order's kind (a body member's, or a death's, also for a sale without order).
QString SqlFichaPrincipal();
// :idVenda; the instalments not deleted, by due date and reference.
QString SqlFichaParcelas();

inline constexpr const char* kModeloFichaDeVenda = "FichaDeVenda.fr3";

} // namespace exq::sales
