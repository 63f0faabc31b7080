/*
 * Exercises the pending-item screens against the test database: what they list, how many warnings
 * are left, and when closing them ends the program. A test writes a row of warning counters for
 * one kind of item, adds the rows that make something pending, and has the factory build the
 * screen of that kind. CarregaPendencias then reads both, stores the counters back and fills the
 * list and labels, so the rows and the notify-only flag have to be in place before it runs.
 * Results are read from the widgets, the counter row and the session object Local.
 */
#include "tests/shell/mainwindow/MainWindowFixture.h"

#include "core/uClasses.h"
#include "shell/mainwindow/ufrmPendencias.h"

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>

using exq::mainwindow::CriaTelaDePendencia;
using exq::mainwindow::TfrmPendenciaBase;

namespace exq::test {
namespace {

// Logs a user in and pins the database clock to 10 March 2026, 09:00, so that ages in days come
// out the same on each run. The helpers write rows for that user and branch.
class BlockersTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A skip in the base SetUp merely returns from that function, so it has to be asked for
        // here; otherwise the login would run on a set-up the base gave up on.
        if (IsSkipped())
            return;
        idUsuario = entra();
        agora = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
        db().pinClock(agora);
    }
    // Returns the key that contadores() takes to read the row back. `visto` is how many warnings
    // were already shown, `bloqueia` how many are allowed, with 0 leaving that to the general
    // parameter, and `dias` the days of grace.
    int aviso(int tipo, bool apenasNotifica, int visto, int bloqueia, int dias = 0)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO segUsuarioBloqueioAvisos (idUsuario, idTipoAviso, "
                                   "flApenasNotifica, qtVisto, qtBloqueia, nnQtdDias) VALUES (:u, :t, :n, :v, :b, "
                                   ":d) RETURNING idBloqueio"),
                    {{":u", idUsuario},
                     {":t", tipo},
                     {":n", apenasNotifica ? 1 : 0},
                     {":v", visto},
                     {":b", bloqueia},
                     {":d", dias}})
            .toInt();
    }
    QPair<int, int> contadores(int idBloqueio)
    {
        return {db().scalar(QStringLiteral("SELECT qtVisto FROM segUsuarioBloqueioAvisos WHERE idBloqueio = :id"),
                            {{":id", idBloqueio}})
                    .toInt(),
                db().scalar(QStringLiteral("SELECT qtBloqueia FROM segUsuarioBloqueioAvisos WHERE idBloqueio = :id"),
                            {{":id", idBloqueio}})
                    .toInt()};
    }
    int pessoa(const QString& nome)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa) VALUES (:n) RETURNING idPessoa"), {{":n", nome}})
            .toInt();
    }
    // An order of the user's branch (registering) and of `destino`.
    void ordem(int cdOS, int status, const QDateTime& dtOS, const QDateTime& executada, int destino = 0)
    {
        // A `destino` of 0 and an invalid `executada` are bound as an empty QVariant, which the
        // database receives as NULL: no destination branch, or an order without execution date.
        db().exec(QStringLiteral("INSERT INTO funOS (cdOS, dtOS, idStatusOS, idPessoaSolicitante, idPessoaFalecida, "
                                 "idFilialCadastro, idFilialDestino, dtExecutada) VALUES (:cd, :dt, :st, :s, :f, "
                                 ":fc, :fd, :ex)"),
                  {{":cd", cdOS},
                   {":dt", dtOS},
                   {":st", status},
                   {":s", pessoa(QStringLiteral("SOLICITANTE"))},
                   {":f", pessoa(QStringLiteral("FALECIDO"))},
                   {":fc", filial},
                   {":fd", destino > 0 ? QVariant(destino) : QVariant()},
                   {":ex", executada.isValid() ? QVariant(executada) : QVariant()}});
    }
    // A stock place of the user's branch that the user keeps, holding one item.
    struct LocalComItem {
        int local;
        int item;
        int itemLocal;
    };
    LocalComItem localDoUsuario(const QString& nmLocal, const QString& nmItem)
    {
        // The inserts use keys returned by earlier ones, so their order is fixed: the place, its
        // link to the user, the item, then the item in the place.
        const int local = db().scalar(QStringLiteral("INSERT INTO estLocal (nmLocal, idFilial) VALUES (:n, :f) "
                                                     "RETURNING idLocal"),
                                      {{":n", nmLocal}, {":f", filial}})
                              .toInt();
        db().exec(QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) VALUES (:u, :l)"),
                  {{":u", idUsuario}, {":l", local}});
        const int item =
            db().scalar(QStringLiteral("INSERT INTO estItem (nmItem) VALUES (:n) RETURNING idItem"), {{":n", nmItem}})
                .toInt();
        const int itemLocal = db().scalar(QStringLiteral("INSERT INTO estItemLocal (idItem, idLocal) VALUES (:i, :l) "
                                                         "RETURNING idItemLocal"),
                                          {{":i", item}, {":l", local}})
                                  .toInt();
        return {local, item, itemLocal};
    }
    // n transfers of stock to a place of the user.
    void transferencias(int n)
    {
        // The same place holds the item and receives the movement. A second call in one test would
        // make another ALMOX.
        const auto [local, item, itemLocal] = localDoUsuario(QStringLiteral("ALMOX"), QStringLiteral("URNA"));
        for (int i = 0; i < n; ++i)
            db().exec(QStringLiteral("INSERT INTO estMovimento (idTipoMovimento, idItemLocal, idLocalTransferencia, "
                                     "dtMovimento) VALUES (50, :il, :l, :dt)"),
                      {{":il", itemLocal}, {":l", local}, {":dt", agora.addDays(-i)}});
    }
    std::unique_ptr<TfrmPendenciaBase> tela(int tipo, bool apenasNotifica = false)
    {
        // The unique_ptr owns the screen from here on. The flag is the screen's own, apart from
        // the column aviso() writes: tela(2, true) behaves as notify-only although its row was
        // inserted with 0.
        std::unique_ptr<TfrmPendenciaBase> frm(CriaTelaDePendencia(tipo));
        frm->flApenasNotifica = apenasNotifica;
        return frm;
    }

    int idUsuario = 0;
    QDateTime agora;
};

