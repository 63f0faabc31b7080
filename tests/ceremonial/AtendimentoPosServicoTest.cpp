// The after-service call screen and its reason dialog on both engines, offscreen, from the real
// first set-up with the server's clock pinned: opening, finishing by a table of outcomes, the
// reason dialog, a failing step undoing the whole finish, the operator's name and the rights.
#include "ceremonial/screens/ufrmAtendimentoPosServico.h"
#include "ceremonial/screens/ufrmRejeicaoReagendarPosOS.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "platform/app/DeploymentSettings.h"
#include "tests/ceremonial/PosServicoFixture.h"
#include "tests/registries/AoAbrir.h"
#include "tests/support/Usuarios.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>
#include <utility>

using exq::test::dialogs;

namespace {

// Gives each test one client with a phone and one order, 501, that the client asked for three days
// before `hoje`. A test opens the screen with `abre`, sets its controls, calls the click handlers
// directly and then compares the call row read by `estado` and the table counts with what the
// finish should have written. The screen stays in `tela` after it closes, so its widgets can still
// be read.
class AtendimentoPosServico : public exq::test::PosServicoFixture {
protected:
    void SetUp() override
    {
        PosServicoFixture::SetUp();
        if (IsSkipped())
            return;
        cliente = pessoa(QStringLiteral("MARIA DAS DORES"), true, QStringLiteral("(11) 3333-4444"));
        os = ordem({.cdOS = 501, .dia = hoje.addDays(-3), .solicitante = cliente});
    }
    void TearDown() override
    {
        // Destroys a screen the test left open before the base fixture takes down what the screen
        // works on.
        tela.reset();
        PosServicoFixture::TearDown();
    }

    // The order and the mode have to be set before `show`, because opening is what loads or starts
    // the call. A second call replaces the previous screen, which is destroyed before the new one
    // is shown. `tela` keeps ownership; the returned pointer is only for use.
    TfrmAtendimentoPosServico* abre(bool alterando = false)
    {
        tela = std::make_unique<TfrmAtendimentoPosServico>();
        tela->idOS = os;
        tela->Alterando = alterando;
        tela->show();
        return tela.get();
    }
    // Finds the item by its stored status, not by its position. A status the box does not hold
    // gives index -1, which leaves nothing chosen.
    void escolheStatus(int status) { tela->cbbStatus->setCurrentIndex(tela->cbbStatus->findData(status)); }

    // The columns stay as QVariant so that a null can be told from 0 or an empty text.
    struct Estado {
        QVariant status, finalizado, assunto, reagendado, motivo;
        int flAtendimento = 0;
    };
    // Reads the order's call, or returns null values and a `flAtendimento` of 0 when there is
    // none. A null status alone therefore does not prove that the call exists; the refusal and
    // failure tests also expect `flAtendimento` to be 1.
    Estado estado()
    {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idPosOSStatus, dtFinalizado, idTipoAssunto, dtReagendado, "
                                        "dsReagendadoRejeicao, flAtendimento FROM funPosOS WHERE idOS = :os"),
                         {{":os", os}});
        Estado e;
        // The values are matched to the members by position, so this list must keep the order in
        // which `Estado` declares them.
        if (q.next())
            e = {q.value(QStringLiteral("idPosOSStatus")),        q.value(QStringLiteral("dtFinalizado")),
                 q.value(QStringLiteral("idTipoAssunto")),        q.value(QStringLiteral("dtReagendado")),
                 q.value(QStringLiteral("dsReagendadoRejeicao")), q.value(QStringLiteral("flAtendimento")).toInt()};
        return e;
    }
    // These counts cover whole tables, not one order, so tests that run several cases in a loop
    // depend on nothing being left over from the case before.
    int respostas() { return conta(QStringLiteral("SELECT COUNT(*) FROM funRespostaPosOS")); }
    int notas() { return conta(QStringLiteral("SELECT COUNT(*) FROM funInformacaoExtra")); }
    int historicos() { return conta(QStringLiteral("SELECT COUNT(*) FROM funHistoricoOS")); }

    int cliente = 0;
    int os = 0;
    std::unique_ptr<TfrmAtendimentoPosServico> tela;
};

