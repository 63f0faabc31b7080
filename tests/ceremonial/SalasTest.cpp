// The wake rooms of each branch and the rooms orders' wakes occupy: the registries' checks and
// the procedures' refusals, their searches, the refused deletions, and what goes with an order
// when its deletion is granted.
#include "ceremonial/screens/ufrmCadSala.h"
#include "ceremonial/screens/ufrmSalaOS.h"
#include "core/NumericEdits.h"
#include "core/frames/QueryLista.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "supervision/Public.h"
#include "tests/ceremonial/SalasFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <memory>

using exq::test::dialogs;

namespace {

// Drives the two registry screens against the test database through their Click methods, then
// checks what the dialogs said and what rows SQL finds. The helpers open a screen, place its list
// on a record, run a search or read a list back, and the tests chain them. An edit or a deletion
// needs naLinha first, and a scripted answer has to be queued before the click that asks for it.
// Screens belong to the fixture, so the pointers the tests hold are borrowed and end at TearDown.
class SalasVelorio : public SalasTest {
protected:
    void TearDown() override
    {
        // Both screens go before the base is torn down. Left to the members' destructors, they
        // would outlive SalasTest::TearDown and whatever it takes apart.
        cadSala.reset();
        salaOS.reset();
        SalasTest::TearDown();
    }
    TfrmCadSala* abreCadSala()
    {
        // The new screen replaces the one held before, which is destroyed here, so a pointer from
        // an earlier call must not be used again.
        cadSala = std::make_unique<TfrmCadSala>();
        cadSala->show();
        return cadSala.get();
    }
    TfrmSalaOS* abreSalaOS()
    {
        // Kept apart from the room registry's slot, so a test may have both screens open at once,
        // as the deletion test does.
        salaOS = std::make_unique<TfrmSalaOS>();
        salaOS->show();
        return salaOS.get();
    }
    // The values of a column of a registry's list, in its order.
    static QStringList coluna(TQueryLista* qry, const QString& campo)
    {
        // A list with no rows gives an empty QStringList, which is what a search that finds
        // nothing is compared with.
        QStringList valores;
        for (int i = 0; i < qry->rowCount(); ++i)
            valores << qry->value(i, campo).toString();
        return valores;
    }
    static QStringList itens(const QComboBox* combo)
    {
        QStringList textos;
        // The sentinel at index 0 is returned with the rest, so expected lists and counts must
        // include it.
        for (int i = 0; i < combo->count(); ++i)
            textos << combo->itemText(i);
        return textos;
    }
    void busca(TfrmCad_SP* tela, int item, const QString& texto)
    {
        // The item comes before the text because choosing it can change the field's input mask, as
        // the wake date does in the occupation registry.
        tela->cmbLocalizaPor->setCurrentIndex(item);
        tela->EdtTextoLocaliza->setText(texto);
        tela->BtnLocalizaClick();
    }
    // Reopens a registry's list on one record, for an edit.
    static void naLinha(TfrmCad_SP* tela, int chave)
    {
        // The key is set before MontaQry(true) rebuilds the query, and the list is closed
        // meanwhile. The Open then loads the record that a following tbtAlteraClick or
        // tbtExcluiClick acts on.
        tela->ChaveID = chave;
        tela->QRY->Close();
        tela->MontaQry(true);
        tela->QRY->Open();
    }
    // Removes an order as a granted deletion request does.
    int removeOrdem(int idOS)
    {
        namespace s = exq::supervision;
        exq::db::StoredProc pedido(db(), QString::fromLatin1(s::kSPIfunSolicitacao));
        pedido.setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@dtSolicitacao"), agora())
            .setParam(QStringLiteral("@idUsuarioSolicitacao"), Local->idUsuario)
            .setParam(QStringLiteral("@dsMotivo"), QStringLiteral("Aberta em duplicidade"));
        // The request has to run before the deletion is prepared, because its output
        // @idSolicitacao is a parameter of SP_Deleta_OS.
        pedido.ExecProc();
        // The same user both asks and grants: @flDeferido is true and no justification is given.
        // The value returned to the test is this procedure's, 1 when the order was removed.
        exq::db::StoredProc sp(db(), QStringLiteral("SP_Deleta_OS"));
        sp.setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@idSolicitacao"), pedido.output(QStringLiteral("@idSolicitacao")))
            .setParam(QStringLiteral("@idusuario"), Local->idUsuario)
            .setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin)
            .setParam(QStringLiteral("@flDeferido"), true)
            .setParam(QStringLiteral("@dsJustificativa"), QVariant());
        sp.ExecProc();
        return sp.Retorno();
    }

