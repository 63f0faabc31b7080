// The order's history, its status and the requests to delete it, as the order screen's
// toolbar offers them: what is stored, what is shown and what is refused.
#include "service_orders/screens/ordem/HistoricoOS.h"
#include "core/services/RightsServices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/screens/dialogos/ufrmEscolherStatusOS.h"
#include "service_orders/screens/dialogos/ufrmExibeSolicitacao.h"
#include "service_orders/screens/dialogos/ufrmHistoricoOS.h"
#include "service_orders/screens/ordem/AbaOrdemServico.h"
#include "tests/registries/AoAbrir.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/support/FaturasReabertas.h"
#include "tests/support/Usuarios.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using exq::test::dialogs;

namespace {

// Exercises the order screen's history window, the change of status and the deletion requests,
// checking the database, the screen and the recorded messages together. Rows are prepared with
// direct inserts, then the handler behind a menu item is called as the toolbar would call it.
// Answers to prompts are queued and modal windows get their handler before that call, because it
// does not return until they close. The clock is pinned to this moment in the history and deletion
// tests, whose written dates are compared with it. Screens that must not keep anything from an
// earlier step are destroyed and opened again.
const QDateTime kAgora(QDate(2025, 3, 10), QTime(15, 45, 12));

// --- the history ---

class HistoricoDaOS : public CargaDaOS {
protected:
    void SetUp() override
    {
        CargaDaOS::SetUp();
        // The base may have skipped the test without a database, and its return does not leave
        // this function.
        if (IsSkipped())
            return;
        db().pinClock(kAgora);
    }
    // Inserts a line of the current user with a chosen past date. It goes straight to the table
    // because the stored procedures date a line by the server's clock and would replace the date.
    void linhaEm(const QDateTime& quando, const QString& texto)
    {
        db().exec(QStringLiteral("INSERT INTO funHistoricoOS (dtHistorico, dsHistorico, idOs, idPessoa) "
                                 "VALUES (:dt, :ds, :os, :p)"),
                  {{":dt", quando}, {":ds", texto}, {":os", os_}, {":p", Local->idUsuario}});
    }
    // Creates a claim status and returns its key; the history shows the status by name, so the
    // tests choose the names.
    int statusDeSinistro(const QString& nome)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO funSinistroStatus (nmStatus) VALUES (:n) RETURNING idStatus"),
                    {{":n", nome}})
            .toInt();
    }
    // The rows of the history window, as shown: date, text, user, branch.
    QList<QStringList> janela(std::function<void(TfrmHistoricoOS&)> antes = {})
    {
        // The window lives only for this call, so what the tests compare is copied out before it
        // is destroyed.
        TfrmHistoricoOS h;
        // idOS is the key that picks the rows, while cdOs is the number a user knows and appears
        // in the window's label.
        h.idOS = os_;
        h.cdOs = 321;
        h.show();
        rotulo_ = h.lblOs->text();
        // Runs after the window is shown and before its rows are read, so a click made in the
        // callback also affects the rows returned.
        if (antes)
            antes(h);
        QList<QStringList> linhas;
        for (int i = 0; i < h.lsvHistorico->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = h.lsvHistorico->topLevelItem(i);
            linhas.append({item->text(0), item->text(1), item->text(2), item->text(3)});
        }
        return linhas;
    }
    // The label of the last window opened by janela, kept because that window is already gone when
    // a test looks at it.
    QString rotulo_;
};

