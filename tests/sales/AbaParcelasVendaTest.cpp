// The page "Parcelas" of the sale screen: "Gerar Parcelas" through "Geração das Faturas", the
// list it shows, its refusals, and the change of payment form over the ticked lines.
#include "sales/screens/AbaParcelasVenda.h"
#include "core/NumericEdits.h"
#include "core/frames/QueryLista.h"
#include "core/services/ListServices.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "sales/screens/AbaComponentesVenda.h"
#include "sales/screens/ufrmCadVenda.h"
#include "sales/screens/ufrmGeracaoFatura.h"
#include "service_orders/Public.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/registries/AoAbrir.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/sales/ParcelasFixture.h"
#include "tests/support/Usuarios.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using exq::test::dialogs;

namespace {

// Drives the sale screen as a user would, with clicks, ticks and typed text, then compares what
// the list shows with what the database holds. A test opens a sale with abre, arms an answer for
// the modal dialog that is about to open, and clicks; the answer runs inside that click, so it has
// to be armed first. Messages, file paths and Yes/No answers pass through the shared dialogs()
// double, whose record is reset or cleared where a check must see one step alone. A derived
// fixture adds a second connection to play another workstation on the same sale.
class AbaParcelas : public ParcelasTest {
protected:
    void TearDown() override
    {
        // The screen is destroyed before the base fixture takes down what it works on.
        tela.reset();
        ParcelasTest::TearDown();
    }
    // Opens a fresh screen, moves it to the row of the given sale and loads the pages from that
    // row. If no row carries the id, the current record stays where it was and no failure is
    // raised here.
    AbaParcelasVenda* abre(qint64 venda)
    {
        // The assignment drops the screen of an earlier call, so a page pointer taken from that
        // one must not be used again: take the new return value, as the loop over rights does.
        tela = std::make_unique<TfrmCadVenda>();
        tela->show();
        for (int i = 0; i < tela->QRY->rowCount(); ++i)
            if (tela->QRY->value(i, QStringLiteral("idVenda")).toLongLong() == venda)
                tela->QRY->setRecNo(i);
        // Has to follow the move to the record, since the fields are filled from the current one.
        tela->SetFields();
        return tela->Parcelas;
    }
    // The defaults form an acceptable choice, so a test names just the field it is about. The due
    // date is kept as text because the tests also type dates that don't exist, or none.
    struct Geracao {
        int qt = 3;
        QString forma = QStringLiteral("BOLETO BANCÁRIO");
        QString vencimento = QStringLiteral("10/01/2025");
        double entrada = 0; // 0: without
    };
    // "Geração das Faturas", when it opens, takes the choice and says OK (and Cancel when OK
    // refused it, so that nothing waits); `antes` runs while it is open, before its answer.
    void geraAoAbrir(const Geracao& g, const std::function<void()>& antes = {})
    {
        // The choice and `antes` are captured by value: the answer runs at a later click, after
        // this method has returned and its parameters are gone.
        AoAbrirModal<TfrmGeracaoFatura>([g, antes](TfrmGeracaoFatura* d) {
            if (antes)
                antes();
            d->EdtQtdParcelas->setValor(g.qt);
            // A form that isn't offered gives index -1, which leaves the combo without a selection
            // instead of failing here.
            d->cmbFormaPagto->setCurrentIndex(d->cmbFormaPagto->findText(g.forma));
            d->EdtPrimeiroVencimento->setTexto(g.vencimento);
            // The box is clicked before the amount is typed; with 0 neither is touched, so the
            // sale goes without a down payment.
            if (g.entrada > 0) {
                d->ChbEntrada->click();
                d->EdtVlEntrada->setValor(g.entrada);
            }
            d->BtnOK->click();
            if (d->isVisible())
                d->BtnCancelar->click();
        });
    }
    // Reads one column as displayed, top to bottom. By the checks below, 0 is the reference, 1 the
    // due date, 2 the value, 3 the payment form and 6 the boleto's bank; 4 and 5 hold a single
    // space on the down payment's line.
    QStringList coluna(int c)
    {
        QStringList textos;
        for (int i = 0; i < tela->Parcelas->LsvParcelas->topLevelItemCount(); ++i)
            textos << tela->Parcelas->LsvParcelas->topLevelItem(i)->text(c);
        return textos;
    }
    std::unique_ptr<TfrmCadVenda> tela;
};

TEST_P(AbaParcelas, GerarParcelasLaysOutTheTotalAndShowsTheInstalmentsWithTheirBoletos)
{
    AbaParcelasVenda* aba = abre(idVenda);
    EXPECT_EQ(aba->LsvParcelas->topLevelItemCount(), 0);
    // The sale is worth 1.000,00: less the 100,00 down, 900,00 in three gives 300,00 each. The
    // count leaves out the down payment, so four lines are expected.
    geraAoAbrir({.qt = 3, .vencimento = QStringLiteral("10/03/2025"), .entrada = 100.0});
    tela->Componentes->btnGerarParcelas->click();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(tela->pgcDados->currentWidget(), aba->Pagina());
    EXPECT_EQ(coluna(0), (QStringList{"001", "002", "003", "004"}));
    // The down payment falls on the sale's date, 20/02/2025; the others start at the typed date
    // and go on month by month.
    EXPECT_EQ(coluna(1), (QStringList{"20/02/2025", "10/03/2025", "10/04/2025", "10/05/2025"}));
    EXPECT_EQ(coluna(2), (QStringList{"100,00", "300,00", "300,00", "300,00"}));
    EXPECT_EQ(coluna(3), (QStringList{"ESPÉCIE", "BOLETO BANCÁRIO", "BOLETO BANCÁRIO", "BOLETO BANCÁRIO"}));
    const QString c =
        QString::number(valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", idVenda}}));
    // These numbers run apart from the references: the down payment takes reference 001 but no
    // number, so instalment 002 carries the sale's number followed by 001.
    EXPECT_EQ(coluna(4), (QStringList{" ", c + "001", c + "002", c + "003"}));
    EXPECT_EQ(coluna(6), (QStringList{"", "BRADESCO", "BRADESCO", "BRADESCO"}));
    EXPECT_EQ(coluna(5)[0], QStringLiteral(" "));
    EXPECT_NE(coluna(5)[1].trimmed(), QString());
    // Stops the test here if the count is wrong, because the next lines index into Linhas, which
    // runs in the same order as the displayed rows.
    ASSERT_EQ(aba->Linhas().size(), 4u);
    EXPECT_EQ(aba->Linhas()[1].idBancoBoleto, kBradesco);
    // An id of 0 stands for an instalment without a boleto.
    EXPECT_EQ(aba->Linhas()[0].idBoleto, 0);

    // A second generation is refused: instalments are added one at a time from now on.
    tela->Componentes->btnGerarParcelas->click();
    // No answer was armed for this click: the refusal comes before "Geração das Faturas" would
    // open.
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Já existe(m) parcela(s) lançada(s) para esta Ordem de "
                                                      "Serviço.\nFaça o lançamento manualmente."));
    EXPECT_EQ(guardadas(idVenda).size(), 4);
}