    // Null until the matching open helper runs. TearDown resets both whether or not the test
    // opened them.
    std::unique_ptr<TfrmCadSala> cadSala;
    std::unique_ptr<TfrmSalaOS> salaOS;
};

// The screen refuses a number of 0 or less and a missing branch before the procedure; the
// procedure refuses a number the branch already has, on insert and on change, and the same
// number in another branch is a room of its own.
TEST_P(SalasVelorio, RoomsRefuseNumberZeroNoBranchAndADuplicateInTheBranch)
{
    auto* tela = abreCadSala();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Cadastro de Salas"));
    // Every branch by name, the first set-up's among them, after the sentinel.
    const QStringList filiais = itens(tela->cbbFilial);
    // Just the first three entries are named, as BAIRRO NOVO and CENTRO sort ahead of the branch
    // the set-up made. The count below covers the rest: one entry for each branch row plus the
    // sentinel.
    EXPECT_EQ(filiais.mid(0, 3), (QStringList{QStringLiteral("--ESCOLHA UMA FILIAL"), QStringLiteral("BAIRRO NOVO"),
                                              QStringLiteral("CENTRO")}));
    EXPECT_EQ(filiais.size(), contar(QStringLiteral("SELECT COUNT(*) FROM tbgFilial")) + 1);
    // Fills the three fields and saves, without choosing the operation: the caller presses Inclui
    // or Altera first. Clearing the dialogs makes the messages seen afterwards those of this save
    // alone.
    const auto grava = [tela](int numero, const QString& filial, const QString& descricao) {
        dialogs().shown.clear();
        tela->edtNnSala->setValor(numero);
        tela->cbbFilial->setCurrentIndex(tela->cbbFilial->findText(filial));
        tela->edtDescricao->setText(descricao);
        tela->tbtGravaClick();
    };
    struct Caso {
        int numero;
        QString filial;
        QString mensagem;
        QWidget* foco;
    };
    const QString semFilial = QStringLiteral("--ESCOLHA UMA FILIAL");
    // The third case is wrong twice, number 0 and no branch, and expects the number's message,
    // which fixes the order of the two checks.
    const QList<Caso> recusas = {
        {0, QStringLiteral("CENTRO"), QStringLiteral("O número da sala deve ser maior que zero!"), tela->edtNnSala},
        {-2, QStringLiteral("CENTRO"), QStringLiteral("O número da sala deve ser maior que zero!"), tela->edtNnSala},
        {0, semFilial, QStringLiteral("O número da sala deve ser maior que zero!"), tela->edtNnSala},
        {4, semFilial, QStringLiteral("Informe a filial da sala!"), tela->cbbFilial},
    };
    // One Inclui serves all four cases and the good save after them, since a refused save leaves
    // the screen inserting.
    tela->tbtIncluiClick();
    for (const Caso& c : recusas) {
        SCOPED_TRACE(c.numero);
        grava(c.numero, c.filial, QStringLiteral("Capela"));
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().shown.last().text, c.mensagem);
        EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);
        // focusWidget() gives the child that last took the focus inside the window, so the check
        // does not depend on the window being active.
        EXPECT_EQ(tela->focusWidget(), c.foco);
        EXPECT_EQ(tela->Op, TOperacao::i) << "the insert goes on";
    }
    // The whole table is counted, which also shows that a fresh database starts without rooms.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funSala")), 0);

    grava(4, QStringLiteral("CENTRO"), QStringLiteral("Capela São José"));
    EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().lastMessage().toStdString();
    // After a successful insert ChaveID holds the new record's key, which the later steps use to
    // tell the two rooms apart.
    const int capela = tela->ChaveID;
    ASSERT_GT(capela, 0);
    // Key, number, branch and description all stand in the WHERE, so a count of 1 proves each was
    // stored as typed, accents included.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funSala WHERE idSala = :s AND nnSala = 4 AND idFilial = :f "
                                    "AND dsSala = 'Capela São José'"),
                     {{":s", capela}, {":f", filialA}}),
              1);

    // The same number in the same branch is refused; in another branch it is a room of its own.
    tela->tbtIncluiClick();
    // The description differs on purpose: number and branch alone make a duplicate.
    grava(4, QStringLiteral("CENTRO"), QStringLiteral("Outra"));
    // The message is the frame's text for the operation, a blank line and the procedure's reason.
    // A refused change has the same form with "Alterar" in place of "Inserir".
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Tentativa de Inserir falhou!\n\n") + QString::fromUtf8(exq::salas::kSalaRepetida));
    EXPECT_EQ(tela->Op, TOperacao::i);
    grava(4, QStringLiteral("BAIRRO NOVO"), QStringLiteral("Outra"));
    EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().lastMessage().toStdString();
    const int outra = tela->ChaveID;
    EXPECT_NE(outra, capela);

    // Changing the second room onto the first's branch is refused as well; its own number is not.
    naLinha(tela, outra);
    tela->tbtAlteraClick();
    EXPECT_EQ(tela->edtNnSala->Valor(), 4);
    EXPECT_EQ(tela->cbbFilial->currentText(), QStringLiteral("BAIRRO NOVO"));
    grava(4, QStringLiteral("CENTRO"), QStringLiteral("Outra"));
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Tentativa de Alterar falhou!\n\n") + QString::fromUtf8(exq::salas::kSalaRepetida));
    // Number and branch are the ones this room already has, so the duplicate check must leave out
    // the row being changed. Otherwise no room could have only its description edited.
    grava(4, QStringLiteral("BAIRRO NOVO"), QStringLiteral("Sala Nova"));
    EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().lastMessage().toStdString();
    // Still two rooms numbered 4, one in each branch: the change updated its row and the refused
    // saves added none.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funSala WHERE nnSala = 4")), 2);
}

