// "Estorno da Parcela" on both engines, from the first set-up: the order or sale picked in
// "Localizar Ordem de Serviço", the row and reason rules, the reversal and the list after it,
// and the reversed instalment open again in "Baixa Retroativa".
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Query.h"
#include "service_orders/screens/baixas/ufrmBaixaRetroativa.h"
#include "service_orders/screens/baixas/ufrmEstornoParcelamento.h"
#include "service_orders/screens/dialogos/ufrmLocalizaOS.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FaturasReabertas.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using exq::Money;
using exq::test::dialogs;

namespace {

// At 31 characters it clears the 20-character minimum, so a test that leaves the reason out of
// estorna() exercises the row rule alone.
const QString kMotivo = QStringLiteral("Baixa lançada na parcela errada");
// The screen shows this one text in two cases that differ only by icon: Error when no row is
// selected, Information when the selected row may not be reversed. Tests that care about the
// difference check the icon as well.
const QString kUltima = QStringLiteral("Selecione a última parcela paga para efetuar o estorno.");
const QString kCurto = QStringLiteral("O motivo do estorno deve ser digitado com pelo menos 20 caracteres!");

// Drives the reversal screen against a real database. A test inserts instalments with parcelas(),
// then calls abre(), then estorna(); the rows must come first because the list is read when the
// order or sale is chosen. Rows and messages are checked through the widgets, and the outcome
// again by SQL. Order 601 and the payment form are created once in SetUp() and shared by all the
// rows a test adds.
class EstornoParcelamento : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp() returns only from that function, so this one has to
        // stop by itself before it touches the database.
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        // The login comes before any instalment: parcelas() records Local->idUsuario as the payer,
        // and the list is expected to show that user's login and name.
        exq::test::EntraComoPrimeiroAdministrador(db());
        // Pinned later than every payment the tests insert; the latest is the third instalment of
        // "PPP", paid on 8 March 2025.
        db().pinClock(QDateTime(QDate(2025, 4, 2), QTime(10, 30)));
        exq::test::OSRows r(db());
        filial_ = r.filial(QStringLiteral("Filial Norte"));
        solicitante_ = r.pessoa(QStringLiteral("Rita O'Hara"));
        idOS_ = r.ordem({.cdOS = 601,
                         .dtOS = QDateTime(QDate(2025, 1, 1), QTime(8, 0)),
                         .idSolicitante = solicitante_,
                         .idFalecido = r.pessoa(QStringLiteral("Pedro Falecido"))});
        // The header's branch label is checked against this value, which ordem() is not given
        // above.
        db().exec(QStringLiteral("UPDATE funOS SET idFilialCadastro = :f WHERE idOS = :o"),
                  {{":f", filial_}, {":o", idOS_}});
        forma_ = db().scalar(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento) VALUES ('BOLETO') "
                                            "RETURNING idFormaPagamento"))
                     .toInt();
    }
    void TearDown() override
    {
        // The screen is destroyed while the session and its database still stand, before the base
        // class takes them down.
        frm.reset();
        SessionTest::TearDown();
    }

    // Instalments 001... a month apart, 'P' paid by the administrator, 'A' open.
    QList<int> parcelas(const QString& pagas, qlonglong idVenda = 0)
    {
        QList<int> ids;
        // The position in the string gives both the reference and the month. "PA" makes 001, due
        // 10/01/2025 and paid on 08/01/2025, and 002, due 10/02/2025 and open. More than twelve
        // letters would run past December and give invalid dates.
        for (int i = 0; i < pagas.size(); ++i) {
            const bool paga = pagas[i] == QLatin1Char('P');
            // Amounts are in cents: 12345 is listed as 123,45. An open instalment gets null for
            // the payment date, paid amount and payer together, so it never looks half settled.
            ids << db().scalar(QStringLiteral(
                                   "INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, dtPago, vlPago, "
                                   "idPessoaBaixa, idTipoFatura) VALUES (:r, :v, 12345, :d, :vl, :p, 4) "
                                   "RETURNING idFatura"),
                               {{":r", QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'))},
                                {":v", QDate(2025, 1 + i, 10)},
                                {":d", paga ? QVariant(QDateTime(QDate(2025, 1 + i, 8), QTime(9, 0))) : QVariant()},
                                {":vl", paga ? QVariant(12345) : QVariant()},
                                {":p", paga ? QVariant(Local->idUsuario) : QVariant()}})
                       .toInt();
            // An instalment is linked either to the sale or to order 601, never to both. The
            // document numbers differ on purpose: 77 for a sale, 1234 for an order's first
            // instalment and 0 for its others, which covers both the padded and the blank display.
            if (idVenda > 0)
                db().exec(
                    QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento, nnDocumento) "
                                   "VALUES (:v, :f, :fp, 77)"),
                    {{":v", idVenda}, {":f", ids.last()}, {":fp", forma_}});
            else
                db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento, nnDocumento) "
                                         "VALUES (:f, :o, :fp, :n)"),
                          {{":f", ids.last()},
                           {":o", idOS_},
                           {":fp", forma_},
                           {":n", i == 0 ? QStringLiteral("1234") : QStringLiteral("0")}});
        }
        // Ids are in insertion order, so ids[n] is the invoice behind row n of the list.
        return ids;
    }

    // Opens the screen, picking the order (or sale) of that code in the search it shows.
    void abre(const QString& codigo, bool venda = false)
    {
        // Has to exist before the screen is created, because the search would otherwise open with
        // nobody to answer it and the test would hang there.
        AoAbrir<TfrmLocalizaOS> escolhe([codigo, venda](TfrmLocalizaOS* busca) {
            busca->rgExequorio->setItemIndex(venda ? 1 : 0);
            busca->EdtTextoLocaliza->setText(codigo);
            busca->Localiza();
            busca->BtnOKClick();
            if (busca->isVisible()) // nothing found: the test fails instead of waiting
                busca->BtnCancelarClick();
        });
        frm = std::make_unique<TfrmEstornoParcelamento>();
        frm->show();
        // ASSERT_TRUE returns from the function it stands in, which is why abre() must stay void.
        ASSERT_TRUE(escolhe.abriu);
    }
    QStringList colunas(int linha) const
    {
        QStringList r;
        // The row must exist: topLevelItem() gives null outside the list and the loop below
        // dereferences it.
        const QTreeWidgetItem* item = frm->LsvParcelamento->topLevelItem(linha);
        for (int c = 0; c < item->columnCount(); ++c)
            r << item->text(c);
        return r;
    }
    // Selects the row (-1: none), types the reason and presses "Estornar Parcela"; the messages shown.
    QStringList estorna(int linha, const QString& motivo = kMotivo)
    {
        // Clears messages left by earlier presses, so the returned list holds only what this one
        // caused.
        exq::test::resetDialogs();
        frm->LsvParcelamento->clearSelection();
        // Clearing the selection alone would leave the current item in place; for -1 the null item
        // removes that too.
        frm->LsvParcelamento->setCurrentItem(linha < 0 ? nullptr : frm->LsvParcelamento->topLevelItem(linha));
        frm->edtMotivoEstorno->setText(motivo);
        frm->btnEstorno->click();
        return dialogs().messages();
    }
    // Counts the whole table, whatever the invoice. Tests that loop over cases therefore compare
    // it with a count taken just before the press.
    qlonglong estornos() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntEstorno")).toLongLong(); }

    std::unique_ptr<TfrmEstornoParcelamento> frm;
    int filial_ = 0, solicitante_ = 0, idOS_ = 0, forma_ = 0;
};