// Covers the two stored procedures that write history: one takes no date, the other takes a date
// and must not use it.
TEST_P(HistoricoDaOS, BothWritersDateTheLineByTheServerClock)
{
    exq::db::StoredProc tela(db(), QStringLiteral("SPIfunHistoricoOs2"));
    tela.setParam(QStringLiteral("@dsHistorico"), QStringLiteral("DA TELA"))
        .setParam(QStringLiteral("@idOs"), os_)
        .setParam(QStringLiteral("@idPessoa"), Local->idUsuario);
    tela.ExecProc();
    EXPECT_GT(tela.output(QStringLiteral("@idHistoricoOs")).toInt(), 0);
    // Another writer passes a time read earlier (or by its own clock): the server's stands.
    exq::db::StoredProc outro(db(), QStringLiteral("SPIfunHistoricoOs"));
    // Three days before the pinned clock, so a line that kept this date would differ from kAgora
    // in the loop below.
    outro.setParam(QStringLiteral("@dtHistorico"), kAgora.addDays(-3))
        .setParam(QStringLiteral("@dsHistorico"), QStringLiteral("DE OUTRA TELA"))
        .setParam(QStringLiteral("@idOs"), os_)
        .setParam(QStringLiteral("@idPessoa"), Local->idUsuario);
    outro.ExecProc();
    exq::db::Query q(db(), QStringLiteral("SELECT dtHistorico FROM funHistoricoOS WHERE idOs = :id"), {{":id", os_}});
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        // The comparison is exact, down to the 12 seconds of kAgora, which the window's own format
        // would not show.
        EXPECT_EQ(q.dateTime(QStringLiteral("dtHistorico")), kAgora);
    }
    // The loop above would pass on an empty result, so the count proves that both procedures wrote
    // a line.
    EXPECT_EQ(linhas, 2);
}

// The lines come from two tables whose dates interleave: 10 and 12 May are order history, 11 and
// 13 May are claim changes. Showing one table after the other, even with each one sorted, would
// not give the expected list.
TEST_P(HistoricoDaOS, ShowsBothSourcesNewestFirstWithTheClaimChangesText)
{
    EXPECT_TRUE(janela().isEmpty()) << "an order without history shows an empty list";
    EXPECT_EQ(rotulo_, QStringLiteral("Histórico da OS Nº 321"));

    // The blanks around the text are expected to be gone in the window.
    linhaEm(QDateTime(QDate(2024, 5, 10), QTime(14, 31)), QStringLiteral("  INCLUSÃO DA OS  "));
    linhaEm(QDateTime(QDate(2024, 5, 12), QTime(9, 5)), QStringLiteral("ALTERADO SOLICITANTE DA OS"));
    const int naoAtendida = statusDeSinistro(QStringLiteral("NÃO ATENDIDA"));
    const int pendencia = statusDeSinistro(QStringLiteral("COM PENDÊNCIA"));
    // A claim change names no order. This analysis is the link between them, so it has to exist
    // before the changes are inserted.
    const int analise = db().scalar(QStringLiteral("INSERT INTO funAnaliseSinistro (idOS, idStatus) VALUES (:os, :st) "
                                                   "RETURNING idAnaliseSinistro"),
                                    {{":os", os_}, {":st", pendencia}})
                            .toInt();
    // The previous status is a variant so that it can be null, as it is for an analysis's first
    // change.
    const auto mudanca = [&](const QVariant& de, int para, const QDateTime& quando, const QString& texto) {
        db().exec(
            QStringLiteral("INSERT INTO funHistoricoAnaliseSinistro (idAnaliseSinistro, idStatusAnterior, "
                           "idStatusNovo, dsHistorico, idUsuario, dtHistorico) VALUES (:a, :de, :para, :ds, :u, :dt)"),
            {{":a", analise}, {":de", de}, {":para", para}, {":ds", texto}, {":u", Local->idUsuario}, {":dt", quando}});
    };
    // The analysis's first change has no previous status: its text stays.
    mudanca(QVariant(), naoAtendida, QDateTime(QDate(2024, 5, 11), QTime(8, 0)), QStringLiteral("ENVIADA"));
    // The row shown is put together from both status names and the text: STATUS DE NÃO ATENDIDA
    // PARA COM PENDÊNCIA | FALTA RG. With no previous status the name is simply absent, which
    // leaves the two blanks in "STATUS DE  PARA".
    mudanca(naoAtendida, pendencia, QDateTime(QDate(2024, 5, 13), QTime(16, 20)), QStringLiteral("FALTA RG"));
    // Another order's lines stay out.
    const int outra = linhas().ordem({999, kAgora, solicitante_});
    db().exec(QStringLiteral("INSERT INTO funHistoricoOS (dtHistorico, dsHistorico, idOs, idPessoa) "
                             "VALUES (:dt, 'OUTRA', :os, :p)"),
              {{":dt", kAgora}, {":os", outra}, {":p", Local->idUsuario}});

    const QString usuario = Local->nmLogin;
    // The history rows inserted here hold no branch; the one expected on screen is the branch of
    // the user who wrote the line.
    const QString filial = db().scalar(QStringLiteral("SELECT F.nmFilial FROM segUsuario U JOIN tbgFilial F "
                                                      "ON F.idFilial = U.idFilial WHERE U.idPessoa = :u"),
                                       {{":u", Local->idUsuario}})
                               .toString();
    const QList<QStringList> esperado = {
        {QStringLiteral("13/05/2024 16:20"), QStringLiteral("STATUS DE NÃO ATENDIDA PARA COM PENDÊNCIA | FALTA RG"),
         usuario, filial},
        {QStringLiteral("12/05/2024 09:05"), QStringLiteral("ALTERADO SOLICITANTE DA OS"), usuario, filial},
        {QStringLiteral("11/05/2024 08:00"), QStringLiteral("STATUS DE  PARA NÃO ATENDIDA | ENVIADA"), usuario, filial},
        {QStringLiteral("10/05/2024 14:31"), QStringLiteral("INCLUSÃO DA OS"), usuario, filial},
    };
    EXPECT_EQ(janela(), esperado);
}

