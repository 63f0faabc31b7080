// The boleto generators of Bradesco, Banco do Brasil, Grafeno, Sofisa, C6, Santander and Safra
// on both engines: what one generation stores, the payer and setting checks, the postal-code
// and branch rules, Grafeno's dates and texts, the rollback of a failed step, the dispatch by
// bank id and the our-number draw under two workstations.
#include "tests/bank_collection/BoletoFixture.h"

#include "bank_collection/BoletoUnificado.h"
#include "core/Local.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <set>

namespace exq::test {
namespace {

using boleto::Banco;

// Drives the generators against a freshly seeded database and checks what they leave behind in
// three places: the bank's boleto table, its ArquivoRemessa movement table and the table's
// our-number counter. The tests share one pattern: write an invoice and, where needed, a street or
// setting, run a generator, then read the newest row back through ultimo or prove through
// nadaGravado that a refusal left no trace. Several tests build on the counter's position, so the
// order of generations within a test decides which our-number each boleto is expected to carry.
// Failures inside the database are provoked by a temporary trigger, which has to be dropped before
// the next one is created.
class BoletoGenerationTest : public BoletoTest {
protected:
    // The row of the table's only (or last) boleto.
    struct Linha {
        // Keys are kept in lower case because PostgreSQL folds unquoted column names while SQLite
        // reports them as declared; both accessors lower the name they are given, so tests can
        // write it in the schema's spelling.
        QVariantMap campos;
        // A column that is not in the map gives an empty text rather than an error, so a mistyped
        // name looks just like an empty value.
        QString texto(const char* c) const { return campos.value(QString::fromLatin1(c).toLower()).toString(); }
        QVariant valor(const char* c) const { return campos.value(QString::fromLatin1(c).toLower()); }
    };
    // Takes the row with the highest idBoleto, which is the one generated last. On an empty table
    // the returned Linha has no fields, so the caller's comparisons fail instead of the read.
    Linha ultimo(const QString& tabela)
    {
        // The table name is put into the text because SQL cannot bind an identifier; the names
        // come from the tests' own lists.
        db::Query q(db(), QStringLiteral("SELECT * FROM %1 ORDER BY idBoleto DESC LIMIT 1").arg(tabela));
        Linha linha;
        if (q.next()) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                linha.campos.insert(r.fieldName(i).toLower(), q.value(i));
        }
        return linha;
    }
    // Finds the generator by its dispatch word, leading space included: " BB" matches and "BB"
    // does not. An unknown word throws, which ends the test there instead of letting it run with
    // the wrong bank.
    const Membro& banco(const char* palavra)
    {
        for (const Membro& b : bancos()) {
            if (qstrcmp(b.palavra, palavra) == 0)
                return b;
        }
        throw std::invalid_argument(palavra);
    }
    // A setting missing (an invalid valor) or malformed: the generation fails naming its whole
    // key and stores nothing; the setting is put back after.
    struct ChaveRuim {
        // Holds UTF-8, since keys such as "Cód. Agência" carry accents; it is therefore decoded
        // with fromUtf8, unlike the plain table names.
        const char* chave;
        QVariant valor;
    };
    // Needs a table with no boleto and a counter still at 0, because it ends by asking nadaGravado
    // for exactly that. The checks are EXPECT and not ASSERT so that a failed one still reaches
    // the line that restores the setting, on which the next case of the same list relies.
    void falhaNomeandoAChave(const Membro& membro, int idFatura, const ChaveRuim& c)
    {
        SCOPED_TRACE(std::string(c.chave) + " " + c.valor.toString().toStdString());
        const QString chave = QString::fromUtf8(c.chave);
        // Read before the row is changed or removed, as it is the only copy of the seeded text to
        // restore from.
        const QVariant antes =
            db().scalar(QStringLiteral("SELECT vlTexto FROM cntParametro WHERE nmParametro = :n"), {{":n", chave}});
        if (c.valor.isValid())
            parametro(chave, c.valor);
        else
            removeParametro(chave);
        QString erro;
        EXPECT_FALSE(gera(membro, idFatura, idLogradouro_, erro));
        // The quotes are part of the search, so a message that merely mentions a shorter or longer
        // key does not pass.
        EXPECT_TRUE(erro.contains(u'"' + chave + u'"')) << erro.toStdString();
        nadaGravado(QString::fromLatin1(membro.tabela), 0);
        parametro(chave, antes);
    }
    // Nothing of any boleto stored, and the table's counter where it was.
    void nadaGravado(const QString& tabela, qlonglong contadorAntes)
    {
        // Both tables are counted because a boleto and its movement are two rows: either one left
        // alone would mean that the failed generation was only partly undone.
        EXPECT_EQ(contaLinhas(tabela), 0);
        EXPECT_EQ(contaLinhas(tabela + QStringLiteral("ArquivoRemessa")), 0);
        // A number drawn by the failed generation must have gone back with the rest, otherwise the
        // next boleto would leave a gap.
        EXPECT_EQ(contador(tabela), contadorAntes);
    }
};

// One bank's seeded settings and the texts its row must show. The first four settings are also fed
// to the Monta functions, so they have to agree with what the fixture writes under "BOLETO ADM"
// and the bank's word.
struct Esperado {
    const char* palavra;
    boleto::Banco banco;
    const char* agencia;
    const char* conta;
    const char* carteira;
    const char* convenio;
    // Equal to the account for six of the banks; C6 stores a code of its own, "C6-0099", beside
    // the account 123456789012.
    const char* cdCedente;
    int larguraDocumento; // 0: the our-number is the document number
    // Grafeno is the one bank here that expects the default postal code and its state instead of
    // those of the payer's street.
    const char* cep;
    const char* uf;
};

// Runs the same invoice data through the seven banks and compares the stored row column by column.
// The expected texts come from the same Monta functions the module offers, so this test proves
// that each result reaches its column with the right inputs; the digits themselves are pinned by
// the Bradesco example below.
TEST_P(BoletoGenerationTest, EachBankStoresItsTextsAndQueuesRegistration)
{
    const std::vector<Esperado> casos{
        {" BRADESCO", Banco::Bradesco, "1234-5", "0012345-6", "09", "", "0012345-6", 9, "01310100", "SP"},
        {" BB", Banco::BancoDoBrasil, "4321-0", "98765-4", "17", "2345678", "98765-4", 10, "01310100", "SP"},
        {" GRAFENO", Banco::Grafeno, "0001-9", "1234567-8", "1", "", "1234567-8", 9, "60000000", "CE"},
        {" SOFISA", Banco::Sofisa, "0101-2", "7654321", "121", "555", "7654321", 0, "01310100", "SP"},
        {" C6", Banco::C6, "0001-1", "123456789012", "10", "77", "C6-0099", 0, "01310100", "SP"},
        {" SANTANDER", Banco::Santander, "1234-5", "13000555-1", "101", "1234567", "13000555-1", 10, "01310100", "SP"},
        {" SAFRA", Banco::Safra, "12345", "5551234", "1", "", "5551234", 9, "01310100", "SP"},
    };
    // Gives the due-date factor 1026 used below: the factor stood at 1000 on 22/02/2025 and this
    // date is 26 days later.
    const QDate vencimento(2025, 3, 20);
    for (const Esperado& e : casos) {
        SCOPED_TRACE(e.palavra);
        const Membro& b = banco(e.palavra);
        const QString tabela = QString::fromLatin1(b.tabela);
        // The counter holds the last number drawn, so 122 makes the next boleto take 123 at each
        // bank.
        fixaContador(tabela, 122);
        const int idFatura = fatura(vencimento, Money::fromCents(15000));
        // Starts with some text so that the check after the call proves a success clears the
        // message, and not just that nobody wrote one.
        QString erro = QStringLiteral("antes");
        ASSERT_TRUE(gera(b, idFatura, idLogradouro_, erro)) << erro.toStdString();
        EXPECT_EQ(erro, "");

        // The last argument is empty for Bradesco, Grafeno and Safra, whose expected rows carry no
        // agreement number.
        const boleto::ParametrosCedente cedente{QString::fromLatin1(e.agencia), QString::fromLatin1(e.conta),
                                                QString::fromLatin1(e.carteira), QString::fromLatin1(e.convenio)};
        const QString campoLivre = boleto::MontaCampoLivre(e.banco, cedente, 123);
        // The factor is written out here and not calculated, so a wrong due date in the stored
        // barcode cannot be hidden by the same mistake in the expectation.
        const QString barras =
            boleto::MontaCodigoBarras(e.banco, QStringLiteral("1026"), campoLivre, Money::fromCents(15000));
        const Linha l = ultimo(tabela);
        EXPECT_EQ(l.texto("nnNossoNumero"), "123");
        EXPECT_EQ(l.texto("dsNossoNumero"), boleto::MontaNossoNumero(e.banco, cedente, 123));
        EXPECT_EQ(l.texto("cdCodBarras"), barras);
        EXPECT_EQ(l.texto("dsLinhaDigitavel"), boleto::MontaLinhaDigitavel(e.banco, barras));
        EXPECT_EQ(l.texto("dsAgenciaCodCedente"), boleto::MontaAgenciaCodCedente(e.banco, cedente));
        // The document number is the invoice id filled with zeros to the bank's width: invoice 7
        // gives "000000007" at width 9. Where the width is 0, as at Sofisa and C6, the our-number
        // 123 is stored without padding.
        EXPECT_EQ(l.texto("nnDocumento"),
                  e.larguraDocumento == 0
                      ? QStringLiteral("123")
                      : QStringLiteral("%1").arg(idFatura, e.larguraDocumento, 10, QLatin1Char('0')));
        EXPECT_EQ(l.texto("cdCarteira"), e.carteira);
        EXPECT_EQ(l.texto("cdCedente"), e.cdCedente);
        EXPECT_EQ(l.texto("cdEspecie"), "R$");
        EXPECT_EQ(l.texto("cdAceite"), "N");
        EXPECT_EQ(l.valor("nnEspecieDoc").toInt(), 2);
        // Money is stored as whole cents, so R$ 150,00 reads back as 15000.
        EXPECT_EQ(l.valor("vlDocumento").toLongLong(), 15000);
        EXPECT_EQ(db::asDate(l.valor("dtVencimento")), vencimento);
        // The document date follows the due date; the moment of generation goes to dtEmissao,
        // which is compared with the pinned clock.
        EXPECT_EQ(db::asDate(l.valor("dtDocumento")), vencimento);
        EXPECT_EQ(db::asDateTime(l.valor("dtEmissao")), kAgora);
        EXPECT_EQ(l.texto("cdCEPSacado"), e.cep);
        EXPECT_EQ(l.texto("cdUFSacado"), e.uf);
        EXPECT_EQ(l.texto("nmSacado"), "Maria da Silva");
        EXPECT_EQ(l.texto("cdCPFSacado"), kCpf);
        EXPECT_EQ(l.texto("nnEnderecoSacado"), "123");
        // Grafeno's texts go without accents, so the same seeded city is expected in two
        // spellings.
        EXPECT_EQ(l.texto("nmCidadeSacado"),
                  e.banco == Banco::Grafeno ? QStringLiteral("Sao Paulo") : QStringLiteral("São Paulo"));
        // The line ends with the bank's word, which shows that the instructions were read from
        // this bank's settings and not from a neighbour's.
        EXPECT_EQ(l.texto("dsInstrucoes1"), QStringLiteral("Instrução 1") + QString::fromLatin1(e.palavra));
        EXPECT_EQ(l.valor("idFatura").toInt(), idFatura);
        EXPECT_EQ(l.valor("idFilialEmite").toInt(), 1);
        EXPECT_EQ(l.valor("flImpresso").toInt(), 0);
        EXPECT_EQ(l.valor("flSacadoPessoaFisica").toInt(), 1);
        // A new boleto is unpaid, and that is told by a Null date, not by a flag.
        EXPECT_TRUE(db::isNull(l.valor("dtPago")));

        // Reads the movement table with no filter: this is the first boleto of the bank in this
        // database, so the only row there must be its own.
        db::Query m(db(),
                    QStringLiteral("SELECT idBoleto, idArquivoRemessa, cdMovimento, dtMovimento, idUsuarioMovimento "
                                   "FROM %1ArquivoRemessa")
                        .arg(tabela));
        ASSERT_TRUE(m.next());
        EXPECT_EQ(m.integer("idBoleto"), l.valor("idBoleto").toLongLong());
        // Null means that the movement has not been put into a remittance file yet; a value here
        // would make it look as if it had already been sent.
        EXPECT_TRUE(m.isNull("idArquivoRemessa"));
        EXPECT_EQ(m.text("cdMovimento"), "01");
        EXPECT_EQ(m.dateTime("dtMovimento"), kAgora);
        EXPECT_EQ(m.integer("idUsuarioMovimento"), kUsuario);
        // A second row would ask the bank to register the same boleto twice.
        EXPECT_FALSE(m.next()) << "one movement";
    }
}

// The worked example of the Bradesco boleto, digit by digit.
TEST_P(BoletoGenerationTest, BradescoWorkedExample)
{
    // Makes 123 the number drawn, which can be seen in the barcode as 00000000123.
    fixaContador(QStringLiteral("braBoleto"), 122);
    const int idFatura = fatura(QDate(2025, 3, 20), Money::fromCents(15000));
    QString erro;
    ASSERT_TRUE(gera(banco(" BRADESCO"), idFatura, idLogradouro_, erro)) << erro.toStdString();
    const Linha l = ultimo(QStringLiteral("braBoleto"));
    // Reads as bank 237, currency 9, check digit 1, factor 1026, value 0000015000, and then the
    // free field: agency 1234, portfolio 09, our-number 00000000123, account 0012345 and a closing
    // 0. The agency's and the account's own check digits are left out.
    EXPECT_EQ(l.texto("cdCodBarras"), "23791102600000150001234090000000012300123450");
    // The same digits regrouped for typing: 2379 plus the free field's first five digits and check
    // digit 5, then two groups of ten digits with check digits 9 and 1, then the barcode's check
    // digit 1, and last the factor with the value.
    EXPECT_EQ(l.texto("dsLinhaDigitavel"), "23791.23405 90000.000019 23001.234501 1 10260000015000");
    // Portfolio 09 and the number in eleven digits, followed by the check digit 9.
    EXPECT_EQ(l.texto("dsNossoNumero"), "0900000000123-9");
    EXPECT_EQ(l.texto("dsAgenciaCodCedente"), "1234-5 / 0012345-6");
    EXPECT_EQ(l.texto("nnDocumento"), QStringLiteral("%1").arg(idFatura, 9, 10, QLatin1Char('0')));
}

// Starts from an untouched counter at 0, so the first boleto takes 1; three separate invoices show
// that the number follows the table and not the invoice.
TEST_P(BoletoGenerationTest, ConsecutiveBoletosDrawConsecutiveNumbers)
{
    QString erro;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(gera(banco(" BB"), fatura(QDate(2025, 4, 1), Money::fromCents(1000)), idLogradouro_, erro))
            << erro.toStdString();
    // Ordered by key, so the list also proves that the numbers were handed out in the order of the
    // generations.
    db::Query q(db(), QStringLiteral("SELECT nnNossoNumero FROM bbBoleto ORDER BY idBoleto"));
    QStringList numeros;
    while (q.next())
        numeros << q.text("nnNossoNumero");
    EXPECT_EQ(numeros, QStringList({"1", "2", "3"}));
    // The counter must rest on the last number used, not on the next one to use.
    EXPECT_EQ(contador(QStringLiteral("bbBoleto")), 3);
}

// Calls the members directly because the gera helper fills in a valid payer. The check has to come
// before a number is drawn: after each of the refusals the counter is still at 0.
TEST_P(BoletoGenerationTest, InvalidPayerDocumentWritesNothing)
{
    struct Caso {
        bool pessoaFisica;
        const char* documento;
        const char* mensagem;
    };
    // The CPF cases are a repeated digit, which satisfies the check-digit sums and has to be
    // refused by its own rule, a valid number with punctuation, a valid CNPJ in the CPF's place,
    // and an empty text. The CNPJ cases are a wrong last digit (181 would be right) and a valid
    // CPF in the CNPJ's place.
    const std::vector<Caso> casos{
        {true, "11111111111", "O CPF do pagador é inválido ou ausente."},
        {true, "529.982.247-25", "O CPF do pagador é inválido ou ausente."},
        {true, "11222333000181", "O CPF do pagador é inválido ou ausente."},
        {true, "", "O CPF do pagador é inválido ou ausente."},
        {false, "11222333000182", "O CNPJ do pagador é inválido ou ausente."},
        {false, "52998224725", "O CNPJ do pagador é inválido ou ausente."},
    };
    // One invoice serves every bank and case, since no refusal may leave something behind that
    // would affect the next.
    const int idFatura = fatura(QDate(2025, 4, 1), Money::fromCents(1000));
    for (const Membro& b : bancos()) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(b.palavra) + " " + c.documento);
            QString erro;
            // The bank's word starts with a space, so joining it to "BOLETO ADM" gives a whole
            // settings prefix such as "BOLETO ADM BRADESCO".
            EXPECT_FALSE(b.gerar({idFatura, idLogradouro_, c.pessoaFisica, QStringLiteral("Fulano"),
                                  QString::fromLatin1(c.documento), QStringLiteral("1"), 1,
                                  QStringLiteral("BOLETO ADM") + QString::fromLatin1(b.palavra)},
                                 erro));
            EXPECT_EQ(erro, QString::fromUtf8(c.mensagem));
            nadaGravado(QString::fromLatin1(b.tabela), 0);
        }
    }
    // A company with a valid CNPJ is accepted.
    QString erro;
    // The positive control: with the same invoice and street, only the document differs from the
    // refused calls, so it was the document that stopped them.
    EXPECT_TRUE(boleto::GerarBoletoBradesco({idFatura, idLogradouro_, false, QStringLiteral("Empresa"), kCnpj,
                                             QStringLiteral("1"), 1, QStringLiteral("BOLETO ADM BRADESCO")},
                                            erro))
        << erro.toStdString();
    EXPECT_EQ(ultimo(QStringLiteral("braBoleto")).valor("flSacadoPessoaFisica").toInt(), 0);
}

