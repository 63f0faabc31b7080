// Santander boletos through the dispatch (bank id 5), and cemetery boletos (bank id 7): the sale variant from the
// parameter rows of a prefix and the account variant from a registered bank account, with and without PIX through the
// PIX web service, which a local HTTPS server stands in for.
#include "bank_collection/BoletoCemiterio.h"
#include "bank_collection/BoletoUnificado.h"
#include "bank_collection/GeracaoCemiterio.h"
#include "core/Local.h"
#include "platform/db/Query.h"
#include "tests/bank_collection/BoletoFixture.h"
#include "tests/bank_collection/CodigoPixDeTeste.h"
#include "tests/support/LocalHttpServer.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QUrl>
#include <atomic>

namespace {

using exq::Money;
using exq::test::LocalHttpServer;
using exq::test::TestPki;

// The stem of the sale variant's parameter names: pixDaVenda appends " - PIX " to it, and venda
// hands it over as the prefix to read. Row 8938 is not reached through it but by id.
const QString kPrefixo = QStringLiteral("BOLETO CEMITERIO SANTANDER 134");
// The QR-code link the service answers beside the code, on the permitted stand-in.
const QString kLinkDoPixCemiterio = QStringLiteral("127.0.0.1/qr/9");

// The PIX codes that pay the registered account's and the sale prefix's beneficiaries `valor`.
QString codigoDaConta(const QString& valor)
{
    // The key equals the cdChavePix that conta stores. The name is its nmCedente, "Conta
    // Funerária", in capitals without the accent, and codes built here are accepted, so payee
    // names are compared without regard to case and accents.
    return exq::test::CodigoPixDeTeste(
        {.chave = QStringLiteral("11222333000181"), .valor = valor, .nome = QStringLiteral("CONTA FUNERARIA")});
}

QString codigoDaVenda(const QString& valor)
{
    // The key is the one pixDaVenda writes into the prefix's row, and the name is the seeded
    // cedente "Cemitério Exemplo Ltda" in plain capitals. Changing either side alone turns the
    // sale's PIX tests into refusals. The amount is written with a point, so 5000 cents is
    // "50.00".
    return exq::test::CodigoPixDeTeste({.chave = QStringLiteral("pix@cemiterio.exemplo"),
                                        .valor = valor,
                                        .nome = QStringLiteral("CEMITERIO EXEMPLO LTDA")});
}

QByteArray respostaPix(const QString& codigo, const QString& link = kLinkDoPixCemiterio)
{
    // The JSON is joined by hand without escaping, so neither text may hold a quotation mark or a
    // backslash.
    return R"({"codQrcode":")" + codigo.toUtf8() + R"(","codUrlQrcode":")" + link.toUtf8() + R"("})";
}

class BoletoCemiterioTest : public exq::test::BoletoTest {
protected:
    // The certificates are made once for the whole suite, because every test can share them; the
    // server that uses them is new for each test.
    static void SetUpTestSuite() { pki = new TestPki; }
    static void TearDownTestSuite()
    {
        delete pki;
        // Cleared after the delete so that a repeated run of the suite in the same process starts
        // from null.
        pki = nullptr;
    }

    void SetUp() override
    {
        // The base prepares the database and may skip the test, for instance when an engine is not
        // available to it. A skip there only leaves the base's function, hence the IsSkipped check
        // before anything here touches the database.
        BoletoTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(pki->ok());
        LocalHttpServer::Tls tls;
        // The server's certificate and the CA file configured below come from the same test PKI.
        // That is what lets the client verify a local server; one test takes the CA away to see
        // the request fail.
        tls.certificate = QSslCertificate(pki->read(QStringLiteral("server.pem")));
        tls.key = QSslKey(pki->read(QStringLiteral("server.key")), QSsl::Ec);
        servidor = std::make_unique<LocalHttpServer>(tls);
        ASSERT_TRUE(servidor->listening());
        setting("PIX/CertificadoCA", pki->caFile());
        // Long enough for a local answer, yet short enough that a hanging request does not stall
        // the run. The slow-service case lowers it to 1.
        setting("PIX/TempoLimite", QStringLiteral("3"));
        // The list holds host names without a port. "localhost" is left out on purpose, although
        // it reaches the same server: the test of refused addresses relies on the name alone
        // making the difference.
        setting("Rede/ServidoresPermitidos", QStringLiteral("127.0.0.1"));

        exq::test::semeiaCemiterioVenda(db());
        // This has to follow the start of the server, whose port is part of the address, and the
        // seeding of the sale. An UPDATE on a row that is not there would change nothing and
        // report no error.
        db().exec(QStringLiteral("UPDATE cntParametro SET vlTexto = 'Pague pelo PIX', vlMemo = :u "
                                 "WHERE idParametro = 8938"),
                  {{":u", servidor->base() + QStringLiteral("/venda/")}});

        // DS with code 4 differs from the sale's DM with code 2, so a boleto that took its
        // document kind from the wrong source shows up in the columns.
        const int especie = db().scalar(QStringLiteral("INSERT INTO finEspecieDoc (sgEspecie, cdEspecie) "
                                                       "VALUES ('DS', 4) RETURNING idEspecieDoc"))
                                .toInt();
        idBancoEspecie_ = db().scalar(QStringLiteral("INSERT INTO finEspecieDocBanco (idEspecieDoc) VALUES (:e) "
                                                     "RETURNING idBancoEspecie"),
                                      {{":e", especie}})
                              .toInt();
        // The invoice most tests bill: R$ 150,00. Its amount reappears as 0000015000 in the
        // barcode, 15000 in the PIX request and "150.00" in the PIX code, so the codes built in
        // the tests must be changed with it.
        idFatura_ = fatura(QDate(2025, 4, 10), Money::fromCents(15000));
    }

