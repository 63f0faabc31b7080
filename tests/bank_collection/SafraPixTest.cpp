// The Safra boleto's PIX code, read back against the BR Code layout of the instant-payment
// scheme: every tag and length, the scheme id, the location, the fixed merchant fields, no
// amount, the reference label and the CRC; then the failures of the location host and switch.
#include "bank_collection/SafraPix.h"
#include "tests/bank_collection/BoletoFixture.h"

#include "platform/db/Query.h"

#include <map>

namespace exq::test {
namespace {

// CRC-16/CCITT-FALSE written out bit by bit, apart from the program's own.
QString crc16(const QByteArray& bytes)
{
    // The register starts at all ones, takes each byte from the top bit down and gets no final
    // inversion, which is what sets this CRC-16 variant apart from its relatives.
    // CrcOfThePublicVector pins it with "123456789", which must give 29B1.
    quint16 crc = 0xFFFF;
    for (const char byte : bytes) {
        // char may be signed, so the byte passes through quint8 first; a direct cast would
        // sign-extend bytes from 0x80 up and set the high half of the word.
        crc ^= static_cast<quint16>(static_cast<quint8>(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    // The BR Code gives the CRC a fixed length of four, so a small value needs its leading zeros:
    // 0xA3 has to come out as "00A3". Upper case matters because the result is compared as text.
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}

// Reads a run of tag-length-value fields; fails the test on a length that runs past the end.
std::vector<std::pair<QString, QString>> tlv(const QString& texto)
{
    // A vector keeps the fields in reading order and keeps duplicates, so confereBRCode can check
    // the sequence of tags before porTag turns the fields into a map.
    std::vector<std::pair<QString, QString>> campos;
    qsizetype i = 0;
    while (i < texto.size()) {
        // EXPECT_LE records the failure but does not leave the function, so the break below is
        // still needed to stop the reading of a header that is cut short.
        EXPECT_LE(i + 4, texto.size()) << "field header cut short at " << i;
        if (i + 4 > texto.size())
            break;
        const QString tag = texto.mid(i, 2);
        bool ok = false;
        // The length is two decimal digits counting characters of the value. When the conversion
        // fails, toInt returns 0, so the walk steps over the four header characters and goes on.
        const int tamanho = texto.mid(i + 2, 2).toInt(&ok);
        EXPECT_TRUE(ok) << "length of tag " << tag.toStdString();
        EXPECT_LE(i + 4 + tamanho, texto.size()) << "tag " << tag.toStdString() << " runs past the end";
        // mid() cuts a value that is too long at the end of the text, so an overrun already
        // reported still yields a field; the next step then passes the end and the loop stops.
        campos.emplace_back(tag, texto.mid(i + 4, tamanho));
        i += 4 + tamanho;
    }
    return campos;
}

std::map<QString, QString> porTag(const std::vector<std::pair<QString, QString>>& campos)
{
    // A repeated tag fails the test, and the later value replaces the earlier one in the map.
    std::map<QString, QString> mapa;
    for (const auto& [tag, valor] : campos) {
        EXPECT_EQ(mapa.count(tag), 0u) << "tag " << tag.toStdString() << " twice";
        mapa[tag] = valor;
    }
    return mapa;
}

// Checks a whole code against the layout and returns its location.
QString confereBRCode(const QString& codigo)
{
    // The tags are compared as a whole list, so a missing, extra or misplaced field shows up here.
    // The map built afterwards sorts its keys and could not show the order.
    const auto campos = tlv(codigo);
    std::vector<QString> tags;
    for (const auto& campo : campos)
        tags.push_back(campo.first);
    EXPECT_EQ(tags, (std::vector<QString>{"00", "01", "26", "52", "53", "58", "59", "60", "62", "63"}))
        << codigo.toStdString();
    // The map is not const because operator[] inserts an empty text for an absent tag. A missing
    // field then fails its comparison instead of crashing the test.
    auto mapa = porTag(campos);
    EXPECT_EQ(mapa["00"], "01");
    EXPECT_EQ(mapa["01"], "12");
    // count() is used here because operator[] would create the very entry whose absence is being
    // checked.
    EXPECT_EQ(mapa.count("54"), 0u) << "no amount";
    EXPECT_EQ(mapa["52"], "0000");
    EXPECT_EQ(mapa["53"], "986");
    EXPECT_EQ(mapa["58"], "BR");
    EXPECT_EQ(mapa["59"], "TZ MORVALE");
    EXPECT_EQ(mapa["60"], "TIRVAU");
    // The values of 62 and 26 are themselves runs of tag-length-value fields, so they go through
    // the same reader again. An absent field gives an empty text and thus an empty map, which the
    // size checks catch.
    auto adicional = porTag(tlv(mapa["62"]));
    EXPECT_EQ(adicional.size(), 1u);
    EXPECT_EQ(adicional["05"], "***");
    auto conta = porTag(tlv(mapa["26"]));
    EXPECT_EQ(conta.size(), 2u);
    EXPECT_EQ(conta["00"], "br.gov.bcb.pix");
    EXPECT_EQ(mapa["63"].size(), 4);
    // The CRC field has to be the last thing in the code, with nothing after its four characters.
    EXPECT_TRUE(codigo.endsWith(QStringLiteral("6304") + mapa["63"]));
    // The sum covers the whole text up to and including "6304", the tag and length of the CRC
    // field itself; only the four result characters are left out.
    EXPECT_EQ(crc16(codigo.left(codigo.size() - 4).toLatin1()), mapa["63"]);
    // An absent tag 25 returns an empty text, so the callers' comparison with the expected
    // location also fails.
    return conta["25"];
}

TEST(SafraPix, CrcOfThePublicVector)
{
    // The local crc16 is proved first, since confereBRCode relies on it to judge the codes the
    // program builds.
    EXPECT_EQ(crc16("123456789"), "29B1");
    EXPECT_EQ(exq::text::CRC16CCITT(QStringLiteral("123456789")), "29B1");
}

TEST(SafraPix, CodeOfTheBanksHostKeepsTheFixedLengths)
{
    // The 25 digits are the free field of a Safra barcode: 7, agency 12345, account 005551234,
    // our-number 000000001 and a final 2.
    const QString campoLivre = QStringLiteral("7123450055512340000000012");
    const QString localizacao = boleto::LocalizacaoPixSafra(QStringLiteral("qr.bancoexem.com"), campoLivre);
    EXPECT_EQ(localizacao, "qr.bancoexem.com/qr/c/cobv/07123450055512340000000012");
    // Sixteen characters of host, twelve of "/qr/c/cobv/0" and the 25 digits of the free field
    // make 53.
    EXPECT_EQ(localizacao.size(), 53);
    const QString codigo = boleto::MontaBRCodeSafra(localizacao);
    // Field 26 is 75 long: 18 characters for "0014br.gov.bcb.pix", 4 for "2553" and 53 for the
    // location. A host of another length changes both the 75 and the 53.
    EXPECT_TRUE(codigo.startsWith(QStringLiteral("000201010212267500") + QStringLiteral("14br.gov.bcb.pix2553")))
        << codigo.toStdString();
    EXPECT_TRUE(codigo.contains(QStringLiteral("5910TZ MORVALE6006TIRVAU62070503***6304")));
    EXPECT_EQ(confereBRCode(codigo), localizacao);
}

TEST(SafraPix, OtherHostLengthsAreCountedAndTooLongOnesRefused)
{
    const QString campoLivre(25, u'1');
    // The location is the host plus 37 characters, so these hosts give 40 and 73. Field 26 then
    // measures 62 and 95, which shows that neither length is a constant.
    for (const QString& host : {QStringLiteral("a.b"), QStringLiteral("pix-cobranca.banco-exemplo.com.br/v2")}) {
        SCOPED_TRACE(host.toStdString());
        const QString localizacao = boleto::LocalizacaoPixSafra(host, campoLivre);
        EXPECT_EQ(confereBRCode(boleto::MontaBRCodeSafra(localizacao)), localizacao);
    }
    // Field 26 holds "0014br.gov.bcb.pix", "25", two digits and the location: 77 characters fit.
    const QString maior(77 - 37, u'h');
    // 40 characters of host plus 37 make 77, and the 22 characters before the location bring field
    // 26 to 99, the largest length two digits can write.
    EXPECT_EQ(confereBRCode(boleto::MontaBRCodeSafra(boleto::LocalizacaoPixSafra(maior, campoLivre))).size(), 77);
    // One more character would make field 26 100 long. The refusal comes while the location is
    // made, before a code is assembled.
    EXPECT_THROW(boleto::LocalizacaoPixSafra(maior + u'h', campoLivre), boleto::ErroPix);
    // Blanks alone count as no host, while an accent or an inner blank makes the host unusable.
    for (const QString& ruim :
         {QString(), QStringLiteral("   "), QStringLiteral("pix.bancoé.com"), QStringLiteral("pix banco.com")}) {
        SCOPED_TRACE(ruim.toStdString());
        EXPECT_THROW(boleto::LocalizacaoPixSafra(ruim, campoLivre), boleto::ErroPix);
    }
}

TEST(SafraPix, HostIsANameWithAnOptionalPath)
{
    const QString campoLivre(25, u'1');
    const QString resto = QStringLiteral("/qr/c/cobv/0") + campoLivre;
    // The pairs give the host as typed and the base expected from it: outer blanks and trailing
    // slashes go, however many there are, while letter case and the path characters "_", "." and
    // "~" stay.
    const std::vector<std::pair<QString, QString>> bons{
        {QStringLiteral("qr.bancoexem.com/"), QStringLiteral("qr.bancoexem.com")},
        {QStringLiteral(" pix-2.banco.com.br/v2// "), QStringLiteral("pix-2.banco.com.br/v2")},
        {QStringLiteral("PIX.Banco.com/a_b/c.d~e"), QStringLiteral("PIX.Banco.com/a_b/c.d~e")},
    };
    for (const auto& [host, base] : bons) {
        SCOPED_TRACE(host.toStdString());
        EXPECT_EQ(boleto::LocalizacaoPixSafra(host, campoLivre), base + resto);
    }
    // Each entry breaks one rule: a scheme, port, query, fragment or user, a hyphen at the edge of
    // a label, an empty label or path segment, a percent escape, an underscore in the name, or no
    // name before the slash.
    for (const char* ruim :
         {"https://qr.bancoexem.com", "qr.bancoexem.com:8443", "qr.bancoexem.com/pix?x=1", "qr.bancoexem.com#topo",
          "usuario@qr.bancoexem.com", "-qr.bancoexem.com", "qr-.bancoexem.com", "qr..bancoexem.com", ".bancoexem.com",
          "qr.bancoexem.com//pix", "qr.bancoexem.com/a%20b", "qr_banco.com", "/", "/pix"}) {
        SCOPED_TRACE(ruim);
        // EXPECT_THROW could not look at the message, and the message matters here: "nome de
        // servidor" tells this refusal from those for accents and for length.
        try {
            boleto::LocalizacaoPixSafra(QString::fromLatin1(ruim), campoLivre);
            ADD_FAILURE() << "accepted";
        } catch (const boleto::ErroPix& e) {
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("nome de servidor"))) << e.mensagem().toStdString();
        }
    }
}

// Adds the Safra case to the shared database fixture. geraSafra picks the last entry of bancos(),
// so it depends on the order of that list, and it makes a new invoice on each call.
class SafraBoletoTest : public BoletoTest {
protected:
    bool geraSafra(QString& erro)
    {
        return gera(bancos().back(), fatura(QDate(2025, 4, 1), Money::fromCents(98765)), idLogradouro_, erro);
    }
};

TEST_P(SafraBoletoTest, SwitchOnStoresTheCodeOfTheBoletosLocation)
{
    chavePixSafra(1);
    QString erro;
    ASSERT_TRUE(geraSafra(erro)) << erro.toStdString();
    // The inner join yields a row only when the boleto also has its movement, so the ASSERT below
    // checks that both were stored.
    db::Query q(db(),
                QStringLiteral("SELECT B.codQrCode, B.codUrlQrCode, B.cdCodBarras, M.cdMovimento, M.idArquivoRemessa "
                               "FROM safraBoleto B JOIN safraBoletoArquivoRemessa M ON M.idBoleto = B.idBoleto"));
    ASSERT_TRUE(q.next());
    const QString codigo = q.text("codQrCode");
    const QString localizacao = q.text("codUrlQrCode");
    EXPECT_EQ(confereBRCode(codigo), localizacao);
    // The free field starts after 19 digits of barcode: bank 3, currency 1, check digit 1, factor
    // 4 and value 10. The location must carry the remaining 25.
    EXPECT_EQ(localizacao, QStringLiteral("qr.bancoexem.com/qr/c/cobv/0") + q.text("cdCodBarras").mid(19));
    EXPECT_TRUE(codigo.startsWith(QStringLiteral("0002010102122675")));
    EXPECT_FALSE(codigo.contains(QStringLiteral("98765"))) << "the code carries no amount";
    EXPECT_EQ(q.text("cdMovimento"), "01") << "the PIX code does not change the registration";
    EXPECT_TRUE(q.isNull("idArquivoRemessa"));
}

// Every column of a boleto with its code and of one without, and of their movements.
TEST_P(SafraBoletoTest, EveryColumnStoredWithAndWithoutTheCode)
{
    // The switch is read when a boleto is generated, so changing it between the two calls gives
    // one boleto with the code and one without in the same database.
    chavePixSafra(1);
    QString erro;
    ASSERT_TRUE(geraSafra(erro)) << erro.toStdString();
    chavePixSafra(0);
    ASSERT_TRUE(geraSafra(erro)) << erro.toStdString();
    // The rows are written out whole, so a change in an unrelated column fails too. Boletos come
    // first, then movements. The second barcode differs in its our-number, 2 instead of 1, and so
    // in its check digit, 5 instead of 8; its two PIX columns show "-".
    const QStringList esperado{
        QString::fromUtf8("idboleto=1 dslocalpagamento=Pagável em qualquer banco nmcedente=Funerária Exemplo Ltda"
                          " cdcnpjcedente=11.222.333/0001-81 dsagenciacodcedente=012345 / 005551234 cdcedente=5551234"
                          " dsenderecocedente=Rua das Flores, 100 dtemissao=2025-03-01T10:30:15.250"
                          " dtdocumento=2025-04-01T00:00:00.000 nndocumento=000000001 cdespeciedoc=DM nnespeciedoc=2"
                          " cdaceite=N nnnossonumero=1 dsnossonumero=000000001 cdcarteira=1 cdespecie=R$"
                          " vldocumento=98765 dtvencimento=2025-04-01T00:00:00.000 nmsacado=Maria da Silva"
                          " cdcpfsacado=52998224725 nmenderecosacado=Avenida Paulista nnenderecosacado=123"
                          " nmbairrosacado=Bela Vista nmcidadesacado=São Paulo cdufsacado=SP cdcepsacado=01310100"
                          " cdcodbarras=42298103800000987657123450055512340000000012 dslinhadigitavel=42297.12346"
                          " 50055.512342 00000.000125 8 10380000098765 dsinstrucoes1=Instrução 1 SAFRA"
                          " dsinstrucoes2=Instrução 2 SAFRA dsinstrucoes3=Instrução 3 SAFRA dsinstrucoes4=Instrução 4"
                          " SAFRA dsinstrucoes5=Instrução 5 SAFRA dsinstrucoes6=Instrução 6 SAFRA idfilialemite=1"
                          " dtpago=- dtcredito=- vlliquido=- dttarifa=- vltarifa=- dtprocessamento=-"
                          " idusuarioprocessa=- idfatura=1 flimpresso=0 flsacadopessoafisica=1"
                          " codqrcode=00020101021226750014br.gov.bcb.pix2553qr.bancoexem.com/qr/c/cobv/"
                          "071234500555123400000000125204000053039865802BR5910TZ"
                          " MORVALE6006TIRVAU62070503***630447D3"
                          " codurlqrcode=qr.bancoexem.com/qr/c/cobv/07123450055512340000000012"),
        QString::fromUtf8("idboleto=2 dslocalpagamento=Pagável em qualquer banco nmcedente=Funerária Exemplo Ltda"
                          " cdcnpjcedente=11.222.333/0001-81 dsagenciacodcedente=012345 / 005551234 cdcedente=5551234"
                          " dsenderecocedente=Rua das Flores, 100 dtemissao=2025-03-01T10:30:15.250"
                          " dtdocumento=2025-04-01T00:00:00.000 nndocumento=000000002 cdespeciedoc=DM nnespeciedoc=2"
                          " cdaceite=N nnnossonumero=2 dsnossonumero=000000002 cdcarteira=1 cdespecie=R$"
                          " vldocumento=98765 dtvencimento=2025-04-01T00:00:00.000 nmsacado=Maria da Silva"
                          " cdcpfsacado=52998224725 nmenderecosacado=Avenida Paulista nnenderecosacado=123"
                          " nmbairrosacado=Bela Vista nmcidadesacado=São Paulo cdufsacado=SP cdcepsacado=01310100"
                          " cdcodbarras=42295103800000987657123450055512340000000022 dslinhadigitavel=42297.12346"
                          " 50055.512342 00000.000224 5 10380000098765 dsinstrucoes1=Instrução 1 SAFRA"
                          " dsinstrucoes2=Instrução 2 SAFRA dsinstrucoes3=Instrução 3 SAFRA dsinstrucoes4=Instrução 4"
                          " SAFRA dsinstrucoes5=Instrução 5 SAFRA dsinstrucoes6=Instrução 6 SAFRA idfilialemite=1"
                          " dtpago=- dtcredito=- vlliquido=- dttarifa=- vltarifa=- dtprocessamento=-"
                          " idusuarioprocessa=- idfatura=2 flimpresso=0 flsacadopessoafisica=1 codqrcode=-"
                          " codurlqrcode=-"),
        QString::fromUtf8("idboletoarquivoremessa=1 idboleto=1 idarquivoremessa=- cdmovimento=01"
                          " dtmovimento=2025-03-01T10:30:15.250 idusuariomovimento=42"),
        QString::fromUtf8("idboletoarquivoremessa=2 idboleto=2 idarquivoremessa=- cdmovimento=01"
                          " dtmovimento=2025-03-01T10:30:15.250 idusuariomovimento=42"),
    };
    EXPECT_EQ(linhasGravadas(QStringLiteral("safraBoleto")), esperado)
        << linhasGravadas(QStringLiteral("safraBoleto")).join(u'\n').toStdString();
}

TEST_P(SafraBoletoTest, SwitchOffStoresNoCode)
{
    // The switch is not touched here, so the test relies on the fixture starting with it off.
    QString erro;
    ASSERT_TRUE(geraSafra(erro)) << erro.toStdString();
    db::Query q(db(), QStringLiteral("SELECT codQrCode, codUrlQrCode FROM safraBoleto"));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.isNull("codQrCode"));
    EXPECT_TRUE(q.isNull("codUrlQrCode"));
}

TEST_P(SafraBoletoTest, HostOfAnotherLengthIsCounted)
{
    chavePixSafra(1);
    // This host has 27 characters, so the location measures 64 and field 26 measures 86 instead of
    // 75.
    setting(boleto::kSafraPixHostSetting, QStringLiteral("pix.outro-banco.example.com"));
    QString erro;
    ASSERT_TRUE(geraSafra(erro)) << erro.toStdString();
    db::Query q(db(), QStringLiteral("SELECT codQrCode, codUrlQrCode FROM safraBoleto"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(confereBRCode(q.text("codQrCode")), q.text("codUrlQrCode"));
    EXPECT_TRUE(q.text("codUrlQrCode").startsWith(QStringLiteral("pix.outro-banco.example.com/qr/c/cobv/0")));
}

TEST_P(SafraBoletoTest, FailuresLeaveNoBoleto)
{
    struct Caso {
        const char* nome;
        QVariant chave; // Null: no value; invalid: the row removed
        QString host;
        const char* mensagem;
    };
    // The two ways of lacking a switch are kept apart: a QVariant with a type but no value stores
    // a null, and an invalid one removes the row. The host of 60 letters is too long because 60 +
    // 37 passes the limit of 77.
    const std::vector<Caso> casos{
        {"no host", 1, QString(), "HostPixSafra"},
        {"host not ASCII", 1, QStringLiteral("pix.bancoé.com"), "sem acento"},
        {"host too long", 1, QString(60, u'h'), "longo demais"},
        {"host with a scheme", 1, QStringLiteral("https://qr.bancoexem.com"), "nome de servidor"},
        {"switch without value", QVariant(QMetaType(QMetaType::Int)), QStringLiteral("qr.bancoexem.com"), "9110"},
        {"switch missing", QVariant(), QStringLiteral("qr.bancoexem.com"), "9110"},
    };
    // The cases share one database with no cleaning between them, so both settings are written on
    // each turn; otherwise a case would inherit the values of the one before it.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        chavePixSafra(c.chave);
        setting(boleto::kSafraPixHostSetting, c.host);
        QString erro;
        EXPECT_FALSE(geraSafra(erro));
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.mensagem))) << erro.toStdString();
        // A refusal must undo the boleto, its movement and the counter. If the counter stayed
        // advanced, the next boleto would skip a number.
        EXPECT_EQ(contaLinhas(QStringLiteral("safraBoleto")), 0);
        EXPECT_EQ(contaLinhas(QStringLiteral("safraBoletoArquivoRemessa")), 0);
        EXPECT_EQ(contador(QStringLiteral("safraBoleto")), 0);
    }
}

// A TEST_P body runs only for an instantiated suite, so this line is what makes the Safra tests
// above run.
EXQ_INSTANTIATE_DB_TEST(SafraBoletoTest);

} // namespace
} // namespace exq::test
