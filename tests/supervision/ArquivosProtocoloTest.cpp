// Attachment names and addresses, and the protocol number as shown: pure rules.
#include "supervision/ArquivosProtocolo.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace p = exq::supervision::protocolos;

namespace {

// Accented letters lose their accent, ß becomes two letters, and what has no plain equivalent or
// can't stand in a file name becomes an underscore. The emoji takes two UTF-16 units but must give
// a single underscore.
TEST(ArquivosProtocolo, NamesBecomePrintableAsciiWithoutAccents)
{
    const struct {
        const char* nome;
        const char* convertido;
    } casos[] = {
        {"Ofício Nº 3.pdf", "Oficio N_ 3.pdf"},
        {"ÁÉÍÓÚ àèìòù ãõ ç Ç ñ.txt", "AEIOU aeiou ao c C n.txt"},
        {"Straße.doc", "Strasse.doc"},
        {"custo 10€.xlsx", "custo 10_.xlsx"},
        {"o que?.txt", "o que_.txt"},
        {"a/b\\c:d*e\"f<g>h|i.txt", "a_b_c_d_e_f_g_h_i.txt"},
        {"tab\there.txt", "tab_here.txt"},
        {"emoji 😀.png", "emoji _.png"},
        {"plain-name_1 (2).pdf", "plain-name_1 (2).pdf"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(p::ConverteNomeArquivo(QString::fromUtf8(c.nome)), QString::fromUtf8(c.convertido)) << c.nome;
}

// The folder is dropped and the name converted before the prefix is added. Twelve digits and a
// hyphen take 13 characters, so the shown name starts at the fourteenth.
TEST(ArquivosProtocolo, StoredNamesCarryTheInstantAndShowFromTheFourteenthCharacter)
{
    const QDateTime instante(QDate(2026, 12, 3), QTime(8, 5, 9));
    const QString nome = p::NomeArmazenado(instante, QStringLiteral("/home/u/Relatório final.pdf"));
    EXPECT_EQ(nome, QStringLiteral("031226080509-Relatorio final.pdf"));
    EXPECT_EQ(p::NomeMostrado(nome), QStringLiteral("Relatorio final.pdf"));
}

// The percent sign must itself be encoded, or "1%.pdf" would be read as a broken escape.
TEST(ArquivosProtocolo, AddressesEncodeWhatAnAddressCannotCarry)
{
    EXPECT_EQ(p::EnderecoDoAnexo(QStringLiteral("https://web/protocolo/"), QStringLiteral("031226080509-a b#1%.pdf")),
              QStringLiteral("https://web/protocolo/Arquivos/031226080509-a%20b%231%25.pdf"));
}

// Padding never cuts: seven digits stay whole. A null value gives empty text, not 000000.
TEST(ArquivosProtocolo, NumbersArePaddedToSixDigits)
{
    EXPECT_EQ(p::NumeroFormatado(12), QStringLiteral("000012"));
    EXPECT_EQ(p::NumeroFormatado(123456), QStringLiteral("123456"));
    EXPECT_EQ(p::NumeroFormatado(1234567), QStringLiteral("1234567"));
    EXPECT_EQ(p::NumeroFormatado(QVariant()), QString());
}

} // namespace
