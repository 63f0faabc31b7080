// The reminders of service orders at the main window's first activation and the claim-document
// watch, from the real first set-up, on both engines, with the server clock pinned.
#include "service_orders/LembretesOS.h"
#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/screens/dialogos/ufrmConfirmaCartaoSinistro.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

namespace l = exq::service_orders::lembretes;
using exq::test::dialogs;

namespace {

// Base fixture of the suites below. It leaves a signed-in user, that user's branch and one
// deceased person in place, and its helpers write rows straight into the tables, so each test
// states the data a reminder should find and then calls the reminder itself.
class LembretesOS : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        // The base set-up may skip the test, and returning from it ends only that function. Each
        // derived SetUp therefore asks IsSkipped() again before it touches the database.
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        // Pinned before anything is written, because the day counts and the default order date are
        // both measured against `agora`.
        db().pinClock(agora);
        usuario = exq::test::EntraComoPrimeiroAdministrador(db());
        // Read only after the sign-in above, since the branch belongs to the user in session.
        filial = Local->idFilialUsuario;
        falecido = pessoa(QStringLiteral("JOSÉ DOS SANTOS"));
    }
    // GoogleTest calls TearDown also after a skipped SetUp, so `Local` and its settings may not be
    // there; hence the two checks before the values are put back.
    void TearDown() override
    {
        // The settings file outlives the test: the next one starts from the seeded values.
        if (Local && Local->Implantacao) {
            Local->Implantacao->setValue(QStringLiteral("OrdemServico/PrimeiraOSConferidaValores"), 66906);
            Local->Implantacao->setValue(QStringLiteral("OrdemServico/InicioDocumentosSinistro"),
                                         QStringLiteral("2018-09-04"));
        }
        SessionTest::TearDown();
    }

    // Runs one statement and reads its single value as an int. It serves both INSERT ...
    // RETURNING, where the value is the new key, and plain SELECTs of one number.
    int insere(const QString& sql, const exq::db::SqlParams& params = {}) { return db().scalar(sql, params).toInt(); }
    // Writes the person and the matching natural-person row under the same idPessoa, and returns
    // that key.
    int pessoa(const QString& nome)
    {
        const int id =
            insere(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:n, 1) RETURNING idPessoa"),
                   {{":n", nome}});
        db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa) VALUES (:id)"), {{":id", id}});
        return id;
    }
    // The fields a test may choose for an order, meant for designated initialisers: what is left
    // out keeps its default. A zero in one of the optional keys means no value, and an invalid
    // dtOS means `agora`. cdOS and idTipoOS are written as they stand, zero included.
    struct Ordem {
        int idOS = 0; // 0: numbered by the database
        int cdOS = 0;
        QDateTime dtOS = QDateTime();
        int idUsuarioCadastro = 0;
        int idTipoOS = 1;
        int idFilialCadastro = 0;
        int idFalecido = 0;
        int idContrato = 0;
        int idCausaMorte = 0;
        int idServico = 0;
        bool membro = false;
    };
    int ordem(const Ordem& o)
    {
        // Turns a key of 0 into an empty QVariant, which Qt's SQL classes take as NULL, so an
        // order without a contract or a cause of death holds no false key.
        const auto chave = [](int id) { return id > 0 ? QVariant(id) : QVariant(); };
        exq::db::SqlParams valores{{":cd", o.cdOS},
                                   {":dt", o.dtOS.isValid() ? o.dtOS : agora},
                                   {":u", chave(o.idUsuarioCadastro)},
                                   {":t", o.idTipoOS},
                                   {":f", chave(o.idFilialCadastro)},
                                   {":fal", chave(o.idFalecido)},
                                   {":c", chave(o.idContrato)},
                                   {":cm", chave(o.idCausaMorte)},
                                   {":s", chave(o.idServico)},
                                   {":m", o.membro ? 1 : 0}};
        // The parameter is added only when the statement below also names :id; the two conditions
        // must stay the same, or placeholders and values no longer match.
        if (o.idOS > 0)
            valores.add(QStringLiteral(":id"), o.idOS);
        // With a key given, %1 and %2 become "idOS, " and ":id, "; without one both are empty and
        // the database numbers the order. Either way RETURNING gives the key actually stored.
        return insere(QStringLiteral("INSERT INTO funOS (%1cdOS, dtOS, idStatusOS, idUsuarioCadastro, idTipoOS, "
                                     "idFilialCadastro, idPessoaFalecida, idContrato, idCausaMorte, idServico, "
                                     "flOSDeMembro) VALUES (%2:cd, :dt, 1, :u, :t, :f, :fal, :c, :cm, :s, :m) "
                                     "RETURNING idOS")
                          .arg(o.idOS > 0 ? QStringLiteral("idOS, ") : QString(),
                               o.idOS > 0 ? QStringLiteral(":id, ") : QString()),
                      valores);
    }

    // Fixed as 10 March 2026, 09:00. The limits in the date tests are counted back from this day,
    // so moving it means recalculating them.
    const QDateTime agora{QDate(2026, 3, 10), QTime(9, 0)};
    int usuario = 0;
    int filial = 0;
    int falecido = 0;
};

