// "Baixa Retroativa" and its "Documentos da Baixa" on both engines, from the first set-up:
// the gap rule, the day and the user of the settlement, the documents of the payment, and a run
// that fails halfway.
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/uClasses.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "service_orders/PagamentoDaParcela.h"
#include "service_orders/screens/baixas/ufrmBaixaRetroativa.h"
#include "service_orders/screens/baixas/ufrmDocumentosDaBaixa.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/DuasEstacoes.h"
#include "tests/support/FaturasReabertas.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/PlanoSqlite.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <atomic>

using exq::Money;
using exq::test::dialogs;

namespace {

// Drives the retroactive settlement screen through its widgets and checks the outcome in the
// scripted dialogs, the list and the tables. Set-up leaves a pinned clock, a logged administrator,
// a second user and order 501 without invoices. A test then adds instalments, opens the form,
// lists a code, ticks rows and clicks the button. Rows must exist before the listing step, because
// the list shows what was stored when it was read. The derived fixtures add the documents dialog
// and a second workstation; those on the screen share one form pointer and one database.
class BaixaRetroativa : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base set-up only leaves the base method, so it has to be tested
        // here. Without the return, the rows below would be inserted for a test that is not going
        // to run.
        if (IsSkipped())
            return;
        // The dialog record is reached through a free function and is not a member of the fixture.
        // It is emptied here because some tests compare the whole list of messages, and one left
        // from before would break them.
        exq::test::resetDialogs();
        exq::test::EntraComoPrimeiroAdministrador(db());
        // The settlement is made on 05/03/2025 at 15:42 by the server's clock.
        db().pinClock(QDateTime(QDate(2025, 3, 5), QTime(15, 42)));
        exq::test::OSRows r(db());
        // The branch is created first because the user's row below stores its key, and the
        // settlement is later expected to carry that same branch in idFilialBaixa.
        filialAna_ = r.filial(QStringLiteral("Filial Centro"));
        ana_ = r.pessoa(QStringLiteral("Ana D'Ávila"));
        // Person, login and branch together give the combo entry "Ana D'Ávila - ana - Filial
        // Centro", which the tests look for. This user is not the logged one, so a settlement in
        // her name can be told from its author.
        db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, 'ana', :f)"),
                  {{":p", ana_}, {":f", filialAna_}});
        solicitante_ = r.pessoa(QStringLiteral("João Solicitante"));
        // 501 is the code typed on the screen, while idOS_ is the key that links invoices to the
        // order. The two are not interchangeable: lista() takes the code, the inserts take the
        // key.
        idOS_ =
            r.ordem({.cdOS = 501, .dtOS = QDateTime(QDate(2025, 1, 1), QTime(8, 0)), .idSolicitante = solicitante_});
    }
    void TearDown() override
    {
        // The form goes before the base tears the session down. Left to the fixture's destructor,
        // it would be destroyed only after TearDown had finished.
        frm.reset();
        SessionTest::TearDown();
    }

    // Stores an open invoice and returns its key. The amount is in cents, so 5000 is R$ 50,00. The
    // invoice belongs to no order or sale until the caller adds the linking row, and until then
    // neither listing can be expected to show it.
    int fatura(const QString& ref, const QDate& vencimento, qint64 centavos)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, idTipoFatura) "
                                   "VALUES (:r, :v, :vl, 4) RETURNING idFatura"),
                    {{":r", ref}, {":v", vencimento}, {":vl", QVariant::fromValue(Money::fromCents(centavos))}})
            .toInt();
    }
    // Instalments of the order, a month apart from 10/01/2025.
    QList<int> parcelas(const QList<qint64>& valores)
    {
        // Position i gives both reference and due date: i = 0 is "001" due 10/01/2025, i = 1 is
        // "002" due 10/02/2025. The zero padding makes text order agree with due order, which
        // pagas() relies on. Twelve values are the limit, as a thirteenth would ask for month 13.
        QList<int> ids;
        for (int i = 0; i < valores.size(); ++i) {
            ids << fatura(QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')), QDate(2025, 1 + i, 10), valores[i]);
            db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento) VALUES (:f, :o, 1)"),
                      {{":f", ids.last()}, {":o", idOS_}});
        }
        // The keys come back in due order, so ids[0] is the oldest instalment. Tests use these
        // positions to choose which one to change behind the screen's back.
        return ids;
    }

    void abre()
    {
        // The new form is built before the assignment destroys an earlier one. Tests that open the
        // screen in a loop therefore reset frm at the end of each pass, so that two forms do not
        // live at once.
        frm = std::make_unique<TfrmBaixaRetroativa>();
        frm->show();
    }
    // Types a code and confirms it with Return. The kind is chosen before the code, since the same
    // number may be an order or a sale: index 0 is the order, index 1 the sale.
    void lista(int codigo, bool venda = false)
    {
        frm->cmbTipo->setCurrentIndex(venda ? 1 : 0);
        frm->EdtCdOs->setValor(codigo);
        frm->EdtCdOs->setFocus();
        QTest::keyClick(frm->EdtCdOs, Qt::Key_Return);
    }
    // Gives the rows in screen order, the first three columns joined by spaces, as in "002 R$
    // 50,00 10/02/2025". A comparison with it checks the sorting and the formatting along with the
    // content.
    QStringList linhas() const
    {
        QStringList r;
        for (int i = 0; i < frm->LsvFaturas->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = frm->LsvFaturas->topLevelItem(i);
            r << item->text(0) + QLatin1Char(' ') + item->text(1) + QLatin1Char(' ') + item->text(2);
        }
        return r;
    }
    // Only adds ticks and never clears one, so marca({1}) followed by marca({0}) leaves both rows
    // ticked if the list was not read again in between. The positions must exist: a missing row
    // gives a null item, which is then dereferenced.
    void marca(std::initializer_list<int> linhas)
    {
        for (int i : linhas)
            frm->LsvFaturas->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    // Searches anywhere in the entry's text, so a caller passes " - ana - " with the separators to
    // match the login and not a name that happens to contain it. The assertion leaves only this
    // helper; the calling test goes on.
    void usuario(const QString& login)
    {
        const int i = frm->CmbUsuario->findText(login, Qt::MatchContains);
        ASSERT_GE(i, 0);
        frm->CmbUsuario->setCurrentIndex(i);
    }
    // Reads the settled invoices of the whole database, not just those of the listed order, so an
    // invoice settled by mistake elsewhere shows up too. It goes to the table and does not depend
    // on what the screen displays.
    QStringList pagas()
    {
        QStringList r;
        exq::db::Query q(db(), QStringLiteral("SELECT cdReferencia FROM cntFatura WHERE dtPago IS NOT NULL "
                                              "ORDER BY cdReferencia"));
        while (q.next())
            r << q.text(QStringLiteral("cdReferencia"));
        return r;
    }
    qlonglong contagem(const QString& sql) { return db().scalar(sql).toLongLong(); }

    // Null until abre() is called, so the helpers that touch widgets may be used only after it.
    std::unique_ptr<TfrmBaixaRetroativa> frm;
    int filialAna_ = 0, ana_ = 0, solicitante_ = 0, idOS_ = 0;
};

