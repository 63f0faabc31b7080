// The order sheet and the service sheet of one order on both engines, printed to PDF and read
// back: the fields, the variables, the values hidden by "Não Exibir Valores", the member's
// labels, the template chosen by the ticked components and by the order's area, the state "CE",
// the single principal row when nothing is ticked, and the company's logo.
#include "service_orders/ImpressaoOS.h"
#include "core/frames/QueryLista.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "service_orders/screens/impressao/ufrmImpOS.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace impressao = exq::service_orders::impressao;
using exq::test::dialogs;

namespace {

// Builds one fully filled order in the test database and prints it through the real screens, then
// reads the text back from the exported PDF. SetUp writes the company, two branches, the people,
// two service lines, a procedure, a note and an instalment, and keeps the ids the tests need. Each
// test changes a few of those rows, prints with a screen's Imprime, and passes that screen's
// relatorio() to pdf(), which exports it and returns its letters. Some tests run the report's own
// queries instead, where row counts or single columns matter more than the layout. Rows must be
// changed before Imprime, since the sheet shows what the database held then.
class ImpressaoOS : public exq::test::SessionTest {
protected:
    // Rows go in by dependency: the image before the company and branch that show it, people
    // before the order that names them, and the order before its lines, notes and invoice. The
    // expected texts in the tests come from these values, so changing an amount here changes the
    // sums checked there.
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts below would run with no database to use.
        if (IsSkipped())
            return;
        exq::test::OSRows r(db());
        // The unusual 40 by 20 size is what identifies the logo later: the tests look for an image
        // of "40 20" in the PDF rather than comparing pixels.
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::darkRed);
        QByteArray png;
        QBuffer buffer(&png);
        // The buffer has to be open for writing before the image is saved into it; the encoded
        // bytes land in png, which is then bound as the blob.
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        const int imagem = db().scalar(QStringLiteral("INSERT INTO tbgImagem (nmImagem, Imagem2) VALUES ('logo', :i) "
                                                      "RETURNING idImagem"),
                                       {{":i", png}})
                               .toInt();
        const int empresa = db().scalar(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial, nmPlano, "
                                                       "idImagemLogomarca) VALUES ('Exequorio Serviços Póstumos', "
                                                       "'Plano Vida', :i) RETURNING idEmpresa"),
                                        {{":i", imagem}})
                                .toInt();
        // The state of the branch's address matters beyond the printed text: the service sheet's
        // sanitary notice appears for this branch in CE and not for the one in SP below.
        const auto enderecoFilial =
            r.endereco(QStringLiteral("CE"), QStringLiteral("Fortaleza"), QStringLiteral("Aldeota"),
                       QStringLiteral("Rua das Flores"), QStringLiteral("60000-000"));
        filial_ = r.filial(QStringLiteral("CENTRO"));
        // The CNPJ is stored as bare digits and the sheet adds the mask: 11222333000181 is
        // expected as 11.222.333/0001-81.
        db().exec(QStringLiteral("UPDATE tbgFilial SET idEmpresa = :e, cdCNPJ = '11222333000181', idLogradouro = :l, "
                                 "nnEndereco = '100', idImagemLogo = :i WHERE idFilial = :f"),
                  {{":e", empresa}, {":l", enderecoFilial.idLogradouro}, {":i", imagem}, {":f", filial_}});
        const auto enderecoSP = r.endereco(QStringLiteral("SP"), QStringLiteral("Campinas"), QStringLiteral("Centro"),
                                           QStringLiteral("Av. Brasil"), QStringLiteral("13000-000"));
        filialSP_ = r.filial(QStringLiteral("CAMPINAS"));
        // This branch gets no CNPJ, street number or logo of its own; it serves only the test that
        // sends the order to another state.
        db().exec(QStringLiteral("UPDATE tbgFilial SET idEmpresa = :e, idLogradouro = :l WHERE idFilial = :f"),
                  {{":e", empresa}, {":l", enderecoSP.idLogradouro}, {":f", filialSP_}});

        // The apostrophe and the accents in the name check that it reaches the sheet unchanged.
        const int solicitante = r.pessoa(QStringLiteral("José D'Ávila"));
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '52998224725', cdRG = '2002' WHERE idPessoa = :p"),
                  {{":p", solicitante}});
        const int falecida = r.pessoa(QStringLiteral("MARIA DA CONCEIÇÃO"));
        // Weight and height print with a decimal comma and two places: 70.5 becomes 70,50 and 1.62
        // becomes 1,62.
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET nnPeso = 70.5, nnAltura = 1.62 WHERE idPessoa = :p"),
                  {{":p", falecida}});
        const int causa = db().scalar(QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte) VALUES ('Infarto') "
                                                     "RETURNING idCausaMorte"))
                              .toInt();
        const int contrato = r.contrato(QStringLiteral("C-77"));
        // Only the main columns go through the helper; the update below fills the rest. cdOS is
        // the number people see and search by, while os_ holds the row's id, which the print
        // functions take.
        os_ = r.ordem({.cdOS = 4321,
                       .dtOS = QDateTime(QDate(2024, 6, 1), QTime(8, 30)),
                       .idSolicitante = solicitante,
                       .idFalecido = falecida,
                       .idContrato = contrato,
                       .idFilialDestino = filial_});
        // Amounts are whole cents: the credit of 5000 prints as 50,00 and the discount of 1000 as
        // 10,00. Both come off the components' total, 1.851,00 - 50,00 - 10,00 = 1.791,00.
        db().exec(QStringLiteral("UPDATE funOS SET idCausaMorte = :c, flAtendimentoPorTelefone = 1, vlCredito = 5000, "
                                 "vlDesconto = 1000, dsLocalVelorio = 'Capela Central', dsNotaFiscal = 'NF-9' "
                                 "WHERE idOS = :os"),
                  {{":c", causa}, {":os", os_}});

        // The name carries both a wake room and the "Gratidão" word, so this single line turns on
        // both coffee messages. It adds 1 x 100000 cents, or 1.000,00, to the components.
        sala_ = linha(os_, servico(QStringLiteral("Sala de Velório Gratidão Premium")), 1, 100000, 0);
        // The price is per unit and the discount is for the whole line: 2 x 45050 - 5000 = 85100
        // cents, printed as 851,00. With the room's 1.000,00 the components come to 1.851,00.
        urna_ = linha(os_, servico(QStringLiteral("Urna Luxo")), 2, 45050, 5000);
        // This component never becomes a line of the order. It hangs from the urn's line as a
        // sub-component, so it prints under it as "- Alça dourada (4)" and adds no row or amount
        // of its own.
        const int alca = servico(QStringLiteral("Alça dourada"));
        db().exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs) "
                                 "VALUES (:l, :s, 4)"),
                  {{":l", urna_}, {":s", alca}});

        // The aesthetic flag set to 1 is what prints as "Estético: Sim".
        const int procedimento = db().scalar(QStringLiteral("INSERT INTO FunProcedimento (nmProcedimento, flEstetico) "
                                                            "VALUES ('Tanatopraxia', 1) RETURNING idProcedimento"))
                                     .toInt();
        db().exec(QStringLiteral("INSERT INTO funProcedimentoOS (idOS, idProcedimento, dtProcedimento, dsObservacoes) "
                                 "VALUES (:os, :p, :d, 'Sem intercorrências')"),
                  {{":os", os_}, {":p", procedimento}, {":d", QDateTime(QDate(2024, 6, 1), QTime(12, 0))}});
        // The note below refers to its author by the person's id, so the user row must exist for
        // that person before the sheet can show the login.
        const int atendente = r.pessoa(QStringLiteral("Atendente"));
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (:p, 'atendente1')"),
                  {{":p", atendente}});
        db().exec(QStringLiteral("INSERT INTO funObsDetalhamento (idOS, dsObsDetalhamento, dtCadastroObs, "
                                 "idUsuarioCadastro) VALUES (:os, 'Família pediu flores brancas', :d, :u)"),
                  {{":os", os_}, {":d", QDateTime(QDate(2024, 6, 2), QTime(9, 0))}, {":u", atendente}});
        // The instalment of 90000 cents prints as 900,00. It belongs to the order only through the
        // funFaturaOS row inserted next, which is why its id is kept.
        const int fatura = db().scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, "
                                                      "idTipoFatura) VALUES ('06/2024', :v, 90000, 4) "
                                                      "RETURNING idFatura"),
                                       {{":v", QDate(2024, 6, 10)}})
                               .toInt();
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :os)"),
                  {{":f", fatura}, {":os", os_}});
    }

    // Creates a service and the component that wraps it, and returns the component's id, not the
    // service's: order lines and sub-components point at components, while the printed name is
    // read from the service.
    int servico(const QString& nome)
    {
        const int s =
            db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo, flAdministrativo, flUnico) "
                                       "VALUES (:d, 1, 1, 1) RETURNING idServico"),
                        {{":d", nome}})
                .toInt();
        return db()
            .scalar(QStringLiteral("INSERT INTO funComponente (idServico) VALUES (:s) RETURNING idComponente"),
                    {{":s", s}})
            .toInt();
    }
    // Adds a component to an order and returns the new line's id. That id, not the component's, is
    // what a tick on the service sheet refers to. valor is the unit price and desconto the whole
    // line's discount, both in cents.
    int linha(int os, int componente, int quantidade, qint64 valor, qint64 desconto)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                                   "vlDesconto) VALUES (:os, :c, :q, :v, :d) RETURNING idComponenteOs"),
                    {{":os", os}, {":c", componente}, {":q", quantidade}, {":v", valor}, {":d", desconto}})
            .toInt();
    }

    // The PDF of the report the screen last previewed, as text.
    QString pdf(const exq::report::Report* relatorio)
    {
        // EXPECT_NE records the failure but lets the function go on, so the null case needs its
        // own return before the report is used.
        EXPECT_NE(relatorio, nullptr);
        if (!relatorio)
            return {};
        // Every call writes to the same file name, so a later call replaces the earlier PDF.
        // Checks on ultimoPdf_, such as the logo's size, must come before the next call.
        const QString caminho = pasta_.filePath(QStringLiteral("saida.pdf"));
        EXPECT_TRUE(relatorio->exportTo(exq::report::ExportFormat::Pdf, caminho));
        // Without this replacement a search for a word with "fi" or "fl" in it would fail although
        // the word is on the page.
        ultimoPdf_ = caminho;
        // The PDF draws "fi" and "fl" as ligatures; the tests read the letters.
        return exq::test::report::pdfText(caminho)
            .replace(QChar(0xFB01), QStringLiteral("fi"))
            .replace(QChar(0xFB02), QStringLiteral("fl"));
    }

    // Counts the rows a report query returns by walking them all, so a test can check how many
    // there are without printing anything.
    int linhas(const exq::reports::ComandoSql& c)
    {
        exq::db::Query q(db(), c.sql, c.params);
        int n = 0;
        while (q.next())
            ++n;
        return n;
    }

    // The directory lives as long as the fixture and is removed with it, so each test starts with
    // no PDF left by another.
    QTemporaryDir pasta_;
    QString ultimoPdf_;
    int filial_ = 0, filialSP_ = 0, os_ = 0, sala_ = 0, urna_ = 0;
};

