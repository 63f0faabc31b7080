// The order screen's "Imprimir" and the last wishes' notice: refusals, each printout to PDF and
// read back, the wake's QR card decoded from the page, the cost-aid receipt's checks and history,
// and the newest death certificate opened in the cloud viewer against the S3 stand-in.
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/net/ObjectStore.h"
#include "service_orders/AreaDoCliente.h"
#include "service_orders/screens/impressao/ufrmImpAjudaCustoFamilia.h"
#include "service_orders/screens/impressao/ufrmQrCode.h"
#include "service_orders/screens/ordem/AbaComponentes.h"
#include "service_orders/screens/ordem/AbaTrasladoAereo.h"
#include "supervision/Public.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/net/TestPeers.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/supervision/ArmazenamentoDeTeste.h"
#include "tests/support/SettingsOverrides.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

using exq::test::dialogs;
using exq::test::FechaPrevias;
namespace rt = exq::test::report;
namespace so = exq::service_orders;

namespace {

using rt::png;

// Base fixture of the printing tests: an order open on the screen, whose branch belongs to a
// company with a logo, and helpers that trigger a printing control, export the preview it opens to
// PDF and return its text. The other fixtures below derive from it and add the rows or settings
// their printout needs.
class ImprimirOS : public CargaDaOS {
protected:
    void SetUp() override
    {
        // A skip raised in the base's SetUp returns from that function alone, so each derived
        // SetUp has to ask IsSkipped() before it touches the database or the screen.
        CargaDaOS::SetUp();
        if (IsSkipped())
            return;
        // Printed dates and stored timestamps are compared with this moment: "12 de maio de 2024"
        // at the foot of the papers, 12/05/2024 as the duplicate's issue date, and 09:15 in the
        // last wishes' notice.
        db().pinClock(QDateTime(QDate(2024, 5, 12), QTime(9, 15)));
        // The picture's 64 × 32 pixels are its mark: the tests look for "64 32" among the image
        // sizes of the PDF to know that the logo was printed.
        const int imagem = valor("INSERT INTO tbgImagem (nmImagem, Imagem) VALUES ('logo', :b) RETURNING idImagem",
                                 {{":b", png(64, 32, Qt::blue)}});
        // The doubled apostrophe is SQL's escape for one. The name thus carries a quote into the
        // printouts, and the cost-aid receipt must give it back as D'ÁVILA.
        const int empresa = valor("INSERT INTO tbgEmpresa (nmRazaoSocial, nmFantasia, idImagemLogomarca) "
                                  "VALUES ('FUNERÁRIA D''ÁVILA LTDA', 'FUNERÁRIA', :i) RETURNING idEmpresa",
                                  {{":i", imagem}});
        db().exec(QStringLiteral("UPDATE tbgFilial SET idEmpresa = :e WHERE idFilial = :f"),
                  {{":e", empresa}, {":f", Local->idFilialUsuario}});
        // The order's destination is the user's own branch, so a heading taken from either one
        // leads to the same company.
        db().exec(QStringLiteral("UPDATE funOS SET idFilialDestino = :f WHERE idOS = :os"),
                  {{":f", Local->idFilialUsuario}, {":os", os_}});
        // The rows above must exist before the screen opens and loads the order. A test that
        // changes the order later calls reabre() where the screen has to see the change.
        abre();
        mostra(os_);
    }
    // Returns the first column of the first row as an int, so an INSERT with RETURNING gives back
    // its new key. A null or missing value becomes 0.
    int valor(const char* sql, const exq::db::SqlParams& params = {})
    {
        return db().scalar(QString::fromUtf8(sql), params).toInt();
    }
    // Looks an action up by object name; findChild returns null for an unknown one, so the strings
    // in the tests must match the names on the form letter by letter.
    QAction* item(const char* nome) { return frm->mnuImprimir->findChild<QAction*>(QLatin1String(nome)); }
    // This action hangs from the options menu, not from the printing menu that item() searches.
    QAction* aviso() { return frm->mnuOpcoes->findChild<QAction*>(QStringLiteral("RegistraravisodeltimosDesejos1")); }
    // Triggers the item and reads the preview it opens as PDF text; empty when none opened.
    QString imprime(QAction* acao, QString* arquivo = nullptr)
    {
        // The PDF takes the action's object name, so printing the same item twice in one test
        // writes to the same path.
        return imprime(
            acao->objectName(), [acao] { acao->trigger(); }, arquivo);
    }
    // The same for any control: `dispara` clicks it.
    QString imprime(const QString& nome, const std::function<void()>& dispara, QString* arquivo = nullptr)
    {
        const QString pdf = pasta_.filePath(nome + QStringLiteral(".pdf"));
        // The path must be queued before the control is clicked: the export runs while `dispara`
        // is still executing and takes its file name from this queue.
        dialogs().paths.enqueue(pdf);
        // It has to be alive before the click, since it handles the previews that open meanwhile:
        // each one is exported to PDF by the callback and counted in `abertas`.
        FechaPrevias previas([](exq::report::ReportPreview& p) { p.exportAs(exq::report::ExportFormat::Pdf); });
        dispara();
        // With no preview nobody took the queued path. Left there, it would be handed to the next
        // export of the same test, so the queue is emptied before the empty text is returned.
        if (previas.abertas == 0) {
            dialogs().paths.clear();
            return {};
        }
        // Set only when a preview opened; a caller that wants the images of the PDF must first
        // know that the text is not empty.
        if (arquivo)
            *arquivo = pdf;
        // Words as read, whatever lines the layout broke them into.
        return rt::pdfText(pdf).simplified();
    }
    // Makes the screen read the order again after a test has changed its rows behind it.
    void reabre() { frm->RelerOrdem(); }
    void ultimosDesejos(const QString& avisada = {})
    {
        // The row belongs to the deceased person, not to the order. Receiver and notice date go
        // together: both null while the list is not delivered, or the given name with 11/05/2024
        // 07:00, the day before the pinned clock.
        db().exec(QStringLiteral("INSERT INTO tbgUltimoDesejo (idPessoa, dsMusica, dsFlores, dtRegistro, "
                                 "nmPessoaAvisada, dtAviso) VALUES (:p, 'AVE MARIA', 'ROSAS BRANCAS', :r, :a, :d)"),
                  {{":p", falecido_},
                   {":r", QDateTime(QDate(2020, 1, 2), QTime(8, 0))},
                   {":a", avisada.isEmpty() ? QVariant() : QVariant(avisada)},
                   {":d", avisada.isEmpty() ? QVariant() : QVariant(QDateTime(QDate(2024, 5, 11), QTime(7, 0)))}});
    }
    void comContrato()
    {
        // Ties a contract to the order, without which its last wishes are not found. The number
        // C-777 is also what the printout must show.
        const int contrato = linhas().contrato(QStringLiteral("C-777"));
        db().exec(QStringLiteral("UPDATE funOS SET idContrato = :c WHERE idOS = :os"),
                  {{":c", contrato}, {":os", os_}});
        reabre();
    }
    // Holds the exported PDFs; the directory and its files are removed when the fixture is
    // destroyed at the end of each test.
    QTemporaryDir pasta_;
};

// Each item that has nothing to print says so, or does nothing, and no preview opens.
TEST_P(ImprimirOS, ItemsWithNothingToPrintRefuse)
{
    // One refusal: the item, an optional change to make first (an empty function is skipped) and
    // the message expected.
    struct Caso {
        const char* item;
        std::function<void()> prepara;
        QString mensagem; // empty: nothing at all
    };
    // The cases share one order and nothing is undone between them, so a change made by `prepara`
    // stays for those that follow. The last wishes appear twice with the same message for two
    // causes: first no row at all, at the end a row on an order without a contract.
    const QList<Caso> casos = {
        {"ReciboServioPrestadoTerceirizado1",
         {},
         QStringLiteral("OS Não Possui Serviço Terceirizado Para Gerar o Recibo")},
        {"ContratodeNovaodeDvida1", {}, QStringLiteral("OS Não Possui Acordo!")},
        {"MensagensVelrio1", {}, QStringLiteral("OS Não Possui Mensagens")},
        {"UltimosDesejos1", {}, QStringLiteral("O falecido não registrou os seus Últimos Desejos!")},
        {"ImprimirCertidaoDeObito1", {}, QStringLiteral("OS Sem Certidão Anexada!")},
        {"PulseiraFalecido1",
         [this] {
             // An order marked as flOSDeMembro gets no wristband and no explanation either, which
             // is why this case expects silence.
             db().exec(QStringLiteral("UPDATE funOS SET flOSDeMembro = 1 WHERE idOS = :os"), {{":os", os_}});
             reabre();
         },
         QString()},
        {"ImprimirQRCode1",
         [this] {
             // Any printing of the QR card depends on the order's status; with status 2 it no
             // longer counts as open.
             db().exec(QStringLiteral("UPDATE funOS SET idStatusOS = 2 WHERE idOS = :os"), {{":os", os_}});
             reabre();
         },
         QStringLiteral("Somente OS Aberta pode Gerar o QR-CODE!")},
        // The order's last wishes need a contract: an order without one has none to print.
        {"UltimosDesejos1", [this] { ultimosDesejos(); },
         QStringLiteral("O falecido não registrou os seus Últimos Desejos!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.item);
        // The messages shown pile up in the fake, so they are cleared for each case; otherwise the
        // comparison below would also see those of the earlier ones.
        dialogs().shown.clear();
        if (c.prepara)
            c.prepara();
        // trigger() does nothing on a disabled action. Without this check the silent case would
        // pass even if the item had merely been greyed out.
        ASSERT_TRUE(item(c.item)->isEnabled());
        EXPECT_TRUE(imprime(item(c.item)).isEmpty());
        // An empty `mensagem` becomes an empty list, so the silent case also fails if any dialog
        // appears.
        EXPECT_EQ(dialogs().messages(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
    }
}

// With the list empty the items print nothing; the QR code and the last wishes still answer.
TEST_P(ImprimirOS, AnEmptyListPrintsNothing)
{
    // Closing the query takes the current order away from the screen while its rows stay in the
    // database, so an item that prints here would be working from something other than the list.
    frm->QRY->Close();
    for (const char* nome :
         {"ReciboServioPrestadoTerceirizado1", "ContratodeNovaodeDvida1", "ContratodePrestaodeServio1",
          "MensagensVelrio1", "ImprimirCertidaoDeObito1", "PulseiraFalecido1", "ReciboAjudadeCustoparaFamiliares1"}) {
        SCOPED_TRACE(nome);
        EXPECT_TRUE(imprime(item(nome)).isEmpty());
        EXPECT_TRUE(dialogs().messages().isEmpty());
    }
    // The returned texts are not needed: both items must answer with a message. The loop has just
    // shown that no message was pending, so the list compared next holds these two, in the order
    // of the calls.
    imprime(item("ImprimirQRCode1"));
    imprime(item("UltimosDesejos1"));
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("Somente OS Aberta pode Gerar o QR-CODE!"),
                                                 QStringLiteral("O falecido não registrou os seus Últimos Desejos!")}));
}

// Premiums are in cents: 12050 + 10000 = 22050, printed as R$ 220,50. If the third one, from a
// service not paid by the hour, were added, the sum would be 230,49.
TEST_P(ImprimirOS, TheOutsourcedReceiptSumsThePremiumsOfEachServicePaidByTheHour)
{
    const int porHora = valor("INSERT INTO funServicoPrestado (nmServicoPrestado, flComissaoPorHora) "
                              "VALUES ('TANATOPRAXIA', 1) RETURNING idServicoPrestado");
    // The counter-example: flComissaoPorHora is 0, so neither its premium nor its name may reach
    // the receipt.
    const int outro = valor("INSERT INTO funServicoPrestado (nmServicoPrestado, flComissaoPorHora) "
                            "VALUES ('REMOÇÃO', 0) RETURNING idServicoPrestado");
    // The hourly service comes in two rows, so the receipt has to add over the rows of a service
    // and not take one of them.
    for (const auto& [servico, premio] : {std::pair{porHora, 12050}, std::pair{porHora, 10000}, std::pair{outro, 999}})
        db().exec(QStringLiteral("INSERT INTO funServicoPrestadoOS (idOS, idServicoPrestado, vlComissaoExecutante) "
                                 "VALUES (:os, :s, :v)"),
                  {{":os", os_}, {":s", servico}, {":v", premio}});
    // There is no reabre() before this: the item must find service rows that were written after
    // the order was loaded.
    const QString texto = imprime(item("ReciboServioPrestadoTerceirizado1"));
    for (const QString& esperado :
         {QStringLiteral("R$ 220,50"), QStringLiteral("duzentos e vinte reais e cinquenta centavos"),
          QStringLiteral("TANATOPRAXIA"), QStringLiteral("12 de maio de 2024")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("REMOÇÃO")));
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// Of two agreements in status 1 only the one with the higher key is novated.
TEST_P(ImprimirOS, TheNovationPrintsTheLatestAgreementInStatusOne)
{
    // Creates an agreement on the order with its discount and, for each instalment, an invoice and
    // the row that links the two. Amounts are in cents.
    const auto acordo = [this](int status, int desconto, const QList<std::pair<int, QDate>>& parcelas) {
        const int a = valor("INSERT INTO funAcordoOS (idOS, idStatusAcordo, vlDesconto) VALUES (:os, :s, :d) "
                            "RETURNING idAcordo",
                            {{":os", os_}, {":s", status}, {":d", desconto}});
        // Value and due date are written both in the invoice and in the link, with equal figures,
        // so the test does not depend on which of the two the printout reads.
        for (const auto& [v, vencimento] : parcelas) {
            const int fatura =
                valor("INSERT INTO cntFatura (vlFatura, dtVencimento) VALUES (:v, :d) RETURNING idFatura",
                      {{":v", v}, {":d", vencimento}});
            db().exec(QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo, dtVencimento, vlFaturaAcordo) "
                                     "VALUES (:f, :a, :d, :v)"),
                      {{":f", fatura}, {":a", a}, {":d", vencimento}, {":v", v}});
        }
        return a;
    };
    // The order of these calls matters because keys grow with each insert: the second agreement
    // has the highest key in status 1, and the third has a higher key still but is in status 2.
    acordo(1, 0, {{11111, QDate(2024, 6, 1)}});
    // The debt printed adds the discount back to the instalments: 300,00 + 200,00 + 50,00 =
    // 550,00, in "2 parcela(s)".
    acordo(1, 5000, {{30000, QDate(2024, 7, 10)}, {20000, QDate(2024, 8, 10)}});
    acordo(2, 0, {{99999, QDate(2024, 9, 1)}});
    const QString texto = imprime(item("ContratodeNovaodeDvida1"));
    for (const QString& esperado :
         {QStringLiteral("CARLOS ALBERTO"), QStringLiteral("CPF - 529.982.247-25"), QStringLiteral("RG 123456"),
          QStringLiteral("RUA DIREITA"), QStringLiteral("R$ 550,00"), QStringLiteral("quinhentos e cinquenta reais"),
          QStringLiteral("2 parcela(s)"), QStringLiteral("10/07/2024"), QStringLiteral("300,00"),
          QStringLiteral("200,00"), QStringLiteral("SÃO PAULO/SP, 12 de maio de 2024")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    // These are the instalments of the two agreements left out, with figures chosen so that they
    // cannot be confused with those of the agreement printed.
    for (const QString& ausente : {QStringLiteral("111,11"), QStringLiteral("999,99")})
        EXPECT_FALSE(texto.contains(ausente)) << ausente.toStdString();
}

// The second sender has no contact, so the page must also print with that column null. The first
// one's 85999998888 must come out as (85) 99999-8888.
TEST_P(ImprimirOS, TheWakeMessagesPrintInTheirOrderWithTheSendersMobile)
{
    // The tuple type is spelled out because a bare nullptr would be deduced as its own type, and
    // the two elements of the list would then differ.
    for (const auto& [nome, contato, texto] :
         {std::tuple<const char*, const char*, const char*>{"ANA", "85999998888", "FORÇA, FAMÍLIA"},
          std::tuple<const char*, const char*, const char*>{"BETO", nullptr, "SAUDADES"}})
        db().exec(QStringLiteral("INSERT INTO funMensagemVelorio (idOS, nmPresente, dsContato, dsMensagem) "
                                 "VALUES (:os, :n, :c, :m)"),
                  {{":os", os_},
                   {":n", QString::fromUtf8(nome)},
                   {":c", contato ? QVariant(QString::fromLatin1(contato)) : QVariant()},
                   {":m", QString::fromUtf8(texto)}});
    const QString texto = imprime(item("MensagensVelrio1"));
    for (const QString& esperado :
         {QStringLiteral("JOSÉ DE SOUZA"), QStringLiteral("04/03/1950 - 09/05/2024"), QStringLiteral("OS: 321"),
          QStringLiteral("(85) 99999-8888"), QStringLiteral("FORÇA, FAMÍLIA"), QStringLiteral("SAUDADES")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    // Compares where the names stand in the text read from the PDF, so ANA, inserted first, must
    // be printed before BETO.
    EXPECT_LT(texto.indexOf(QStringLiteral("ANA")), texto.indexOf(QStringLiteral("BETO")));
}

// Applicant and guarantor are two different people with different documents, so each name and CPF
// found on the contract can belong to one of them alone.
TEST_P(ImprimirOS, TheServiceContractNamesTheApplicantTheGuarantorAndTheValue)
{
    const int avalista = linhas().pessoa(QStringLiteral("PEDRO AVALISTA"));
    // An UPDATE is enough since the person's row already exists. RG and CPF are then expected side
    // by side, the CPF with its mask: "999, CPF - 111.444.777-35".
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '11144477735', cdRG = '999' WHERE idPessoa = :p"),
              {{":p", avalista}});
    // Writes only the credit of 50,00. The one of 1.500,50 in the sum below is already on the
    // order that the base fixture creates.
    db().exec(
        QStringLiteral("UPDATE funOS SET idPessoaAvalista = :a, vlCreditoTaxaDoExequorio = 5000 WHERE idOS = :os"),
        {{":a", avalista}, {":os", os_}});
    // 2 × 1.000,00 − 100,00 of discount, less the credits 1.500,50 and 50,00: 349,50.
    const int componente = valor("INSERT INTO funComponente (flPlano) VALUES (0) RETURNING idComponente");
    // The discount belongs to the line, not to the unit: 2 × 100000 − 10000 = 190000 cents. Taken
    // once per unit it would leave 180000, and the contract would say 249,50.
    db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto) "
                             "VALUES (:os, :c, 2, 100000, 10000)"),
              {{":os", os_}, {":c", componente}});
    const QString texto = imprime(item("ContratodePrestaodeServio1"));
    for (const QString& esperado :
         {QStringLiteral("CARLOS ALBERTO"), QStringLiteral("CPF - 529.982.247-25"), QStringLiteral("PEDRO AVALISTA"),
          QStringLiteral("999, CPF - 111.444.777-35"), QStringLiteral("R$ 349,50"),
          QStringLiteral("trezentos e quarenta e nove reais e cinquenta centavos")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

// The air-transfer list: the destination company's heading, the documents under one header per
// type, the program's name and copyright, and no user.
TEST_P(ImprimirOS, TheAirTransferListPrintsTheDocumentsByTypeUnderTheCompanysHeading)
{
    // The branch borrows the street of the wake but has number 77, while the wake's address has
    // number 5; "RUA PERNAMBUCO, 77" can thus come from the branch alone.
    db().exec(QStringLiteral("UPDATE tbgFilial SET cdCNPJ = '11222333000181', idLogradouro = :l, nnEndereco = '77', "
                             "cdTelefones = '(31) 4000-0000' WHERE idFilial = :f"),
              {{":l", velorio_.idLogradouro}, {":f", Local->idFilialUsuario}});
    const auto tipo = [this](const char* nome) {
        return valor(
            "INSERT INTO funTipoDocumentoTrasladoAereo (nmTipoDocumento) VALUES (:n) RETURNING idTipoDocumento",
            {{":n", QString::fromUtf8(nome)}});
    };
    // "DO FALECIDO" is created first and gets the lower key. The list is expected in that order,
    // which is not the alphabetical one.
    const int falecido = tipo("DO FALECIDO"), familia = tipo("DA FAMÍLIA");
    // The types are interleaved on purpose: deceased, family, deceased. A list that printed the
    // rows as they were inserted would need the header "DO FALECIDO" twice.
    for (const auto& [nome, t] : {std::pair{"PASSAPORTE", falecido}, std::pair{"RG DO FAMILIAR", familia},
                                  std::pair{"CERTIDÃO DE ÓBITO", falecido}}) {
        const int doc = valor("INSERT INTO funDocumentoTrasladoAereo (nmDocumento, idTipoDocumento) VALUES (:n, :t) "
                              "RETURNING idDocumento",
                              {{":n", QString::fromUtf8(nome)}, {":t", t}});
        // The document exists once in its own table; this row is what puts it on the order's list.
        db().exec(QStringLiteral("INSERT INTO funDocumentoTrasladoAereoOS (idOS, idDocumento) VALUES (:os, :d)"),
                  {{":os", os_}, {":d", doc}});
    }
    // Set before printing because the footer is composed from Local: program name, version and
    // this text.
    Local->Copyright = QStringLiteral("COPYRIGHT DA CASA");
    QString pdf;
    // The control is a button on the air-transfer tab and not a menu action, so the overload that
    // takes a name for the PDF and a function is used.
    const QString texto = imprime(
        QStringLiteral("traslado"), [this] { frm->TrasladoAereo->btnImprimirTrasladoAereo->click(); }, &pdf);
    ASSERT_FALSE(texto.isEmpty());
    // One expected string spans both groups, headers and documents together, which fixes their
    // order on the page. The footer goes through simplified() because the text read back did too,
    // and doubled blanks in the version would otherwise not match.
    for (const QString& esperado :
         {QStringLiteral("FUNERÁRIA"), QStringLiteral("CNPJ: 11.222.333/0001-81"),
          QStringLiteral("RUA PERNAMBUCO, 77 - SAVASSI"), QStringLiteral("BELO HORIZONTE/MG - (31) 4000-0000"),
          QStringLiteral("Lista de Documentos para Traslado Aéreo"),
          QStringLiteral("DO FALECIDO PASSAPORTE CERTIDÃO DE ÓBITO DA FAMÍLIA RG DO FAMILIAR"),
          (QStringLiteral("Exequorio - Versão ") + Local->Versao + QStringLiteral(" - COPYRIGHT DA CASA"))
              .simplified()})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    // Two documents share this type, so a header repeated for each document would be counted
    // twice.
    EXPECT_EQ(texto.count(QStringLiteral("DO FALECIDO")), 1) << texto.toStdString();
    // Every string contains the empty one. With no user name the next check would fail for a
    // reason that has nothing to do with the list.
    EXPECT_FALSE(Local->Nome.isEmpty());
    EXPECT_FALSE(texto.contains(Local->Nome)) << "no user on the list";
    // The list has one image, and its size says it is the company's logo.
    EXPECT_EQ(rt::pdfImageSizes(pdf), QStringList{QStringLiteral("64 32")});
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
}

// --- the duplicate ---

class DuplicataOS : public ImprimirOS {
protected:
    void SetUp() override
    {
        ImprimirOS::SetUp();
        if (IsSkipped())
            return;
        // Gives the branch the CNPJ and the address that the duplicate's heading prints; the base
        // fixture leaves them to the tests that need them.
        db().exec(QStringLiteral("UPDATE tbgFilial SET cdCNPJ = '11222333000181', idLogradouro = :l, nnEndereco = "
                                 "'77' WHERE idFilial = :f"),
                  {{":l", velorio_.idLogradouro}, {":f", Local->idFilialUsuario}});
    }
    // Adds one component line to the order, with unit value and discount in cents and the discount
    // applying to the whole line.
    void componente(int quantidade, qint64 unitario, qint64 desconto)
    {
        // The lines of a test share one component row, created at the first call; 0 means that it
        // does not exist yet.
        if (!componente_)
            componente_ = valor("INSERT INTO funComponente (flPlano) VALUES (0) RETURNING idComponente");
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                 "vlDesconto) VALUES (:os, :c, :q, :v, :d)"),
                  {{":os", os_}, {":c", componente_}, {":q", quantidade}, {":v", unitario}, {":d", desconto}});
    }
    // Adds an instalment that serves for its due date. Its value is fixed at 10,00 because the
    // duplicate's total comes from the components and the reductions, not from the invoices.
    void parcela(const QDate& vencimento, bool excluida)
    {
        const int fatura =
            valor("INSERT INTO cntFatura (vlFatura, dtVencimento, flExcluida) VALUES (1000, :d, :e) RETURNING idFatura",
                  {{":d", vencimento}, {":e", excluida ? 1 : 0}});
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :os)"),
                  {{":f", fatura}, {":os", os_}});
    }
    // The order's three reductions, Null where `null`.
    void reducoes(const QVariant& credito, const QVariant& taxa, const QVariant& desconto)
    {
        // The three columns are written together, so the credit that the order brings from the
        // base fixture is replaced too and cannot slip into the totals.
        db().exec(QStringLiteral("UPDATE funOS SET vlCredito = :c, vlCreditoTaxaDoExequorio = :t, vlDesconto = :d "
                                 "WHERE idOS = :os"),
                  {{":c", credito}, {":t", taxa}, {":d", desconto}, {":os", os_}});
    }
    // The test framework builds a new fixture object for each test, so this starts at 0 every time
    // and never holds a key from another test.
    int componente_ = 0;
};

