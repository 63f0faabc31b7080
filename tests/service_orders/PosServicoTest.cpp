// The after-service questionnaire, the extra information and the small prompts of the order:
// what each checks, stores and shows.
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/RegrasPosServico.h"
#include "service_orders/screens/dialogos/DialogosOS.h"
#include "service_orders/screens/dialogos/ufrmCadInformacaoExtra.h"
#include "service_orders/screens/dialogos/ufrmScript.h"
#include "tests/service_orders/CadOSFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using exq::test::dialogs;

namespace {

// --- the rules ---

TEST(RegrasPosServico, WordsGradeAndJustification)
{
    // A text and whether it is enough as information.
    struct Texto {
        const char* texto;
        bool passa;
    };
    // Two conditions have to hold together: at least five words, and more characters than the
    // eleven of the third text. Six short words therefore fail, while the five-word sentence
    // passes.
    for (const Texto& t : {
             Texto{"O atendimento foi muito bom", true}, Texto{"O atendimento foi excelente", false}, // four words
             Texto{"a b c d e f", false},                       // six words, eleven characters
             Texto{"O\tatendimento\nfoi   muito bom", true},    // pasted, any blanks between
             Texto{"   O   atendimento   foi   bom   ", false}, // blanks are no words
         }) {
        // Adds the text to a failure's output, since all the cases share one line.
        SCOPED_TRACE(t.texto);
        EXPECT_EQ(exq::service_orders::InformacaoSuficiente(QString::fromUtf8(t.texto)), t.passa);
    }
    // Both ends of the range count as valid grades: 0 and 10 pass, -1 and 11 do not.
    for (const auto& [nota, valida] : {std::pair{-1, false}, {0, true}, {10, true}, {11, false}})
        EXPECT_EQ(exq::service_orders::NotaValida(nota), valida) << nota;
    // The limit is twenty characters without the outer blanks. The first text has 24 in all and 20
    // that count, so it passes; the second has 25 in all but only 19 that count, so it fails.
    const QString vinte(20, QLatin1Char('x'));
    EXPECT_TRUE(exq::service_orders::JustificativaSuficiente(QStringLiteral("  ") + vinte + QStringLiteral("  ")));
    EXPECT_FALSE(
        exq::service_orders::JustificativaSuficiente(QStringLiteral("   ") + vinte.left(19) + QStringLiteral("   ")));
}

// --- the questionnaire ---

class Questionario : public CargaDaOS {
protected:
    // Builds one script with two topics: ATENDIMENTO with two questions and CERIMÔNIA with one. In
    // perguntas_, indexes 0 and 1 belong to the first topic and index 2 to the second.
    void SetUp() override
    {
        CargaDaOS::SetUp();
        if (IsSkipped())
            return;
        const auto id = [this](const QString& sql, const exq::db::SqlParams& p) { return db().scalar(sql, p).toInt(); };
        const int script =
            id(QStringLiteral("INSERT INTO tbgScript (nmScript) VALUES ('PÓS-SERVIÇO') RETURNING idScript"), {});
        // Numbers the question texts across both topics, from 1 to 3, unlike nnSequencia below,
        // which starts again at 1 in each topic.
        int sequencia = 0;
        for (const char* topico : {"ATENDIMENTO", "CERIMÔNIA"}) {
            const int t = id(QStringLiteral("INSERT INTO tbgTopico (nmTopico) VALUES (:n) RETURNING idTopico"),
                             {{":n", QString::fromUtf8(topico)}});
            const int ts = id(QStringLiteral("INSERT INTO tbgTopicoScript (idScript, idTopico) VALUES (:s, :t) "
                                             "RETURNING idTopicoScript"),
                              {{":s", script}, {":t", t}});
            // The list is empty only on the first topic, which therefore gets two questions and
            // the next one gets one.
            const int quantas = perguntas_.isEmpty() ? 2 : 1;
            for (int i = 1; i <= quantas; ++i) {
                const int p =
                    id(QStringLiteral("INSERT INTO tbgPerguntas (nmPergunta) VALUES (:n) RETURNING idPergunta"),
                       {{":n", QStringLiteral("  PERGUNTA %1  ").arg(++sequencia)}});
                // The text is stored with blanks around it, so the screen's label shows whether it
                // is trimmed.
                db().exec(QStringLiteral("INSERT INTO tbgQuestionario (idTopicoScript, idPergunta, nnSequencia) VALUES "
                                         "(:ts, :p, :n)"),
                          {{":ts", ts}, {":p", p}, {":n", i}});
                perguntas_ << p;
            }
        }
        script_ = script;
    }
    std::unique_ptr<TfrmScript> abreScript(bool inclusao)
    {
        auto s = std::make_unique<TfrmScript>();
        // The order and the mode are set before the tree is built and the dialog is shown. show()
        // does not block as exec() would, so the test can go on working with the dialog.
        s->idChave = os_;
        s->Inclusao = inclusao;
        s->MontaQuestionario(script_);
        s->show();
        return s;
    }
    // The question node of a key.
    static QTreeWidgetItem* no(TfrmScript& s, int idPergunta)
    {
        // Searches only the second level, where the questions are; each carries its key in
        // Qt::UserRole. An unknown key gives null.
        for (int t = 0; t < s.trvTopicoQuestoes->topLevelItemCount(); ++t)
            for (int q = 0; q < s.trvTopicoQuestoes->topLevelItem(t)->childCount(); ++q)
                if (s.trvTopicoQuestoes->topLevelItem(t)->child(q)->data(0, Qt::UserRole).toInt() == idPergunta)
                    return s.trvTopicoQuestoes->topLevelItem(t)->child(q);
        return nullptr;
    }
    static void responde(TfrmScript& s, QTreeWidgetItem* item, const QString& texto)
    {
        // The node is selected first, because the one text box serves all the questions and its
        // text goes to the current one.
        s.trvTopicoQuestoes->setCurrentItem(item);
        s.mmoResposta->setPlainText(texto);
    }
    // These count the whole tables, not one order's rows, so they show anything that a run leaves
    // behind.
    int registros() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM funRegistroPosServico")).toInt(); }
    int respostas() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM tbgRespostaScript")).toInt(); }
    QList<int> perguntas_;
    int script_ = 0;
};

TEST_P(Questionario, TheTreeHoldsTopicsAndTheirQuestionsInOrder)
{
    auto s = abreScript(true);
    ASSERT_EQ(s->trvTopicoQuestoes->topLevelItemCount(), 2);
    const QTreeWidgetItem* atendimento = s->trvTopicoQuestoes->topLevelItem(0);
    EXPECT_EQ(atendimento->text(0), QStringLiteral("ATENDIMENTO"));
    ASSERT_EQ(atendimento->childCount(), 2);
    // The node shows the question's position within its topic; the question's own text appears in
    // the label once the node is selected.
    EXPECT_EQ(atendimento->child(1)->text(0), QStringLiteral("Questionário: 2"));
    EXPECT_TRUE(atendimento->font(0).bold());
    s->trvTopicoQuestoes->setCurrentItem(no(*s, perguntas_[1]));
    EXPECT_EQ(s->lblQuestao->text(), QStringLiteral("PERGUNTA 2"));
    EXPECT_TRUE(s->mmoResposta->isEnabled());
    // A topic takes no answer, so selecting one clears the label and disables the text box that
    // the question had enabled.
    s->trvTopicoQuestoes->setCurrentItem(s->trvTopicoQuestoes->topLevelItem(1));
    EXPECT_TRUE(s->lblQuestao->text().isEmpty());
    EXPECT_FALSE(s->mmoResposta->isEnabled());
}

// One transaction: the second answer fails, nothing of the run stays and the dialog stays open.
TEST_P(Questionario, AFailureAtTheSecondAnswerLeavesNoRecordAndNoAnswer)
{
    auto s = abreScript(true);
    responde(*s, no(*s, perguntas_[0]), QStringLiteral("SIM"));
    responde(*s, no(*s, perguntas_[1]), QStringLiteral("NÃO"));
    // The second question is gone meanwhile: its answer cannot be stored.
    db().exec(QStringLiteral("DELETE FROM tbgQuestionario WHERE idPergunta = :p"), {{":p", perguntas_[1]}});
    // The row that places the question in the script goes first, then the question it points to.
    // The dialog keeps both in its tree from before, so it still tries to store the answer.
    db().exec(QStringLiteral("DELETE FROM tbgPerguntas WHERE idPergunta = :p"), {{":p", perguntas_[1]}});
    s->btnFinalizar->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro ao Salvar as Respostas!"));
    EXPECT_TRUE(s->isVisible());
    // The record and the first answer could both be stored by themselves; zero in both tables
    // shows that they were undone with the second.
    EXPECT_EQ(registros(), 0);
    EXPECT_EQ(respostas(), 0);
}

TEST_P(Questionario, NoAnswerStillMakesOneRecordAndAnErasedAnswerIsNotStored)
{
    // The database's clock is fixed, so the time of the record can be compared exactly.
    db().pinClock(QDateTime(QDate(2025, 1, 2), QTime(10, 0)));
    {
        auto s = abreScript(true);
        s->btnFinalizar->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Respotas Salvas com Sucesso!"));
        // The dialog closes with mrOk even though no question was answered.
        EXPECT_EQ(s->result(), mrOk);
    }
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(respostas(), 0);
    exq::db::Query r(db(), QStringLiteral("SELECT idOS, idUsuario, dtRegistro FROM funRegistroPosServico"));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.integer(QStringLiteral("idOS")), os_);
    EXPECT_EQ(r.integer(QStringLiteral("idUsuario")), Local->idUsuario);
    EXPECT_EQ(r.dateTime(QStringLiteral("dtRegistro")), QDateTime(QDate(2025, 1, 2), QTime(10, 0)));