    // The " - PIX " row of the sale prefix: switch, key and key type in one row.
    void pixDaVenda(bool ligado)
    {
        // The old row goes first, so a test can switch PIX on and off repeatedly and there is
        // still one row of that name. The trailing space belongs to the name.
        removeParametro(kPrefixo + QStringLiteral(" - PIX "));
        // The 3 is the key type, which comes back in the request as the field just before the key.
        db().exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlBoolean, vlTexto, vlInteger) "
                                 "VALUES (:n, :b, 'pix@cemiterio.exemplo', 3)"),
                  {{":n", kPrefixo + QStringLiteral(" - PIX ")}, {":b", ligado ? 1 : 0}});
    }

    // Each call inserts a new account and returns its id. Tests give each account its own path, so
    // that one server can play several services at once.
    int conta(bool pix, const QString& caminho = QStringLiteral("/conta/"))
    {
        // Only instructions 1 and 6 are filled: the boleto must keep 2 to 5 null instead of moving
        // the sixth up. The address is stored with blanks around it, so a request that reaches the
        // server also shows that they are trimmed.
        return db()
            .scalar(QStringLiteral(
                        "INSERT INTO finContaBancaria (idBanco, flHomologada, idBancoEspecie, nmLocalPag, nmCedente, "
                        "cdCNPJ, cdAgencia, cdConta, nmEnderecoCedente, cdAceite, cdCedente, flGeraPix, cdChavePix, "
                        "cdTipoChave, dsMensagemPix, dsURLWebServicePIX, dsInstrucao1, dsInstrucao6) VALUES "
                        "(7, 1, :e, 'Em qualquer banco', 'Conta Funerária', '11222333000181', '0987-6', "
                        "'13000999-1', 'Rua Um, 2', 'S', '1234567', :pix, '11222333000181', 2, "
                        "'Obrigado, volte sempre', :url, 'Linha um', 'Linha seis') RETURNING idContaBancaria"),
                    {{":e", idBancoEspecie_},
                     {":pix", pix ? 1 : 0},
                     {":url", QStringLiteral("  ") + servidor->base() + caminho + QStringLiteral(" ")}})
            .toInt();
    }

    // The defaults mean no discount, branch 1 and the fixture's own address; an idLogradouro of 0
    // stands for that address. A zero Money and a null date must end as nulls in the boleto.
    bool venda(int idFatura, QString& erro, Money desconto = Money(), const QDate& limite = QDate(), int filial = 1,
               int idLogradouro = 0)
    {
        return exq::boleto::GerarBoletoSantanderCemiterioVenda({idFatura, idLogradouro ? idLogradouro : idLogradouro_,
                                                                true, QStringLiteral("Maria da Silva"), kCpf,
                                                                QStringLiteral("12"), filial, kPrefixo},
                                                               desconto, limite, erro);
    }

    // Turning pessoaFisica off also swaps the CPF for a CNPJ, since the two have to agree for the
    // payer to be accepted. The prefix stays empty because the account supplies the beneficiary's
    // data.
    bool daConta(int idConta, QString& erro, int idLogradouro = 0, bool pessoaFisica = true)
    {
        // The apostrophe, the accents and the comma are there on purpose: they must reach the
        // database unchanged, while the PIX request, whose fields are separated by commas, has to
        // carry them cleaned.
        return exq::boleto::GerarBoletoSantanderCemiterio(
            {idFatura_, idLogradouro ? idLogradouro : idLogradouro_, pessoaFisica, QStringLiteral("José D'Ávila"),
             pessoaFisica ? kCpf : kCnpj, QStringLiteral("45, fundos"), 1, QString()},
            idConta, erro);
    }

    // Lists the queued movements in the order they were written, as code/file: "01/-" is a plain
    // registration and "PX/-" one with PIX, both not yet tied to a remittance file.
    QStringList movimentos()
    {
        QStringList out;
        exq::db::Query q(db(), QStringLiteral("SELECT cdMovimento, idArquivoRemessa FROM "
                                              "sanBoletoCemiterioArquivoRemessa ORDER BY idBoletoArquivoRemessa"));
        while (q.next())
            out << q.text("cdMovimento") + u'/' +
                       (q.isNull("idArquivoRemessa") ? QStringLiteral("-") : q.text("idArquivoRemessa"));
        return out;
    }

    static void responde(LocalHttpServer& s, const QByteArray& caminho, const QByteArray& corpo, int status = 200)
    {
        LocalHttpServer::Route r;
        r.status = status;
        r.body = corpo;
        r.contentType = "application/json";
        // Matched by prefix because the generator appends the boleto's fields to the configured
        // address; an exact path would never match.
        s.routePrefix(caminho, r);
    }

    static inline TestPki* pki = nullptr;
    // Created anew in SetUp, so its list of requests starts empty in each test and sizes can be
    // compared with fixed numbers.
    std::unique_ptr<LocalHttpServer> servidor;
    int idBancoEspecie_ = 0;
    int idFatura_ = 0;
};