// The company's heading, the net total in figures and words, the latest live due date and the
// applicant; the deleted instalment's later date is not the due date.
TEST_P(DuplicataOS, PrintsTheNetTotalTheLastLiveDueDateAndTheApplicant)
{
    // 3 × 333,33 − 0,99 and 1 × 10,00 without discount, less 100,00, 50,00 and 0,50: 858,50.
    componente(3, 33333, 99);
    // Together with the line above: 99999 − 99 + 1000 = 100900 cents before the order's reductions
    // of 10000, 5000 and 50, which leave 85850.
    componente(1, 1000, 0);
    reducoes(10000, 5000, 50);
    parcela(QDate(2024, 6, 10), false);
    parcela(QDate(2024, 7, 10), false);
    // The latest date of the three, but on an invoice marked as deleted; a plain maximum over the
    // dates would print 10/12/2024.
    parcela(QDate(2024, 12, 10), true);
    ASSERT_TRUE(item("Duplicata1")->isEnabled());
    QString pdf;
    const QString texto = imprime(item("Duplicata1"), &pdf);
    for (const QString& esperado :
         {QStringLiteral("FUNERÁRIA"), QStringLiteral("CNPJ: 11.222.333/0001-81"),
          QStringLiteral("RUA PERNAMBUCO, 77 - SAVASSI"), QStringLiteral("BELO HORIZONTE/MG"),
          QStringLiteral("Data de Emissão"), QStringLiteral("12/05/2024"), QStringLiteral("321"),
          QStringLiteral("R$ 858,50"), QStringLiteral("oitocentos e cinquenta e oito reais e cinquenta centavos"),
          QStringLiteral("10/07/2024"), QStringLiteral("CARLOS ALBERTO"), QStringLiteral("CPF: 529.982.247-25"),
          QStringLiteral("RG: 123456"), QStringLiteral("RUA DIREITA, 100 - CENTRO"), QStringLiteral("SÃO PAULO/SP"),
          QStringLiteral("CEP: 01002-000"), QStringLiteral("(11) 3333-4444"), QStringLiteral("c@a.com")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("10/12/2024"))) << texto.toStdString();
    EXPECT_EQ(rt::pdfImageSizes(pdf), QStringList{QStringLiteral("64 32")});
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();

    // The dataset's columns as the template reads them: exact cents, words without a leading
    // blank, the issue date from the server's clock.
    exq::db::Query q(db(), exq::supervision::MontaDuplicata(), {{":os", os_}});
    // The same query is run directly because the PDF shows formatted text alone, where a wrong
    // type or a stray blank could go unnoticed.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("vlTotalOS")).toLongLong(), 85850);
    EXPECT_EQ(q.text(QStringLiteral("vlTotalOSPorExtenso")),
              QStringLiteral("oitocentos e cinquenta e oito reais e cinquenta centavos"));
    EXPECT_EQ(exq::db::asDateTime(q.value(QStringLiteral("dtEmissao"))), QDateTime(QDate(2024, 5, 12), QTime(9, 15)));
    EXPECT_EQ(exq::db::asDateTime(q.value(QStringLiteral("dtUltimoVencimento"))).date(), QDate(2024, 7, 10));
    // One row in all: two component lines and three instalments must not multiply the order
    // through the joins, which would also repeat the page.
    EXPECT_FALSE(q.next());
}