// The stored code has digits only. A code that is Null, empty, a lone hyphen or all zeros counts
// as absent and is replaced by the deployment's default.
TEST_P(BoletoGenerationTest, PostalCodeOfThePayer)
{
    struct Caso {
        QVariant cep;
        const char* armazenado;
        const char* uf;
    };
    // The state changes together with the code: although the street is in São Paulo, the default
    // 60000000 is stored with CE, so that code and state do not contradict each other.
    const std::vector<Caso> casos{
        {QStringLiteral("01310-100"), "01310100", "SP"}, {QStringLiteral("00000-000"), "60000000", "CE"},
        {QStringLiteral("00000000"), "60000000", "CE"},  {QStringLiteral("-"), "60000000", "CE"},
        {QStringLiteral(""), "60000000", "CE"},          {QVariant(), "60000000", "CE"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cep.toString().toStdString());
        QString erro;
        // Each case gets a street row of its own, as the postal code is read from the street and
        // not passed with the payer.
        ASSERT_TRUE(
            gera(banco(" BRADESCO"), fatura(QDate(2025, 4, 1), Money::fromCents(1000)), logradouro(c.cep), erro))
            << erro.toStdString();
        const Linha l = ultimo(QStringLiteral("braBoleto"));
        EXPECT_EQ(l.texto("cdCEPSacado"), c.armazenado);
        EXPECT_EQ(l.texto("cdUFSacado"), c.uf);
    }
}