TEST_P(AbaParcelas, AGeneratorThatFailsLeavesItsInstalmentWithoutBoletoAndSaysSo)
{
    // Leaves the branch of the session without a bank before the sale is opened; the generation
    // itself is still allowed to go through.
    bancoDaFilial(Local->idFilialUsuario, QVariant());
    abre(idVenda);
    geraAoAbrir({.qt = 2});
    tela->Componentes->btnGerarParcelas->click();
    const QString filial = db().scalar(QStringLiteral("SELECT nmFilial FROM tbgFilial WHERE idFilial = :f"),
                                       {{":f", Local->idFilialUsuario}})
                               .toString()
                               .trimmed();
    const QString erro = QStringLiteral("ERRO: Não foi possível gerar um boleto para esta parcela.\nA filial %1 não "
                                        "tem banco de boletos cadastrado.")
                             .arg(filial);
    // The failure is told once for each instalment, so two instalments give the same message
    // twice. The full list is compared, which would also reveal a further message.
    EXPECT_EQ(dialogs().messages(), (QStringList{erro, erro}));
    // The instalments stay even though no boleto could be made: a failed boleto doesn't undo the
    // plan.
    EXPECT_EQ(coluna(0), (QStringList{"001", "002"}));
    EXPECT_EQ(coluna(6), (QStringList{"", ""}));
}

