// The tab "Infor. Extras": compliments and complaints in their type's colour, added, changed,
// viewed and deleted with their history lines (none after a failure), and the after-service
// questionnaires run and shown from the tab.
#include "service_orders/screens/ordem/AbaInforExtras.h"
#include "core/NumericEdits.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/screens/dialogos/ufrmCadInformacaoExtra.h"
#include "service_orders/screens/dialogos/ufrmScript.h"
#include "tests/service_orders/ComponentesFixture.h"
#include "tests/service_orders/ExtrasFixture.h"
#include "tests/support/Usuarios.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using exq::test::dialogs;

namespace {

// Exercises the compliments and complaints of an order, and its after-service questionnaire,
// through the real screen. SetUp prepares two coloured types, one without colour and a subject;
// tests then add rows either straight into the table or through the dialog. Rows put in directly
// write no history line, so whatever historico returns comes from the tab. Handlers for modal
// dialogs are armed before the click that opens them, and gravadas reads back what was stored.
// Rows written behind an open screen appear once MontaInforExtra rebuilds the list.
class InforExtrasTest : public ExtrasDaOS {
protected:
    void SetUp() override
    {
        ExtrasDaOS::SetUp();
        // A skip in the base's SetUp does not end this one, and the statements below need the
        // database it prepares.
        if (IsSkipped())
            return;
        // The two colours are written in different notations, a name and a hexadecimal number, so
        // that both get tested.
        elogio_ = tipo(QStringLiteral("ELOGIO"), QStringLiteral("clGreen"));
        reclamacao_ = tipo(QStringLiteral("RECLAMAÇÃO"), QStringLiteral("$000000FF"));
        // No colour, for the row that should keep the list's own foreground.
        outros_ = tipo(QStringLiteral("OUTROS"), QString());
        assunto_ = db().scalar(QStringLiteral("INSERT INTO funTipoAssunto (nmTipoAssunto) VALUES ('VELÓRIO') "
                                              "RETURNING idTipoAssunto"))
                       .toInt();
    }
    // An inclusion type with its colour: the first set-up's own (ELOGIO, RECLAMAÇÃO) coloured,
    // another registered.
    int tipo(const QString& nome, const QString& cor)
    {
        // Colours the type and returns its id in one statement. If no type has that name, no row
        // comes back and the value is null, which leads to the insert.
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
    // Writes a row past the dialog and its checks. Client, note and branch are fixed; type, time
    // and text are what the tests vary.
    int informacao(int tipo, const QDateTime& quando, const QString& texto)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO funInformacaoExtra (idOS, idTipoInclusao, idTipoAssunto, nmCliente, "
                                   "dsInformacao, idUsuario, dtRegistro, vlNota, idFilial) VALUES (:os, :t, :a, "
                                   "'ANA', :ds, :u, :dt, 8, :f) RETURNING idInforExtra"),
                    {{":os", os_},
                     {":t", tipo},
                     {":a", assunto_},
                     {":ds", texto},
                     {":u", Local->idUsuario},
                     {":dt", quando},
                     {":f", Local->idFilialUsuario}})
            .toInt();
    }
    // Asks the screen for the tab at each use, so no pointer is kept in the fixture.
    exq::service_orders::AbaInforExtras* aba() { return frm->InforExtras; }
    // Finds the row by its text in column 5. With no match the selection stays as it was and
    // nothing is reported; with several the last one wins.
    void seleciona(const QString& informacao)
    {
        for (int i = 0; i < aba()->lstInforExtras->topLevelItemCount(); ++i)
            if (aba()->lstInforExtras->topLevelItem(i)->text(5) == informacao)
                aba()->lstInforExtras->setCurrentItem(aba()->lstInforExtras->topLevelItem(i));
    }
    // The columns the tests compare, one Linha for each stored row.
    struct Linha {
        int tipo = 0;
        QString cliente, informacao;
        int nota = 0;
        int filial = 0;
    };
    QList<Linha> gravadas()
    {
        QList<Linha> l;
        // Ordered by key, hence in order of insertion, and limited to this order's rows.
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idTipoInclusao, nmCliente, dsInformacao, vlNota, idFilial FROM "
                                        "funInformacaoExtra WHERE idOS = :id ORDER BY idInforExtra"),
                         {{":id", os_}});
        while (q.next())
            l << Linha{static_cast<int>(q.integer(QStringLiteral("idTipoInclusao"))),
                       q.text(QStringLiteral("nmCliente")), q.text(QStringLiteral("dsInformacao")),
                       static_cast<int>(q.integer(QStringLiteral("vlNota"))),
                       static_cast<int>(q.integer(QStringLiteral("idFilial")))};
        return l;
    }
    // Fills the dialog that opens and saves it; `antes` runs just before "Gravar".
    static void preencheAoAbrir(int tipo, const QString& cliente, const QString& texto, int nota,
                                std::function<void()> antes = {})
    {
        // Captures by copy: the handler runs when the dialog opens, after this function and its
        // parameters are gone.
        AoAbrirModal<TfrmCadInformacaoExtra>([=](TfrmCadInformacaoExtra* d) {
            d->cbbTIpo->setChave(tipo);
            d->edtCliente->setText(cliente);
            d->edtDescricao->setPlainText(texto);
            d->edtNota->setValor(nota);
            // The dialog is already filled here, so a change to the database now comes between
            // what it loaded and what it saves.
            if (antes)
                antes();
            d->btnGravar->click();
        });
    }
    int elogio_ = 0, reclamacao_ = 0, outros_ = 0, assunto_ = 0;
};