// The default is asked for only when it is needed, so a deployment without it can still bill
// payers who have a postal code. The test fails first with a payer who needs it and then succeeds
// with one who does not.
TEST_P(BoletoGenerationTest, MissingDefaultPostalCodeFailsNamingTheSetting)
{
    setting(boleto::kDefaultPostalCodeSetting, QString());
    const int idFatura = fatura(QDate(2025, 4, 1), Money::fromCents(1000));
    QString erro;
    EXPECT_FALSE(gera(banco(" BRADESCO"), idFatura, logradouro(QStringLiteral("00000-000")), erro));
    // The message has to name both the key and the ini file, because this value does not live
    // among the database parameters that the other messages point to.
    EXPECT_TRUE(erro.contains(QStringLiteral("CEPPadrao"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Implantacao.ini"))) << erro.toStdString();
    nadaGravado(QStringLiteral("braBoleto"), 0);
    // Grafeno always needs it.
    EXPECT_FALSE(gera(banco(" GRAFENO"), idFatura, idLogradouro_, erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("CEPPadrao"))) << erro.toStdString();
    nadaGravado(QStringLiteral("graBoleto"), 0);
    // A payer with a postal code of his own does not need it.
    EXPECT_TRUE(gera(banco(" BRADESCO"), idFatura, idLogradouro_, erro)) << erro.toStdString();

    // A default that is present but too short is another failure with its own message: "6000" has
    // four digits where eight are required.
    setting(boleto::kDefaultPostalCodeSetting, QStringLiteral("6000"));
    EXPECT_FALSE(gera(banco(" GRAFENO"), idFatura, idLogradouro_, erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("8 dígitos"))) << erro.toStdString();
}

// Branch 93 replaces the six instruction lines whichever the bank, while the rest still comes from
// the bank's own settings. The other tests run at branch 1 and see the ordinary lines.
TEST_P(BoletoGenerationTest, Branch93TakesTheQuelmiraInstructionsAtEveryBank)
{
    chavePixSafra(1);
    for (const Membro& b : bancos()) {
        SCOPED_TRACE(b.palavra);
        QString erro;
        ASSERT_TRUE(gera(b, fatura(QDate(2025, 4, 1), Money::fromCents(1000)), idLogradouro_, erro, 93))
            << erro.toStdString();
        const Linha l = ultimo(QString::fromLatin1(b.tabela));
        // The column name is built with its number and therefore looked up directly; it is written
        // in lower case, as the map's keys are.
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(l.campos.value(QStringLiteral("dsinstrucoes%1").arg(i)).toString(),
                      QStringLiteral("Quelmira %1").arg(i));
        // The issuing branch is stored as given: the special texts do not change who issued the
        // boleto.
        EXPECT_EQ(l.valor("idFilialEmite").toInt(), 93);
    }
}

TEST_P(BoletoGenerationTest, GrafenoMovesCloseDueDatesAndDropsAccents)
{
    const Membro& grafeno = banco(" GRAFENO");
    // Due dates are counted from the pinned server clock, so the cases give the same result
    // whatever day the test runs.
    const QDate hoje = kAgora.date();
    struct Caso {
        int dias;     // invoice due so many days from the server's date
        int esperado; // boleto due so many days from it
    };
    // Five days ahead is the earliest due date. Due in 3 days moves to 5, 5 and 6 stay on either
    // side of the limit, 10 is left alone, and an invoice 30 days overdue also lands on day 5.
    for (const Caso c : {Caso{3, 5}, Caso{5, 5}, Caso{6, 6}, Caso{10, 10}, Caso{-30, 5}}) {
        SCOPED_TRACE(c.dias);
        const int idFatura = fatura(hoje.addDays(c.dias), Money::fromCents(2500));
        QString erro;
        ASSERT_TRUE(gera(grafeno, idFatura, idLogradouro_, erro)) << erro.toStdString();
        const Linha l = ultimo(QStringLiteral("graBoleto"));
        const QDate esperado = hoje.addDays(c.esperado);
        EXPECT_EQ(db::asDate(l.valor("dtVencimento")), esperado);
        EXPECT_EQ(db::asDate(l.valor("dtDocumento")), esperado);
        // Characters 5 to 8, counted from 0, come after the bank, the currency and the check digit
        // and hold the factor. It must be that of the moved date, or the barcode and the printed
        // date would disagree.
        EXPECT_EQ(l.texto("cdCodBarras").mid(5, 4), boleto::CalculaFatorVencimento(esperado));
        // The invoice keeps its own due date.
        EXPECT_EQ(db::asDate(db().scalar(QStringLiteral("SELECT dtVencimento FROM cntFatura WHERE idFatura = :f"),
                                         {{":f", idFatura}})),
                  hoje.addDays(c.dias));
    }

    QString erro;
    // Due in 20 days, well past the five-day limit, so only the texts are being tested here.
    ASSERT_TRUE(gera(grafeno, fatura(hoje.addDays(20), Money::fromCents(100)),
                     logradouro(QStringLiteral("01310-100"), QStringLiteral("Praça da Sé")), erro, 1,
                     QStringLiteral("José Conceição D'Ávila")))
        << erro.toStdString();
    const Linha l = ultimo(QStringLiteral("graBoleto"));
    // Accents and cedilla become plain letters, but the apostrophe stays: the rule strips accents
    // and is not a filter on punctuation.
    EXPECT_EQ(l.texto("nmSacado"), "Jose Conceicao D'Avila");
    EXPECT_EQ(l.texto("nmEnderecoSacado"), "Praca da Se");
    EXPECT_EQ(l.texto("nmCidadeSacado"), "Sao Paulo");
    // The beneficiary's name, which comes from the settings, is put through the same conversion as
    // the payer's texts.
    EXPECT_EQ(l.texto("nmCedente"), "Funeraria Exemplo Ltda");
    EXPECT_EQ(l.texto("cdCEPSacado"), "60000000") << "Grafeno always stores the default postal code";
    EXPECT_EQ(l.texto("cdUFSacado"), "CE");
}

TEST_P(BoletoGenerationTest, PayerTextsAreStoredAsTyped)
{
    QString erro;
    // Holds a quote and SQL text on purpose. The name has to travel as a bound value: pasted into
    // the statement it would end the literal early, and the stored name could not match.
    const QString nome = QStringLiteral("João D'Ávila'); DELETE FROM braBoleto; --");
    ASSERT_TRUE(
        gera(banco(" BRADESCO"), fatura(QDate(2025, 4, 1), Money::fromCents(1000)), idLogradouro_, erro, 1, nome))
        << erro.toStdString();
    // Spaces around the name are trimmed and the rest is kept, so "  Ana  " is read back as "Ana".
    ASSERT_TRUE(gera(banco(" BRADESCO"), fatura(QDate(2025, 4, 1), Money::fromCents(1000)), idLogradouro_, erro, 1,
                     QStringLiteral("  Ana  ")))
        << erro.toStdString();
    // Two rows show that the SQL text inside the first name was stored and not run.
    EXPECT_EQ(contaLinhas(QStringLiteral("braBoleto")), 2);
    db::Query q(db(), QStringLiteral("SELECT nmSacado FROM braBoleto ORDER BY idBoleto"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("nmSacado"), nome);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("nmSacado"), "Ana");
    // A name longer than the column is cut to it, as the boleto prints it.
    const QString longo = QString(60, u'N');
    // The name has 60 letters and the column holds 50. PostgreSQL refuses a text that is too long
    // while SQLite does not enforce the length, so the cut has to happen before the insert for
    // both engines to agree.
    ASSERT_TRUE(
        gera(banco(" BRADESCO"), fatura(QDate(2025, 4, 1), Money::fromCents(1000)), idLogradouro_, erro, 1, longo))
        << erro.toStdString();
    EXPECT_EQ(ultimo(QStringLiteral("braBoleto")).texto("nmSacado"), longo.left(50));
}

TEST_P(BoletoGenerationTest, InvoiceOrStreetNotFound)
{
    QString erro;
    // The id is far above those this fresh database has handed out. The message repeats it, so a
    // caller working through many invoices can tell which one is absent.
    EXPECT_FALSE(gera(banco(" BRADESCO"), 999999, idLogradouro_, erro));
    EXPECT_EQ(erro, "A fatura 999999 não foi encontrada.");
    EXPECT_FALSE(gera(banco(" BRADESCO"), fatura(QDate(2025, 4, 1), Money::fromCents(1000)), 888888, erro));
    EXPECT_EQ(erro, "O logradouro 888888 do endereço do pagador não foi encontrado.");
    nadaGravado(QStringLiteral("braBoleto"), 0);
}

TEST_P(BoletoGenerationTest, EmptyOrMalformedSettingNamesTheKey)
{
    const int idFatura = fatura(QDate(2025, 4, 1), Money::fromCents(1000));
    // A key without a row, an agency without its "-digit" part, an account with a letter in it and
    // an empty portfolio. The same "12345" is a good agency for Safra, so the format is checked by
    // bank and not by one common rule.
    const std::vector<ChaveRuim> casos{
        {"BOLETO ADM BRADESCO - Cód. Agência", QVariant()},
        {"BOLETO ADM BRADESCO - Cód. Agência", QStringLiteral("12345")},
        {"BOLETO ADM BRADESCO - Conta do Cedente", QStringLiteral("12A45-6")},
        {"BOLETO ADM BRADESCO - Carteira", QStringLiteral("")},
    };
    for (const ChaveRuim& c : casos)
        falhaNomeandoAChave(banco(" BRADESCO"), idFatura, c);
    // The species is stored as a real number but must be whole; 2.5 is refused by name and not
    // rounded to 2.
    parametroReal(QStringLiteral("BOLETO ADM BB - Num. Espécie Doc."), 2.5);
    QString erro;
    EXPECT_FALSE(gera(banco(" BB"), idFatura, idLogradouro_, erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("\"BOLETO ADM BB - Num. Espécie Doc.\""))) << erro.toStdString();
    removeParametro(QStringLiteral("BOLETO ADM BB - Convênio"));
    // The species is made good again before the second attempt, which leaves the removed agreement
    // number as the only cause that the message can name.
    parametroReal(QStringLiteral("BOLETO ADM BB - Num. Espécie Doc."), 2);
    EXPECT_FALSE(gera(banco(" BB"), idFatura, idLogradouro_, erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("\"BOLETO ADM BB - Convênio\""))) << erro.toStdString();
    nadaGravado(QStringLiteral("bbBoleto"), 0);
}

// Santander's failures end as the family's: the key named, nothing stored, the number given back.
TEST_P(BoletoGenerationTest, SantanderFailuresNameTheCauseAndStoreNothing)
{
    const Membro& santander = banco(" SANTANDER");
    const int idFatura = fatura(QDate(2025, 4, 1), Money::fromCents(1000));
    QString erro;
    EXPECT_FALSE(gera(santander, 999999, idLogradouro_, erro));
    EXPECT_EQ(erro, "A fatura 999999 não foi encontrada.");
    EXPECT_FALSE(gera(santander, idFatura, 888888, erro));
    EXPECT_EQ(erro, "O logradouro 888888 do endereço do pagador não foi encontrado.");
    nadaGravado(QStringLiteral("sanBoleto"), 0);

    // The agreement number fails when it has no row, when it holds a letter, and when it has eight
    // digits, one more than the seeded 1234567.
    const std::vector<ChaveRuim> casos{
        {"BOLETO ADM SANTANDER - Convênio", QVariant()},
        {"BOLETO ADM SANTANDER - Convênio", QStringLiteral("12A4567")},
        {"BOLETO ADM SANTANDER - Convênio", QStringLiteral("12345678")},
    };
    for (const ChaveRuim& c : casos)
        falhaNomeandoAChave(santander, idFatura, c);

    setting(boleto::kDefaultPostalCodeSetting, QString());
    EXPECT_FALSE(gera(santander, idFatura, logradouro(QStringLiteral("00000-000")), erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("CEPPadrao"))) << erro.toStdString();
    nadaGravado(QStringLiteral("sanBoleto"), 0);
    // Written with a hyphen, the form in which postal codes are usually typed, and put back so
    // that the last step runs with complete settings.
    setting(boleto::kDefaultPostalCodeSetting, QStringLiteral("60000-000"));

    ASSERT_TRUE(gera(santander, idFatura, idLogradouro_, erro)) << erro.toStdString();
    // After all the refusals above, the first stored boleto still takes number 1: none of them
    // used up a number.
    EXPECT_EQ(ultimo(QStringLiteral("sanBoleto")).texto("nnNossoNumero"), "1");
}

// A due date before 03/07/2000 would give a factor below 1000, which readers take for a
// boleto without a due date: refused, nothing stored.
TEST_P(BoletoGenerationTest, ADueDateBeforeJuly2000IsRefused)
{
    QString erro;
    // 02/07/2000 is one day short: its factor would be 999, so this case and the next one sit on
    // either side of the limit.
    EXPECT_FALSE(gera(banco(" BRADESCO"), fatura(QDate(2000, 7, 2), Money::fromCents(1000)), idLogradouro_, erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("03/07/2000"))) << erro.toStdString();
    nadaGravado(QStringLiteral("braBoleto"), 0);
    ASSERT_TRUE(gera(banco(" BRADESCO"), fatura(QDate(2000, 7, 3), Money::fromCents(1000)), idLogradouro_, erro))
        << erro.toStdString();
    // The first accepted day gives exactly 1000, the smallest factor with four digits.
    EXPECT_EQ(ultimo(QStringLiteral("braBoleto")).texto("cdCodBarras").mid(5, 4), "1000");
}

// Each bank id of the dispatch reaches its own generator with its own word: the boleto lands
// in that bank's table with the instruction lines of "BOLETO ADM" and that word. Ids without a
// generator (the cemetery sets, the tables that are only cancelled, unknown ids) run nothing.
TEST_P(BoletoGenerationTest, TheDispatchSendsEachBankIdToItsGeneratorAndWord)
{
    // Itaú is not among the seven banks the fixture seeds, so its beneficiary settings and
    // instruction lines are written here before the dispatch can reach it.
    const QString itau = QStringLiteral("BOLETO ADM ITAU");
    for (const auto& [sufixo, valor] : std::vector<std::pair<const char*, const char*>>{
             {" - Cód. Agência", "1500"}, {" - Conta do Cedente", "12345-8"}, {" - Carteira", "109"}}) {
        parametro(itau + QString::fromUtf8(sufixo), QString::fromLatin1(valor));
    }
    // Each line ends in " ITAU" like those of the seeded banks, since the check below recognises a
    // bank by the end of its first instruction line.
    for (int i = 1; i <= 6; ++i)
        parametro(itau + QStringLiteral(" - Instrucoes%1").arg(i), QStringLiteral("Instrução %1 ITAU").arg(i));
    db().exec(QStringLiteral("UPDATE cntParametro SET vlBoolean = 0 WHERE idParametro = 9054"));

    struct Caso {
        int idBanco;
        const char* tabela;
        const char* palavra;
    };
    // Maps the bank id to its table and word; the ids are not consecutive, and the gaps are
    // covered by the second loop.
    const std::vector<Caso> despachados{
        {2, "braBoleto", " BRADESCO"},   {3, "itauBoleto", " ITAU"},   {4, "bbBoleto", " BB"},
        {5, "sanBoleto", " SANTANDER"},  {9, "graBoleto", " GRAFENO"}, {13, "safraBoleto", " SAFRA"},
        {14, "sofisaBoleto", " SOFISA"}, {15, "c6Boleto", " C6"},
    };
    // Adds up the rows of every boleto table, so a boleto stored in the wrong bank's table is
    // noticed as well as one stored twice.
    const auto total = [this] {
        int n = 0;
        for (const boleto::BancoBoleto& b : boleto::bancosBoleto())
            n += contaLinhas(b.boleto);
        return n;
    };
    for (const Caso& c : despachados) {
        SCOPED_TRACE(c.idBanco);
        const int idFatura = fatura(QDate(2025, 4, 1), Money::fromCents(1000));
        const int antes = total();
        QString erro = QStringLiteral("antes");
        // The prefix is passed without a bank word. The dispatch adds it, so a caller who sends
        // "BOLETO ADM BRADESCO" here would have the word twice.
        ASSERT_TRUE(boleto::GerarBoletoUnificado(c.idBanco,
                                                 {idFatura, idLogradouro_, true, QStringLiteral("Maria da Silva"), kCpf,
                                                  QStringLiteral("1"), 1, QStringLiteral("BOLETO ADM")},
                                                 erro))
            << erro.toStdString();
        EXPECT_TRUE(erro.isEmpty());
        EXPECT_EQ(total(), antes + 1) << "one boleto, in one table";
        const Linha l = ultimo(QString::fromLatin1(c.tabela));
        EXPECT_EQ(l.valor("idFatura").toInt(), idFatura);
        // The table proves which generator ran, and this proves which settings it read: a
        // generator given another bank's word would store that bank's line.
        EXPECT_TRUE(l.texto("dsInstrucoes1").endsWith(QString::fromLatin1(c.palavra)))
            << l.texto("dsInstrucoes1").toStdString();
    }
    for (const int idBanco : {0, 1, 6, 7, 8, 10, 16, 17, 18, 19, 20, -1}) {
        SCOPED_TRACE(idBanco);
        const int antes = total();
        QString erro = QStringLiteral("antes");
        // An id without a generator answers false with an empty message, unlike a refused boleto,
        // whose message says why. Callers have to look at the result and not just at the text.
        EXPECT_FALSE(boleto::GerarBoletoUnificado(idBanco,
                                                  {fatura(QDate(2025, 4, 1), Money::fromCents(1000)), idLogradouro_,
                                                   true, QStringLiteral("Maria da Silva"), kCpf, QStringLiteral("1"), 1,
                                                   QStringLiteral("BOLETO ADM")},
                                                  erro));
        EXPECT_TRUE(erro.isEmpty());
        EXPECT_EQ(total(), antes);
    }
}

// A trigger that makes the draw of the our-number, the insert of the boleto row or the insert
// of its movement fail with an error, or skip the row so that the procedure answers Retorno -1.
void falhaEm(db::Connection& c, const QString& tabela, const QString& evento, bool erro)
{
    // In SQLite, RAISE(ABORT) makes the statement fail with the given text, while RAISE(IGNORE)
    // drops the row silently, so the caller sees a statement that worked and wrote nothing.
    if (c.engine() == db::Engine::Sqlite) {
        c.exec(QStringLiteral("CREATE TRIGGER trFalha BEFORE %1 ON %2 BEGIN SELECT RAISE(%3); END")
                   .arg(evento, tabela, erro ? QStringLiteral("ABORT, 'falha provocada'") : QStringLiteral("IGNORE")));
    } else {
        // PostgreSQL needs a function behind the trigger. Raising an exception fails the
        // statement, and returning NULL from a BEFORE row trigger skips the row without an error.
        // OR REPLACE lets the function of an earlier case be overwritten, as semFalha drops only
        // the trigger.
        c.exec(QStringLiteral(
                   "CREATE OR REPLACE FUNCTION fnFalha() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %1 END $$")
                   .arg(erro ? QStringLiteral("RAISE EXCEPTION 'falha provocada';") : QStringLiteral("RETURN NULL;")));
        // The trigger has the same name on both engines and for every table, so falhaEm and
        // semFalha have to be called in pairs.
        c.exec(QStringLiteral("CREATE TRIGGER trFalha BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION fnFalha()")
                   .arg(evento, tabela));
    }
}

void semFalha(db::Connection& c, const QString& tabela)
{
    // SQLite trigger names belong to the whole database and are dropped by name alone; in
    // PostgreSQL they belong to a table, which has to be named.
    c.exec(c.engine() == db::Engine::Sqlite ? QStringLiteral("DROP TRIGGER trFalha")
                                            : QStringLiteral("DROP TRIGGER trFalha ON %1").arg(tabela));
}

// Breaks each of the three writes in turn (number, boleto, movement), once with an error and once
// with a row silently skipped. The later the step, the more there is to undo: when the movement
// fails, both the boleto and the drawn number already exist.
TEST_P(BoletoGenerationTest, FailedStepLeavesNothingAndGivesTheNumberBack)
{
    struct Caso {
        const char* tabela;
        const char* evento;
        bool erro;
        const char* mensagem;
    };
    // An error carries the database's own text to the caller. A skipped row raises nothing, so the
    // generator has to notice it from the absent result, and each step then has its own message.
    const std::vector<Caso> casos{
        {"boletoOurNumberCounter", "UPDATE", true, "falha provocada"},
        {"boletoOurNumberCounter", "UPDATE", false, "A tabela braBoleto não tem contador de nosso número."},
        {"braBoleto", "INSERT", true, "falha provocada"},
        {"braBoleto", "INSERT", false, "O procedimento SPIbraBoleto não concluiu a gravação (Retorno -1)."},
        {"braBoletoArquivoRemessa", "INSERT", true, "falha provocada"},
        {"braBoletoArquivoRemessa", "INSERT", false, "SPIbraBoleto gravou o boleto sem o seu movimento de remessa"},
    };
    const int idFatura = fatura(QDate(2025, 4, 1), Money::fromCents(1000));
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabela) + " " + c.evento + (c.erro ? " error" : " -1"));
        falhaEm(db(), QString::fromLatin1(c.tabela), QString::fromLatin1(c.evento), c.erro);
        QString erro;
        EXPECT_FALSE(gera(banco(" BRADESCO"), idFatura, idLogradouro_, erro));
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.mensagem))) << erro.toStdString();
        nadaGravado(QStringLiteral("braBoleto"), 0);
        // Dropped inside the loop, or the next falhaEm would collide with the trigger's name and
        // later cases would fail at the wrong step.
        semFalha(db(), QString::fromLatin1(c.tabela));
    }
    QString erro;
    ASSERT_TRUE(gera(banco(" BRADESCO"), idFatura, idLogradouro_, erro)) << erro.toStdString();
    // Six failed attempts, four of them after a draw, and the first success still takes number 1.
    EXPECT_EQ(ultimo(QStringLiteral("braBoleto")).texto("nnNossoNumero"), "1");
}

