// Masked fields: the text each mask gives, typed and blank, and the stored value of each kind.
#include "core/services/MaskedEdit.h"

#include "tests/support/QtPrinters.h"

#include <QDate>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using exq::EditMask;
using exq::MaskedEdit;
using Tipo = MaskedEdit::Tipo;

// Types keys into the field as a user does, from an empty field.
void digita(MaskedEdit& edit, const QString& teclas)
{
    // The order matters: the field is emptied, then the cursor goes to position 0 so that the
    // first key falls in the first place of the mask. home(false) moves without selecting text.
    edit.clear();
    edit.setFocus();
    edit.home(false);
    QTest::keyClicks(&edit, teclas);
}

TEST(MaskedEdit, TypedAndBlankTextsFollowTheMask)
{
    // Parent of the fields made in the loop; declared outside it, so it outlives each of them.
    QWidget tela;
    struct Caso {
        Tipo tipo;
        QString teclas;
        QString texto; // the text the screens read
    };
    // The kinds differ in whether their punctuation belongs to the text: a date, a time and a CEP
    // keep it even when blank, while CPF, CNPJ and mobile numbers give the bare characters. A key
    // that does not fit is dropped and typing goes on in the same place, so 529a98 gives 52998. In
    // the second CNPJ with letters, twelve places are filled by 12ABC34501DE, the last two refuse
    // X and Y, and 35 lands there.
    const Caso casos[] = {
        {Tipo::Data, QString(), QStringLiteral("  /  /    ")},
        {Tipo::Data, QStringLiteral("12052024"), QStringLiteral("12/05/2024")},
        {Tipo::Data, QStringLiteral("1205"), QStringLiteral("12/05/    ")},
        {Tipo::Hora, QStringLiteral("0930"), QStringLiteral("09:30")},
        {Tipo::Hora, QString(), QStringLiteral("  :  ")},
        {Tipo::Cpf, QStringLiteral("52998224725"), QStringLiteral("52998224725")},
        {Tipo::Cpf, QString(), QString()},
        {Tipo::Cpf, QStringLiteral("529a98"), QStringLiteral("52998")},
        {Tipo::Cnpj, QStringLiteral("11222333000181"), QStringLiteral("11222333000181")},
        {Tipo::Cnpj, QStringLiteral("12abc34501de35"), QStringLiteral("12ABC34501DE35")},   // upper-cased
        {Tipo::Cnpj, QStringLiteral("12ABC34501DEXY35"), QStringLiteral("12ABC34501DE35")}, // digits at the end
        {Tipo::Celular, QStringLiteral("65999887766"), QStringLiteral("65999887766")},
        {Tipo::Cep, QStringLiteral("78000123"), QStringLiteral("78000-123")},
        {Tipo::Cep, QString(), QStringLiteral("     -   ")},
        {Tipo::Cep, QStringLiteral("78000"), QStringLiteral("78000-   ")},
    };
    for (const Caso& caso : casos) {
        MaskedEdit edit(caso.tipo, &tela);
        digita(edit, caso.teclas);
        EXPECT_EQ(edit.Texto(), caso.texto) << caso.teclas.toStdString();
        // A blank date still reads as blanks and slashes, so emptiness cannot be judged by the
        // length of the text.
        EXPECT_EQ(edit.Vazio(), caso.teclas.isEmpty()) << caso.teclas.toStdString();
    }
}

TEST(MaskedEdit, StoredValuesOfEachKindAndNullWhenEmpty)
{
    QWidget tela;
    struct Caso {
        Tipo tipo;
        QString teclas;
        QVariant valor;
        bool valido;
    };
    // Valor and Valido have to be read together. A blank date and 31 February both give Null, but
    // just the blank one is valid; a CPF or CNPJ with wrong check digits still gives its value and
    // is refused by Valido alone. For CPF 529982247 the weights 10 to 2 sum to 295, remainder 9 by
    // 11, so the first digit is 2; weights 11 to 2 then give 347, remainder 6, so the second is 5,
    // and an ending of 24 fails. Eleven ones satisfy that sum, so their refusal is a separate
    // rule. A mobile number of seven digits is accepted.
    const Caso casos[] = {
        {Tipo::Data, QStringLiteral("29022024"), QDate(2024, 2, 29), true},
        {Tipo::Data, QStringLiteral("31022024"), QVariant(), false}, // not a date
        {Tipo::Data, QString(), QVariant(), true},                   // blank: Null, accepted
        {Tipo::Data, QStringLiteral("1205"), QVariant(), false},     // half a date
        {Tipo::Cpf, QStringLiteral("52998224725"), QStringLiteral("52998224725"), true},
        {Tipo::Cpf, QStringLiteral("52998224724"), QStringLiteral("52998224724"), false},
        {Tipo::Cpf, QStringLiteral("11111111111"), QStringLiteral("11111111111"), false},
        {Tipo::Cpf, QString(), QVariant(), true},
        {Tipo::Cnpj, QStringLiteral("11222333000181"), QStringLiteral("11222333000181"), true},
        {Tipo::Cnpj, QStringLiteral("11222333000182"), QStringLiteral("11222333000182"), false},
        {Tipo::Cnpj, QStringLiteral("12abc34501de35"), QStringLiteral("12ABC34501DE35"), true},
        {Tipo::Cnpj, QStringLiteral("12ABC34501DE36"), QStringLiteral("12ABC34501DE36"), false},
        {Tipo::Celular, QStringLiteral("6599988"), QStringLiteral("6599988"), true},
        {Tipo::Celular, QString(), QVariant(), true},
        {Tipo::Cep, QStringLiteral("78000123"), QStringLiteral("78000-123"), true},
        {Tipo::Cep, QString(), QStringLiteral("     -   "), true}, // the blank pattern is stored
    };
    for (const Caso& caso : casos) {
        // A new field for each case, so no text or state carries over from the one before.
        MaskedEdit edit(caso.tipo, &tela);
        digita(edit, caso.teclas);
        EXPECT_EQ(edit.Valor(), caso.valor) << caso.teclas.toStdString();
        EXPECT_EQ(edit.Valido(), caso.valido) << caso.teclas.toStdString();
    }
}