TEST_P(ImpressaoOS, TheOrderSheetPrintsTheOrderWithItsValues)
{
    // The counter has to exist before the first print, since it counts the previews opened from
    // then on.
    exq::test::FechaPrevias previas;
    TfrmImpOS tela;
    tela.Imprime(os_);
    EXPECT_EQ(previas.abertas, 1);
    EXPECT_EQ(tela.relatorio()->name(), QStringLiteral("OS"));
    // Both flags follow the name of the wake room line, and each one adds its own message to the
    // sheet, checked in the text below.
    EXPECT_TRUE(tela.MensagemCafe);
    EXPECT_TRUE(tela.MensagemCafeGratidao);
    const QString texto = pdf(tela.relatorio());
    for (const char* esperado : {"Ordem de Serviço",
                                 "Nº 4321",
                                 "01/06/2024 08:30",
                                 "Exequorio Serviços Póstumos",
                                 "CENTRO - CE",
                                 "11.222.333/0001-81",
                                 "Rua das Flores, 100 - Aldeota",
                                 "Fortaleza - CE - CEP: 60000-000",
                                 "Plano Vida",
                                 "C-77",
                                 "Por Telefone",
                                 "José D'Ávila",
                                 "CPF:",
                                 "529.982.247-25",
                                 "Óbito:",
                                 "Falecido:",
                                 "MARIA DA CONCEIÇÃO",
                                 "Causa:",
                                 "Infarto",
                                 "Médico Legista:",
                                 "70,50",
                                 "1,62",
                                 "Capela Central",
                                 "Sala de Velório Gratidão Premium",
                                 "1.000,00",
                                 "Urna Luxo",
                                 "450,50",
                                 "50,00",
                                 "851,00",
                                 "- Alça dourada (4)",
                                 "Tanatopraxia",
                                 "Estético: Sim",
                                 "Sem intercorrências",
                                 "Família pediu flores brancas",
                                 "atendente1",
                                 "02/06/2024",
                                 "Servir café na sala de velório.",
                                 "Sala Gratidão",
                                 "Crédito: 50,00",
                                 "Desconto: 10,00",
                                 "Componentes: 1.851,00",
                                 "Total: 1.791,00",
                                 "Parcelas",
                                 "06/2024",
                                 "10/06/2024",
                                 "900,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // The company's logo.
    EXPECT_EQ(exq::test::report::pdfImageSizes(ultimoPdf_), QStringList{QStringLiteral("40 20")});
}

// The sheets of an order are offered for export under the order's number, so that two orders'
// files never take one name.
TEST_P(ImpressaoOS, TheSheetsAreOfferedUnderTheOrdersNumber)
{
    // Filled by the callback below, which runs for each preview opened. It keeps the file name
    // alone, because the folder offered is of no interest here.
    QStringList oferecidos;
    exq::test::FechaPrevias previas([&oferecidos](exq::report::ReportPreview& p) {
        // Dialogs pile up over the whole test, so the list is emptied before the export; what is
        // read afterwards then belongs to this preview alone.
        dialogs().shown.clear();
        p.exportAs(exq::report::ExportFormat::Pdf); // no path answered: the user gives up
        for (const auto& s : dialogs().shown)
            if (s.kind == u"save")
                oferecidos << QFileInfo(s.text).fileName();
    });
    // The four ways to print an order's sheets, one preview each. Hiding the values does not
    // change the name offered, so the first two expect the same one.
    impressao::ImprimeOrdemDeServico(os_, false, nullptr);
    impressao::ImprimeOrdemDeServico(os_, true, nullptr);
    impressao::ImprimeFichaDeAtendimento(os_, QString(), nullptr);
    impressao::ImprimeFichaDeAtendimentoUnificada(os_, nullptr);
    EXPECT_EQ(previas.abertas, 4);
    EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("OS-4321.pdf"), QStringLiteral("OS-4321.pdf"),
                                       QStringLiteral("FichaDeAtendimento-4321.pdf"),
                                       QStringLiteral("FichaDeAtendimentoPersonalizado-4321.pdf")}));

    // The name has to follow the order's number, not the row's id: the id stays the same here and
    // the name still changes.
    db().exec(QStringLiteral("UPDATE funOS SET cdOS = 98765 WHERE idOS = :os"), {{":os", os_}});
    // The callback only appends, so the four earlier names must go before the single new one is
    // compared.
    oferecidos.clear();
    impressao::ImprimeOrdemDeServico(os_, false, nullptr);
    EXPECT_EQ(oferecidos, QStringList{QStringLiteral("OS-98765.pdf")});
}