    // A second run on the same order adds a record of its own and does not reuse the first.
    auto s = abreScript(true);
    responde(*s, no(*s, perguntas_[0]), QStringLiteral("ÓTIMO"));
    responde(*s, no(*s, perguntas_[2]), QStringLiteral("RUIM"));
    // The third question is still the current one, so this erases its answer "RUIM".
    s->mmoResposta->clear();
    // Back on the first question, its answer is the one typed.
    s->trvTopicoQuestoes->setCurrentItem(no(*s, perguntas_[0]));
    EXPECT_EQ(s->mmoResposta->toPlainText(), QStringLiteral("ÓTIMO"));
    s->btnFinalizar->click();
    // Two records exist by now; the highest key is that of the run just finished.
    const int registro =
        db().scalar(QStringLiteral("SELECT MAX(idRegistroPosServico) FROM funRegistroPosServico")).toInt();
    exq::db::Query q(db(),
                     QStringLiteral("SELECT idPergunta, nmResposta FROM tbgRespostaScript WHERE "
                                    "idRegistroPosServico = :r"),
                     {{":r", registro}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("idPergunta")), perguntas_[0]);
    EXPECT_EQ(q.text(QStringLiteral("nmResposta")), QStringLiteral("ÓTIMO"));
    // No second row: the erased answer was not stored, not even as an empty text.
    EXPECT_FALSE(q.next());