// Each case spoils one field of an otherwise acceptable choice, so the message points to a single
// rule. The down payment of 1000.0 equals the sale's total and tests the bound itself: it must be
// smaller, not equal.
TEST_P(AbaParcelas, RefusalsComeBeforeAnythingIsWritten)
{
    abre(idVenda);
    const struct {
        const char* caso;
        Geracao g;
        const char* mensagem;
    } casos[] = {
        {"no count", {.qt = 0}, "A quantidade de parcelas deve ser no mínimo 1"},
        {"a date that is none",
         {.vencimento = QStringLiteral("31/02/2025")},
         "ERRO: A data de vencimento digitada é inválida."},
        {"no date", {.vencimento = QString()}, "ERRO: A data de vencimento digitada é inválida."},
        {"the whole total down", {.entrada = 1000.0}, "O valor da entrada deve ser menor que o valor total da venda."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Without the reset, a case that showed nothing could pass on the message of the case
        // before it.
        exq::test::resetDialogs();
        geraAoAbrir(c.g);
        tela->Componentes->btnGerarParcelas->click();
        EXPECT_EQ(dialogs().lastMessage(), QString::fromUtf8(c.mensagem));
        // Also keeps the cases independent: an instalment left by one would have the next refused
        // for already having a plan, before its dialog opened.
        EXPECT_TRUE(guardadas(idVenda).isEmpty());
        EXPECT_TRUE(historicoVenda(idVenda).isEmpty());
    }

    // Without the right, and on a sale worth nothing.
    exq::test::resetDialogs();
    // A right is denied by putting it in Negacoes. The handler is called directly and no dialog
    // answer is armed, as the refusal is expected before any dialog.
    Local->Negacoes.insert(AbaParcelasVenda::kDireitoGeraParcelas);
    tela->Parcelas->btnGerarParcelasClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Usuário sem permissão para gerar parcelas."));
    // Given back so that the next check reaches the test of the total instead of stopping at the
    // right.
    Local->Negacoes.remove(AbaParcelasVenda::kDireitoGeraParcelas);
    // A new sale without lines has a total of zero.
    const qint64 vazia = venda(cliente);
    abre(vazia);
    tela->Parcelas->btnGerarParcelasClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não há saldo a ser pago. O valor total é Zero!"));
    // A refused generation leaves the user on the components page; the move to the instalments
    // belongs to the path that goes on.
    EXPECT_EQ(tela->pgcDados->currentWidget(), tela->Componentes->Pagina());
}

TEST_P(AbaParcelas, TheDialogOffersTheRestrictedFormToItsRightAlone)
{
    const int restrita = forma(QStringLiteral("CHEQUE PRÉ"), false);
    // The restricted form is chosen by a setting that holds its id, so the test can make any form
    // of its own the restricted one.
    Local->Implantacao->setValue(QStringLiteral("Vendas/FormaPagamentoRestrita"), restrita);
    for (const bool comDireito : {true, false}) {
        if (comDireito)
            Local->Negacoes.remove(TfrmGeracaoFatura::kDireitoFormaRestrita);
        else
            Local->Negacoes.insert(TfrmGeracaoFatura::kDireitoFormaRestrita);
        // Built anew on each turn, after the right has changed, and never shown: filling the combo
        // is enough for this check.
        TfrmGeracaoFatura d;
        d.MontaFormaPagamento();
        // findData gives -1 for an absent entry, so ">= 0" reads as "is offered" and must agree
        // with the right.
        EXPECT_EQ(d.cmbFormaPagto->findData(restrita) >= 0, comDireito);
        // The boleto form has to be there on both turns, which tells a combo that hides one form
        // from a combo that was never filled.
        EXPECT_GE(d.cmbFormaPagto->findData(boleto), 0);
    }
}

TEST_P(AbaParcelas, AlterarFormaDePagChangesTheTickedLines)
{
    AbaParcelasVenda* aba = abre(idVenda);
    aba->btnAlteraFormaPagamento->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não há parcelas para Alterar!"));
    // Card instalments have no boleto to begin with, so a bank appearing in column 6 further down
    // could come only from the change of form.
    geraAoAbrir({.qt = 3, .forma = QStringLiteral("CARTÃO")});
    tela->Componentes->btnGerarParcelas->click();
    aba->btnAlteraFormaPagamento->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro: Nenhuma parcela foi marcada para Alterar."));

    aba->LsvParcelas->topLevelItem(1)->setCheckState(0, Qt::Checked);
    aba->LsvParcelas->topLevelItem(2)->setCheckState(0, Qt::Checked);
    // The form is made before the chooser opens, so that its combo can offer it.
    const int escolhida = forma(QStringLiteral("PIX"), false);
    AoAbrirModal<QDialog>([escolhida](QDialog* d) {
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("cmbFormaPagamento"));
        // The ids sit under KeyRole in this combo, not under Qt's default data role, so the role
        // has to be passed or the search finds nothing.
        combo->setCurrentIndex(combo->findData(escolhida, exq::KeyRole));
        d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    aba->btnAlteraFormaPagamento->click();
    // The first line was left unticked and keeps its card, which shows that the change is limited
    // to the ticked ones.
    EXPECT_EQ(coluna(3), (QStringList{"CARTÃO", "PIX", "PIX"}));
    EXPECT_EQ(historicoVenda(idVenda).last(), exq::sales::kHistoricoFormaPagamento + QString::number(idVenda));
    // No boleto comes with the change.
    EXPECT_EQ(coluna(6), (QStringList{"", "", ""}));

    // "Marcar/Desmarcar todas" ticks every line, and a rebuilt list keeps the box's state.
    aba->chbMarcarDesmarcarTodas->click();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(aba->LsvParcelas->topLevelItem(i)->checkState(0), Qt::Checked);
    // Builds the list again, so the items are looked up afresh after it and not kept from before.
    aba->MontaParcelas();
    EXPECT_EQ(aba->LsvParcelas->topLevelItem(0)->checkState(0), Qt::Checked);
}

// "Alterar Forma de Pag." tests its right when it acts, whatever the button shows: granted to
// the first administrator by the first set-up, denied by a group, absent for a user in none.
TEST_P(AbaParcelas, AlterarFormaDePagTestsItsRightWhenItActs)
{
    exq::sales::ParcelaDaVenda p;
    p.cdReferencia = QStringLiteral("001");
    p.dtVencimento = QDate(2025, 3, 10);
    p.vlParcela = exq::Money::fromCents(50000);
    p.idFormaPagamento = cartao;
    // Copied first, then given its own reference and date: two card instalments of 500,00 cover
    // the sale's 1.000,00. They are stored directly, without the dialog.
    exq::sales::ParcelaDaVenda q = p;
    q.cdReferencia = QStringLiteral("002");
    q.dtVencimento = QDate(2025, 4, 10);
    exq::sales::LancaParcelas(db(), idVenda, {p, q}, autor());
    const int escolhida = forma(QStringLiteral("PIX"), false);
    const int filial = Local->idFilialUsuario;
    // The order matters. Nothing undoes what a case did to the session, so "granted", which
    // changes nothing, has to run before the right is denied and before another user enters.
    const struct {
        const char* caso;
        std::function<void()> entra;
        bool permitido;
    } casos[] = {
        {"granted", [] {}, true},
        {"denied", [&] { exq::test::NegaOperacoes(db(), {AbaParcelasVenda::kDireitoFormaPagamento}); }, false},
        {"absent", [&] { exq::test::EntraComoOutroUsuario(db(), filial, QStringLiteral("Xy#98765432abc")); }, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Runs before the sale is opened, because the button's state is checked as it stands right
        // after the opening.
        c.entra();
        exq::test::resetDialogs();
        AbaParcelasVenda* aba = abre(idVenda);
        EXPECT_EQ(aba->btnAlteraFormaPagamento->isEnabled(), c.permitido);
        // With a line ticked, a refusal can't be the one for having nothing marked.
        aba->LsvParcelas->topLevelItem(1)->setCheckState(0, Qt::Checked);
        // The granted turn leaves the second line on PIX, so the form is put back to the card on
        // each turn. Otherwise the later cases would find PIX where they expect an untouched card.
        db().exec(QStringLiteral("UPDATE funFaturaVenda SET idFormaPagamento = :c WHERE idVenda = :v"),
                  {{":c", cartao}, {":v", idVenda}});
        // Only a granted right opens the chooser: any other modal fails the test.
        if (c.permitido)
            AoAbrirModal<QDialog>([escolhida](QDialog* d) {
                auto* combo = d->findChild<QComboBox*>(QStringLiteral("cmbFormaPagamento"));
                combo->setCurrentIndex(combo->findData(escolhida, exq::KeyRole));
                d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            });
        // The handler itself, however it is reached.
        aba->btnAlteraFormaPagamentoClick();
        EXPECT_EQ(guardadas(idVenda)[1].idFormaPagamento, c.permitido ? escolhida : cartao);
        if (!c.permitido) {
            // Comparing the whole list shows that the refusal was the one message given.
            EXPECT_EQ(dialogs().messages(),
                      QStringList{QStringLiteral("Usuário sem permissão para alterar a forma de pagamento.")});
            EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
        }
    }
}

TEST_P(AbaParcelas, TheReceiptOfTickedPaidInstalmentsListsEachWithTheSaleComponents)
{
    // Adds 200,00 to the sale's 1.000,00. Three instalments of the 1.200,00 are then 400,00 each,
    // and the two paid ones make the receipt's total of 800,00.
    linhaVenda(idVenda, componente(QStringLiteral("Coroa de Flores"), 25000), 2, 12500, 5000);
    AbaParcelasVenda* aba = abre(idVenda);
    tela->ImprimirRecibo1Click();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Selecione no mínimo uma parcela para poder imprimir o seu recibo!"));
    geraAoAbrir({.qt = 3, .forma = QStringLiteral("CARTÃO"), .vencimento = QStringLiteral("10/03/2025")});
    tela->Componentes->btnGerarParcelas->click();
    ASSERT_EQ(aba->Linhas().size(), 3u);
    // The first two instalments are paid in the database, behind the screen's back; the list
    // learns of it when MontaParcelas reads it again.
    db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = vlFatura WHERE idFatura IN (:a, :b)"),
              {{":d", kAgora}, {":a", aba->Linhas()[0].idFatura}, {":b", aba->Linhas()[1].idFatura}});
    aba->MontaParcelas();
    // One paid line and one open line: a single open instalment refuses the receipt for the whole
    // selection.
    for (int i : {0, 2})
        aba->LsvParcelas->topLevelItem(i)->setCheckState(0, Qt::Checked);
    {
        // Counts the previews opened while it lives. The block ends it before the next one of its
        // kind is created for the accepted receipt.
        exq::test::FechaPrevias recusada;
        tela->ImprimirRecibo1Click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Foi selecionada alguma parcela aberta, por isso não é "
                                                          "possível imprimir um recibo para ela."));
        EXPECT_EQ(recusada.abertas, 0);
    }

    aba->LsvParcelas->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    aba->LsvParcelas->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // The apostrophe must reach the printed receipt unchanged; the name is looked for in the text
    // of the PDF.
    Local->Nome = QStringLiteral("Joana D'Arc");
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("recibo.pdf"));
    // The path waits in the queue for the save dialog that the export brings up, so it must be
    // there before the receipt is asked for.
    dialogs().paths.enqueue(pdf);
    // Drops the earlier refusals, so that the last dialog shown can be read as the offer to save.
    dialogs().shown.clear();
    exq::test::FechaPrevias previas([](exq::report::ReportPreview& p) { p.exportAs(exq::report::ExportFormat::Pdf); });
    tela->ImprimirRecibo1Click();
    ASSERT_EQ(previas.abertas, 1);
    // The receipt is offered under the sale's number.
    ASSERT_FALSE(dialogs().shown.isEmpty());
    EXPECT_EQ(QFileInfo(dialogs().shown.last().text).fileName(),
              QStringLiteral("ReciboDePagamentoComponentes-%1.pdf")
                  .arg(valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", idVenda}})));
    const QString texto = exq::test::report::pdfText(pdf).simplified();
    // Two instalments times two components, and the total of the two instalments (1.200,00 in
    // three).
    EXPECT_EQ(texto.count(QStringLiteral("Coroa de Flores")), 2) << texto.toStdString();
    for (const char* esperado : {"RECIBO DE PAGAMENTO", "Maria da Silva", "CPF: 52998224725", "Avenida Paulista 45",
                                 "Bela Vista", "CEP: 01310-100", "Total pago: R$ 800,00", "Joana D'Arc", "200,00",
                                 "1.000,00", "10/03/2025", "10/04/2025", "CARTÃO", "Emitido em 01/03/2025"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // 10/05/2025 is the due date of the third instalment, which was ticked for the refusal and
    // then unticked.
    EXPECT_FALSE(texto.contains(QStringLiteral("10/05/2025"))) << "the unticked instalment";
}

TEST_P(AbaParcelas, ExcluirParcelaTakesTheTickedBlockFromTheEndWithItsBoletos)
{
    AbaParcelasVenda* aba = abre(idVenda);
    aba->btnExcluiParc->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não há parcelas para excluir!"));
    geraAoAbrir({.qt = 5, .vencimento = QStringLiteral("10/03/2025")});
    tela->Componentes->btnGerarParcelas->click();
    ASSERT_EQ(aba->Linhas().size(), 5u);
    // Clears every tick before setting the given ones, so calls don't add up. Rows count from 0:
    // row 4 is instalment 005. The items are looked up on each call because the list is rebuilt
    // between calls.
    const auto marca = [aba](std::initializer_list<int> linhas) {
        for (int i = 0; i < aba->LsvParcelas->topLevelItemCount(); ++i)
            aba->LsvParcelas->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        for (int i : linhas)
            aba->LsvParcelas->topLevelItem(i)->setCheckState(0, Qt::Checked);
    };
    // With five instalments, rows {2, 4} are 003 and 005 and skip 004, while rows {2, 3} have no
    // gap but stop before 005. Both break the same rule and get the same message.
    const struct {
        const char* caso;
        std::initializer_list<int> marcadas;
        const char* mensagem;
    } recusas[] = {
        {"none ticked", {}, "Erro: Nenhuma parcela foi marcada para exclusão."},
        {"3 and 5",
         {2, 4},
         "Erro: As parcelas foram marcadas de forma incorreta!\nA exclusão deve ser feita começando "
         "da última, sem saltar nenhuma parcela."},
        {"not the last",
         {2, 3},
         "Erro: As parcelas foram marcadas de forma incorreta!\nA exclusão deve ser feita "
         "começando da última, sem saltar nenhuma parcela."},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.caso);
        marca(r.marcadas);
        aba->btnExcluiParc->click();
        EXPECT_EQ(dialogs().lastMessage(), QString::fromUtf8(r.mensagem));
        EXPECT_EQ(guardadas(idVenda).size(), 5);
    }
    // A paid line in the block is refused; a "No" deletes nothing.
    db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = vlFatura WHERE idFatura = :f"),
              {{":d", kAgora}, {":f", aba->Linhas()[3].idFatura}});
    // Without reading the list again, the page would still hold instalment 004 as open.
    aba->MontaParcelas();
    // Rows 3 and 4 are a proper block from the end, so the payment of 004 is the only ground left
    // for a refusal.
    marca({3, 4});
    aba->btnExcluiParc->click();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Erro: Não é possível efetuar a exclusão porque há parcelas pagas "
                             "marcadas. Não é permitido excluir parcelas pagas."));
    marca({4});
    // The answer is queued before the click that asks. Row 4 alone is an open last instalment, so
    // this attempt gets as far as the question.
    dialogs().answers.enqueue(mrNo);
    aba->btnExcluiParc->click();
    EXPECT_EQ(guardadas(idVenda).size(), 5);

    // Ticking the last deletes it, cancelling its boleto (still waiting: deleted with it).
    const int boletoDaQuinta = aba->Linhas()[4].idBoleto;
    // The id is taken before the deletion removes the line. It must be above 0, or the count
    // further down would find no such boleto and pass without proving anything.
    ASSERT_GT(boletoDaQuinta, 0);
    dialogs().answers.enqueue(mrYes);
    aba->btnExcluiParc->click();
    EXPECT_EQ(coluna(0), (QStringList{"001", "002", "003", "004"}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM braBoleto WHERE idBoleto = :b"), {{":b", boletoDaQuinta}}), 0);
    EXPECT_EQ(historicoVenda(idVenda).last(), exq::sales::kHistoricoExclusao + QString::number(idVenda));

    // Without the right.
    Local->Negacoes.insert(AbaParcelasVenda::kDireitoExcluiParcela);
    // The ticked line went with the deletion, so nothing is marked now; getting the message about
    // the right shows that it is tested before the ticks.
    aba->btnExcluiParc->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Usuário sem permissão para excluir parcelas."));
}

TEST_P(AbaParcelas, IncluirParcelaAddsTheNextInstalmentUpToTheBalanceWithItsBoleto)
{
    AbaParcelasVenda* aba = abre(idVenda);
    // Two instalments of 500,00 cover the whole 1.000,00, so an inclusion is refused at first.
    // Deleting the second one then frees 500,00.
    geraAoAbrir({.qt = 2, .forma = QStringLiteral("CARTÃO"), .vencimento = QStringLiteral("10/03/2025")});
    tela->Componentes->btnGerarParcelas->click();
    aba->btnIncluiParc->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não há saldo a ser parcelado! A soma das parcelas já cobre o "
                                                      "valor total da Venda."));
    aba->LsvParcelas->topLevelItem(1)->setCheckState(0, Qt::Checked);
    dialogs().answers.enqueue(mrYes);
    aba->btnExcluiParc->click();
    // The rest of the test needs exactly this state: one instalment and half the sale left to lay
    // out.
    ASSERT_EQ(coluna(0), QStringList{"001"});

    // From here on the name hides the fixture's method forma within this test.
    const int forma = boleto;
    // Set from inside the dialog. If the dialog never opened, the maximum and the date below would
    // still hold their initial values, and this flag tells that case apart.
    bool abriu = false;
    exq::Money maximo;
    QDate proposta;
    AoAbrirModal<TfrmEditaParcelas>([&](TfrmEditaParcelas* d) {
        abriu = true;
        maximo = d->vlMaximo;
        proposta = d->Vencimento();
        d->cmbFormaPagamento->setCurrentIndex(d->cmbFormaPagamento->findData(forma));
        // The amount equals the maximum, so the bound itself must be accepted.
        d->EdtValor->setValor(exq::Money::fromCents(50000));
        d->btnOK->click();
        if (d->isVisible())
            d->btnCancelar->click();
    });
    aba->btnIncluiParc->click();
    ASSERT_TRUE(abriu);
    // The balance: 1.000,00 less the 500,00 of the instalment that is left.
    EXPECT_EQ(maximo, exq::Money::fromCents(50000));
    // One month after 10/03/2025, the due date of instalment 001.
    EXPECT_EQ(proposta, QDate(2025, 4, 10));
    EXPECT_EQ(coluna(0), (QStringList{"001", "002"})) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(coluna(2), (QStringList{"500,00", "500,00"}));
    EXPECT_EQ(coluna(6), (QStringList{"", "BRADESCO"})) << "the session branch's bank";
    const QString c =
        QString::number(valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", idVenda}}));
    EXPECT_EQ(coluna(4)[1], c + "002") << "after the highest number the sale holds";
    EXPECT_EQ(historicoVenda(idVenda).last(), exq::sales::kHistoricoGeracao + QString::number(idVenda));
}