TEST_P(ImpressaoOS, WithoutValuesTheSheetHidesEveryAmount)
{
    exq::test::FechaPrevias previas;
    // This function keeps its screen to itself, so only the preview it opens is checked; the text
    // is read from a screen the test owns, with the same option ticked.
    impressao::ImprimeOrdemDeServico(os_, true, nullptr);
    EXPECT_EQ(previas.abertas, 1);
    TfrmImpOS tela;
    tela.chkOcultaValor->setChecked(true);
    tela.Imprime(os_);
    const QString texto = pdf(tela.relatorio());
    // The service's name must still be there, which shows that the amounts were left out and not
    // the lines themselves.
    EXPECT_TRUE(texto.contains(QStringLiteral("Urna Luxo")));
    // The labels of the totals have to vanish with their amounts, and so does the instalment's
    // 900,00, which comes from the invoice and not from the lines.
    for (const char* valor : {"1.000,00", "450,50", "851,00", "Crédito:", "Desconto:", "Total:", "900,00"})
        EXPECT_FALSE(texto.contains(QString::fromUtf8(valor))) << valor;
}

// A branch whose address is not filled in prints nothing where it would go: no lone comma or
// dash; a part that is there prints alone.
TEST_P(ImpressaoOS, AnAddressPrintsOnlyThePartsItHas)
{
    // Clearing the street takes away the district, city and postal code too, as they are all
    // reached through it; the branch's own name stays.
    db().exec(QStringLiteral("UPDATE tbgFilial SET idLogradouro = NULL, nnEndereco = NULL WHERE idFilial = :f"),
              {{":f", filial_}});
    exq::test::FechaPrevias previas;
    TfrmImpOS tela;
    tela.Imprime(os_);
    QString texto = pdf(tela.relatorio());
    EXPECT_TRUE(texto.contains(QStringLiteral("CENTRO"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral(", -"))) << texto.toStdString();
    // Matches a comma, a dash or "CEP:" left at the end of a line, with or without blanks after
    // it. The multiline option makes $ match at each line's end and not only at the end of the
    // text.
    static const QRegularExpression separadorNoFim(QStringLiteral("(,|-|CEP:)[ \\t]*$"),
                                                   QRegularExpression::MultilineOption);
    EXPECT_FALSE(texto.contains(separadorNoFim)) << texto.toStdString();

    // With a number and no street, the number stands alone as "7", with no comma before it. The
    // query is read directly because a single digit could be found anywhere on the printed page.
    db().exec(QStringLiteral("UPDATE tbgFilial SET nnEndereco = '7' WHERE idFilial = :f"), {{":f", filial_}});
    exq::reports::ComandoSql principal = impressao::PrincipalOS(os_);
    exq::db::Query q(db(), principal.sql, principal.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("EnderecoFilial")), QStringLiteral("7"));
    EXPECT_EQ(q.text(QStringLiteral("CidadeFilial")), QString());
}