// "Número da Sala" finds that number in every branch and refuses letters with a message;
// "Descrição" finds a part of the text without regard to case and accents, an apostrophe and
// "%" taken as they are.
TEST_P(SalasVelorio, RoomSearchesByNumberAndByPartOfTheDescription)
{
    // Number 3 exists in both branches and 13 contains a 3, so a search for 3 has to match the
    // whole number and ignore the branch.
    sala(filialA, 3, QStringLiteral("Sala D'Água"));
    sala(filialB, 3, QStringLiteral("Capela 100% climatizada"));
    sala(filialA, 13, QStringLiteral("Sala d'agua nova"));
    sala(filialB, 1, QStringLiteral("Capela"));
    auto* tela = abreCadSala();
    // BAIRRO NOVO gives 1 and 3, then CENTRO gives 3 and 13, although CENTRO was created first.
    EXPECT_EQ(coluna(tela->QRY, QStringLiteral("nnSala")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("13")}))
        << "by branch, then number";
    struct Caso {
        int item;
        QString texto;
        QStringList descricoes; // in the list's order
        QString mensagem;
    };
    // " 3 " is trimmed and finds both rooms numbered 3 but not 13, while "3a" is refused rather
    // than read as 3. D'AGUA finds "D'Água" and "d'agua". "_" finds nothing because it is taken
    // literally; as a LIKE wildcard it would match all four descriptions.
    const QList<Caso> casos = {
        {TfrmCadSala::NumeroSala,
         QStringLiteral(" 3 "),
         {QStringLiteral("Capela 100% climatizada"), QStringLiteral("Sala D'Água")},
         {}},
        {TfrmCadSala::NumeroSala,
         QStringLiteral("3a"),
         {},
         QStringLiteral("Informe um número para pesquisar por \"Número da Sala\".")},
        {TfrmCadSala::NumeroSala,
         QStringLiteral("tres"),
         {},
         QStringLiteral("Informe um número para pesquisar por \"Número da Sala\".")},
        {TfrmCadSala::Descricao,
         QStringLiteral("D'AGUA"),
         {QStringLiteral("Sala D'Água"), QStringLiteral("Sala d'agua nova")},
         {}},
        {TfrmCadSala::Descricao, QStringLiteral("100%"), {QStringLiteral("Capela 100% climatizada")}, {}},
        {TfrmCadSala::Descricao, QStringLiteral("_"), {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // The list opens with the screen, so it is closed before each search. That way an inactive
        // list after a refusal shows that the search never reached the database.
        tela->QRY->Close();
        dialogs().shown.clear();
        busca(tela, c.item, c.texto);
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(dialogs().lastMessage(), c.mensagem);
            EXPECT_FALSE(tela->QRY->Active()) << "nothing searched";
            continue;
        }
        EXPECT_EQ(coluna(tela->QRY, QStringLiteral("dsSala")), c.descricoes);
    }
}