TEST_P(AbaParcelas, BoletoBancarioPrintsTheTickedBoletosWithTheSaleAndItsBranchAndMarksThemPrinted)
{
    const int imagem = static_cast<int>(valor(QStringLiteral("INSERT INTO tbgImagem (nmImagem, Imagem2) VALUES "
                                                             "('logo', :b) RETURNING idImagem"),
                                              {{":b", exq::test::report::png(64, 32, Qt::blue)}}));
    // The doubled quotes are SQL's way to write one apostrophe, so the stored name is FUNERÁRIA
    // D'ÁVILA LTDA, as the pages must show it.
    const int empresa = static_cast<int>(
        valor(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial, nmFantasia, nmPlano, idImagemLogomarca) VALUES "
                             "('FUNERÁRIA D''ÁVILA LTDA', 'D''ÁVILA', 'PLANO LUMIVELA', :i) RETURNING idEmpresa"),
              {{":i", imagem}}));
    // Gives the session's branch the company, the address and the two telephones that are looked
    // for on each page.
    db().exec(QStringLiteral("UPDATE tbgFilial SET idEmpresa = :e, idLogradouro = :l, nnEndereco = '1500', "
                             "cdTelefones = '(11) 3333-4444', cdTelefonesFilialPlantao = '(11) 99999-0000' "
                             "WHERE idFilial = :f"),
              {{":e", empresa}, {":l", endereco.idLogradouro}, {":f", Local->idFilialUsuario}});
    AbaParcelasVenda* aba = abre(idVenda);
    geraAoAbrir({.qt = 3, .vencimento = QStringLiteral("10/03/2025"), .entrada = 100.0});
    tela->Componentes->btnGerarParcelas->click();
    ASSERT_EQ(aba->Linhas().size(), 4u);
    // Paying the last instalment leaves one line of each kind the test needs: row 0 is the down
    // payment without a boleto, rows 1 and 2 can be printed, row 3 is paid.
    db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = :d, vlPago = vlFatura WHERE idFatura = :f"),
              {{":d", kAgora}, {":f", aba->Linhas()[3].idFatura}});
    aba->MontaParcelas();
    QAction* boletos = tela->popImprimir->findChild<QAction*>(QStringLiteral("BoletoBancario1"));
    ASSERT_TRUE(boletos->isEnabled());

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("boletos.pdf"));
    // Ticks exactly the given rows, asks for the boletos and returns how many previews opened. The
    // queue of paths is emptied first because a refused attempt never uses the path it was given.
    auto imprime = [&](const QList<int>& marcadas) {
        for (int i = 0; i < aba->LsvParcelas->topLevelItemCount(); ++i)
            aba->LsvParcelas->topLevelItem(i)->setCheckState(0, marcadas.contains(i) ? Qt::Checked : Qt::Unchecked);
        dialogs().shown.clear();
        dialogs().paths.clear();
        dialogs().paths.enqueue(pdf);
        exq::test::FechaPrevias previas(
            [](exq::report::ReportPreview& p) { p.exportAs(exq::report::ExportFormat::Pdf); });
        boletos->trigger();
        return previas.abertas;
    };
    // The second and third cases mix a printable line with a bad one: {0, 1} holds the down
    // payment, {2, 3} the paid instalment. One bad line refuses the whole print.
    const struct {
        QList<int> marcadas;
        QString recusa;
    } recusas[] = {
        {{}, QStringLiteral("Selecione no mínimo uma parcela para poder imprimir o seu boleto!")},
        {{0, 1},
         QStringLiteral(
             "Foi selecionada alguma parcela que não é de boleto bancário. Verifique a forma de pagamento.")},
        {{2, 3},
         QStringLiteral("Foi selecionada alguma parcela paga, por isso não é possível imprimir um boleto para ela.")},
    };
    for (const auto& caso : recusas) {
        EXPECT_EQ(imprime(caso.marcadas), 0);
        EXPECT_EQ(dialogs().lastMessage(), caso.recusa);
    }
    // None of the refused attempts may leave a boleto marked as printed.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM braBoleto WHERE flImpresso = 1")), 0);

    // Rows 2 and 1 are ticked in list order whatever their order here, and the pages come out as
    // 002, then 003.
    ASSERT_EQ(imprime({2, 1}), 1) << dialogs().lastMessage().toStdString();
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();
    ASSERT_EQ(exq::test::report::pdfPageCount(pdf), 2);
    // The text of each page ends in a form feed, so splitting on it gives one entry per page.
    const QStringList paginas = exq::test::report::pdfText(pdf).split(QLatin1Char('\f'));
    const QString c =
        QString::number(valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", idVenda}}));
    // The file is offered under the sale's number.
    QStringList oferecidos;
    // The record holds other kinds of dialog too; filtering by kind leaves just the names offered
    // for saving.
    for (const auto& s : dialogs().shown)
        if (s.kind == u"save")
            oferecidos << QFileInfo(s.text).fileName();
    EXPECT_EQ(oferecidos, QStringList{QStringLiteral("BoletoUnificado-%1.pdf").arg(c)});
    // Ordered by due date so that each row read matches the next page. The boleto of the paid
    // instalment 004 falls due last, and the loop ends before reaching it.
    exq::db::Query b(db(), QStringLiteral("SELECT dsLinhaDigitavel FROM braBoleto ORDER BY dtVencimento"));
    const QStringList referencias = {QStringLiteral("002"), QStringLiteral("003")};
    const QStringList vencimentos = {QStringLiteral("10/03/2025"), QStringLiteral("10/04/2025")};
    for (int pagina = 0; pagina < 2; ++pagina) {
        ASSERT_TRUE(b.next());
        const QString texto = paginas.at(pagina).simplified();
        for (const QString& esperado : QStringList{
                 b.text(QStringLiteral("dsLinhaDigitavel")), referencias[pagina], vencimentos[pagina],
                 QStringLiteral("300,00"), QStringLiteral("Venda: ") + c, QStringLiteral("Maria da Silva"),
                 QStringLiteral("FUNERÁRIA D'ÁVILA LTDA"), QStringLiteral("Avenida Paulista, 1500 - Bela Vista"),
                 QStringLiteral("(11) 3333-4444"), QStringLiteral("(11) 99999-0000"), QStringLiteral("BRADESCO")})
            EXPECT_TRUE(texto.contains(esperado)) << "página " << pagina + 1 << ": " << esperado.toStdString() << "\n"
                                                  << texto.toStdString();
    }
    // Three boletos exist and two were printed: the one of the paid instalment must stay unmarked.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM braBoleto WHERE flImpresso = 1")), 2);
}