TEST_P(BoletoCemiterioTest, SantanderThroughTheDispatchReadsItsPrefixAndQueuesTheRegistration)
{
    // The rows are stored under "BOLETO ADM SANTANDER" while the call below passes just "BOLETO
    // ADM": the bank's name is added on the way for bank 5.
    const QString p = QStringLiteral("BOLETO ADM SANTANDER");
    parametro(p + QStringLiteral(" - Local de Pagamento"), QStringLiteral("Pagável em qualquer banco"));
    parametro(p + QStringLiteral(" - Cedente"), QStringLiteral("Funerária Exemplo Ltda"));
    parametro(p + QStringLiteral(" - Cód. Agência"), QStringLiteral("1234-5"));
    parametro(p + QStringLiteral(" - Conta do Cedente"), QStringLiteral("13000555-1"));
    parametro(p + QStringLiteral(" - Convênio"), QStringLiteral("1234567"));
    parametro(p + QStringLiteral(" - Carteira"), QStringLiteral("999")); // not read: always 101
    for (int i = 1; i <= 6; ++i)
        parametro(p + QStringLiteral(" - Instrucoes%1").arg(i), QStringLiteral("Santander %1").arg(i));
    // The next number is 123. Its check digit is modulo 11 with weights from 2 upwards, starting
    // at the right: 3x2 + 2x3 + 1x4 = 16, remainder 5, and 11 - 5 = 6, hence 00001236 below.
    fixaContador(QStringLiteral("sanBoleto"), 122);
    // Filled beforehand so that the check after the call proves success clears an old message,
    // rather than finding a string that was empty all along.
    QString erro = QStringLiteral("antes");
    ASSERT_TRUE(exq::boleto::GerarBoletoUnificado(5,
                                                  {idFatura_, idLogradouro_, true, QStringLiteral("Maria da Silva"),
                                                   kCpf, QStringLiteral("12"), 1, QStringLiteral("BOLETO ADM")},
                                                  erro))
        << erro.toStdString();
    EXPECT_TRUE(erro.isEmpty());
    // The join ties both checks together: a boleto without its movement gives no row at all, and
    // one with two movements gives a second row, which the last q.next() would catch.
    exq::db::Query q(db(), QStringLiteral("SELECT B.*, M.cdMovimento, M.idArquivoRemessa FROM sanBoleto B "
                                          "JOIN sanBoletoArquivoRemessa M ON M.idBoleto = B.idBoleto"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("nnNossoNumero"), QStringLiteral("123"));
    EXPECT_EQ(q.text("dsNossoNumero"), QStringLiteral("00001236"));
    EXPECT_EQ(q.text("cdCarteira"), QStringLiteral("101"));
    // The invoice id padded with zeros to ten digits, so invoice 1 becomes 0000000001.
    EXPECT_EQ(q.text("nnDocumento"), QStringLiteral("%1").arg(idFatura_, 10, 10, QLatin1Char('0')));
    // The agency is joined to the convênio and not to the account number, which goes into
    // cdCedente instead.
    EXPECT_EQ(q.text("dsAgenciaCodCedente"), QStringLiteral("1234-5/1234567"));
    EXPECT_EQ(q.text("cdCedente"), QStringLiteral("13000555-1"));
    EXPECT_EQ(q.text("dsInstrucoes1"), QStringLiteral("Santander 1"));
    // The last 25 of the 44 digits: a fixed 9, the convênio 1234567, the our-number with its check
    // digit in 13 places (0000000001236), a 0 and the carteira 101.
    EXPECT_EQ(q.text("cdCodBarras").mid(19), QStringLiteral("9123456700000000012360101"));
    EXPECT_EQ(q.text("cdMovimento"), QStringLiteral("01"));
    // A null file means the movement is still waiting to be put into a remittance.
    EXPECT_TRUE(q.isNull("idArquivoRemessa"));
    EXPECT_FALSE(q.next());
    EXPECT_TRUE(servidor->requests().isEmpty());
}

TEST_P(BoletoCemiterioTest, SaleWithoutPixQueuesTheRegistrationAndCallsNoService)
{
    QString erro;
    // With PIX off for the prefix, the sale must take the plain path although an address is
    // configured in parameter 8938 and a server is listening there.
    ASSERT_TRUE(venda(idFatura_, erro, Money(), QDate(), 93)) << erro.toStdString();
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM sanBoletoCemiterio"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer("idFatura"), idFatura_);
    EXPECT_EQ(q.text("nnDocumento"), QStringLiteral("%1").arg(idFatura_, 10, 10, QLatin1Char('0')));
    EXPECT_EQ(q.text("cdCarteira"), QStringLiteral("101"));
    EXPECT_EQ(q.text("dsAgenciaCodCedente"), QStringLiteral("3456-7/7654321"));
    EXPECT_EQ(q.text("cdCodBarras").size(), 44);
    // 033 is the bank and 9 the currency, real.
    EXPECT_TRUE(q.text("cdCodBarras").startsWith(QStringLiteral("0339")));
    // The free field starts at position 19 with the fixed 9, followed by the prefix's convênio
    // 7654321.
    EXPECT_EQ(q.text("cdCodBarras").mid(19, 8), QStringLiteral("97654321"));
    // Branch 93 keeps the prefix's own instructions.
    EXPECT_EQ(q.text("dsInstrucoes1"), QStringLiteral("Cemitério 1"));
    EXPECT_EQ(q.text("nnEspecieDoc"), QStringLiteral("2"));
    // The postal code is stored as digits, without its hyphen.
    EXPECT_EQ(q.text("cdCEPSacado"), QStringLiteral("01310100"));
    EXPECT_EQ(q.text("cdUFSacado"), QStringLiteral("SP"));
    // A discount and date of zero store nothing.
    EXPECT_TRUE(q.isNull("vlDesconto"));
    EXPECT_TRUE(q.isNull("dtLimiteDesconto"));
    EXPECT_TRUE(q.isNull("codQrCode"));
    EXPECT_FALSE(q.next());
    EXPECT_EQ(movimentos(), QStringList{"01/-"});
    EXPECT_TRUE(servidor->requests().isEmpty());

    // The second sale uses a new invoice and the default branch. Because the first boleto has a
    // null discount, the query below can pick this one by vlDesconto alone.
    ASSERT_TRUE(
        venda(fatura(QDate(2025, 5, 10), Money::fromCents(9000)), erro, Money::fromCents(1234), QDate(2025, 5, 5)))
        << erro.toStdString();
    exq::db::Query d(db(), QStringLiteral("SELECT vlDesconto, dtLimiteDesconto FROM sanBoletoCemiterio "
                                          "WHERE vlDesconto IS NOT NULL"));
    ASSERT_TRUE(d.next());
    EXPECT_EQ(d.money("vlDesconto"), Money::fromCents(1234));
    EXPECT_EQ(d.date("dtLimiteDesconto"), QDate(2025, 5, 5));
}

TEST_P(BoletoCemiterioTest, AccountWithPixStoresTheTextsAndQueuesPX)
{
    // The amount in the code must be that of the invoice, 15000 cents, or the answer would be
    // refused and nothing stored.
    responde(*servidor, "/conta/", respostaPix(codigoDaConta(QStringLiteral("150.00"))));
    // A payer without a postal code: the default one goes, with the address's own state.
    const int semCep = logradouro(QStringLiteral("00000-000"), QStringLiteral("Rua Sem, Número"));
    QString erro;
    ASSERT_TRUE(daConta(conta(true), erro, semCep)) << erro.toStdString();
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM sanBoletoCemiterio"));
    ASSERT_TRUE(q.next());
    // The code is kept exactly as the service sent it: a single changed character would break its
    // CRC.
    EXPECT_EQ(q.text("codQrCode"), codigoDaConta(QStringLiteral("150.00")));
    EXPECT_EQ(q.text("codUrlQrCode"), kLinkDoPixCemiterio);
    // The default postal code replaces 00000-000, but the state is still read from the address.
    // Here that gives 60000000 together with SP, so the two columns need not agree with each
    // other.
    EXPECT_EQ(q.text("cdCEPSacado"), QStringLiteral("60000000"));
    EXPECT_EQ(q.text("cdUFSacado"), QStringLiteral("SP"));
    EXPECT_EQ(q.text("nmCedente"), QStringLiteral("Conta Funerária"));
    EXPECT_EQ(q.text("cdEspecieDoc"), QStringLiteral("DS"));
    EXPECT_EQ(q.text("nnEspecieDoc"), QStringLiteral("4"));
    EXPECT_EQ(q.text("dsInstrucoes1"), QStringLiteral("Linha um"));
    EXPECT_EQ(q.text("dsInstrucoes6"), QStringLiteral("Linha seis"));
    EXPECT_TRUE(q.isNull("vlDesconto"));
    // Read from the boleto now to compare with the request further down: the service has to be
    // told the same number that was stored.
    const QString dsNossoNumero = q.text("dsNossoNumero");
    EXPECT_EQ(movimentos(), QStringList{"PX/-"});

    ASSERT_EQ(servidor->requests().size(), 1);
    const LocalHttpServer::Request pedido = servidor->requests().first();
    EXPECT_EQ(pedido.method, QByteArray("POST"));
    QStringList campos;
    // The fields are cut apart at the commas before decoding. Decoding first would turn an encoded
    // comma inside a text into a separator and shift every later field.
    for (const QByteArray& parte : pedido.target.mid(QByteArray("/conta/").size()).split(','))
        campos << QUrl::fromPercentEncoding(parte);
    // An ASSERT, because the indexes below would run past the end of a shorter list.
    ASSERT_EQ(campos.size(), 20) << pedido.target.toStdString();
    EXPECT_EQ(campos[1], QStringLiteral("1234567"));
    // "José D'Ávila" loses its accents and its apostrophe for the service, though the boleto keeps
    // the name as typed.
    EXPECT_EQ(campos[4], QStringLiteral("Jose DAvila"));
    // Street and number travel as one field. Each comma becomes a blank next to the one already
    // there, which is where the double spaces in "Rua Sem  Numero 45  fundos" come from.
    EXPECT_EQ(campos[5], QStringLiteral("Rua Sem  Numero 45  fundos"));
    EXPECT_EQ(campos[8], QStringLiteral("SP"));
    EXPECT_EQ(campos[9], QStringLiteral("60000000"));
    // The our-number goes with its check digit, eight characters in all.
    EXPECT_EQ(campos[10], dsNossoNumero);
    // Day, month and year without separators: first the due date, then in the next field the date
    // of issue, which the fixture's fixed clock supplies.
    EXPECT_EQ(campos[12], QStringLiteral("10042025"));
    EXPECT_EQ(campos[13], QStringLiteral("01032025"));
    // The amount in cents without a decimal point, unlike the "150.00" inside the PIX code.
    EXPECT_EQ(campos[15], QStringLiteral("15000"));
    // The account's cdTipoChave. The sale's request below carries the 3 of its prefix's row in the
    // same place.
    EXPECT_EQ(campos[17], QStringLiteral("2"));
    EXPECT_EQ(campos[19], QStringLiteral("Obrigado  volte sempre"));

    // The sale variant with PIX on reads the address and message of parameter 8938.
    pixDaVenda(true);
    responde(*servidor, "/venda/", respostaPix(codigoDaVenda(QStringLiteral("50.00"))));
    ASSERT_TRUE(venda(fatura(QDate(2025, 6, 1), Money::fromCents(5000)), erro)) << erro.toStdString();
    ASSERT_EQ(servidor->requests().size(), 2);
    // The request opens with the bank in four digits and the prefix's convênio, so the account's
    // 1234567 here would mean that the two sources were mixed up.
    EXPECT_TRUE(servidor->requests().last().target.startsWith("/venda/0033,7654321,01,"));
    // The last three fields are key type, key and message. The @ and the blanks must be
    // percent-encoded, since everything travels in the path of the address.
    EXPECT_TRUE(servidor->requests().last().target.endsWith(",3,pix%40cemiterio.exemplo,Pague%20pelo%20PIX"));
}

// Every column of the cemetery boletos and their movements: a sale's with a discount at branch
// 93, an account's with PIX and without, and a sale's with PIX.
TEST_P(BoletoCemiterioTest, EveryColumnOfEachWayOfGenerating)
{
    responde(*servidor, "/conta/", respostaPix(codigoDaConta(QStringLiteral("150.00"))));
    responde(*servidor, "/venda/", respostaPix(codigoDaVenda(QStringLiteral("50.00"))));
    QString erro;
    // The order of these four calls fixes the ids, the our-numbers and the movements expected
    // below; a boleto added in between shifts all of them. The first three bill the same invoice,
    // so they share nndocumento while each has its own our-number.
    ASSERT_TRUE(venda(idFatura_, erro, Money::fromCents(1234), QDate(2025, 5, 5), 93)) << erro.toStdString();
    ASSERT_TRUE(daConta(conta(true), erro)) << erro.toStdString();
    ASSERT_TRUE(daConta(conta(false), erro, 0, false)) << erro.toStdString();
    pixDaVenda(true);
    ASSERT_TRUE(venda(fatura(QDate(2025, 6, 1), Money::fromCents(5000)), erro)) << erro.toStdString();
    // A "-" stands for null and amounts are in cents. Barcode 1 reads 033, 9, check digit 3,
    // due-date factor 1047, 0000015000, then 9, 7654321, 0000000000019, 0 and 101. Boleto 4 has
    // factor 1099, 52 more, the days between the two due dates. The four movement rows follow the
    // boletos. Both PIX texts are set by one arg call, so a percent sign in the first cannot be
    // taken for a placeholder.
    const QStringList esperado{
        QString::fromUtf8("idboleto=1 dslocalpagamento=Pagável em qualquer banco nmcedente=Cemitério Exemplo Ltda"
                          " cdcnpjcedente=11.222.333/0001-81 dsagenciacodcedente=3456-7/7654321 cdcedente=13000123-4"
                          " dsenderecocedente=Av. da Paz, 1 dtemissao=2025-03-01T10:30:15.250"
                          " dtdocumento=2025-04-10T00:00:00.000 nndocumento=0000000001 cdespeciedoc=DM nnespeciedoc=2"
                          " cdaceite=N nnnossonumero=1 dsnossonumero=00000019 cdcarteira=101 cdespecie=R$"
                          " vldocumento=15000 dtvencimento=2025-04-10T00:00:00.000 nmsacado=Maria da Silva"
                          " cdcpfsacado=52998224725 nmenderecosacado=Avenida Paulista nnenderecosacado=12"
                          " nmbairrosacado=Bela Vista nmcidadesacado=São Paulo cdufsacado=SP cdcepsacado=01310100"
                          " cdcodbarras=03393104700000150009765432100000000000190101 dslinhadigitavel=03399.76540"
                          " 32100.000002 00001.901016 3 10470000015000 dsinstrucoes1=Cemitério 1"
                          " dsinstrucoes2=Cemitério 2 dsinstrucoes3=Cemitério 3 dsinstrucoes4=Cemitério 4"
                          " dsinstrucoes5=Cemitério 5 dsinstrucoes6=Cemitério 6 idfilialemite=93 dtpago=- dtcredito=-"
                          " vlliquido=- dttarifa=- vltarifa=- dtprocessamento=- idusuarioprocessa=- idfatura=1"
                          " flimpresso=0 flsacadopessoafisica=1 codqrcode=- codurlqrcode=- vldesconto=1234"
                          " dtlimitedesconto=2025-05-05T00:00:00.000"),
        QString::fromUtf8("idboleto=2 dslocalpagamento=Em qualquer banco nmcedente=Conta Funerária"
                          " cdcnpjcedente=11222333000181 dsagenciacodcedente=0987-6/1234567 cdcedente=13000999-1"
                          " dsenderecocedente=Rua Um, 2 dtemissao=2025-03-01T10:30:15.250"
                          " dtdocumento=2025-04-10T00:00:00.000 nndocumento=0000000001 cdespeciedoc=DS nnespeciedoc=4"
                          " cdaceite=S nnnossonumero=2 dsnossonumero=00000027 cdcarteira=101 cdespecie=R$"
                          " vldocumento=15000 dtvencimento=2025-04-10T00:00:00.000 nmsacado=José D'Ávila"
                          " cdcpfsacado=52998224725 nmenderecosacado=Avenida Paulista nnenderecosacado=45, fundos"
                          " nmbairrosacado=Bela Vista nmcidadesacado=São Paulo cdufsacado=SP cdcepsacado=01310100"
                          " cdcodbarras=03399104700000150009123456700000000000270101 dslinhadigitavel=03399.12347"
                          " 56700.000005 00002.701019 9 10470000015000 dsinstrucoes1=Linha um dsinstrucoes2=-"
                          " dsinstrucoes3=- dsinstrucoes4=- dsinstrucoes5=- dsinstrucoes6=Linha seis idfilialemite=1"
                          " dtpago=- dtcredito=- vlliquido=- dttarifa=- vltarifa=- dtprocessamento=-"
                          " idusuarioprocessa=- idfatura=1 flimpresso=0 flsacadopessoafisica=1"
                          " codqrcode=%1 codurlqrcode=%2 vldesconto=- dtlimitedesconto=-")
            .arg(codigoDaConta(QStringLiteral("150.00")), kLinkDoPixCemiterio),
        QString::fromUtf8("idboleto=3 dslocalpagamento=Em qualquer banco nmcedente=Conta Funerária"
                          " cdcnpjcedente=11222333000181 dsagenciacodcedente=0987-6/1234567 cdcedente=13000999-1"
                          " dsenderecocedente=Rua Um, 2 dtemissao=2025-03-01T10:30:15.250"
                          " dtdocumento=2025-04-10T00:00:00.000 nndocumento=0000000001 cdespeciedoc=DS nnespeciedoc=4"
                          " cdaceite=S nnnossonumero=3 dsnossonumero=00000035 cdcarteira=101 cdespecie=R$"
                          " vldocumento=15000 dtvencimento=2025-04-10T00:00:00.000 nmsacado=José D'Ávila"
                          " cdcpfsacado=11222333000181 nmenderecosacado=Avenida Paulista nnenderecosacado=45, fundos"
                          " nmbairrosacado=Bela Vista nmcidadesacado=São Paulo cdufsacado=SP cdcepsacado=01310100"
                          " cdcodbarras=03393104700000150009123456700000000000350101 dslinhadigitavel=03399.12347"
                          " 56700.000005 00003.501012 3 10470000015000 dsinstrucoes1=Linha um dsinstrucoes2=-"
                          " dsinstrucoes3=- dsinstrucoes4=- dsinstrucoes5=- dsinstrucoes6=Linha seis idfilialemite=1"
                          " dtpago=- dtcredito=- vlliquido=- dttarifa=- vltarifa=- dtprocessamento=-"
                          " idusuarioprocessa=- idfatura=1 flimpresso=0 flsacadopessoafisica=0 codqrcode=-"
                          " codurlqrcode=- vldesconto=- dtlimitedesconto=-"),
        QString::fromUtf8("idboleto=4 dslocalpagamento=Pagável em qualquer banco nmcedente=Cemitério Exemplo Ltda"
                          " cdcnpjcedente=11.222.333/0001-81 dsagenciacodcedente=3456-7/7654321 cdcedente=13000123-4"
                          " dsenderecocedente=Av. da Paz, 1 dtemissao=2025-03-01T10:30:15.250"
                          " dtdocumento=2025-06-01T00:00:00.000 nndocumento=0000000002 cdespeciedoc=DM nnespeciedoc=2"
                          " cdaceite=N nnnossonumero=4 dsnossonumero=00000043 cdcarteira=101 cdespecie=R$"
                          " vldocumento=5000 dtvencimento=2025-06-01T00:00:00.000 nmsacado=Maria da Silva"
                          " cdcpfsacado=52998224725 nmenderecosacado=Avenida Paulista nnenderecosacado=12"
                          " nmbairrosacado=Bela Vista nmcidadesacado=São Paulo cdufsacado=SP cdcepsacado=01310100"
                          " cdcodbarras=03397109900000050009765432100000000000430101 dslinhadigitavel=03399.76540"
                          " 32100.000002 00004.301016 7 10990000005000 dsinstrucoes1=Cemitério 1"
                          " dsinstrucoes2=Cemitério 2 dsinstrucoes3=Cemitério 3 dsinstrucoes4=Cemitério 4"
                          " dsinstrucoes5=Cemitério 5 dsinstrucoes6=Cemitério 6 idfilialemite=1 dtpago=- dtcredito=-"
                          " vlliquido=- dttarifa=- vltarifa=- dtprocessamento=- idusuarioprocessa=- idfatura=2"
                          " flimpresso=0 flsacadopessoafisica=1 codqrcode=%1 codurlqrcode=%2 vldesconto=-"
                          " dtlimitedesconto=-")
            .arg(codigoDaVenda(QStringLiteral("50.00")), kLinkDoPixCemiterio),
        QString::fromUtf8("idboletoarquivoremessa=1 idboleto=1 idarquivoremessa=- cdmovimento=01"
                          " dtmovimento=2025-03-01T10:30:15.250 idusuariomovimento=42"),
        QString::fromUtf8("idboletoarquivoremessa=2 idboleto=2 idarquivoremessa=- cdmovimento=PX"
                          " dtmovimento=2025-03-01T10:30:15.250 idusuariomovimento=42"),
        QString::fromUtf8("idboletoarquivoremessa=3 idboleto=3 idarquivoremessa=- cdmovimento=01"
                          " dtmovimento=2025-03-01T10:30:15.250 idusuariomovimento=42"),
        QString::fromUtf8("idboletoarquivoremessa=4 idboleto=4 idarquivoremessa=- cdmovimento=PX"
                          " dtmovimento=2025-03-01T10:30:15.250 idusuariomovimento=42"),
    };
    // Whole lists are compared, so a missing, extra or reordered row fails as well as a wrong
    // value; the rows are printed on failure because a single differing column is hard to find in
    // them.
    EXPECT_EQ(linhasGravadas(QStringLiteral("sanBoletoCemiterio")), esperado)
        << linhasGravadas(QStringLiteral("sanBoletoCemiterio")).join(u'\n').toStdString();
}

// The PIX texts fit their columns (400 and 100 characters) or the boleto is refused, on both
// engines alike: a QR code cut short could not be paid.
TEST_P(BoletoCemiterioTest, PixTextsLongerThanTheirColumnsAreRefused)
{
    struct Caso {
        const char* caminho;
        int qr;
        int url;
        const char* contem; // empty: stored
    };
    // The limits are inclusive: 400 and 100 characters are stored, one more of either is refused.
    // Each long text is paired with one that fits, so the message shows which column was the
    // cause.
    const QList<Caso> casos{
        {"/cabe/", 400, 100, ""},
        {"/qrlongo/", 401, 100, "O código do PIX devolvido pelo serviço tem 401 caracteres; cabem 400."},
        {"/urllonga/", 400, 101, "O endereço do PIX devolvido pelo serviço tem 101 caracteres; cabem 100."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho);
        // The account's own code, filled to its length, or a text longer than the column.
        const QByteArray qr = c.qr <= 400 ? exq::test::CodigoPixDeTeste({.chave = QStringLiteral("11222333000181"),
                                                                         .nome = QStringLiteral("CONTA FUNERARIA"),
                                                                         .tamanho = c.qr})
                                                .toUtf8()
                                          : QByteArray(c.qr, 'Q');
        const QByteArray url = "127.0.0.1/" + QByteArray(c.url - 10, 'u');
        responde(*servidor, c.caminho, R"({"codQrcode":")" + qr + R"(","codUrlQrcode":")" + url + R"("})");
        // Counted for each case because the first one does store a boleto; the refused ones must
        // leave that number unchanged.
        const int antes = contaLinhas(QStringLiteral("sanBoletoCemiterio"));
        QString erro;
        const bool gerou = daConta(conta(true, QString::fromLatin1(c.caminho)), erro);
        if (*c.contem == '\0') {
            ASSERT_TRUE(gerou) << erro.toStdString();
            // The newest boleto, which is the one this case has just stored.
            exq::db::Query q(db(), QStringLiteral("SELECT codQrCode, codUrlQrCode FROM sanBoletoCemiterio "
                                                  "ORDER BY idBoleto DESC LIMIT 1"));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.text("codQrCode"), QString::fromLatin1(qr));
            EXPECT_EQ(q.text("codUrlQrCode"), QString::fromLatin1(url));
            continue;
        }
        EXPECT_FALSE(gerou);
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.contem))) << erro.toStdString();
        EXPECT_EQ(contaLinhas(QStringLiteral("sanBoletoCemiterio")), antes);
    }
    // One movement for the single case that fitted: a refusal leaves no movement behind either.
    EXPECT_EQ(movimentos(), QStringList{"PX/-"});
}

