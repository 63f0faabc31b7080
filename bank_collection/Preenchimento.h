#pragma once

#include <QChar>
#include <QString>

namespace exq::boleto {

// Pads `texto` with `caractere` up to `qtd` characters (on the right when `direita`, else on
// the left) and then keeps only the first `qtd` characters, so a longer text loses its
// right-hand end. The bank texts rely on exactly this cut.
QString CompletaString(const QString& texto, int qtd, QChar caractere, bool direita);

} // namespace exq::boleto