// The last our-number a table's column holds is still drawn; the next one is refused with the
// reason, never stored cut short, and nothing of the boleto stays.
TEST_P(BoletoGenerationTest, AnOurNumberWiderThanItsColumnIsRefused)
{
    // Three banks, each tested against the width of its own column, which is taken from the
    // table's description and not written here.
    for (const char* palavra : {" BRADESCO", " SAFRA", " C6"}) {
        const Membro& membro = banco(palavra);
        const QString tabela = QString::fromLatin1(membro.tabela);
        SCOPED_TRACE(membro.tabela);
        const boleto::BancoBoleto& t = boleto::bancoDaTabela(tabela);
        // As many nines as the column has digits: width 11 gives 99999999999, too large for a
        // 32-bit integer.
        const qlonglong ultimoQueCabe = QString(t.nossoNumeroWidth, u'9').toLongLong();
        // One before the last, so that the first generation takes the highest number that fits and
        // the second has none left.
        fixaContador(tabela, ultimoQueCabe - 1);
        QString erro;
        ASSERT_TRUE(gera(membro, fatura(QDate(2025, 4, 1), Money::fromCents(1000)), idLogradouro_, erro))
            << erro.toStdString();
        EXPECT_EQ(ultimo(tabela).texto("nnNossoNumero"), QString::number(ultimoQueCabe));
        const int antes = contaLinhas(tabela);
        EXPECT_FALSE(gera(membro, fatura(QDate(2025, 4, 1), Money::fromCents(1000)), idLogradouro_, erro));
        EXPECT_EQ(erro, QStringLiteral("Os nossos números da tabela %1 se esgotaram (%2 dígitos).")
                            .arg(tabela)
                            .arg(t.nossoNumeroWidth));
        EXPECT_EQ(contaLinhas(tabela), antes);
        // Each boleto has one movement, so the count of boletos also serves for the movement
        // table.
        EXPECT_EQ(contaLinhas(tabela + QStringLiteral("ArquivoRemessa")), antes);
        // The refused draw must not move the counter past the limit, otherwise the counter would
        // hold a number that no boleto carries.
        EXPECT_EQ(contador(tabela), ultimoQueCabe);
    }
}

