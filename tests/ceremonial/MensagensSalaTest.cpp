// The wake's printouts: "Localizar Falecido" by each criterion, the visitors' messages of the
// chosen wake ticked and previewed for the family, and the attendance list of an order across
// its rooms. The visitors' texts come from outside and are printed as they are.
#include "ceremonial/BuscaSalaOS.h"
#include "ceremonial/screens/ufrmImpMensagem.h"
#include "ceremonial/screens/ufrmListaPresenca.h"
#include "ceremonial/screens/ufrmLocalizaFalecidoSalaOS.h"
#include "core/frames/QueryLista.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "tests/ceremonial/SalasFixture.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

using exq::test::dialogs;

namespace {

// The data turns on three orders: joao occupies two rooms, ana one and semSala none. This
// separates searches that return occupations from searches that return orders, and one room's
// messages from the visitors of a whole order.
class MensagensSala : public SalasTest {
protected:
    void SetUp() override
    {
        SalasTest::SetUp();
        if (IsSkipped())
            return;
        // Room numbers 2 and 12 share a digit, so a search for "2" by part of the number must find
        // both, while "5" finds only the Salão.
        capela = sala(filialA, 2, QStringLiteral("Capela"));
        jardim = sala(filialB, 12, QStringLiteral("Jardim"));
        salao = sala(filialA, 5, QStringLiteral("Salão"));
        // The applicant's name carries an apostrophe and belongs to no deceased, so a search by
        // the deceased's name for "o'neil" must find nothing.
        const int solicitante = linhas().pessoa(QStringLiteral("Conceição O'Neil"));
        const int contrato = linhas().contrato(QStringLiteral("C-0042"));
        // Number 5010 begins with 501, Ana's order, which shows whether a number is matched
        // exactly. The order dates of 9, 8 and 1 March fix the newest-first sequence joao, ana,
        // semSala.
        joao = ordem(5010, QStringLiteral("JOÃO D'ÁVILA"), QDateTime(QDate(2026, 3, 9), QTime(8, 0)), solicitante,
                     contrato);
        noCapela = ocupacao(capela, joao, QDateTime(QDate(2026, 3, 9), QTime(0, 0)));
        noJardim = ocupacao(jardim, joao, QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        ana = ordem(501, QStringLiteral("Ana Lúcia"), QDateTime(QDate(2026, 3, 8), QTime(8, 0)));
        daAna = ocupacao(salao, ana, QDateTime(QDate(2026, 3, 8), QTime(0, 0)));
        semSala = ordem(777, QStringLiteral("Sem Sala"), QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    }
    void TearDown() override
    {
        // Both screens go before the base fixture is torn down. A test creates only the one it
        // needs, and resetting the other, still null, does nothing.
        mensagens.reset();
        lista.reset();
        SalasTest::TearDown();
    }

    // The keys of a column of a list, in its order.
    static QList<int> chaves(const TQueryLista* qry, const QString& campo)
    {
        QList<int> lidas;
        // Reads through the model by field name, so the key columns that the grid hides can be
        // compared too.
        for (int i = 0; i < qry->rowCount(); ++i)
            lidas << qry->value(i, campo).toInt();
        return lidas;
    }
    // The position of each text in `texto`, which must hold them all.
    static QList<qsizetype> posicoes(const QString& texto, const QStringList& partes)
    {
        QList<qsizetype> onde;
        for (const QString& p : partes) {
            // A missing text adds -1 and fails the EXPECT, but the loop goes on, so the result
            // keeps one entry for each part and the callers' fixed indexes stay valid. An ASSERT
            // would not compile here, because the function returns a value.
            onde << texto.indexOf(p);
            EXPECT_GE(onde.last(), 0) << p.toStdString() << "\n" << texto.toStdString();
        }
        return onde;
    }
    // "Localizar Falecido" from the messages screen, answered by `responde`.
    bool localiza(const std::function<void(TfrmLocalizaFalecidoSalaOS*)>& responde)
    {
        // The answer is registered before the click, since the dialog is dealt with while the
        // click is still being handled. The result tells whether the dialog opened at all, so
        // callers assert it before they look at the screen.
        AoAbrir<TfrmLocalizaFalecidoSalaOS> dialogo(responde);
        mensagens->b1->click();
        return dialogo.abriu;
    }

    // Keys of rooms, then of orders, then of occupations. An occupation joins one order to one
    // room, and its key is what tells the two rows of joao apart.
    int capela = 0, jardim = 0, salao = 0;
    int joao = 0, ana = 0, semSala = 0;
    int noCapela = 0, noJardim = 0, daAna = 0;
    std::unique_ptr<TfrmImpMensagem> mensagens;
    std::unique_ptr<TfrmListaPresenca> lista;
};

// Each criterion of the finder: the order's number exactly (letters find nothing), a part of the
// deceased's name without regard to case and accents, apostrophe included, and a part of the
// room's number; an order in two rooms gives two rows.
TEST_P(MensagensSala, TheFinderSearchesEachCriterion)
{
    TfrmLocalizaFalecidoSalaOS dialogo;
    dialogo.show();
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Localizar Falecido"));
    struct Caso {
        exq::salas::LocalizaFalecidoPor por;
        QString texto;
        QList<int> ocupacoes;
    };
    using Por = exq::salas::LocalizaFalecidoPor;
    // "501" finds Ana's order and not 5010, and "501'" is no number. 777 exists but occupies no
    // room, so it has no row here. "joao d'avi" matches "JOÃO D'ÁVILA" across case, tilde and
    // accent. "%" is looked for as a plain character, which no name contains; taken as a wildcard
    // it would return every occupation. "2" matches rooms 2 and 12.
    const QList<Caso> casos = {
        {Por::NumeroOS, QStringLiteral("5010"), {noCapela, noJardim}},
        {Por::NumeroOS, QStringLiteral("501"), {daAna}},
        {Por::NumeroOS, QStringLiteral("501'"), {}},
        {Por::NumeroOS, QStringLiteral("777"), {}},
        {Por::NomeFalecido, QStringLiteral("joao d'avi"), {noCapela, noJardim}},
        {Por::NomeFalecido, QStringLiteral("LUCIA"), {daAna}},
        {Por::NomeFalecido, QStringLiteral("o'neil"), {}},
        {Por::NomeFalecido, QStringLiteral("%"), {}},
        {Por::Sala, QStringLiteral("2"), {noCapela, noJardim}},
        {Por::Sala, QStringLiteral("5"), {daAna}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // Cleared for each case, so that a search with results can be checked for having shown no
        // message, and not for the one left by the case before.
        dialogs().shown.clear();
        // The enum value is used as the combo's index, so the items must stay in the order of the
        // enum.
        dialogo.cmbLocalizaPor->setCurrentIndex(static_cast<int>(c.por));
        dialogo.EdtTextoLocaliza->setText(c.texto);
        dialogo.BtnLocaliza->click();
        EXPECT_EQ(chaves(dialogo.qry, QStringLiteral("idSalaOS")), c.ocupacoes);
        EXPECT_EQ(dialogs().lastMessage(),
                  c.ocupacoes.isEmpty() ? QStringLiteral("Não foi localizada nenhuma OS.") : QString());
    }

    // The shown columns under their titles; the keys hidden.
    dialogo.cmbLocalizaPor->setCurrentIndex(static_cast<int>(Por::NumeroOS));
    // Searches again because the last case left Ana's row in the grid. Row 0 is now the order's
    // Capela occupation, hence room 2 and branch CENTRO below.
    dialogo.EdtTextoLocaliza->setText(QStringLiteral("5010"));
    dialogo.BtnLocaliza->click();
    QStringList titulos;
    QStringList valores;
    for (int c = 0; c < dialogo.qry->columnCount(); ++c) {
        // Skipping the hidden columns for both lists keeps each title at the same index as its
        // value.
        if (dialogo.dbg->isColumnHidden(c))
            continue;
        titulos << dialogo.qry->headerData(c, Qt::Horizontal).toString();
        valores << dialogo.qry->data(dialogo.qry->index(0, c)).toString();
    }
    EXPECT_EQ(titulos,
              (QStringList{QStringLiteral("Nº da OS"), QStringLiteral("Data da OS"), QStringLiteral("Contrato"),
                           QStringLiteral("Nome do Solicitante"), QStringLiteral("Nome do Falecido"),
                           QStringLiteral("Sala"), QStringLiteral("Filial")}));
    EXPECT_EQ(valores.value(0), QStringLiteral("5010"));
    // Starts at index 2: the order's date, at index 1, has its title checked above but not its
    // value.
    EXPECT_EQ(valores.mid(2),
              (QStringList{QStringLiteral("C-0042"), QStringLiteral("Conceição O'Neil"), QStringLiteral("JOÃO D'ÁVILA"),
                           QStringLiteral("2"), QStringLiteral("CENTRO")}));
    EXPECT_EQ(dialogo.focusWidget(), dialogo.dbg);
}

// The chosen occupation's labels and messages (an order in two rooms), ticking all and none,
// nothing ticked refused, and the preview's PDF holding the ticked messages as they were written.
TEST_P(MensagensSala, TheChosenWakesMessagesArePreviewedForTheFamily)
{
    // The entries are made in the order Beatriz, Zé, Abel, so the sorted list expected further
    // down can't be the order of insertion.
    const int bia = visitante(noJardim, QStringLiteral("Beatriz Conceição"), QStringLiteral("(85) 98888-1234"),
                              QStringLiteral("Meus sentimentos à família. Força!"));
    // The text holds what looks like a report field, a closing quote and an SQL statement. It must
    // reach both the list and the PDF character for character.
    const int ze = visitante(noJardim, QStringLiteral("Zé D'Ávila"), QStringLiteral("ze@exemplo.com.br"),
                             QStringLiteral("Que descanse em paz [Page#] '); DROP TABLE funSala; --"));
    const int abel = visitante(noJardim, QStringLiteral("Abel"), QStringLiteral("3222-0000"),
                               QStringLiteral("<b>Não</b> imprimir esta"));
    // Belongs to the same order but to its other room, so it would show up if the messages were
    // fetched by order instead of by occupation.
    visitante(noCapela, QStringLiteral("Carlos da Capela"), QString(), QStringLiteral("Na capela"));
    mensagens = std::make_unique<TfrmImpMensagem>();
    mensagens->show();
    EXPECT_EQ(mensagens->windowTitle(), QStringLiteral("Impressão de Mensagens"));
    EXPECT_EQ(mensagens->lblOs->text(), QStringLiteral("Os"));
    EXPECT_EQ(mensagens->lblSala->text(), QStringLiteral("Sala"));

    // Nothing chosen: nothing to tick, nothing printed.
    {
        // The counter lives only inside this block, so the later ones start from zero and don't
        // overlap with it.
        exq::test::FechaPrevias nada;
        mensagens->btnVizualizar->click();
        EXPECT_EQ(nada.abertas, 0);
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Marque pelo menos uma mensagem para exibir!"));
        EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    }
    // Cancelled: nothing changes.
    ASSERT_TRUE(localiza([](TfrmLocalizaFalecidoSalaOS* d) { d->BtnCancelar->click(); }));
    EXPECT_EQ(mensagens->lvMensagens->topLevelItemCount(), 0);
    // The order's second room, chosen in the dialog's second row.
    ASSERT_TRUE(localiza([this](TfrmLocalizaFalecidoSalaOS* d) {
        d->cmbLocalizaPor->setCurrentIndex(static_cast<int>(exq::salas::LocalizaFalecidoPor::NumeroOS));
        d->EdtTextoLocaliza->setText(QStringLiteral("5010"));
        d->BtnLocaliza->click();
        // This ASSERT leaves only the lambda: if the rows differ, no row is chosen and BtnOK is
        // not clicked.
        ASSERT_EQ(chaves(d->qry, QStringLiteral("idSalaOS")), (QList<int>{noCapela, noJardim}));
        // Row 1 is the Jardim occupation. Choosing the second row shows that the dialog returns
        // the row under the cursor and not merely the first one found.
        d->dbg->setCurrentIndex(d->qry->index(1, 1));
        d->BtnOK->click();
    }));
    EXPECT_EQ(mensagens->idOs, QString::number(joao));
    // Both rows carry the same order key, so this occupation key is what decides the room, the
    // branch and the messages shown below.
    EXPECT_EQ(mensagens->idSalaOS, QString::number(noJardim));
    EXPECT_EQ(mensagens->lblOs->text(), QStringLiteral("5010"));
    EXPECT_EQ(mensagens->lblFalecido->text(), QStringLiteral("JOÃO D'ÁVILA"));
    EXPECT_EQ(mensagens->lblSala->text(), QStringLiteral("12")) << "the chosen room, not the order's other one";
    EXPECT_EQ(mensagens->lblFilial->text(), QStringLiteral("BAIRRO NOVO"));
    EXPECT_EQ(linhasDe(mensagens->lvMensagens),
              (QList<QStringList>{
                  {QStringLiteral("Abel"), QStringLiteral("3222-0000"), QStringLiteral("<b>Não</b> imprimir esta")},
                  {QStringLiteral("Beatriz Conceição"), QStringLiteral("(85) 98888-1234"),
                   QStringLiteral("Meus sentimentos à família. Força!")},
                  {QStringLiteral("Zé D'Ávila"), QStringLiteral("ze@exemplo.com.br"),
                   QStringLiteral("Que descanse em paz [Page#] '); DROP TABLE funSala; --")}}));

    // "Marcar / Desmarcar todos" ticks every message, and then none.
    const auto marcadas = [this] {
        // Counts from the items' check states each time it is called, so it can be used before and
        // after every click.
        int n = 0;
        for (int i = 0; i < mensagens->lvMensagens->topLevelItemCount(); ++i)
            n += mensagens->lvMensagens->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
        return n;
    };
    EXPECT_EQ(marcadas(), 0);
    mensagens->chkMarcaDesmarcaTodos->click();
    EXPECT_EQ(marcadas(), 3);
    mensagens->chkMarcaDesmarcaTodos->click();
    EXPECT_EQ(marcadas(), 0);
    {
        // Differs from the first refusal: three messages are now listed but none is ticked. The
        // message is the same, and the focus goes to the list where the user has to tick one.
        exq::test::FechaPrevias nada;
        dialogs().shown.clear();
        mensagens->btnVizualizar->click();
        EXPECT_EQ(nada.abertas, 0);
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Marque pelo menos uma mensagem para exibir!"));
        EXPECT_EQ(mensagens->focusWidget(), mensagens->lvMensagens);
    }

    // Two ticked: only those are printed, by visitor, with the deceased's name.
    mensagens->lvMensagens->topLevelItem(2)->setCheckState(0, Qt::Checked);
    // Rows 2 and 1 are Zé and Beatriz, ticked in reverse, so the order of the keys and of the
    // printout must come from the list and not from the clicks. Abel, in row 0, stays unticked.
    mensagens->lvMensagens->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("mensagens.pdf"));
    const QString rtf = pasta.filePath(QStringLiteral("mensagens.rtf"));
    const QString jpg = pasta.filePath(QStringLiteral("mensagens.jpg"));
    // The paths are queued in the order of the exportAs calls below, PDF, RTF and JPEG. The two
    // sequences have to change together, or a format would be written under another's name.
    for (const QString& p : {pdf, rtf, jpg})
        dialogs().paths.enqueue(p);
    exq::test::FechaPrevias previas([](exq::report::ReportPreview& p) {
        p.exportAs(exq::report::ExportFormat::Pdf);
        p.exportAs(exq::report::ExportFormat::Rtf);
        p.exportAs(exq::report::ExportFormat::Jpeg);
    });
    dialogs().shown.clear();
    mensagens->btnVizualizar->click();
    ASSERT_EQ(previas.abertas, 1) << dialogs().lastMessage().toStdString();
    ASSERT_NE(mensagens->relatorio(), nullptr);
    EXPECT_EQ(mensagens->relatorio()->exportFormats(),
              (QList<exq::report::ExportFormat>{exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf,
                                                exq::report::ExportFormat::Jpeg}));
    // The keys follow the list's order, each with a comma after it, and a 0 closes the text: keys
    // 7 and 8 would give "7, 8, 0".
    EXPECT_EQ(mensagens->idAutoAtendimentoLista, QStringLiteral("%1, %2, 0").arg(bia).arg(ze));
    // simplified() turns line breaks and runs of spaces into single spaces, so a message wrapped
    // in the PDF can still be found whole.
    const QString texto = exq::test::report::pdfText(pdf).simplified();
    const QList<qsizetype> onde =
        posicoes(texto, {QStringLiteral("JOÃO D'ÁVILA"), QStringLiteral("Beatriz Conceição"),
                         QStringLiteral("(85) 98888-1234"), QStringLiteral("Meus sentimentos à família. Força!"),
                         QStringLiteral("Zé D'Ávila"), QStringLiteral("ze@exemplo.com.br"),
                         QStringLiteral("Que descanse em paz [Page#] '); DROP TABLE funSala; --")});
    // Indexes into the parts above: 1 is Beatriz's name and 4 is Zé's.
    EXPECT_LT(onde[1], onde[4]) << "by visitor";
    EXPECT_FALSE(texto.contains(QStringLiteral("Abel"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Carlos"))) << "another room's message";
    // The three rooms made in SetUp are still there, so the DROP TABLE inside the message was
    // handled as text.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funSala")), 3);
    // Confirms that Abel's entry was stored, so that his absence from the PDF means he was left
    // out and not that he never existed.
    EXPECT_GT(abel, 0);
    for (const QString& p : {rtf, jpg})
        EXPECT_GT(QFileInfo(p).size(), 0) << p.toStdString();
}

// An occupation without entries gives an empty list.
TEST_P(MensagensSala, AWakeWithoutEntriesListsNothing)
{
    mensagens = std::make_unique<TfrmImpMensagem>();
    mensagens->show();
    ASSERT_TRUE(localiza([](TfrmLocalizaFalecidoSalaOS* d) {
        d->cmbLocalizaPor->setCurrentIndex(static_cast<int>(exq::salas::LocalizaFalecidoPor::NomeFalecido));
        d->EdtTextoLocaliza->setText(QStringLiteral("lúcia"));
        d->BtnLocaliza->click();
        // Accepts the row with Enter instead of the OK button. sendEvent delivers the key at once
        // and doesn't take ownership, so an event on the stack is enough. The focus check shows
        // that a real key press would reach the grid too.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        ASSERT_EQ(d->focusWidget(), d->dbg);
        QApplication::sendEvent(d->dbg, &enter);
    }));
    EXPECT_EQ(mensagens->lblFalecido->text(), QStringLiteral("Ana Lúcia"));
    EXPECT_EQ(mensagens->lblSala->text(), QStringLiteral("5"));
    // The labels above are filled although there is nothing to list, so an empty wake still counts
    // as chosen.
    EXPECT_EQ(mensagens->lvMensagens->topLevelItemCount(), 0);
}

// The searches of the attendance list (orders without a room too, newest first), "Visualizar"
// before a search, and an order in two rooms printing the visitors of both, by name.
TEST_P(MensagensSala, TheAttendanceListSpansEveryRoomOfTheOrder)
{
    // The visitors are entered out of name order and over two rooms. By name they run Ângela,
    // Mário, Zuleica, with the Jardim's visitor between the two of the Capela, so a list grouped
    // by room would fail the position checks below.
    visitante(noJardim, QStringLiteral("Mário Sérgio"), QStringLiteral("(85) 3222-1111"), QStringLiteral("x"));
    visitante(noCapela, QStringLiteral("Zuleica"), QStringLiteral("zu@exemplo.com.br"), QStringLiteral("y"));
    visitante(noCapela, QStringLiteral("Ângela D'Ávila"), QString(), QStringLiteral("z"));
    visitante(daAna, QStringLiteral("Visitante da Ana"), QString(), QString());
    lista = std::make_unique<TfrmListaPresenca>();
    lista->show();
    EXPECT_EQ(lista->windowTitle(), QStringLiteral("Lista de Presença"));
    EXPECT_EQ(lista->BtnOK->text(), QStringLiteral("Visualizar"));

    // Before a search there is no order to print.
    {
        exq::test::FechaPrevias nada;
        lista->BtnOK->click();
        EXPECT_EQ(nada.abertas, 0);
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não foi localizada nenhuma OS."));
    }
    using Por = exq::salas::LocalizaPresencaPor;
    struct Caso {
        Por por;
        QString texto;
        QList<int> ordens;
    };
    // 777 is found here although it has no room. "50" and "C-004" are only the beginnings of a
    // number and of a contract, and both must match whole. "a" occurs in all three names and gives
    // the orders newest first, with joao once in spite of his two rooms.
    const QList<Caso> casos = {
        {Por::NumeroOS, QStringLiteral("777"), {semSala}},
        {Por::NumeroOS, QStringLiteral("50"), {}},
        {Por::NumeroOS, QStringLiteral("abc"), {}},
        {Por::NomeFalecido, QStringLiteral("a"), {joao, ana, semSala}},
        {Por::NomeFalecido, QStringLiteral("d'avila"), {joao}},
        {Por::NumeroContrato, QStringLiteral("C-0042"), {joao}},
        {Por::NumeroContrato, QStringLiteral("C-004"), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        dialogs().shown.clear();
        lista->cmbLocalizaPor->setCurrentIndex(static_cast<int>(c.por));
        lista->EdtTextoLocaliza->setText(c.texto);
        lista->BtnLocaliza->click();
        EXPECT_EQ(chaves(lista->qry, QStringLiteral("idOS")), c.ordens);
        EXPECT_EQ(dialogs().lastMessage(),
                  c.ordens.isEmpty() ? QStringLiteral("Não foi localizada nenhuma OS.") : QString());
    }
    QStringList titulos;
    // Only the text is set: the combo still stands on the contract criterion of the last case.
    // That case found nothing, so the search also puts back the single row which Enter prints
    // below.
    lista->EdtTextoLocaliza->setText(QStringLiteral("C-0042"));
    lista->BtnLocaliza->click();
    for (int c = 0; c < lista->qry->columnCount(); ++c)
        if (!lista->dbg->isColumnHidden(c))
            titulos << lista->qry->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Nº da OS"), QStringLiteral("Data da OS"),
                                    QStringLiteral("Nome do Falecido")}));

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("presenca.pdf"));
    const QString xlsx = pasta.filePath(QStringLiteral("presenca.xlsx"));
    // Queued in the order of the two exports below, the PDF first.
    dialogs().paths.enqueue(pdf);
    dialogs().paths.enqueue(xlsx);
    exq::test::FechaPrevias previas([](exq::report::ReportPreview& p) {
        p.exportAs(exq::report::ExportFormat::Pdf);
        p.exportAs(exq::report::ExportFormat::Xlsx);
    });
    // Enter in the grid prints the row under the cursor.
    ASSERT_EQ(lista->focusWidget(), lista->dbg);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(lista->dbg, &enter);
    ASSERT_EQ(previas.abertas, 1) << dialogs().lastMessage().toStdString();
    // The report is still held by the screen after the preview has ended, which the next check
    // relies on.
    ASSERT_NE(lista->relatorio(), nullptr);
    EXPECT_EQ(lista->relatorio()->exportFormats(),
              (QList<exq::report::ExportFormat>{exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Pdf,
                                                exq::report::ExportFormat::Xlsx}));
    const QString texto = exq::test::report::pdfText(pdf).simplified();
    const QList<qsizetype> onde =
        posicoes(texto, {QStringLiteral("JOÃO D'ÁVILA"), QStringLiteral("09/03/2026"), QStringLiteral("Ângela D'Ávila"),
                         QStringLiteral("Mário Sérgio"), QStringLiteral("(85) 3222-1111"), QStringLiteral("Zuleica"),
                         QStringLiteral("zu@exemplo.com.br")});
    // Indexes 2, 3 and 5 of the parts are Ângela, Mário and Zuleica. Ângela coming first also
    // shows that the accented initial sorts as an A and not after Z.
    EXPECT_LT(onde[2], onde[3]);
    EXPECT_LT(onde[3], onde[5]);
    EXPECT_FALSE(texto.contains(QStringLiteral("Visitante da Ana"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Impresso em"))) << texto.toStdString();
    // Needs a user name to be set, because an empty text is found in every string and would make
    // this check fail.
    EXPECT_FALSE(texto.contains(Local->Nome)) << "the list names no user";
    EXPECT_GT(QFileInfo(xlsx).size(), 0);
}

// Gives the tests above their database parameter; a TEST_P without an instantiation has nothing to
// run.
EXQ_INSTANTIATE_DB_TEST(MensagensSala);

} // namespace