TEST_P(AbaParcelas, GerarLinkPagamentosOpensTheSaleDialogWithTheClient)
{
    // Stored with a space at each end; the dialog must show the address without them.
    db().exec(QStringLiteral("UPDATE tbgPessoa SET dsEmail = ' maria@exemplo.com.br ' WHERE idPessoa = :p"),
              {{":p", cliente}});
    AbaParcelasVenda* aba = abre(idVenda);
    ASSERT_TRUE(aba->btnLinkPagamentos->isEnabled());
    // Keeps copies of what the dialog showed, because it is dismissed before the checks run.
    struct {
        QString titulo, venda, os, cliente, email, cpf;
        bool flVenda = false, flPagamentos = false;
    } visto;
    // This object has to live until after the click, both to catch the dialog and to tell through
    // `abriu` that it opened.
    AoAbrir<TfrmEnvioEmailOS> link([&](TfrmEnvioEmailOS* d) {
        // The values are assigned by position, so their order must follow the members of `visto`:
        // four of the first six come from labels or fields of the same text type, and a swap would
        // still compile.
        visto = {d->windowTitle(), d->cdVendaExequorio, d->lblOS->text(), d->lblCliente->text(), d->edtEmail->text(),
                 d->cdCPF,         d->flVenda,          d->flPagamentos};
        d->reject();
    });
    aba->btnLinkPagamentos->click();
    ASSERT_TRUE(link.abriu);
    const QString c =
        QString::number(valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", idVenda}}));
    EXPECT_EQ(visto.titulo, QStringLiteral("Enviar E-mail - Venda de Componentes"));
    EXPECT_EQ(visto.venda, c);
    EXPECT_EQ(visto.os, QStringLiteral("Venda: ") + c);
    EXPECT_EQ(visto.cliente, QStringLiteral("Cliente: Maria da Silva"));
    EXPECT_EQ(visto.email, QStringLiteral("maria@exemplo.com.br"));
    EXPECT_EQ(visto.cpf, QStringLiteral("52998224725"));
    EXPECT_TRUE(visto.flVenda);
    EXPECT_TRUE(visto.flPagamentos);
}

// The sale's page on this workstation while another works on the same sale on a connection of
// its own (SQLite kept on disk, so that both open it).
class AbaParcelasDuasEstacoes : public AbaParcelas {
protected:
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }
    void SetUp() override
    {
        AbaParcelas::SetUp();
        // A skip in the base SetUp returns from that method alone, so it has to be tested here
        // before the database settings are used.
        if (IsSkipped())
            return;
        outra.open(testDatabase().settings());
    }
    // Closed before the test's database is dropped, which waits for its connections.
    void TearDown() override
    {
        outra.close();
        AbaParcelas::TearDown();
    }
    // A connection with its own name, so that its work is kept apart from that of the screen's
    // connection.
    exq::db::Connection outra{QStringLiteral("outra_estacao")};
};