// Opening inserts the call at once and marks it as in progress with `flAtendimento` 1. Closing
// without finishing clears that mark and keeps the chosen status, but records no finish date and
// no answers.
TEST_P(AtendimentoPosServico, OpeningWithoutACallStartsOneAndClosingPausesItWithTheChosenStatus)
{
    // Set before opening, because the greeting is composed then. This three-word name appears in
    // it as its first two words.
    Local->Nome = QStringLiteral("ANA MARIA SOUZA");
    abre();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funPosOS")), 1);
    EXPECT_EQ(estado().flAtendimento, 1);
    EXPECT_GT(tela->idPosOS, 0);
    EXPECT_EQ(tela->lblTelefoneSolicitante->text(), QStringLiteral("(11) 3333-4444"));
    EXPECT_TRUE(tela->lblApresentacao->text().contains(QStringLiteral("meu nome é ANA MARIA, sou da Orvelp.")));
    EXPECT_TRUE(tela->lblApresentacao->text().contains(QStringLiteral("senhor(a) MARIA DAS DORES que")));
    // The date is the order's day, `hoje` minus three, and the name is the one the fixture gave
    // the deceased of order 501.
    EXPECT_TRUE(
        tela->lblDialogo->text().contains(QStringLiteral("no dia 01/05/2026, para o(a) senhor(a) FALECIDO 501.")));
    EXPECT_EQ(tela->cbbStatus->currentIndex(), 0);
    EXPECT_EQ(tela->rgAtendimento->Valor().toInt(), 1);
    EXPECT_EQ(tela->lblVlNota->text(), QStringLiteral("CLIQUE NA NOTA"));
    EXPECT_FALSE(tela->dsObservacaoNota->isEnabled());
    EXPECT_FALSE(tela->cbbTipoReclamacao->isVisible());

    escolheStatus(3);
    tela->Close();
    const Estado e = estado();
    EXPECT_EQ(e.flAtendimento, 0);
    EXPECT_EQ(e.status.toInt(), 3);
    EXPECT_TRUE(e.finalizado.isNull());
    EXPECT_EQ(respostas(), 0);
}

// The saved answers belong to questions 1, 3 and 6: the name, the time taken and the grade. Each
// must return to its own controls, with the note trimmed, while the questions that have no row
// keep their defaults.
TEST_P(AtendimentoPosServico, APausedCallReopensWithItsAnswersAndIsHeldOpenAgain)
{
    const int c = chamada(os, {.status = 2});
    resposta(c, 1, true, QStringLiteral("confere"));
    resposta(c, 3, false, QStringLiteral("  demorou  "));
    resposta(c, 6, true, QStringLiteral("nota boa"), 9);
    abre();
    EXPECT_EQ(estado().flAtendimento, 1);
    EXPECT_EQ(estado().status.toInt(), 2) << "the saved status stays";
    EXPECT_EQ(tela->cbbStatus->currentData().toInt(), 2);
    EXPECT_EQ(tela->rgTempo->Valor().toInt(), 0);
    EXPECT_EQ(tela->dsObservacaoTempo->toPlainText(), QStringLiteral("demorou"));
    EXPECT_EQ(tela->dsObservacaoNome->toPlainText(), QStringLiteral("confere"));
    // Questions without a saved answer keep "Sim" and no note.
    EXPECT_EQ(tela->rgAtendimento->Valor().toInt(), 1);
    EXPECT_EQ(tela->rgMelhorar->Valor().toInt(), 1);
    EXPECT_TRUE(tela->dsObservacaoMelhorar->toPlainText().isEmpty());
    EXPECT_EQ(tela->lblVlNota->text(), QStringLiteral("9"));
    EXPECT_EQ(tela->vlNota, 9);
    EXPECT_TRUE(tela->dsObservacaoNota->isEnabled());
    EXPECT_TRUE(tela->btnFinalizar->isEnabled());
}

// A saved status does not make the call count as answered. With no answer rows the grade stays
// unset rather than being taken as "no grade", so concluding is still refused.
TEST_P(AtendimentoPosServico, ACallSavedWithoutAnswersReopensAsANewOne)
{
    chamada(os, {.status = 2});
    abre();
    for (exq::RadioGroup* g : {tela->rgNome, tela->rgAtendimento, tela->rgTempo, tela->rgAssistencia, tela->rgMelhorar})
        EXPECT_EQ(g->Valor().toInt(), 1) << g->objectName().toStdString();
    EXPECT_FALSE(tela->chkSemNota->isChecked());
    EXPECT_EQ(tela->lblVlNota->text(), QStringLiteral("CLIQUE NA NOTA"));
    EXPECT_FALSE(tela->vlNota.has_value());
    // Concluding it asks for the grade, as a new call does.
    escolheStatus(1);
    tela->btnFinalizarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Para concluir é preciso definir a Nota! (ITEM E)"));
    EXPECT_EQ(respostas(), 0);
}