// An order of the user's above the first key checked, worth `linhas` (quantity, unit value in
// centavos), with instalments launched.
class ValoresOS : public LembretesOS {
protected:
    void SetUp() override
    {
        LembretesOS::SetUp();
        if (IsSkipped())
            return;
        // One component, not a plan, shared by the value lines of all orders in this suite.
        componente = insere(QStringLiteral("INSERT INTO funComponente (flPlano) VALUES (0) RETURNING idComponente"));
    }
    // Writes an order with its value lines and live instalments. A line is worth quantity times
    // unit value: {2, 5000} is 2 x 50,00 = 100,00.
    int ordemDe(int idOS, int idUsuario, const QList<std::pair<int, qint64>>& linhas, const QList<qint64>& faturas,
                int tipo = 1)
    {
        // The code follows from the key: 66909 becomes 9 and 66912 becomes 12, the numbers
        // expected in the message. A key of 66900 or below would give a code of zero or less.
        const int id = ordem({.idOS = idOS, .cdOS = idOS - 66900, .idUsuarioCadastro = idUsuario, .idTipoOS = tipo});
        for (const auto& [qt, vl] : linhas)
            db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente) "
                                     "VALUES (:os, :c, :q, :v)"),
                      {{":os", id}, {":c", componente}, {":q", qt}, {":v", vl}});
        for (qint64 vl : faturas)
            fatura(id, vl, false);
        return id;
    }
    // An instalment takes two rows, the invoice with its value and the link to the order.
    // `excluida` sets only the flag on the invoice; the link stays, so a query that ignores the
    // flag would still count the value.
    void fatura(int idOS, qint64 valor, bool excluida)
    {
        const int f = insere(QStringLiteral("INSERT INTO cntFatura (vlFatura, flExcluida) VALUES (:v, :e) "
                                            "RETURNING idFatura"),
                             {{":v", valor}, {":e", excluida ? 1 : 0}});
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :o)"),
                  {{":f", f}, {":o", idOS}});
    }
    // `desconto` is in centavos, as the other values are. Whether it lowers the total depends on
    // `status`, which the tests vary.
    void acordo(int idOS, int status, qint64 desconto)
    {
        db().exec(QStringLiteral("INSERT INTO funAcordoOS (idOS, idStatusAcordo, vlDesconto) VALUES (:o, :s, :d)"),
                  {{":o", idOS}, {":s", status}, {":d", desconto}});
    }
    QStringList mensagens() const { return dialogs().messages(); }
    int componente = 0;
};