TEST_P(InforExtrasTest, RowsComeGroupedByTypeInTheTypesColour)
{
    // Inserted out of order on purpose, and with trailing spaces that the list is expected to
    // trim.
    informacao(reclamacao_, QDateTime(QDate(2024, 6, 2), QTime(9, 0)), QStringLiteral("DEMOROU  "));
    informacao(elogio_, QDateTime(QDate(2024, 6, 3), QTime(9, 0)), QStringLiteral("ÓTIMO"));
    informacao(outros_, QDateTime(QDate(2024, 6, 1), QTime(9, 0)), QStringLiteral("LIGOU"));
    informacao(elogio_, QDateTime(QDate(2024, 6, 1), QTime(9, 0)), QStringLiteral("BOM"));
    abreNa(&TfrmCadOS::tbsInforExtra);
    const QTreeWidget* lista = aba()->lstInforExtras;
    // Grouped by the type's name: OUTROS, registered last, still stands between the other two.
    EXPECT_EQ(textos(lista, 0), (QStringList{QStringLiteral("ELOGIO"), QStringLiteral("ELOGIO"),
                                             QStringLiteral("OUTROS"), QStringLiteral("RECLAMAÇÃO")}));
    // Of the two compliments BOM comes first: it was inserted after ÓTIMO but is dated two days
    // earlier.
    EXPECT_EQ(textos(lista, 5), (QStringList{QStringLiteral("BOM"), QStringLiteral("ÓTIMO"), QStringLiteral("LIGOU"),
                                             QStringLiteral("DEMOROU")}));
    EXPECT_EQ(textos(lista, 2).first(), QStringLiteral("01/06/2024"));
    EXPECT_EQ(textos(lista, 1).first(), QStringLiteral("VELÓRIO"));
    EXPECT_EQ(textos(lista, 3).first(), Local->nmLogin);
    // Column 6 carries the type's colour as stored, not the colour drawn.
    EXPECT_EQ(textos(lista, 6), (QStringList{QStringLiteral("clGreen"), QStringLiteral("clGreen"), QString(),
                                             QStringLiteral("$000000FF")}));
    for (int coluna : {0, 5}) {
        // The name clGreen stands for the half-bright green 0, 128, 0.
        EXPECT_EQ(lista->topLevelItem(0)->foreground(coluna).color(), QColor(0, 128, 0));
        // The number has red in its lowest byte, so $000000FF is pure red and not blue.
        EXPECT_EQ(lista->topLevelItem(3)->foreground(coluna).color(), QColor(255, 0, 0));
        // A type without colour keeps the list's own.
        EXPECT_EQ(lista->topLevelItem(2)->foreground(coluna).style(), Qt::NoBrush);
    }
}

