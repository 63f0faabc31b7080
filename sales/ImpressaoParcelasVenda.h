#pragma once

// The queries of what the instalment page prints: the payment receipt of ticked paid
// instalments (one row per instalment and component) and the user's branch under it.

#include <QString>

namespace exq::sales {

// "ReciboDePagamentoComponentes": dataset "Recibo" with :idVenda and :idFaturas (a list of
// invoice keys), ordered by component; dataset "Unidade" with :idUsuario.
QString SqlReciboVenda();
QString SqlUnidadeDoUsuario();

inline constexpr const char* kModeloReciboVenda = "ReciboDePagamentoComponentes.fr3";

} // namespace exq::sales
