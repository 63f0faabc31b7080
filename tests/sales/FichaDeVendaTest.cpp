// The printed sale form: its two datasets (one row per component, the live instalments), the
// order's labels by its kind, the print screen's searches and "Visualizar" to PDF, RTF and JPEG,
// and the sale screen's "Imprimir Ficha de Venda".
#include "sales/FichaDeVenda.h"
#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "platform/db/Query.h"
#include "sales/screens/ufrmCadVenda.h"
#include "sales/screens/ufrmImpFichaDeVenda.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/sales/ParcelasFixture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using exq::test::dialogs;

namespace {

// Puts sales with components, instalments and orders into the test database, then checks the
// printed form at three depths: the rows its two queries return, what the print screen's search
// lists, and the text of the exported file. The helpers build on the inherited fixture, whose
// idVenda, cliente and cartao the tests share. Exports run without a user: a path is queued in
// dialogs(), a FechaPrevias is set up, and after that the button or action that opens the preview
// is triggered. The print screen is held in a member so that TearDown can free it.
class FichaDeVenda : public ParcelasTest {
protected:
    void TearDown() override
    {
        // The screen must go before the base fixture is torn down, also when a failed ASSERT has
        // left a test early with the screen still open.
        ficha.reset();
        ParcelasTest::TearDown();
    }