TEST_P(ValoresOS, TheUsersOrdersShortOfTheirNetTotalAreListedByCode)
{
    // This order is short by its whole 100,00, so only its key can keep it off the list: the first
    // key checked is itself left out, and checking starts at the next one.
    const int naBorda = ordemDe(66906, usuario, {{1, 10000}}, {});
    // The test of the limit means nothing unless the order really got the key asked for.
    ASSERT_EQ(naBorda, 66906);
    l::VerificaOSValores();
    EXPECT_TRUE(mensagens().isEmpty()) << "no order above the first key checked";

    ordemDe(66907, usuario, {{1, 10000}}, {}, 7); // a donation: never listed
    // Two lines (200,00) against three instalments (200,00): nothing short, also when a join
    // would multiply the one by the other.
    ordemDe(66908, usuario, {{1, 10000}, {2, 5000}}, {7000, 7000, 6000});
    // 200,00 against 160,00: an agreement in another status gives no discount...
    const int semAcordo = ordemDe(66909, usuario, {{2, 10000}}, {16000});
    // If this discount counted, 150,00 would be due against 160,00 launched and code 9 would
    // vanish from the list.
    acordo(semAcordo, 2, 5000);
    // ...and the one in status 1 does: 150,00 against 160,00.
    const int comAcordo = ordemDe(66910, usuario, {{2, 10000}}, {16000});
    acordo(comAcordo, 1, 5000);
    ordemDe(66911, usuario + 1000, {{1, 10000}}, {}); // another user's
    // A deleted instalment launches nothing.
    const int excluida = ordemDe(66912, usuario, {{1, 10000}}, {});
    // The deleted instalment is worth the full 100,00, so counting it would settle the order and
    // drop code 12.
    fatura(excluida, 10000, true);
    // The order's own credit and discount lower what is due: 100,00 - 60,00 - 40,00 = 0.
    const int creditada = ordemDe(66913, usuario, {{1, 10000}}, {});
    db().exec(QStringLiteral("UPDATE funOS SET vlCredito = 6000, vlDesconto = 4000 WHERE idOS = :o"),
              {{":o", creditada}});

    // Of the seven orders above the limit two are short: 66909 with 160,00 of 200,00 and 66912
    // with nothing of 100,00. Joining the lines of 66908 to its instalments would compare 600,00
    // (200,00 x 3) with 400,00 (200,00 x 2) and wrongly add code 8.
    l::VerificaOSValores();
    // The recorded dialogs pile up through the test, so a count of 1 also confirms that the first
    // call showed nothing.
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Você possui algumas OS cadastradas com valores lançados menor que o Valor Total!\n"
                             "Seguem abaixo os códigos das mesmas:\n\n9, 12\n\n"
                             "Verifique os motivos e faça as devidas correções."));

    // The first key checked is the deployment's.
    Local->Implantacao->setValue(QStringLiteral("OrdemServico/PrimeiraOSConferidaValores"), 66909);
    // With the limit at 66909 that order is now the one left out, and only 66912 remains. The line
    // breaks on both sides of 12 in the expected text make sure no other code stands beside it.
    l::VerificaOSValores();
    EXPECT_TRUE(dialogs().lastMessage().contains(QStringLiteral(":\n\n12\n\n")));
}

// The codes come in their own order whatever order the orders were written in: keys and codes
// that run apart.
TEST_P(ValoresOS, TheCodesAreListedInTheirOrderWhateverOrderTheyWereWritten)
{
    // The keys rise from 66950 to 66959 while the codes jump about, so sorting by key would begin
    // 50, 7, 31. Sorting the codes as text would begin 11, 19, 2; only numeric order passes.
    int id = 66950;
    for (const int cdOS : {50, 7, 31, 2, 19, 44, 3, 28, 11, 36}) {
        // Written through ordem() and not ordemDe(), which derives the code from the key and would
        // make both run in the same order.
        const int os = ordem({.idOS = id++, .cdOS = cdOS, .idUsuarioCadastro = usuario});
        // Each order is due 100,00 and has no instalment, so all ten are short and must appear.
        db().exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente) "
                                 "VALUES (:os, :c, 1, 10000)"),
                  {{":os", os}, {":c", componente}});
    }
    l::VerificaOSValores();
    EXPECT_TRUE(dialogs().lastMessage().contains(QStringLiteral(":\n\n2, 3, 7, 11, 19, 28, 31, 36, 44, 50\n\n")))
        << dialogs().lastMessage().toStdString();
}

// Fixture for the count of analyses awaiting a decision; a row in status 1 is an open one.
class ForaDeAtuacao : public LembretesOS {
protected:
    // Adds open analyses for order keys from 500 up. No orders are written for those keys, so the
    // number expected in the message rests on the analysis rows alone. A second call would repeat
    // the same keys.
    void abertas(int quantas)
    {
        for (int i = 0; i < quantas; ++i)
            db().exec(QStringLiteral("INSERT INTO funAnaliseOS (idOS, idStatus, dtSolicitacao) VALUES (:o, 1, :dt)"),
                      {{":o", 500 + i}, {":dt", agora}});
    }
};