// The order is picked in the order screen; the checks run in the screen's order, each with its
// field focused; a blank vacated date is stored as Null and a half-typed one refused; the room
// list holds every branch's rooms, branch first.
TEST_P(SalasVelorio, OccupationChecksInOrderAndTheVacatedDate)
{
    // The blanks around the description are there to show that the room list trims them: the entry
    // reads "BAIRRO NOVO - 2 - Capela Azul".
    sala(filialB, 2, QStringLiteral("  Capela Azul  "));
    const int doCentro = sala(filialA, 1, QStringLiteral("Capela"));
    const int idOS = ordem(7001, QStringLiteral("José D'Ávila"));
    auto* tela = abreSalaOS();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Sala / OS"));
    EXPECT_EQ(itens(tela->cbbSala),
              (QStringList{QStringLiteral("-- SELECIONE UMA SALA --"), QStringLiteral("BAIRRO NOVO - 2 - Capela Azul"),
                           QStringLiteral("CENTRO - 1 - Capela")}));
    // The wake date starts at the pinned clock's day, both when the screen opens and again after
    // Inclui.
    EXPECT_EQ(tela->medtData->Texto(), QStringLiteral("10/03/2026"));
    EXPECT_TRUE(tela->edtOS->isReadOnly());

    tela->tbtIncluiClick();
    ASSERT_EQ(tela->Op, TOperacao::i);
    EXPECT_EQ(tela->medtData->Texto(), QStringLiteral("10/03/2026"));
    struct Caso {
        bool sala;
        bool ordem;
        QString velorio;
        QString desocupada;
        QString mensagem;
        QWidget* foco;
    };
    // The first case is wrong in all four fields and each of the next two corrects one more, so
    // the message shows which check comes first: room, order, wake date, vacated date. A full but
    // impossible date, 31/02/2026, gets the same answer as a blank one.
    const QList<Caso> casos = {
        {false, false, QStringLiteral("  /  /    "), QStringLiteral("12/"), QStringLiteral("Informe a sala!"),
         tela->cbbSala},
        {true, false, QStringLiteral("  /  /    "), QStringLiteral("12/"), QStringLiteral("Informe a OS!"),
         tela->edtOS},
        {true, true, QStringLiteral("  /  /    "), QStringLiteral("12/"), QStringLiteral("Informe a data!"),
         tela->medtData},
        {true, true, QStringLiteral("31/02/2026"), QString(), QStringLiteral("Informe a data!"), tela->medtData},
        {true, true, QStringLiteral("10/03/2026"), QStringLiteral("12/03/"),
         QStringLiteral("A data de desocupação digitada é inválida!"), tela->edtDtDesocupada},
        {true, true, QStringLiteral("10/03/2026"), QStringLiteral("32/03/2026"),
         QStringLiteral("A data de desocupação digitada é inválida!"), tela->edtDtDesocupada},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        dialogs().shown.clear();
        // Index 0 is the sentinel, which counts as no room chosen.
        tela->cbbSala->setCurrentIndex(c.sala ? tela->cbbSala->findText(QStringLiteral("CENTRO - 1 - Capela")) : 0);
        // The order is picked once, in the third case, and stays on the screen for the later ones,
        // since a refused save keeps what was entered.
        if (c.ordem && tela->idOS == 0) {
            ASSERT_TRUE(EscolheNaConsulta(idOS, [tela] { tela->btnOSClick(); }));
            EXPECT_EQ(tela->edtOS->text(), QStringLiteral("7001 - José D'Ávila"));
        }
        tela->medtData->setTexto(c.velorio);
        tela->edtDtDesocupada->setTexto(c.desocupada);
        tela->tbtGravaClick();
        // Exactly one message even when several fields are wrong: the first failed check ends the
        // save.
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().lastMessage(), c.mensagem);
        EXPECT_EQ(tela->focusWidget(), c.foco);
        EXPECT_EQ(tela->Op, TOperacao::i);
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funSalaOS")), 0);

    // A vacated date left blank is stored as Null.
    dialogs().shown.clear();
    // Only this field needs correcting. The last case left 32/03/2026 here, and a valid room,
    // order and wake date of 10/03/2026 in the others.
    tela->edtDtDesocupada->setTexto(QStringLiteral("  /  /    "));
    tela->tbtGravaClick();
    EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().lastMessage().toStdString();
    const int ocupada = tela->ChaveID;
    ASSERT_GT(ocupada, 0);
    {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idSala, idOS, dtVelorio, dtDesocupada FROM funSalaOS "
                                        "WHERE idSalaOS = :o"),
                         {{":o", ocupada}});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer(QStringLiteral("idSala")), doCentro);
        EXPECT_EQ(q.integer(QStringLiteral("idOS")), idOS);
        // The field holds a day without a time, so the wake is stored at midnight.
        EXPECT_EQ(exq::db::asDateTime(q.value(QStringLiteral("dtVelorio"))),
                  QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        EXPECT_TRUE(exq::db::isNull(q.value(QStringLiteral("dtDesocupada"))));
    }
    // Changed with the date the room was vacated; a second occupation of the same room on the
    // same day is stored as well.
    naLinha(tela, ocupada);
    tela->tbtAlteraClick();
    EXPECT_EQ(tela->idOS, idOS);
    EXPECT_EQ(tela->edtOS->text(), QStringLiteral("7001 - José D'Ávila"));
    EXPECT_EQ(tela->cbbSala->currentText(), QStringLiteral("CENTRO - 1 - Capela"));
    // A Null vacated date comes back as the empty mask, the same text that is stored as Null on
    // saving.
    EXPECT_EQ(tela->edtDtDesocupada->Texto(), QStringLiteral("  /  /    "));
    tela->edtDtDesocupada->setTexto(QStringLiteral("11/03/2026"));
    tela->tbtGravaClick();
    EXPECT_TRUE(dialogs().shown.isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(exq::db::asDate(db().scalar(QStringLiteral("SELECT dtDesocupada FROM funSalaOS WHERE idSalaOS = :o"),
                                          {{":o", ocupada}})),
              QDate(2026, 3, 11));
    // Written through the procedure, so it is the database, and not just the screen, that accepts
    // a second wake in the room on that day.
    ocupacao(doCentro, ordem(7002, QStringLiteral("Maria")), QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funSalaOS WHERE idSala = :s"), {{":s", doCentro}}), 2);

    // A new occupation names no order until one is picked.
    tela->tbtIncluiClick();
    EXPECT_EQ(tela->idOS, 0);
    EXPECT_TRUE(tela->edtOS->text().isEmpty());
}

// The procedures refuse what the screen checks, for a caller that skips the screen.
TEST_P(SalasVelorio, OccupationProceduresRefuseMissingRoomOrderOrDate)
{
    const int s = sala(filialA, 1);
    const int idOS = ordem(7101, QStringLiteral("Ana"));
    struct Caso {
        int sala, os;
        QVariant velorio;
        const char* motivo;
    };
    // Room and order are each tried as 0 and as a key 100 above the only one created here, so a
    // key that matches no row is refused with the same reason as one not given. The date is tried
    // as Null.
    const QList<Caso> casos = {
        {0, idOS, agora(), exq::salas::kInformeSala},    {s + 100, idOS, agora(), exq::salas::kInformeSala},
        {s, 0, agora(), exq::salas::kInformeOS},         {s, idOS + 100, agora(), exq::salas::kInformeOS},
        {s, idOS, QVariant(), exq::salas::kInformeData},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo);
        exq::db::StoredProc sp(db(), QString::fromLatin1(exq::salas::kSPIfunSalaOS));
        sp.setParam(QStringLiteral("@idSala"), c.sala)
            .setParam(QStringLiteral("@idOS"), c.os)
            .setParam(QStringLiteral("@dtVelorio"), c.velorio)
            .setParam(QStringLiteral("@dtDesocupada"), QVariant());
        sp.ExecProc();
        // A refusal returns -1, where the fixture's helpers expect 1 for success, and the reason
        // is read from the same StoredProc.
        EXPECT_EQ(sp.Retorno(), -1);
        EXPECT_EQ(exq::db::refusalReason(sp), QString::fromUtf8(c.motivo));
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funSalaOS")), 0);
}

// "Sala" and "OS" find a part of the number; "Data do Velório" the whole day, from its first
// instant to the next day's, and a date that is not one is refused; the newest wake first.
TEST_P(SalasVelorio, OccupationSearchesByRoomOrderAndTheWholeWakeDay)
{
    const int s1 = sala(filialA, 1);
    const int s12 = sala(filialB, 12);
    // The four wakes sit on the edges of 10 March: A one minute before it, B at its first instant,
    // C in its last second and D at the first instant of the 11th.
    const int a = ocupacao(s1, ordem(8100, QStringLiteral("A")), QDateTime(QDate(2026, 3, 9), QTime(23, 59)));
    const int b = ocupacao(s12, ordem(8201, QStringLiteral("B")), QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    const int c = ocupacao(s1, ordem(9100, QStringLiteral("C")), QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59)));
    const int d = ocupacao(s12, ordem(8300, QStringLiteral("D")), QDateTime(QDate(2026, 3, 11), QTime(0, 0)));
    auto* tela = abreSalaOS();
    // Reads the keys in the list's order, so each comparison checks the sorting as well as which
    // wakes were found.
    const auto chaves = [tela] {
        QList<int> lidas;
        for (int i = 0; i < tela->QRY->rowCount(); ++i)
            lidas << tela->QRY->value(i, QStringLiteral("idSalaOS")).toInt();
        return lidas;
    };
    EXPECT_EQ(chaves(), (QList<int>{d, c, b, a}));
    struct Caso {
        int item;
        QString texto;
        QList<int> ocupacoes;
        QString mensagem;
    };
    // Room "1" is part of both 1 and 12, so all four come back, while "12" leaves D and B. Order
    // "81" is found in 8100 alone, and "00" in 8300, 9100 and 8100 but not in 8201. The date takes
    // B and C and leaves out A and D, its neighbours on either side.
    const QList<Caso> casos = {
        {TfrmSalaOS::Sala, QStringLiteral("1"), {d, c, b, a}, {}},
        {TfrmSalaOS::Sala, QStringLiteral("12"), {d, b}, {}},
        {TfrmSalaOS::OS, QStringLiteral("81"), {a}, {}},
        {TfrmSalaOS::OS, QStringLiteral("00"), {d, c, a}, {}},
        {TfrmSalaOS::DataVelorio, QStringLiteral("10/03/2026"), {c, b}, {}},
        {TfrmSalaOS::DataVelorio, QStringLiteral("31/02/2026"), {}, QStringLiteral("Informe uma data válida!")},
        {TfrmSalaOS::DataVelorio, QStringLiteral("10/03/"), {}, QStringLiteral("Informe uma data válida!")},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto.toStdString());
        tela->QRY->Close();
        dialogs().shown.clear();
        // The steps of busca are written out here so that the mask can be checked between choosing
        // the item and setting the text.
        tela->cmbLocalizaPor->setCurrentIndex(k.item);
        // Only the wake date puts an input mask on the search field; room and order numbers are
        // typed freely.
        EXPECT_EQ(tela->EdtTextoLocaliza->inputMask().isEmpty(), k.item != TfrmSalaOS::DataVelorio);
        tela->EdtTextoLocaliza->setText(k.texto);
        tela->BtnLocalizaClick();
        if (!k.mensagem.isEmpty()) {
            EXPECT_EQ(dialogs().lastMessage(), k.mensagem);
            EXPECT_FALSE(tela->QRY->Active());
            continue;
        }
        EXPECT_EQ(chaves(), k.ocupacoes);
    }
}