TEST_P(BaixaRetroativa, ListsOpenInstalmentsOldestFirstWithTheAgreementsAndStartsOnTodayAndTheLoggedUser)
{
    // Four invoices end up linked to the order, and two must appear: 001 is paid and 003 is
    // removed, which leaves 002 due 10/02 and A01 due 20/02. The agreement's invoice is created
    // last but one step later in the dates, so it sorts after 002.
    const QList<int> ids = parcelas({10000, 5000, 2500});
    db().exec(
        QStringLiteral("UPDATE cntFatura SET dtPago = '2025-01-09 10:00:00.000', vlPago = 10000 WHERE idFatura = :f"),
        {{":f", ids[0]}});
    // An agreement's instalment of the order is listed with the others; a removed one is not.
    const int acordo = fatura(QStringLiteral("A01"), QDate(2025, 2, 20), 700);
    db().exec(QStringLiteral("UPDATE cntFatura SET idAcordo = 3 WHERE idFatura = :f"), {{":f", acordo}});
    db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :o)"),
              {{":f", acordo}, {":o", idOS_}});
    db().exec(QStringLiteral("UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :f"), {{":f", ids[2]}});
    abre();
    // The date comes from the pinned server clock, so the expected text does not depend on the day
    // the tests run.
    EXPECT_EQ(frm->EdtDtBaixa->text(), QStringLiteral("05/03/2025"));
    EXPECT_TRUE(frm->CmbUsuario->currentText().contains(Local->nmLogin))
        << frm->CmbUsuario->currentText().toStdString();
    EXPECT_GE(frm->CmbUsuario->findText(QStringLiteral("Ana D'Ávila - ana - Filial Centro")), 0);
    // With nothing listed there is nothing to settle, so the button starts disabled. It follows
    // the list from then on: enabled with rows, disabled again when a code finds none.
    EXPECT_FALSE(frm->btnBaixar->isEnabled());
    lista(501);
    EXPECT_EQ(linhas(),
              (QStringList{QStringLiteral("002 R$ 50,00 10/02/2025"), QStringLiteral("A01 R$ 7,00 20/02/2025")}));
    EXPECT_EQ(frm->LblAssociado->text(), QStringLiteral("João Solicitante"));
    EXPECT_TRUE(frm->btnBaixar->isEnabled());
    // An unknown code must also clear what the previous one left. If the rows or the requester of
    // 501 stayed, the user could settle them under the wrong code.
    lista(999);
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_TRUE(frm->LblAssociado->text().isEmpty());
    EXPECT_FALSE(frm->btnBaixar->isEnabled());
    // Changing the kind relabels the fields at once, without a code being loaded.
    frm->cmbTipo->setCurrentIndex(1);
    EXPECT_EQ(frm->lblOsVenda->text(), QStringLiteral("Código da Venda:"));
    EXPECT_EQ(frm->lblCliente->text(), QStringLiteral("Solicitante da Venda:"));
}

// Tab out of the code loads it as Enter does; going through the code again without changing it
// keeps the list and its ticks; another code left for another field by a click loads that one.
TEST_P(BaixaRetroativa, LeavingTheCodeForAnotherFieldLoadsItAsEnterDoes)
{
    parcelas({10000, 5000});
    abre();
    frm->activateWindow();
    // Focus moves by Tab, and focusWidget() gives a widget, only in the active window. Without
    // this wait the key presses below could be judged before the window system has activated the
    // form.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    frm->EdtCdOs->setFocus(Qt::TabFocusReason);
    frm->EdtCdOs->setValor(501);
    QTest::keyClick(frm->EdtCdOs, Qt::Key_Tab);
    // Lets whatever the focus change has queued run before the list is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(linhas(),
              (QStringList{QStringLiteral("001 R$ 100,00 10/01/2025"), QStringLiteral("002 R$ 50,00 10/02/2025")}));
    EXPECT_EQ(frm->LblAssociado->text(), QStringLiteral("João Solicitante"));
    EXPECT_TRUE(frm->btnBaixar->isEnabled());
    EXPECT_NE(QApplication::focusWidget(), frm->EdtCdOs);

    // The tick serves as a marker. A second reading of the list would rebuild the rows and lose
    // it, so finding it after the round trip shows that an unchanged code is not loaded again.
    marca({0});
    // Back-tab is sent to whichever widget took the focus, and the assertion after it makes sure
    // that the code field really is the one left by the next Tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), frm->EdtCdOs);
    QTest::keyClick(frm->EdtCdOs, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(linhas().size(), 2);
    EXPECT_EQ(frm->LsvFaturas->topLevelItem(0)->checkState(0), Qt::Checked) << "the same code keeps the ticks";

    frm->EdtCdOs->setFocus(Qt::MouseFocusReason);
    // 999 matches no order, so a load is visible as an emptied list. Focus then moves with the
    // mouse reason, the way a click on the date would move it.
    frm->EdtCdOs->setValor(999);
    frm->EdtDtBaixa->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_TRUE(frm->LblAssociado->text().isEmpty());
    EXPECT_FALSE(frm->btnBaixar->isEnabled());
    // Loading by leaving the field stays silent, even for a code that finds nothing; a dialog at
    // this point would interrupt the user on the way to the next field.
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
}