TEST_P(EstornoParcelamento, TheOrderChosenShowsItsHeaderAndEveryInstalment)
{
    parcelas(QStringLiteral("PA"));
    abre(QStringLiteral("601"));
    EXPECT_EQ(frm->lblOsNome->text(), QStringLiteral("OS nº"));
    EXPECT_EQ(frm->lblOs->text(), QStringLiteral("601"));
    EXPECT_EQ(frm->lblnmSolicitante->text(), QStringLiteral("Rita O'Hara"));
    EXPECT_EQ(frm->lblFilial->text(), QStringLiteral("Filial Norte"));
    // isVisibleTo() reads the label's own state relative to the screen, independent of whether the
    // window is on display.
    EXPECT_TRUE(frm->lblStatusNome->isVisibleTo(frm.get()));
    ASSERT_EQ(frm->LsvParcelamento->topLevelItemCount(), 2);
    // Document 1234 is padded to eight digits, and the last two columns identify who settled the
    // instalment.
    EXPECT_EQ(colunas(0),
              (QStringList{QStringLiteral("001"), QStringLiteral("10/01/2025"), QStringLiteral("123,45"),
                           QStringLiteral("BOLETO"), QStringLiteral("00001234"), QStringLiteral("08/01/2025"),
                           QStringLiteral("123,45"), Local->nmLogin, Local->Nome}));
    // The two kinds of blank are distinct: document 0 and the missing payment date and amount show
    // a single space, while the payer's login and name are empty strings.
    EXPECT_EQ(colunas(1), (QStringList{QStringLiteral("002"), QStringLiteral("10/02/2025"), QStringLiteral("123,45"),
                                       QStringLiteral("BOLETO"), QStringLiteral(" "), QStringLiteral(" "),
                                       QStringLiteral(" "), QString(), QString()}));
    // Esc closes the screen.
    QTest::keyClick(frm->edtMotivoEstorno, Qt::Key_Escape);
    EXPECT_FALSE(frm->isVisible());
}