TEST_P(InforExtrasTest, AddedChangedAndViewedWithTheirHistoryLines)
{
    // Fixes the time of the records, so that the change made later can be told from the insertion.
    db().pinClock(QDateTime(QDate(2025, 2, 1), QTime(10, 0)));
    abreNa(&TfrmCadOS::tbsInforExtra);
    // Add: the dialog starts on the order's branch.
    int filialDoDialogo = 0;
    // Capturing by reference works here because the dialog runs inside the click below, while
    // these locals are alive.
    AoAbrirModal<TfrmCadInformacaoExtra>([&](TfrmCadInformacaoExtra* d) {
        // The dialog's mode: 1 when adding, 2 when changing and 3 when viewing.
        EXPECT_EQ(d->GetOP, 1);
        filialDoDialogo = d->cbbFilial->Chave().toInt();
        d->cbbTIpo->setChave(reclamacao_);
        d->edtCliente->setText(QStringLiteral("MARIA"));
        d->edtDescricao->setPlainText(QStringLiteral("A sala estava muito fria"));
        d->edtNota->setValor(3);
        d->btnGravar->click();
    });
    // Returns after the dialog has closed, so what follows sees the finished insertion.
    aba()->btnIncluirElogioReclamacao->click();
    EXPECT_EQ(filialDoDialogo, Local->idFilialUsuario);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Inserção Feita com Sucesso!"));
    auto linhas = gravadas();
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0].tipo, reclamacao_);
    EXPECT_EQ(linhas[0].cliente, QStringLiteral("MARIA"));
    EXPECT_EQ(linhas[0].nota, 3);
    EXPECT_EQ(linhas[0].filial, Local->idFilialUsuario);
    EXPECT_EQ(historico(), QStringList{QStringLiteral("INCLUÍDO ELOGIO/RECLAMAÇÃO.")});
    ASSERT_EQ(aba()->lstInforExtras->topLevelItemCount(), 1);
    // The list was refreshed by the tab itself, and the new row is in the complaint's red.
    EXPECT_EQ(aba()->lstInforExtras->topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0));

    // Change: nothing selected, no dialog.
    exq::test::resetDialogs();
    // In a tree widget the current item and the selection are separate, so both are cleared.
    aba()->lstInforExtras->setCurrentItem(nullptr);
    aba()->lstInforExtras->clearSelection();
    aba()->btnAlterarElogioReclamacao->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione na lista o elogio/reclamação a ser alterado."));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    // The dialog loads the row; the change takes the new type and text.
    db().pinClock(QDateTime(QDate(2025, 2, 2), QTime(11, 0)));
    seleciona(QStringLiteral("A sala estava muito fria"));
    QString carregado;
    AoAbrirModal<TfrmCadInformacaoExtra>([&](TfrmCadInformacaoExtra* d) {
        EXPECT_EQ(d->GetOP, 2);
        // The client is read and left alone, which shows that the dialog opened with the stored
        // row.
        carregado = d->edtCliente->text();
        d->cbbTIpo->setChave(elogio_);
        d->edtDescricao->setPlainText(QStringLiteral("A equipe resolveu tudo muito bem"));
        d->btnGravar->click();
    });
    aba()->btnAlterarElogioReclamacao->click();
    EXPECT_EQ(carregado, QStringLiteral("MARIA"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Alteração Feita com Sucesso!"));
    linhas = gravadas();
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0].tipo, elogio_);
    EXPECT_EQ(linhas[0].informacao, QStringLiteral("A equipe resolveu tudo muito bem"));
    // The change stamps the row anew: it now carries the second pinned time, not that of the
    // insertion.
    EXPECT_EQ(exq::db::asDateTime(db().scalar(QStringLiteral("SELECT dtRegistro FROM funInformacaoExtra"))),
              QDateTime(QDate(2025, 2, 2), QTime(11, 0)));
    EXPECT_EQ(historico().last(), QStringLiteral("ALTERADO ELOGIO/RECLAMAÇÃO."));
    // The row went from red to green with its new type.
    EXPECT_EQ(aba()->lstInforExtras->topLevelItem(0)->foreground(0).color(), QColor(0, 128, 0));

    // View: read-only, nothing written.
    const int antes = historico().size();
    seleciona(QStringLiteral("A equipe resolveu tudo muito bem"));
    bool somenteLeitura = false;
    AoAbrirModal<TfrmCadInformacaoExtra>([&](TfrmCadInformacaoExtra* d) {
        // Stays false as well if the dialog does not open at all, so the expectation below covers
        // both.
        somenteLeitura = d->GetOP == 3 && d->btnGravar->isHidden() && !d->edtDescricao->isEnabled();
        d->btnCancelar->click();
    });
    // Sends the double click as a signal, with no need for a mouse position over the row.
    emit aba()->lstInforExtras->itemDoubleClicked(aba()->lstInforExtras->currentItem(), 0);
    EXPECT_TRUE(somenteLeitura);
    EXPECT_EQ(historico().size(), antes);
}