// The date column sorts by the date, not by its text; a second click reverses it.
TEST_P(HistoricoDaOS, TheDateColumnSortsAsADate)
{
    // Upwards by date these are 30/11/2024, 10/12/2024, 02/01/2025, or a, B, C. Upwards by text
    // they would be 02/01, 10/12, 30/11, or C, B, a. The lower-case a also tests the text column,
    // where a comparison that minds case would put it after B and C.
    linhaEm(QDateTime(QDate(2024, 12, 10), QTime(8, 0)), QStringLiteral("B"));
    linhaEm(QDateTime(QDate(2025, 1, 2), QTime(8, 0)), QStringLiteral("C"));
    linhaEm(QDateTime(QDate(2024, 11, 30), QTime(8, 0)), QStringLiteral("a"));
    QStringList porData, porDataInvertida, porTexto;
    const auto textos = [](TfrmHistoricoOS& h) {
        QStringList t;
        for (int i = 0; i < h.lsvHistorico->topLevelItemCount(); ++i)
            t << h.lsvHistorico->topLevelItem(i)->text(1);
        return t;
    };
    janela([&](TfrmHistoricoOS& h) {
        QHeaderView* cabecalho = h.lsvHistorico->header();
        // The direction after the first click is read from the header and not assumed, so the test
        // holds whichever way the window starts.
        Q_EMIT cabecalho->sectionClicked(1);
        const bool textoCrescente = cabecalho->sortIndicatorOrder() == Qt::AscendingOrder;
        porTexto = textos(h);
        EXPECT_EQ(porTexto, textoCrescente ? QStringList({"a", "B", "C"}) : QStringList({"C", "B", "a"}))
            << "text compares without regard to case";
        Q_EMIT cabecalho->sectionClicked(0);
        const bool crescente = cabecalho->sortIndicatorOrder() == Qt::AscendingOrder;
        // The expected date order below depends on this direction, so it is checked apart from the
        // order itself.
        EXPECT_EQ(crescente, textoCrescente) << "another column keeps the direction";
        porData = textos(h);
        Q_EMIT cabecalho->sectionClicked(0);
        porDataInvertida = textos(h);
        EXPECT_EQ(porData, crescente ? QStringList({"a", "B", "C"}) : QStringList({"C", "B", "a"}));
    });
    // The second click on the same column must give the exact reverse of the first.
    QStringList invertida = porData;
    std::reverse(invertida.begin(), invertida.end());
    EXPECT_EQ(porDataInvertida, invertida);
}

TEST_P(HistoricoDaOS, AFailingWriterIsShownAndTheCallerGoesOn)
{
    abre();
    mostra(os_);
    // Dropping the table makes the insert fail in the database itself, while the order stays open
    // on screen.
    db().exec(QStringLiteral("DROP TABLE funHistoricoOS"));
    frm->InsereHistoricoOS(QStringLiteral("QUALQUER"));
    ASSERT_EQ(dialogs().shown.size(), 1);
    // Just the start is compared, since what follows is the error text of the database. That the
    // call returns at all shows the error is handled inside it.
    EXPECT_TRUE(dialogs().lastMessage().startsWith(
        QStringLiteral("Aconteceu um erro ao tentar Gerar o Histórico na OS: \n\n")));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
}

