// The deletion of a debt agreement on both engines, through "Acordos Efetuados" and its
// procedure: the agreement's invoices removed and their boletos cancelled, the invoices it
// replaced live again, the agreement gone with a line in the order's history, in one transaction
// that a paid instalment, a later agreement or a boleto that cannot be cancelled leaves untouched.
#include "service_orders/AcordosEfetuados.h"
#include "service_orders/PagamentoDaParcela.h"
#include "service_orders/Public.h"
#include "tests/service_orders/AcordosEfetuadosFixture.h"
#include "tests/support/Usuarios.h"

#include <latch>
#include <thread>

using exq::test::dialogs;

namespace {

class ExclusaoAcordoOS : public AcordosDaOS {};

TEST_P(ExclusaoAcordoOS, DeletingUndoesTheAgreementAndMakesTheReplacedInvoicesLive)
{
    // 1000,00 open in two invoices; the agreement replaced them with 2 x 487,25 (25,50 off).
    const int f1 = o_->fatura(o_->os, QStringLiteral("001"), QDate(2025, 12, 10), 40000);
    const int f2 = o_->fatura(o_->os, QStringLiteral("002"), QDate(2026, 1, 10), 60000);
    const Acordo a = acordo(o_->os, {48725, 48725}, {f1, f2});
    EXPECT_EQ(totalVivo(o_->os), 97450);
    const int pendente = boleto(a.faturas[0], false);
    const int enviado = boleto(a.faturas[1], true);

    auto tela = abre(cdOS(o_->os));
    seleciona(*tela, 0);
    dialogs().answers.enqueue(mrNo);
    tela->btnExcluirAcordoClick();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")), 1);

    dialogs().answers.enqueue(mrYes);
    tela->btnExcluirAcordoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Acordo Excluído!"));
    EXPECT_EQ(tela->LSV->topLevelItemCount(), 0);
    // The agreement and its links are gone; its invoices removed, the replaced ones live again.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funFaturaAcordoOS")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funFaturaSubstituidaAcordoOS")), 0);
    EXPECT_EQ(flExcluida(a.faturas[0]), 1);
    EXPECT_EQ(flExcluida(a.faturas[1]), 1);
    EXPECT_EQ(flExcluida(f1), 0);
    EXPECT_EQ(flExcluida(f2), 0);
    EXPECT_EQ(totalVivo(o_->os), 100000);
    // Both written to the invoices' history by login.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntFaturaBAK WHERE idFatura = :f AND cdOperacao = 'U' "
                                   "AND nmUsuarioSeguranca = :l"),
                    {{":f", f1}, {":l", Local->nmLogin}}),
              1);
    // The boleto the bank never saw is deleted; the sent one gets its cancellation queued.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM braBoleto WHERE idBoleto = :b"), {{":b", pendente}}), 0);
    EXPECT_EQ(movimentos(enviado), (QStringList{"01", "02"}));
    // The order's history says so, dated by the server.
    exq::db::Query h(db(),
                     QStringLiteral("SELECT dsHistorico, dtHistorico, idPessoa FROM funHistoricoOS WHERE idOs = :os"),
                     {{QStringLiteral(":os"), o_->os}});
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.text(QStringLiteral("dsHistorico")), QStringLiteral("Exclusão do Acordo de OS de 01/12/2026"));
    EXPECT_EQ(h.dateTime(QStringLiteral("dtHistorico")), kAgoraDosAcordos);
    EXPECT_EQ(h.integer(QStringLiteral("idPessoa")), admin_);
    EXPECT_FALSE(h.next());
}