// The insert refused (the subject went away while the dialog was open): the failure is told and
// no history line claims the compliment was included.
TEST_P(InforExtrasTest, AFailedInsertLeavesNoRowAndNoHistoryLine)
{
    abreNa(&TfrmCadOS::tbsInforExtra);
    // The dialog is filled in with valid values, so the refusal is due to the subject deleted just
    // before saving.
    preencheAoAbrir(elogio_, QStringLiteral("JOÃO"), QStringLiteral("Gostei muito do atendimento prestado"), 10,
                    [this] { db().exec(QStringLiteral("DELETE FROM funTipoAssunto")); });
    aba()->btnIncluirElogioReclamacao->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de inserir falhou!"));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    EXPECT_TRUE(gravadas().isEmpty());
    EXPECT_TRUE(historico().isEmpty());
    // A change refused the same way.
    assunto_ = db().scalar(QStringLiteral("INSERT INTO funTipoAssunto (nmTipoAssunto) VALUES ('SALA') "
                                          "RETURNING idTipoAssunto"))
                   .toInt();
    informacao(elogio_, QDateTime(QDate(2024, 6, 1), QTime(9, 0)), QStringLiteral("BOM"));
    // The row was written behind the open screen; the list has to be rebuilt before it can be
    // selected.
    aba()->MontaInforExtra();
    seleciona(QStringLiteral("BOM"));
    preencheAoAbrir(elogio_, QStringLiteral("JOÃO"), QStringLiteral("Gostei muito do atendimento prestado"), 10,
                    [this] {
                        // The row has to let go of its subject first, or its own reference would
                        // stand in the way of the deletion.
                        db().exec(QStringLiteral("UPDATE funInformacaoExtra SET idTipoAssunto = NULL"));
                        db().exec(QStringLiteral("DELETE FROM funTipoAssunto"));
                    });
    aba()->btnAlterarElogioReclamacao->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Alterar falhou!"));
    // The old text is still there, so the refused change wrote nothing over it.
    EXPECT_EQ(gravadas().first().informacao, QStringLiteral("BOM"));
    EXPECT_TRUE(historico().isEmpty());
}

TEST_P(InforExtrasTest, DeletionAsksFirstAndWorksInAnyStatus)
{
    // Status 3 is a concluded order. It is set before the screen opens, so the tab loads with it.
    status(3);
    informacao(elogio_, QDateTime(QDate(2024, 6, 1), QTime(9, 0)), QStringLiteral("BOM"));
    abreNa(&TfrmCadOS::tbsInforExtra);
    aba()->lstInforExtras->setCurrentItem(nullptr);
    aba()->lstInforExtras->clearSelection();
    aba()->btnExcluirElogioReclamacao->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione na lista o elogio/reclamação a ser excluído."));
    seleciona(QStringLiteral("BOM"));
    dialogs().answers.enqueue(mrNo);
    aba()->btnExcluirElogioReclamacao->click();
    // After a no the question is still the last dialog: no message of success or failure follows
    // it.
    EXPECT_EQ(dialogs().shown.last().text, QStringLiteral("Deseja realmente excluir este elogio/reclamação?"));
    EXPECT_EQ(gravadas().size(), 1);
    // Gone meanwhile: the failure is told, nothing logged.
    db().exec(QStringLiteral("DELETE FROM funInformacaoExtra"));
    // The list still shows the deleted row, so the tab asks and tries. A deletion that finds no
    // row counts as a failure.
    dialogs().answers.enqueue(mrYes);
    aba()->btnExcluirElogioReclamacao->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Excluir falhou!"));
    EXPECT_TRUE(historico().isEmpty());
    // The list is refreshed after the failure too, which removes the row that no longer exists.
    EXPECT_EQ(aba()->lstInforExtras->topLevelItemCount(), 0);

    informacao(elogio_, QDateTime(QDate(2024, 6, 1), QTime(9, 0)), QStringLiteral("BOM"));
    aba()->MontaInforExtra();
    seleciona(QStringLiteral("BOM"));
    dialogs().answers.enqueue(mrYes);
    aba()->btnExcluirElogioReclamacao->click();
    EXPECT_TRUE(gravadas().isEmpty());
    // One line for three attempts: neither the declined nor the failed one was noted.
    EXPECT_EQ(historico(), QStringList{QStringLiteral("EXCLUÍDO ELOGIO/RECLAMAÇÃO.")});
    EXPECT_EQ(aba()->lstInforExtras->topLevelItemCount(), 0);
}