// Without components, instalments or the applicant's street the duplicate still prints: the
// total is what the reductions leave (each missing one counts as nothing) and the address
// prints empty.
TEST_P(DuplicataOS, PrintsWithoutComponentsInstalmentsOrTheApplicantsStreet)
{
    // One way of reducing an order without components: the three reductions, the total in cents
    // and how it must read in figures and in words.
    struct Caso {
        const char* nome;
        QVariant credito, taxa, desconto;
        qint64 total;
        const char* figura;
        const char* extenso;
    };
    // With no components the sum starts at 0. Nothing reduced gives 0, and a credit of 2550 alone
    // gives −2550, so a null reduction must not turn the whole total into null. The negative
    // figure is sought as "-25,50", without the currency sign.
    const QList<Caso> casos = {
        {"nothing to reduce", QVariant(), QVariant(), QVariant(), 0, "R$ 0,00", "zero"},
        {"a credit alone", 2550, QVariant(), QVariant(), -2550, "-25,50", "menos vinte e cinco reais e cinquenta"},
    };
    // Done once before the loop, so both cases print without the street and without its number.
    db().exec(QStringLiteral("UPDATE funOS SET idLogradouroSolicitante = NULL, nnEnderecoSolicitante = NULL "
                             "WHERE idOS = :os"),
              {{":os", os_}});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        reducoes(c.credito, c.taxa, c.desconto);
        // The reductions have just been changed in the database, so the screen has to take the
        // order again before its item is triggered.
        reabre();
        exq::db::Query q(db(), exq::supervision::MontaDuplicata(), {{":os", os_}});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(QStringLiteral("vlTotalOS")).toLongLong(), c.total);
        // There are no invoices to take a latest date from; the column must be null while the row
        // is still returned.
        EXPECT_TRUE(q.value(QStringLiteral("dtUltimoVencimento")).isNull());
        // The order must not drop out of the query because its applicant has no street.
        EXPECT_TRUE(q.value(QStringLiteral("nmLogradouroSolicitante")).isNull());
        const QString texto = imprime(item("Duplicata1"));
        // The label "Endereço:" is expected even though nothing follows it.
        for (const char* esperado : {c.figura, c.extenso, "CARLOS ALBERTO", "CPF: 529.982.247-25", "Endereço:"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("RUA DIREITA")));
    }
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
}