    // Viewing shows the stored answers; nothing can be typed nor stored.
    auto v = std::make_unique<TfrmScript>();
    // Inclusao is not set here, as the dialog is opened to view. The tree is built first, and then
    // the answers of that record are laid on its questions.
    v->idChave = os_;
    v->MontaQuestionario(script_);
    v->MontaRespostas(registro);
    v->show();
    EXPECT_FALSE(v->btnFinalizar->isEnabled());
    v->trvTopicoQuestoes->setCurrentItem(no(*v, perguntas_[0]));
    EXPECT_EQ(v->mmoResposta->toPlainText(), QStringLiteral("ÓTIMO"));
    // The erased answer left no row, so its question shows an empty box.
    v->trvTopicoQuestoes->setCurrentItem(no(*v, perguntas_[2]));
    EXPECT_TRUE(v->mmoResposta->toPlainText().isEmpty());
}

EXQ_INSTANTIATE_DB_TEST(Questionario);

// --- extra information and the small prompts ---

class InformacaoExtra : public CargaDaOS {
protected:
    // Gives the two inclusion types their colours in the two notations that the dialog has to
    // read: a colour name and a hexadecimal value.
    void SetUp() override
    {
        CargaDaOS::SetUp();
        if (IsSkipped())
            return;
        elogio_ = tipo(QStringLiteral("ELOGIO"), QStringLiteral("clGreen"));
        reclamacao_ = tipo(QStringLiteral("RECLAMAÇÃO"), QStringLiteral("$000000FF"));
        db().exec(QStringLiteral("INSERT INTO funTipoAssunto (nmTipoAssunto) VALUES ('VELÓRIO')"));
    }
    // An inclusion type with its colour: the first set-up's own (ELOGIO, RECLAMAÇÃO) coloured,
    // another registered.
    int tipo(const QString& nome, const QString& cor)
    {
        // With no type of that name the UPDATE touches no row and returns null, and the type is
        // then inserted. This way a type that is already there is not doubled, which would upset
        // the list sorted by name.
        const QVariant semeado = db().scalar(
            QStringLiteral("UPDATE FunTipoInclusao SET dsCor = :c WHERE nmTipoInclusao = :n RETURNING idTipoInclusao"),
            {{":n", nome}, {":c", cor}});
        if (!exq::db::isNull(semeado))
            return semeado.toInt();
        return db()
            .scalar(QStringLiteral("INSERT INTO FunTipoInclusao (nmTipoInclusao, dsCor) VALUES (:n, :c) "
                                   "RETURNING idTipoInclusao"),
                    {{":n", nome}, {":c", cor}})
            .toInt();
    }
    static QColor corDoTexto(const TfrmCadInformacaoExtra& d)
    {
        // The colour is read from the widget's palette, which is where the type's colour is
        // applied.
        return d.edtDescricao->palette().color(QPalette::Text);
    }
    int elogio_ = 0, reclamacao_ = 0;
};