// Runs three attempts on one form: a refused gap, an accepted settlement and an invalid date. Each
// starts from the state the one before left, so their order matters.
TEST_P(BaixaRetroativa, ALaterInstalmentAloneIsRefusedAndTheOldestAreSettledOnTheChosenDayByTheChosenUser)
{
    const QList<int> ids = parcelas({10000, 5000, 2500});
    // The service now costs 42,00 while the invoice line was stored at 30,00. The differing values
    // show which of them the settlement writes to the line.
    const int servico = db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo, vlServico) VALUES "
                                                   "('Plano', 1, 4200) RETURNING idServico"))
                            .toInt();
    db().exec(QStringLiteral("INSERT INTO cntServicoFatura (idFatura, idServico, vlServico) VALUES (:f, :s, 3000)"),
              {{":f", ids[1]}, {":s", servico}});
    abre();
    lista(501);
    // Row 1 is instalment 002, and 001 stays open before it, which is the gap that the rule
    // refuses.
    marca({1});
    frm->btnBaixar->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não é possível baixar faturas deixando anteriores abertas"));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);
    EXPECT_TRUE(pagas().isEmpty());

    // The refusal did not touch the list, so row 1 is still ticked and adding row 0 closes the
    // gap. Instalments 001 and 002 go together, and 003 may stay open because it is the latest.
    marca({0});
    usuario(QStringLiteral(" - ana - "));
    frm->EdtDtBaixa->setTexto(QStringLiteral("10/01/2025"));
    frm->btnBaixar->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Faturas Baixadas."));
    EXPECT_EQ(pagas(), (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("003 R$ 25,00 10/03/2025")});
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM cntFatura WHERE idFatura = :f"), {{":f", ids[1]}});
    ASSERT_TRUE(q.next());
    // The day is the one typed and the time is the server's: 10/01/2025 joined with the pinned
    // 15:42.
    EXPECT_EQ(q.dateTime(QStringLiteral("dtPago")), QDateTime(QDate(2025, 1, 10), QTime(15, 42)));
    // The invoice is paid at its own value, 50,00, although its service line is updated to 42,00
    // below. The total is not worked out again from the lines.
    EXPECT_EQ(q.money(QStringLiteral("vlPago")), Money::fromCents(5000));
    EXPECT_EQ(q.money(QStringLiteral("vlDesconto")), Money());
    // Payer and branch follow the user chosen in the combo, not the one who is logged in.
    EXPECT_EQ(q.integer(QStringLiteral("idPessoaBaixa")), ana_);
    EXPECT_EQ(q.integer(QStringLiteral("idFilialBaixa")), filialAna_);
    // The logged login authors the change.
    EXPECT_EQ(q.text(QStringLiteral("nmLoginAlteracao")), Local->nmLogin);
    // The line takes the plan service's current value.
    exq::db::Query l(db(), QStringLiteral("SELECT vlServico, vlPago FROM cntServicoFatura WHERE idFatura = :f"),
                     {{":f", ids[1]}});
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.money(QStringLiteral("vlServico")), Money::fromCents(4200));
    EXPECT_EQ(l.money(QStringLiteral("vlPago")), Money::fromCents(4200));

    frm->EdtDtBaixa->setTexto(QStringLiteral("31/02/2025"));
    // The list was read again after the settlement, so row 0 is now 003. The date 31/02 does not
    // exist and is refused before anything is written, which keeps the count of paid invoices at
    // two.
    marca({0});
    frm->btnBaixar->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("A Data digitada é inválida"));
    EXPECT_EQ(pagas().size(), 2);
}

TEST_P(BaixaRetroativa, SaleMode)
{
    const qlonglong venda =
        db().scalar(QStringLiteral("INSERT INTO funVenda (cdVenda, idPessoa) VALUES ('733', :p) RETURNING idVenda"),
                    {{":p", solicitante_}})
            .toLongLong();
    // The sale's invoices reuse the references 001 and 002, and the order's own invoice is also
    // 001. Amounts tell them apart: 10,00 for the sale, 99,00 for the order.
    const int f1 = fatura(QStringLiteral("001"), QDate(2025, 1, 10), 1000);
    const int f2 = fatura(QStringLiteral("002"), QDate(2025, 2, 10), 1000);
    for (int f : {f1, f2})
        db().exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura) VALUES (:v, :f)"),
                  {{":v", venda}, {":f", f}});
    parcelas({9900}); // the order 501 has its own, which the sale 733 does not list
    abre();
    lista(733, true);
    EXPECT_EQ(linhas(),
              (QStringList{QStringLiteral("001 R$ 10,00 10/01/2025"), QStringLiteral("002 R$ 10,00 10/02/2025")}));
    EXPECT_EQ(frm->LblAssociado->text(), QStringLiteral("João Solicitante"));
    marca({0, 1});
    frm->btnBaixar->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Faturas Baixadas."));
    // Exactly two paid invoices, together with the emptied list below, mean that both of the sale
    // were settled and the order's was left alone.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE dtPago IS NOT NULL")), 2);
    EXPECT_TRUE(linhas().isEmpty());
}