EXQ_INSTANTIATE_DB_TEST(HistoricoDaOS);

// "Histórico" opens the window of the list order; with an empty list nothing opens.
class HistoricoDaBarra : public BarraDaOS {};

// The first half opens the window for the order at the cursor, the second calls the same handler
// with a search that found nothing.
TEST_P(HistoricoDaBarra, OpensForTheListOrderAndNotOnAnEmptyList)
{
    abre();
    mostra(ordens_[2]);
    int aberto = 0;
    AoAbrir<TfrmHistoricoOS> fecha([&aberto](TfrmHistoricoOS* h) {
        aberto = h->idOS;
        h->setModalResult(mrCancel);
    });
    frm->Historico->tbtHistoricoClick();
    EXPECT_EQ(aberto, ordens_[2]);

    // Moves the order numbers out of reach, so the search for 5 comes back empty although the
    // orders are still in the table.
    db().exec(QStringLiteral("UPDATE funOS SET cdOS = cdOS + 1000"));
    frm->EdtTextoLocaliza->setText(QStringLiteral("5"));
    frm->BtnLocalizaClick();
    ASSERT_TRUE(frm->QRY->IsEmpty());
    // Kept ready although no window is expected: if one did open, this would close it and the test
    // would fail below instead of hanging.
    AoAbrir<TfrmHistoricoOS> nada([](TfrmHistoricoOS* h) { h->setModalResult(mrCancel); });
    frm->Historico->tbtHistoricoClick();
    EXPECT_FALSE(nada.abriu);
}

EXQ_INSTANTIATE_DB_TEST(HistoricoDaBarra);

// --- the status ---

class StatusDaOS : public BarraDaOS {
protected:
    // Runs "Alterar o Status da OS" choosing the status, answering the reason's prompt.
    bool altera(int idStatus, std::optional<QString> motivo = std::nullopt)
    {
        // Queued before the click because the prompt appears while the click is running. Without a
        // queued answer the prompt counts as cancelled.
        if (motivo)
            dialogs().inputs.enqueue(*motivo);
        AoAbrir<TfrmEscolherStatusOS> escolhe([idStatus](TfrmEscolherStatusOS* d) {
            d->cmbStatusOs->setChave(idStatus);
            d->btnOK->click();
        });
        frm->Historico->AlteraroStatusdaOS1Click();
        // False means that the status window was not shown, which is how a refusal for lack of the
        // right is told from a change that failed later.
        return escolhe.abriu;
    }
    // Reads the stored status, so a test can tell a change in the database from one that is only
    // on screen.
    int statusDe(int idOS)
    {
        return db().scalar(QStringLiteral("SELECT idStatusOS FROM funOS WHERE idOS = :id"), {{":id", idOS}}).toInt();
    }
    // Counts the prompts among the recorded dialogs; plain messages have another kind and are left
    // out.
    int perguntas() const
    {
        int n = 0;
        for (const auto& s : dialogs().shown)
            n += s.kind == QStringLiteral("input");
        return n;
    }
};

