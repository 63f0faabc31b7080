// The receipt of paid instalments of an order (read back from PDF) and the collection-history
// note dialog, on both engines from the first set-up.
#include "contracts/Public.h"
#include "core/Local.h"
#include "core/uClasses.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Query.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/registries/AoAbrir.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QBuffer>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using exq::test::dialogs;
namespace rt = exq::test::report;

namespace {

class ReciboHistorico : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp only ends that function, so this one must check for it
        // and leave before touching the session.
        if (IsSkipped())
            return;
        // The scripted dialogs are reached through a shared accessor, so they are reset before
        // each test queues paths or reads messages.
        exq::test::resetDialogs();
        exq::test::EntraComoPrimeiroAdministrador(db());
        // The fixed clock makes the receipt's issue date and the time stored with a note exact
        // values that the tests can compare.
        db().pinClock(QDateTime(QDate(2025, 5, 6), QTime(11, 0)));
    }
    qlonglong contagem(const QString& sql) { return db().scalar(sql).toLongLong(); }
};

TEST_P(ReciboHistorico, AReceiptOfTwoPaidInstalmentsListsBothByDueDateWithTheirAmountsInWords)
{
    exq::test::OSRows r(db());
    // The branch's logo, a 40 x 20 picture.
    QImage logo(40, 20, QImage::Format_RGB32);
    // The unusual 40 x 20 size is what identifies this picture later among the images of the PDF.
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    const int imagem = db().scalar(QStringLiteral("INSERT INTO tbgImagem (nmImagem, Imagem2) VALUES ('logo', :b) "
                                                  "RETURNING idImagem"),
                                   {{":b", png}})
                           .toInt();
    const int empresa =
        db().scalar(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial, nmPlano) VALUES "
                                   "('Funerária Paz Eterna Ltda', 'Plano Família') RETURNING idEmpresa"))
            .toInt();
    const int filial = r.filial(QStringLiteral("Filial Sul"));
    // Joins the company and the logo to the branch. The order below names this branch as its
    // destination, which is how their texts and picture can reach the receipt.
    db().exec(QStringLiteral("UPDATE tbgFilial SET idEmpresa = :e, idImagemLogo = :i, cdCNPJ = '11222333000181', "
                             "cdTelefones = '(11) 4000-1000', nnEndereco = '77' WHERE idFilial = :f"),
              {{":e", empresa}, {":i", imagem}, {":f", filial}});
    const int solicitante = r.pessoa(QStringLiteral("Carlos Pagador"));
    const int os = r.ordem({.cdOS = 702,
                            .dtOS = QDateTime(QDate(2025, 1, 1), QTime(8, 0)),
                            .idSolicitante = solicitante,
                            .idFilialDestino = filial});
    const int forma = db().scalar(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento) VALUES ('PIX') "
                                                 "RETURNING idFormaPagamento"))
                          .toInt();
    // Keeps the keys in insertion order, so ids[0] is parcel 002, due in February, and ids[1] is
    // parcel 001, due in January.
    QList<int> ids;
    // Inserted later-first: the receipt orders them by due date.
    for (const auto& [ref, mes, centavos] : {std::tuple{"002", 2, 21050}, std::tuple{"001", 1, 10000}}) {
        // Amounts are stored in centavos: 21050 is R$ 210,50. Each parcel is paid the day before
        // it falls due, so the two dates can be told apart in the text.
        ids << db().scalar(
                       QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, dtPago, vlPago, "
                                      "idTipoFatura) VALUES (:r, :v, :vl, :p, :vl, 4) RETURNING idFatura"),
                       {{":r", QString::fromLatin1(ref)},
                        {":v", QDate(2025, mes, 10)},
                        {":vl", centavos},
                        {":p", QDateTime(QDate(2025, mes, 9), QTime(16, 20))}})
                   .toInt();
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :o, :fp)"),
                  {{":f", ids.last()}, {":o", os}, {":fp", forma}});
    }
    // The attendant's name with an apostrophe goes into the query as a value.
    Local->Nome = QStringLiteral("Joana D'Arc");

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("recibo.pdf"));
    // Queued before the preview opens, because the export run inside it takes its file name from
    // the scripted dialogs.
    dialogs().paths.enqueue(pdf);
    // The callback exports each preview to PDF; the count in abertas later shows that both
    // receipts came out of a single preview.
    exq::test::FechaPrevias previas([](exq::report::ReportPreview& p) { p.exportAs(exq::report::ExportFormat::Pdf); });
    {
        auto recibo = std::make_unique<TfrmBaixaParcelas>();
        // The keys go in with the later due date first, so the January receipt can only come out
        // first if the report sorts them.
        recibo->MontaQryRecibos(QStringLiteral("%1, %2").arg(ids[0]).arg(ids[1]));
        recibo->VisualizaRecibo();
    }
    ASSERT_EQ(previas.abertas, 1);
    // Runs of blanks and line breaks become single spaces, so a phrase that wraps in the PDF is
    // still found.
    const QString texto = rt::pdfText(pdf).simplified();
    // The amounts in words mark where each receipt begins to differ: 10000 centavos reads as cem
    // reais. Their positions give the order of the two.
    const qsizetype primeira = texto.indexOf(QStringLiteral("cem reais"));
    const qsizetype segunda = texto.indexOf(QStringLiteral("duzentos e dez reais e cinquenta centavos"));
    EXPECT_GE(primeira, 0) << texto.toStdString();
    EXPECT_GT(segunda, primeira) << "due-date order";
    // 10/01/2025 is the due date of parcel 001 and 09/02/2025 the payment date of parcel 002.
    for (const char* esperado : {"Carlos Pagador", "parcela 001", "parcela 002", "nº 702", "10/01/2025", "09/02/2025",
                                 "(PIX)", "Joana D'Arc", "Funerária Paz Eterna Ltda", "Plano Família", "R$ 210,50",
                                 "R$ 100,00", "(11) 4000-1000", "Usuário: Joana D'Arc", "Emitido em 06/05/2025"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The logo is expected twice, once for each receipt, at its original pixel size.
    EXPECT_EQ(rt::pdfImageSizes(pdf), (QStringList{QStringLiteral("40 20"), QStringLiteral("40 20")}));

    // A list that is not one of keys is refused before any query.
    TfrmBaixaParcelas outro;
    EXPECT_THROW(outro.MontaQryRecibos(QStringLiteral("1) OR (1=1")), exq::db::DbError);
}

TEST_P(ReciboHistorico, ANoteOfEachKindIsWrittenAndTheDialogCloses)
{
    struct Caso {
        int item;
        const char* tabela;
        const char* chave;
    };
    // Pairs each index of the radio group with the table that receives the note and the column
    // that holds its owner's key.
    const Caso casos[] = {{0, "comHistoricoCobranca", "idContrato"},
                          {1, "funHistoricoCobrancaResgate", "idResgatePromissoria"},
                          {2, "funHistoricoCobrancaOS", "idOS"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        TfrmEditaHistoricoCobranca dlg;
        // All three keys are filled with different values, so a note stored under the wrong owner
        // would show. Item 1 must store 22, which is 11 * (1 + 1).
        dlg.idContrato = 11;
        dlg.idResgatePromissoria = 22;
        dlg.idOS = 33;
        dlg.rgHistorico->setItemIndex(c.item);
        // Once the caller has set the kind, the user cannot change it in the dialog.
        EXPECT_FALSE(dlg.rgHistorico->isEnabled());
        // exec() blocks until the dialog closes, so the typing and the click are scheduled
        // beforehand and run inside its event loop.
        QTimer::singleShot(0, &dlg, [&dlg] {
            dlg.mmoDsHistorico->setPlainText(QString(260, QLatin1Char('a')));
            // The field cuts 260 characters to 250 as the text is set, and the same 250 are
            // expected in the table.
            EXPECT_EQ(dlg.mmoDsHistorico->toPlainText().size(), 250);
            dlg.btnSalvar->click();
        });
        EXPECT_EQ(dlg.exec(), mrOk);
        exq::db::Query q(db(), QStringLiteral("SELECT * FROM %1").arg(QLatin1String(c.tabela)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer(QLatin1String(c.chave)), 11 * (c.item + 1));
        EXPECT_EQ(q.text(QStringLiteral("dsHistoricoCobranca")), QString(250, QLatin1Char('a')));
        EXPECT_EQ(q.integer(QStringLiteral("idUsuario")), Local->idUsuario);
        EXPECT_EQ(q.dateTime(QStringLiteral("dtHistoricoCobranca")), QDateTime(QDate(2025, 5, 6), QTime(11, 0)));
    }
}

TEST_P(ReciboHistorico, AnEmptyNoteIsWrittenARefusedOneKeepsTheDialogOpenAndEscWritesNothing)
{
    TfrmEditaHistoricoCobranca vazio;
    vazio.idOS = 5;
    vazio.rgHistorico->setItemIndex(2);
    QTimer::singleShot(0, &vazio, [&vazio] { vazio.btnSalvar->click(); });
    EXPECT_EQ(vazio.exec(), mrOk);
    // A null and an empty QString compare equal, so this holds for either stored form. The count
    // that follows is what proves a row was written.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsHistoricoCobranca FROM funHistoricoCobrancaOS")).toString(),
              QString());
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM funHistoricoCobrancaOS")), 1);

    // Without its order the procedure refuses: the dialog says so and stays open, the text kept.
    TfrmEditaHistoricoCobranca semDono;
    // Only the kind is chosen; idOS is deliberately not set, and that is what makes the write
    // fail.
    semDono.rgHistorico->setItemIndex(2);
    // Filled in while the dialog is running, because after exec() returns it is closed and its
    // visibility would say nothing.
    bool abertoDepois = false;
    QTimer::singleShot(0, &semDono, [&] {
        semDono.mmoDsHistorico->setPlainText(QStringLiteral("Ligação sem resposta"));
        semDono.btnSalvar->click();
        abertoDepois =
            semDono.isVisible() && semDono.mmoDsHistorico->toPlainText() == QStringLiteral("Ligação sem resposta");
        // The refused save leaves exec() running, so Esc is needed to end it; without it the test
        // would hang.
        QTest::keyClick(semDono.mmoDsHistorico, Qt::Key_Escape);
    });
    EXPECT_EQ(semDono.exec(), mrCancel);
    EXPECT_TRUE(abertoDepois);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Não foi possível gravar o histórico de cobrança.")));
    // Still the one row from the empty note: neither the refused save nor Esc added another.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM funHistoricoCobrancaOS")), 1);
}

// The TEST_P bodies above run only through this instantiation, once for each database engine.
EXQ_INSTANTIATE_DB_TEST(ReciboHistorico);

} // namespace