// "Baixar" tests its right again: a user denied it, or never granted it, settles nothing.
TEST_P(BaixaRetroativa, TheSettlementNeedsItsRightAtTheButton)
{
    enum class Acesso { Concedido, Negado, Ausente };
    // The passes share one database and session, so their order matters. The right is first held,
    // then denied to the administrator, and last a different user who was never given it logs in.
    // Neither change is undone between passes.
    for (const Acesso direito : {Acesso::Concedido, Acesso::Negado, Acesso::Ausente}) {
        SCOPED_TRACE(static_cast<int>(direito));
        if (direito == Acesso::Negado)
            exq::test::NegaOperacoes(db(), {TfrmBaixaRetroativa::kDireito});
        if (direito == Acesso::Ausente)
            exq::test::EntraComoOutroUsuario(db(), Local->idFilialUsuario, exq::test::senhaDoPrimeiroAdministrador());
        // Invoices of the previous pass are cleared away, so that the counts below concern only
        // the one created next.
        exq::test::RemoveFaturas(db());
        parcelas({1000});
        abre();
        // Opening the screen and listing work in all three passes; it is the click that must be
        // refused. The dialogs are emptied just before it, so the message list holds only what the
        // click produced.
        lista(501);
        marca({0});
        exq::test::resetDialogs();
        frm->btnBaixar->click();
        if (direito == Acesso::Concedido) {
            EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Faturas Baixadas.")});
            EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE dtPago IS NOT NULL")), 1);
            exq::test::ReabreFaturas(db());
        } else {
            EXPECT_EQ(dialogs().messages(),
                      QStringList{QStringLiteral("Usuário sem permissão para fazer a Baixa Retroativa.")});
            EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
            EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE dtPago IS NOT NULL")), 0);
        }
        // The form is closed before the next pass changes the rights or the logged user, so each
        // pass opens its screen under its own conditions.
        frm.reset();
    }
}

// What changed at another desk after the list was read is checked again with the write: an
// instalment settled, removed or repriced there, or an older one reversed there, stops the run
// with nothing written, and the list is read again.
TEST_P(BaixaRetroativa, AnInstalmentChangedAtAnotherDeskIsNotSettledAndTheListIsReadAgain)
{
    struct Caso {
        const char* nome;
        const char* mudanca; // binds :f, the instalment `alvo`
        // Position in the list of keys, not on the screen: 0 is the instalment already paid, which
        // is not listed, and 1 is the first listed row.
        int alvo;
        QString mensagem;
    };
    const QString alterada = QStringLiteral("A parcela foi alterada por outro usuário; a lista foi atualizada.");
    const Caso casos[] = {
        {"settled", "UPDATE cntFatura SET dtPago = '2025-03-01 10:00:00.000', vlPago = vlFatura WHERE idFatura = :f", 1,
         alterada},
        {"removed", "UPDATE cntFatura SET flExcluida = 1 WHERE idFatura = :f", 1, alterada},
        {"repriced", "UPDATE cntFatura SET vlFatura = vlFatura + 1 WHERE idFatura = :f", 1, alterada},
        {"an older one reversed", "UPDATE cntFatura SET dtPago = NULL, vlPago = NULL WHERE idFatura = :f", 0,
         QStringLiteral("Não é possível baixar faturas deixando anteriores abertas")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exq::test::RemoveFaturas(db());
        const QList<int> ids = parcelas({1000, 2000, 3000});
        // Instalment 001 is paid beforehand, so the screen lists 002 and 003 and ticking both
        // leaves no gap. Reversing 001 later creates one, which explains why the last case expects
        // the gap message and not the one about a changed instalment.
        db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = '2025-01-09 10:00:00.000', vlPago = 1000 "
                                 "WHERE idFatura = :f"),
                  {{":f", ids[0]}});
        abre();
        lista(501);
        ASSERT_EQ(linhas().size(), 2);
        marca({0, 1});
        // Another desk, after the list was read (a paid one opened by its reversal).
        exq::test::RegistraEstornos(db(), QStringLiteral("F.idFatura = :f"), {{":f", ids[c.alvo]}});
        db().exec(QString::fromLatin1(c.mudanca), {{":f", ids[c.alvo]}});
        exq::test::resetDialogs();
        frm->btnBaixar->click();
        // The whole list is compared, so the user must be told once, with no success message
        // before or after.
        EXPECT_EQ(dialogs().messages(), QStringList{c.mensagem});
        // The cut-off leaves out payments made by the test itself, on 09/01 and on 01/03 at 10:00.
        // A settlement by this run would carry 05/03/2025 15:42 and be counted.
        EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE flExcluida = 0 AND dtPago IS NOT NULL "
                                          "AND dtPago > '2025-03-01 10:00:00.000'")),
                  0);
        // The list as it stands now.
        QStringList esperadas;
        // The expected rows are read from the table after the change: 003 alone when 002 was
        // settled or removed, 002 and 003 when it was repriced, and all three when 001 was
        // reversed.
        exq::db::Query q(db(),
                         QStringLiteral("SELECT cdReferencia FROM cntFatura WHERE flExcluida = 0 AND dtPago IS NULL "
                                        "ORDER BY dtVencimento"));
        while (q.next())
            esperadas << q.text(QStringLiteral("cdReferencia"));
        QStringList listadas;
        for (int i = 0; i < frm->LsvFaturas->topLevelItemCount(); ++i)
            listadas << frm->LsvFaturas->topLevelItem(i)->text(0);
        EXPECT_EQ(listadas, esperadas);
        frm.reset();
    }
}