// "CNPJ:" and the CNPJ whenever the applicant is not marked as a natural person, and no RG.
TEST_P(DuplicataOS, ALegalApplicantPrintsTheCNPJ)
{
    // The `false` asks for a legal person, which is why the CNPJ is then written to
    // tbgPessoaJuridica.
    const int empresa = linhas().pessoa(QStringLiteral("SEGURADORA SA"), false);
    db().exec(QStringLiteral("UPDATE tbgPessoaJuridica SET cdCNPJ = '11444777000161' WHERE idPessoa = :p"),
              {{":p", empresa}});
    db().exec(QStringLiteral("UPDATE funOS SET idPessoaSolicitante = :p WHERE idOS = :os"),
              {{":p", empresa}, {":os", os_}});
    reabre();
    const QString texto = imprime(item("Duplicata1"));
    EXPECT_TRUE(texto.contains(QStringLiteral("SEGURADORA SA"))) << texto.toStdString();
    // The whole number is compared, since the heading prints the label "CNPJ:" as well, with the
    // branch's 11.222.333/0001-81.
    EXPECT_TRUE(texto.contains(QStringLiteral("CNPJ: 11.444.777/0001-61"))) << texto.toStdString();
    // The search covers the whole page, so these labels may not appear in any other block of the
    // duplicate either.
    EXPECT_FALSE(texto.contains(QStringLiteral("CPF:"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("RG:"))) << texto.toStdString();
}

// An applicant whose street is not recorded still gets both contracts: the address prints
// empty and the city and state as blanks to fill in.
TEST_P(ImprimirOS, BothContractsPrintForAnApplicantWithoutAStreet)
{
    const int fatura = valor("INSERT INTO cntFatura (vlFatura, dtVencimento) VALUES (30000, :d) RETURNING idFatura",
                             {{":d", QDate(2024, 7, 10)}});
    // Status 1 is what the novation looks for; without such an agreement the item would answer
    // that the order has none and print nothing.
    const int acordo = valor("INSERT INTO funAcordoOS (idOS, idStatusAcordo, vlDesconto) VALUES (:os, 1, 0) "
                             "RETURNING idAcordo",
                             {{":os", os_}});
    db().exec(QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo, dtVencimento, vlFaturaAcordo) "
                             "VALUES (:f, :a, :d, 30000)"),
              {{":f", fatura}, {":a", acordo}, {":d", QDate(2024, 7, 10)}});
    // Only the link to the street is removed. City and state are reached through it, so they go
    // missing with it.
    db().exec(QStringLiteral("UPDATE funOS SET idLogradouroSolicitante = NULL WHERE idOS = :os"), {{":os", os_}});
    reabre();
    for (const char* nome : {"ContratodeNovaodeDvida1", "ContratodePrestaodeServio1"}) {
        SCOPED_TRACE(nome);
        dialogs().shown.clear();
        const QString texto = imprime(item(nome));
        for (const QString& esperado : {QStringLiteral("CARLOS ALBERTO"), QStringLiteral("CPF - 529.982.247-25"),
                                        QStringLiteral("____________________/___, 12 de maio de 2024")})
            EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("RUA DIREITA"))) << texto.toStdString();
        EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
    }
    // The novation's rows: its one instalment.
    const QString texto = imprime(item("ContratodeNovaodeDvida1"));
    // With one instalment of 30000 cents and no discount the debt equals the instalment, so 300,00
    // is the total as well.
    EXPECT_TRUE(texto.contains(QStringLiteral("10/07/2024"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("R$ 300,00"))) << texto.toStdString();
}

