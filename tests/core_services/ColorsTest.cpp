// The system's colour notation read and written.
#include "core/services/Colors.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Colors, TheSystemsNotationReadsAsTheColourItNames)
{
    struct Caso {
        QString texto;
        QColor cor; // invalid: the default colour
    };
    const Caso casos[] = {
        {QStringLiteral("clRed"), QColor(255, 0, 0)},     {QStringLiteral("clGreen"), QColor(0, 128, 0)},
        {QStringLiteral("CLNAVY"), QColor(0, 0, 128)},    {QStringLiteral("clSkyBlue"), QColor(166, 202, 240)},
        {QStringLiteral("$000000FF"), QColor(255, 0, 0)}, // $00BBGGRR: red is the low byte
        {QStringLiteral("$00FF0000"), QColor(0, 0, 255)}, {QStringLiteral("$0080FF00"), QColor(0, 255, 128)},
        {QStringLiteral("255"), QColor(255, 0, 0)}, // decimal
        {QStringLiteral("32768"), QColor(0, 128, 0)},     {QStringLiteral(""), QColor()},
        {QStringLiteral("aliceblue"), QColor()}, // not the system's notation
        {QStringLiteral("-16777201"), QColor()}, // a system colour: none here
        {QStringLiteral("clNaoExiste"), QColor()},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(exq::StringToColor(caso.texto), caso.cor) << caso.texto.toStdString();
}

TEST(Colors, ColoursAreWrittenByNameOrAsTheirNumber)
{
    EXPECT_EQ(exq::ColorToString(QColor(0, 128, 0)), QStringLiteral("clGreen"));
    EXPECT_EQ(exq::ColorToString(QColor(255, 255, 255)), QStringLiteral("clWhite"));
    EXPECT_EQ(exq::ColorToString(QColor(0x12, 0x34, 0x56)), QStringLiteral("$00563412"));
    EXPECT_EQ(exq::ColorToString(QColor()), QString());
    // Every name of the table goes both ways.
    for (const exq::CorDoSistema& c : exq::coresDoSistema()) {
        EXPECT_EQ(exq::ColorToString(exq::StringToColor(c.nome)), c.nome);
        EXPECT_TRUE(c.nome.startsWith(QStringLiteral("cl")));
    }
}

} // namespace