// The row has qtBloqueia 0, so parameter 9044 supplies the limit. Loading raises qtVisto from 0 to
// 1 and stores the 2 in the row: 2 - 1 = 1 warning is left, and the counters read (1, 2).
TEST_P(BlockersTest, GeneralNumberAppliesWhenTheRowHasNoneAndIsStoredBack)
{
    parametroInteiro(9044, 2);
    const int id = aviso(1, false, 0, 0);
    transferencias(1);
    auto frm = tela(1);
    ASSERT_TRUE(frm->CarregaPendencias());
    EXPECT_EQ(frm->lsvPendencias->topLevelItemCount(), 1);
    EXPECT_EQ(frm->lsvPendencias->topLevelItem(0)->text(1), QStringLiteral("ALMOX - CENTRO"));
    EXPECT_EQ(frm->lsvPendencias->topLevelItem(0)->text(3), QStringLiteral("TRANSFERÊNCIA"));
    EXPECT_EQ(frm->lblMensagem->text(),
              QStringLiteral("Existem 1 pendência de aceite. Acesse o sistema RODERIRUDOR para aceitar."));
    EXPECT_EQ(frm->lblAviso->text(), QStringLiteral("Falta 1 aviso antes do bloqueio do sistema!"));
    EXPECT_EQ(contadores(id), qMakePair(1, 2));
    // Loading with something pending also marks the session as limited; the clock tests set this
    // same flag to test the time limit.
    EXPECT_TRUE(Local->flLimitaExequorioGestorPendencias);
    EXPECT_FALSE(frm->EncerraAoFechar());
}

// The load counts itself before working out what is left: 3 - (0 + 1) = 2, then 3 - (1 + 1) = 1,
// then 3 - (2 + 1) = 0. Reaching 0 still lets the user go on; the program ends on the load after
// that, which finds 3 of 3 already used.
TEST_P(BlockersTest, RemainingWarningsAndTheEndOfTheProgram)
{
    struct Caso {
        int visto, bloqueia;
        const char* aviso;
        bool encerra;
    };
    const Caso casos[] = {
        {0, 3, "Faltam 2 avisos antes do bloqueio do sistema!", false},
        {1, 3, "Falta 1 aviso antes do bloqueio do sistema!", false},
        {2, 3, "Faltam 0 avisos antes do bloqueio do sistema!", false},
        {3, 3, "ATENÇÃO! O SISTEMA SERÁ FECHADO!", true},
    };
    transferencias(2);
    for (const Caso& c : casos) {
        // The load of the turn before changed qtVisto, so each case starts from a counter row of
        // its own.
        db().exec(QStringLiteral("DELETE FROM segUsuarioBloqueioAvisos"));
        aviso(1, false, c.visto, c.bloqueia);
        auto frm = tela(1);
        ASSERT_TRUE(frm->CarregaPendencias());
        EXPECT_EQ(frm->lblMensagem->text(),
                  QStringLiteral("Existem 2 pendências de aceite. Acesse o sistema RODERIRUDOR para aceitar."));
        EXPECT_EQ(frm->lblAviso->text(), QString::fromUtf8(c.aviso)) << c.visto;
        EXPECT_EQ(frm->EncerraAoFechar(), c.encerra) << c.visto;
    }
}