TEST_P(InformacaoExtra, TheTextTakesTheTypesColourAndSaveChecksWordsAndGrade)
{
    TfrmCadInformacaoExtra d;
    // The mode and the branch are set before show(), since the dialog fills its fields from them
    // when it appears.
    d.GetOP = 1;
    d.idFilialDestino = Local->idFilialUsuario;
    d.show();
    // Types by name: ELOGIO first, in green; "$00BBGGRR" with red's byte.
    EXPECT_EQ(d.cbbTIpo->Chave().toInt(), elogio_);
    // "clGreen" is the dark green with 128 in its green byte, not Qt's brighter 255.
    EXPECT_EQ(corDoTexto(d), QColor(0, 128, 0));
    d.cbbTIpo->setChave(reclamacao_);
    // In "$000000FF" the lowest byte is red, so the value FF gives (255, 0, 0); read as RRGGBB it
    // would be blue.
    EXPECT_EQ(corDoTexto(d), QColor(255, 0, 0));
    EXPECT_EQ(d.cbbFilial->Chave().toInt(), Local->idFilialUsuario);
    // The date offered comes from the database server's clock and not from this machine's, so the
    // test asks the server too.
    EXPECT_EQ(d.edtData->Valor().toDate(), DM->ADOConnection1.serverNow().date());

    // Four words, one short of the minimum; "muito" in the next text makes five.
    d.edtDescricao->setPlainText(QStringLiteral("A equipe foi atenciosa"));
    d.btnGravar->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("A informação deve conter no mínimo 5 palavras!"));
    d.edtDescricao->setPlainText(QStringLiteral("A equipe foi muito atenciosa"));
    // The text is now good enough, so the save gets as far as the grade; 11 is just above the
    // range, and 10 below is its last valid value.
    d.edtNota->setValor(11);
    d.btnGravar->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("A nota deve ser entre 0 e 10!"));
    EXPECT_TRUE(d.isVisible());
    d.edtNota->setValor(10);
    d.btnGravar->click();
    EXPECT_EQ(d.result(), mrOk);
}