// Reopening an order, status 1, asks for a reason of at least 20 characters and adds it to the
// history line. The other two statuses in the table are written without a question.
TEST_P(StatusDaOS, ChangesByATableOfCases)
{
    const QString vinte = QStringLiteral("FAMÍLIA PEDIU DE NOV");
    // The limit is tested at 19 and 20, so the text has to be exactly this long. The accented
    // letter counts as one character.
    ASSERT_EQ(vinte.size(), 20);
    struct Caso {
        const char* nome;
        int os;     // index into ordens_
        int status; // chosen
        std::optional<QString> motivo;
        bool grava;
        QString linha;
    };
    // The cases share one database and run in this order. Order 1 must still be open for the
    // fourth and fifth, so the case that sets it to executed comes after them. Order 2 is reopened
    // in the second case and concluded in the last.
    const Caso casos[] = {
        {"reopened with 19 characters", 2, 1, vinte.left(19), false, {}},
        {"reopened with 20 characters", 2, 1, vinte, true,
         QStringLiteral("ALTERADO STATUS DA OS PARA ABERTA MOTIVO: ") + vinte},
        {"twenty blanks count", 3, 1, QString(20, QLatin1Char(' ')), true,
         QStringLiteral("ALTERADO STATUS DA OS PARA ABERTA MOTIVO: ") + QString(20, QLatin1Char(' '))},
        {"an open order reopened still asks", 1, 1, vinte, true,
         QStringLiteral("ALTERADO STATUS DA OS PARA ABERTA MOTIVO: ") + vinte},
        {"the reason's prompt cancelled", 1, 1, std::nullopt, false, {}},
        {"executed without a question", 1, 2, std::nullopt, true,
         QStringLiteral("ALTERADO STATUS DA OS PARA EXECUTADA")},
        {"concluded without a question", 2, 3, std::nullopt, true,
         QStringLiteral("ALTERADO STATUS DA OS PARA CONCLUÍDA")},
    };
    abre();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        exq::test::resetDialogs();
        const int os = ordens_[caso.os];
        mostra(os);
        const int antes = statusDe(os);
        // Taken anew in each round because earlier cases leave their lines: order 2 already has
        // one when the last case starts and must end with two.
        const QStringList historicoAntes = historicoDe(db(), os);
        ASSERT_TRUE(altera(caso.status, caso.motivo));
        // One prompt when the order is reopened, even if it was open already, and none for the
        // other statuses.
        EXPECT_EQ(perguntas(), caso.status == 1 ? 1 : 0);
        if (caso.status == 1 && perguntas() == 1) {
            EXPECT_EQ(dialogs().shown.first().caption, QStringLiteral("Motivo da alteração de Status"));
            EXPECT_EQ(dialogs().shown.first().text,
                      QStringLiteral("Para alterar o status é obrigatório informar o motivo da alteração(Mínimo de 20 "
                                     "caracteres):"));
        }
        QStringList esperado = historicoAntes;
        if (caso.grava) {
            EXPECT_EQ(statusDe(os), caso.status);
            // The new status has to reach the database, the state held by the screen, the status
            // box and the search result. These lines compare them one by one, so a place left
            // stale is easy to find.
            EXPECT_EQ(frm->Estado.Ordem.idStatusOS, caso.status);
            EXPECT_EQ(frm->Ordem->EdtStatusOS->text(), frm->QRY->FieldByName(QStringLiteral("nmStatusOS")).toString());
            EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Status alterado com sucesso!"));
            EXPECT_EQ(frm->QRY->FieldByName(QStringLiteral("idOS")).toInt(), os) << "the search keeps the order";
            esperado << caso.linha;
        } else {
            EXPECT_EQ(statusDe(os), antes);
            // The message about the length is expected only when a reason was typed. For a
            // cancelled prompt the test checks that status and history are unchanged.
            if (caso.motivo) {
                EXPECT_EQ(dialogs().lastMessage(),
                          QStringLiteral("O Status não foi alterado! O motivo da alteração de status deve ter pelo "
                                         "menos 20 carateres!"));
            }
        }
        // The whole history is compared, so a line too many fails as well as a missing one.
        EXPECT_EQ(historicoDe(db(), os), esperado);
    }
}

TEST_P(StatusDaOS, RefusedWithoutTheRightAndOnAFailedWrite)
{
    // The right is denied before the screen is opened, so the screen works without it from the
    // start.
    exq::test::NegaOperacoes(db(), {exq::service_orders::HistoricoOS::kDireitoStatus});
    abre();
    mostra(ordens_[1]);
    // The refusal comes before the status window, which must not appear at all.
    EXPECT_FALSE(altera(2));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Usuário sem permissão para alterar Status da OS."));
    EXPECT_EQ(statusDe(ordens_[1]), 1);
}

TEST_P(StatusDaOS, AFailedWriteChangesNothingOnScreen)
{
    abre();
    mostra(ordens_[1]);
    // Taken before the failed change, to prove that the box still shows the old status afterwards.
    const QString mostrado = frm->Ordem->EdtStatusOS->text();
    // The order is gone from the database while the screen still shows it.
    db().exec(QStringLiteral("DELETE FROM funOS WHERE idOS = :id"), {{":id", ordens_[1]}});
    // The window still opens, since the order is listed on screen; the failure comes with the
    // write.
    ASSERT_TRUE(altera(2));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Tentativa de Alterar falhou!"));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    EXPECT_EQ(frm->Ordem->EdtStatusOS->text(), mostrado);
    EXPECT_EQ(frm->Estado.Ordem.idStatusOS, 1);
    // Counts the lines of the whole table, not those of one order: a change that did not happen
    // must leave no history anywhere.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM funHistoricoOS")).toInt(), 0);
}

