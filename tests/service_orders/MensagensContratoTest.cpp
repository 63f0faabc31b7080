// The contract's messages window: its title by count, a message switched off alone or all of
// them at once (all or none), a new message, the cards' layout, and the missing message kind.
#include "core/widgets/CardStack.h"
#include "platform/db/SqlValue.h"
#include "service_orders/screens/dialogos/ufrmMensagensNOVO.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/CadOSFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>

using exq::test::dialogs;

namespace {

// Fixture that puts one contract in the test database and gives the tests two ways round the
// window: mensagem() writes rows directly and coluna() reads them back, so checks see what was
// stored and not only what the window shows. Each test sets idContrato before MontaMensagens(),
// which fills Lista and the title.
class MensagensContrato : public CadOSFixture {
protected:
    void SetUp() override
    {
        CadOSFixture::SetUp();
        // A skip in the base SetUp does not end this one, so it returns here before the queries
        // below run.
        if (IsSkipped())
            return;
        // The pinned time is what a message created through the window must carry as dtEvento.
        db().pinClock(QDateTime(QDate(2025, 3, 10), QTime(14, 30)));
        contrato_ = linhas().contrato(QStringLiteral("500"));
        tipo_ = db().scalar(QStringLiteral("SELECT idTipoEvento FROM cntEvento WHERE dsEvento = 'Mensagem'")).toInt();
    }
    // Inserts a message dated 09:00 on the given day of March 2025 and returns its generated id. A
    // higher dia means a newer message; motivo left out is stored as null, and avisar false gives
    // a row the window must not list.
    int mensagem(const QString& texto, int dia, const QVariant& motivo = {}, bool avisar = true)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO cntEventoContrato (dtEvento, dsSuma, flAvisar, idTipoEvento, "
                                   "idContrato, idPessoa, idMotivoCancelamento) VALUES (:d, :s, :a, :t, :c, :p, :m) "
                                   "RETURNING idEventoContrato"),
                    {{":d", QDateTime(QDate(2025, 3, dia), QTime(9, 0))},
                     {":s", texto},
                     {":a", avisar ? 1 : 0},
                     {":t", tipo_},
                     {":c", contrato_},
                     {":p", Local->idUsuario},
                     {":m", motivo}})
            .toInt();
    }
    // The column name is spliced into the SQL because a bound parameter cannot stand for an
    // identifier, so pass only literals; the id is bound.
    QVariant coluna(const char* nome, int id)
    {
        return db().scalar(
            QStringLiteral("SELECT %1 FROM cntEventoContrato WHERE idEventoContrato = :id").arg(QLatin1String(nome)),
            {{":id", id}});
    }
    int contrato_ = 0, tipo_ = 0;
};

TEST_P(MensagensContrato, TitleByCountNewestFirstAndOnlyMessagesToShow)
{
    TfrmMensagensNOVO w;
    ASSERT_TRUE(w.Criada());
    w.idContrato = contrato_;
    EXPECT_EQ(w.MontaMensagens(), 0);
    EXPECT_EQ(w.lblTitulo->text(), QStringLiteral("Este contrato não possui mensagens"));
    mensagem(QStringLiteral("PRIMEIRA"), 1);
    // Day 3 is the newest date here, so if flAvisar were ignored this row would raise the count to
    // 2 and take the first card.
    mensagem(QStringLiteral("DESLIGADA"), 3, {}, false);
    EXPECT_EQ(w.MontaMensagens(), 1);
    EXPECT_EQ(w.lblTitulo->text(), QStringLiteral("Este contrato possui 1 mensagem"));
    mensagem(QStringLiteral("SEGUNDA"), 2);
    EXPECT_EQ(w.MontaMensagens(), 2);
    EXPECT_EQ(w.lblTitulo->text(), QStringLiteral("Este contrato possui 2 mensagens"));
    ASSERT_EQ(w.Lista.size(), 2);
    EXPECT_EQ(w.Lista[0]->lblMensagem->text(), QStringLiteral("SEGUNDA"));
    EXPECT_EQ(w.Lista[0]->lblDtCadastro->text(), QStringLiteral("02/03/2025 09:00"));
    EXPECT_TRUE(w.Lista[0]->lblUsuarioCadastro->text().startsWith(QStringLiteral("USUÁRIO:  ")));
}

TEST_P(MensagensContrato, SwitchingOneOffKeepsTheEventAndSendsAReasonOfZeroAsNull)
{
    // The reason is a stored 0, not null, so the null expected below can only come from the
    // switch-off.
    const int id = mensagem(QStringLiteral("LIGAR ANTES"), 1, 0);
    TfrmMensagensNOVO w;
    w.idContrato = contrato_;
    w.MontaMensagens();
    ASSERT_EQ(w.Lista.size(), 1);
    // The answer is queued before the click, as the question is asked during it.
    dialogs().answers.enqueue(mrYes);
    w.Lista[0]->lblDesativarClick();
    // Runs work the click may have left in the event queue before the results are checked.
    QApplication::processEvents();
    EXPECT_EQ(dialogs().shown.last().text, QStringLiteral("Deseja desativar essa mensagem?"));
    EXPECT_EQ(w.lblTitulo->text(), QStringLiteral("Este contrato não possui mensagens"));
    EXPECT_FALSE(exq::db::asBool(coluna("flAvisar", id)));
    EXPECT_TRUE(exq::db::isNull(coluna("idMotivoCancelamento", id)));
    EXPECT_EQ(coluna("dsSuma", id).toString(), QStringLiteral("LIGAR ANTES"));
}