TEST_P(InforExtrasTest, EachHandlerTestsItsRightAgain)
{
    // Denied before the screen opens, so the tab builds its buttons without these four rights.
    exq::test::NegaOperacoes(db(), {113052070, 113052216, 113052213, 113052227});
    abreNa(&TfrmCadOS::tbsInforExtra);
    struct Caso {
        // Pointers to the handlers themselves. The buttons are expected to be disabled, and
        // click() on a disabled button does nothing, so the handlers' own test would not be
        // reached that way.
        void (exq::service_orders::AbaInforExtras::*handler)();
        const char* mensagem;
    };
    using A = exq::service_orders::AbaInforExtras;
    for (const Caso& c : {Caso{&A::btnIncluirElogioReclamacaoClick, "Cadastrar Elogio/Reclamação"},
                          Caso{&A::btnAlterarElogioReclamacaoClick, "Alterar Elogio/Reclamação"},
                          Caso{&A::btnExcluirElogioReclamacaoClick, "Excluir Elogio/Reclamação"},
                          Caso{&A::btnScriptClick, "registrar o Pós-Serviço"}}) {
        // Clears the dialogs, so a handler that shows nothing cannot pass on the message of the
        // one before.
        exq::test::resetDialogs();
        (aba()->*c.handler)();
        EXPECT_EQ(dialogs().lastMessage(),
                  QStringLiteral("Usuário sem permissão para ") + QString::fromUtf8(c.mensagem) + QLatin1Char('.'));
    }
    EXPECT_FALSE(aba()->btnIncluirElogioReclamacao->isEnabled());
    EXPECT_FALSE(aba()->btnScript->isEnabled());
}

TEST_P(InforExtrasTest, PosServicoRecordsAQuestionnaireAndShowsItsAnswers)
{
    // The name is stored with spaces around it; the dialog's title is expected without them.
    const int script = db().scalar(QStringLiteral("INSERT INTO tbgScript (nmScript) VALUES ('  PÓS-SERVIÇO  ') "
                                                  "RETURNING idScript"))
                           .toInt();
    // The test counts on the questionnaire having the id 1 and stops here if the database gave it
    // another.
    ASSERT_EQ(script, 1);
    db().pinClock(QDateTime(QDate(2025, 1, 2), QTime(10, 5)));
    abreNa(&TfrmCadOS::tbsInforExtra);
    QString titulo;
    bool respondendo = false;
    AoAbrirModal<TfrmScript>([&](TfrmScript* s) {
        titulo = s->windowTitle();
        // Open for answering, and tied to this order by its key.
        respondendo = s->Inclusao && s->idChave == os_;
        s->btnFinalizar->click();
    });
    aba()->btnScript->click();
    EXPECT_EQ(titulo, QStringLiteral("PÓS-SERVIÇO"));
    EXPECT_TRUE(respondendo);
    // Finishing the questionnaire is enough for the run to appear; the test does not reload the
    // tab.
    ASSERT_EQ(aba()->lvObservacoesInforExtras->topLevelItemCount(), 1);
    const QTreeWidgetItem* run = aba()->lvObservacoesInforExtras->topLevelItem(0);
    // The pinned time, shown down to the minute.
    EXPECT_EQ(run->text(0), QStringLiteral("02/01/2025 10:05"));
    // Checks just the login and the separator, leaving the rest of the text open.
    EXPECT_TRUE(run->text(1).startsWith(Local->nmLogin + QStringLiteral(" - ")));

    bool vendo = false;
    AoAbrirModal<TfrmScript>([&](TfrmScript* s) {
        // The same dialog opened on a finished run: not an inclusion, and with no way to finish it
        // again.
        vendo = !s->Inclusao && !s->btnFinalizar->isEnabled();
        s->reject();
    });
    // The handler works on the current row, so the run has to be made current first.
    aba()->lvObservacoesInforExtras->setCurrentItem(aba()->lvObservacoesInforExtras->topLevelItem(0));
    aba()->lvObservacoesInforExtrasDblClick();
    // The flag starts out false, so this also fails if the double click opens no dialog.
    EXPECT_TRUE(vendo);
}

// Gives the TEST_P cases above the parameters they are run with.
EXQ_INSTANTIATE_DB_TEST(InforExtrasTest);

} // namespace