// The procedure that stores a whole boleto called with no transaction open: a row whose
// movement does not go in does not stay either.
TEST_P(BoletoGenerationTest, AWholeBoletoStoredAloneKeepsItsRowAndMovementTogether)
{
    const int idFatura = fatura(QDate(2025, 4, 1), Money::fromCents(1000));
    // Calls the procedure with a number chosen by the test, without going through the draw; that
    // is why the counter is still expected at 0 afterwards. The procedure object is returned so
    // that its outputs can be read.
    const auto insere = [&](const QString& nossoNumero) {
        db::StoredProc sp(db(), QStringLiteral("SPIbraBoleto"));
        sp.setParam(QStringLiteral("@idFatura"), idFatura)
            .setParam(QStringLiteral("@nnNossoNumero"), nossoNumero)
            .setParam(QStringLiteral("@vlDocumento"), QVariant::fromValue(Money::fromCents(1000)))
            .setParam(QStringLiteral("@flImpresso"), false)
            .setParam(QStringLiteral("@cdMovimento"), QStringLiteral("01"))
            .setParam(QStringLiteral("@dtMovimento"), kAgora)
            .setParam(QStringLiteral("@idUsuarioMovimento"), 1);
        sp.ExecProc();
        return sp;
    };
    // The point of the test depends on this: with an outer transaction open, its rollback could
    // hide that the procedure itself had left the row.
    ASSERT_EQ(db().transactionDepth(), 0);
    falhaEm(db(), QStringLiteral("braBoletoArquivoRemessa"), QStringLiteral("INSERT"), false);
    // The trigger skips the movement without an error, so the exception has to come from the
    // procedure noticing that the movement was not written.
    EXPECT_THROW(insere(QStringLiteral("5")), db::DbError);
    semFalha(db(), QStringLiteral("braBoletoArquivoRemessa"));
    nadaGravado(QStringLiteral("braBoleto"), 0);

    const db::StoredProc sp = insere(QStringLiteral("6"));
    EXPECT_EQ(sp.Retorno(), 1);
    const int idBoleto = sp.output(QStringLiteral("idBoleto")).toInt();
    // Looks the movement up by the key the procedure returned and compares its boleto, which
    // checks both outputs against each other and against the stored row.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT idBoleto FROM braBoletoArquivoRemessa WHERE idBoletoArquivoRemessa = "
                                         ":m AND cdMovimento = '01' AND idArquivoRemessa IS NULL"),
                          {{":m", sp.output(QStringLiteral("idBoletoArquivoRemessa"))}})
                  .toInt(),
              idBoleto);
    EXPECT_EQ(ultimo(QStringLiteral("braBoleto")).texto("nnNossoNumero"), "6");
}

