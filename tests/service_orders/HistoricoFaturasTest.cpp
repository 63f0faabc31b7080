// The history of an order's invoices ("Histórico de Faturas"), the collection-history tab and the
// notice of the applicant's open invoices.
#include "contracts/Public.h"
#include "core/services/RightsServices.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/Public.h"
#include "service_orders/screens/ordem/AbaHistoricoCobranca.h"
#include "service_orders/screens/ordem/FaturasAbertas.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/service_orders/ParcelasFixture.h"
#include "tests/support/LinhasDaLista.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using exq::Money;
using exq::db::StoredProc;
using exq::test::dialogs;

namespace {

// Drives the invoice history window, the collection notes of an order and the open-invoice notice
// against a test database, and compares what they show as plain text. Rows are put in the tables
// first, through the stored procedures or by direct inserts, then the window is opened and its
// list read back column by column. The clock is pinned before a write whose time is expected
// later, so the dates on screen are fixed values. Modal windows are answered by a handler that has
// to exist before the click that opens them. Messages are not shown but recorded, and the tests
// clear that record between steps.
const QDateTime kInclusao(QDate(2025, 3, 10), QTime(14, 30));

// Keeps one user for each part played in an invoice's life: maria_ writes it, caixa_ settles it,
// banco_ processes the bank return and auditor_ audits it. The names all differ, so a column that
// shows the wrong person fails the comparison.
class HistoricoFaturas : public CadOSFixture {
protected:
    void SetUp() override
    {
        CadOSFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to test for
        // it before it touches the database.
        if (IsSkipped())
            return;
        auto r = linhas();
        filial_ = r.filial(QStringLiteral("FILIAL NORTE"));
        maria_ = usuario(QStringLiteral("Maria Souza"), QStringLiteral("maria"));
        // The blanks around the name are deliberate: the windows are expected to show "Carla
        // Caixa" without them.
        caixa_ = usuario(QStringLiteral("  Carla Caixa  "), QStringLiteral("carla"));
        banco_ = usuario(QStringLiteral("Bruno Banco"), QStringLiteral("bruno"));
        auditor_ = usuario(QStringLiteral("Ana Auditora"), QStringLiteral("ana"));
    }
    // The person is written first because the user row is keyed by the person's id. The id
    // returned therefore serves both as a person and as a user in the tests.
    int usuario(const QString& nome, const QString& login)
    {
        const int id = linhas().pessoa(nome);
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (:p, :l)"),
                  {{":p", id}, {":l", login}});
        return id;
    }
    // An instalment written as the order screen writes it, by `login`.
    int parcela(const QString& referencia, const QDate& vencimento, qint64 centavos, const QString& login)
    {
        StoredProc sp(db(), QStringLiteral("dbo.SPIcntFatura"));
        exq::contracts::CamposDaFatura campos;
        campos.cdReferencia = referencia;
        campos.dtVencimento = vencimento;
        // Money goes in as cents, so 150000 is shown as R$ 1.500,00.
        campos.vlFatura = QVariant::fromValue(Money::fromCents(centavos));
        campos.idTipoFatura = 4;
        exq::contracts::preencheFatura(sp, campos, login);
        sp.ExecProc();
        // An ASSERT cannot be used here, since it needs a function that returns void. A failed
        // insert is reported and the test goes on with whatever key came back.
        EXPECT_EQ(sp.Retorno(), 1);
        return sp.output(QStringLiteral("@idFatura")).toInt();
    }
    // The window's rows as shown, every column.
    static QList<QStringList> linhasDe(const QTreeWidget* lista) { return exq::test::LinhasDaLista(lista); }
    // Zero until SetUp has run.
    int filial_ = 0, maria_ = 0, caixa_ = 0, banco_ = 0, auditor_ = 0;
};

