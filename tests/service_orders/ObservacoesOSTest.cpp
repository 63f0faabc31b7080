// The order's two kinds of observation: "Nova Observação" on the first tab, and the detail
// observations of "Detalhamento", added through a prompt and removed by ticking them.
#include "platform/db/Query.h"
#include "service_orders/screens/ordem/AbaDetalhamento.h"
#include "service_orders/screens/ordem/AbaOrdemServico.h"
#include "service_orders/screens/ordem/ObsDetalhamentoOS.h"
#include "tests/service_orders/ExtrasFixture.h"

#include <QPushButton>

using exq::test::dialogs;

namespace {

// The helpers reach the detail observations from both sides, the buttons and list of the screen
// and the stored rows, so that a test can compare the two.
class ObservacoesTest : public ExtrasDaOS {
protected:
    exq::service_orders::ObsDetalhamentoOS* obs() { return frm->Detalhamento->Observacoes; }
    // The answer must be queued before the click, because the prompt takes it while the click is
    // handled. std::nullopt is a prompt given up, which stores nothing; an empty string is a
    // confirmed answer and is stored.
    void inclui(const std::optional<QString>& texto)
    {
        dialogs().inputs.enqueue(texto);
        obs()->btnObservacaoIncluir->click();
    }
    // Reads the table and not the list on screen, in key order, so the texts come in the order
    // they were added.
    QStringList gravadas()
    {
        QStringList l;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT dsObsDetalhamento FROM funObsDetalhamento WHERE idOS = :id "
                                        "ORDER BY idObsDetalhamento"),
                         {{":id", os_}});
        while (q.next())
            l << q.text(QStringLiteral("dsObsDetalhamento"));
        return l;
    }
};

// The first tab can be typed in only while the order is inserted or edited: a new order has no
// row to note yet.
TEST_P(ObservacoesTest, TheScreenObservationIsStoredAsTypedEvenEmpty)
{
    // The clock stands still so that the stored date and time can be compared exactly.
    db().pinClock(QDateTime(QDate(2025, 3, 4), QTime(8, 15)));
    abre();
    frm->tbtIncluiClick();
    frm->Ordem->btnNovaObservacao->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Grave a OS antes de incluir observações.")});
    frm->tbtCancelaClick();
    // Drops the warning above, so that the count of dialogs further down covers the prompts alone.
    exq::test::resetDialogs();
    mostra(os_);
    EXPECT_FALSE(frm->Ordem->btnNovaObservacao->isEnabled());
    frm->tbtAlteraClick();
    // A prompt given up leaves no row behind.
    dialogs().inputs.enqueue(std::nullopt);
    frm->Ordem->btnNovaObservacao->click();
    EXPECT_EQ(conta(QStringLiteral("funObservacaoOS")), 0);
    for (const QString& texto : {QString(), QStringLiteral("LIGAR PARA A FILHA")}) {
        dialogs().inputs.enqueue(texto);
        frm->Ordem->btnNovaObservacao->click();
    }
    // One prompt given up and two confirmed make three, with no other dialog between them.
    ASSERT_EQ(dialogs().shown.size(), 3);
    EXPECT_EQ(dialogs().shown.first().caption, QStringLiteral("Incluir observação"));
    EXPECT_EQ(dialogs().shown.first().text, QStringLiteral("Digite a sua observação:"));
    exq::db::Query q(db(),
                     QStringLiteral("SELECT dsObservacao, idUsuario, idFilial, dtObservacao FROM funObservacaoOS "
                                    "WHERE idOS = :id ORDER BY idObservacaoOS"),
                     {{":id", os_}});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.text(QStringLiteral("dsObservacao")).isEmpty());
    // The row is signed with the session's user and branch and takes its time from the pinned
    // clock.
    EXPECT_EQ(q.integer(QStringLiteral("idUsuario")), Local->idUsuario);
    EXPECT_EQ(q.integer(QStringLiteral("idFilial")), Local->idFilialUsuario);
    EXPECT_EQ(q.dateTime(QStringLiteral("dtObservacao")), QDateTime(QDate(2025, 3, 4), QTime(8, 15)));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("dsObservacao")), QStringLiteral("LIGAR PARA A FILHA"));
    EXPECT_EQ(frm->Ordem->LsvObservacao->topLevelItemCount(), 2);
    // Adding observations leaves no entry in the order's history.
    EXPECT_TRUE(historico().isEmpty());
    // An empty text is an empty observation, not a missing one.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funObservacaoOS WHERE dsObservacao = ''")).toInt(), 1);
}

