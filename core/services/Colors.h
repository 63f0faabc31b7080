#pragma once

#include <QColor>
#include <QList>
#include <QString>

// Colours in the notation the system stores them: the name of one of its colour constants
// ("clRed", "clGreen"...) or a number, "$00BBGGRR" in hexadecimal (blue, green, red from the
// high byte down) or in decimal. Stored colours are read later as font colours, so every
// screen that writes one writes this notation, and every screen that reads one reads it here.
namespace exq {

struct CorDoSistema {
    QString nome; // "clRed"
    QColor cor;
};

// The system's named colours, in the order a colour box lists them.
const QList<CorDoSistema>& coresDoSistema();

// The colour a stored text names: a name of the table (any letter case), "$00BBGGRR", or a
// decimal number. An invalid colour for anything else, an empty text included (the default
// colour).
QColor StringToColor(const QString& texto);

// The text to store for a colour: the table's name when it has one ("clGreen"), otherwise
// "$00BBGGRR" in upper-case hexadecimal. An invalid colour gives an empty text.
QString ColorToString(const QColor& cor);

// The table's own spelling of a name written in another letter case; empty when not a name.
QString nomeDaCor(const QString& texto);

} // namespace exq
