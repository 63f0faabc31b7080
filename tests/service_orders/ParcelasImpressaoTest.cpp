// The prints of an order's ticked instalments: real Bradesco boletos through BoletoUnificado to
// PDF (fields read back, the bar code decoded, every boleto marked printed), the refusals, a
// boleto key that another bank also uses, and the receipt of paid instalments.
#include "core/Local.h"
#include "platform/db/Query.h"
#include "service_orders/screens/impressao/ImpressaoParcelas.h"
#include "tests/bank_collection/BoletoFixture.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTemporaryDir>

using exq::test::dialogs;
using exq::test::FechaPrevias;
namespace rt = exq::test::report;
namespace so = exq::service_orders;

namespace {

// Works without the order's screen: the tests build ParcelaMarcada values themselves and hand them
// to the print functions. The base class brings the bank set-up, the payer and the generation of
// boletos.
class ParcelasImpressao : public exq::test::BoletoTest {
protected:
    void SetUp() override
    {
        BoletoTest::SetUp();
        if (IsSkipped())
            return;
        // The rows are made from the far end: the logo's key goes into the company, the company's
        // into the branch, the branch's into the order. The texts given here are the ones the
        // tests look for on the printed page.
        const int imagem = valor("INSERT INTO tbgImagem (nmImagem, Imagem2) VALUES ('logo', :b) RETURNING idImagem",
                                 {{":b", rt::png(64, 32, Qt::blue)}});
        const int empresa = valor("INSERT INTO tbgEmpresa (nmRazaoSocial, nmFantasia, nmPlano, idImagemLogomarca) "
                                  "VALUES ('FUNERÁRIA D''ÁVILA LTDA', 'D''ÁVILA', 'PLANO LUMIVELA', :i) "
                                  "RETURNING idEmpresa",
                                  {{":i", imagem}});
        filial_ = valor("INSERT INTO tbgFilial (nmFilial, idEmpresa, idLogradouro, nnEndereco, cdTelefones, "
                        "cdTelefonesFilialPlantao) VALUES ('CENTRO', :e, :l, '1500', '(11) 3333-4444', "
                        "'(11) 99999-0000') RETURNING idFilial",
                        {{":e", empresa}, {":l", idLogradouro_}});
        // The order has no contract, so its boletos print "PARTICULAR" where a contract's code
        // would stand.
        os_ = valor("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idFilialDestino) VALUES (4711, :d, 1, :f) "
                    "RETURNING idOS",
                    {{":d", QDateTime(QDate(2025, 2, 27), QTime(8, 0))}, {":f", filial_}});
    }

    int valor(const char* sql, const exq::db::SqlParams& params = {})
    {
        // The statements hold accented text in UTF-8, so they are decoded as such; Latin-1 would
        // spoil names like "FUNERÁRIA".
        return db().scalar(QString::fromUtf8(sql), params).toInt();
    }

