#pragma once

// The burial may not be later than 72 hours after the death. Both fields hold dates only, so
// the limit is the third day after the date of death.
#include <QDate>

namespace exq::service_orders {

inline bool SepultamentoForaDoPrazo(const QDate& falecimento, const QDate& sepultamento)
{
    return falecimento.isValid() && sepultamento.isValid() && sepultamento > falecimento.addDays(3);
}

inline constexpr const char* kSepultamentoForaDoPrazo =
    "A Data do Sepultamento não pode ser maior que 72h a contar da Data de Falecimento!";

} // namespace exq::service_orders
