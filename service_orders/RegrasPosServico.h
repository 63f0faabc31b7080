#pragma once

// The checks of the small dialogs around an order: the extra information's text and grade,
// and the justification's text.
#include <QString>

namespace exq::service_orders {

// The extra information holds at least five words and twenty characters. The words are those
// of the text as it stands, however it was typed or pasted.
inline bool InformacaoSuficiente(const QString& texto)
{
    return texto.size() >= 20 && texto.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= 5;
}

inline bool NotaValida(int nota)
{
    return nota >= 0 && nota <= 10;
}

// A justification of at least twenty characters, blanks around it left out.
inline bool JustificativaSuficiente(const QString& texto)
{
    return texto.trimmed().size() >= 20;
}

} // namespace exq::service_orders