TEST(MaskedEdit, ShowsStoredValuesAndReadsThemBackUnchanged)
{
    QWidget tela;
    struct Caso {
        Tipo tipo;
        QVariant guardado;
        QString exibido;
        QVariant lido;
    };
    // A date may come as a QDate or as text, with or without a time part, and is read back as a
    // QDate. A value is not always returned in the form it came in: a CPF with punctuation returns
    // as digits, and a CEP stored as 78000123 returns with its hyphen.
    const Caso casos[] = {
        {Tipo::Data, QDate(2023, 1, 9), QStringLiteral("09/01/2023"), QDate(2023, 1, 9)},
        {Tipo::Data, QStringLiteral("2023-01-09"), QStringLiteral("09/01/2023"), QDate(2023, 1, 9)},
        {Tipo::Data, QStringLiteral("2023-01-09 00:00:00.000"), QStringLiteral("09/01/2023"), QDate(2023, 1, 9)},
        {Tipo::Data, QVariant(), QStringLiteral("__/__/____"), QVariant()},
        {Tipo::Cpf, QStringLiteral("52998224725"), QStringLiteral("529.982.247-25"), QStringLiteral("52998224725")},
        // A CPF kept with its punctuation somewhere else shows the same and is stored as digits.
        {Tipo::Cpf, QStringLiteral("529.982.247-25"), QStringLiteral("529.982.247-25"), QStringLiteral("52998224725")},
        {Tipo::Cpf, QVariant(), QStringLiteral("___.___.___-__"), QVariant()},
        {Tipo::Celular, QStringLiteral("65999887766"), QStringLiteral("(65)99988-7766"), QStringLiteral("65999887766")},
        {Tipo::Cep, QStringLiteral("78000-123"), QStringLiteral("78000-123"), QStringLiteral("78000-123")},
        {Tipo::Cep, QStringLiteral("     -   "), QStringLiteral("_____-___"), QStringLiteral("     -   ")},
        {Tipo::Cep, QStringLiteral("78000123"), QStringLiteral("78000-123"), QStringLiteral("78000-123")},
    };
    for (const Caso& caso : casos) {
        MaskedEdit edit(caso.tipo, &tela);
        edit.setValor(caso.guardado);
        // The display shows unfilled places as underscores, whereas the value of a blank CEP holds
        // spaces in them.
        EXPECT_EQ(edit.displayText(), caso.exibido) << caso.guardado.toString().toStdString();
        EXPECT_EQ(edit.Valor(), caso.lido) << caso.guardado.toString().toStdString();
    }
}

TEST(MaskedEdit, MaskDefinitionsInTheScreensNotation)
{
    // Literals kept or not, another blank character, an escaped mask character.
    EXPECT_EQ(EditMask(QStringLiteral("!99/99/9999;1;_")).mascaraQt(), QStringLiteral("00/00/0000;_"));
    // The digit signs swap between the notations: in a Qt mask 9 demands a digit and 0 lets it be
    // missing, so 0 here becomes 9 and the 9 of the line above becomes 0. The last field, *, is
    // carried over as the blank character, and the middle one is not part of the Qt mask.
    EXPECT_EQ(EditMask(QStringLiteral("000.000;0;*")).mascaraQt(), QStringLiteral("999.999;*"));
    // The backslash makes the 9 a fixed character, so the blank text holds 9, the hyphen and two
    // blanks for the open places.
    EXPECT_EQ(EditMask(QStringLiteral("\\9-00;1;_")).textoVazio(), QStringLiteral("9-  "));
    // The middle field decides this: 0 leaves the literals out of the text, 1 keeps them.
    EXPECT_FALSE(EditMask(QStringLiteral("!99999-999;0;_")).mantemLiterais());
    EXPECT_TRUE(EditMask(QString()).vazia());

    // A search box changes masks: the text is emptied each time.
    QWidget tela;
    // An empty mask makes it a plain field, so letters are taken as they come.
    MaskedEdit busca(QString(), &tela);
    busca.setText(QStringLiteral("rua"));
    EXPECT_EQ(busca.Texto(), QStringLiteral("rua"));
    // The letters of rua must not be pressed into the new mask; what remains is the blank CEP
    // pattern.
    busca.setMascara(EditMask::Cep);
    EXPECT_EQ(busca.Texto(), QStringLiteral("     -   "));
    busca.setTexto(QStringLiteral("78000-123"));
    EXPECT_EQ(busca.Texto(), QStringLiteral("78000-123"));
    // Going back to no mask must leave an empty text, not the CEP or its leftover hyphen.
    busca.setMascara(QString());
    EXPECT_EQ(busca.Texto(), QString());
}

} // namespace