TEST_P(ExclusaoAcordoOS, APaidInstalmentKeepsTheAgreementWhateverTheRights)
{
    const int f1 = o_->fatura(o_->os, QStringLiteral("001"), QDate(2025, 12, 10), 40000);
    const Acordo a = acordo(o_->os, {20000, 20000}, {f1});
    // Paid on a cancelled invoice counts too.
    db().exec(QStringLiteral("UPDATE cntFatura SET vlPago = 20000, flExcluida = 1 WHERE idFatura = :f"),
              {{":f", a.faturas[1]}});
    auto tela = abre(cdOS(o_->os));

    // Nothing selected.
    tela->LSV->clearSelection();
    tela->btnExcluirAcordoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Você deve primeiramente selecionar um acordo"));

    seleciona(*tela, 0);
    tela->btnExcluirAcordoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O acordo possui fatura(s) paga(s). Não é possível excluí-lo"));
    // Without the right the same: the paid check comes first.
    exq::test::NegaOperacoes(db(), {TfrmAcordo::kDireitoExcluir});
    tela->btnExcluirAcordoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O acordo possui fatura(s) paga(s). Não é possível excluí-lo"));
    EXPECT_TRUE(dialogs().answers.isEmpty());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")), 1);
    EXPECT_EQ(flExcluida(f1), 1);

    // The procedure refuses it on its own too.
    const QString erro = exq::service_orders::ExcluiAcordoOS(db(), o_->os, a.id, admin_, QStringLiteral("admin"),
                                                             exq::service_orders::kSssExcluiAcordoOS);
    EXPECT_EQ(erro, QStringLiteral("ERRO AO EXCLUIR O ACORDO: \nNão foi possível remover as faturas do acordo."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")), 1);
}

TEST_P(ExclusaoAcordoOS, WithoutTheRightAnUnpaidAgreementIsRefusedAfterThePaidCheck)
{
    acordo(o_->os, {20000});
    auto tela = abre(cdOS(o_->os));
    exq::test::NegaOperacoes(db(), {TfrmAcordo::kDireitoExcluir});
    seleciona(*tela, 0);
    tela->btnExcluirAcordoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Seu usuário não tem permissão para excluir acordos!"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")), 1);
}

// An invoice a later agreement replaced in turn keeps the earlier agreement: deleting it would
// bring the debt back twice.
TEST_P(ExclusaoAcordoOS, AnAgreementWhoseInvoicesALaterOneReplacedIsKeptAndTheScreenSaysSo)
{
    const int f1 = o_->fatura(o_->os, QStringLiteral("001"), QDate(2025, 12, 10), 40000);
    const Acordo velho = acordo(o_->os, {40000}, {f1}, QDateTime(QDate(2026, 1, 5), QTime(9, 0)), 2);
    const Acordo novo = acordo(o_->os, {40000}, {velho.faturas[0]});
    const int boletoVelho = boleto(velho.faturas[0], false);
    auto tela = abre(cdOS(o_->os));
    ASSERT_EQ(tela->LSV->topLevelItemCount(), 2);
    seleciona(*tela, 0);
    dialogs().answers.enqueue(mrYes);
    tela->btnExcluirAcordoClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("ACONTECEU UM ERRO: \nERRO AO EXCLUIR O ACORDO: \nNão foi possível remover as faturas "
                             "do acordo."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM braBoleto WHERE idBoleto = :b"), {{":b", boletoVelho}}), 1);
    EXPECT_EQ(flExcluida(f1), 1);

    // The later one goes: the earlier agreement's invoice is live again, the first invoice not
    // (the earlier agreement still replaces it).
    seleciona(*tela, 1);
    dialogs().answers.enqueue(mrYes);
    tela->btnExcluirAcordoClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Acordo Excluído!"));
    EXPECT_EQ(flExcluida(novo.faturas[0]), 1);
    EXPECT_EQ(flExcluida(velho.faturas[0]), 0);
    EXPECT_EQ(flExcluida(f1), 1);
    EXPECT_EQ(totalVivo(o_->os), 40000);
}

TEST_P(ExclusaoAcordoOS, AnAgreementOfAnotherOrderOrGoneAnswersMinusTwo)
{
    const Acordo a = acordo(o_->os, {20000});
    const int outra = o_->ordem(o_->solicitante);
    EXPECT_EQ(exq::service_orders::ExcluiAcordoOS(db(), outra, a.id, admin_, QStringLiteral("admin"),
                                                  exq::service_orders::kSssExcluiAcordoOS),
              QStringLiteral("ERRO AO EXCLUIR O ACORDO: \nNão foi possível excluir o Acordo."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")), 1);
    EXPECT_EQ(flExcluida(a.faturas[0]), 0);
}

// A boleto that cannot be cancelled undoes the whole deletion; the screen shows the error.
TEST_P(ExclusaoAcordoOS, ABoletoThatCannotBeCancelledUndoesTheDeletion)
{
    const int f1 = o_->fatura(o_->os, QStringLiteral("001"), QDate(2025, 12, 10), 40000);
    const Acordo a = acordo(o_->os, {20000, 20000}, {f1});
    const int pendente = boleto(a.faturas[0], false);
    // A cancellation queued while the registration still waits: the bank will hear of the
    // boleto, which can then be neither deleted nor cancelled again.
    const int recusado = boleto(a.faturas[1], false);
    db().exec(QStringLiteral("INSERT INTO braBoletoArquivoRemessa (idBoleto, cdMovimento, dtMovimento, "
                             "idUsuarioMovimento) VALUES (:b, '02', :t, 1)"),
              {{":b", recusado}, {":t", kAgoraDosAcordos}});
    auto tela = abre(cdOS(o_->os));
    seleciona(*tela, 0);
    dialogs().answers.enqueue(mrYes);
    tela->btnExcluirAcordoClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ACONTECEU UM ERRO: \n")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM braBoleto WHERE idBoleto = :b"), {{":b", pendente}}), 1);
    EXPECT_EQ(flExcluida(a.faturas[0]), 0);
    EXPECT_EQ(flExcluida(f1), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funHistoricoOS")), 0);
    EXPECT_EQ(tela->LSV->topLevelItemCount(), 1);
}

} // namespace