TEST_P(ObservacoesTest, DetailObservationsAreListedAndStoredAsTyped)
{
    db().pinClock(QDateTime(QDate(2025, 3, 4), QTime(8, 15)));
    abreNa(&TfrmCadOS::tbsDetalhamento);
    inclui(std::nullopt);
    EXPECT_TRUE(gravadas().isEmpty());
    inclui(QString());
    inclui(QStringLiteral("  LEVAR A COROA  "));
    // The rows keep the outer spaces as typed, while the text read from the list below comes
    // without them.
    EXPECT_EQ(gravadas(), (QStringList{QString(), QStringLiteral("  LEVAR A COROA  ")}));
    EXPECT_EQ(textos(obs()->lsvObsDetalhamento, 0),
              (QStringList{QStringLiteral("04/03/2025"), QStringLiteral("04/03/2025")}));
    EXPECT_EQ(textos(obs()->lsvObsDetalhamento, 1), (QStringList{QString(), QStringLiteral("LEVAR A COROA")}));
    EXPECT_EQ(textos(obs()->lsvObsDetalhamento, 2), (QStringList{Local->nmLogin, Local->nmLogin}));
    EXPECT_TRUE(historico().isEmpty());

    // Shown again, the tab lists what the order holds.
    db().exec(QStringLiteral("DELETE FROM funObsDetalhamento WHERE dsObsDetalhamento = ''"));
    // The tab has to be left first: making the current page current again changes nothing in Qt,
    // so the list would not be read anew.
    frm->pgcDados->setCurrentWidget(frm->tbsPrincipal);
    frm->pgcDados->setCurrentWidget(frm->tbsDetalhamento);
    EXPECT_EQ(obs()->lsvObsDetalhamento->topLevelItemCount(), 1);
}

TEST_P(ObservacoesTest, TickedObservationsGoTogetherOnlyWhileTheOrderIsOpen)
{
    // Compared whole, so the spaces at both ends are part of the expected message.
    const QString recusa = QStringLiteral(
        " Não é possível Excluir Observações quando a OS estiver definida como 'EXECUTADA' ou 'CONCLUÍDA'. ");
    for (int s : {2, 3}) {
        SCOPED_TRACE(s);
        // Set before the form opens, so that the order is loaded with this status already.
        status(s);
        abreNa(&TfrmCadOS::tbsDetalhamento);
        // An empty list: nothing to refuse.
        exq::test::resetDialogs();
        obs()->btnObsservacaoExcluir->click();
        EXPECT_TRUE(dialogs().shown.isEmpty());
        // Adding is still accepted under these statuses; only the removal is refused.
        inclui(QStringLiteral("A"));
        marca(obs()->lsvObsDetalhamento, QStringLiteral("A"), 1);
        // Clears what the adding showed, so that the refusal is the only message left to compare.
        exq::test::resetDialogs();
        obs()->btnObsservacaoExcluir->click();
        ASSERT_EQ(dialogs().messages(), QStringList{recusa});
        EXPECT_EQ(gravadas().size(), 1);
        // Leaves the table empty for the next status, whose first click needs an empty list, and
        // the form is closed so that the next round opens a new one.
        db().exec(QStringLiteral("DELETE FROM funObsDetalhamento"));
        frm.reset();
    }
    // Under status 1 removal is allowed, so the rest tests which rows go.
    status(1);
    abreNa(&TfrmCadOS::tbsDetalhamento);
    for (const char* texto : {"A", "B", "C"})
        inclui(QString::fromLatin1(texto));
    // Nothing ticked: nothing removed.
    obs()->btnObsservacaoExcluir->click();
    EXPECT_EQ(gravadas().size(), 3);
    // The second ticked one is gone meanwhile: the first stays too.
    marca(obs()->lsvObsDetalhamento, QStringLiteral("A"), 1);
    marca(obs()->lsvObsDetalhamento, QStringLiteral("C"), 1);
    // Removed behind the screen's back: C is still listed and ticked but has no row. Removing A
    // and C then fails as a whole, and A and B remain where a partial removal would have left B
    // alone.
    db().exec(QStringLiteral("DELETE FROM funObsDetalhamento WHERE dsObsDetalhamento = 'C'"));
    exq::test::resetDialogs();
    obs()->btnObsservacaoExcluir->click();
    // Only the start of the message is compared; whatever follows it is left open.
    EXPECT_TRUE(dialogs().lastMessage().startsWith(
        QStringLiteral("Tentativa de Excluir falhou! Nenhuma observação foi excluída.")));
    EXPECT_EQ(gravadas(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // The list was rebuilt: nothing ticked any more.
    marca(obs()->lsvObsDetalhamento, QStringLiteral("A"), 1);
    // Only A is ticked now. A tick left over on C would make this removal fail like the one
    // before.
    obs()->btnObsservacaoExcluir->click();
    EXPECT_EQ(gravadas(), QStringList{QStringLiteral("B")});
    EXPECT_EQ(textos(obs()->lsvObsDetalhamento, 1), QStringList{QStringLiteral("B")});
    EXPECT_TRUE(historico().isEmpty());
}

// GoogleTest runs TEST_P cases only through an instantiation, so without this line none of the
// tests above would run.
EXQ_INSTANTIATE_DB_TEST(ObservacoesTest);

} // namespace
