/*
 * Converts between colours and their text, which is either a name from a fixed table or a number
 * with blue in the high byte and red in the low one. Reading tries the table first and then the
 * number; writing prefers the name and falls back to the number. Both directions share the one
 * table, so a name that is written reads back as the same colour. Text that can't be read gives an
 * invalid colour, and an invalid colour gives empty text.
 */
#include "core/services/Colors.h"

namespace exq {

namespace {

// The system's colour constants are written $00BBGGRR.
QColor deBgr(quint32 bgr)
{
    // The lowest byte is red: 0x800000 gives red 0, green 0, blue 128, which is clNavy.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

} // namespace

const QList<CorDoSistema>& coresDoSistema()
{
    static const QList<CorDoSistema> cores = {
        {QStringLiteral("clBlack"), deBgr(0x000000)},      {QStringLiteral("clMaroon"), deBgr(0x000080)},
        {QStringLiteral("clGreen"), deBgr(0x008000)},      {QStringLiteral("clOlive"), deBgr(0x008080)},
        {QStringLiteral("clNavy"), deBgr(0x800000)},       {QStringLiteral("clPurple"), deBgr(0x800080)},
        {QStringLiteral("clTeal"), deBgr(0x808000)},       {QStringLiteral("clGray"), deBgr(0x808080)},
        {QStringLiteral("clSilver"), deBgr(0xC0C0C0)},     {QStringLiteral("clRed"), deBgr(0x0000FF)},
        {QStringLiteral("clLime"), deBgr(0x00FF00)},       {QStringLiteral("clYellow"), deBgr(0x00FFFF)},
        {QStringLiteral("clBlue"), deBgr(0xFF0000)},       {QStringLiteral("clFuchsia"), deBgr(0xFF00FF)},
        {QStringLiteral("clAqua"), deBgr(0xFFFF00)},       {QStringLiteral("clWhite"), deBgr(0xFFFFFF)},
        {QStringLiteral("clMoneyGreen"), deBgr(0xC0DCC0)}, {QStringLiteral("clSkyBlue"), deBgr(0xF0CAA6)},
        {QStringLiteral("clCream"), deBgr(0xF0FBFF)},      {QStringLiteral("clMedGray"), deBgr(0xA4A0A0)},
    };
    return cores;
}

// Returns the table's own spelling, so " clred " gives "clRed"; an unknown name gives an empty
// string.
QString nomeDaCor(const QString& texto)
{
    const QString procurado = texto.trimmed();
    for (const CorDoSistema& c : coresDoSistema())
        if (c.nome.compare(procurado, Qt::CaseInsensitive) == 0)
            return c.nome;
    return {};
}

QColor StringToColor(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    const QString nome = nomeDaCor(t);
    if (!nome.isEmpty())
        for (const CorDoSistema& c : coresDoSistema())
            if (c.nome == nome)
                return c.cor;
    bool numero = false;
    qint64 valor = 0;
    if (t.startsWith(QLatin1Char('$')))
        valor = t.mid(1).toLongLong(&numero, 16);
    else if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        valor = t.mid(2).toLongLong(&numero, 16);
    else
        valor = t.toLongLong(&numero, 10);
    // Only plain colours: the high byte of a system colour or palette entry means none here.
    if (!numero || valor < 0 || valor > 0xFFFFFFFF)
        return {};
    // The mask keeps the low three bytes: "$02FF0000" becomes 0xFF0000, blue, and "255" is red.
    return deBgr(static_cast<quint32>(valor) & 0xFFFFFF);
}

QString ColorToString(const QColor& cor)
{
    if (!cor.isValid())
        return {};
    // rgb() leaves transparency out, so a half-transparent red is still written as clRed.
    for (const CorDoSistema& c : coresDoSistema())
        if (c.cor.rgb() == cor.rgb())
            return c.nome;
    const quint32 bgr = static_cast<quint32>(cor.blue()) << 16 | static_cast<quint32>(cor.green()) << 8 |
                        static_cast<quint32>(cor.red());
    // Padded to eight digits: red 16, green 32, blue 48 gives "$00302010".
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace exq