// The user's combo lists the users by name; on SQLite, with no statistics gathered, the few
// users drive the join instead of a walk of every person in name order.
TEST_P(BaixaRetroativa, TheUsersAreListedByNameWithoutWalkingEveryPerson)
{
    exq::test::OSRows r(db());
    // These people have no login, so they must not matter to the combo. They give the person table
    // many more rows than the user table, which is the situation the plan check is about.
    for (int i = 0; i < 40; ++i)
        r.pessoa(QStringLiteral("Cliente %1").arg(i));
    // Abel's key is above Ana's, his name before hers.
    const int abel = r.pessoa(QStringLiteral("Abel Souza"));
    // This user has no branch, unlike Ana. The assertion that he is listed therefore also covers
    // users whose idFilial is empty.
    db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (:p, 'abel')"), {{":p", abel}});
    abre();
    QStringList nomes;
    // Keeps the text before the first " - ", so "Ana D'Ávila - ana - Filial Centro" becomes "Ana
    // D'Ávila".
    for (int i = 0; i < frm->CmbUsuario->count(); ++i)
        nomes << frm->CmbUsuario->itemText(i).section(QStringLiteral(" - "), 0, 0);
    ASSERT_TRUE(nomes.contains(QStringLiteral("Abel Souza"))) << nomes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_LT(nomes.indexOf(QStringLiteral("Abel Souza")), nomes.indexOf(QStringLiteral("Ana D'Ávila")));
    if (engine() == exq::db::Engine::Sqlite) {
        // The plan is taken from the very statement the form exposes, not from a copy, so a change
        // to that query is checked here as well. The steps are read only on SQLite.
        const QStringList passos = exq::test::passosDoPlano(db(), TfrmBaixaRetroativa::SqlUsuarios());
        EXPECT_FALSE(exq::test::percorreAsPessoas(passos)) << passos.join(QStringLiteral(" | ")).toStdString();
    }
}

// The documents dialog, opened by "Baixar" with "Registrar Documentos" ticked, handed to `usa`.
class BaixaComDocumentos : public BaixaRetroativa {
protected:
    // The callback has to be registered before the click, because it runs while the click is still
    // being handled. The callbacks in this file end by closing the dialog with btnOK or Escape.
    // The last check matters: if the dialog never opened, the expectations inside the callback
    // would simply not run and the test could pass empty.
    void baixa(const std::function<void(TfrmDocumentosDaBaixa*)>& usa)
    {
        frm->chkDocumentos->setChecked(true);
        AoAbrir<TfrmDocumentosDaBaixa> aoAbrir(usa);
        frm->btnBaixar->click();
        EXPECT_TRUE(aoAbrir.abriu);
    }
    static void tipo(TfrmDocumentosDaBaixa* d, const QString& nome)
    {
        // The match is exact, including capitals and accents, so the names must be written as the
        // combo shows them. A failed assertion leaves only this helper, not the callback that
        // called it.
        const int i = d->CmbFormaPagamento->findText(nome);
        ASSERT_GE(i, 0) << nome.toStdString();
        d->CmbFormaPagamento->setCurrentIndex(i);
    }
    static void valor(TfrmDocumentosDaBaixa* d, qint64 centavos) { d->EdtValor->setValor(Money::fromCents(centavos)); }
};