// A room that held a wake, and a wake with visitors' entries, are not deleted: the frame's
// failure, and every row stays. Free ones are deleted.
TEST_P(SalasVelorio, DeletionsKeepEveryWakeAndEveryEntry)
{
    const int livre = sala(filialA, 1);
    const int usada = sala(filialA, 2);
    // Both wakes are in the same room and differ only in the visitor's entry added below, so that
    // entry alone decides which one can be deleted.
    const int comVisitas = ocupacao(usada, ordem(7301, QStringLiteral("A")), agora());
    const int semVisitas = ocupacao(usada, ordem(7302, QStringLiteral("B")), agora());
    visitante(comVisitas, QStringLiteral("Carlos"), QStringLiteral("85 99999-0000"), QStringLiteral("Força"));

    auto* salas = abreCadSala();
    for (const int s : {usada, livre}) {
        naLinha(salas, s);
        dialogs().shown.clear();
        // The answer is queued before the click because the confirmation is asked and answered
        // inside tbtExcluiClick.
        dialogs().answers.enqueue(mrYes);
        salas->tbtExcluiClick();
        EXPECT_EQ(dialogs().lastMessage(), s == usada ? QStringLiteral("Tentativa de Excluir falhou!") : QString());
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funSala")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funSala WHERE idSala = :s"), {{":s", usada}}), 1);

    auto* ocupacoes = abreSalaOS();
    // The wake with the entry is tried first, so the one after it also shows that a failed
    // deletion does not block the next.
    for (const int o : {comVisitas, semVisitas}) {
        naLinha(ocupacoes, o);
        dialogs().shown.clear();
        dialogs().answers.enqueue(mrYes);
        ocupacoes->tbtExcluiClick();
        EXPECT_EQ(dialogs().lastMessage(),
                  o == comVisitas ? QStringLiteral("Tentativa de Excluir falhou!") : QString());
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funSalaOS")), 1);
    EXPECT_EQ(
        contar(QStringLiteral("SELECT COUNT(*) FROM funAutoAtendimento WHERE idSalaOS = :o"), {{":o", comVisitas}}), 1);
    // The screen gives only the frame's general failure, so the procedure is called directly to
    // read its own reason. The room still holds the wake that could not be deleted.
    exq::db::StoredProc sp(db(), QString::fromLatin1(exq::salas::kSPDfunSala));
    sp.setParam(QStringLiteral("@idSala"), usada);
    sp.ExecProc();
    EXPECT_EQ(exq::db::refusalReason(sp), QStringLiteral("A sala possui ocupações e não pode ser excluída!"));
}