// Boletos of one batch: each reads its own invoice and draws its own number; the settings and
// the address come from the batch's first read while the bank, prefix, instruction lines and
// street stay the same, and are read anew when one of them changes. A failed boleto leaves
// nothing for the next one.
TEST_P(BoletoGenerationTest, ABatchReadsTheSettingsAndTheAddressOncePerPayer)
{
    const QString cedente = QStringLiteral("BOLETO ADM BRADESCO - Cedente");
    const QString agencia = QStringLiteral("BOLETO ADM BRADESCO - Cód. Agência");
    const QVariant cedenteAntes =
        db().scalar(QStringLiteral("SELECT vlTexto FROM cntParametro WHERE nmParametro = :n"), {{":n", cedente}});
    // A second street for the same payer: changing only the address must be enough to make the
    // batch read again.
    const int outraRua = logradouro(QStringLiteral("04001-000"), QStringLiteral("Rua Vergueiro"));
    // One batch lives through all the cases, so their order matters: what each one reads depends
    // on what the case before it left in the batch.
    boleto::GenerationBatch lote;
    struct Caso {
        const char* caso;
        QDate vencimento;
        qint64 centavos;
        int rua;
        int filial;
        QVariant novoCedente;   // set before the boleto; invalid: left as it is
        QVariant novaAgencia;   // the same
        const char* erro;       // empty: generated
        const char* nmCedente;  // what the boleto stores
        const char* endereco;   // its payer's street
        const char* instrucao1; // its first instruction line
    };
    const QString antes = cedenteAntes.toString().trimmed();
    // The second case changes the beneficiary in the database but must still store the old name,
    // as bank, prefix, lines and street are the same. The third changes the street and so picks up
    // "Outro Cedente". The fifth goes back to the first street and branch, reads anew and meets
    // the malformed agency; the sixth repeats its key with the agency corrected and must succeed,
    // which shows that the failed read was not kept.
    const std::vector<Caso> casos{
        {"first", QDate(2025, 4, 1), 1000, idLogradouro_, 1, QVariant(), QVariant(), "", "", "Avenida Paulista",
         "Instrução 1 BRADESCO"},
        {"the same payer keeps the first read", QDate(2025, 5, 1), 2000, idLogradouro_, 1,
         QStringLiteral("Outro Cedente"), QVariant(), "", "", "Avenida Paulista", "Instrução 1 BRADESCO"},
        {"another street reads anew", QDate(2025, 6, 1), 3000, outraRua, 1, QVariant(), QVariant(), "", "Outro Cedente",
         "Rua Vergueiro", "Instrução 1 BRADESCO"},
        {"the branch of its own lines reads anew", QDate(2025, 7, 1), 4000, outraRua, 93, QVariant(), QVariant(), "",
         "Outro Cedente", "Rua Vergueiro", "Quelmira 1"},
        {"a malformed agency fails", QDate(2025, 8, 1), 5000, idLogradouro_, 1, QVariant(), QStringLiteral("12345"),
         "\"BOLETO ADM BRADESCO - Cód. Agência\"", "", "", ""},
        {"and is not kept", QDate(2025, 9, 1), 6000, idLogradouro_, 1, QVariant(), QStringLiteral("1234-5"), "",
         "Outro Cedente", "Avenida Paulista", "Instrução 1 BRADESCO"},
    };
    int gerados = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // Written before the generation and left in place for the later cases, which is how the
        // new name can show up two boletos after the change was made.
        if (c.novoCedente.isValid())
            parametro(cedente, c.novoCedente);
        if (c.novaAgencia.isValid())
            parametro(agencia, c.novaAgencia);
        const int idFatura = fatura(c.vencimento, Money::fromCents(c.centavos));
        QString erro;
        const bool gerou = boleto::GerarBoletoUnificado(2,
                                                        {idFatura, c.rua, true, QStringLiteral("Maria da Silva"), kCpf,
                                                         QStringLiteral("123"), c.filial, QStringLiteral("BOLETO ADM")},
                                                        lote, erro);
        // A first character other than the terminator means that a failure is expected and holds
        // the text to look for in the message.
        if (*c.erro) {
            EXPECT_FALSE(gerou);
            EXPECT_TRUE(erro.contains(QString::fromUtf8(c.erro))) << erro.toStdString();
            EXPECT_EQ(contaLinhas(QStringLiteral("braBoleto")), gerados);
            continue;
        }
        ASSERT_TRUE(gerou) << erro.toStdString();
        ++gerados;
        const Linha l = ultimo(QStringLiteral("braBoleto"));
        EXPECT_EQ(l.valor("idFatura").toInt(), idFatura);
        // The expected number counts only the successes, so the failed fifth case must not leave a
        // gap: the sixth boleto takes number 5.
        EXPECT_EQ(l.texto("nnNossoNumero"), QString::number(gerados));
        EXPECT_EQ(l.valor("vlDocumento").toLongLong(), c.centavos);
        EXPECT_EQ(db::asDate(l.valor("dtVencimento")), c.vencimento);
        EXPECT_EQ(db::asDateTime(l.valor("dtEmissao")), kAgora);
        // An empty expected name means the one seeded before the first case. Both sides are
        // trimmed, so padding does not matter.
        EXPECT_EQ(l.texto("nmCedente").trimmed(), *c.nmCedente ? QString::fromUtf8(c.nmCedente) : antes);
        EXPECT_TRUE(l.texto("nmEnderecoSacado").contains(QString::fromUtf8(c.endereco)))
            << l.texto("nmEnderecoSacado").toStdString();
        EXPECT_EQ(l.texto("dsInstrucoes1"), QString::fromUtf8(c.instrucao1));
        EXPECT_EQ(l.valor("idFilialEmite").toInt(), c.filial);
    }
    // A missing invoice is named as such when the batch holds the rest.
    QString erro;
    // Settings and address are already held from the last case, so only the invoice has to be
    // read. Its absence must still give the same message as outside a batch, not a success built
    // on kept values.
    EXPECT_FALSE(boleto::GerarBoletoUnificado(2,
                                              {999999, idLogradouro_, true, QStringLiteral("Maria da Silva"), kCpf,
                                               QStringLiteral("123"), 1, QStringLiteral("BOLETO ADM")},
                                              lote, erro));
    EXPECT_EQ(erro, "A fatura 999999 não foi encontrada.");
    EXPECT_EQ(contaLinhas(QStringLiteral("braBoletoArquivoRemessa")), gerados);
    parametro(cedente, cedenteAntes);
}

// A batch keeps one plan for each of its boletos' statements on PostgreSQL while it lives and
// gives the session back its plans for each run's values when it ends, also after a boleto of
// it failed; the numbers go on without gaps or repeats either way.
TEST_P(BoletoGenerationTest, ABatchKeepsItsPlansWhileItLivesAndNoLonger)
{
    // SHOW plan_cache_mode exists only on PostgreSQL, so each call of modo is guarded by this
    // flag. On SQLite the test still checks the numbering.
    const bool servidor = db().engine() == db::Engine::Postgres;
    const auto modo = [this] { return db().scalar(QStringLiteral("SHOW plan_cache_mode")).toString(); };
    // Hides the fixture's gera on purpose: this one goes through the dispatch with a batch, which
    // the helper does not take.
    const auto gera = [this](boleto::GenerationBatch& lote, int idFatura, QString& erro) {
        return boleto::GerarBoletoUnificado(2,
                                            {idFatura, idLogradouro_, true, QStringLiteral("Maria da Silva"), kCpf,
                                             QStringLiteral("123"), 1, QStringLiteral("BOLETO ADM")},
                                            lote, erro);
    };
    {
        // The block sets the batch's lifetime: its destructor runs at the closing brace, and the
        // session's plan mode is checked right after it.
        boleto::GenerationBatch lote;
        QString erro;
        for (int i = 1; i <= 3; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(gera(lote, fatura(QDate(2025, 4, i), Money::fromCents(1000 * i)), erro)) << erro.toStdString();
            EXPECT_EQ(ultimo(QStringLiteral("braBoleto")).texto("nnNossoNumero"), QString::number(i));
            if (servidor) {
                // Asked again on each pass, so from the second pass on it also shows that the
                // failed boleto before it did not end the batch's mode.
                EXPECT_EQ(modo(), "force_generic_plan");
            }
            // A failure follows every success; the next pass expects the number i, so the failure
            // may not use one up.
            EXPECT_FALSE(gera(lote, 999999, erro));
            EXPECT_EQ(erro, "A fatura 999999 não foi encontrada.");
        }
    }
    if (servidor) {
        // The session must be back on plans made for each run's values, since later statements on
        // the same connection have nothing to do with the batch.
        EXPECT_EQ(modo(), "force_custom_plan");
    }
    QString erro;
    // Generated without a batch after the batch has ended: it takes 4, right after the batch's 1
    // to 3.
    ASSERT_TRUE(boleto::GerarBoletoUnificado(2,
                                             {fatura(QDate(2025, 5, 1), Money::fromCents(500)), idLogradouro_, true,
                                              QStringLiteral("Maria da Silva"), kCpf, QStringLiteral("123"), 1,
                                              QStringLiteral("BOLETO ADM")},
                                             erro))
        << erro.toStdString();
    EXPECT_EQ(ultimo(QStringLiteral("braBoleto")).texto("nnNossoNumero"), "4");
    EXPECT_EQ(contaLinhas(QStringLiteral("braBoletoArquivoRemessa")), 4);
}