// The order and service sheets go to their printing dialogs; the service sheet takes the ticked
// lines of "Componentes".
TEST_P(ImprimirOS, TheOrderAndServiceSheetsPrintTheOrderOnTheList)
{
    const int componente = valor("INSERT INTO funComponente (flPlano) VALUES (0) RETURNING idComponente");
    // This line has flUnirComponente set, which shows as a tick on the tab; its key is kept to
    // compare with what the tab reports.
    const int linha = valor("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                            "flUnirComponente) VALUES (:os, :c, 1, 5000, 1) RETURNING idComponenteOs",
                            {{":os", os_}, {":c", componente}});
    // The same component without the mark. valor() serves here just to run the insert, and the key
    // is not needed.
    valor("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente) VALUES (:os, :c, 1, 7000) "
          "RETURNING idComponenteOs",
          {{":os", os_}, {":c", componente}});
    reabre();
    // The tab joins the ticked keys into one text; with a single tick that is the bare key, and
    // the second line must not be in it.
    EXPECT_EQ(frm->Componentes->ComponentesMarcados(), QString::number(linha));
    // The four items go through the same check, so a printing dialog that does not open, or opens
    // for another order, shows up as missing names.
    for (const char* nome : {"ImprimirOrdemdeServio1", "ImprimirOrdemdeServioSemValores1",
                             "ImprimirFichaDeAtendimento1", "FichadeAtendimentoUnificado1"}) {
        SCOPED_TRACE(nome);
        ASSERT_TRUE(item(nome)->isEnabled());
        const QString texto = imprime(item(nome));
        EXPECT_TRUE(texto.contains(QStringLiteral("CARLOS ALBERTO"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("JOSÉ DE SOUZA"))) << texto.toStdString();
    }
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
}