// A contact prints as "name (kinship) phone", each part only when the order has it; a contact
// without a name prints nothing, not even its label, whatever kinship the order keeps for it.
TEST_P(ImpressaoOS, AContactPrintsWhatItHasAndAnEmptyOneNothing)
{
    const int filho =
        db().scalar(
                QStringLiteral("INSERT INTO TbgParentesco (dsParentesco) VALUES ('FILHO(A)') RETURNING idParentesco"))
            .toInt();
    // One arrangement of the two contacts, with the texts it should print and, in rotulos, how
    // often the label "Acompanhante:" should appear. The values are variants so that a case can
    // store a null as well as a text.
    struct Caso {
        const char* nome;
        QVariant nome1, parentesco1, telefone1, nome2, parentesco2, telefone2;
        QStringList impressos;
        int rotulos;
    };
    // The first case gives the second contact a name made only of blanks, which has to count as no
    // name; the last one gives a kinship and a phone with no name at all, and expects neither a
    // text nor a label.
    const QList<Caso> casos = {
        {"the second contact empty with a kinship",
         QStringLiteral("LUCIA"),
         filho,
         QStringLiteral("(85) 9999-0000"),
         QStringLiteral("  "),
         filho,
         QString(),
         {QStringLiteral("LUCIA (FILHO(A)) (85) 9999-0000")},
         1},
        {"both contacts, one without kinship nor phone",
         QStringLiteral("LUCIA"),
         QVariant(),
         QStringLiteral("9999"),
         QStringLiteral("PEDRO"),
         filho,
         QVariant(),
         {QStringLiteral("LUCIA 9999"), QStringLiteral("PEDRO (FILHO(A))")},
         2},
        {"no contact at all", QVariant(), filho, QStringLiteral("9999"), QVariant(), QVariant(), QVariant(), {}, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case writes all six columns, nulls included, so nothing of the previous contact
        // survives into the next print.
        db().exec(QStringLiteral("UPDATE funOS SET nmContato1 = :n1, idParentescoContato1 = :p1, "
                                 "cdTelefoneContato1 = :t1, nmContato2 = :n2, idParentescoContato2 = :p2, "
                                 "cdTelefoneContato2 = :t2 WHERE idOS = :os"),
                  {{":n1", caso.nome1},
                   {":p1", caso.parentesco1},
                   {":t1", caso.telefone1},
                   {":n2", caso.nome2},
                   {":p2", caso.parentesco2},
                   {":t2", caso.telefone2},
                   {":os", os_}});
        exq::test::FechaPrevias previas;
        TfrmImpOS tela;
        tela.Imprime(os_);
        const QString texto = pdf(tela.relatorio());
        for (const QString& impresso : caso.impressos)
            EXPECT_TRUE(texto.contains(impresso)) << impresso.toStdString();
        EXPECT_EQ(texto.count(QStringLiteral("Acompanhante:")), caso.rotulos);
        // A contact without kinship must lose the brackets as well, not print an empty pair.
        EXPECT_FALSE(texto.contains(QStringLiteral("()")));
        // The kinship kept for a contact without a name is not printed.
        if (caso.rotulos < 2) {
            // The first case has one label and one kinship, the last has none of either. The case
            // with two labels is left out because only one of its contacts has a kinship, so the
            // counts differ there: 2 labels, 1 kinship.
            EXPECT_EQ(texto.count(QStringLiteral("FILHO(A)")), caso.rotulos);
        }
    }
}

TEST_P(ImpressaoOS, WakeRoomFlagsFollowTheServicesNames)
{
    // Without the gratitude room: only the first message; without any room: neither.
    db().exec(QStringLiteral("UPDATE cntServico SET dsServico = 'SALA DE VELORIO simples' "
                             "WHERE dsServico LIKE 'Sala%'"));
    // The new name has no accent and is in capitals, and the flag must still be set: the room is
    // recognised whatever its case or accents.
    exq::test::FechaPrevias previas;
    TfrmImpOS tela;
    tela.Imprime(os_);
    EXPECT_TRUE(tela.MensagemCafe);
    EXPECT_FALSE(tela.MensagemCafeGratidao);
    QString texto = pdf(tela.relatorio());
    EXPECT_TRUE(texto.contains(QStringLiteral("Servir café")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Sala Gratidão")));

    // The pattern is in capitals because the first update renamed the service that way. After this
    // no line of the order is a wake room.
    db().exec(QStringLiteral("UPDATE cntServico SET dsServico = 'Capela' WHERE dsServico LIKE 'SALA%'"));
    // The same screen prints again, so the flags must be worked out anew for each print; one kept
    // from the print before would still be true.
    tela.Imprime(os_);
    EXPECT_FALSE(tela.MensagemCafe);
    texto = pdf(tela.relatorio());
    EXPECT_FALSE(texto.contains(QStringLiteral("Servir café")));
}

TEST_P(ImpressaoOS, AMembersOrderPrintsTheMembersLabels)
{
    // The cause of death written in SetUp stays on the order, so its absence below shows that the
    // sheet leaves it out and not that it was missing.
    db().exec(QStringLiteral("UPDATE funOS SET flOSDeMembro = 1, nmMembroCorpo = 'Perna esquerda' WHERE idOS = :os"),
              {{":os", os_}});
    exq::test::FechaPrevias previas;
    TfrmImpOS tela;
    tela.Imprime(os_);
    const QString texto = pdf(tela.relatorio());
    for (const char* esperado : {"Dados do Membro:", "Pessoa:", "Membro:", "Perna esquerda"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    for (const char* ausente : {"Óbito:", "Causa:", "Médico Legista:", "Religião:", "Infarto"})
        EXPECT_FALSE(texto.contains(QString::fromUtf8(ausente))) << ausente;

    TfrmImpFichaDeAtendimento ficha;
    ficha.Imprime(os_, QString());
    // The statement and its parameters come from two separate calls, which fit together because
    // both get the same arguments.
    exq::db::Query q(db(), impressao::PrincipalFicha(os_, {}).sql, impressao::PrincipalFicha(os_, {}).params);
    ASSERT_TRUE(q.next());
    // The service sheet's member labels are a single blank.
    EXPECT_EQ(q.text(QStringLiteral("lblMedicoLegista")), QStringLiteral(" "));
    // The labels are blanked in three different ways, a single blank, an empty text and a null,
    // and the test fixes which column uses which.
    EXPECT_EQ(q.text(QStringLiteral("lblPeso")), QString());
    EXPECT_TRUE(q.isNull(QStringLiteral("LblDtHoraFalecimento")));
}

TEST_P(ImpressaoOS, AnOrderOutOfTheAreaPrintsItsPartnersServices)
{
    const int parceira = db().scalar(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira) "
                                                    "VALUES ('Funerária Parceira') RETURNING idParceira"))
                             .toInt();
    // The partner's service is free text with its own price, apart from the order's usual lines: 2
    // x 30000 cents gives the 600,00 expected on the sheet.
    db().exec(
        QStringLiteral("INSERT INTO funComponenteOSForaAtuacao (idOS, nmComponente, qtComponente, idEmpresa, "
                       "nnNotaFiscal, vlComponente) VALUES (:os, 'Traslado intermunicipal', 2, :p, '555', 30000)"),
        {{":os", os_}, {":p", parceira}});
    db().exec(QStringLiteral("UPDATE funOS SET flOsForaAtuacao = 1 WHERE idOS = :os"), {{":os", os_}});
    exq::test::FechaPrevias previas;
    TfrmImpOS tela;
    tela.Imprime(os_);
    EXPECT_EQ(tela.relatorio()->name(), QStringLiteral("OSForaAtuacao"));
    QString texto = pdf(tela.relatorio());
    for (const char* esperado :
         {"OS Fora de Atuação", "Traslado intermunicipal", "Funerária Parceira", "NF 555", "600,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // The urn's line is still in the database; an out-of-area order prints the partner's services
    // in place of its own lines.
    EXPECT_FALSE(texto.contains(QStringLiteral("Urna Luxo")));

    TfrmImpFichaDeAtendimento ficha;
    // A line is ticked on purpose: the area decides the template before the ticks do, so the
    // personalised sheet is not chosen here.
    ficha.Imprime(os_, QString::number(urna_));
    EXPECT_EQ(ficha.relatorio()->name(), QStringLiteral("FichaDeAtendimentoForaAtuacao"));
    texto = pdf(ficha.relatorio());
    EXPECT_TRUE(texto.contains(QStringLiteral("Traslado intermunicipal")));
    // No instalments on an out-of-area sheet.
    EXPECT_FALSE(texto.contains(QStringLiteral("900,00")));
}

TEST_P(ImpressaoOS, TheServiceSheetTemplateFollowsTheTickedComponents)
{
    exq::test::FechaPrevias previas;
    TfrmImpFichaDeAtendimento ficha;
    // Nothing ticked: the plain sheet, one principal row.
    ficha.Imprime(os_, QString());
    EXPECT_EQ(ficha.relatorio()->name(), QStringLiteral("FichaDeAtendimento"));
    EXPECT_FALSE(ficha.flComponentesSelecionados);
    // The order has two lines and nothing is left out, yet the principal query must give one row,
    // or the order's data would print once for each line.
    EXPECT_EQ(linhas(impressao::PrincipalFicha(os_, {})), 1);
    QString texto = pdf(ficha.relatorio());
    for (const char* esperado :
         {"Ficha de Atendimento", "Nº 4321", "José D'Ávila", "Urna Luxo", "- Alça dourada (4)", "06/2024", "10/06/2024",
          "900,00", "Família pediu flores brancas", "ATENÇÃO: siga os protocolos"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_EQ(exq::test::report::pdfImageSizes(ultimoPdf_), QStringList{QStringLiteral("40 20")});

    // Two lines ticked: the personalised sheet; the principal rows leave them out and the
    // selected set holds them.
    const QString marcados = QStringLiteral("%1, %2").arg(urna_).arg(sala_);
    // The screen takes the ticked lines as text, ids separated by commas, while the query
    // functions below take them as a list.
    ficha.Imprime(os_, marcados);
    EXPECT_EQ(ficha.relatorio()->name(), QStringLiteral("FichaDeAtendimentoPersonalizado"));
    EXPECT_TRUE(ficha.flComponentesSelecionados);
    texto = pdf(ficha.relatorio());
    EXPECT_TRUE(texto.contains(QStringLiteral("Componentes Selecionados")));
    // Both lines are ticked, so the selected total is the whole 1.000,00 + 851,00.
    EXPECT_TRUE(texto.contains(QStringLiteral("Total: 1.851,00")));
    // One ticked: the other is the principal's only component.
    const auto principal = impressao::PrincipalFicha(os_, {urna_});
    exq::db::Query q(db(), principal.sql, principal.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("nmComponente")), QStringLiteral("Sala de Velório Gratidão Premium"));
    // The ticked urn must not come back as a second row, which would print it among the components
    // left over as well as among the selected ones.
    EXPECT_FALSE(q.next());
    EXPECT_EQ(linhas(impressao::ComponentesSelecionados(os_, {urna_}, false)), 1);
    // Every line ticked: the order's data still prints.
    EXPECT_EQ(linhas(impressao::PrincipalFicha(os_, {urna_, sala_})), 1);
}

TEST_P(ImpressaoOS, TheUnifiedSheetNamesEveryLineAsOneService)
{
    exq::test::FechaPrevias previas;
    // Checked only for opening its preview, as it returns no report to read; the screen below
    // prints the same sheet for its text.
    impressao::ImprimeFichaDeAtendimentoUnificada(os_, nullptr);
    EXPECT_EQ(previas.abertas, 1);
    TfrmImpFichaDeAtendimento ficha;
    ficha.ImprimeUnificada(os_);
    EXPECT_EQ(ficha.relatorio()->name(), QStringLiteral("FichaDeAtendimentoPersonalizado"));
    const QString texto = pdf(ficha.relatorio());
    EXPECT_TRUE(texto.contains(QStringLiteral("Serviço Unificado")));
    // One occurrence for each of the order's two lines: the real names are replaced, but the lines
    // are not merged into one.
    EXPECT_EQ(texto.count(QStringLiteral("SERVIÇO EXEQUORIO")), 2);
    EXPECT_TRUE(texto.contains(QStringLiteral("900,00")));
}

TEST_P(ImpressaoOS, OnlyABranchInCearaSetsTheSanitaryNotice)
{
    // The order's destination branch decides the notice, so moving the order to the SP branch is
    // enough to drop it.
    db().exec(QStringLiteral("UPDATE funOS SET idFilialDestino = :f WHERE idOS = :os"),
              {{":f", filialSP_}, {":os", os_}});
    exq::test::FechaPrevias previas;
    TfrmImpFichaDeAtendimento ficha;
    ficha.Imprime(os_, QString());
    EXPECT_FALSE(ficha.MensagemCovid);
    EXPECT_FALSE(pdf(ficha.relatorio()).contains(QStringLiteral("ATENÇÃO")));
    db().exec(QStringLiteral("UPDATE funOS SET idFilialDestino = :f WHERE idOS = :os"),
              {{":f", filial_}, {":os", os_}});
    // Printed with the same screen after moving the order back, so the flag has to change in both
    // directions between prints.
    ficha.Imprime(os_, QString());
    EXPECT_TRUE(ficha.MensagemCovid);
}

TEST_P(ImpressaoOS, FromTheMenuTheScreenFindsAndPrintsOrderAfterOrder)
{
    dialogs();
    exq::test::FechaPrevias previas;
    TfrmImpOS tela;
    // A child widget reports itself visible only once its window is shown, so without this the
    // check on the hidden group below would pass whatever the screen did.
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Impressão de OS"));
    EXPECT_FALSE(tela.rgExequorio->isVisible());
    // "OK" without a search prints nothing.
    tela.BtnOKClick();
    EXPECT_EQ(previas.abertas, 0);
    // The search goes by the order's visible number, not the row's id.
    tela.EdtTextoLocaliza->setTexto(QStringLiteral("4321"));
    tela.Localiza();
    tela.BtnOKClick();
    // The order found stays chosen after printing, so a second press prints it again without a new
    // search, and the screen stays open for the next one.
    tela.BtnOKClick();
    EXPECT_EQ(previas.abertas, 2);
    EXPECT_TRUE(tela.isVisible());

    TfrmImpFichaDeAtendimento ficha;
    ficha.show();
    EXPECT_EQ(ficha.windowTitle(), QStringLiteral("Imprimir Ficha de Atendimento"));
    EXPECT_EQ(ficha.BtnOK->text(), QStringLiteral("Visualizar"));
    ficha.EdtTextoLocaliza->setTexto(QStringLiteral("4321"));
    ficha.Localiza();
    ficha.BtnOKClick();
    // The counter is shared by both screens: two previews from the order screen and one from this
    // one.
    EXPECT_EQ(previas.abertas, 3);
    EXPECT_EQ(ficha.relatorio()->name(), QStringLiteral("FichaDeAtendimento"));
}

} // namespace

// Parameterised tests run only when a suite is instantiated; this gives every test above its
// engines, so each expectation has to hold on all of them.
EXQ_INSTANTIATE_DB_TEST(ImpressaoOS);