// Every source of events, with its colour, in invoice order then time; a payment processed from
// a bank return shows "-" as settling user and branch and the net value returned as paid.
TEST_P(HistoricoFaturas, ShowsTheCopiesTheCorrespondentAndTheBankReturnsOfTheInvoicesGiven)
{
    // Pinned before the three inserts, because the INCLUSÃO rows are expected at this very time,
    // 10/03/2025 14:30.
    db().pinClock(kInclusao);
    const int f1 = parcela(QStringLiteral("001"), QDate(2025, 4, 10), 150000, QStringLiteral("maria"));
    const int f2 = parcela(QStringLiteral("002"), QDate(2025, 5, 10), 20000, QStringLiteral("maria"));
    parcela(QStringLiteral("003"), QDate(2025, 6, 10), 30000, QStringLiteral("maria"));
    // Has to come after the insert and before the payment: the INCLUSÃO row is expected without an
    // auditor and the ALTERAÇÃO row with one. The update itself is expected to add no row to the
    // history.
    db().exec(QStringLiteral("UPDATE cntFatura SET idUsuarioAudita = :a WHERE idFatura = :f"),
              {{":a", auditor_}, {":f", f1}});

    // The first paid at the correspondent (a copy of the change, and the correspondent's row).
    const QDateTime pago(QDate(2025, 4, 9), QTime(10, 15));
    // Three close times tell the sources apart: paid at 10:15, the correspondent's row stamped
    // 10:16 and the change written at 10:20. The CORBAN row is dated by the stamp and shows 10:15
    // in the payment column, and it sorts before the ALTERAÇÃO row.
    db().pinClock(QDateTime(QDate(2025, 4, 9), QTime(10, 20)));
    StoredProc baixa(db(), QStringLiteral("dbo.SPUcntFatura"));
    exq::contracts::CamposDaFatura campos;
    campos.cdReferencia = QStringLiteral("001");
    campos.dtVencimento = QDate(2025, 4, 10);
    campos.dtPago = pago;
    campos.vlFatura = QVariant::fromValue(Money::fromCents(150000));
    campos.vlPago = QVariant::fromValue(Money::fromCents(150000));
    campos.idPessoaBaixa = caixa_;
    campos.idFilialBaixa = filial_;
    campos.idTipoFatura = 4;
    // The key is set apart from the other fields, which preencheFatura fills from campos.
    baixa.setParam(QStringLiteral("@idFatura"), f1);
    exq::contracts::preencheFatura(baixa, campos, QStringLiteral("carla"));
    baixa.ExecProc();
    ASSERT_EQ(baixa.Retorno(), 1);
    db().exec(
        QStringLiteral("INSERT INTO cntBoletosRecebidos (idFatura, dtRecebimento, vlRecebido, idUsuario, idFilial, "
                       "dtSeguranca) VALUES (:f, :r, 150000, :u, :fl, :s)"),
        {{":f", f1},
         {":r", pago},
         {":u", caixa_},
         {":fl", filial_},
         {":s", QDateTime(QDate(2025, 4, 9), QTime(10, 16))}});

    // The second: its boleto's registration (not a payment) and its payment from a return file.
    const int boleto =
        db().scalar(QStringLiteral("INSERT INTO braBoleto (idFatura, nnNossoNumero, dtVencimento, vlDocumento) "
                                   "VALUES (:f, '77', '2025-05-10', 20000) RETURNING idBoleto"),
                    {{":f", f2}})
            .toInt();
    // Writes one line of a bank return for the boleto. With pagoFl at 0 it is a registration
    // without a payment date; with 1 it is a payment made on 08/05/2025. The title is worth 20000
    // and the fee is 250, so a payment leaves 20000 - 250 = 19750.
    const auto retorno = [&](int pagoFl, const QDateTime& processado, qint64 liquido) {
        db().exec(QStringLiteral("INSERT INTO finBoletoArquivoRetorno (idBanco, idBoleto, cdOcorrencia, flBoletoPago, "
                                 "dtPago, vlPago, vlTarifa, vlLiquido, dtProcessamento, idUsuarioProcessa) VALUES "
                                 "(2, :b, :oc, :fl, :pago, 20000, 250, :liq, :proc, :u)"),
                  {{":b", boleto},
                   {":oc", pagoFl ? QStringLiteral("06") : QStringLiteral("02")},
                   {":fl", pagoFl},
                   {":pago", pagoFl ? QVariant(QDateTime(QDate(2025, 5, 8), QTime(0, 0))) : QVariant()},
                   {":liq", liquido},
                   {":proc", processado},
                   {":u", banco_}});
    };
    // Must leave no row in the window: the expected list holds a single PROC. BOLETO row, the one
    // from the call below.
    retorno(0, QDateTime(QDate(2025, 3, 12), QTime(7, 0)), 0);
    retorno(1, QDateTime(QDate(2025, 5, 9), QTime(6, 30)), 19750);

    // The keys and the label are set before show() and the rows are read after it. With f1 = 1 and
    // f2 = 2 the text of keys is "1, 2, 2, x; 1", whose last piece between commas is "x; 1" and
    // not a number.
    TfrmHistoricoFaturaAdm h;
    // The same key twice, and keys that are not numbers, change nothing.
    h.idFaturas = QStringLiteral("%1, %2, %1, x; 1").arg(f2).arg(f1);
    h.lblCodigo->setText(QStringLiteral("OS: 321"));
    h.show();
    EXPECT_EQ(h.windowTitle(), QStringLiteral("Histórico de Faturas"));
    // The columns are event time, reference, login, user name, event, due date, value, payment
    // time, value paid, settling user, branch and auditor. The rows from invoice copies show the
    // login in capitals, though it was passed in small letters; the correspondent's and the bank's
    // rows show it as stored in the user table.
    const QList<QStringList> esperadas = {
        // Each copy shows the auditor the invoice had when it was written.
        {"10/03/2025 14:30", "001", "MARIA", "Maria Souza", "INCLUSÃO", "10/04/2025", "R$ 1.500,00", "", "", "", "",
         ""},
        {"09/04/2025 10:16", "001", "carla", "Carla Caixa", "CORBAN", "10/04/2025", "R$ 1.500,00", "09/04/2025 10:15",
         "R$ 1.500,00", "Carla Caixa", "FILIAL NORTE", "Ana Auditora"},
        {"09/04/2025 10:20", "001", "CARLA", "Carla Caixa", "ALTERAÇÃO", "10/04/2025", "R$ 1.500,00",
         "09/04/2025 10:15", "R$ 1.500,00", "Carla Caixa", "FILIAL NORTE", "Ana Auditora"},
        {"10/03/2025 14:30", "002", "MARIA", "Maria Souza", "INCLUSÃO", "10/05/2025", "R$ 200,00", "", "", "", "", ""},
        {"09/05/2025 06:30", "002", "bruno", "Bruno Banco", "PROC. BOLETO", "10/05/2025", "R$ 200,00",
         "08/05/2025 00:00", "R$ 197,50", "-", "-", ""},
    };
    EXPECT_EQ(linhasDe(h.LSV), esperadas);
    // Stops the test if rows are missing, since the checks below take items by index up to 4 and
    // would follow a null pointer.
    ASSERT_EQ(h.LSV->topLevelItemCount(), 5);
    // Row 0 is an INCLUSÃO and lends its colour as the default, so the ALTERAÇÃO row is compared
    // with a row of the same list and not with a fixed colour.
    const QColor padrao = h.LSV->topLevelItem(0)->foreground(0).color();
    // The colour is held by cell and not by row, so a column left out when colouring would show up
    // here.
    for (int c = 0; c < h.LSV->columnCount(); ++c) {
        EXPECT_EQ(h.LSV->topLevelItem(1)->foreground(c).color(), QColor(0, 128, 0)) << "CORBAN, column " << c;
        EXPECT_EQ(h.LSV->topLevelItem(4)->foreground(c).color(), QColor(0, 0, 255)) << "PROC. BOLETO, column " << c;
        EXPECT_EQ(h.LSV->topLevelItem(2)->foreground(c).color(), padrao) << "ALTERAÇÃO, column " << c;
    }
    // Each row keeps its event's key.
    EXPECT_EQ(h.LSV->topLevelItem(1)->data(0, Qt::UserRole).toInt(),
              db().scalar(QStringLiteral("SELECT idBoletoRecebido FROM cntBoletosRecebidos")).toInt());
    // An invoice not given stays out.
    EXPECT_TRUE(h.LSV->findItems(QStringLiteral("003"), Qt::MatchExactly, 1).isEmpty());
}