TEST_P(BaixaComDocumentos, ACardCoversPartAndTheRestIsCash)
{
    parcelas({10000, 5000, 2500});
    abre();
    lista(501);
    marca({0, 1});
    // The texts are copied out while the dialog exists; its widgets must not be read after the
    // click has returned.
    QString total, restante, restanteAntes;
    baixa([&](TfrmDocumentosDaBaixa* d) {
        total = d->LblValorTotal->text();
        // With no document added there is nothing to confirm. The button becomes available after
        // the first one, even while part of the total is still uncovered.
        EXPECT_FALSE(d->btnOK->isEnabled());
        // The first kind, a card, is chosen: its panel shows; a cheque needs neither.
        EXPECT_TRUE(d->pnlCartao->isVisibleTo(d));
        tipo(d, QStringLiteral("CHEQUE"));
        EXPECT_FALSE(d->pnlCartao->isVisibleTo(d));
        EXPECT_FALSE(d->pnlDadosDepositante->isVisibleTo(d));
        tipo(d, QStringLiteral("CARTÃO DE CRÉDITO"));
        EXPECT_TRUE(d->pnlCartao->isVisibleTo(d));
        EXPECT_FALSE(d->pnlDadosDepositante->isVisibleTo(d));
        // The ticked invoices add up to 150,00, so a card of 120,00 leaves 30,00.
        valor(d, 12000);
        // The card's code and digits, in this order.
        d->btnAdicionar->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe o Código de Autenticação."));
        // Five characters are one short of the six required. The code accepted below, A1B2C3,
        // shows that letters are allowed there, whereas the card field refuses "12a4" in spite of
        // its right length.
        d->edtAutenticacao->setText(QStringLiteral("12345"));
        d->btnAdicionar->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe o Código de Autenticação deve contér 6 digitos."));
        d->edtAutenticacao->setText(QStringLiteral("A1B2C3"));
        d->edtCartao->setText(QStringLiteral("12a4"));
        d->btnAdicionar->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe os 4 últimos número do cartão."));
        d->edtCartao->setText(QStringLiteral("4321"));
        d->EdtObservacoes->setText(QStringLiteral("Autorização 998877"));
        d->btnAdicionar->click();
        EXPECT_EQ(d->LSV->topLevelItemCount(), 1);
        restante = d->LblValorRestante->text();
        EXPECT_TRUE(d->btnOK->isEnabled());
        d->btnOK->click();
    });
    EXPECT_EQ(total, QStringLiteral("150,00"));
    EXPECT_EQ(restante, QStringLiteral("30,00"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Faturas Baixadas."));
    exq::db::Query p(db(), QStringLiteral("SELECT * FROM tbgPagamento"));
    ASSERT_TRUE(p.next());
    // The payment carries the total of the two invoices, 150,00, while its only document carries
    // the card's 120,00. The 30,00 left over has no document row of its own.
    EXPECT_EQ(p.money(QStringLiteral("vlPagamento")), Money::fromCents(15000));
    // The payment is dated on the server's current day at midnight; the pinned 15:42 is not kept
    // here.
    EXPECT_EQ(p.dateTime(QStringLiteral("dtPagamento")), QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
    EXPECT_EQ(p.integer(QStringLiteral("idUsuario")), Local->idUsuario);
    EXPECT_FALSE(p.next());
    exq::db::Query d(db(), QStringLiteral("SELECT * FROM tbgPagamentoDoc"));
    ASSERT_TRUE(d.next());
    EXPECT_EQ(d.money(QStringLiteral("vlPagamento")), Money::fromCents(12000));
    EXPECT_EQ(d.text(QStringLiteral("cdAUT")), QStringLiteral("A1B2C3"));
    EXPECT_EQ(d.text(QStringLiteral("cd4DigitosCartao")), QStringLiteral("4321"));
    EXPECT_EQ(d.text(QStringLiteral("dsObservacoes")), QStringLiteral("Autorização 998877"));
    EXPECT_TRUE(d.isNull(QStringLiteral("idBancoDeposito")));
    EXPECT_TRUE(d.isNull(QStringLiteral("dtDeposito")));
    EXPECT_FALSE(d.next());
    // One linking row for each settled invoice, both belonging to the single payment.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM tbgFaturaPagamento")), 2);
    EXPECT_EQ(pagas(), (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
}

TEST_P(BaixaComDocumentos, TheRemainderBoundsTheValuesAndADepositNeedsItsBankDateAndDepositor)
{
    parcelas({10000, 5000});
    db().exec(QStringLiteral("INSERT INTO funBanco (nmBanco, cdCodigo) VALUES ('Banco Um', '001')"));
    // This bank is flagged as not shown on the screen, and the combo's content is compared later
    // to make sure it is left out.
    db().exec(
        QStringLiteral("INSERT INTO funBanco (nmBanco, cdCodigo, flExibeNaTelaDeBaixa) VALUES ('Oculto', '999', 0)"));
    const int banco = db().scalar(QStringLiteral("SELECT idBanco FROM funBanco WHERE nmBanco = 'Banco Um'")).toInt();
    abre();
    lista(501);
    marca({0, 1});
    QStringList bancos;
    QString restanteDepoisDeRemover;
    baixa([&](TfrmDocumentosDaBaixa* d) {
        for (int i = 0; i < d->CmbBancoDeposito->count(); ++i)
            bancos << d->CmbBancoDeposito->itemText(i);
        tipo(d, QStringLiteral("CHEQUE"));
        valor(d, 12000);
        d->btnAdicionar->click();
        EXPECT_EQ(d->LblValorRestante->text(), QStringLiteral("30,00"));
        // 30,01 against 30,00 is refused; 0 is accepted.
        tipo(d, QStringLiteral("PIX"));
        EXPECT_TRUE(d->pnlDadosDepositante->isVisibleTo(d));
        // The value is one cent over the remainder from the start, yet the missing bank, date and
        // depositor are reported first. The limit is checked only once those three are filled in.
        valor(d, 3001);
        d->btnAdicionar->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe o Banco do Déposito."));
        d->CmbBancoDeposito->setChave(banco);
        d->btnAdicionar->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("A data do Déposito é Obrigatória."));
        d->edtDtDeposito->setText(QStringLiteral("04/03/2025"));
        // Blanks alone do not count as a name. The name typed next has spaces around it and is
        // expected to be stored without them.
        d->edtNmDepositante->setText(QStringLiteral("   "));
        d->btnAdicionar->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O nome do depositante é obrigatório ."));
        d->edtNmDepositante->setText(QStringLiteral(" Maria Pagadora "));
        d->btnAdicionar->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O valor digitado não pode ser maior que o restante."));
        EXPECT_EQ(d->LSV->topLevelItemCount(), 1);
        // Exactly the remainder is accepted: 150,00 less 120,00 and 30,00 gives 0,00.
        valor(d, 3000);
        d->btnAdicionar->click();
        EXPECT_EQ(d->LSV->topLevelItemCount(), 2);
        EXPECT_EQ(d->LblValorRestante->text(), QStringLiteral("0,00"));
        // Removing needs a row; the cheque goes and its value is back in the remainder.
        d->LSV->clearSelection();
        d->LSV->setCurrentItem(nullptr);
        d->btnRemover->click();
        EXPECT_EQ(dialogs().lastMessage(),
                  QStringLiteral("Você deve selecionar uma linha antes de clicar em 'Remover'"));
        // Row 0 is the cheque. Its 120,00 returns to a remainder of 0,00, and the deposit stays,
        // which is enough to keep the confirmation enabled.
        d->LSV->setCurrentItem(d->LSV->topLevelItem(0));
        d->btnRemover->click();
        restanteDepoisDeRemover = d->LblValorRestante->text();
        EXPECT_TRUE(d->btnOK->isEnabled());
        d->btnOK->click();
    });
    EXPECT_EQ(bancos, (QStringList{QStringLiteral("-- Selecione"), QStringLiteral("Banco Um")}));
    EXPECT_EQ(restanteDepoisDeRemover, QStringLiteral("120,00"));
    exq::db::Query d(db(), QStringLiteral("SELECT * FROM tbgPagamentoDoc"));
    // The deposit is the only row stored: a document removed in the dialog leaves no trace in the
    // table.
    ASSERT_TRUE(d.next());
    EXPECT_EQ(d.money(QStringLiteral("vlPagamento")), Money::fromCents(3000));
    EXPECT_EQ(d.integer(QStringLiteral("idBancoDeposito")), banco);
    EXPECT_EQ(d.date(QStringLiteral("dtDeposito")), QDate(2025, 3, 4));
    EXPECT_EQ(d.text(QStringLiteral("nmDepositante")), QStringLiteral("Maria Pagadora"));
    EXPECT_FALSE(d.next());
    // Both invoices are settled in full although the documents cover only 30,00 of the 150,00.
    EXPECT_EQ(pagas().size(), 2);
}

TEST_P(BaixaComDocumentos, ACancelledDialogWritesNothing)
{
    parcelas({10000, 5000});
    abre();
    lista(501);
    marca({0});
    baixa([](TfrmDocumentosDaBaixa* d) {
        tipo(d, QStringLiteral("CHEQUE"));
        valor(d, 100);
        // A document is added before leaving, so the test shows that Escape discards work already
        // entered and not merely an empty dialog.
        d->btnAdicionar->click();
        QTest::keyClick(d->LSV, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("A opção 'Registrar Documentos' está marcada, mas não foi "
                                                      "registrado nenhum documento.\nNENHUMA FATURA FOI BAIXADA!"));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM tbgPagamento")), 0);
    EXPECT_TRUE(pagas().isEmpty());
}

// The documents pay the invoices as listed: one settled at another desk while the dialog was
// open refuses them, and nothing is stored or settled.
TEST_P(BaixaComDocumentos, DocumentsForAnInstalmentSettledMeanwhileAreRefused)
{
    const QList<int> ids = parcelas({10000, 5000});
    abre();
    lista(501);
    marca({0, 1});
    baixa([&](TfrmDocumentosDaBaixa* d) {
        tipo(d, QStringLiteral("CHEQUE"));
        valor(d, 100);
        d->btnAdicionar->click();
        // The change is made from inside the callback, after the list was read and the document
        // added but before the confirmation. That is the interval in which another desk can still
        // get in.
        db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = '2025-03-05 09:00:00.000', vlPago = vlFatura "
                                 "WHERE idFatura = :f"),
                  {{":f", ids[1]}});
        d->btnOK->click();
    });
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("A parcela foi alterada por outro usuário; a lista foi atualizada."));
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM tbgPagamento")), 0);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM tbgPagamentoDoc")), 0);
    // 002 is paid only by the other desk's update. 001 had not changed, but it was part of the
    // same refused run and stays open, so the list read again shows it alone.
    EXPECT_EQ(pagas(), QStringList{QStringLiteral("002")});
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("001 R$ 100,00 10/01/2025")});
}

