#pragma once

#include <QDate>
#include <QString>

#include <array>

namespace exq::registries {

// The weekdays as the premium tables store them: 1 Sunday, 2 Monday, ..., 7 Saturday. Neither
// Qt (1 Monday ... 7 Sunday) nor the engines (0 Sunday) count this way, so every conversion
// goes through here (and Dialect::weekday in SQL).
struct DiaDaSemana {
    int numero;
    QString nome;      // in lists: "Domingo"
    QString abreviado; // on the editor's boxes: "Dom"
};

const std::array<DiaDaSemana, 7>& diasDaSemana();

// The list name of a stored number; empty outside 1 to 7.
QString nomeDoDia(int numero);

// The stored number of a date's weekday.
int numeroDoDia(const QDate& data);

} // namespace exq::registries