TEST_P(ForaDeAtuacao, TheOpenAnalysesAreCountedForAUserGrantedTheRightAndNotDenied)
{
    // Neither a count of zero nor a request in another status says anything.
    db().exec(QStringLiteral("INSERT INTO funAnaliseOS (idOS, idStatus, dtSolicitacao) VALUES (499, 2, :dt)"),
              {{":dt", agora}});
    l::VerificaOSForadeAtuacao();
    EXPECT_TRUE(dialogs().shown.isEmpty());

    // The row in status 2 written above is still there, so a message saying 2 and not 3 shows that
    // it is left out.
    abertas(2);
    l::VerificaOSForadeAtuacao();
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Você Possui 2 OS FORA DE ATUAÇÃO Aberta para Análise!"));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);

    // Denied through a second group: nothing, though another group grants it.
    exq::test::NegaOperacoes(db(), {114000067});
    // The analyses stay open, so silence can come only from the denial. It outweighs the grant
    // that let the message through a moment ago.
    l::VerificaOSForadeAtuacao();
    // Still 1 because the list of dialogs is cumulative: the only one is the message checked
    // above.
    EXPECT_EQ(dialogs().shown.size(), 1);

    // A user who holds no group at all.
    exq::test::EntraComoOutroUsuario(db(), filial, QStringLiteral("Outra#Senha2026"));
    // The other user signs in at the same branch with the two analyses still open. This step comes
    // last because it changes the session's user.
    l::VerificaOSForadeAtuacao();
    EXPECT_EQ(dialogs().shown.size(), 1);
}

// Claims whose card was sent, some waiting on this user.
class CartaoSinistro : public LembretesOS {
protected:
    // Each claim starts with the description 'enviado', so the tests can tell an untouched row
    // from one the dialog has written to. `quando` is the time of the last update and `idUsuario`
    // the user the claim waits on.
    int analise(int idOS, int status, int idUsuario, const QDateTime& quando)
    {
        return insere(QStringLiteral("INSERT INTO funAnaliseSinistro (idOS, idStatus, dtAtualizado, idUsuarioAtualiza, "
                                     "dsDescricao) VALUES (:o, :s, :dt, :u, 'enviado') RETURNING idAnaliseSinistro"),
                      {{":o", idOS}, {":s", status}, {":dt", quando}, {":u", idUsuario}});
    }
    // Returns status and description together, so a single comparison catches a change to either.
    QVariantList estado(int idAnalise)
    {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idStatus, dsDescricao FROM funAnaliseSinistro "
                                        "WHERE idAnaliseSinistro = :id"),
                         {{":id", idAnalise}});
        q.next();
        return {q.value(QStringLiteral("idStatus")).toInt(), q.text(QStringLiteral("dsDescricao"))};
    }
    // Counts the whole table, without a filter by claim: the numbers expected are totals for the
    // test so far.
    int historicos() { return insere(QStringLiteral("SELECT COUNT(*) FROM funHistoricoAnaliseSinistro")); }
    // Two claims of the user (the later one first in the table), one of another user, one
    // already finished and one of a member's order.
    void cenario()
    {
        const int os1 = ordem({.cdOS = 71, .dtOS = QDateTime(QDate(2026, 2, 1), QTime(8, 0)), .idFalecido = falecido});
        // The spaces around the name are deliberate: the list is expected to show it trimmed, as
        // "ANA LIMA".
        const int os2 = ordem({.cdOS = 72, .dtOS = agora, .idFalecido = pessoa(QStringLiteral("  ANA LIMA  "))});
        const int membro = ordem({.cdOS = 73, .idFalecido = falecido, .membro = true});
        // The later claim is inserted first and gets its key first, so rows left in table order
        // would come out reversed.
        segunda = analise(os2, 6, usuario, agora.addDays(-1));
        primeira = analise(os1, 6, usuario, agora.addDays(-3));
        // This claim and the next two each miss one condition: here the user, then the status,
        // then the order not being a member's. The first two hang on orders that are listed for
        // another claim, so the filter must act on the claim and not just on its order.
        analise(os1, 6, usuario + 1000, agora.addDays(-5));
        analise(os2, 5, usuario, agora.addDays(-6));
        analise(membro, 6, usuario, agora.addDays(-7));
    }
    // Makes the row both current and selected, so the result doesn't hang on which of the two the
    // dialog reads. `linha` must exist: topLevelItem() returns null past the end, and the row is
    // used unchecked.
    void seleciona(TfrmConfirmaEntregaCartaoSinistro& frm, int linha)
    {
        frm.LSV->setCurrentItem(frm.LSV->topLevelItem(linha));
        frm.LSV->topLevelItem(linha)->setSelected(true);
    }
    int primeira = 0, segunda = 0;
};