TEST_P(AbaParcelasDuasEstacoes, AGenerationElsewhereWhileTheDialogIsOpenRefusesThisOneAndShowsThatPlan)
{
    AbaParcelasVenda* aba = abre(idVenda);
    const exq::sales::AutorDaParcela quem = autor();
    // The other workstation's plan differs from this one in count and form: two card instalments
    // of 500,00 against three by boleto. The list therefore tells whose plan was stored.
    exq::sales::PedidoDeParcelasVenda dela;
    dela.vlTotal = exq::Money::fromCents(100000);
    dela.qtParcelas = 2;
    dela.idFormaPagamento = cartao;
    dela.nmFormaPagamento = QStringLiteral("CARTÃO");
    dela.idEspecie = especie;
    dela.dtVenda = QDate(2025, 2, 20);
    dela.dtPrimeiroVencimento = QDate(2025, 3, 10);
    // Both passed the checks before their dialogs; the other answers its own first.
    geraAoAbrir({.qt = 3, .vencimento = QStringLiteral("10/03/2025")},
                [&] { exq::sales::GeraParcelasDaVenda(outra, idVenda, dela, quem); });
    tela->Componentes->btnGerarParcelas->click();
    // The sale had no instalments when the dialog opened, so this refusal comes from a later test,
    // made after OK.
    EXPECT_EQ(dialogs().messages(), QStringList{exq::sales::kMsgJaExistemParcelas});
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);
    EXPECT_EQ(tela->pgcDados->currentWidget(), aba->Pagina());
    // The refused side ends on the list of the stored plan, without the user having to open the
    // sale again.
    EXPECT_EQ(coluna(0), (QStringList{"001", "002"}));
    EXPECT_EQ(coluna(2), (QStringList{"500,00", "500,00"}));
    EXPECT_EQ(coluna(3), (QStringList{"CARTÃO", "CARTÃO"}));
    EXPECT_EQ(guardadas(idVenda).size(), 2);
    // The stored plan is by card and the refused one was by boleto, so any row found here would
    // come from the refused plan.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM vwBoletoUnificado")), 0) << "no boleto of a refused plan";
}