// The address is that of the wake, with its number 5. City and state are joined by a dash here,
// while the headings of the other papers use a slash.
TEST_P(ImprimirOS, TheWristbandShowsTheOrderTheDeceasedAndTheWake)
{
    const QString texto = imprime(item("PulseiraFalecido1"));
    for (const QString& esperado :
         {QStringLiteral("OS: 321"), QStringLiteral("JOSÉ DE SOUZA"), QStringLiteral("RUA PERNAMBUCO, 5 - SAVASSI"),
          QStringLiteral("BELO HORIZONTE - MG")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

TEST_P(ImprimirOS, TheLastWishesPrintWithTheCompanysLogoAndANoticeWhileNotDelivered)
{
    // Both are needed: the contract makes the order's wishes reachable and the row gives them
    // content.
    comContrato();
    ultimosDesejos();
    QString pdf;
    const QString texto = imprime(item("UltimosDesejos1"), &pdf);
    ASSERT_FALSE(texto.isEmpty());
    for (const QString& esperado :
         {QStringLiteral("JOSÉ DE SOUZA"), QStringLiteral("C-777"), QStringLiteral("AVE MARIA"),
          QStringLiteral("ROSAS BRANCAS"), QStringLiteral("02/01/2020"), QStringLiteral("Exequorio - Versão")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    // The row has no receiver yet, so the line that names one must be left out altogether.
    EXPECT_FALSE(texto.contains(QStringLiteral("Entregue para")));
    EXPECT_EQ(rt::pdfImageSizes(pdf), QStringList{QStringLiteral("64 32")});
    // Printing and the notice come together: the preview opens and one message reminds the user of
    // what to do after handing the list over. Only its beginning is compared.
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("Após imprimir e entregar")));
}

// The receiver is recorded once; the second time the user is only told to whom and when.
TEST_P(ImprimirOS, TheLastWishesReceiverIsRecordedOnce)
{
    // No row: told, nothing asked, nothing written.
    aviso()->trigger();
    // At this point the order has neither a contract nor a row of wishes. No answer is queued for
    // an input dialog, because none may open.
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("O falecido não registrou os seus Últimos Desejos!")});
    comContrato();
    ultimosDesejos();
    dialogs().shown.clear();
    // The answer is queued before the action runs, since the question for the receiver's name is
    // asked while trigger() is executing.
    dialogs().inputs.enqueue(QStringLiteral("ANA MARIA"));
    aviso()->trigger();
    EXPECT_TRUE(dialogs().messages().isEmpty());
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM tbgUltimoDesejo WHERE idPessoa = :p"), {{":p", falecido_}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("nmPessoaAvisada")), QStringLiteral("ANA MARIA"));
    // The moment of the notice is that of the database's pinned clock, not that of the machine
    // running the test.
    EXPECT_EQ(exq::db::asDateTime(q.value(QStringLiteral("dtAviso"))), QDateTime(QDate(2024, 5, 12), QTime(9, 15)));
    // From here to dsRoupa the rest of the row is compared: recording the receiver must leave the
    // registration date and the wishes as they were, with an absent wish still null and not an
    // empty text.
    EXPECT_EQ(exq::db::asDateTime(q.value(QStringLiteral("dtRegistro"))), QDateTime(QDate(2020, 1, 2), QTime(8, 0)));
    EXPECT_EQ(q.text(QStringLiteral("dsMusica")), QStringLiteral("AVE MARIA"));
    EXPECT_EQ(q.text(QStringLiteral("dsFlores")), QStringLiteral("ROSAS BRANCAS"));
    EXPECT_TRUE(q.value(QStringLiteral("dsRoupa")).isNull());

    // Bait: a second name is put in the queue so that, if the question were asked again, this
    // answer would overwrite the first receiver.
    dialogs().inputs.enqueue(QStringLiteral("OUTRA PESSOA"));
    aviso()->trigger();
    EXPECT_EQ(
        dialogs().messages(),
        QStringList{QStringLiteral("A lista dos últimos desejos já foi entregue para 'ANA MARIA' no dia 12/05/2024.")});
    // The name is still in the queue, which shows that no input dialog was opened.
    EXPECT_EQ(dialogs().inputs.size(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmPessoaAvisada FROM tbgUltimoDesejo WHERE idPessoa = :p"),
                          {{":p", falecido_}})
                  .toString(),
              QStringLiteral("ANA MARIA"));
    // Delivered, the printout shows to whom, without the notice.
    dialogs().shown.clear();
    const QString texto = imprime(item("UltimosDesejos1"));
    EXPECT_TRUE(texto.contains(QStringLiteral("Entregue para ANA MARIA em"))) << texto.toStdString();
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// --- the wake's QR card ---

class QrCodeOS : public ImprimirOS {
protected:
    void SetUp() override
    {
        ImprimirOS::SetUp();
        if (IsSkipped())
            return;
        // The address is written with http and a final slash on purpose. The code on the card is
        // expected as https and with a single slash before "OS", so both have to be normalised. It
        // is set after the screen opened, so it must be read when the card is made.
        ambiente_.set(so::kAreaDoClienteEndereco, QStringLiteral("http://area.exequorio.test/cliente/"));
    }
    void TearDown() override
    {
        // The override goes before the base is torn down, so the address does not leak into the
        // tests that follow.
        ambiente_.clear();
        ImprimirOS::TearDown();
    }
    // The card printed through the item with the width given; the PDF's path.
    QString cartao(int largura)
    {
        const QString pdf = pasta_.filePath(QStringLiteral("qr%1.pdf").arg(largura));
        dialogs().paths.enqueue(pdf);
        FechaPrevias previas([](exq::report::ReportPreview& p) { p.exportAs(exq::report::ExportFormat::Pdf); });
        // Acts on the dialog as soon as it opens, so it must exist before the item is triggered.
        // trigger() returns once the dialog is closed, which reject() does.
        AoAbrir<so::TfrmQrCode> imprime([largura, this](so::TfrmQrCode* tela) {
            // Texts and defaults are copied while the dialog is alive; the tests compare them
            // after it is gone.
            campos_ = {tela->dataSepultamento, tela->HoraSepultamento, tela->LocalSepultamento, tela->Falecido};
            // Read before the width is overwritten, so these are the values the dialog proposes by
            // itself: 4 for the width, 14 and 12 for the fonts.
            padroes_ = {tela->edtLargura->Valor(), tela->edtnnFontFalecido->Valor(), tela->edtnnFontDemais->Valor()};
            tela->edtLargura->setValor(largura);
            tela->btnImprimirClick();
            tela->reject();
        });
        item("ImprimirQRCode1")->trigger();
        EXPECT_TRUE(imprime.abriu);
        // The preview counter is local to this function, so its value is kept in the fixture for
        // the test. A width that is refused leaves 0 here and no PDF at the returned path.
        previas_ = previas.abertas;
        return pdf;
    }
    exq::test::SettingsOverrides ambiente_;
    QStringList campos_;
    QList<int> padroes_;
    int previas_ = 0;
};

// The code holds the order's page and is printed as wide and high as the width typed.
TEST_P(QrCodeOS, TheCardsCodeLeadsToTheOrdersPageAtTheSizeTyped)
{
    // The path ends in the order's key, os_, and not in the order number printed on the papers.
    const QString url = QStringLiteral("https://area.exequorio.test/cliente/OS/%1").arg(os_);
    // 4 is also the default width; 6 proves that the typed value is used and not the one proposed.
    for (int largura : {4, 6}) {
        SCOPED_TRACE(largura);
        const QString pdf = cartao(largura);
        // Stops here if nothing was printed, since all that follows reads the PDF.
        ASSERT_EQ(previas_, 1);
        EXPECT_EQ(padroes_, (QList<int>{4, 14, 12}));
        EXPECT_EQ(campos_,
                  (QStringList{QStringLiteral("Sepultamento: 11/05/2024"), QStringLiteral("Horário: 10:00"),
                               QStringLiteral("Local: CEMITÉRIO DA SAUDADE"), QStringLiteral("JOSÉ DE SOUZA")}));
        QTemporaryDir trabalho;
        // Comparing the whole list also requires that the page carries one symbol and no other;
        // the prefix is the decoder's name for the kind of code.
        EXPECT_EQ(rt::decodeSymbols(pdf, 1, trabalho), QStringList{QStringLiteral("QR-Code:") + url});
        const QString texto = rt::pdfText(pdf);
        for (const QString& c : campos_)
            EXPECT_TRUE(texto.contains(c)) << c.toStdString() << "\n" << texto.toStdString();
        // The side measured on the page at 300 dpi along the code's left edge: from the top of
        // the upper finder to the bottom of the lower one.
        const QImage pagina = rt::renderPage(pdf, 1, 300, trabalho);
        // A pixel counts as dark below the middle of the 0 to 255 grey scale, so the softened
        // edges of the rendering fall on one side or the other.
        const auto escuro = [&](int x, int y) { return qGray(pagina.pixel(x, y)) < 128; };
        // −1 means not found, and both loops stop at the first hit. Scanning by rows in the left
        // quarter of the upper half, the first dark pixel is the top left corner of the code,
        // provided that nothing else is printed there above it.
        int x0 = -1, y0 = -1;
        for (int y = 0; y < pagina.height() / 2 && x0 < 0; ++y)
            for (int x = 0; x < pagina.width() / 4 && x0 < 0; ++x)
                if (escuro(x, y)) {
                    x0 = x;
                    y0 = y;
                }
        ASSERT_GE(x0, 0);
        // Walks down a column two pixels inside the edge, clear of its blur, and keeps the last
        // dark row. The light modules between the two finders do not end the walk, so y1 finishes
        // at the bottom of the lower one.
        int y1 = y0;
        for (int y = y0; y < pagina.height(); ++y)
            if (escuro(x0 + 2, y))
                y1 = y;
        // Pixels to millimetres, 25.4 to the inch: a code of 40 mm covers about 472 pixels at 300
        // dpi, and 472 × 25.4 / 300 = 39.96. The tolerance of 0.5 mm is close to 6 pixels.
        const double lado = (y1 - y0 + 1) * 25.4 / 300.0;
        EXPECT_NEAR(lado, so::TfrmQrCode::LadoEmMilimetros(largura), 0.5);
        // The width is typed in centimetres, so 4 gives 40 mm. The tiny tolerance only absorbs
        // floating-point rounding.
        EXPECT_NEAR(so::TfrmQrCode::LadoEmMilimetros(largura), largura * 10.0, 1e-9);
    }
}

TEST_P(QrCodeOS, WidthZeroLoadsNothingAndAnOrderWithoutBurialGivesEmptyTexts)
{
    // Date and cemetery are both removed, so the three burial texts must be empty as a whole,
    // without a label such as "Local:" left standing alone.
    db().exec(QStringLiteral("UPDATE funOS SET dtSepultamento = NULL, idCemiterio = NULL WHERE idOS = :os"),
              {{":os", os_}});
    reabre();
    cartao(0);
    // The width is checked before any preview opens, and the message is the single thing the user
    // sees.
    EXPECT_EQ(previas_, 0);
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Informe a Largura!")});
    EXPECT_EQ(campos_, (QStringList{QString(), QString(), QString(), QStringLiteral("JOSÉ DE SOUZA")}));
    // A second dialog, outside the order screen, to ask MontaCartao directly: with width 0 it
    // returns false and leaves the report it was given without content.
    so::TfrmQrCode tela;
    tela.show();
    tela.edtLargura->setValor(0);
    exq::report::Report relatorio;
    EXPECT_FALSE(tela.MontaCartao(relatorio));
    EXPECT_TRUE(relatorio.isEmpty());
}

TEST_P(QrCodeOS, WithoutTheCustomerAreasAddressTheCardIsRefused)
{
    // Replaces the address given in SetUp with a blank one while the screen is already open.
    ambiente_.set(so::kAreaDoClienteEndereco, QString());
    EXPECT_EQ(so::UrlDaOSNaAreaDoCliente(QString(), 5), QString());
    // A bare host name is accepted: it gets the https scheme and the slash that it lacks.
    EXPECT_EQ(so::UrlDaOSNaAreaDoCliente(QStringLiteral("area.exemplo.com.br"), 5),
              QStringLiteral("https://area.exemplo.com.br/OS/5"));
    cartao(4);
    EXPECT_EQ(previas_, 0);
    // One refusal and no preview. The message is matched by the words that tell the user which
    // setting is missing, not by its full text.
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().contains(QStringLiteral("área do cliente")));
}

// --- the cost-aid receipt ---

class AjudaDeCustoOS : public ImprimirOS {
protected:
    void SetUp() override
    {
        ImprimirOS::SetUp();
        if (IsSkipped())
            return;
        // Two types to choose from. The first entry of the dialog's combo stands for no choice, so
        // the types start at index 1.
        db().exec(QStringLiteral("INSERT INTO funTipoAjudaCusto (nmTipo) VALUES ('TRANSPORTE'), ('FUNERAL')"));
    }
    // The dialog as the item opens it, driven by `preenche`, which clicks "Visualizar".
    void recibo(const std::function<void(so::TfrmImpAjudaCustoFamilia*)>& preenche)
    {
        // Works like the QR card's helper: it must exist before the trigger, and reject() closes
        // the dialog whether or not the receipt was printed.
        AoAbrir<so::TfrmImpAjudaCustoFamilia> abre([&](so::TfrmImpAjudaCustoFamilia* tela) {
            // Taken before `preenche` types anything, so they show what the dialog was opened
            // with.
            recebedor_ = tela->edtRecebedor->text();
            cpf_ = tela->edtCPF->Texto();
            preenche(tela);
            tela->reject();
        });
        item("ReciboAjudadeCustoparaFamiliares1")->trigger();
        EXPECT_TRUE(abre.abriu);
    }
    // The history lines of this order, by which the tests tell whether a receipt left a trace.
    QStringList historico() { return historicoDe(db(), os_); }
    QString recebedor_, cpf_;
};

TEST_P(AjudaDeCustoOS, TheChecksComeInOrderAndWriteNothing)
{
    struct Caso {
        int tipo;
        const char* recebedor;
        const char* cpf;
        qint64 centavos;
        const char* mensagem;
    };
    // Each row spoils a single field and keeps the others valid, so the message can have one
    // cause. The name is made of blanks, the first bad CPF has ten digits, and the second has
    // eleven but ends in 4 where 52998224725 has its correct check digit.
    const Caso casos[] = {
        {0, "MARIA", "52998224725", 1000, "Informe o Tipo de Ajuda de Custo!"},
        {1, "  ", "52998224725", 1000, "Informe o Nome do CLiente Recebedor!"},
        {1, "MARIA", "5299822472", 1000, "Informe o CPF!"},
        {1, "MARIA", "52998224724", 1000, "CPF Inválido!"},
        {1, "MARIA", "52998224725", 0, "Informe o Valor!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        dialogs().shown.clear();
        QWidget* foco = nullptr;
        // No callback is given: it is here to count, and the count must stay at 0.
        FechaPrevias previas;
        recibo([&](so::TfrmImpAjudaCustoFamilia* tela) {
            tela->cmbTipoAjudaDeCusto->setCurrentIndex(c.tipo);
            tela->edtRecebedor->setText(QString::fromUtf8(c.recebedor));
            tela->edtCPF->setTexto(QString::fromLatin1(c.cpf));
            tela->edtValor->setValor(exq::Money::fromCents(c.centavos));
            tela->btnVisualizarClick();
            // Read before the dialog closes. After a refusal some field must hold the focus; which
            // one is not compared.
            foco = tela->focusWidget();
        });
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(previas.abertas, 0);
        EXPECT_NE(foco, nullptr);
    }
    // Checked once after the five refusals, so a line written by any of them would be found.
    EXPECT_TRUE(historico().isEmpty());
    // The item fills the receiver and the CPF from the applicant.
    EXPECT_EQ(recebedor_, QStringLiteral("CARLOS ALBERTO"));
    // These values come from the last of the five openings. "MARIA" had been typed in earlier
    // ones, so the dialog starts from the applicant each time and does not remember.
    EXPECT_EQ(cpf_, QStringLiteral("52998224725"));
}

TEST_P(AjudaDeCustoOS, TheReceiptPrintsTheValueInWordsAndNotesTheHistoryOnce)
{
    const QString pdf = pasta_.filePath(QStringLiteral("recibo.pdf"));
    // imprime() is not used here because a dialog stands between the item and the preview, so the
    // path is queued and the preview handled by hand.
    dialogs().paths.enqueue(pdf);
    FechaPrevias previas([](exq::report::ReportPreview& p) { p.exportAs(exq::report::ExportFormat::Pdf); });
    // The CPF is left alone: the receipt must then carry the applicant's, already filled in,
    // beside the new receiver's name.
    recibo([](so::TfrmImpAjudaCustoFamilia* tela) {
        // Chosen by its text, so the test does not depend on the order in which the combo lists
        // the types.
        tela->cmbTipoAjudaDeCusto->setCurrentIndex(tela->cmbTipoAjudaDeCusto->findText(QStringLiteral("FUNERAL")));
        // The apostrophe has to survive both the printed text and the line written to the history
        // table.
        tela->edtRecebedor->setText(QStringLiteral("MARIA D'ÁVILA"));
        tela->edtValor->setValor(exq::Money::fromCents(123450));
        tela->btnVisualizarClick();
    });
    ASSERT_EQ(previas.abertas, 1);
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
    const QString texto = rt::pdfText(pdf).simplified();
    for (const QString& esperado :
         {QStringLiteral("MARIA D'ÁVILA"), QStringLiteral("CPF: 529.982.247-25"), QStringLiteral("R$ 1.234,50"),
          QStringLiteral("mil duzentos e trinta e quatro reais e cinquenta centavos"), QStringLiteral("FUNERAL"),
          QStringLiteral("FUNERÁRIA D'ÁVILA LTDA"), QStringLiteral("JOSÉ DE SOUZA"), QStringLiteral("321"),
          QStringLiteral("10/05/2024"), QStringLiteral("12 de maio de 2024")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    // One line for one receipt. It records the CPF as bare digits and the value without a currency
    // sign, unlike the printed page.
    EXPECT_EQ(historico(), QStringList{QStringLiteral("Impressão Recibo Ajuda de Custo Familia: MARIA D'ÁVILA CPF: "
                                                      "52998224725 Valor: 1.234,50 Tipo de ajuda: FUNERAL")});
}

// A receipt that cannot be built leaves no line in the history.
TEST_P(AjudaDeCustoOS, AReceiptThatCannotBeBuiltWritesNoHistory)
{
    // Takes away the table that holds the company's name, so the receipt fails while being built,
    // after the dialog's checks have passed.
    db().exec(QStringLiteral("ALTER TABLE tbgEmpresa RENAME TO tbgEmpresaFora"));
    FechaPrevias previas;
    recibo([](so::TfrmImpAjudaCustoFamilia* tela) {
        // Type and value are enough to pass the checks, because receiver and CPF come filled in
        // from the applicant.
        tela->cmbTipoAjudaDeCusto->setCurrentIndex(1);
        tela->edtValor->setValor(exq::Money::fromCents(1000));
        tela->btnVisualizarClick();
    });
    EXPECT_EQ(previas.abertas, 0);
    ASSERT_EQ(dialogs().messages().size(), 1);
    // Only the fixed beginning is compared; what follows the blank line is the text of the error
    // itself.
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("Aconteceu um erro ao Gerar o Recibo: \n\n")));
    // The history may be written only once the receipt exists, otherwise the order would claim a
    // printing that never happened.
    EXPECT_TRUE(historico().isEmpty());
}

// --- the death certificate ---

class CertidaoNaNuvemOS : public ImprimirOS {
protected:
    void SetUp() override
    {
        ImprimirOS::SetUp();
        if (IsSkipped())
            return;
        // The server is shared between tests, so reset() is needed to drop the objects that an
        // earlier one stored.
        loja_ = &exq::test::S3TestServer::shared();
        // A fatal failure in SetUp keeps the test body from running, so a store that did not start
        // is reported here with its own reason.
        ASSERT_TRUE(loja_->failure().isEmpty()) << loja_->failure().toStdString();
        ASSERT_TRUE(loja_->reset());
        // Points the screen's storage at this server: first the bucket, then the folder that
        // precedes each file name in the object keys.
        exq::test::ApontaArmazenamentoOS(ambiente_, *loja_, QStringLiteral("certidoes-impressao"),
                                         QStringLiteral("exequorio-os"));
    }
    void TearDown() override
    {
        // The order matters: the screen is destroyed while the storage settings it was working
        // with still hold, and they are cleared afterwards.
        frm.reset();
        ambiente_.clear();
        ImprimirOS::TearDown();
    }
    // Borrowed from the shared instance; the fixture does not own it and must not delete it.
    exq::test::S3TestServer* loja_ = nullptr;
    exq::test::SettingsOverrides ambiente_;
};

TEST_P(CertidaoNaNuvemOS, TheNewerOfTwoCertificatesOpensInTheViewer)
{
    // The test's own client for filling the store. Its bucket must be the one named in SetUp, or
    // the viewer would look elsewhere.
    exq::net::ObjectStoreClient s3(loja_->settings(QStringLiteral("certidoes-impressao")));
    // An object can be stored only in a bucket that exists.
    ASSERT_TRUE(s3.ensureBucket().ok());
    // Two certificates with different contents of the name and the same file type; the second has
    // both the higher leading digits and the later row.
    for (const char* nome : {"240510090000000-antiga.png", "240511090000000-nova.png"}) {
        // The object key includes the folder, while funArquivoOS stores the bare file name, so the
        // screen has to join the two to find the picture.
        ASSERT_TRUE(s3.put(QStringLiteral("exequorio-os/") + QLatin1String(nome), png(40, 20, Qt::green)).ok());
        db().exec(QStringLiteral("INSERT INTO funArquivoOS (idOS, nmArquivo, dsTamanho, idTipoArquivo) "
                                 "VALUES (:os, :n, '1 KB', 1)"),
                  {{":os", os_}, {":n", QLatin1String(nome)}});
    }
    QStringList chaves;
    QStringList listadas;
    QSize figura;
    bool incluir = false;
    // Copies what the viewer shows into the variables outside, because the dialog is closed inside
    // the callback and compared afterwards.
    AoAbrir<TfrmVerArquivosNaNuvem> ver([&](TfrmVerArquivosNaNuvem* tela) {
        chaves = tela->ListaDeArquivos;
        for (const TArquivoNaNuvem& a : tela->Arquivos())
            listadas << a.nmArquivoNaNuvem;
        // front() on an empty container is undefined, so a viewer that loaded nothing leaves the
        // size invalid and fails the comparison below.
        if (!tela->Arquivos().empty())
            figura = tela->Arquivos().front().Imagem.size();
        // isHidden() tells whether the button itself was hidden, regardless of whether its parents
        // are on the screen.
        incluir = !tela->btnIncluirArquivo->isHidden() && !tela->btnExcluirArquivo->isHidden();
        tela->reject();
    });
    item("ImprimirCertidaoDeObito1")->trigger();
    ASSERT_TRUE(ver.abriu);
    // A single key: the older certificate is not offered to the viewer at all.
    EXPECT_EQ(chaves, QStringList{QStringLiteral("exequorio-os/240511090000000-nova.png")});
    EXPECT_EQ(listadas, chaves);
    // The size of the stored picture proves that it was downloaded and decoded, not merely listed;
    // it also differs from the logo's 64 × 32.
    EXPECT_EQ(figura, QSize(40, 20));
    EXPECT_TRUE(incluir);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// TEST_P only defines a pattern and runs once it is instantiated. Deriving from ImprimirOS does
// not carry its instantiation over, so each fixture needs a line of its own here, and a new one
// must be added too.
EXQ_INSTANTIATE_DB_TEST(ImprimirOS);
EXQ_INSTANTIATE_DB_TEST(DuplicataOS);
EXQ_INSTANTIATE_DB_TEST(QrCodeOS);
EXQ_INSTANTIATE_DB_TEST(AjudaDeCustoOS);
EXQ_INSTANTIATE_DB_TEST(CertidaoNaNuvemOS);

} // namespace