// The second of three invoices fails, by an error or by a refusal of its procedure: the documents
// and the settlements are one transaction, so nothing of the run stays and the user reads why.
TEST_P(BaixaComDocumentos, AFailureHalfwayLeavesNeitherTheDocumentsNorAnySettlement)
{
    for (const bool recusa : {false, true}) {
        SCOPED_TRACE(recusa ? "refused" : "error");
        exq::test::RemoveFaturas(db());
        // The failure is aimed at the middle invoice. By then 001 has had its turn in the run, so
        // finding it unpaid afterwards shows that work already done was undone.
        const QList<int> ids = parcelas({1000, 2000, 3000});
        abre();
        lista(501);
        marca({0, 1, 2});
        // The triggers need the key of the second invoice, which is written into their text
        // because a trigger definition takes no bound values. In the refusal, RAISE(IGNORE) on
        // SQLite and RETURN NULL on PostgreSQL both skip the row without an error, so the update
        // reports no rows changed. In the other case, the removal fires when the payment is linked
        // to that invoice, inside the run's own transaction.
        if (recusa) {
            // The invoice's update touches no row, as when another process holds it back.
            if (engine() == exq::db::Engine::Sqlite)
                db().exec(QStringLiteral("CREATE TRIGGER trSegura BEFORE UPDATE ON cntFatura WHEN OLD.idFatura = %1 "
                                         "BEGIN SELECT RAISE(IGNORE); END")
                              .arg(ids[1]));
            else
                db().execScript(
                    QStringLiteral("CREATE FUNCTION fnSegura() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                   "BEGIN IF OLD.idFatura = %1 THEN RETURN NULL; END IF; RETURN NEW; END $$;"
                                   "CREATE TRIGGER trSegura BEFORE UPDATE ON cntFatura FOR EACH ROW "
                                   "EXECUTE FUNCTION fnSegura()")
                        .arg(ids[1]));
        } else {
            // Removed at another station while the run goes, once the documents are stored.
            if (engine() == exq::db::Engine::Sqlite)
                db().exec(QStringLiteral("CREATE TRIGGER trRemove AFTER INSERT ON tbgFaturaPagamento "
                                         "WHEN NEW.idFatura = %1 BEGIN UPDATE cntFatura SET flExcluida = 1 "
                                         "WHERE idFatura = NEW.idFatura; END")
                              .arg(ids[1]));
            else
                db().execScript(
                    QStringLiteral("CREATE FUNCTION fnRemove() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                   "BEGIN IF NEW.idFatura = %1 THEN UPDATE cntFatura SET flExcluida = 1 "
                                   "WHERE idFatura = NEW.idFatura; END IF; RETURN NEW; END $$;"
                                   "CREATE TRIGGER trRemove AFTER INSERT ON tbgFaturaPagamento FOR EACH ROW "
                                   "EXECUTE FUNCTION fnRemove()")
                        .arg(ids[1]));
        }
        baixa([](TfrmDocumentosDaBaixa* d) {
            tipo(d, QStringLiteral("CHEQUE"));
            // 60,00 is the sum of the three invoices, so the document covers them with no
            // remainder.
            valor(d, 6000);
            d->btnAdicionar->click();
            d->btnOK->click();
        });
        const QString mensagem = dialogs().lastMessage();
        // Only the ending is compared, since the reason placed before it differs between the two
        // passes.
        EXPECT_TRUE(mensagem.endsWith(QStringLiteral("\nNENHUMA FATURA FOI BAIXADA!"))) << mensagem.toStdString();
        EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
        EXPECT_TRUE(pagas().isEmpty());
        EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM tbgPagamentoDoc")), 0);
        EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM tbgFaturaPagamento")), 0);
        EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM tbgPagamento")), 0);
        // The list is read again: all three still open (the removal at the other desk was part
        // of the same transaction here, and went with it).
        EXPECT_EQ(linhas().size(), 3);
        // The trigger is dropped before the invoices are touched again; trSegura would go on
        // discarding updates to its invoice. On PostgreSQL the trigger goes first and then its
        // function, because the trigger depends on it.
        if (recusa) {
            if (engine() == exq::db::Engine::Sqlite)
                db().exec(QStringLiteral("DROP TRIGGER trSegura"));
            else
                db().execScript(QStringLiteral("DROP TRIGGER trSegura ON cntFatura; DROP FUNCTION fnSegura()"));
        } else {
            if (engine() == exq::db::Engine::Sqlite)
                db().exec(QStringLiteral("DROP TRIGGER trRemove"));
            else
                db().execScript(
                    QStringLiteral("DROP TRIGGER trRemove ON tbgFaturaPagamento; DROP FUNCTION fnRemove()"));
        }
        exq::test::ReabreFaturas(db());
        frm.reset();
    }
}