// A generator that calls the PIX service refuses to run inside its caller's transaction: the
// service would register a boleto that the caller's rollback could still erase, while the
// our-number stays locked for every workstation. Without PIX it joins the caller's
// transaction like every generator.
TEST_P(BoletoCemiterioTest, WithPixItRefusesToRunInsideTheCallersTransaction)
{
    responde(*servidor, "/conta/", respostaPix(codigoDaConta(QStringLiteral("150.00"))));
    // The two accounts differ only in flGeraPix, so the different outcomes inside the transaction
    // come from PIX and nothing else.
    const int comPix = conta(true);
    const int semPix = conta(false);
    QString erro;
    {
        exq::db::Transaction tx(db());
        EXPECT_FALSE(daConta(comPix, erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("dentro de uma transação"))) << erro.toStdString();
        // The switch is written inside the open transaction and the generator sees it, since both
        // use the same connection.
        pixDaVenda(true);
        EXPECT_FALSE(venda(idFatura_, erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("dentro de uma transação"))) << erro.toStdString();
        pixDaVenda(false);
        // After two refusals the same transaction must still be usable: a refusal may not leave it
        // in a failed state, or this boleto could not be written.
        ASSERT_TRUE(daConta(semPix, erro)) << erro.toStdString();
        // The counts after the block include the boleto made inside it, so they depend on this
        // commit.
        tx.commit();
    }
    // The refusal comes before the call: the service must not hear of a boleto that is then not
    // generated.
    EXPECT_TRUE(servidor->requests().isEmpty());
    EXPECT_EQ(contaLinhas(QStringLiteral("sanBoletoCemiterio")), 1);
    EXPECT_EQ(movimentos(), QStringList{"01/-"});
    // Outside any transaction the same account registers with PIX.
    ASSERT_TRUE(daConta(comPix, erro)) << erro.toStdString();
    EXPECT_EQ(servidor->requests().size(), 1);
}