// An invoice never changed nor paid shows its insert; the history of no invoice is empty; Esc
// closes the window.
TEST_P(HistoricoFaturas, AnUntouchedInvoiceShowsItsInsertAndEscCloses)
{
    db().pinClock(kInclusao);
    const int f = parcela(QStringLiteral("001"), QDate(2025, 4, 10), 5000, QStringLiteral("maria"));
    {
        // The inner block destroys this window before the next one is built.
        TfrmHistoricoFaturaAdm h;
        h.idFaturas = QString::number(f);
        h.show();
        ASSERT_EQ(h.LSV->topLevelItemCount(), 1);
        EXPECT_EQ(h.LSV->topLevelItem(0)->text(4), QStringLiteral("INCLUSÃO"));
        EXPECT_EQ(h.LSV->topLevelItem(0)->text(6), QStringLiteral("R$ 50,00"));
        // exec() below blocks, so the key press is queued first and delivered once its event loop
        // runs. Naming the window as context drops the call if the window is gone by then.
        QTimer::singleShot(0, &h, [&h] {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&h, &esc);
        });
        EXPECT_EQ(h.exec(), mrCancel);
    }
    // No keys are given at all, which must mean no invoice and not every invoice.
    TfrmHistoricoFaturaAdm nenhuma;
    nenhuma.show();
    EXPECT_EQ(nenhuma.LSV->topLevelItemCount(), 0);
}