TEST_P(CartaoSinistro, WithoutAClaimWaitingOnTheUserNoDialogOpens)
{
    // An order with a deceased person but no claim row, so there is an order to find and nothing
    // waiting on it.
    ordem({.cdOS = 80, .idFalecido = falecido});
    bool abriu = false;
    QTimer vigia;
    // A modal dialog would hold the test inside its own event loop. The timer fires within that
    // loop, records the dialog and rejects it, so a failure ends in EXPECT_FALSE instead of a
    // hang. If no dialog opens, `abriu` simply stays false.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            abriu = true;
            modal->reject();
        }
    });
    vigia.start(5);
    l::VerificaOSSinstroConfirmacaoCartao();
    EXPECT_FALSE(abriu);
    TfrmConfirmaEntregaCartaoSinistro frm;
    // The same condition asked of the dialog directly: MontaQry() reports whether there is
    // anything to list.
    EXPECT_FALSE(frm.MontaQry());
}

TEST_P(CartaoSinistro, TheUsersClaimsAreListedOldestFirstAndTheCheckShowsThem)
{
    cenario();
    QStringList vistos;
    QTimer vigia;
    // The check opens the dialog and returns only once it is closed, so its rows must be read from
    // inside, by the timer. Rejecting it straight after the reading lets the call return and keeps
    // the rows from being collected twice.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (auto* frm = qobject_cast<TfrmConfirmaEntregaCartaoSinistro*>(QApplication::activeModalWidget())) {
            for (int i = 0; i < frm->LSV->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = frm->LSV->topLevelItem(i);
                // Four visible columns and the key held in the first column's user data are joined
                // with bars, such as "71|01/02/2026|JOSÉ DOS SANTOS|" followed by the order's key
                // and the claim's key.
                vistos << QStringList{item->text(0), item->text(1), item->text(2), item->text(3),
                                      item->data(0, Qt::UserRole).toString()}
                              .join(u'|');
            }
            frm->reject();
        }
    });
    vigia.start(5);
    l::VerificaOSSinstroConfirmacaoCartao();
    // cenario() keeps only the claims' keys, so the orders' keys are looked up by code for the
    // expected rows.
    const QString os1 = QString::number(insere(QStringLiteral("SELECT idOS FROM funOS WHERE cdOS = 71")));
    const QString os2 = QString::number(insere(QStringLiteral("SELECT idOS FROM funOS WHERE cdOS = 72")));
    EXPECT_EQ(vistos,
              (QStringList{QStringLiteral("71|01/02/2026|JOSÉ DOS SANTOS|") + os1 + u'|' + QString::number(primeira),
                           QStringLiteral("72|10/03/2026|ANA LIMA|") + os2 + u'|' + QString::number(segunda)}));
}