// The cursor moved off the open order: the cursor's order is opened and changed, the other
// stays as it was.
TEST_P(StatusDaOS, TheCursorsOrderIsOpenedAndChanged)
{
    abre();
    mostra(ordens_[1]);
    // Going to the list lets the cursor move without opening another order, so the order at the
    // cursor and the open one differ.
    frm->PGC->setCurrentWidget(frm->tbsLista);
    for (int linha = 0; linha < frm->QRY->rowCount(); ++linha) {
        frm->QRY->setRecNo(linha);
        if (frm->QRY->FieldByName(QStringLiteral("idOS")).toInt() == ordens_[3])
            break;
    }
    // The loop also ends when the order is not found, leaving the cursor on the last row. This
    // stops the test before the wrong order is changed.
    ASSERT_EQ(frm->QRY->FieldByName(QStringLiteral("idOS")).toInt(), ordens_[3]);
    ASSERT_TRUE(altera(2));
    // ChaveID is expected to follow the cursor, which shows that the order was opened and not just
    // updated in the database.
    EXPECT_EQ(frm->ChaveID, ordens_[3]);
    EXPECT_EQ(statusDe(ordens_[3]), 2);
    EXPECT_EQ(statusDe(ordens_[1]), 1);
    EXPECT_EQ(historicoDe(db(), ordens_[1]), QStringList());
}

// The item is enabled while the list has rows, whatever the rights pass set.
TEST_P(StatusDaOS, TheDropDownEnablesTheItemWhileTheListHasRows)
{
    abre();
    QAction* item = frm->mnuOpcoes->findChild<QAction*>(QStringLiteral("AlteraroStatusdaOS1"));
    ASSERT_NE(item, nullptr);
    // Stands for a rights pass that left the item disabled; opening the menu must enable it again.
    item->setEnabled(false);
    Q_EMIT frm->mnuOpcoes->aboutToShow();
    EXPECT_TRUE(item->isEnabled());
    db().exec(QStringLiteral("UPDATE funOS SET cdOS = cdOS + 1000"));
    frm->EdtTextoLocaliza->setText(QStringLiteral("5"));
    frm->BtnLocalizaClick();
    // The item sits in the other menu, mnuOpcoes, yet showing this one must update it too.
    Q_EMIT frm->mnuSolicitacao->aboutToShow();
    EXPECT_FALSE(item->isEnabled());
}

EXQ_INSTANTIATE_DB_TEST(StatusDaOS);

// --- requests to delete an order ---

class SolicitacaoDeExclusao : public BarraDaOS {
protected:
    void SetUp() override
    {
        BarraDaOS::SetUp();
        if (IsSkipped())
            return;
        // Set after the base has prepared its orders, so the dates of the requests and payments
        // below are counted from kAgora.
        db().pinClock(kAgora);
        os_ = ordens_[1];
    }
    // Writes an instalment of the order under test. The link row is needed as well, since the
    // invoice itself does not name the order.
    int fatura(bool excluida, bool paga)
    {
        const int f =
            db().scalar(QStringLiteral("INSERT INTO cntFatura (idTipoFatura, vlFatura, flExcluida, dtPago) VALUES "
                                       "(4, 1000, :ex, :pago) RETURNING idFatura"),
                        {{":ex", excluida ? 1 : 0}, {":pago", paga ? QVariant(kAgora) : QVariant()}})
                .toInt();
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :os)"),
                  {{":f", f}, {":os", os_}});
        return f;
    }
    // Inserts a request filed five days before kAgora. The two arguments decide its state: no date
    // is undecided, a date without text still counts as pending, and a date with text is a
    // decision. The answering user is filled in every case, so that column says nothing about the
    // state.
    int pedido(const QVariant& atendida, const QVariant& texto)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO funSolicitacao (idOS, dtSolicitacao, dsMotivo, dtAtendida, "
                                   "idUsuarioAtende, dsAtendimento) VALUES (:os, :dt, 'X', :at, :u, :tx) "
                                   "RETURNING idSolicitacao"),
                    {{":os", os_},
                     {":dt", kAgora.addDays(-5)},
                     {":at", atendida},
                     {":u", Local->idUsuario},
                     {":tx", texto}})
            .toInt();
    }
    // Counts the requests of the whole table, which is enough because the tests file them for one
    // order.
    int pedidos() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM funSolicitacao")).toInt(); }
    int os_ = 0;
};