// The value columns sort as numbers, the dates as dates; a second click reverses.
TEST_P(HistoricoFaturas, ValueColumnsSortAsNumbers)
{
    db().pinClock(kInclusao);
    QStringList chaves;
    // As text these values would rise as R$ 1.000,00, R$ 200,00, R$ 90,00, the reverse of their
    // order as numbers. They are also inserted in neither order, so a list left unsorted fails
    // too.
    for (qint64 centavos : {9000, 100000, 20000})
        chaves << QString::number(
            parcela(QStringLiteral("001"), QDate(2025, 4, 10), centavos, QStringLiteral("maria")));
    TfrmHistoricoFaturaAdm h;
    h.idFaturas = chaves.join(QStringLiteral(", "));
    h.show();
    const auto coluna = [&h](int c) {
        QStringList textos;
        for (int i = 0; i < h.LSV->topLevelItemCount(); ++i)
            textos << h.LSV->topLevelItem(i)->text(c);
        return textos;
    };
    // The header's signal is emitted directly in place of a mouse click. Column 6 holds the
    // invoice value, and the first click is expected to sort it upwards.
    Q_EMIT h.LSV->header()->sectionClicked(6);
    EXPECT_EQ(coluna(6), (QStringList{"R$ 90,00", "R$ 200,00", "R$ 1.000,00"}));
    Q_EMIT h.LSV->header()->sectionClicked(6);
    EXPECT_EQ(coluna(6), (QStringList{"R$ 1.000,00", "R$ 200,00", "R$ 90,00"}));
}

// --- "Hist. Fatura" on the order screen ---

class HistFaturaDaOS : public ParcelasDaOS {};