    // An instalment of the order with its Bradesco boleto.
    so::ParcelaMarcada parcela(const QString& referencia, const QDate& vencimento, qint64 centavos, bool boleto = true)
    {
        so::ParcelaMarcada p;
        // The base class makes the invoice; its reference and its link to the order are added
        // afterwards, before the boleto is generated.
        p.idFatura = fatura(vencimento, exq::Money::fromCents(centavos));
        db().exec(QStringLiteral("UPDATE cntFatura SET cdReferencia = :r WHERE idFatura = :f"),
                  {{":r", referencia}, {":f", p.idFatura}});
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :o, 1)"),
                  {{":f", p.idFatura}, {":o", os_}});
        if (boleto) {
            QString erro;
            // The boleto comes from the real generator, so its number, typed line and bar code are
            // those that the print has to reproduce. A failure shows the generator's own message.
            EXPECT_TRUE(gera(bancos().front(), int(p.idFatura), idLogradouro_, erro, filial_)) << erro.toStdString();
            // The bank goes along with the key, because a boleto's key is unique only within its
            // own bank's table. Without a boleto both fields keep their defaults.
            p.idBancoBoleto = 2;
            p.idBoleto = valor("SELECT idBoleto FROM braBoleto WHERE idFatura = :f", {{":f", p.idFatura}});
        }
        return p;
    }

    int impressos(const char* tabela = "braBoleto")
    {
        // A table name cannot be a bound parameter, so it is put into the text; the callers pass
        // fixed names.
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE flImpresso = 1").arg(QLatin1String(tabela)))
            .toInt();
    }

    // Runs `imprime` and reads the preview it opens as PDF; empty when none opened.
    QString imprime(const std::function<void()>& imprime)
    {
        // The same file name serves each call within a test, so the earlier file is removed first
        // and cannot pass for a new print.
        const QString pdf = pasta_.filePath(QStringLiteral("impresso.pdf"));
        QFile::remove(pdf);
        // The path is queued before the print starts, as the answer to the file dialog that the
        // export asks for.
        dialogs().paths.enqueue(pdf);
        // The preview is handled while imprime() is still running: the handler exports it to PDF,
        // and the object counts the previews opened.
        FechaPrevias previas([](exq::report::ReportPreview& p) { p.exportAs(exq::report::ExportFormat::Pdf); });
        imprime();
        if (previas.abertas == 0) {
            // No preview means the queued path was not used; left there, it would answer the next
            // file dialog. The empty result tells the caller that nothing was printed.
            dialogs().paths.clear();
            return {};
        }
        return pdf;
    }

    // The folder and the PDF in it are deleted with the fixture.
    QTemporaryDir pasta_;
    int filial_ = 0;
    int os_ = 0;
};

