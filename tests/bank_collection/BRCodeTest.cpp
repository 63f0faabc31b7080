// The PIX payment code read field by field: the example code of the instant-payment scheme's
// manual, codes made here with one part changed at a time, and what a code returned for a
// boleto must carry to pay its beneficiary.
#include "bank_collection/BRCode.h"
#include "bank_collection/SafraPix.h"
#include "tests/bank_collection/CodigoPixDeTeste.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using exq::Money;
using namespace exq::boleto;

// The static code of the manual: a random key, no amount, "Fulano de Tal" in BRASILIA.
const QString kExemploDoManualBRCode =
    QStringLiteral("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
                   "5913Fulano de Tal6008BRASILIA62070503***63041D3D");

// Each test names just the parts it changes and leaves the rest at their defaults, so a refusal
// can be put down to the changed part. codigoBRCode({}) is the baseline: LeBRCode must read it,
// and RecusaDoPixDevolvido must accept it for beneficiarioBRCode().
QString codigoBRCode(const exq::test::PartesDoCodigoPix& partes)
{
    return exq::test::CodigoPixDeTeste(partes);
}

// These values have to agree with the defaults behind codigoBRCode({}): the same key, 15000 cents
// for the code's 150.00, and a name that matches once accents and case are set aside. If either
// side changes alone, the accepted cases below start to fail.
PixDoBeneficiario beneficiarioBRCode()
{
    return {QStringLiteral("chave@exemplo.com.br"),
            {QStringLiteral("127.0.0.1"), QStringLiteral("pix.banco.exemplo")},
            Money::fromCents(15000),
            QStringLiteral("Funerária Exemplo Ltda")};
}

TEST(BRCode, TheManualsExampleReadsBackAndItsCrcIsMadeAgain)
{
    // The reader writes its reason here, and the assertion prints it, so a failed read explains
    // itself.
    QString motivo;
    const std::optional<BRCode> lido = LeBRCode(kExemploDoManualBRCode, &motivo);
    ASSERT_TRUE(lido) << motivo.toStdString();
    EXPECT_EQ(lido->chave, QStringLiteral("123e4567-e12b-12d1-a456-426655440000"));
    EXPECT_TRUE(lido->localizacao.isEmpty());
    EXPECT_FALSE(lido->valor);
    EXPECT_EQ(lido->nome, QStringLiteral("Fulano de Tal"));
    EXPECT_EQ(lido->cidade, QStringLiteral("BRASILIA"));
    // The last eight characters are the whole checksum field: tag 63, length 04 and the digits
    // 1D3D. FechaBRCode gets the code without them and must put back exactly the same eight.
    EXPECT_EQ(FechaBRCode(kExemploDoManualBRCode.chopped(8)), kExemploDoManualBRCode);
    // The check digits in lower case are the same number.
    EXPECT_TRUE(LeBRCode(kExemploDoManualBRCode.chopped(4) + QStringLiteral("1d3d")));

    // CamposEMV splits the outer level alone. Field 26 declares 58 characters, made of 4 + 14 for
    // the identifier and 4 + 36 for the key, and these inner fields stay inside its value.
    const std::optional<QList<CampoEMV>> campos = CamposEMV(kExemploDoManualBRCode);
    ASSERT_TRUE(campos);
    QStringList tags;
    for (const CampoEMV& c : *campos)
        tags << c.tag;
    // The list is compared in order, so a field lost, added or moved fails the test. The inner
    // tags 00 and 01 of field 26 and 05 of field 62 must not show up here.
    EXPECT_EQ(tags, (QStringList{"00", "26", "52", "53", "58", "59", "60", "62", "63"}));
}

// The code this system builds for a Safra boleto is a code it reads: the location it was built
// with, no amount.
TEST(BRCode, TheSafraCodeReadsBackWithItsLocation)
{
    // The same string goes into the builder and into the comparison, so the test holds for
    // whatever form LocalizacaoPixSafra gives the location.
    const QString local = LocalizacaoPixSafra(QStringLiteral("qr.safra.exemplo"), QString(25, u'7'));
    const std::optional<BRCode> lido = LeBRCode(MontaBRCodeSafra(local));
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->localizacao, local);
    EXPECT_TRUE(lido->chave.isEmpty());
    EXPECT_FALSE(lido->valor);
}