// A request is refused while the order has an instalment that is not deleted, items written off or
// a pending request, or when the reason is blank. A deleted instalment and a request already
// decided do not stand in the way.
TEST_P(SolicitacaoDeExclusao, FiledOrRefusedByATableOfCases)
{
    struct Caso {
        const char* nome;
        // Puts the order in the state of the case; it runs before the screen is opened.
        std::function<void()> prepara;
        std::optional<QString> motivo;
        QString recusa; // empty: filed
    };
    const QString pendente = QStringLiteral("Já Existe uma Solicitação Pendente Para a OS Selecionada!");
    const QString lancadas = QStringLiteral("A OS selecionada possui parcelas lançadas, ou Itens baixados do estoque!");
    // The first reason is typed with blanks around it and must be stored as DUPLICADA. The reason
    // of four blanks is refused, so here blanks do not count, unlike in the reason for a status
    // change.
    const Caso casos[] = {
        {"a deleted instalment alone", [this] { fatura(true, false); }, QStringLiteral("  DUPLICADA  "), {}},
        {"an open instalment", [this] { fatura(false, false); }, QStringLiteral("DUPLICADA"), lancadas},
        {"a paid instalment", [this] { fatura(false, true); }, QStringLiteral("DUPLICADA"), lancadas},
        {"items written off",
         [this] {
             db().exec(QStringLiteral("INSERT INTO estMovimento (idTipoMovimento, idOS) VALUES (12, :os)"),
                       {{":os", os_}});
         },
         QStringLiteral("DUPLICADA"), lancadas},
        {"a pending request", [this] { pedido(QVariant(), QVariant()); }, QStringLiteral("DUPLICADA"), pendente},
        {"after a decision",
         [this] { pedido(kAgora.addDays(-1), QStringLiteral("NÃO")); },
         QStringLiteral("DUPLICADA"),
         {}},
        {"a blank reason", [] {}, QStringLiteral("    "), QStringLiteral("O motivo da solicitação é obrigatório!")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Clears what the previous case left, in the requests, instalments and stock movements
        // alike. Otherwise the pending request of one case would also refuse the next.
        db().exec(QStringLiteral("DELETE FROM funSolicitacao"));
        exq::test::RemoveFaturas(db());
        db().exec(QStringLiteral("DELETE FROM funFaturaOS"));
        db().exec(QStringLiteral("DELETE FROM estMovimento"));
        caso.prepara();
        const int antes = pedidos();
        // A new screen for each case, so nothing read for the previous one can decide this one.
        frm.reset();
        abre();
        mostra(os_);
        // Cleared before the answer is queued, so the record holds just what the menu item shows.
        exq::test::resetDialogs();
        if (caso.motivo)
            dialogs().inputs.enqueue(*caso.motivo);
        frm->Historico->MenuSolicitcaClick();
        if (!caso.recusa.isEmpty()) {
            EXPECT_EQ(dialogs().lastMessage(), caso.recusa);
            EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
            // Compared with the count taken after prepara, because some cases start with a request
            // already in the table.
            EXPECT_EQ(pedidos(), antes);
            continue;
        }
        ASSERT_EQ(pedidos(), antes + 1);
        // The highest key is the request just filed. In the case "after a decision" an older one
        // is also there.
        exq::db::Query q(db(), QStringLiteral("SELECT * FROM funSolicitacao ORDER BY idSolicitacao DESC LIMIT 1"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer(QStringLiteral("idOS")), os_);
        EXPECT_EQ(q.text(QStringLiteral("dsMotivo")), QStringLiteral("DUPLICADA"));
        EXPECT_EQ(q.integer(QStringLiteral("idUsuarioSolicitacao")), Local->idUsuario);
        EXPECT_EQ(q.dateTime(QStringLiteral("dtSolicitacao")), kAgora);
        // A new request has no decision date, which is what makes it pending for the next attempt.
        EXPECT_TRUE(q.isNull(QStringLiteral("dtAtendida")));
        EXPECT_EQ(dialogs().shown.first().caption, QStringLiteral("Incluir Solicitação de Exclusão"));
        EXPECT_EQ(dialogs().shown.first().text, QStringLiteral("Digite o Motivo da Solicitação:"));
        EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Solicitação Cadastrada com Sucesso!\n")));
    }
}

// With an empty list both items stay silent. With an order on screen but without the right, both
// refuse, each with its own message.
TEST_P(SolicitacaoDeExclusao, BothItemsTestTheirRightAndDoNothingOnAnEmptyList)
{
    abre();
    db().exec(QStringLiteral("UPDATE funOS SET cdOS = cdOS + 1000"));
    frm->EdtTextoLocaliza->setText(QStringLiteral("5"));
    frm->BtnLocalizaClick();
    exq::test::resetDialogs();
    frm->Historico->MenuSolicitcaClick();
    frm->Historico->MenuAcompanhaClick();
    EXPECT_TRUE(dialogs().shown.isEmpty());

    frm.reset();
    // One right covers both items: denying this single number produces the two refusals expected
    // below.
    exq::test::NegaOperacoes(db(), {103110005});
    abre();
    mostra(os_);
    exq::test::resetDialogs();
    // Gives the prompt an answer in case it is shown: a request filed despite the missing right
    // would then appear in the count.
    dialogs().inputs.enqueue(QStringLiteral("DUPLICADA"));
    frm->Historico->MenuSolicitcaClick();
    frm->Historico->MenuAcompanhaClick();
    EXPECT_EQ(pedidos(), 0);
    EXPECT_EQ(dialogs().messages(),
              QStringList({QStringLiteral("Sem permissão para Solicitação de Exclusão nesta janela!"),
                           QStringLiteral("Sem permissão para Acompanhamento de Solicitação nesta janela!")}));
}

TEST_P(SolicitacaoDeExclusao, TheFollowUpLooksAtTheLatestRequest)
{
    abre();
    mostra(os_);
    // No request exists yet, which has a message of its own, apart from the one for a request
    // still pending.
    frm->Historico->MenuAcompanhaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não Existe uma Solicitação Pendente Para a OS Selecionada!"));

    // An older request decided with a text, the latest decided without one: still pending.
    pedido(kAgora.addDays(-4), QStringLiteral("RECUSADA ANTES"));
    pedido(kAgora.addDays(-1), QVariant());
    exq::test::resetDialogs();
    frm->Historico->MenuAcompanhaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Solicitação Ainda Pendente!"));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);

    // This request is the latest by insertion only. Its decision, 09/03/2025 10:00, is earlier
    // than that of the row before it, 09/03/2025 15:45, and the three share the same request date.
    // Choosing the latest by either date would not reliably find it.
    pedido(QDateTime(QDate(2025, 3, 9), QTime(10, 0)), QStringLiteral("  HÁ PARCELAS PAGAS  "));
    QStringList mostrado;
    AoAbrir<TfrmExibeSolicitacao> le([&mostrado](TfrmExibeSolicitacao* d) {
        // The date shown is that of the decision, 09/03/2025, and not that of the request,
        // 05/03/2025. The text is expected without its outer blanks.
        mostrado = {d->EdtDtOS->text(), d->edtAtendente->text(), d->edtIndeferir->toPlainText()};
        d->btnFechar->click();
    });
    frm->Historico->MenuAcompanhaClick();
    // The values are copied inside the handler, so without a window the comparison below would
    // have nothing to look at.
    ASSERT_TRUE(le.abriu);
    const QString atendente =
        db().scalar(QStringLiteral("SELECT nmPessoa FROM tbgPessoa WHERE idPessoa = :u"), {{":u", Local->idUsuario}})
            .toString();
    EXPECT_EQ(mostrado, QStringList({QStringLiteral("09/03/2025"), atendente, QStringLiteral("HÁ PARCELAS PAGAS")}));
}

// Runs the deletion tests with the parameters this macro supplies; without it the suite would have
// no instances.
EXQ_INSTANTIATE_DB_TEST(SolicitacaoDeExclusao);

} // namespace