TEST_P(ParcelasImpressao, BoletosPrintWithTheirFieldsAndBarCodesAndAreMarkedPrinted)
{
    // The later instalment is created first and also passed first, so the order of the pages
    // cannot come from the keys or from the list.
    const so::ParcelaMarcada segunda = parcela(QStringLiteral("002"), QDate(2025, 4, 10), 61728);
    const so::ParcelaMarcada primeira = parcela(QStringLiteral("001"), QDate(2025, 3, 10), 123456);
    const QString pdf = imprime([&] { so::ImprimeBoletos({segunda, primeira}, nullptr, nullptr); });
    ASSERT_FALSE(pdf.isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    ASSERT_EQ(rt::pdfPageCount(pdf), 2);
    // The extracted text separates pages by a form feed, so each piece is one page and can be
    // checked alone.
    const QStringList paginas = rt::pdfText(pdf).split(QLatin1Char('\f'));

    // In the order of the due dates, each boleto on its own page.
    exq::db::Query b(db(), QStringLiteral("SELECT dsLinhaDigitavel, cdCodBarras, dsNossoNumero FROM braBoleto "
                                          "ORDER BY dtVencimento"));
    // The expected texts follow the due dates: 123456 cents print as "1.234,56" on the first page
    // and 61728 as "617,28" on the second.
    const QStringList valores = {QStringLiteral("1.234,56"), QStringLiteral("617,28")};
    const QStringList vencimentos = {QStringLiteral("10/03/2025"), QStringLiteral("10/04/2025")};
    const QStringList referencias = {QStringLiteral("001"), QStringLiteral("002")};
    for (int pagina = 0; pagina < 2; ++pagina) {
        // The query is sorted by due date too, so each step of the loop takes the row that belongs
        // to the page being read.
        ASSERT_TRUE(b.next());
        // Line breaks and runs of blanks depend on the layout; simplified() turns them into single
        // blanks so that whole phrases can be found.
        const QString texto = paginas.at(pagina).simplified();
        for (const QString& esperado : QStringList{
                 b.text(QStringLiteral("dsLinhaDigitavel")), b.text(QStringLiteral("dsNossoNumero")), valores[pagina],
                 vencimentos[pagina], QStringLiteral("PARTICULAR OS: 4711"), QStringLiteral("OS: 4711"),
                 referencias[pagina], QStringLiteral("Maria da Silva"), QStringLiteral("CPF: 529.982.247-25"),
                 QStringLiteral("CEP: 01310-100"), QStringLiteral("Funerária Exemplo Ltda"),
                 QStringLiteral("FUNERÁRIA D'ÁVILA LTDA"), QStringLiteral("CENTRO - SP"),
                 QStringLiteral("Avenida Paulista, 1500 - Bela Vista"), QStringLiteral("(11) 3333-4444"),
                 QStringLiteral("(11) 99999-0000"), QStringLiteral("BRADESCO"), QStringLiteral("Instrução 1 BRADESCO"),
                 QStringLiteral("Pagável em qualquer banco")})
            EXPECT_TRUE(texto.contains(esperado)) << "página " << pagina + 1 << ": " << esperado.toStdString() << "\n"
                                                  << texto.toStdString();
        // Reading the symbol back from the page shows that the bars can be scanned, which the text
        // check cannot tell. The prefix names the symbology, Interleaved 2 of 5, and the digits
        // after it must equal the stored code.
        QTemporaryDir imagens;
        EXPECT_TRUE(rt::decodeSymbols(pdf, pagina + 1, imagens)
                        .contains(QStringLiteral("I2/5:") + b.text(QStringLiteral("cdCodBarras"))))
            << b.text(QStringLiteral("cdCodBarras")).toStdString();
    }
    EXPECT_EQ(impressos(), 2);
}

TEST_P(ParcelasImpressao, ContractCodeAndCnpjPayer)
{
    const int contrato = valor("INSERT INTO cntContrato (cdContrato) VALUES ('C-777 ') RETURNING idContrato");
    // With a contract on the order, its code takes the place of "PARTICULAR" before "OS: 4711".
    db().exec(QStringLiteral("UPDATE funOS SET idContrato = :c WHERE idOS = :o"), {{":c", contrato}, {":o", os_}});
    const so::ParcelaMarcada p = parcela(QStringLiteral("001"), QDate(2025, 3, 10), 5000);
    // The payer's document is replaced after the boleto has been generated for a person. The print
    // reads it from the boleto's row and chooses the label and the mask by it: a company's number
    // comes out under "CNPJ:" as 11.222.333/0001-81.
    db().exec(QStringLiteral("UPDATE braBoleto SET cdCPFSacado = :c"), {{":c", kCnpj}});
    const QString pdf = imprime([&] { so::ImprimeBoletos({p}, nullptr, nullptr); });
    ASSERT_FALSE(pdf.isEmpty()) << dialogs().lastMessage().toStdString();
    const QString texto = rt::pdfText(pdf).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("C-777 OS: 4711"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Maria da Silva CNPJ: 11.222.333/0001-81"))) << texto.toStdString();
}

// Each refusal names its reason; nothing opens and nothing is marked.
TEST_P(ParcelasImpressao, RefusalsPrintAndMarkNothing)
{
    const so::ParcelaMarcada comBoleto = parcela(QStringLiteral("001"), QDate(2025, 3, 10), 5000);
    so::ParcelaMarcada paga = parcela(QStringLiteral("002"), QDate(2025, 4, 10), 5000);
    // Only the flag is set, and the invoice in the database stays open, so this refusal is decided
    // by what the caller passes.
    paga.paga = true;
    const so::ParcelaMarcada semBoleto = parcela(QStringLiteral("003"), QDate(2025, 5, 10), 5000, false);
    // A set of ticked instalments and the single message it must produce.
    struct Caso {
        QList<so::ParcelaMarcada> marcadas;
        QString mensagem;
    };
    // In the second and third cases comBoleto could be printed by itself; one instalment that
    // cannot be refuses the whole set.
    const QList<Caso> casos = {
        {{}, QStringLiteral("Selecione no mínimo uma parcela para poder imprimir o seu boleto!")},
        {{comBoleto, paga},
         QStringLiteral("Foi selecionada alguma parcela paga, por isso não é possível imprimir um boleto para ela.")},
        {{comBoleto, semBoleto},
         QStringLiteral("Foi selecionada alguma parcela que não é de boleto bancário. "
                        "Verifique a forma de pagamento.")},
    };
    for (const Caso& caso : casos) {
        // Messages pile up between cases, and the comparison below is with the whole list, so each
        // case starts with none.
        exq::test::resetDialogs();
        EXPECT_TRUE(imprime([&] { so::ImprimeBoletos(caso.marcadas, nullptr, nullptr); }).isEmpty());
        EXPECT_EQ(dialogs().messages(), QStringList{caso.mensagem});
    }
    // Counted after all the cases, so it also covers comBoleto, which took part in two of them.
    EXPECT_EQ(impressos(), 0);
}

// Each bank numbers its boletos apart: the key of a Bradesco boleto prints and marks that one
// alone, not the boleto of another bank with the same key.
TEST_P(ParcelasImpressao, AKeyAnotherBankAlsoUsesPrintsOnlyThatBanksBoleto)
{
    const so::ParcelaMarcada p = parcela(QStringLiteral("001"), QDate(2025, 3, 10), 5000);
    const so::ParcelaMarcada outra = parcela(QStringLiteral("002"), QDate(2025, 4, 10), 7000, false);
    // The second bank's row gets the very key of the Bradesco boleto on purpose, and belongs to a
    // different invoice of the same order.
    db().exec(QStringLiteral("INSERT INTO bbBoleto (idBoleto, idFatura, nnNossoNumero, dtVencimento, vlDocumento, "
                             "flImpresso) VALUES (:b, :f, '99', :d, 7000, 0)"),
              {{":b", p.idBoleto}, {":f", outra.idFatura}, {":d", QDate(2025, 4, 10)}});
    const QString pdf = imprime([&] { so::ImprimeBoletos({p}, nullptr, nullptr); });
    ASSERT_FALSE(pdf.isEmpty()) << dialogs().lastMessage().toStdString();
    // One page shows that the other bank's boleto was not joined in by its key; the two counts
    // below show the same for the printed mark.
    EXPECT_EQ(rt::pdfPageCount(pdf), 1);
    EXPECT_EQ(impressos(), 1);
    EXPECT_EQ(impressos("bbBoleto"), 0);
}

TEST_P(ParcelasImpressao, ReceiptsOfPaidInstalmentsOnly)
{
    // The receipts need no boleto, so none is generated for these instalments.
    so::ParcelaMarcada primeira = parcela(QStringLiteral("001"), QDate(2025, 3, 10), 5000, false);
    so::ParcelaMarcada segunda = parcela(QStringLiteral("002"), QDate(2025, 4, 10), 2150, false);
    const so::ParcelaMarcada aberta = parcela(QStringLiteral("003"), QDate(2025, 5, 10), 5000, false);
    for (const so::ParcelaMarcada* p : {&primeira, &segunda})
        db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = vlFatura WHERE idFatura = :f"),
                  {{":d", QDateTime(QDate(2025, 3, 1), QTime(9, 0))}, {":f", p->idFatura}});
    // The payment is written to the invoices and also flagged in the values passed on: the flag
    // decides the refusal, as with the boletos.
    primeira.paga = segunda.paga = true;

    // Nothing selected and one open instalment among the selected each give their own message and
    // open no preview.
    EXPECT_TRUE(imprime([&] { so::ImprimeRecibos({}, nullptr); }).isEmpty());
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Selecione no mínimo uma parcela para poder imprimir o seu recibo!")});
    exq::test::resetDialogs();
    EXPECT_TRUE(imprime([&] { so::ImprimeRecibos({primeira, aberta}, nullptr); }).isEmpty());
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Foi selecionada alguma parcela aberta, por isso não é "
                                                               "possível imprimir um recibo para ela.")});
    exq::test::resetDialogs();

    // Passed in reverse, the receipts still come out with instalment 001 before 002.
    const QString pdf = imprime([&] { so::ImprimeRecibos({segunda, primeira}, nullptr); });
    ASSERT_FALSE(pdf.isEmpty()) << dialogs().lastMessage().toStdString();
    const QString texto = rt::pdfText(pdf).simplified();
    // The amounts are written out in words: 5000 cents are "cinquenta reais" and 2150 cents are
    // "vinte e um reais e cinquenta centavos".
    EXPECT_TRUE(texto.contains(QStringLiteral("cinquenta reais"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("vinte e um reais e cinquenta centavos"))) << texto.toStdString();
    EXPECT_LT(texto.indexOf(QStringLiteral("parcela 001")), texto.indexOf(QStringLiteral("parcela 002")));
}

EXQ_INSTANTIATE_DB_TEST(ParcelasImpressao);

} // namespace