TEST_P(BlockersTest, ClosingAnExceededScreenEndsTheProgram)
{
    aviso(1, false, 3, 3);
    transferencias(1);
    auto frm = tela(1);
    // Registered before VerificaPendencias, which does not return until its modal screen is
    // closed. The class name selects the screen of kind 1, and that is what makes the static_cast
    // valid.
    quandoAbrirModal("exq::mainwindow::TfrmPendenciaTransferenciaEstoque",
                     [](QWidget* w) { static_cast<TfrmPendenciaBase*>(w)->btnOKClick(); });
    frm->VerificaPendencias();
    EXPECT_EQ(encerramentos, 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(
        QStringLiteral("O Sistema será fechado!\nVá ao sistema RODERIRUDOR e faça o aceite das transferências")));
}

// The row is far past its limit, 5 seen of 1 allowed, so a screen that counted would end the
// program. Here the item is listed, while both labels report 0 and the counters and the session
// flag stay as they were.
TEST_P(BlockersTest, NotifyOnlyShowsTheListButNeverCountsOrBlocks)
{
    const int id = aviso(1, true, 5, 1);
    transferencias(1);
    auto frm = tela(1, true);
    ASSERT_TRUE(frm->CarregaPendencias());
    EXPECT_EQ(frm->lsvPendencias->topLevelItemCount(), 1);
    EXPECT_EQ(frm->lblAviso->text(), QStringLiteral("Faltam 0 avisos antes do bloqueio do sistema!"));
    EXPECT_EQ(frm->lblMensagem->text(),
              QStringLiteral("Existem 0 pendências de aceite. Acesse o sistema RODERIRUDOR para aceitar."));
    EXPECT_EQ(contadores(id), qMakePair(5, 1));
    EXPECT_FALSE(Local->flLimitaExequorioGestorPendencias);
    EXPECT_FALSE(frm->EncerraAoFechar());
}

// Kind 2 has no rows, so the load returns false, yet it still writes: qtVisto falls from 3 to 0,
// and qtBloqueia takes the 4 of parameter 9044 in place of the row's own 1.
TEST_P(BlockersTest, AStartWithoutPendingItemsResetsTheCount)
{
    parametroInteiro(9044, 4);
    const int id = aviso(2, false, 3, 1);
    auto frm = tela(2);
    EXPECT_FALSE(frm->CarregaPendencias());
    EXPECT_EQ(contadores(id), qMakePair(0, 4));
    EXPECT_FALSE(Local->flLimitaExequorioGestorPendencias);

    // Notify-only: nothing written.
    db().exec(QStringLiteral("UPDATE segUsuarioBloqueioAvisos SET qtVisto = 3, qtBloqueia = 1"));
    auto notifica = tela(2, true);
    EXPECT_FALSE(notifica->CarregaPendencias());
    EXPECT_EQ(contadores(id), qMakePair(3, 1));
}

// Order 101 reaches the user twice: through the registering branch, which is their own, and
// through the destination NORTE, which segVisibilidadeFilial lets them see. The single row
// expected means that the duplicate has to be dropped.
TEST_P(BlockersTest, AnOrderSeenThroughTwoBranchesCountsOnce)
{
    const int outra = Cadastro(db()).filial(QStringLiteral("NORTE"));
    db().exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:u, :f)"),
              {{":u", idUsuario}, {":f", outra}});
    aviso(5, false, 0, 3);
    // Status 2 and an execution 6 days back make an order pending for kind 5; the next two each
    // break one of these conditions.
    ordem(101, 2, agora.addDays(-10), agora.addDays(-6), outra);
    ordem(102, 2, agora.addDays(-10), agora.addDays(-4)); // executed less than 5 days ago
    ordem(103, 1, agora.addDays(-10), agora.addDays(-6)); // not executed
    auto frm = tela(5);
    ASSERT_TRUE(frm->CarregaPendencias());
    ASSERT_EQ(frm->lsvPendencias->topLevelItemCount(), 1);
    EXPECT_EQ(frm->lsvPendencias->topLevelItem(0)->text(0), QStringLiteral("101"));
    EXPECT_EQ(frm->lsvPendencias->topLevelItem(0)->text(1), agora.addDays(-10).toString(QStringLiteral("dd/MM/yyyy")));
}