// A granted deletion of an order takes its occupations and their visitors' entries; another
// order's stay.
TEST_P(SalasVelorio, AGrantedOrderDeletionTakesItsWakesAndTheirEntries)
{
    const int s = sala(filialA, 1);
    const int vai = ordem(7401, QStringLiteral("Vai"));
    const int fica = ordem(7402, QStringLiteral("Fica"));
    // The order to be removed gets two wakes, in rooms of different branches, with one entry each,
    // so the deletion has to reach more than one occupation.
    for (const int o : {ocupacao(s, vai, agora()), ocupacao(sala(filialB, 5), vai, agora())})
        visitante(o, QStringLiteral("Visitante"), QString(), QStringLiteral("Mensagem"));
    // The order that stays shares room s with the removed one, which shows that the deletion goes
    // by order and not by room.
    visitante(ocupacao(s, fica, agora()), QStringLiteral("Outro"), QString(), QStringLiteral("Fica"));
    // An ASSERT, because the counts below mean nothing unless the deletion was granted.
    ASSERT_EQ(removeOrdem(vai), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS = :o"), {{":o", vai}}), 0);
    // Three occupations before, one after; the next count shows that it belongs to the order that
    // stayed.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funSalaOS")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funSalaOS WHERE idOS = :o"), {{":o", fica}}), 1);
    // One of the three entries is left. Entries have no order of their own and are tied to it only
    // through idSalaOS.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funAutoAtendimento")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM funSala")), 2) << "the rooms stay";
}

// TEST_P bodies run only once their suite is instantiated. This line does it for the whole class,
// so a new TEST_P of SalasVelorio needs no line of its own.
EXQ_INSTANTIATE_DB_TEST(SalasVelorio);

} // namespace