// Two workstations on one database, each on its own connection.
class BaixaRetroativaEmDuasEstacoes : public BaixaRetroativa {
protected:
    // A SQLite database in memory normally belongs to the connection that opened it. The two
    // stations connect separately, so they need a file to see the same rows.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(BaixaRetroativaEmDuasEstacoes, OfTwoDesksSettlingOneInstalmentTheSecondSeesTheFirstsSettlement)
{
    // The contested instalment is the oldest, so the gap rule does not stand in the way. The
    // second one is left open and must stay so.
    const int id = parcelas({5000, 7000})[0];
    exq::test::OSRows r(db());
    const int filialBeto = r.filial(QStringLiteral("Filial Sul"));
    const int beto = r.pessoa(QStringLiteral("Beto Caixa"));
    db().exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, 'beto', :f)"),
              {{":p", beto}, {":f", filialBeto}});
    struct Estacao {
        QString login;
        int pessoa;
        int filial;
        QDateTime momento;
    };
    // The stations differ in login, person, branch and moment, so a row mixing values from both
    // could not match either of them.
    const Estacao estacoes[] = {
        {QStringLiteral("ana"), ana_, filialAna_, QDateTime(QDate(2025, 1, 10), QTime(15, 42))},
        {QStringLiteral("beto"), beto, filialBeto, QDateTime(QDate(2025, 1, 12), QTime(8, 5))},
    };
    // Both stations run the same callback, possibly at the same time, so the counters they share
    // are atomic.
    std::atomic<int> baixadas = 0, alteradas = 0;
    const QStringList falhas =
        exq::test::EmDuasEstacoes(testDatabase().settings(), [&](exq::db::Connection& conn, int n) {
            // Stations are numbered from 1, the array from 0.
            const Estacao& e = estacoes[n - 1];
            // The settlement is called directly, without the screen, since Qt widgets may be used
            // only on the GUI thread.
            exq::service_orders::BaixaRetroativaDaParcela baixa;
            baixa.idFatura = id;
            baixa.idOrigem = idOS_;
            // The value as it was when the instalment was listed. It matches the stored 50,00, so
            // the loser cannot be turned away for a changed price.
            baixa.vlFatura = Money::fromCents(5000);
            baixa.momento = e.momento;
            baixa.idPessoaBaixa = e.pessoa;
            baixa.idFilialBaixa = e.filial;
            baixa.nmLogin = e.login;
            switch (exq::service_orders::BaixaParcelaRetroativa(conn, baixa)) {
            case exq::service_orders::ResultadoBaixaRetroativa::Baixada:
                ++baixadas;
                break;
            case exq::service_orders::ResultadoBaixaRetroativa::Alterada:
                ++alteradas;
                break;
            // Not counted, so if it ever came back the two totals below would no longer be one
            // each and the test would fail.
            case exq::service_orders::ResultadoBaixaRetroativa::AnteriorAberta:
                break;
            }
        });
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    EXPECT_EQ(baixadas, 1);
    EXPECT_EQ(alteradas, 1);
    // The winner's payer, branch and moment, all of one desk.
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM cntFatura WHERE idFatura = :f"), {{":f", id}});
    ASSERT_TRUE(q.next());
    // Either desk may win, so the winner is found by the login stored in the row, and the other
    // columns are then compared with that same station.
    const QString autor = q.text(QStringLiteral("nmLoginAlteracao"));
    const Estacao& vencedora = autor == QStringLiteral("ana") ? estacoes[0] : estacoes[1];
    EXPECT_EQ(autor, vencedora.login);
    EXPECT_EQ(q.dateTime(QStringLiteral("dtPago")), vencedora.momento);
    EXPECT_EQ(q.integer(QStringLiteral("idPessoaBaixa")), vencedora.pessoa);
    EXPECT_EQ(q.integer(QStringLiteral("idFilialBaixa")), vencedora.filial);
    // A single history row for the invoice means that it was updated once; the losing desk left no
    // second write behind.
    EXPECT_EQ(
        contagem(QStringLiteral("SELECT COUNT(*) FROM cntFaturaBAK WHERE cdOperacao = 'U' AND idFatura = %1").arg(id)),
        1);
    EXPECT_EQ(pagas(), QStringList{QStringLiteral("001")});
}

// A parameterised fixture runs nothing until it is instantiated. The derived fixtures are suites
// of their own and need their own lines; they do not repeat the tests of the base.
EXQ_INSTANTIATE_DB_TEST(BaixaRetroativa);
EXQ_INSTANTIATE_DB_TEST(BaixaComDocumentos);
EXQ_INSTANTIATE_DB_TEST(BaixaRetroativaEmDuasEstacoes);

} // namespace