// Kind 6 warns without blocking: the counters are past the limit, 5 seen of 2, yet the warning
// label stays empty and closing does not end the program.
TEST_P(BlockersTest, OpenOrdersNeverEndTheProgram)
{
    aviso(6, false, 5, 2);
    ordem(201, 1, agora.addDays(-6), {});
    // Midnight of 5 March lies 5 days and 9 hours before the pinned clock. Leaving it out means
    // that calendar days are counted, 10 - 5 = 5, and that an order is late from 6 on.
    ordem(202, 1, QDateTime(agora.date().addDays(-5), QTime(0, 0)), {}); // exactly 5 days: not late
    auto frm = tela(6);
    ASSERT_TRUE(frm->CarregaPendencias());
    EXPECT_EQ(frm->lsvPendencias->topLevelItemCount(), 1);
    EXPECT_EQ(frm->lblMensagem->text(),
              QStringLiteral("Existem 1 OS com status ABERTA há mais de 5 dias. Acesse o EXEQUORIO para alterar."));
    EXPECT_TRUE(frm->lblAviso->text().isEmpty());
    EXPECT_FALSE(frm->EncerraAoFechar());
}

// Every kind's query finds its pending items on both engines.
TEST_P(BlockersTest, EveryKindFindsItsPendingItems)
{
    const auto [local, item, itemLocal] = localDoUsuario(QStringLiteral("DEP"), QStringLiteral("CAMISA"));
    // 1: an excluded transfer of an item at the user's place.
    const int mov = db().scalar(QStringLiteral("INSERT INTO estMovimento (idTipoMovimento, idItemLocal, "
                                               "idLocalTransferencia, dtMovimento) VALUES (50, :il, NULL, :dt) "
                                               "RETURNING idMovimento"),
                                {{":il", itemLocal}, {":dt", agora}})
                        .toInt();
    db().exec(QStringLiteral("INSERT INTO estMovimentoTransferenciaExclusao (idMovimento) VALUES (:m)"), {{":m", mov}});
    // 2: a vehicle sent to the user's branch.
    const int veiculo =
        db().scalar(QStringLiteral("INSERT INTO frtVeiculo (nnVeiculo, dsPlaca) VALUES (' 12 ', 'ABC1D23') "
                                   "RETURNING idVeiculo"))
            .toInt();
    db().exec(QStringLiteral("INSERT INTO frtTransferenciaVeiculo (idVeiculo, idFilialSaida, idFilialEntrada, "
                             "dtTransferencia) VALUES (:v, :f, :f2, :dt)"),
              {{":v", veiculo}, {":f", filial}, {":f2", filial}, {":dt", agora}});
    // 3: an asset sent to the user's place.
    const int patrimonio = db().scalar(QStringLiteral("INSERT INTO estPatrimonio (dsDescricao, cdEtiqueta, vlValor) "
                                                      "VALUES ('MESA', 'E1', 123456) RETURNING idPatrimonio"))
                               .toInt();
    // Both places are the same, hence DEP twice in the expected row. The value 123456 is in
    // hundredths and shows as 1.234,56.
    db().exec(QStringLiteral("INSERT INTO estTransferencia (idPatrimonio, idUsuarioCadastro, idLocalSaida, "
                             "idLocalEntrada, cdStatus, dtCadastro) VALUES (:p, :u, :l, :l2, 0, :dt)"),
              {{":p", patrimonio}, {":u", idUsuario}, {":l", local}, {":l2", local}, {":dt", agora}});
    // 4: a uniform sent to the user's place, not received.
    const int funcionario = db().scalar(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario) "
                                                       "VALUES ('JOSE') RETURNING idFuncionario"))
                                .toInt();
    const int solicitacao =
        db().scalar(QStringLiteral("INSERT INTO dbFolha.folSolicitacaoFardamento (idFuncionario, "
                                   "dtCadastro) VALUES (:f, :dt) RETURNING idSolicitacaoFardamento"),
                    {{":f", funcionario}, {":dt", agora}})
            .toInt();
    db().exec(
        QStringLiteral("INSERT INTO dbFolha.folFardamentoSolicitacao (idSolicitacaoFardamento, idItem, nnQtd, "
                       "nnQtdEnviada, dtEnviada, idUsuarioEnvia, idLocalMovimento) VALUES (:s, :i, 2, 2, :dt, :u, :l)"),
        {{":s", solicitacao}, {":i", item}, {":dt", agora}, {":u", idUsuario}, {":l", local}});
    // 8: a flower-shop item delivered three days ago, with two days of grace.
    const int componente = db().scalar(QStringLiteral("INSERT INTO floComponente (nmComponente) VALUES ('COROA') "
                                                      "RETURNING idComponente"))
                               .toInt();
    db().exec(QStringLiteral("INSERT INTO floSubComponente (idComponente, idItem) VALUES (:c, :i)"),
              {{":c", componente}, {":i", item}});
    const int pedido = db().scalar(QStringLiteral("INSERT INTO dbTavendra.pedido (idUsuarioPedido, idFilial) "
                                                  "VALUES (:u, :f) RETURNING idPedido"),
                                   {{":u", idUsuario}, {":f", filial}})
                           .toInt();
    db().exec(QStringLiteral("INSERT INTO dbTavendra.OrdemCompra_Pedido (idOrdemCompra, idPedido) VALUES (1, :p)"),
              {{":p", pedido}});
    db().exec(QStringLiteral("INSERT INTO dbTavendra.item_pedido (idPedido, idComponente, qtdItem, qtdEnviado, "
                             "dtConfirmacaoMotorista) VALUES (:p, :c, 3, 3, :dt)"),
              {{":p", pedido}, {":c", componente}, {":dt", agora.addDays(-3)}});

    // The full text of each column, by kind. The vehicle number was stored as ' 12 ' and has to
    // come out trimmed, and the date format differs from kind to kind.
    const QMap<int, QStringList> esperado = {
        {1,
         {agora.toString(QStringLiteral("dd/MM/yyyy HH:mm")), QStringLiteral("DEP - CENTRO"), QStringLiteral("CAMISA"),
          QStringLiteral("EXCLUSÃO")}},
        {2,
         {QStringLiteral("12 - ABC1D23"), QStringLiteral("CENTRO"), QStringLiteral("CENTRO"), QStringLiteral(" "),
          QStringLiteral("10/03/2026 09:00:00")}},
        {3,
         {QStringLiteral("MESA"), QStringLiteral("E1"), QStringLiteral("1.234,56"), QStringLiteral("DEP"),
          QStringLiteral("DEP"), QStringLiteral("10/03/2026 09:00"), QStringLiteral("maria")}},
        {4,
         {QStringLiteral("JOSE"), QStringLiteral("CAMISA"), QStringLiteral("2"), QStringLiteral("2"), QString(),
          QStringLiteral("10/03/2026"), QStringLiteral("10/03/2026"), QStringLiteral("maria"), QString(), QString()}},
        {8,
         {QString::number(pedido), QStringLiteral("CENTRO"), QStringLiteral("COROA"), QStringLiteral("3"),
          QStringLiteral("3"), QStringLiteral("maria")}},
    };
    for (auto it = esperado.begin(); it != esperado.end(); ++it) {
        // Two days of grace are given to each kind, but the rows of kinds 1 to 4 are dated at the
        // pinned instant and are found all the same; of these kinds, the grace holds back 8 alone.
        aviso(it.key(), false, 0, 5, 2);
        auto frm = tela(it.key());
        ASSERT_TRUE(frm->CarregaPendencias()) << it.key();
        ASSERT_EQ(frm->lsvPendencias->topLevelItemCount(), 1) << it.key();
        QStringList linha;
        for (int c = 0; c < frm->lsvPendencias->columnCount(); ++c)
            linha << frm->lsvPendencias->topLevelItem(0)->text(c);
        EXPECT_EQ(linha, it.value()) << it.key();
    }

    // Within the days of grace the flower-shop item is not pending yet.
    db().exec(QStringLiteral("UPDATE segUsuarioBloqueioAvisos SET nnQtdDias = 3 WHERE idTipoAviso = 8"));
    // The age has to exceed the grace: the item is 3 days old, so it was pending with 2 days but
    // is not with 3.
    EXPECT_FALSE(tela(8)->CarregaPendencias());
}

EXQ_INSTANTIATE_DB_TEST(BlockersTest);

} // namespace
} // namespace exq::test