// Status 1 and status 7 both open locked, but only the concluded call shows the complaint part.
// `Alterando` unlocks the same concluded call. Opening or closing any of them must leave the row
// as it was, including the in-progress mark.
TEST_P(AtendimentoPosServico, ConcludedAndFinishedCallsOpenReadOnlyEditModeEditable)
{
    struct Caso {
        int status;
        bool alterando;
        bool editavel, parteReclamacao;
    };
    for (const Caso& caso : {Caso{1, false, false, true}, Caso{7, false, false, false}, Caso{1, true, true, true}}) {
        SCOPED_TRACE(testing::Message() << caso.status << (caso.alterando ? " edit" : ""));
        // Answers carry the key of their call, so they are removed before it.
        db().exec(QStringLiteral("DELETE FROM funRespostaPosOS"));
        db().exec(QStringLiteral("DELETE FROM funPosOS"));
        // A recorded subject means there is no complaint type left to save, which is why the save
        // button is disabled outside edit mode.
        const int c = chamada(os, {.status = caso.status, .finalizada = caso.status == 1, .assunto = 9});
        resposta(c, 6, true, QString(), 10);
        abre(caso.alterando);
        EXPECT_EQ(tela->btnFinalizar->isEnabled(), caso.editavel);
        EXPECT_EQ(tela->rgAtendimento->isEnabled(), caso.editavel);
        EXPECT_EQ(tela->dsObservacaoNome->isReadOnly(), !caso.editavel);
        EXPECT_EQ(tela->Paineis[3]->isEnabled(), caso.editavel);
        EXPECT_EQ(tela->cbbTipoReclamacao->isVisible(), caso.parteReclamacao);
        EXPECT_EQ(tela->btnSalvarTipo->isVisible(), caso.parteReclamacao);
        EXPECT_EQ(tela->btnSalvarTipo->isEnabled(), caso.alterando) << "a subject is recorded";
        EXPECT_EQ(estado().flAtendimento, 0) << "a finished call is not held open";
        tela->Close();
        EXPECT_EQ(estado().status.toInt(), caso.status) << "closing it writes nothing";
    }
}

// The complaint type of a concluded complaint without one: offered to the user granted 103027010
// and not denied it.
TEST_P(AtendimentoPosServico, TheComplaintTypeIsOfferedOnlyUnderItsRight)
{
    // A "Não" on question 2 and no subject make this a complaint still waiting for its type, the
    // state in which the type can be offered. The screen is then opened three times, with the
    // right granted, denied and absent, and rebuilt after each change so that it reads the rights
    // anew.
    const int c = chamada(os, {.status = 1, .finalizada = true});
    resposta(c, 2, false, QStringLiteral("atrasaram"));
    resposta(c, 6, true, QString(), 3);
    abre();
    EXPECT_TRUE(tela->cbbTipoReclamacao->isEnabled()) << "granted";
    EXPECT_TRUE(tela->btnSalvarTipo->isEnabled());
    tela.reset();
    exq::test::NegaOperacoes(db(), {103027010});
    abre();
    EXPECT_FALSE(tela->cbbTipoReclamacao->isEnabled()) << "denied";
    EXPECT_FALSE(tela->btnSalvarTipo->isEnabled());
    tela.reset();
    exq::test::EntraComoOutroUsuario(db(), filial, QStringLiteral("Outra#Senha1"));
    abre();
    EXPECT_FALSE(tela->cbbTipoReclamacao->isEnabled()) << "absent";
}