TEST_P(CartaoSinistro, ConfirmingMovesTheClaimToFinishedWithOneHistoryRowOrWritesNothing)
{
    cenario();
    // Here the dialog is driven by hand: MontaQry() first, then MontaLista() to fill the list, and
    // show(), which unlike exec() returns at once and lets the test call the button's handler.
    TfrmConfirmaEntregaCartaoSinistro frm;
    ASSERT_TRUE(frm.MontaQry());
    frm.MontaLista();
    frm.show();
    ASSERT_EQ(frm.LSV->topLevelItemCount(), 2);

    // Clicked before any row is chosen; this must come ahead of the first seleciona().
    frm.btnConfirmaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione a OS para Confirmar a entrega do Cartão!"));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);

    seleciona(frm, 0);
    // No answer at all and an answer of spaces only are refused alike, with the same message.
    for (const std::optional<QString>& resposta : {std::optional<QString>{}, std::optional<QString>{"   "}}) {
        dialogs().inputs.enqueue(resposta);
        frm.btnConfirmaClick();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe uma breve descriação!"));
    }
    ASSERT_FALSE(dialogs().shown.isEmpty());
    // Neither refusal has touched the claim: it is still in status 6 with its first description.
    EXPECT_EQ(estado(primeira), (QVariantList{6, QStringLiteral("enviado")}));

    // The history cannot be written: the status stays as it was and the item stays listed.
    db().exec(QStringLiteral("ALTER TABLE funHistoricoAnaliseSinistro RENAME TO funHistoricoAnaliseSinistroFora"));
    // Row 0 is still selected from before the refused answers, so this click goes as far as
    // writing. With the history table renamed, that write must fail.
    dialogs().inputs.enqueue(QStringLiteral("entregue ao filho"));
    frm.btnConfirmaClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro ao Gravar os Dados")));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    // The name has to be restored before historicos() and the successful confirmation below use
    // the table.
    db().exec(QStringLiteral("ALTER TABLE funHistoricoAnaliseSinistroFora RENAME TO funHistoricoAnaliseSinistro"));
    // Status and history stand or fall together: when the history row can't be written, the claim
    // must not stay at 5 with nothing to show for it.
    EXPECT_EQ(estado(primeira), (QVariantList{6, QStringLiteral("enviado")}));
    EXPECT_EQ(frm.LSV->topLevelItemCount(), 2);

    // The claim moved on meanwhile (the desk closed it): nothing is written either.
    db().exec(QStringLiteral("UPDATE funAnaliseSinistro SET idStatus = 8 WHERE idAnaliseSinistro = :id"),
              {{":id", segunda}});
    // The list was filled while this claim was in status 6 and still shows it, though the table
    // now says 8. Confirming must go by the stored status and not by the list.
    seleciona(frm, 1);
    dialogs().inputs.enqueue(QStringLiteral("entregue"));
    frm.btnConfirmaClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro ao Gravar os Dados")));
    // The 8 survives: a confirmation that wrote without checking the present status would have
    // turned it into 5.
    EXPECT_EQ(estado(segunda), (QVariantList{8, QStringLiteral("enviado")}));
    // Covers both failures above, neither of which may leave a history row behind.
    EXPECT_EQ(historicos(), 0);

    seleciona(frm, 0);
    dialogs().inputs.enqueue(QStringLiteral("entregue ao filho"));
    frm.btnConfirmaClick();
    // The successful path: status goes from 6 to 5 and the answer typed replaces the old
    // description.
    EXPECT_EQ(estado(primeira), (QVariantList{5, QStringLiteral("entregue ao filho")}));
    exq::db::Query h(db(), QStringLiteral("SELECT idAnaliseSinistro, idStatusAnterior, idStatusNovo, dsHistorico, "
                                          "idUsuario FROM funHistoricoAnaliseSinistro"));
    ASSERT_TRUE(h.next());
    // The history row must carry the status before and after the move, the text typed and the user
    // in session.
    EXPECT_EQ((QVariantList{h.value(QStringLiteral("idAnaliseSinistro")).toInt(),
                            h.value(QStringLiteral("idStatusAnterior")).toInt(),
                            h.value(QStringLiteral("idStatusNovo")).toInt(), h.text(QStringLiteral("dsHistorico")),
                            h.value(QStringLiteral("idUsuario")).toInt()}),
              (QVariantList{primeira, 6, 5, QStringLiteral("entregue ao filho"), usuario}));
    // A second row would mean that the confirmation, or one of the failed attempts, had been
    // recorded as well.
    EXPECT_FALSE(h.next());
    // Only the confirmed claim leaves the list, so order 72 moves up to row 0, where the next
    // selection finds it.
    ASSERT_EQ(frm.LSV->topLevelItemCount(), 1);
    EXPECT_EQ(frm.LSV->topLevelItem(0)->text(0), QStringLiteral("72"));

    // After the last item the dialog stays open, empty, until the user closes it.
    db().exec(QStringLiteral("UPDATE funAnaliseSinistro SET idStatus = 6 WHERE idAnaliseSinistro = :id"),
              {{":id", segunda}});
    // The claim is back in status 6 in the table, so the row that failed before can now be
    // confirmed without filling the list again.
    seleciona(frm, 0);
    dialogs().inputs.enqueue(QStringLiteral("entregue"));
    frm.btnConfirmaClick();
    EXPECT_EQ(frm.LSV->topLevelItemCount(), 0);
    EXPECT_TRUE(frm.isVisible());
    // One history row for each of the two successful confirmations.
    EXPECT_EQ(historicos(), 2);
}