TEST_P(EstornoParcelamento, OnlyThePaidRowWithNoPaidRowAfterItIsAccepted)
{
    struct Caso {
        const char* pagas;
        int linha;
        bool aceita;
    };
    // Rows count from zero. "PAP" shows that gaps do not matter: row 2 is accepted although 002 is
    // open, and row 0 is refused because 003 is paid. "PPA" row 2 is refused because it is itself
    // unpaid.
    const Caso casos[] = {
        {"PPA", 1, true},  {"PPA", 0, false}, {"PPA", 2, false}, {"PPP", 2, true},
        {"PPP", 1, false}, {"PAP", 2, true},  {"PAP", 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.pagas) + " row " + std::to_string(c.linha + 1));
        // All cases reuse order 601, so the previous instalments are cleared first. Invoices go
        // before links, since the database refuses to delete the link of a live instalment.
        exq::test::RemoveFaturas(db());
        db().exec(QStringLiteral("DELETE FROM funFaturaOS"));
        const QList<int> ids = parcelas(QLatin1String(c.pagas));
        abre(QStringLiteral("601"));
        const qlonglong antes = estornos();
        const QStringList mensagens = estorna(c.linha);
        if (c.aceita) {
            EXPECT_EQ(mensagens, QStringList{QStringLiteral("Estorno efetivado!")});
            EXPECT_EQ(estornos(), antes + 1);
            // Column 5 is the payment date; a single space there means unpaid.
            EXPECT_EQ(colunas(c.linha)[5], QStringLiteral(" ")) << "the list shows it open";
            EXPECT_TRUE(
                db().scalar(QStringLiteral("SELECT dtPago FROM cntFatura WHERE idFatura = :f"), {{":f", ids[c.linha]}})
                    .isNull());
        } else {
            EXPECT_EQ(mensagens, QStringList{kUltima});
            EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);
            EXPECT_EQ(estornos(), antes);
        }
        // Closes the screen before the next case replaces the rows it was showing.
        frm.reset();
    }
}

TEST_P(EstornoParcelamento, TheReasonNeedsTwentyCharactersAndBothMessagesShowAtOnce)
{
    parcelas(QStringLiteral("PA"));
    abre(QStringLiteral("601"));
    // The default reason is long enough, so only the missing row is reported.
    EXPECT_EQ(estorna(-1), QStringList{kUltima});
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    EXPECT_EQ(estorna(0, QString(19, QLatin1Char('x'))), QStringList{kCurto});
    // Row 1 is unpaid and "curto" has five characters, so both rules fail; the row message comes
    // first.
    EXPECT_EQ(estorna(1, QStringLiteral("curto")), (QStringList{kUltima, kCurto}));
    EXPECT_EQ(estornos(), 0);
    // Twenty blanks are twenty characters.
    EXPECT_EQ(estorna(0, QString(20, QLatin1Char(' '))), QStringList{QStringLiteral("Estorno efetivado!")});
    EXPECT_EQ(estornos(), 1);
}

TEST_P(EstornoParcelamento, AStaleChoiceIsRefusedByTheServer)
{
    const QList<int> ids = parcelas(QStringLiteral("PA"));
    abre(QStringLiteral("601"));
    // Another station settles 002 after the list was read: 001 is no longer the last paid.
    db().exec(
        QStringLiteral("UPDATE cntFatura SET dtPago = '2025-04-01 08:00:00.000', vlPago = 12345 WHERE idFatura = :f"),
        {{":f", ids[1]}});
    // The list in memory still shows 002 as open, so row 0 passes the screen's own check and the
    // refusal comes only when the reversal is attempted.
    EXPECT_EQ(estorna(0), QStringList{QStringLiteral("Erro na tentativa de Estorno!")});
    EXPECT_EQ(estornos(), 0);
    EXPECT_EQ(colunas(1)[5], QStringLiteral("01/04/2025")) << "the list is read again";
}