EXQ_INSTANTIATE_DB_TEST(ExclusaoAcordoOS);

namespace {

// The deletion at this workstation (the program's connection, which it runs on) while another
// settles the agreement's instalment on its own connection, started together.
class ExclusaoAcordoDuasEstacoes : public AcordosDaOS {
protected:
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
};

TEST_P(ExclusaoAcordoDuasEstacoes, AnInstalmentSettledWhileItsAgreementIsDeletedIsNeverBilledTwice)
{
    int apagados = 0, pagos = 0;
    for (int rodada = 0; rodada < 20; ++rodada) {
        SCOPED_TRACE(rodada);
        const int os = o_->ordem(o_->solicitante);
        const int divida = o_->fatura(os, QStringLiteral("001"), QDate(2025, 12, 10), 40000);
        const Acordo a = acordo(os, {40000}, {divida});
        std::latch largada(2);
        QString erroDaBaixa;
        exq::service_orders::ResultadoBaixaRetroativa baixa{};
        std::thread caixa([&] {
            try {
                exq::db::Connection conn(QStringLiteral("caixa"));
                conn.open(testDatabase().settings());
                exq::service_orders::BaixaRetroativaDaParcela b;
                b.idFatura = a.faturas[0];
                b.idOrigem = os;
                b.vlFatura = exq::Money::fromCents(40000);
                b.momento = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
                b.idPessoaBaixa = admin_;
                b.nmLogin = QStringLiteral("caixa");
                largada.arrive_and_wait();
                baixa = exq::service_orders::BaixaParcelaRetroativa(conn, b);
            } catch (const std::exception& e) {
                erroDaBaixa = QString::fromUtf8(e.what());
            }
        });
        largada.arrive_and_wait();
        const QString erro = exq::service_orders::ExcluiAcordoOS(db(), os, a.id, admin_, QStringLiteral("admin"),
                                                                 exq::service_orders::kSssExcluiAcordoOS);
        caixa.join();
        EXPECT_TRUE(erroDaBaixa.isEmpty()) << erroDaBaixa.toStdString();
        const bool paga =
            conta(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE idFatura = :f AND dtPago IS NOT NULL"),
                  {{":f", a.faturas[0]}}) == 1;
        const bool excluido =
            conta(QStringLiteral("SELECT COUNT(*) FROM funAcordoOS WHERE idAcordo = :a"), {{":a", a.id}}) == 0;
        // One of the two, whole: the agreement gone with its open instalment and the old debt back,
        // or the agreement kept with its instalment paid and the old debt still replaced.
        EXPECT_NE(paga, excluido);
        EXPECT_EQ(flExcluida(a.faturas[0]), paga ? 0 : 1);
        EXPECT_EQ(flExcluida(divida), paga ? 1 : 0);
        EXPECT_EQ(totalVivo(os), 40000);
        EXPECT_EQ(erro.isEmpty(), excluido) << erro.toStdString();
        EXPECT_EQ(baixa == exq::service_orders::ResultadoBaixaRetroativa::Baixada, paga);
        (excluido ? apagados : pagos) += 1;
    }
    RecordProperty("excluidos", apagados);
    RecordProperty("pagos", pagos);
}

} // namespace

EXQ_INSTANTIATE_DB_TEST(ExclusaoAcordoDuasEstacoes);