// Orders of the user's branch whose deceased held the contract, against the documents their
// service requires for the kind of death.
class DocumentosSinistro : public LembretesOS {
protected:
    void SetUp() override
    {
        LembretesOS::SetUp();
        if (IsSkipped())
            return;
        // The contract belongs to the same person the orders name as deceased, which is what makes
        // that person its holder.
        contrato = insere(QStringLiteral("INSERT INTO cntContrato (cdContrato, idPessoa) VALUES ('C1', :p) "
                                         "RETURNING idContrato"),
                          {{":p", falecido}});
        // The flag on the cause of death picks the set of documents required: 1 for a natural
        // death, 0 for any other.
        natural = insere(QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte, flNatural) VALUES ('NATURAL', 1) "
                                        "RETURNING idCausaMorte"));
        acidental = insere(QStringLiteral("INSERT INTO FunCausaMorte (dsCausaMorte, flNatural) VALUES ('ACIDENTE', 0) "
                                          "RETURNING idCausaMorte"));
        servico = insere(QStringLiteral("INSERT INTO cntServico (dsServico) VALUES ('PLANO') RETURNING idServico"));
        const int rg =
            insere(QStringLiteral("INSERT INTO tbgDocumento (nmDocumento) VALUES ('RG') RETURNING idDocumento"));
        // Gives two requirements for a natural death and one for an accident. All three name the
        // same document and differ only in their own keys, so completeness has to be counted by
        // requirement and not by document.
        for (int flNatural : {1, 1, 0})
            exigidos[flNatural].append(insere(QStringLiteral("INSERT INTO cntServicoDocumento (idServico, idDocumento, "
                                                             "flNatural) VALUES (:s, :d, :n) RETURNING "
                                                             "idServicoDocumento"),
                                              {{":s", servico}, {":d", rg}, {":n", flNatural}}));
    }
    // Writes an order that meets the watch's conditions on branch, deceased and contract; tests
    // then spoil one of them. Without `causa` the death is natural.
    int ordemDoTitular(int cdOS, const QDateTime& dtOS, int anexados, int causa = 0)
    {
        const int id = ordem({.cdOS = cdOS,
                              .dtOS = dtOS,
                              .idFilialCadastro = filial,
                              .idFalecido = falecido,
                              .idContrato = contrato,
                              .idCausaMorte = causa > 0 ? causa : natural,
                              .idServico = servico});
        // Attachments are taken from the set that matches the cause of death, or they would not
        // answer the order's requirements.
        anexa(id, causa == acidental ? 0 : 1, anexados);
        return id;
    }
    // Attaches the first `quantos` requirements of the set. Keep it within the set's size, 2 for
    // natural and 1 for accidental: past the end, value() returns 0, which is no requirement's
    // key.
    void anexa(int idOS, int flNatural, int quantos)
    {
        for (int i = 0; i < quantos; ++i)
            db().exec(QStringLiteral("INSERT INTO funDocumentoSinistro (idOS, idServicoDocumento, nmArquivo) "
                                     "VALUES (:o, :d, 'doc.pdf')"),
                      {{":o", idOS}, {":d", exigidos[flNatural].value(i)}});
    }
    int contrato = 0, natural = 0, acidental = 0, servico = 0;
    // Keys of the requirements, indexed by flNatural: [0] accidental, [1] natural.
    QList<int> exigidos[2];
};