TEST_P(BoletoGenerationTest, EveryBoletoTableRefusesADuplicateOurNumber)
{
    const int idFatura = fatura(QDate(2025, 4, 1), Money::fromCents(1000));
    for (const boleto::BancoBoleto& t : boleto::bancosBoleto()) {
        SCOPED_TRACE(t.boleto.toStdString());
        // Inserts directly, past the generators, so the refusal has to come from the table's own
        // constraint.
        const QString insere =
            QStringLiteral("INSERT INTO %1 (idFatura, nnNossoNumero) VALUES (:f, '77')").arg(t.boleto);
        db().exec(insere, {{":f", idFatura}});
        EXPECT_THROW(db().exec(insere, {{":f", idFatura}}), db::DbError);
        // A direct insert does not draw a number, so the counter is still at its starting value.
        EXPECT_EQ(contador(t.boleto), 0) << "every table has its counter";
    }
    // The PIX texts live on three tables only.
    for (const char* tabela : {"itauBoleto", "safraBoleto", "sanBoletoCemiterio"})
        EXPECT_NO_THROW(db().exec(QStringLiteral("UPDATE %1 SET codQrCode = 'x', codUrlQrCode = 'y'").arg(tabela)));
    // Here the statement fails because the table has no such column; with no row to change it
    // would otherwise succeed, as it does for the three tables above.
    EXPECT_THROW(db().exec(QStringLiteral("UPDATE braBoleto SET codQrCode = 'x'")), db::DbError);
}

// Two workstations generating at once: every our-number distinct, none failed.
TEST_P(BoletoGenerationTest, TwoConnectionsNeverDrawTheSameNumber)
{
    if (engine() != db::Engine::Postgres)
        GTEST_SKIP() << "two workstations meet on a database server";
    // Each station generates this many boletos, so 400 in total compete for one counter.
    constexpr int kPorEstacao = 200;
    std::vector<int> faturas;
    for (int i = 0; i < kPorEstacao * 2; ++i)
        faturas.push_back(fatura(QDate(2025, 4, 1), Money::fromCents(1000 + i)));
    const QString banco = db().database().databaseName();

    // Both threads count failures, hence the atomic. The messages need no lock because each
    // station writes only its own slot, which is read after both threads have ended.
    std::atomic<int> falhas{0};
    std::vector<QString> erros(2);
    const auto estacao = [&](int n) {
        // Opened inside the thread because a Qt database connection may be used only by the thread
        // that created it; the names differ because Qt registers connections by name.
        db::Connection conexao(QStringLiteral("estacao%1").arg(n));
        conexao.open(TestDatabase::postgresSettings(banco));
        // The environment stands on its own connection, user and settings, so the two stations
        // meet only in the database. The setting function gives the same postal code for whatever
        // key it is asked.
        boleto::GenerationEnvironment ambiente;
        ambiente.connection = &conexao;
        ambiente.idUsuario = n;
        ambiente.setting = [](const QString&) { return QStringLiteral("60000000"); };
        // One station takes the even positions and the other the odd ones, so no invoice is shared
        // and the counter is the point of contention.
        for (int i = n; i < kPorEstacao * 2; i += 2) {
            QString erro;
            if (!boleto::generateBoleto(boleto::bradescoDescription(),
                                        {faturas[i], idLogradouro_, true, QStringLiteral("Pagador"), kCpf,
                                         QStringLiteral("1"), 1, QStringLiteral("BOLETO ADM BRADESCO")},
                                        ambiente, erro)) {
                ++falhas;
                erros[n] = erro;
            }
        }
        conexao.close();
    };
    std::unique_ptr<QThread> a(QThread::create(estacao, 0));
    std::unique_ptr<QThread> b(QThread::create(estacao, 1));
    a->start();
    b->start();
    // Both waits come before the checks, as the threads use this function's local variables by
    // reference.
    a->wait();
    b->wait();
    EXPECT_EQ(falhas.load(), 0) << erros[0].toStdString() << erros[1].toStdString();
    // Counting distinct numbers is what proves there were no repeats; a plain count would not tell
    // them apart.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT nnNossoNumero) FROM braBoleto")).toInt(),
              kPorEstacao * 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM braBoletoArquivoRemessa")).toInt(), kPorEstacao * 2);
    // The counter ends at 400, as many as the boletos stored: no number was skipped either.
    EXPECT_EQ(contador(QStringLiteral("braBoleto")), kPorEstacao * 2);
}