// Nothing ticked is refused; otherwise the window opens on the ticked instalments' invoices with
// the order number typed on the screen.
TEST_P(HistFaturaDaOS, OpensTheHistoryOfTheTickedInstalments)
{
    // The parcela used below comes from the instalments fixture and takes the payment form as its
    // last argument, not a login.
    const int carne = forma(QStringLiteral("CARNÊ"));
    const int primeira = parcela(QStringLiteral("001"), QDate(2024, 6, 10), 10000, carne);
    parcela(QStringLiteral("002"), QDate(2024, 7, 10), 10000, carne);
    const int terceira = parcela(QStringLiteral("003"), QDate(2024, 8, 10), 10000, carne);
    abreNa(&TfrmCadOS::tbsParcelas);
    aba()->MontaParcelas();
    // The row indexes ticked further down depend on these three rows being there, in reference
    // order.
    ASSERT_EQ(aba()->LsvParcelas->topLevelItemCount(), 3);
    ASSERT_TRUE(frm->btnHistoricoFatura->isEnabled());

    // Clears what was recorded while the screen opened, so the count of one below belongs to the
    // click alone.
    exq::test::resetDialogs();
    frm->btnHistoricoFatura->click();
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("ERRO: Selecione a fatura que será consultada."));
    EXPECT_EQ(dialogs().shown.first().icon, exq::DialogService::Icon::Error);

    // Ticks the first and the third and leaves a gap, so a window opened on a range or on the
    // whole order would show 002 as well.
    aba()->LsvParcelas->topLevelItem(0)->setCheckState(0, Qt::Checked);
    aba()->LsvParcelas->topLevelItem(2)->setCheckState(0, Qt::Checked);
    // Must be in place before the click, which does not return until the modal window closes. The
    // keys are expected in list order, joined by a comma and a blank.
    AoAbrir<TfrmHistoricoFaturaAdm> confere([&](TfrmHistoricoFaturaAdm* h) {
        EXPECT_EQ(h->idFaturas, QStringLiteral("%1, %2").arg(primeira).arg(terceira));
        EXPECT_EQ(h->lblCodigo->text(), QStringLiteral("OS: 321"));
        QStringList referencias;
        for (int i = 0; i < h->LSV->topLevelItemCount(); ++i)
            referencias << h->LSV->topLevelItem(i)->text(1) + u' ' + h->LSV->topLevelItem(i)->text(4);
        EXPECT_EQ(referencias, (QStringList{"001 INCLUSÃO", "003 INCLUSÃO"}));
        // Ends the modal window; without it the click would wait for good.
        h->setModalResult(mrCancel);
    });
    frm->btnHistoricoFatura->click();
    // The checks in the handler run only if the window opened, so without this line a button that
    // does nothing would pass.
    EXPECT_TRUE(confere.abriu);
}

// --- the collection history of the order ---

class HistoricoCobranca : public CargaDaOS {
protected:
    // Writes the note straight to the table with a chosen date, past the dialog, which leaves the
    // writer and the time in the test's hands.
    void nota(const QDateTime& quando, const QString& texto, int idUsuario)
    {
        db().exec(QStringLiteral("INSERT INTO funHistoricoCobrancaOS (idOS, dsHistoricoCobranca, dtHistoricoCobranca, "
                                 "idUsuario) VALUES (:os, :ds, :dt, :u)"),
                  {{":os", os_}, {":ds", texto}, {":dt", quando}, {":u", idUsuario}});
    }
    // Reads the tab's rows as shown: date, text, login and user name.
    QList<QStringList> lista() const
    {
        QList<QStringList> linhas;
        const QTreeWidget* l = frm->HistoricoCobranca->lvHistoricoCobranca;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            linhas << QStringList{l->topLevelItem(i)->text(0), l->topLevelItem(i)->text(1), l->topLevelItem(i)->text(2),
                                  l->topLevelItem(i)->text(3)};
        return linhas;
    }
};