TEST(BRCode, WhatIsNotAWholePixCodeIsNotRead)
{
    // The unchanged code must be readable first. Otherwise the damaged copies below could be
    // refused for a fault they all share.
    const QString bom = codigoBRCode({});
    ASSERT_TRUE(LeBRCode(bom));
    QString crcTrocado = bom;
    // A last digit of 0 becomes 1 and anything else becomes 0, so the checksum differs whatever it
    // was, while its field keeps its length.
    crcTrocado[crcTrocado.size() - 1] = crcTrocado.back() == u'0' ? u'1' : u'0';
    // Both words have nine letters, so the declared field lengths still fit and the checksum is
    // the one thing that no longer agrees.
    QString nomeTrocado = bom;
    nomeTrocado.replace(QStringLiteral("FUNERARIA"), QStringLiteral("FUNERARIO"));
    // The motivo member is a fragment the refusal must contain. Without it a case could pass
    // because some other check refused the code first.
    struct Caso {
        const char* nome;
        QString texto;
        const char* motivo;
    };
    // Codes edited by hand go through FechaBRCode again when a check other than the checksum is
    // meant to refuse them. There, chopped(8) takes off field 63 and mid(6) takes off the opening
    // 000201, while LT, a line feed and A fill the same four places as LTDA. The cut code keeps a
    // checksum field that declares four characters and has three. The second account is complete
    // in itself, with identifier and key, so it is refused for being a second one.
    const Caso casos[] = {
        {"vazio", QString(), "vazio"},
        {"CRC trocado", crcTrocado, "CRC"},
        {"um caractere trocado sem refazer o CRC", nomeTrocado, "CRC"},
        {"cortado", bom.chopped(1), "sequência de campos"},
        {"tamanho que passa do fim", bom.left(20) + QStringLiteral("9999"), "sequência de campos"},
        {"sem o CRC", bom.chopped(8), "campo 63"},
        {"sem o formato 01", FechaBRCode(bom.mid(6).chopped(8)), "campo 00"},
        {"caractere de controle", FechaBRCode(bom.chopped(8).replace(QStringLiteral("LTDA"), QStringLiteral("LT\nA"))),
         "controle"},
        {"sem conta PIX", codigoBRCode({.identificador = QStringLiteral("br.gov.outro")}), "conta PIX"},
        {"duas contas PIX",
         codigoBRCode(
             {.extraDaConta = CampoBRCode(QStringLiteral("27"),
                                          CampoBRCode(QStringLiteral("00"), kIdentificadorPix) +
                                              CampoBRCode(QStringLiteral("01"), QStringLiteral("outra@chave")))}),
         "mais de uma"},
        {"conta sem chave nem localização", codigoBRCode({.chave = QString()}), "chave nem localização"},
        {"conta malformada", codigoBRCode({.extraDaConta = CampoBRCode(QStringLiteral("28"), QStringLiteral("xyz"))}),
         "campo 28"},
        {"campo repetido",
         FechaBRCode(bom.chopped(8) + CampoBRCode(QStringLiteral("59"), QStringLiteral("OUTRO RECEBEDOR"))),
         "mais de uma vez"},
        {"outra moeda", codigoBRCode({.moeda = QStringLiteral("840")}), "moeda"},
        {"valor com vírgula", codigoBRCode({.valor = QStringLiteral("150,00")}), "não é um valor"},
        {"valor com três decimais", codigoBRCode({.valor = QStringLiteral("150.001")}), "não é um valor"},
        {"sem recebedor", codigoBRCode({.nome = QString()}), "nome do recebedor"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Declared inside the loop, so a reason left by an earlier case cannot satisfy this one.
        QString motivo;
        EXPECT_FALSE(LeBRCode(c.texto, &motivo));
        EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << motivo.toStdString();
    }
}

// Amounts are compared as whole cents, with no rounding in between. A single decimal counts
// tenths, so 0.5 is 50 cents and not 5, and a missing decimal part means zero cents. Three
// decimals are refused in the test above.
TEST(BRCode, AmountsReadExactly)
{
    const struct {
        QString texto;
        qint64 centavos;
    } casos[] = {{QStringLiteral("150.00"), 15000},
                 {QStringLiteral("150"), 15000},
                 {QStringLiteral("0.5"), 50},
                 {QStringLiteral("1234567.89"), 123456789},
                 {QStringLiteral("0.01"), 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        const std::optional<BRCode> lido = LeBRCode(codigoBRCode({.valor = c.texto}));
        // Both the code and its amount are optional, so each is asserted before it is
        // dereferenced. A failure here ends the test, and the amounts after it are not tried.
        ASSERT_TRUE(lido);
        ASSERT_TRUE(lido->valor);
        EXPECT_EQ(lido->valor->cents(), c.centavos);
    }
}

// A code returned for a boleto pays its beneficiary, or it is refused with the reason.
TEST(BRCode, AReturnedCodeMustPayTheBoletosBeneficiary)
{
    // The code and the location beside it are separate inputs, and either may be empty. A location
    // is judged wherever it arrives, inside the code or next to it.
    struct Caso {
        const char* nome;
        QString codigo;
        QString localizacao; // returned beside the code
        const char* motivo;  // empty: accepted
    };
    const Caso casos[] = {
        {"a chave configurada e o valor do boleto", codigoBRCode({}), QString(), ""},
        {"a chave em maiúsculas", codigoBRCode({.chave = QStringLiteral(" CHAVE@Exemplo.com.br")}), QString(), ""},
        {"o valor sem decimais", codigoBRCode({.valor = QStringLiteral("150")}), QString(), ""},
        {"sem valor", codigoBRCode({.valor = QString()}), QString(), ""},
        {"o nome com acento e em minúsculas", codigoBRCode({.nome = QStringLiteral("Funerária  Exemplo Ltda")}),
         QString(), ""},
        {"localização num servidor permitido",
         codigoBRCode({.chave = QString(), .localizacao = QStringLiteral("pix.banco.exemplo/qr/v2/cobv/9f2c")}),
         QStringLiteral("pix.banco.exemplo/qr/v2/cobv/9f2c"), ""},
        {"localização com https e o servidor em maiúsculas",
         codigoBRCode({.chave = QString(), .localizacao = QStringLiteral("https://PIX.Banco.Exemplo./qr/1")}),
         QStringLiteral("https://pix.banco.exemplo/qr/1"), ""},
        {"nada devolvido", QString(), QString(), ""},
        {"só a localização, permitida", QString(), QStringLiteral("127.0.0.1/qr/2"), ""},
        {"outra chave", codigoBRCode({.chave = QStringLiteral("outra@exemplo.com.br")}), QString(),
         "a chave do código PIX devolvido (outra@exemplo.com.br) não é a configurada (chave@exemplo.com.br)"},
        {"outro valor", codigoBRCode({.valor = QStringLiteral("999.99")}), QString(),
         "o valor do código PIX devolvido (R$ 999,99) não é o do boleto (R$ 150,00)"},
        {"um centavo a mais", codigoBRCode({.valor = QStringLiteral("150.01")}), QString(), "o valor"},
        {"outro recebedor", codigoBRCode({.nome = QStringLiteral("OUTRO RECEBEDOR")}), QString(),
         "o recebedor do código PIX devolvido (OUTRO RECEBEDOR) não é o beneficiário do boleto"},
        {"o nome do beneficiário dentro de outro", codigoBRCode({.nome = QStringLiteral("FUNERARIA EXEMPLO LTDA ME")}),
         QString(), "o recebedor"},
        {"CRC quebrado", codigoBRCode({}).chopped(1) + u'X', QString(), "não é um BR Code válido: o CRC"},
        {"localização em outro servidor",
         codigoBRCode({.chave = QString(), .localizacao = QStringLiteral("pix.outro.exemplo/qr/v2/abc")}), QString(),
         "a localização do código PIX devolvido está no servidor pix.outro.exemplo, que não está entre os servidores "
         "permitidos desta estação (Rede/ServidoresPermitidos em Implantacao.ini)"},
        {"localização que esconde o servidor",
         codigoBRCode({.chave = QString(), .localizacao = QStringLiteral("pix.banco.exemplo@pix.outro.exemplo/x")}),
         QString(), "no servidor pix.outro.exemplo"},
        {"localização por http",
         codigoBRCode({.chave = QString(), .localizacao = QStringLiteral("http://pix.banco.exemplo/qr/1")}), QString(),
         "não é um endereço https"},
        {"a chave certa com uma localização em outro servidor",
         codigoBRCode({.localizacao = QStringLiteral("pix.outro.exemplo/qr/1")}), QString(), "pix.outro.exemplo"},
        {"a localização devolvida em outro servidor", codigoBRCode({}), QStringLiteral("pix.outro.exemplo/qr/3"),
         "a localização do PIX devolvida está no servidor pix.outro.exemplo"},
        {"só a localização, em outro servidor", QString(), QStringLiteral("https://pix.outro.exemplo/qr/4"),
         "pix.outro.exemplo"},
        {"o que não é código", QStringLiteral("00020101PIX"), QString(), "não é um BR Code válido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString motivo = RecusaDoPixDevolvido(c.codigo, c.localizacao, beneficiarioBRCode());
        // An empty fragment needs its own branch, because contains() with an empty string is true
        // for every text and would let a refusal pass as an acceptance.
        if (*c.motivo == '\0')
            EXPECT_TRUE(motivo.isEmpty()) << motivo.toStdString();
        else
            EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << motivo.toStdString();
    }
}

// A name longer than the code's field holds is cut at its 25 characters; a key or a name the
// deployment did not configure matches nothing.
TEST(BRCode, TheBeneficiarysNameIsCutAsTheFieldCutsItAndNothingMatchesAnEmptySetting)
{
    // Without accents the name begins ORGANIZACAO FUNERARIA DE, and the blank after DE is the 25th
    // character (11 + 1 + 9 + 1 + 2 + 1). The code therefore carries that blank, and the
    // comparison must still succeed.
    PixDoBeneficiario longo = beneficiarioBRCode();
    longo.nome = QStringLiteral("Organização Funerária de Exemplo do Ceará Ltda");
    EXPECT_EQ(
        RecusaDoPixDevolvido(codigoBRCode({.nome = QStringLiteral("ORGANIZACAO FUNERARIA DE ")}), QString(), longo),
        QString());
    // These 21 characters are also a beginning of the name, but not the one the cut yields, so
    // matching any prefix would be too lax.
    EXPECT_FALSE(RecusaDoPixDevolvido(codigoBRCode({.nome = QStringLiteral("ORGANIZACAO FUNERARIA")}), QString(), longo)
                     .isEmpty());

    // Each copy below clears one setting and keeps the others valid, so the refusal comes from the
    // empty setting.
    PixDoBeneficiario semChave = beneficiarioBRCode();
    semChave.chave.clear();
    EXPECT_TRUE(
        RecusaDoPixDevolvido(codigoBRCode({}), QString(), semChave).contains(QStringLiteral("nenhuma chave PIX")));
    PixDoBeneficiario semNome = beneficiarioBRCode();
    semNome.nome.clear();
    EXPECT_TRUE(RecusaDoPixDevolvido(codigoBRCode({}), QString(), semNome).contains(QStringLiteral("o recebedor")));
    // The key, amount and name still match here, which leaves the location beside the code as the
    // ground for refusal: an empty server list permits no server.
    PixDoBeneficiario semServidores = beneficiarioBRCode();
    semServidores.servidores.clear();
    EXPECT_FALSE(
        RecusaDoPixDevolvido(codigoBRCode({}), QStringLiteral("pix.banco.exemplo/qr/1"), semServidores).isEmpty());
}

} // namespace