// "Estornar Parcela" tests its right again: a user denied it, or never granted it, reverses
// nothing.
TEST_P(EstornoParcelamento, TheReversalNeedsItsRightAtTheButton)
{
    enum class Acesso { Concedido, Negado, Ausente };
    // The order matters, since each step changes the session for those after it: the granted case
    // must run before the right is denied, and the last one switches to another user.
    for (const Acesso direito : {Acesso::Concedido, Acesso::Negado, Acesso::Ausente}) {
        SCOPED_TRACE(static_cast<int>(direito));
        if (direito == Acesso::Negado)
            exq::test::NegaOperacoes(db(), {TfrmEstornoParcelamento::kDireito});
        if (direito == Acesso::Ausente)
            exq::test::EntraComoOutroUsuario(db(), Local->idFilialUsuario, exq::test::senhaDoPrimeiroAdministrador());
        exq::test::RemoveFaturas(db());
        db().exec(QStringLiteral("DELETE FROM funFaturaOS"));
        parcelas(QStringLiteral("PA"));
        // Opening works in all three cases, so a refusal can only come from the button.
        abre(QStringLiteral("601"));
        const qlonglong antes = estornos();
        if (direito == Acesso::Concedido) {
            EXPECT_EQ(estorna(0), QStringList{QStringLiteral("Estorno efetivado!")});
            EXPECT_EQ(estornos(), antes + 1);
        } else {
            EXPECT_EQ(estorna(0), QStringList{QStringLiteral("Usuário sem permissão para estornar parcelas.")});
            EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
            EXPECT_EQ(estornos(), antes);
            // The payment date is still listed, so the refused press left the row paid.
            EXPECT_EQ(colunas(0)[5], QStringLiteral("08/01/2025"));
        }
        frm.reset();
    }
}

TEST_P(EstornoParcelamento, TheReversedInstalmentIsOpenInBaixaRetroativa)
{
    parcelas(QStringLiteral("PPA"));
    abre(QStringLiteral("601"));
    // With 002 reversed, "PPA" has 002 and 003 open; the checks below mean nothing unless this
    // step succeeded.
    ASSERT_EQ(estorna(1), QStringList{QStringLiteral("Estorno efetivado!")});
    TfrmBaixaRetroativa baixa;
    baixa.show();
    baixa.EdtCdOs->setValor(601);
    baixa.EdtCdOs->setFocus();
    // Return in the order field is what loads that order's open instalments.
    QTest::keyClick(baixa.EdtCdOs, Qt::Key_Return);
    ASSERT_EQ(baixa.LsvFaturas->topLevelItemCount(), 2);
    EXPECT_EQ(baixa.LsvFaturas->topLevelItem(0)->text(0), QStringLiteral("002"));
}

TEST_P(EstornoParcelamento, ASaleAndAnotherOrder)
{
    const qlonglong venda =
        db().scalar(QStringLiteral("INSERT INTO funVenda (cdVenda, idPessoa, idFilialVende, dtVenda) "
                                   "VALUES ('8801', :p, :f, '2025-01-02 10:00:00.000') RETURNING idVenda"),
                    {{":p", solicitante_}, {":f", filial_}})
            .toLongLong();
    parcelas(QStringLiteral("PP"), venda);
    abre(QStringLiteral("8801"), true);
    EXPECT_TRUE(frm->TipoVenda);
    EXPECT_EQ(frm->lblOsNome->text(), QStringLiteral("Nº Venda"));
    EXPECT_EQ(frm->lblOs->text(), QStringLiteral("8801"));
    EXPECT_EQ(frm->lblFilial->text(), QStringLiteral("Filial Norte"));
    EXPECT_FALSE(frm->lblStatusNome->isVisibleTo(frm.get()));
    ASSERT_EQ(frm->LsvParcelamento->topLevelItemCount(), 2);
    // The sale's document 77 gets the same eight-digit padding as an order's.
    EXPECT_EQ(colunas(0)[4], QStringLiteral("00000077"));
    EXPECT_EQ(estorna(1), QStringList{QStringLiteral("Estorno efetivado!")});

    // Added before the switch so that the new search finds it. One instalment against the sale's
    // two makes the final count prove that the list was replaced, not extended.
    parcelas(QStringLiteral("P"));
    AoAbrir<TfrmLocalizaOS> outra([](TfrmLocalizaOS* busca) {
        busca->rgExequorio->setItemIndex(0);
        busca->EdtTextoLocaliza->setText(QStringLiteral("601"));
        busca->Localiza();
        busca->BtnOKClick();
    });
    // The same screen object goes from sale to order, so TipoVenda, the header and the list must
    // all be refreshed by this click.
    frm->btnOutraOs->click();
    EXPECT_FALSE(frm->TipoVenda);
    EXPECT_EQ(frm->lblOs->text(), QStringLiteral("601"));
    EXPECT_EQ(frm->LsvParcelamento->topLevelItemCount(), 1);
}

// TEST_P only defines the tests; without an instantiation none of them would run.
EXQ_INSTANTIATE_DB_TEST(EstornoParcelamento);

} // namespace