// Boletos of one payer generated as a set: each stored as it would be alone, a refused one
// leaving its reason and its number to the next, the rest going; what the set cannot name (a
// missing street, a statement the database refuses) said for each as one by one says it, with
// nothing stored and the counter where it was.
TEST_P(BoletoGenerationTest, ASetOfBoletosGoesTogetherAndARefusedOneLeavesItsNumberToTheNext)
{
    // A street of 0 means the default one. All the boletos of a list share payer, street, branch
    // and prefix and differ only in their invoice.
    const auto argumentos = [this](const QList<int>& faturas, int rua = 0, const QString& cpf = kCpf) {
        QList<boleto::BoletoArguments> lista;
        for (const int idFatura : faturas)
            lista.append({idFatura, rua ? rua : idLogradouro_, true, QStringLiteral("Maria da Silva"), cpf,
                          QStringLiteral("123"), 1, QStringLiteral("BOLETO ADM")});
        return lista;
    };
    // Turns each result into "ok" or its message, so a whole set can be compared with one list,
    // order included.
    const auto resultados = [](const QList<boleto::GenerationResult>& lista) {
        QStringList textos;
        for (const boleto::GenerationResult& r : lista)
            textos << (r.generated ? QStringLiteral("ok") : r.Erro);
        return textos;
    };
    // Joins each boleto to its movement and writes the pair as one text, for example
    // "7:1:1000:01:-:42": invoice, our-number, cents, movement code, no remittance file, user. A
    // boleto without a movement would drop out of the list.
    const auto numeros = [this] {
        QStringList lista;
        db::Query q(db(),
                    QStringLiteral("SELECT B.idFatura, B.nnNossoNumero, B.vlDocumento, M.cdMovimento, "
                                   "M.idArquivoRemessa, M.idUsuarioMovimento FROM braBoleto B "
                                   "JOIN braBoletoArquivoRemessa M ON M.idBoleto = B.idBoleto ORDER BY B.idBoleto"));
        while (q.next())
            lista << QStringLiteral("%1:%2:%3:%4:%5:%6")
                         .arg(q.integer("idFatura"))
                         .arg(q.text("nnNossoNumero"))
                         .arg(q.integer("vlDocumento"))
                         .arg(q.text("cdMovimento"))
                         .arg(q.isNull("idArquivoRemessa") ? QStringLiteral("-") : q.text("idArquivoRemessa"))
                         .arg(q.integer("idUsuarioMovimento"));
        return lista;
    };
    const QString usuario = QString::number(kUsuario);

    // Four invoices: the second has no due date, the third does not exist.
    const int a = fatura(QDate(2025, 4, 1), Money::fromCents(1000));
    const int b = fatura(QDate(2025, 5, 1), Money::fromCents(2000));
    db().exec(QStringLiteral("UPDATE cntFatura SET dtVencimento = NULL WHERE idFatura = :f"), {{":f", b}});
    const int d = fatura(QDate(2025, 6, 1), Money::fromCents(4000));
    // The results come in the order of the arguments. The second and third are refused with their
    // own reasons, and the fourth still goes, with number 2 and not 4.
    EXPECT_EQ(resultados(boleto::GerarBoletosUnificado(2, argumentos({a, b, 999999, d}))),
              (QStringList{QStringLiteral("ok"), QStringLiteral("A fatura %1 não tem data de vencimento.").arg(b),
                           QStringLiteral("A fatura 999999 não foi encontrada."), QStringLiteral("ok")}));
    EXPECT_EQ(numeros(), (QStringList{QStringLiteral("%1:1:1000:01:-:%2").arg(a).arg(usuario),
                                      QStringLiteral("%1:2:4000:01:-:%2").arg(d).arg(usuario)}));
    EXPECT_EQ(contador(QStringLiteral("braBoleto")), 2);
    const Linha ultima = ultimo(QStringLiteral("braBoleto"));
    EXPECT_EQ(db::asDateTime(ultima.valor("dtEmissao")), kAgora);
    EXPECT_EQ(db::asDate(ultima.valor("dtVencimento")), QDate(2025, 6, 1));
    EXPECT_TRUE(ultima.texto("nmEnderecoSacado").contains(QStringLiteral("Avenida Paulista")));
    EXPECT_EQ(ultima.texto("dsInstrucoes1"), QStringLiteral("Instrução 1 BRADESCO"));
    // The same boleto alone stores the same texts but its number's and its invoice's.
    QString erro;
    // Same due date and value as the last boleto of the set, so that only what depends on the
    // number or the invoice id can differ.
    const int e = fatura(QDate(2025, 6, 1), Money::fromCents(4000));
    ASSERT_TRUE(gera(banco(" BRADESCO"), e, idLogradouro_, erro)) << erro.toStdString();
    Linha sozinho = ultimo(QStringLiteral("braBoleto"));
    Linha doConjunto = ultima;
    // These hold the our-number, or the keys and the texts built from them; everything else must
    // be equal, as the clock is pinned and both have the same payer.
    for (const char* coluna :
         {"idBoleto", "idFatura", "nnNossoNumero", "dsNossoNumero", "nnDocumento", "cdCodBarras", "dsLinhaDigitavel"}) {
        sozinho.campos.remove(QString::fromLatin1(coluna).toLower());
        doConjunto.campos.remove(QString::fromLatin1(coluna).toLower());
    }
    EXPECT_EQ(sozinho.campos, doConjunto.campos);
    EXPECT_EQ(contador(QStringLiteral("braBoleto")), 3);

    // The last number the column holds goes to the first; the second is refused and nothing of it
    // stays, nor a number drawn for it.
    const qlonglong ultimoQueCabe = 99999999999LL;
    fixaContador(QStringLiteral("braBoleto"), ultimoQueCabe - 1);
    const int f = fatura(QDate(2025, 7, 1), Money::fromCents(7000));
    const int g = fatura(QDate(2025, 8, 1), Money::fromCents(8000));
    EXPECT_EQ(resultados(boleto::GerarBoletosUnificado(2, argumentos({f, g}))),
              (QStringList{QStringLiteral("ok"),
                           QStringLiteral("Os nossos números da tabela braBoleto se esgotaram (11 dígitos).")}));
    EXPECT_EQ(ultimo(QStringLiteral("braBoleto")).texto("nnNossoNumero"), QString::number(ultimoQueCabe));
    EXPECT_EQ(contador(QStringLiteral("braBoleto")), ultimoQueCabe);
    // Two from the first set, one generated alone and one from this set; the refused one adds
    // nothing to either table.
    EXPECT_EQ(contaLinhas(QStringLiteral("braBoleto")), 4);
    EXPECT_EQ(contaLinhas(QStringLiteral("braBoletoArquivoRemessa")), 4);
    // Brings the counter back from its limit, so that the refusals below cannot be put down to
    // exhausted numbers.
    fixaContador(QStringLiteral("braBoleto"), 100);

    // Refused for all of them alike, nothing stored and no number drawn.
    const int h = fatura(QDate(2025, 9, 1), Money::fromCents(9000));
    const int i = fatura(QDate(2025, 10, 1), Money::fromCents(9100));
    // The row count 4 and the counter 100 are written in, so this can only be used at this point
    // of the test, before another boleto is stored.
    const auto nadaMais = [&](const char* caso, const QStringList& esperados, const QList<boleto::BoletoArguments>& l) {
        SCOPED_TRACE(caso);
        EXPECT_EQ(resultados(boleto::GerarBoletosUnificado(2, l)), esperados);
        EXPECT_EQ(contaLinhas(QStringLiteral("braBoleto")), 4);
        EXPECT_EQ(contaLinhas(QStringLiteral("braBoletoArquivoRemessa")), 4);
        EXPECT_EQ(contador(QStringLiteral("braBoleto")), 100);
    };
    // The last check digit of this CPF is wrong, so both boletos are refused for the one reason
    // they share.
    nadaMais("the payer's document", QStringList(2, QStringLiteral("O CPF do pagador é inválido ou ausente.")),
             argumentos({h, i}, 0, QStringLiteral("12345678900")));
    nadaMais("a street that does not exist",
             QStringList(2, QStringLiteral("O logradouro 888888 do endereço do pagador não foi encontrado.")),
             argumentos({h, i}, 888888));
    const QString agencia = QStringLiteral("BOLETO ADM BRADESCO - Cód. Agência");
    const QVariant agenciaAntes =
        db().scalar(QStringLiteral("SELECT vlTexto FROM cntParametro WHERE nmParametro = :n"), {{":n", agencia}});
    parametro(agencia, QStringLiteral("12345"));
    {
        // Checked by hand and not through nadaMais, because the key is looked for inside the
        // message instead of comparing the whole text.
        const QList<boleto::GenerationResult> r = boleto::GerarBoletosUnificado(2, argumentos({h, i}));
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(r[0].Erro, r[1].Erro);
        EXPECT_TRUE(r[0].Erro.contains(u'"' + agencia + u'"')) << r[0].Erro.toStdString();
        EXPECT_FALSE(r[0].generated || r[1].generated);
    }
    parametro(agencia, agenciaAntes);
    // The trigger refuses the movement with an error and then by skipping it. Either way both
    // boletos get the reason, and both the rows and the drawn numbers go back.
    for (const bool erroDoBanco : {true, false}) {
        falhaEm(db(), QStringLiteral("braBoletoArquivoRemessa"), QStringLiteral("INSERT"), erroDoBanco);
        const QList<boleto::GenerationResult> r = boleto::GerarBoletosUnificado(2, argumentos({h, i}));
        // Dropped straight after the call and before the checks, so an ASSERT that ends the test
        // cannot leave the trigger behind.
        semFalha(db(), QStringLiteral("braBoletoArquivoRemessa"));
        SCOPED_TRACE(erroDoBanco ? "the movement refused" : "the movement not written");
        ASSERT_EQ(r.size(), 2);
        for (const boleto::GenerationResult& um : r) {
            EXPECT_FALSE(um.generated);
            EXPECT_TRUE(um.Erro.contains(erroDoBanco ? QStringLiteral("falha provocada")
                                                     : QStringLiteral("gravou o boleto sem o seu movimento")))
                << um.Erro.toStdString();
        }
        EXPECT_EQ(contaLinhas(QStringLiteral("braBoleto")), 4);
        EXPECT_EQ(contador(QStringLiteral("braBoleto")), 100);
    }

    // And then both go, numbered after the counter.
    EXPECT_EQ(resultados(boleto::GerarBoletosUnificado(2, argumentos({h, i}))), QStringList(2, QStringLiteral("ok")));
    // The last pair took 101 and 102: none of the refused sets since the counter was placed at 100
    // used up a number.
    EXPECT_EQ(contador(QStringLiteral("braBoleto")), 102);
}

// A bank that keeps its generation read for diagnosis shows a set's read with its invoices' keys.
TEST_P(BoletoGenerationTest, ASetsDiagnosisFileShowsItsInvoices)
{
    // The folder and the files in it are removed when this object goes out of scope, so the path
    // must not stay in the ini after the test.
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // A path under this key makes the generator write its read to a file there; it has to be set
    // before the generation.
    Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), pasta.path());
    const int a = fatura(QDate(2025, 4, 1), Money::fromCents(1000));
    const int b = fatura(QDate(2025, 5, 1), Money::fromCents(2000));
    QList<boleto::BoletoArguments> argumentos;
    for (const int idFatura : {a, b})
        argumentos.append({idFatura, idLogradouro_, true, QStringLiteral("Maria da Silva"), kCpf, QStringLiteral("123"),
                           1, QStringLiteral("BOLETO ADM")});
    // Bank 15 is C6, whose read is the one looked for in the folder below.
    const QList<boleto::GenerationResult> r = boleto::GerarBoletosUnificado(15, argumentos);
    // Cleared before the checks, so that an ASSERT that ends the test does not leave later tests
    // writing to a folder that is gone.
    Local->Ini->WriteString(QStringLiteral("ZPK"), QStringLiteral("CaminhoSalvarTextoSQL"), QString());
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r[0].generated && r[1].generated) << r[0].Erro.toStdString();
    const QStringList arquivos = QDir(pasta.path()).entryList({QStringLiteral("*BoletoC6.sql")});
    // One file for two invoices: the set is read with one statement and not once for each boleto.
    ASSERT_EQ(arquivos.size(), 1);
    QFile arquivo(pasta.filePath(arquivos.first()));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(arquivo.readAll());
    // The statement keeps its placeholder, as it is run with bound values; the values are given
    // apart, in a comment line.
    EXPECT_TRUE(texto.contains(QStringLiteral("IN (:faturas)"))) << texto.toStdString();
    // The keys follow the order of the arguments and the line starts with "--", so the file can
    // still be read as SQL.
    EXPECT_TRUE(texto.contains(QStringLiteral("-- :faturas = %1, %2\n").arg(a).arg(b))) << texto.toStdString();
}

// The tests above are parameterised, so they run only through this instantiation, once for each
// engine it supplies.
EXQ_INSTANTIATE_DB_TEST(BoletoGenerationTest);

} // namespace
} // namespace exq::test