    // The rows of a dataset's query for the sale: each as column -> text.
    QList<QMap<QString, QString>> linhasDe(const QString& sql, qint64 venda)
    {
        QList<QMap<QString, QString>> out;
        // Both datasets are read through this one helper, as each takes the sale as :idVenda. The
        // column list is the union of what the tests look at, so a column the query lacks is
        // skipped. Reading such a column from the map later gives an empty string, the same as an
        // empty value, so a misspelt name would go unnoticed where empty text is expected.
        exq::db::Query q(db(), sql, {{":idVenda", venda}});
        while (q.next()) {
            QMap<QString, QString> linha;
            for (const char* c : {"nmComponente", "lblObito", "lblFalecido", "lblCausa", "LblDsCausaMorte",
                                  "lblMedicoLegista", "LblDataHoraFalecimento", "LblLocal", "LblDsLocal", "LblReligiao",
                                  "LblNmFalecido", "nmCliente", "cdCPFCliente", "cdReferencia", "nmMedico"})
                if (q.hasColumn(QLatin1String(c)))
                    linha[QLatin1String(c)] = q.text(QLatin1String(c));
            out << linha;
        }
        return out;
    }
    void parcela(qint64 venda, const QString& referencia, const QDate& vencimento, qint64 centavos)
    {
        // Posts one instalment per call, so the order of the calls is the order of insertion. The
        // amount is in cents: 60000 is 600,00.
        exq::sales::ParcelaDaVenda p;
        p.cdReferencia = referencia;
        p.dtVencimento = vencimento;
        p.vlParcela = exq::Money::fromCents(centavos);
        p.idFormaPagamento = cartao;
        exq::sales::LancaParcelas(db(), venda, {p}, autor());
    }
    QString cdVenda(qint64 venda)
    {
        return QString::number(
            valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", venda}}));
    }
    // An order of the client's, for a body member or a death.
    int ordemDe(bool membro)
    {
        // Static, so the number keeps rising over all tests of the run: the first order gets 4701,
        // the next 4702, and no two orders made here share a number.
        static int numero = 4700;
        const int falecido = linhas().pessoa(QStringLiteral("José Ávila"));
        const int medico = linhas().pessoa(QStringLiteral("Dra. Ana"));
        const int causa = static_cast<int>(valor(
            QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte) VALUES ('Infarto') RETURNING idCausaMorte")));
        const int os = linhas().ordem({.cdOS = ++numero,
                                       .dtOS = QDateTime(QDate(2025, 2, 1), QTime(8, 0)),
                                       .idSolicitante = cliente,
                                       .idFalecido = falecido});
        // Both kinds get the doctor, the cause and the place of the wake; they differ in the flag
        // and the body member's name. The query therefore has to choose by the flag: with a cause
        // present in both, "Perna esquerda" instead of "Infarto" shows that it did.
        db().exec(QStringLiteral("UPDATE funOS SET flOSDeMembro = :m, nmMembroCorpo = :n, idMedico = :d, "
                                 "idCausaMorte = :c, dsLocalVelorio = 'Capela 2' WHERE idOS = :o"),
                  {{":m", membro ? 1 : 0},
                   {":n", membro ? QVariant(QStringLiteral("Perna esquerda")) : QVariant()},
                   {":d", medico},
                   {":c", causa},
                   {":o", os}});
        return os;
    }

    // Empty until a test creates the screen; the tests that read the queries directly leave it so.
    std::unique_ptr<TfrmImpFichaDeVenda> ficha;
};

TEST_P(FichaDeVenda, OneRowPerComponentAndTheLiveInstalments)
{
    // Two lines are added here, yet three rows are expected below, because the fixture's sale
    // already has a component of its own. The new names are the first and the last of the three,
    // which pins the order of the rows.
    linhaVenda(idVenda, componente(QStringLiteral("Coroa de Flores"), 25000), 2, 12500, 5000);
    linhaVenda(idVenda, componente(QStringLiteral("Véu"), 3000), 1, 3000);
    parcela(idVenda, QStringLiteral("002"), QDate(2025, 4, 10), 60000);
    // Posted after 002 on purpose: the rows must come back as 001, 002, so their order has to come
    // from the query and not from insertion.
    parcela(idVenda, QStringLiteral("001"), QDate(2025, 3, 10), 60000);
    parcela(idVenda, QStringLiteral("003"), QDate(2025, 5, 10), 10000);
    // Marks the instalment as excluded but leaves its row in place, so the query must filter on
    // the flag. The match is by reference alone and would hit 003 of any other sale too.
    db().exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE cdReferencia = '003'"));

    const auto principal = linhasDe(exq::sales::SqlFichaPrincipal(), idVenda);
    ASSERT_EQ(principal.size(), 3);
    EXPECT_EQ(principal[0][QStringLiteral("nmComponente")], QStringLiteral("Coroa de Flores"));
    EXPECT_EQ(principal[2][QStringLiteral("nmComponente")], QStringLiteral("Véu"));
    EXPECT_EQ(principal[0][QStringLiteral("nmCliente")], QStringLiteral("Maria da Silva"));
    EXPECT_EQ(principal[0][QStringLiteral("cdCPFCliente")], QStringLiteral("52998224725"));
    const auto parcelas = linhasDe(exq::sales::SqlFichaParcelas(), idVenda);
    ASSERT_EQ(parcelas.size(), 2);
    EXPECT_EQ(parcelas[0][QStringLiteral("cdReferencia")], QStringLiteral("001"));
    EXPECT_EQ(parcelas[1][QStringLiteral("cdReferencia")], QStringLiteral("002"));

    // A sale without components keeps one row, without component.
    const qint64 vazia = venda(cliente, QDateTime(QDate(2025, 2, 21), QTime(9, 0)));
    // The component must be optional in the query: a sale without lines still yields its client's
    // data, with the component's name empty.
    const auto semComponentes = linhasDe(exq::sales::SqlFichaPrincipal(), vazia);
    ASSERT_EQ(semComponentes.size(), 1);
    EXPECT_EQ(semComponentes[0][QStringLiteral("nmComponente")], QString());
    EXPECT_EQ(semComponentes[0][QStringLiteral("nmCliente")], QStringLiteral("Maria da Silva"));
}

TEST_P(FichaDeVenda, TheOrdersLabelsFollowItsKind)
{
    // The expected map names just the columns worth checking for that case; columns left out of it
    // are not compared.
    struct Caso {
        const char* nome;
        int os; // 0: a sale without order
        QMap<QString, QString> esperado;
    };
    // The orders are inserted while this array is built, before any of the sales that point to
    // them. For a body member the labels that make no sense are a single blank, not an empty
    // string, and the comparison is exact. Without an order the labels are those of a death, while
    // the values beside them are empty.
    const Caso casos[] = {
        {"body member",
         ordemDe(true),
         {{"lblObito", "Dados do Membro:"},
          {"lblFalecido", "Pessoa:"},
          {"lblCausa", "Membro:"},
          {"LblDsCausaMorte", "Perna esquerda"},
          {"lblMedicoLegista", " "},
          {"LblDataHoraFalecimento", " "},
          {"LblLocal", " "},
          {"LblDsLocal", " "},
          {"LblReligiao", " "},
          {"LblNmFalecido", "José Ávila"},
          {"nmMedico", "Dra. Ana"}}},
        {"death",
         ordemDe(false),
         {{"lblObito", "Óbito:"},
          {"lblFalecido", "Falecido:"},
          {"lblCausa", "Causa:"},
          {"LblDsCausaMorte", "Infarto"},
          {"lblMedicoLegista", "Médico Legista:"},
          {"LblDataHoraFalecimento", "Data/Hora do Falecimento:"},
          {"LblLocal", "Local:"},
          {"LblDsLocal", "Capela 2"},
          {"LblReligiao", "Religião:"},
          {"LblNmFalecido", "José Ávila"}}},
        {"no order",
         0,
         {{"lblObito", "Óbito:"},
          {"lblFalecido", "Falecido:"},
          {"lblCausa", "Causa:"},
          {"LblDsCausaMorte", ""},
          {"lblMedicoLegista", "Médico Legista:"},
          {"LblDsLocal", ""},
          {"LblNmFalecido", ""}}},
    };
    for (const Caso& c : casos) {
        // No component is added to the sale, so exactly one row is expected and row 0 carries all
        // the labels.
        const qint64 v = venda(cliente, QDateTime(QDate(2025, 2, 21), QTime(9, 0)), 0, 0, c.os);
        const auto linhas = linhasDe(exq::sales::SqlFichaPrincipal(), v);
        ASSERT_EQ(linhas.size(), 1) << c.nome;
        for (auto it = c.esperado.cbegin(); it != c.esperado.cend(); ++it)
            EXPECT_EQ(linhas[0].value(it.key()), it.value()) << c.nome << ": " << it.key().toStdString();
    }
}

TEST_P(FichaDeVenda, TheScreenSearchesWhatEachItemNames)
{
    // Stored in capitals with an accent and an apostrophe, then searched as "antonio d'avi": the
    // search has to ignore case and accents, accept part of a name, and cope with a quote in the
    // text.
    const int falecido = linhas().pessoa(QStringLiteral("ANTÔNIO D'ÁVILA"));
    const int os = linhas().ordem({.cdOS = 8123,
                                   .dtOS = QDateTime(QDate(2025, 2, 1), QTime(8, 0)),
                                   .idSolicitante = cliente,
                                   .idFalecido = falecido});
    const int outroCliente = linhas().pessoa(QStringLiteral("Conceição O'Neil"));
    // Stored as bare digits, while a case below searches for it with dots and dash; the
    // punctuation must be dropped before comparing.
    db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '11144477735' WHERE idPessoa = :p"),
              {{":p", outroCliente}});
    // Dated after the fixture's sale of 20/02/2025, so it comes first wherever both are listed. It
    // alone has the order 8123 and the deceased.
    const qint64 daOrdem = venda(outroCliente, QDateTime(QDate(2025, 2, 25), QTime(15, 0)), 0, 0, os);
    ficha = std::make_unique<TfrmImpFichaDeVenda>();
    ficha->show();
    EXPECT_EQ(ficha->windowTitle(), QStringLiteral("Imprimir Ficha de Venda"));
    EXPECT_EQ(ficha->BtnOK->text(), QStringLiteral("Visualizar"));
    ASSERT_EQ(ficha->cmbLocalizaPor->count(), 7);
    EXPECT_EQ(ficha->cmbLocalizaPor->currentText(), QStringLiteral("Nº da Venda"));
    // A filled recusa means that the search must be refused with that message, and vendas is then
    // not looked at. With recusa empty, vendas is compared in order, and an empty list means a
    // valid search that finds nothing. "Maria" under NomeFalecido is such a case: she is a client,
    // not a deceased.
    const struct {
        int item;
        QString texto;
        QList<qint64> vendas; // newest first
        QString recusa;
    } casos[] = {
        {TfrmImpFichaDeVenda::NumeroVenda, cdVenda(idVenda), {idVenda}, {}},
        {TfrmImpFichaDeVenda::NumeroVenda, QStringLiteral("x1"), {}, QStringLiteral("Informe um número válido.")},
        {TfrmImpFichaDeVenda::NumeroOS, QStringLiteral("8123"), {daOrdem}, {}},
        {TfrmImpFichaDeVenda::CpfCliente, QStringLiteral("111.444.777-35"), {daOrdem}, {}},
        {TfrmImpFichaDeVenda::CpfCliente, QStringLiteral("52998224725"), {idVenda}, {}},
        {TfrmImpFichaDeVenda::NomeCliente, QStringLiteral("conceicao o'n"), {daOrdem}, {}},
        {TfrmImpFichaDeVenda::NomeCliente, QStringLiteral("SILVA"), {idVenda}, {}},
        {TfrmImpFichaDeVenda::NomeFalecido, QStringLiteral("antonio d'avi"), {daOrdem}, {}},
        {TfrmImpFichaDeVenda::NomeFalecido, QStringLiteral("Maria"), {}, {}},
        {TfrmImpFichaDeVenda::DataVenda, QStringLiteral("20/02/2025"), {idVenda}, {}},
        {TfrmImpFichaDeVenda::DataVenda, QStringLiteral("2025-02-20"), {}, QStringLiteral("Informe uma data válida.")},
        {TfrmImpFichaDeVenda::Todas, QStringLiteral("qualquer"), {daOrdem, idVenda}, {}},
    };
    for (const auto& c : casos) {
        // Without this, the message of an earlier refusal could satisfy the check of a later one.
        dialogs().shown.clear();
        // The enumerator is used directly as the combo's index, so the enum and the items must
        // keep the same order.
        ficha->cmbLocalizaPor->setCurrentIndex(c.item);
        ficha->EdtTextoLocaliza->setText(c.texto);
        ficha->Localiza();
        if (!c.recusa.isEmpty()) {
            EXPECT_EQ(dialogs().lastMessage(), c.recusa) << c.texto.toStdString();
            continue;
        }
        QList<qint64> achadas;
        for (int i = 0; i < ficha->qry->rowCount(); ++i)
            achadas << ficha->qry->value(i, QStringLiteral("idVenda")).toLongLong();
        EXPECT_EQ(achadas, c.vendas) << c.item << " " << c.texto.toStdString();
    }
    // Relies on the last case of the table, Todas, which ignores the typed text and leaves two
    // sales listed. A case added after it would change this count.
    EXPECT_EQ(ficha->lblQtdResultado->text(), QStringLiteral("Qtd.: 2"));
}

TEST_P(FichaDeVenda, VisualizarPreviewsTheFormToEachExport)
{
    linhaVenda(idVenda, componente(QStringLiteral("Coroa de Flores"), 25000), 2, 12500, 5000);
    parcela(idVenda, QStringLiteral("001"), QDate(2025, 3, 10), 70000);
    parcela(idVenda, QStringLiteral("002"), QDate(2025, 4, 10), 50000);
    ficha = std::make_unique<TfrmImpFichaDeVenda>();
    ficha->show();
    // Nothing listed: nothing to show.
    {
        // Has its own scope so that this watcher is gone before the one for the real preview is
        // set up.
        exq::test::FechaPrevias nada;
        ficha->BtnOK->click();
        EXPECT_EQ(nada.abertas, 0);
    }
    // The combo is left as it opens, on the sale's number, so the text is searched as such.
    ficha->EdtTextoLocaliza->setText(cdVenda(idVenda));
    ficha->BtnLocaliza->click();
    ASSERT_EQ(ficha->qry->rowCount(), 1);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("ficha.pdf"));
    const QString rtf = pasta.filePath(QStringLiteral("ficha.rtf"));
    const QString jpg = pasta.filePath(QStringLiteral("ficha.jpg"));
    // The queue answers the file dialogs in turn, so the paths must be queued in the order of the
    // exports below: PDF, RTF, JPEG.
    for (const QString& p : {pdf, rtf, jpg})
        dialogs().paths.enqueue(p);
    // Must exist before the click, since the exports run in its callback while the preview is
    // open.
    exq::test::FechaPrevias previas([](exq::report::ReportPreview& p) {
        p.exportAs(exq::report::ExportFormat::Pdf);
        p.exportAs(exq::report::ExportFormat::Rtf);
        p.exportAs(exq::report::ExportFormat::Jpeg);
    });
    ficha->BtnOK->click();
    ASSERT_EQ(previas.abertas, 1) << dialogs().lastMessage().toStdString();
    // Line breaks and runs of blanks in the extracted text become single blanks, so a phrase is
    // found however the PDF lays it out.
    const QString texto = exq::test::report::pdfText(pdf).simplified();
    // The 200,00 is the added line's amount: 2 × 125,00 less 50,00. The 700,00 belongs to the
    // first instalment and 10/04/2025 is the due date of the second, so both are seen to be
    // printed.
    for (const QString& esperado :
         {QStringLiteral("FICHA DE VENDA"), QStringLiteral("Venda: ") + cdVenda(idVenda),
          QStringLiteral("Maria da Silva"), QStringLiteral("CPF: 52998224725"),
          QStringLiteral("Avenida Paulista 45 - Bela Vista"), QStringLiteral("São Paulo - SP - CEP: 01310-100"),
          QStringLiteral("Coroa de Flores"), QStringLiteral("200,00"), QStringLiteral("001"),
          QStringLiteral("10/04/2025"), QStringLiteral("700,00"), QStringLiteral("CARTÃO"), QStringLiteral("Óbito:")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Urna"))) << "every component";
    for (const QString& p : {rtf, jpg})
        EXPECT_GT(QFileInfo(p).size(), 0) << p.toStdString();
    // A size above zero proves little, so the RTF is checked by its opening signature and the JPEG
    // by being decoded: QImage is null for a file it cannot read.
    QFile r(rtf);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    EXPECT_TRUE(r.read(5).startsWith("{\\rtf"));
    EXPECT_FALSE(QImage(jpg).isNull());
}

TEST_P(FichaDeVenda, TheSaleScreenPrintsTheFormOfItsCurrentRow)
{
    linhaVenda(idVenda, componente(QStringLiteral("Coroa de Flores"), 25000), 1, 25000);
    TfrmCadVenda tela;
    tela.show();
    // Makes the wanted sale the current row, which is the one the action prints. If the sale were
    // not listed the cursor would stay where it was, and the check of the printed number below
    // would tell.
    for (int i = 0; i < tela.QRY->rowCount(); ++i)
        if (tela.QRY->value(i, QStringLiteral("idVenda")).toLongLong() == idVenda)
            tela.QRY->setRecNo(i);
    // Looked up by object name, so renaming the action breaks the test here, before the pointer is
    // used.
    QAction* acao = tela.popImprimir->findChild<QAction*>(QStringLiteral("ImprimirFichadeVenda1"));
    ASSERT_TRUE(acao);
    EXPECT_TRUE(acao->isEnabled());
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("ficha.pdf"));
    dialogs().paths.enqueue(pdf);
    exq::test::FechaPrevias previas([](exq::report::ReportPreview& p) { p.exportAs(exq::report::ExportFormat::Pdf); });
    acao->trigger();
    ASSERT_EQ(previas.abertas, 1) << dialogs().lastMessage().toStdString();
    const QString texto = exq::test::report::pdfText(pdf).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("Venda: ") + cdVenda(idVenda))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Coroa de Flores"))) << texto.toStdString();
}

// TEST_P bodies run just for the parameters supplied by an instantiation; this line supplies them.
EXQ_INSTANTIATE_DB_TEST(FichaDeVenda);

} // namespace
