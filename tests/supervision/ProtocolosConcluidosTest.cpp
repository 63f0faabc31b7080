// The concluded or rejected protocols: what is listed and which answers each allows, the
// answers in one transaction, and refusals when a protocol moved meanwhile or a step failed.
#include "tests/supervision/ProtocolosFixture.h"

#include "supervision/ArquivosProtocolo.h"
#include "supervision/screens/ufrmCadProtocolo.h"
#include "supervision/screens/ufrmProtocolosConcluidosOuRejeitados.h"
#include "tests/support/Usuarios.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using exq::test::dialogs;
namespace p = exq::supervision::protocolos;

namespace {

// The form's handlers are called directly, so dialog answers have to be queued before the call
// that asks for them. Results are read from the form and from the database.
class ProtocolosConcluidos : public ProtocolosTest {
protected:
    // One test opens a second connection to the same data. An in-memory SQLite database belongs by
    // default to the connection that opened it, so a file is what both can share.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
    // Runs as the last step of ProtocolosTest::SetUp, once the user and the subject exist. The
    // clock is pinned first, so the form is built under the fixed time.
    void Prepara() override
    {
        agora = QDateTime(QDate(2026, 12, 10), QTime(14, 30, 0));
        db().pinClock(agora);
        frm = std::make_unique<TfrmProtocolosConcluidosOuRejeitados>();
    }
    void TearDown() override
    {
        frm.reset();
        ProtocolosTest::TearDown();
    }
    // Inserts the protocol as 1/1, which novoProtocolo fixes, and then overwrites both statuses.
    // minutos shifts the date from the pinned time and so decides the position in the list.
    int protocolo(const QString& titulo, int solicitacao, int producao, int minutos)
    {
        const int id = novoProtocolo(titulo, 0, nullptr, agora.addSecs(60 * minutos));
        status(id, solicitacao, producao);
        return id;
    }
    // Finds the row by the protocol id kept in the first column's UserRole, searching again on
    // each call because a reload can leave an older item pointer invalid. nullptr means the
    // protocol is not listed.
    QTreeWidgetItem* linha(int id)
    {
        for (int i = 0; i < frm->lsvProtocolo->topLevelItemCount(); ++i)
            if (frm->lsvProtocolo->topLevelItem(i)->data(0, Qt::UserRole).toInt() == id)
                return frm->lsvProtocolo->topLevelItem(i);
        return nullptr;
    }
    void seleciona(int id)
    {
        QTreeWidgetItem* item = linha(id);
        ASSERT_NE(item, nullptr);
        frm->lsvProtocolo->setCurrentItem(item);
    }
    // Collects the texts of the enabled buttons in a fixed order, so one comparison checks both
    // what is allowed and what is not.
    QStringList botoes()
    {
        QStringList b;
        for (QPushButton* btn : {frm->btnAprovar, frm->btnReprovar, frm->btnMarcarComoLido})
            if (btn->isEnabled())
                b << btn->text();
        return b;
    }
    int historicos(int id)
    {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM proHistorico WHERE idProtocolo = :id"), {{":id", id}})
            .toInt();
    }