TEST_P(DocumentosSinistro, TheWatchNamesTheBranchsIncompleteOrdersOfTheHolderPastFiveDays)
{
    // Nine days before the pinned clock, well past the limit, so the orders using it are judged on
    // their other conditions.
    const QDateTime antigo(QDate(2026, 3, 1), QTime(8, 0));
    const int metade = ordemDoTitular(101, antigo, 1); // one of two documents
    // Midnight at the start of the first day watched: that day is included, while the order dated
    // one minute earlier is not.
    const int primeiroDia = ordemDoTitular(102, QDateTime(QDate(2018, 9, 4), QTime(0, 0)), 0);
    ordemDoTitular(103, QDateTime(QDate(2018, 9, 3), QTime(23, 59)), 0);                      // before the first day
    ordemDoTitular(104, QDateTime(QDate(2026, 3, 5), QTime(0, 0)), 0);                        // five days: not yet
    // By the clock this order is 5 days, 9 hours and 1 minute old and number 104 only a minute
    // less. By date they are six and five days old, and just the six counts as past five.
    const int seisDias = ordemDoTitular(105, QDateTime(QDate(2026, 3, 4), QTime(23, 59)), 0); // by the calendar
    ordemDoTitular(106, antigo, 2);                                                           // complete
    // One attachment is enough here, though it leaves number 101 incomplete: the requirement
    // depends on the cause of death.
    ordemDoTitular(107, antigo, 1, acidental); // complete for an accident
    // This order and the next two are first written as pending ones and then changed in a single
    // field, so that field alone explains their absence from the message.
    const int membro = ordemDoTitular(108, antigo, 0);
    db().exec(QStringLiteral("UPDATE funOS SET flOSDeMembro = 1 WHERE idOS = :o"), {{":o", membro}});
    const int outroFalecido = ordemDoTitular(109, antigo, 0);
    db().exec(QStringLiteral("UPDATE funOS SET idPessoaFalecida = :p WHERE idOS = :o"),
              {{":p", pessoa(QStringLiteral("OUTRO"))}, {":o", outroFalecido}});
    const int outraFilial = ordemDoTitular(110, antigo, 0);
    db().exec(QStringLiteral("UPDATE funOS SET idFilialCadastro = :f WHERE idOS = :o"),
              {{":f", filial + 1000}, {":o", outraFilial}});

    // The result tells whether a message was shown: true here with the three pending orders, false
    // at the end when none is left.
    EXPECT_TRUE(l::VerificaDocumentosSinistro());
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Atenção! O.S. 101, 102, 105 encontra(m)-se pendente(s) de "
                                                      "envio dos anexos para a seguradora!"));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);

    // The first day watched is the deployment's.
    Local->Implantacao->setValue(QStringLiteral("OrdemServico/InicioDocumentosSinistro"), QStringLiteral("2020-01-01"));
    EXPECT_TRUE(l::VerificaDocumentosSinistro());
    // Order 102, from 2018, now falls before the first day. The space after 105 in the expected
    // text rules out a further code.
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Atenção! O.S. 101, 105 ")));

    // Every document sent: nothing is pending.
    db().exec(QStringLiteral("DELETE FROM funDocumentoSinistro WHERE idOS IN (:a, :b, :c)"),
              {{":a", metade}, {":b", primeiroDia}, {":c", seisDias}});
    // The old attachments were deleted first because number 101 already had one; now each order
    // holds exactly one attachment for each of its two requirements.
    for (int os : {metade, primeiroDia, seisDias})
        anexa(os, 1, 2);
    EXPECT_FALSE(l::VerificaDocumentosSinistro());
    // The two dialogs are those of the earlier calls, so the last call showed none.
    EXPECT_EQ(dialogs().shown.size(), 2);
}

// TEST_P only defines a pattern; its tests run once the suite is instantiated. A new fixture needs
// its own line here, while LembretesOS has none because no test is written on it directly.
EXQ_INSTANTIATE_DB_TEST(ValoresOS);
EXQ_INSTANTIATE_DB_TEST(ForaDeAtuacao);
EXQ_INSTANTIATE_DB_TEST(CartaoSinistro);
EXQ_INSTANTIATE_DB_TEST(DocumentosSinistro);

} // namespace