TEST_P(BoletoCemiterioTest, AFailedPixRequestLeavesNothingAndTheNumberIsNotReused)
{
    struct Caso {
        const char* caminho;
        QByteArray corpo;
        int status;
        QString contem;
    };
    // An empty code, an answer without the link, a text that is not JSON, and a complete answer
    // under status 500. The last one shows that the status counts even when the body looks usable.
    const QList<Caso> casos{
        {"/vazio/", R"({"codQrcode":"","codUrlQrcode":"x"})", 200,
         QStringLiteral("Boleto/PIX não foi gerado! codQrcode vazio!")},
        {"/semurl/", R"({"codQrcode":"0002"})", 200, QStringLiteral("codUrlQrcode")},
        {"/texto/", "erro interno", 200, QStringLiteral("JSON")},
        {"/quebrado/", R"({"codQrcode":"0002","codUrlQrcode":"x"})", 500, QStringLiteral("HTTP 500")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho);
        responde(*servidor, c.caminho, c.corpo, c.status);
        // Compared after the failure: the counter must have moved by exactly one. The number is
        // drawn before the request and is not given back, because the service may already have
        // registered it; using it again could give two boletos the same number.
        const qlonglong antes = contador(QStringLiteral("sanBoletoCemiterio"));
        QString erro;
        EXPECT_FALSE(daConta(conta(true, QString::fromLatin1(c.caminho)), erro));
        EXPECT_TRUE(erro.contains(c.contem)) << erro.toStdString();
        EXPECT_EQ(contaLinhas(QStringLiteral("sanBoletoCemiterio")), 0);
        EXPECT_EQ(contaLinhas(QStringLiteral("sanBoletoCemiterioArquivoRemessa")), 0);
        EXPECT_EQ(contador(QStringLiteral("sanBoletoCemiterio")), antes + 1);
    }

    // A service that does not answer in time, and one whose certificate is not trusted.
    LocalHttpServer::Route lento;
    // A correct answer that merely comes too late, so the delay alone must cause the failure. Its
    // 2.5 seconds would still fit the limit of 3 from SetUp, which is why the limit is lowered
    // below.
    lento.body = respostaPix(codigoDaConta(QStringLiteral("150.00")));
    lento.delayMs = 2500;
    servidor->routePrefix("/lento/", lento);
    setting("PIX/TempoLimite", QStringLiteral("1"));
    QString erro;
    EXPECT_FALSE(daConta(conta(true, QStringLiteral("/lento/")), erro));
    EXPECT_FALSE(erro.isEmpty());
    setting("PIX/CertificadoCA", QString());
    // The answer waiting here is correct and immediate, so a refusal can only come from the
    // connection to a server that is no longer trusted.
    responde(*servidor, "/conta/", respostaPix(codigoDaConta(QStringLiteral("150.00"))));
    EXPECT_FALSE(daConta(conta(true), erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(contaLinhas(QStringLiteral("sanBoletoCemiterio")), 0);
    EXPECT_EQ(contaLinhas(QStringLiteral("sanBoletoCemiterioArquivoRemessa")), 0);

    // An invalid payer: nothing drawn, nothing asked.
    const qlonglong antes = contador(QStringLiteral("sanBoletoCemiterio"));
    const qsizetype pedidos = servidor->requests().size();
    // Called directly because daConta fills in valid documents. The CNPJ of fourteen ones fails
    // its check digits: the weighted sum of the first twelve is 58, remainder 3, so the first
    // digit should be 8 and not 1.
    EXPECT_FALSE(exq::boleto::GerarBoletoSantanderCemiterio({idFatura_, idLogradouro_, false, QStringLiteral("X"),
                                                             QStringLiteral("11111111111111"), QStringLiteral("1"), 1,
                                                             QString()},
                                                            conta(true), erro));
    EXPECT_EQ(erro, QStringLiteral("O CNPJ do pagador é inválido ou ausente."));
    EXPECT_EQ(contador(QStringLiteral("sanBoletoCemiterio")), antes);
    EXPECT_EQ(servidor->requests().size(), pedidos);
    // An account that does not exist.
    EXPECT_FALSE(daConta(999999, erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("999999"))) << erro.toStdString();
}

// A workstation account may rewrite parameter 8938 or an account's address: the payer's data
// still goes only over https to a server of the workstation's own list, and a refused address
// is named before a number is drawn.
TEST_P(BoletoCemiterioTest, APixAddressOutsideThePermittedServersIsRefusedBeforeAnythingIsDrawn)
{
    // A server without TLS, for an address that works in every respect but its scheme.
    LocalHttpServer plain;
    ASSERT_TRUE(plain.listening());
    // All the routes would answer properly, so if an address were let through, the boleto would be
    // generated and the case would fail visibly instead of ending in some other error.
    responde(plain, "/venda/", respostaPix(codigoDaVenda(QStringLiteral("150.00"))));
    responde(*servidor, "/venda/", respostaPix(codigoDaVenda(QStringLiteral("150.00"))));
    responde(*servidor, "/conta/", respostaPix(codigoDaConta(QStringLiteral("150.00"))));
    const QString porta = QString::number(servidor->port());
    pixDaVenda(true);
    // The message has to name the place where the address is kept, so that whoever reads it knows
    // which row to correct.
    const QString noParametro = QStringLiteral("Endereço recusado (vlMemo do parâmetro 8938, BOLETO CEMITERIO - PIX "
                                               "Web Service): ");
    struct Caso {
        const char* nome;
        // Each case brings its own preparation and its own generator, and the loop then applies
        // the same checks to all of them.
        std::function<bool(QString&)> gera;
        QString comeca;
        QString contem;
    };
    const Caso casos[] = {
        {"the sale's parameter over http",
         [&](QString& erro) {
             db().exec(QStringLiteral("UPDATE cntParametro SET vlMemo = :u WHERE idParametro = 8938"),
                       {{":u", plain.base() + QStringLiteral("/venda/")}});
             return venda(idFatura_, erro);
         },
         noParametro, QStringLiteral("deve começar por https://")},
        {"the sale's parameter on an unlisted server",
         [&](QString& erro) {
             // The same server and port under another name: only the host's spelling is off the
             // list. This value stays in the parameter and is used again at the end of the test.
             db().exec(QStringLiteral("UPDATE cntParametro SET vlMemo = :u WHERE idParametro = 8938"),
                       {{":u", QStringLiteral("https://localhost:") + porta + QStringLiteral("/venda/")}});
             return venda(idFatura_, erro);
         },
         noParametro, QStringLiteral("o servidor localhost não está entre os servidores permitidos")},
        {"an account's address on an unlisted server",
         [&](QString& erro) {
             // The account is created with the permitted address and changed afterwards, since
             // conta builds its address from the server's own base.
             const int id = conta(true);
             db().exec(QStringLiteral("UPDATE finContaBancaria SET dsURLWebServicePIX = :u WHERE idContaBancaria = :c"),
                       {{":u", QStringLiteral("https://localhost:") + porta + QStringLiteral("/conta/")}, {":c", id}});
             return daConta(id, erro);
         },
         QStringLiteral("Endereço recusado (dsURLWebServicePIX da conta bancária "),
         QStringLiteral("o servidor localhost não está")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qlonglong antes = contador(QStringLiteral("sanBoletoCemiterio"));
        QString erro;
        EXPECT_FALSE(c.gera(erro));
        EXPECT_TRUE(erro.startsWith(c.comeca)) << erro.toStdString();
        EXPECT_TRUE(erro.contains(c.contem)) << erro.toStdString();
        // The address is checked before the number is drawn, so a wrong setting does not use up a
        // number with every attempt; a request that fails later does use one.
        EXPECT_EQ(contador(QStringLiteral("sanBoletoCemiterio")), antes) << "no number was drawn";
        EXPECT_EQ(contaLinhas(QStringLiteral("sanBoletoCemiterio")), 0);
        EXPECT_EQ(contaLinhas(QStringLiteral("sanBoletoCemiterioArquivoRemessa")), 0);
    }
    // Neither server was contacted, not even the one without TLS: the payer's data did not leave
    // the program.
    EXPECT_TRUE(plain.requests().isEmpty());
    EXPECT_TRUE(servidor->requests().isEmpty());

    // The installer's list names the server: the same address serves.
    setting("Rede/ServidoresPermitidos", QStringLiteral("127.0.0.1 localhost"));
    QString erro;
    EXPECT_TRUE(venda(idFatura_, erro)) << erro.toStdString();
    EXPECT_EQ(servidor->requests().size(), 1);
}

// The PIX service answers a code that does not pay this boleto's beneficiary: another key, another
// amount, another payee, a broken CRC, a location (in the code or beside it) on a server not
// permitted. The boleto is not generated: nothing of it remains, and the reason is in Erro.
TEST_P(BoletoCemiterioTest, APixCodeThatDoesNotPayTheBeneficiaryLeavesNothing)
{
    const QString proprio = codigoDaConta(QStringLiteral("150.00"));
    QString crcQuebrado = proprio;
    // A PIX code ends with the four hexadecimal digits of its CRC. A final 0 becomes 1 and
    // anything else becomes 0, so the last digit differs whatever the CRC is and the rest of the
    // code stays correct.
    crcQuebrado[crcQuebrado.size() - 1] = crcQuebrado.back() == u'0' ? u'1' : u'0';
    struct Caso {
        const char* caminho;
        QByteArray resposta;
        QString contem;
    };
    // Each answer is wrong in one respect, and the text expected names that respect, so a refusal
    // for another reason does not pass. "/local/" has a location in place of the key, inside the
    // code; "/link/" pairs a correct code with a link to a foreign server.
    const QList<Caso> casos{
        {"/chave/",
         respostaPix(exq::test::CodigoPixDeTeste(
             {.chave = QStringLiteral("outra@chave.exemplo"), .nome = QStringLiteral("CONTA FUNERARIA")})),
         QStringLiteral("a chave do código PIX devolvido (outra@chave.exemplo) não é a configurada (11222333000181)")},
        {"/valor/", respostaPix(codigoDaConta(QStringLiteral("999.99"))),
         QStringLiteral("o valor do código PIX devolvido (R$ 999,99) não é o do boleto (R$ 150,00)")},
        {"/recebedor/",
         respostaPix(exq::test::CodigoPixDeTeste(
             {.chave = QStringLiteral("11222333000181"), .nome = QStringLiteral("OUTRO RECEBEDOR")})),
         QStringLiteral("o recebedor do código PIX devolvido (OUTRO RECEBEDOR) não é o beneficiário do boleto "
                        "(Conta Funerária)")},
        {"/crc/", respostaPix(crcQuebrado), QStringLiteral("o CRC do código")},
        {"/local/",
         respostaPix(exq::test::CodigoPixDeTeste({.chave = QString(),
                                                  .localizacao = QStringLiteral("pix.outro.exemplo/cobv/1"),
                                                  .nome = QStringLiteral("CONTA FUNERARIA")})),
         QStringLiteral("no servidor pix.outro.exemplo")},
        {"/link/", respostaPix(proprio, QStringLiteral("https://pix.outro.exemplo/qr/9")),
         QStringLiteral("a localização do PIX devolvida está no servidor pix.outro.exemplo")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho);
        responde(*servidor, c.caminho, c.resposta);
        QString erro;
        EXPECT_FALSE(daConta(conta(true, QString::fromLatin1(c.caminho)), erro));
        // The fixed opening tells these refusals apart from failed requests and from texts that
        // are too long.
        EXPECT_TRUE(erro.startsWith(QStringLiteral("O PIX devolvido pelo serviço não é deste boleto: ")))
            << erro.toStdString();
        EXPECT_TRUE(erro.contains(c.contem)) << erro.toStdString();
        // Zero in each round: no case stores anything, so nothing is left over from the ones
        // before.
        EXPECT_EQ(contaLinhas(QStringLiteral("sanBoletoCemiterio")), 0);
        EXPECT_EQ(contaLinhas(QStringLiteral("sanBoletoCemiterioArquivoRemessa")), 0);
    }
    // The account's own code is kept.
    responde(*servidor, "/proprio/", respostaPix(proprio));
    QString erro;
    ASSERT_TRUE(daConta(conta(true, QStringLiteral("/proprio/")), erro)) << erro.toStdString();
    EXPECT_EQ(movimentos(), QStringList{"PX/-"});
}

TEST_P(BoletoCemiterioTest, NoTransactionIsHeldWhileTheServiceAnswers)
{
    if (engine() != exq::db::Engine::Postgres)
        GTEST_SKIP() << "a second connection to the same database needs the server";
    // Identifies the server process of the first connection, so that the second one can look up
    // what it is doing in the middle of the request.
    const qlonglong pid = db().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    const QString banco = db().database().databaseName();
    // The second boleto bills an invoice of its own but draws from the same counter, which is
    // where an open transaction of the first would make it wait.
    const int outraFatura = fatura(QDate(2025, 7, 1), Money::fromCents(7000));
    const int idLogradouro = idLogradouro_;
    // Written in the hook and read by the test, hence atomic. The plain strings beside them are
    // read only after the first generation has returned.
    std::atomic<bool> segundoGerou = false;
    std::atomic<qint64> segundoDemorou = -1;
    QString estadoDoPrimeiro;
    QString erroDoSegundo;

    responde(*servidor, "/conta/", respostaPix(codigoDaConta(QStringLiteral("150.00"))));
    // The hook runs when the request has arrived and before its answer goes out, so the first
    // generator is waiting while the code below works as a second workstation.
    servidor->onRequest([&](const LocalHttpServer::Request&) {
        // A connection with a name of its own, opened inside the hook, because a Qt database
        // connection may be used only from the thread that created it.
        exq::db::Connection segunda(QStringLiteral("segunda_conexao"));
        segunda.open(exq::test::TestDatabase::postgresSettings(banco));
        estadoDoPrimeiro =
            segunda.scalar(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = :p"), {{":p", pid}})
                .toString();
        // The second generation gets its connection, user and settings explicitly, so it does not
        // share the first one's connection. The setting function gives the same postal code
        // whatever key is asked for.
        exq::boleto::GenerationEnvironment ambiente;
        ambiente.connection = &segunda;
        ambiente.idUsuario = kUsuario;
        ambiente.setting = [](const QString&) { return QStringLiteral("60000-000"); };
        exq::boleto::OrigemCemiterio semPix;
        semPix.prefixo = kPrefixo; // the sale prefix has PIX off
        QElapsedTimer relogio;
        relogio.start();
        // If the first held the counter's row locked, both would be stuck: this call would wait
        // for the lock, and the first for an answer that is not sent until the hook returns.
        segundoGerou = exq::boleto::geraBoletoCemiterio(
            semPix, {outraFatura, idLogradouro, true, QStringLiteral("Ana"), kCpf, QStringLiteral("1"), 1, kPrefixo},
            ambiente, erroDoSegundo);
        segundoDemorou = relogio.elapsed();
        segunda.close();
    });
    // The hook refers to local variables, so it has to be removed before they disappear, also when
    // an ASSERT leaves the test early. Being declared after them, the guard runs before they are
    // destroyed.
    const auto semGanchoDepois = qScopeGuard([&] { servidor->onRequest({}); });

    QString erro;
    ASSERT_TRUE(daConta(conta(true), erro)) << erro.toStdString();
    // This also proves that the hook ran at all. Without it the two checks below would pass on
    // their starting values, -1 and an empty string.
    EXPECT_TRUE(segundoGerou) << erroDoSegundo.toStdString();
    EXPECT_LT(segundoDemorou, 5000);
    // PostgreSQL reports this state for a session that has begun a transaction and is waiting for
    // its client, which is what an open transaction during the request would look like.
    EXPECT_NE(estadoDoPrimeiro, QStringLiteral("idle in transaction"));
    EXPECT_EQ(contaLinhas(QStringLiteral("sanBoletoCemiterio")), 2);
    EXPECT_EQ(movimentos().size(), 2);
}

} // namespace

// A TEST_P runs only once it is instantiated; this supplies the database engines as the parameter,
// so each test above is repeated for each of them.
EXQ_INSTANTIATE_DB_TEST(BoletoCemiterioTest);