    QDateTime agora;
    std::unique_ptr<TfrmProtocolosConcluidosOuRejeitados> frm;
};

TEST_P(ProtocolosConcluidos, ListsTheUsersPendingProtocolsOnceWithTheAnswersEachAllows)
{
    // Pairs are request status and production status: 1/6, 3/1, 3/6 and 1/11 are to be listed,
    // while 1/1, 4/5 and a 3/1 already flagged as read are not. Of the seven protocols four
    // remain.
    const int concluido = protocolo(QStringLiteral("concluído"), 1, 6, 1);
    const int rejeitado = protocolo(QStringLiteral("rejeitado"), 3, 1, 2);
    const int ambos = protocolo(QStringLiteral("ambos"), 3, 6, 3);
    const int semAprovacao = protocolo(QStringLiteral("sem aprovação"), 1, 11, 4);
    const int lido = protocolo(QStringLiteral("lido"), 3, 1, 5);
    db().exec(QStringLiteral("UPDATE proProtocolo SET flRejeicaoLida = 1 WHERE idProtocolo = :id"), {{":id", lido}});
    protocolo(QStringLiteral("novo"), 1, 1, 6);
    protocolo(QStringLiteral("aprovado"), 4, 5, 7);

    ASSERT_TRUE(frm->MontaProtocolos());
    ASSERT_EQ(frm->lsvProtocolo->topLevelItemCount(), 4);
    // Newest first.
    EXPECT_EQ(frm->lsvProtocolo->topLevelItem(0)->data(0, Qt::UserRole).toInt(), semAprovacao);
    // The listed ones are 1 to 4 minutes after 14:30, so row 0 is from 14:34 and row 3 from 14:31.
    // The three left out are newer and would come first.
    EXPECT_EQ(frm->lsvProtocolo->topLevelItem(3)->data(0, Qt::UserRole).toInt(), concluido);
    EXPECT_EQ(linha(concluido)->text(0), p::NumeroFormatado(campo(concluido, "nnProtocolo")));
    EXPECT_EQ(linha(concluido)->text(1), QStringLiteral("10/12/2026 14:31"));
    EXPECT_EQ(linha(concluido)->text(2), QStringLiteral("concluído"));
    EXPECT_EQ(linha(rejeitado)->text(3), QStringLiteral("Rejeitada"));
    EXPECT_TRUE(botoes().isEmpty());

    // Written after the list was loaded: finding it below shows that the history is read when a
    // row is selected, not when the list is built.
    db().exec(QStringLiteral("INSERT INTO proHistorico (dtHistorico, dsHistorico, idUsuario, idProtocolo) "
                             "VALUES (:d, 'Concluído pela TI', :u, :p)"),
              {{":d", agora.addSecs(600)}, {":u", idUsuario}, {":p", concluido}});
    seleciona(concluido);
    EXPECT_EQ(botoes(), QStringList({QStringLiteral("Aprovar"), QStringLiteral("Reprovar")}));
    ASSERT_EQ(frm->lsvHistorico->topLevelItemCount(), 1);
    EXPECT_EQ(frm->lsvHistorico->topLevelItem(0)->text(1), QStringLiteral("Concluído pela TI"));

    // A double click opens the protocol alone in its screen.
    int linhasNaTela = -1;
    // The handler must be queued before the double click, because the modal screen blocks
    // lsvProtocoloDblClick in its own event loop, and the zero timer fires inside that loop. It
    // closes the screen with reject, which lets the call return.
    QTimer::singleShot(0, [&] {
        auto* cad = qobject_cast<TfrmCadProtocolo*>(QApplication::activeModalWidget());
        ASSERT_NE(cad, nullptr);
        linhasNaTela = cad->QRY->rowCount();
        EXPECT_EQ(cad->QRY->FieldByName(QStringLiteral("idProtocolo")).toInt(), concluido);
        cad->reject();
    });
    frm->lsvProtocoloDblClick();
    EXPECT_EQ(linhasNaTela, 1);
    seleciona(rejeitado);
    EXPECT_EQ(botoes(), QStringList({QStringLiteral("Marcar como Lido")}));
    // Status 3/6 earns all three: approving and rejecting follow production status 6, marking as
    // read follows request status 3. The next row, 1/11, meets neither condition and gets none.
    seleciona(ambos);
    EXPECT_EQ(botoes(),
              QStringList({QStringLiteral("Aprovar"), QStringLiteral("Reprovar"), QStringLiteral("Marcar como Lido")}));
    seleciona(semAprovacao);
    EXPECT_TRUE(botoes().isEmpty());
    frm->lsvProtocolo->clearSelection();
    EXPECT_TRUE(botoes().isEmpty());
    EXPECT_EQ(frm->lsvHistorico->topLevelItemCount(), 0);

    // Another user has nothing to answer.
    exq::test::EntraComoOutroUsuario(db(), Local->idFilialUsuario, QStringLiteral("Outra.Senha1"));
    EXPECT_FALSE(frm->MontaProtocolos());
}

TEST_P(ProtocolosConcluidos, ShortNumbersArePaddedToSixDigits)
{
    // Numbers are the server's: move one to 42 as an older numbering would have it.
    const int id = protocolo(QStringLiteral("antigo"), 1, 6, 1);
    db().exec(QStringLiteral("UPDATE proProtocolo SET nnProtocolo = 42 WHERE idProtocolo = :id"), {{":id", id}});
    ASSERT_TRUE(frm->MontaProtocolos());
    EXPECT_EQ(linha(id)->text(0), QStringLiteral("000042"));
}

TEST_P(ProtocolosConcluidos, ApprovalAndRejectionAnswerAndLeaveTheList)
{
    const int aprovar = protocolo(QStringLiteral("aprovar"), 1, 6, 1);
    const int reprovar = protocolo(QStringLiteral("reprovar"), 1, 6, 2);
    ASSERT_TRUE(frm->MontaProtocolos());

    frm->btnAprovarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione um protocolo para aprovar."));

    seleciona(aprovar);
    const QString numero = linha(aprovar)->text(0);
    dialogs().answers.enqueue(mrNo);
    frm->btnAprovarClick();
    EXPECT_EQ(campo(aprovar, "idStatusProducao").toInt(), 6);
    dialogs().answers.enqueue(mrYes);
    frm->btnAprovarClick();
    EXPECT_EQ(campo(aprovar, "idStatusProducao").toInt(), 5);
    EXPECT_EQ(campo(aprovar, "idStatusSolicitacao").toInt(), 4);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT dsHistorico FROM proHistorico WHERE idProtocolo = :id"), {{":id", aprovar}})
            .toString(),
        QStringLiteral("Protocolo aprovado."));
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("O protocolo nº ") + numero + QStringLiteral(" foi aprovado por você!"));
    EXPECT_EQ(linha(aprovar), nullptr);

    // An empty motive is accepted; a cancelled prompt answers nothing.
    seleciona(reprovar);
    dialogs().answers.enqueue(mrYes);
    // Two queues are used: answers feeds the yes/no confirmation, inputs the motive. std::nullopt
    // stands for a cancelled prompt, while an empty QString is an accepted one, so the stored
    // history then ends right after the MOTIVO label.
    dialogs().inputs.enqueue(std::nullopt);
    frm->btnReprovarClick();
    EXPECT_EQ(historicos(reprovar), 0);
    dialogs().answers.enqueue(mrYes);
    dialogs().inputs.enqueue(QString());
    frm->btnReprovarClick();
    // Rejecting the conclusion sends the protocol back to 1/1, as if new, and that pair is not
    // listed.
    EXPECT_EQ(campo(reprovar, "idStatusProducao").toInt(), 1);
    EXPECT_EQ(campo(reprovar, "idStatusSolicitacao").toInt(), 1);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT dsHistorico FROM proHistorico WHERE idProtocolo = :id"), {{":id", reprovar}})
            .toString(),
        QStringLiteral("Protocolo reprovado. MOTIVO: "));
    EXPECT_TRUE(dialogs().lastMessage().endsWith(QStringLiteral(" foi reprovado por você!")));
    EXPECT_FALSE(frm->MontaProtocolos());
}

