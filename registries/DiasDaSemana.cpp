/*
 * Maps the stored weekday numbers to their Portuguese names and turns Qt dates into those numbers.
 * A name is found by position, number minus one, so the table's rows must stay in number order.
 */
#include "registries/DiasDaSemana.h"

namespace exq::registries {

const std::array<DiaDaSemana, 7>& diasDaSemana()
{
    static const std::array<DiaDaSemana, 7> dias{{
        {1, QStringLiteral("Domingo"), QStringLiteral("Dom")},
        {2, QStringLiteral("Segunda"), QStringLiteral("Seg")},
        {3, QStringLiteral("Terça"), QStringLiteral("Ter")},
        {4, QStringLiteral("Quarta"), QStringLiteral("Qua")},
        {5, QStringLiteral("Quinta"), QStringLiteral("Qui")},
        {6, QStringLiteral("Sexta"), QStringLiteral("Sex")},
        {7, QStringLiteral("Sábado"), QStringLiteral("Sáb")},
    }};
    return dias;
}

QString nomeDoDia(int numero)
{
    if (numero < 1 || numero > 7)
        return QString();
    return diasDaSemana()[static_cast<std::size_t>(numero - 1)].nome;
}

// The remainder takes Qt's Sunday from 7 to 0, stored as 1; Saturday, 6, becomes 7.
int numeroDoDia(const QDate& data)
{
    // Qt: 1 Monday ... 7 Sunday.
    return data.dayOfWeek() % 7 + 1;
}

} // namespace exq::registries