TEST_P(AbaParcelasDuasEstacoes, AnInclusionElsewhereWhileTheDialogIsOpenRefusesThisOneAndTheListIsReadAgain)
{
    // 600,00 of the 1.000,00 laid out.
    exq::sales::ParcelaDaVenda p;
    p.cdReferencia = QStringLiteral("001");
    p.dtVencimento = QDate(2025, 3, 10);
    p.vlParcela = exq::Money::fromCents(30000);
    p.idFormaPagamento = cartao;
    exq::sales::ParcelaDaVenda q = p;
    q.cdReferencia = QStringLiteral("002");
    q.dtVencimento = QDate(2025, 4, 10);
    exq::sales::LancaParcelas(db(), idVenda, {p, q}, autor());
    AbaParcelasVenda* aba = abre(idVenda);
    ASSERT_EQ(coluna(0), (QStringList{"001", "002"}));

    const exq::sales::AutorDaParcela quem = autor();
    exq::sales::InclusaoNaVenda dela;
    // The sum its list showed, 300,00 + 300,00. It still agrees with the stored instalments when
    // this inclusion runs, and the new 400,00 completes the 1.000,00.
    dela.vlSomaListada = exq::Money::fromCents(60000);
    dela.cdReferencia = QStringLiteral("003");
    dela.dtVencimento = QDate(2025, 5, 10);
    dela.vlParcela = exq::Money::fromCents(40000);
    dela.idFormaPagamento = cartao;
    exq::Money maximo;
    AoAbrirModal<TfrmEditaParcelas>([&](TfrmEditaParcelas* d) {
        // Read before the other inclusion is stored, so it still shows the 400,00 that were free
        // when the dialog opened.
        maximo = d->vlMaximo;
        // The other workstation lays out the balance while this dialog is open.
        exq::sales::IncluiParcelaNaVenda(outra, idVenda, dela, quem);
        d->cmbFormaPagamento->setCurrentIndex(d->cmbFormaPagamento->findData(boleto));
        // Within the maximum this dialog was opened with, so the dialog's own bound has no reason
        // to refuse; the balance was used up meanwhile.
        d->EdtValor->setValor(exq::Money::fromCents(40000));
        d->btnOK->click();
        if (d->isVisible())
            d->btnCancelar->click();
    });
    aba->btnIncluiParc->click();
    EXPECT_EQ(maximo, exq::Money::fromCents(40000));
    EXPECT_EQ(dialogs().messages(), QStringList{exq::sales::kMsgParcelaAlterada});
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Information);
    EXPECT_EQ(coluna(0), (QStringList{"001", "002", "003"}));
    EXPECT_EQ(coluna(3), (QStringList{"CARTÃO", "CARTÃO", "CARTÃO"}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM vwBoletoUnificado")), 0) << "no boleto of a refused one";
    // Summed in cents, leaving out deleted instalments: 30000 + 30000 + 40000 = 100000. Had both
    // inclusions been stored, it would be 140000.
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(F.vlFatura) FROM funFaturaVenda FV JOIN cntFatura F ON F.idFatura = "
                                   "FV.idFatura WHERE FV.idVenda = :v AND F.flExcluida = 0"),
                    {{":v", idVenda}}),
              100000);

    // From the list read again, nothing is left to lay out.
    exq::test::resetDialogs();
    // No dialog answer is armed: with the balance now at zero, the refusal comes before the dialog
    // opens.
    aba->btnIncluiParc->click();
    EXPECT_EQ(dialogs().messages(), QStringList{exq::sales::kMsgSemSaldoCoberto});
}

// The bodies written with TEST_P run only for a suite that is instantiated. The derived fixture is
// a suite of its own and needs its own line.
EXQ_INSTANTIATE_DB_TEST(AbaParcelas);
EXQ_INSTANTIATE_DB_TEST(AbaParcelasDuasEstacoes);

} // namespace