TEST_P(ProtocolosConcluidos, AProtocolMovedMeanwhileOrAFailedStepLeavesEverythingAsItWas)
{
    const int id = protocolo(QStringLiteral("concluído"), 3, 6, 1);
    ASSERT_TRUE(frm->MontaProtocolos());
    seleciona(id);

    // The handling side takes it back before the click, through its own connection.
    exq::db::Connection segunda(QStringLiteral("lado_que_atende"));
    segunda.open(testDatabase().settings());
    status(id, 1, 1, &segunda);
    // Pointers to members let one body test the three answers. The list was loaded when the
    // protocol was 3/6 and the database now has 1/1, so the refusal has to come from the status
    // stored at that moment.
    for (auto clique : {&TfrmProtocolosConcluidosOuRejeitados::btnAprovarClick,
                        &TfrmProtocolosConcluidosOuRejeitados::btnReprovarClick,
                        &TfrmProtocolosConcluidosOuRejeitados::btnMarcarComoLidoClick}) {
        dialogs().answers.enqueue(mrYes);
        dialogs().inputs.enqueue(QStringLiteral("motivo"));
        (frm.get()->*clique)();
        EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: o protocolo nº ")))
            << dialogs().lastMessage().toStdString();
        EXPECT_EQ(campo(id, "idStatusProducao").toInt(), 1);
        EXPECT_EQ(campo(id, "idStatusSolicitacao").toInt(), 1);
        EXPECT_EQ(historicos(id), 0);
        // Reloading would have dropped this row, as 1/1 is not listed; its presence shows that the
        // refusal does not touch the list.
        EXPECT_NE(linha(id), nullptr) << "the list keeps its state";
    }

    // The history cannot be written: the status change is undone with it.
    status(id, 3, 6, &segunda);
    // The statuses are back at 3/6, so the status change alone would pass; the missing table makes
    // the history insert fail. Finding 6 and 3 afterwards, not 5 and 4, shows that both steps
    // share one transaction.
    segunda.exec(QStringLiteral("DROP TABLE proHistorico"));
    dialogs().answers.enqueue(mrYes);
    frm->btnAprovarClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: "))) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(campo(id, "idStatusProducao").toInt(), 6);
    EXPECT_EQ(campo(id, "idStatusSolicitacao").toInt(), 3);
    segunda.close();
}

TEST_P(ProtocolosConcluidos, MarkingAsReadTakesARejectedProtocolOffTheList)
{
    const int id = protocolo(QStringLiteral("rejeitado"), 3, 1, 1);
    ASSERT_TRUE(frm->MontaProtocolos());
    frm->btnMarcarComoLidoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione um protocolo rejeitado para Marcar como Lido."));
    seleciona(id);
    dialogs().answers.enqueue(mrYes);
    frm->btnMarcarComoLidoClick();
    EXPECT_EQ(campo(id, "flRejeicaoLida").toInt(), 1);
    // The click reloads the list itself, and the flagged protocol was its only row.
    EXPECT_EQ(frm->lsvProtocolo->topLevelItemCount(), 0);
}

EXQ_INSTANTIATE_DB_TEST(ProtocolosConcluidos);

} // namespace