TEST_P(MensagensContrato, SwitchingAllOffIsAllOrNothing)
{
    const int a = mensagem(QStringLiteral("A"), 1);
    const int b = mensagem(QStringLiteral("B"), 2);
    TfrmMensagensNOVO w;
    w.idContrato = contrato_;
    w.MontaMensagens();
    // One of them vanished after the window read it: nothing is switched off.
    db().exec(QStringLiteral("DELETE FROM cntEventoContrato WHERE idEventoContrato = :id"), {{":id", a}});
    dialogs().answers.enqueue(mrYes);
    w.btnDesativarTodasClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Aconteceu um erro ao tentar gravar: ")));
    // B still exists and could have been switched off alone; its flag staying on shows that the
    // failure on A undid or prevented the whole batch.
    EXPECT_TRUE(exq::db::asBool(coluna("flAvisar", b)));
    // The title drops from 2 to 1, so the list was read again after the failure. The second
    // attempt therefore covers B only and succeeds.
    EXPECT_EQ(w.lblTitulo->text(), QStringLiteral("Este contrato possui 1 mensagem"));
    dialogs().answers.enqueue(mrYes);
    w.btnDesativarTodasClick();
    EXPECT_FALSE(exq::db::asBool(coluna("flAvisar", b)));
    EXPECT_EQ(w.lblTitulo->text(), QStringLiteral("Este contrato não possui mensagens"));
}

TEST_P(MensagensContrato, ANewMessageIsStoredOnlyWithText)
{
    TfrmMensagensNOVO w;
    w.idContrato = contrato_;
    w.MontaMensagens();
    {
        // The callback is set up before the click that opens the dialog. Its first OK, with no
        // text, must leave the dialog open for the second.
        AoAbrir<TfrmMensagensNOVO_Incluir> incluir([](TfrmMensagensNOVO_Incluir* d) {
            d->btnOKClick();
            d->mmoMensagem->setPlainText(QStringLiteral("  NÃO VENDER PARTICULAR  "));
            d->btnOKClick();
        });
        w.btnNovaMensagemClick();
        EXPECT_TRUE(incluir.abriu);
    }
    EXPECT_EQ(dialogs().messages().value(0), QStringLiteral("Digite a mensagem."));
    ASSERT_EQ(w.Lista.size(), 1);
    const int id = w.Lista[0]->idEventoContrato;
    EXPECT_TRUE(exq::db::asBool(coluna("flAvisar", id)));
    EXPECT_EQ(coluna("idTipoEvento", id).toInt(), tipo_);
    EXPECT_EQ(coluna("idPessoa", id).toInt(), Local->idUsuario);
    EXPECT_EQ(exq::db::asDateTime(coluna("dtEvento", id)), QDateTime(QDate(2025, 3, 10), QTime(14, 30)));
    EXPECT_TRUE(exq::db::isNull(coluna("idMotivoCancelamento", id)));
}

TEST_P(MensagensContrato, ALongMessageMakesItsCardTallerAndTheNextStartsSixteenPixelsBelow)
{
    // The newer message is inserted first, so ordering by id descending would put the long card on
    // top and fail the height check.
    mensagem(QStringLiteral("CURTA"), 2);
    mensagem(QStringLiteral("UMA MENSAGEM LONGA ").repeated(40), 1);
    TfrmMensagensNOVO w;
    w.idContrato = contrato_;
    w.MontaMensagens();
    // Wrapping depends on the width, so the window gets a fixed size and is shown, and events are
    // processed, before geometry is read. The long text has 760 characters.
    w.resize(500, 600);
    w.show();
    QApplication::processEvents();
    const auto& cartoes = w.ScrollBox1->cards();
    ASSERT_EQ(cartoes.size(), 2);
    EXPECT_GT(cartoes[1]->height(), cartoes[0]->height());
    // With a first card at y 10 and 50 high, the second must start at 76.
    EXPECT_EQ(cartoes[1]->y(), cartoes[0]->y() + cartoes[0]->height() + 16);
    w.close();
}

TEST_P(MensagensContrato, WithoutTheMessageKindTheWindowIsNotCreated)
{
    // The rows must go before the window is constructed, since Criada() is checked straight after.
    // SetUp has already read its own copy of the id.
    db().exec(QStringLiteral("DELETE FROM cntEvento"));
    TfrmMensagensNOVO w;
    EXPECT_FALSE(w.Criada());
    // Comparing the whole list also proves that no second message appeared.
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("ERRO: Não foi encontrado no sistema o Tipo de Evento com o nome de "
                                         "'Mensagem'! Entree em contato com o ZPK")});
}

// TEST_P bodies run only when the suite is instantiated with parameters.
EXQ_INSTANTIATE_DB_TEST(MensagensContrato);

} // namespace