TEST_P(InformacaoExtra, ViewingLoadsTheRowAndOffersNoSave)
{
    // The row is written straight to the table, with a type other than the first in the list and a
    // date in the past, so that defaults cannot pass for loaded values.
    const int id = db().scalar(QStringLiteral("INSERT INTO funInformacaoExtra (idOS, idTipoInclusao, nmCliente, "
                                              "dsInformacao, dtRegistro, vlNota, idFilial) VALUES (:os, :t, 'ANA', "
                                              "'TUDO CERTO NO VELORIO DO PAI', :dt, 9, :f) RETURNING idInforExtra"),
                               {{":os", os_},
                                {":t", reclamacao_},
                                {":dt", QDateTime(QDate(2024, 6, 1), QTime(9, 0))},
                                {":f", Local->idFilialUsuario}})
                       .toInt();
    TfrmCadInformacaoExtra d;
    // The mode for viewing and the row's key must both be there before show(), which loads the
    // row.
    d.GetOP = 3;
    d.id = id;
    d.show();
    EXPECT_EQ(d.edtCliente->text(), QStringLiteral("ANA"));
    EXPECT_EQ(d.edtNota->Valor(), 9);
    EXPECT_EQ(d.cbbTIpo->Chave().toInt(), reclamacao_);
    // Loading the type applies its colour as well, with no choice made by hand.
    EXPECT_EQ(corDoTexto(d), QColor(255, 0, 0));
    EXPECT_EQ(d.edtData->Valor().toDate(), QDate(2024, 6, 1));
    EXPECT_FALSE(d.edtDescricao->isEnabled());
    EXPECT_TRUE(d.btnGravar->isHidden());
}

TEST_P(InformacaoExtra, BirthDateJustificationAndTheContingencyBox)
{
    TfrmSolicitaDataDeNascimento nascimento;
    nascimento.show();
    // A date that does not exist and an empty field get the same message, and the dialog stays
    // open for another try.
    for (const char* invalida : {"31/02/2020", ""}) {
        SCOPED_TRACE(invalida);
        nascimento.edtDtNascimento->setTexto(QString::fromLatin1(invalida));
        nascimento.btnOK->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Digite a data de nascimento da pessoa."));
        EXPECT_TRUE(nascimento.isVisible());
    }
    // 2020 is a leap year, so 29 February is a real date and is accepted.
    nascimento.edtDtNascimento->setTexto(QStringLiteral("29/02/2020"));
    nascimento.btnOK->click();
    EXPECT_EQ(nascimento.result(), mrOk);

    TfrmMensagemJustificativa justificativa;
    justificativa.show();
    // 23 characters in all, but only 19 without the outer blanks, one short of the twenty
    // required.
    justificativa.mmoMsg->setPlainText(QStringLiteral("  ") + QString(19, QLatin1Char('x')) + QStringLiteral("  "));
    justificativa.btnConfirmar->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe a Mensagem!"));
    justificativa.mmoMsg->setPlainText(QString(20, QLatin1Char('x')));
    justificativa.btnConfirmar->click();
    EXPECT_EQ(justificativa.result(), mrOk);

    TfrmAlertaContingencia alerta;
    // The address is set before show(), which copies it to the label.
    alerta.dsEmail = QStringLiteral("gerente@funeraria.com.br");
    alerta.show();
    EXPECT_EQ(alerta.lblDsEmail->text(), alerta.dsEmail);
    // The timer beats every 600 milliseconds, which makes the label blink.
    EXPECT_EQ(alerta.tmr1->interval(), 600);
    EXPECT_TRUE(alerta.tmr1->isActive());
    // The handler is called directly, so the test does not wait for the timer. One call clears the
    // label and the next brings the text back; no events are processed in between, so a real beat
    // cannot upset the count.
    alerta.tmr1Timer();
    EXPECT_TRUE(alerta.lbl2->text().isEmpty());
    alerta.tmr1Timer();
    EXPECT_EQ(alerta.lbl2->text(), QStringLiteral("Aguarde..."));
}

EXQ_INSTANTIATE_DB_TEST(InformacaoExtra);

} // namespace