// Follows the tab through three readings: on opening, after a note is saved and after the dialog
// is cancelled. The same list is compared as it grows from two rows to three and then to four.
TEST_P(HistoricoCobranca, TheTabListsTheOrdersNotesOldestFirstAndIncluirAddsOne)
{
    const int outro = linhas().pessoa(QStringLiteral("  Rui Cobrador "));
    db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (:p, 'rui')"), {{":p", outro}});
    // The later note is inserted first, so rows read in key order would come out the wrong way
    // round.
    nota(QDateTime(QDate(2024, 6, 2), QTime(9, 5)), QStringLiteral("  LIGOU, NÃO ATENDEU  "), outro);
    nota(QDateTime(QDate(2024, 6, 1), QTime(16, 40)), QStringLiteral("PROMETEU PAGAR"), outro);
    // A note of another order dated 01/06/2024 10:00. It would be the first row if the list were
    // not limited to the order on screen.
    const int outraOS = linhas().ordem({999, QDateTime(QDate(2024, 5, 1), QTime(8, 0)), solicitante_});
    db().exec(QStringLiteral("INSERT INTO funHistoricoCobrancaOS (idOS, dsHistoricoCobranca, dtHistoricoCobranca, "
                             "idUsuario) VALUES (:os, 'DE OUTRA OS', '2024-06-01 10:00:00.000', :u)"),
              {{":os", outraOS}, {":u", outro}});
    abre();
    mostra(os_);
    frm->pgcDados->setCurrentWidget(frm->tbsHistoricoCobranca);
    const QList<QStringList> antes = {
        {"01/06/2024 16:40", "PROMETEU PAGAR", "rui", "Rui Cobrador"},
        {"02/06/2024 09:05", "LIGOU, NÃO ATENDEU", "rui", "Rui Cobrador"},
    };
    EXPECT_EQ(lista(), antes);
    EXPECT_EQ(exq::direitos::Tag(frm->HistoricoCobranca->btnIncluirHistoricoCobranca), 102032010);

    // The new note takes its date from this clock. 03/06/2024 is later than both older notes, so
    // the row is expected last.
    db().pinClock(QDateTime(QDate(2024, 6, 3), QTime(11, 0)));
    AoAbrir<TfrmEditaHistoricoCobranca> escreve([this](TfrmEditaHistoricoCobranca* d) {
        EXPECT_EQ(d->idOS, os_);
        // The dialog opens with its third choice already selected, counting from zero, and the
        // test saves without touching it.
        EXPECT_EQ(d->rgHistorico->ItemIndex(), 2);
        d->mmoDsHistorico->setPlainText(QStringLiteral("ENVIADO BOLETO POR E-MAIL"));
        d->btnSalvar->click();
    });
    ASSERT_TRUE(frm->HistoricoCobranca->btnIncluirHistoricoCobranca->isEnabled());
    frm->HistoricoCobranca->btnIncluirHistoricoCobranca->click();
    ASSERT_TRUE(escreve.abriu);
    // Built on the earlier list, so a save that changed or dropped an older note fails as well.
    QList<QStringList> depois = antes;
    depois << QStringList{
        "03/06/2024 11:00", "ENVIADO BOLETO POR E-MAIL", Local->nmLogin.trimmed(),
        db().scalar(QStringLiteral("SELECT nmUsuario FROM vwUsuario WHERE idUsuario = :u"), {{":u", Local->idUsuario}})
            .toString()
            .trimmed()};
    EXPECT_EQ(lista(), depois);

    // Closed without writing, the list is read again all the same.
    AoAbrir<TfrmEditaHistoricoCobranca> fecha([this](TfrmEditaHistoricoCobranca* d) {
        // Written while the dialog is open, then the dialog is cancelled: the note can reach the
        // list only if it is read again after a cancel.
        nota(QDateTime(QDate(2024, 6, 4), QTime(8, 0)), QStringLiteral("ESCRITA POR OUTRA ESTAÇÃO"), Local->idUsuario);
        d->setModalResult(mrCancel);
    });
    frm->HistoricoCobranca->btnIncluirHistoricoCobranca->click();
    ASSERT_TRUE(fecha.abriu);
    // Two notes from the start, one saved and one written behind the dialog. The other order's
    // note is in neither this count nor the one below.
    ASSERT_EQ(lista().size(), 4);
    EXPECT_EQ(lista().last().at(1), QStringLiteral("ESCRITA POR OUTRA ESTAÇÃO"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM funHistoricoCobrancaOS WHERE idOS = :os"), {{":os", os_}})
            .toInt(),
        4);
}

// --- the open invoices of the applicant ---

class FaturasAbertas : public CadOSFixture {};

// Order 510 has four invoices, of which one is paid and one removed, so two are open. Order 77 has
// one open. Order 600 has just a paid and a removed one and gets no line. Order 700 has an open
// invoice but belongs to a company.
TEST_P(FaturasAbertas, OneMessageWithALinePerOrderOfTheNaturalPersonLeavingOutPaidAndRemoved)
{
    auto r = linhas();
    const int pessoa = r.pessoa(QStringLiteral("JOANA"));
    // The second argument makes this a legal person; the others are created as natural persons.
    const int empresa = r.pessoa(QStringLiteral("EMPRESA LTDA"), false);
    const auto ordem = [&](int cdOS, int solicitante) {
        return r.ordem({cdOS, QDateTime(QDate(2024, 1, 1), QTime(8, 0)), solicitante});
    };
    // Creates an invoice and ties it to the order in a second table. A payment date marks it as
    // paid, and a null one leaves it open.
    const auto fatura = [&](int os, bool paga, bool excluida) {
        const int f = db().scalar(QStringLiteral("INSERT INTO cntFatura (idTipoFatura, vlFatura, dtPago, flExcluida) "
                                                 "VALUES (4, 500, :pago, :ex) RETURNING idFatura"),
                                  {{":pago", paga ? QVariant(QDateTime(QDate(2024, 6, 1), QTime(9, 0))) : QVariant()},
                                   {":ex", excluida ? 1 : 0}})
                          .toInt();
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :os)"),
                  {{":f", f}, {":os", os}});
    };
    // Order 510 is created before 77, yet the message names 77 first. That is the order of the
    // numbers: creation order would put 510 first, and so would a comparison as text.
    const int a = ordem(510, pessoa), b = ordem(77, pessoa), c = ordem(600, pessoa), d = ordem(700, empresa);
    fatura(a, false, false);
    fatura(a, false, false);
    fatura(a, true, false);
    fatura(a, false, true);
    fatura(b, false, false);
    fatura(c, true, false);
    fatura(c, false, true);
    fatura(d, false, false);

    exq::service_orders::AvisaFaturasAbertas(pessoa);
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown.first().icon, exq::DialogService::Icon::Information);
    // Both lines end in a line break, the last one included.
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O Solicitante possui 1 Faturas Abertas da OS 77\r\n"
                                                      "O Solicitante possui 2 Faturas Abertas da OS 510\r\n"));
    // A legal person's orders, and a person without open invoices, say nothing.
    exq::test::resetDialogs();
    exq::service_orders::AvisaFaturasAbertas(empresa);
    exq::service_orders::AvisaFaturasAbertas(r.pessoa(QStringLiteral("SEM ORDENS")));
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

// A parameterised suite has no tests to run until it is instantiated, so a new fixture in these
// tests needs a line of its own here.
EXQ_INSTANTIATE_DB_TEST(HistoricoFaturas);
EXQ_INSTANTIATE_DB_TEST(HistFaturaDaOS);
EXQ_INSTANTIATE_DB_TEST(HistoricoCobranca);
EXQ_INSTANTIATE_DB_TEST(FaturasAbertas);

} // namespace