// Status × grade × answers: what a finish writes.
TEST_P(AtendimentoPosServico, FinishingWritesByStatusGradeAndComplaint)
{
    // `Nenhuma` leaves the grade untouched, while `SemNota` ticks the box that declares there is
    // none. The difference decides whether a conclusion is accepted and whether an answer to
    // question 6 is saved.
    enum Nota { Nenhuma, SemNota, Oito };
    struct Caso {
        int status;
        Nota nota;
        bool reclamacao;
        QString mensagem; // a refusal, nothing written
        int respostas;
    };
    // Five answers are always saved on a finish, and a sixth when the grade was given or declared
    // absent: status 2 with `Nenhuma` stores 5, status 3 with `SemNota` stores 6. Only status 1
    // insists on the grade, so `Nenhuma` is refused there but accepted for 2 and 7.
    const Caso casos[] = {
        {0, Oito, false, QStringLiteral("Selecione um status para continuar!"), 0},
        {1, Nenhuma, false, QStringLiteral("Para concluir é preciso definir a Nota! (ITEM E)"), 0},
        {1, Oito, false, {}, 6},
        {1, SemNota, true, {}, 6},
        {1, Oito, true, {}, 6},
        {2, Nenhuma, false, {}, 5},
        {3, SemNota, false, {}, 6},
        {5, Oito, true, {}, 6},
        {7, Nenhuma, true, {}, 5},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(testing::Message() << "status " << caso.status << " nota " << caso.nota << " reclamação "
                                        << caso.reclamacao);
        for (const char* tabela : {"funInformacaoExtra", "funRespostaPosOS", "funPosOS"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        exq::test::resetDialogs();
        abre();
        escolheStatus(caso.status);
        if (caso.nota == SemNota) {
            // Setting the box from code does not emit `clicked`, so the handler has to be called
            // as well.
            tela->chkSemNota->setChecked(true);
            tela->chkSemNotaClick();
        } else if (caso.nota == Oito) {
            tela->Panel0Click(8);
        }
        tela->dsObservacaoNota->setPlainText(QStringLiteral("gostou"));
        // Question D answered "Sim" is a complaint, as a "Não" on A to C.
        tela->rgMelhorar->setValor(0);
        // The radio group for question 4. A single unfavourable answer is enough to turn the
        // finish into a complaint, which stores neither a subject nor a note.
        if (caso.reclamacao)
            tela->rgAssistencia->setValor(0);
        tela->btnFinalizarClick();
        const Estado e = estado();
        // A refusal keeps the screen open and the call row in place, but with its status still
        // null. The remaining checks apply to accepted finishes only.
        if (!caso.mensagem.isEmpty()) {
            EXPECT_EQ(dialogs().lastMessage(), caso.mensagem);
            EXPECT_TRUE(tela->isVisible());
            EXPECT_EQ(respostas(), 0);
            EXPECT_TRUE(e.status.isNull());
            continue;
        }
        EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
        EXPECT_FALSE(tela->isVisible());
        EXPECT_EQ(e.status.toInt(), caso.status);
        EXPECT_EQ(e.flAtendimento, 0);
        // For the other statuses the column is null, which reads back as an invalid date-time
        // equal to `QDateTime()`.
        EXPECT_EQ(e.finalizado.toDateTime(),
                  caso.status == 1 ? agora : QDateTime()); // the finish date for a conclusion alone
        EXPECT_EQ(respostas(), caso.respostas);
        EXPECT_EQ(conta(QStringLiteral("SELECT flResposta FROM funRespostaPosOS WHERE idPerguntaPosOS = 4")),
                  caso.reclamacao ? 0 : 1);
        const QVariant nota =
            db().scalar(QStringLiteral("SELECT vlNota FROM funRespostaPosOS WHERE idPerguntaPosOS = 6"));
        // The -1 covers two outcomes: question 6 saved with a null grade, for `SemNota`, and no
        // row for question 6 at all, for `Nenhuma`. It also keeps a missing grade apart from a
        // grade of 0.
        EXPECT_EQ(nota.isNull() ? -1 : nota.toInt(), caso.nota == Oito ? 8 : -1);
        if (caso.reclamacao) {
            EXPECT_TRUE(e.assunto.isNull()) << "a complaint waits for its type";
            EXPECT_EQ(notas(), 0);
        } else {
            // A finish without a complaint takes subject 9 by itself, whatever the status, and
            // writes exactly one note. The note carries the text "gostou" even when no grade was
            // chosen, and then its grade is null.
            EXPECT_EQ(e.assunto.toInt(), 9);
            exq::db::Query n(db(), QStringLiteral("SELECT idTipoInclusao, idTipoAssunto, vlNota, dsInformacao, "
                                                  "nmCliente, idFilial FROM funInformacaoExtra"));
            ASSERT_TRUE(n.next());
            EXPECT_EQ(n.value(QStringLiteral("idTipoInclusao")).toInt(), 1);
            EXPECT_EQ(n.value(QStringLiteral("idTipoAssunto")).toInt(), 9);
            EXPECT_EQ(n.value(QStringLiteral("vlNota")).isNull() ? -1 : n.value(QStringLiteral("vlNota")).toInt(),
                      caso.nota == Oito ? 8 : -1);
            EXPECT_EQ(n.value(QStringLiteral("dsInformacao")).toString(), QStringLiteral("gostou"));
            EXPECT_EQ(n.value(QStringLiteral("nmCliente")).toString(), QStringLiteral("MARIA DAS DORES"));
            EXPECT_EQ(n.value(QStringLiteral("idFilial")).toInt(), filial);
            EXPECT_FALSE(n.next());
        }
    }
}

// On the first day, with nothing registered by hand, a finished compliment writes its note with the
// inclusion type the set-up created; a deployment that numbers its types otherwise names its own.
TEST_P(AtendimentoPosServico, AFreshDatabaseFinishesAComplimentWithTheSeededInclusionType)
{
    // The join makes the result depend on the type being registered: a note pointing at an unknown
    // type gives the pair 0 and empty, just as a missing note does.
    auto tipoDaNota = [&] {
        exq::db::Query n(db(), QStringLiteral("SELECT IE.idTipoInclusao, TI.nmTipoInclusao FROM funInformacaoExtra IE "
                                              "JOIN FunTipoInclusao TI ON TI.idTipoInclusao = IE.idTipoInclusao"));
        return n.next() ? std::pair{n.value(QStringLiteral("idTipoInclusao")).toInt(),
                                    n.value(QStringLiteral("nmTipoInclusao")).toString()}
                        : std::pair{0, QString()};
    };
    // Runs one whole compliment from empty tables, so the single note that `tipoDaNota` finds is
    // the one just written. Question D has to be set to "Não", since its default counts as a
    // complaint.
    auto finalizaElogio = [&] {
        db().exec(QStringLiteral("DELETE FROM funInformacaoExtra"));
        db().exec(QStringLiteral("DELETE FROM funRespostaPosOS"));
        db().exec(QStringLiteral("DELETE FROM funPosOS"));
        exq::test::resetDialogs();
        abre();
        escolheStatus(1);
        tela->Panel0Click(9);
        tela->dsObservacaoNota->setPlainText(QStringLiteral("muito bem atendida"));
        tela->rgMelhorar->setValor(0);
        tela->btnFinalizarClick();
        EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
        EXPECT_FALSE(tela->isVisible());
        EXPECT_EQ(notas(), 1);
    };
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT nmTipoInclusao FROM FunTipoInclusao WHERE idTipoInclusao = 2")).toString(),
        QStringLiteral("RECLAMAÇÃO"));

    finalizaElogio();
    EXPECT_EQ(tipoDaNota(), (std::pair{1, QStringLiteral("ELOGIO")}));

    // A type registered afterwards takes a key after the seeded ones.
    const int daCasa = insere(QStringLiteral("INSERT INTO FunTipoInclusao (nmTipoInclusao) VALUES ('ELOGIO DA CASA') "
                                             "RETURNING idTipoInclusao"));
    EXPECT_GT(daCasa, 2);
    // The setting is read when the finish writes its note, so changing it here redirects the
    // second compliment to the new type. It is put back to 1 before the result is checked, so the
    // changed value does not outlast this step.
    Local->Implantacao->setValue(QStringLiteral("PosServico/TipoInclusaoElogio"), daCasa);
    finalizaElogio();
    Local->Implantacao->setValue(QStringLiteral("PosServico/TipoInclusaoElogio"), 1);
    EXPECT_EQ(tipoDaNota(), (std::pair{daCasa, QStringLiteral("ELOGIO DA CASA")}));
}

// The call starts with two answers and ends with six for the same key: saving again replaces the
// old rows instead of adding to them. Correcting question 2 removes the complaint, so subject 9 is
// recorded, yet edit mode writes no note. The grade goes from 4 to 7.
TEST_P(AtendimentoPosServico, EditModeSavesTheAnswersAgainWithoutANewNote)
{
    const int c = chamada(os, {.status = 1, .finalizada = true});
    resposta(c, 2, false, QStringLiteral("atrasaram"));
    resposta(c, 6, true, QString(), 4);
    abre(true);
    EXPECT_TRUE(tela->btnFinalizar->isEnabled());
    tela->rgAtendimento->setValor(1);
    tela->rgMelhorar->setValor(0);
    tela->Panel0Click(7);
    tela->btnFinalizarClick();
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(estado().assunto.toInt(), 9);
    EXPECT_EQ(notas(), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funRespostaPosOS WHERE idPosOS = :c"), {{":c", c}}), 6);
    EXPECT_EQ(conta(QStringLiteral("SELECT vlNota FROM funRespostaPosOS WHERE idPerguntaPosOS = 6")), 7);
}

// Saving the type is refused until one is chosen. After that it sets the subject on the call and
// writes a note of inclusion type 2, the complaint type, with the grade 5 taken from the saved
// answer.
TEST_P(AtendimentoPosServico, SomenteSalvarRecordsTheComplaintTypeAndItsNote)
{
    const int tipo = assunto(QStringLiteral("ATRASO"));
    const int c = chamada(os, {.status = 1, .finalizada = true});
    resposta(c, 3, false, QStringLiteral("demorou"));
    resposta(c, 6, true, QStringLiteral("regular"), 5);
    abre(true);
    tela->btnSalvarSemEnvioClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione um Tipo de Reclamação para continuar!"));
    EXPECT_TRUE(estado().assunto.isNull());
    tela->cbbTipoReclamacao->setCurrentIndex(tela->cbbTipoReclamacao->findData(tipo));
    tela->btnSalvarSemEnvioClick();
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(estado().assunto.toInt(), tipo);
    exq::db::Query n(db(), QStringLiteral("SELECT idTipoInclusao, idTipoAssunto, vlNota FROM funInformacaoExtra"));
    ASSERT_TRUE(n.next());
    EXPECT_EQ(n.value(QStringLiteral("idTipoInclusao")).toInt(), 2);
    EXPECT_EQ(n.value(QStringLiteral("idTipoAssunto")).toInt(), tipo);
    EXPECT_EQ(n.value(QStringLiteral("vlNota")).toInt(), 5);
}

// Ticking the box discards the grade 6, and unticking does not bring it back. The screen returns
// to having no grade at all, so concluding is refused as on a new call.
TEST_P(AtendimentoPosServico, UntickingSemNotaAsksForTheGradeAgain)
{
    abre();
    tela->Panel0Click(6);
    EXPECT_EQ(tela->lblVlNota->text(), QStringLiteral("6"));
    tela->chkSemNota->setChecked(true);
    tela->chkSemNotaClick();
    EXPECT_EQ(tela->lblVlNota->text(), QStringLiteral("SEM NOTA"));
    EXPECT_FALSE(tela->vlNota.has_value());
    tela->chkSemNota->setChecked(false);
    tela->chkSemNotaClick();
    EXPECT_EQ(tela->lblVlNota->text(), QStringLiteral("CLIQUE NA NOTA"));
    EXPECT_FALSE(tela->vlNota.has_value());
    escolheStatus(1);
    tela->btnFinalizarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Para concluir é preciso definir a Nota! (ITEM E)"));
    EXPECT_EQ(respostas(), 0);
}

// Status 8 reschedules and needs a date; status 6 rejects and keeps the date field disabled. Both
// store the trimmed reason on the call and a history line under the signed-in user, and save only
// five answers because no grade was touched.
TEST_P(AtendimentoPosServico, TheReasonDialogStoresARejectionOrAReschedulingWithTheFinish)
{
    struct Caso {
        int status;
        QString data;
        QString historico;
        QDate reagendada;
    };
    for (const Caso& caso :
         {Caso{8, QStringLiteral("09/05/2026"),
               QStringLiteral("Atendimento Pos Serviço Reagendado para 09/05/2026, Motivo: viajando"),
               QDate(2026, 5, 9)},
          Caso{6, QString(), QStringLiteral("Atendimento Pos Serviço Rejeitado, Motivo: viajando"), QDate()}}) {
        SCOPED_TRACE(caso.status);
        // Every case uses the same order, so a history line left by the first would be found by
        // the query of the second.
        for (const char* tabela : {"funHistoricoOS", "funInformacaoExtra", "funRespostaPosOS", "funPosOS"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        exq::test::resetDialogs();
        abre();
        escolheStatus(caso.status);
        bool dataHabilitada = false;
        // The handler has to be in place before the finish is clicked, because the dialog opens
        // inside that call and holds it until it is answered. What the dialog shows must be
        // captured here.
        AoAbrir<TfrmRejeicaoReagendarPosOS> motivo([&](TfrmRejeicaoReagendarPosOS* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Motivo Rejeição/Reagendar"));
            dataHabilitada = d->EdtDt->isEnabled();
            d->EdtdsReagendadoRejeicao->setPlainText(QStringLiteral("  viajando "));
            if (!caso.data.isEmpty())
                d->EdtDt->setTexto(caso.data);
            d->btnConfirmaClick();
        });
        tela->btnFinalizarClick();
        EXPECT_TRUE(motivo.abriu);
        EXPECT_EQ(dataHabilitada, caso.status == 8);
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Motivo adicionado com Sucesso!"));
        EXPECT_FALSE(tela->isVisible());
        const Estado e = estado();
        EXPECT_EQ(e.status.toInt(), caso.status);
        EXPECT_EQ(e.motivo.toString(), QStringLiteral("viajando"));
        // A rejection leaves the column null, which converts to an invalid date equal to the
        // `QDate()` in the table.
        EXPECT_EQ(e.reagendado.toDateTime().date(), caso.reagendada);
        EXPECT_EQ(respostas(), 5);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsHistorico FROM funHistoricoOS WHERE idOs = :os"), {{":os", os}})
                      .toString(),
                  caso.historico);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT idPessoa FROM funHistoricoOS")).toInt(), Local->idUsuario);
    }
}

// A refusal in the dialog, or closing it, ends it cancelled: nothing stored, the call screen open.
TEST_P(AtendimentoPosServico, TheReasonDialogRefusesWithoutStoringAnything)
{
    struct Caso {
        int status;
        QString motivo, data, mensagem;
        bool fecha;
    };
    // The refusals cover a day that does not exist, a missing date, a reason of spaces only and an
    // empty reason. The last case closes the dialog with a valid reason and expects no message,
    // which holds only because the recorded dialogs are cleared for each case.
    for (const Caso& caso :
         {Caso{8, QStringLiteral("viajando"), QStringLiteral("31/02/2026"), QStringLiteral("Informe uma data válida."),
               false},
          Caso{8, QStringLiteral("viajando"), QString(), QStringLiteral("Informe uma data válida."), false},
          Caso{8, QStringLiteral("   "), QStringLiteral("09/05/2026"), QStringLiteral("O motivo é obrigatório!"),
               false},
          Caso{6, QString(), QString(), QStringLiteral("O motivo é obrigatório!"), false},
          Caso{6, QStringLiteral("não quis"), QString(), QString(), true}}) {
        SCOPED_TRACE(caso.mensagem.toStdString() + " " + caso.data.toStdString());
        exq::test::resetDialogs();
        abre();
        escolheStatus(caso.status);
        // A grade is given so that there is something to lose: the checks below still expect no
        // answers stored.
        tela->Panel0Click(5);
        AoAbrir<TfrmRejeicaoReagendarPosOS> motivo([&](TfrmRejeicaoReagendarPosOS* d) {
            d->EdtdsReagendadoRejeicao->setPlainText(caso.motivo);
            if (!caso.data.isEmpty())
                d->EdtDt->setTexto(caso.data);
            if (caso.fecha)
                d->reject();
            else
                d->btnConfirmaClick();
        });
        tela->btnFinalizarClick();
        EXPECT_TRUE(motivo.abriu);
        EXPECT_EQ(dialogs().lastMessage(), caso.mensagem);
        EXPECT_TRUE(tela->isVisible());
        const Estado e = estado();
        EXPECT_TRUE(e.status.isNull());
        EXPECT_TRUE(e.motivo.isNull());
        EXPECT_TRUE(e.reagendado.isNull());
        // The call is still held as in progress. Its row is not deleted between cases; the next
        // `abre` picks up the same call, unchanged by the refusal.
        EXPECT_EQ(e.flAtendimento, 1);
        EXPECT_EQ(respostas(), 0);
        EXPECT_EQ(historicos(), 0);
        tela.reset();
    }
}

// A step that fails undoes the whole finish, says which step it was and leaves the screen open.
TEST_P(AtendimentoPosServico, AFailingStepLeavesNothingOfTheFinish)
{
    struct Caso {
        const char* passo;
        QString tabela, evento, condicao;
        int status;
        QString mensagem;
    };
    // Each row names the table, the event and the condition on the new row that make one step
    // fail, and the start of the message for that step. In the first, answers 1 and 2 do not meet
    // the condition and only the third does, so finding no answers afterwards shows that the
    // earlier inserts were undone.
    const Caso casos[] = {
        {"third answer", QStringLiteral("funRespostaPosOS"), QStringLiteral("INSERT"),
         QStringLiteral("NEW.idPerguntaPosOS = 3"), 1, QStringLiteral("Falha ao salvar resposta.")},
        {"subject", QStringLiteral("funPosOS"), QStringLiteral("UPDATE"),
         QStringLiteral("NEW.idTipoAssunto IS NOT NULL"), 1, QStringLiteral("Erro ao alterar o Tipo de Reclamação! ")},
        {"note", QStringLiteral("funInformacaoExtra"), QStringLiteral("INSERT"), QStringLiteral("1 = 1"), 1,
         QStringLiteral("Erro ao inserir Elogios e Reclamações")},
        {"reason", QStringLiteral("funPosOS"), QStringLiteral("UPDATE"),
         QStringLiteral("NEW.dsReagendadoRejeicao IS NOT NULL"), 6, QStringLiteral("Erro ao atualizar o Motivo!")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.passo);
        db().exec(QStringLiteral("DELETE FROM funPosOS"));
        exq::test::resetDialogs();
        abre();
        // Installed after opening, so that only the finish meets it.
        falhaEm(caso.tabela, caso.evento, caso.condicao);
        escolheStatus(caso.status);
        // Without a complaint the finish goes on to write the subject and the note, which the
        // second and third cases need in order to reach their failing step.
        tela->rgMelhorar->setValor(0);
        tela->Panel0Click(9);
        AoAbrir<TfrmRejeicaoReagendarPosOS> motivo([](TfrmRejeicaoReagendarPosOS* d) {
            d->EdtdsReagendadoRejeicao->setPlainText(QStringLiteral("não quis"));
            d->btnConfirmaClick();
        });
        tela->btnFinalizarClick();
        EXPECT_TRUE(dialogs().lastMessage().startsWith(caso.mensagem)) << dialogs().lastMessage().toStdString();
        EXPECT_TRUE(tela->isVisible());
        // The next case provokes its failure under the same names, so these must go first.
        // PostgreSQL names the table when dropping a trigger, and keeps the trigger's function as
        // a separate object that can be dropped only once the trigger no longer depends on it.
        db().exec(QStringLiteral("DROP TRIGGER trFalhaProvocada") +
                  (engine() == exq::db::Engine::Postgres ? QStringLiteral(" ON ") + caso.tabela : QString()));
        if (engine() == exq::db::Engine::Postgres)
            db().exec(QStringLiteral("DROP FUNCTION fnFalhaProvocada()"));
        const Estado e = estado();
        EXPECT_TRUE(e.status.isNull());
        EXPECT_TRUE(e.assunto.isNull());
        EXPECT_TRUE(e.motivo.isNull());
        EXPECT_EQ(e.flAtendimento, 1);
        EXPECT_EQ(respostas(), 0);
        EXPECT_EQ(notas(), 0);
        EXPECT_EQ(historicos(), 0);
        tela.reset();
    }
}

// The history line of a reason is written like the order's other history lines: its failure is
// said and the finish stands.
TEST_P(AtendimentoPosServico, AFailingHistoryLineDoesNotUndoTheFinish)
{
    abre();
    // Unlike the steps in the test above, this insert may fail without taking the finish with it.
    // Two messages are expected in order, the history error and then the success, while the
    // status, the reason and the five answers remain stored.
    falhaEm(QStringLiteral("funHistoricoOS"), QStringLiteral("INSERT"), QStringLiteral("1 = 1"));
    escolheStatus(6);
    AoAbrir<TfrmRejeicaoReagendarPosOS> motivo([](TfrmRejeicaoReagendarPosOS* d) {
        d->EdtdsReagendadoRejeicao->setPlainText(QStringLiteral("não quis"));
        d->btnConfirmaClick();
    });
    tela->btnFinalizarClick();
    ASSERT_GE(dialogs().messages().size(), 2);
    EXPECT_TRUE(dialogs().messages().at(0).startsWith(
        QStringLiteral("Aconteceu um erro ao tentar Gerar o Histórico na OS: \n\n")));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Motivo adicionado com Sucesso!"));
    EXPECT_EQ(estado().status.toInt(), 6);
    EXPECT_EQ(estado().motivo.toString(), QStringLiteral("não quis"));
    EXPECT_EQ(respostas(), 5);
    EXPECT_EQ(historicos(), 0);
}

TEST_P(AtendimentoPosServico, TheOperatorIsTheFirstTwoWordsOfTheUsersName)
{
    struct Caso {
        QString nome, operador;
    };
    for (const Caso& caso : {Caso{QStringLiteral("JOANA"), QStringLiteral("JOANA")},
                             Caso{QStringLiteral("  JOANA  "), QStringLiteral("JOANA")},
                             Caso{QStringLiteral("JOANA SILVA"), QStringLiteral("JOANA ")},
                             Caso{QStringLiteral("JOANA DE SOUZA LIMA"), QStringLiteral("JOANA DE")}}) {
        // The rule is checked twice, on the static function itself and in the greeting of a screen
        // opened under that name. The comma after the expected text makes any extra word or space
        // in the greeting fail.
        EXPECT_EQ(TfrmAtendimentoPosServico::NomeOperador(caso.nome), caso.operador) << caso.nome.toStdString();
        Local->Nome = caso.nome;
        abre();
        EXPECT_TRUE(tela->lblApresentacao->text().contains(QStringLiteral("meu nome é ") + caso.operador +
                                                           QStringLiteral(", sou")))
            << tela->lblApresentacao->text().toStdString();
        tela.reset();
    }
}

// The handler must put the label's phone on the application's clipboard unchanged, punctuation
// included, and repeat it in the message.
TEST_P(AtendimentoPosServico, ADoubleClickCopiesThePhones)
{
    abre();
    tela->lblTelefoneSolicitanteDblClick();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("(11) 3333-4444"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Telefone copiado! (11) 3333-4444"));
}

EXQ_INSTANTIATE_DB_TEST(AtendimentoPosServico);

} // namespace
