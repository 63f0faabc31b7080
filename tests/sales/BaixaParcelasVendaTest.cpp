// "Recibo de Parcelas da Venda": the sales it finds, the instalments it lists (paid ones ticked,
// overdue open ones red by the server's day), the order rule, the settlement of each ticked open
// instalment in its own transaction with the boletos it leaves behind, and the receipt.
#include "sales/BaixaParcelasVenda.h"
#include "core/Local.h"
#include "platform/db/Query.h"
#include "sales/screens/ufrmBaixaParcelasVenda.h"
#include "tests/core_frames/ReportScreenSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/sales/ParcelasFixture.h"
#include "tests/support/FaturasReabertas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using exq::test::dialogs;

namespace {

TEST(MarcadasSemSalto, TickedLinesMustLeadTheListWithoutAGap)
{
    const struct {
        QList<bool> marcadas;
        bool aceita;
    } casos[] = {
        {{}, true},
        {{false, false}, true},
        {{true, true, false}, true},
        {{true, true, true}, true},
        {{false, true}, false},
        {{true, false, true}, false},
        {{true, true, false, false, true}, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(exq::sales::MarcadasSemSalto(c.marcadas), c.aceita) << c.marcadas.size();
}

// Fixture for the screen tests. Instalments are written first, then abre() finds the sale and
// shows them, and the small readers below turn the tree's lines into lists that can be compared
// whole. The screen reads the database when it lists, so rows changed behind it are seen only
// after another reading.
class BaixaParcelasVenda : public ParcelasTest {
protected:
    void TearDown() override
    {
        // The screen goes before the base fixture is torn down. As a member it would otherwise
        // live until the fixture's destructor, which runs after TearDown, and would outlast what
        // the base class releases here.
        tela.reset();
        ParcelasTest::TearDown();
    }

    // Instalments of `venda` by the given due dates, 100,00 each, paid by card.
    QList<int> parcelas(qint64 venda, const QList<QDate>& vencimentos, int forma = 0)
    {
        QList<exq::sales::ParcelaDaVenda> lista;
        int n = 0;
        for (const QDate& d : vencimentos) {
            exq::sales::ParcelaDaVenda p;
            // The counter is raised here, before the value below uses it, so the first instalment
            // is "001" worth 100,00, the second "002" worth 200,00 and the third "003" worth
            // 300,00. Swapping the two lines would give the first one a value of zero.
            p.cdReferencia = QStringLiteral("%1").arg(++n, 3, 10, QLatin1Char('0'));
            p.dtVencimento = d;
            // The value grows with the position, so a test can tell from an amount alone which
            // instalment it is looking at.
            p.vlParcela = exq::Money::fromCents(10000 * n);
            // A form of zero or less stands for "not given" and falls back to the card.
            p.idFormaPagamento = forma > 0 ? forma : cartao;
            lista << p;
        }
        // The ids come back in the order of the due dates passed in, which is how the tests use
        // f[0], f[1] and so on, even when those dates are not ascending.
        return exq::sales::LancaParcelas(db(), venda, lista, autor());
    }
    // Marks an invoice paid straight in the table, without going through the settlement. The order
    // rule is therefore not applied, and no 'U' row appears in cntFaturaBAK, which the tests that
    // count those rows depend on.
    void paga(int idFatura)
    {
        db().exec(QStringLiteral("UPDATE cntFatura SET dtPago = '2025-02-01 09:00:00.000', vlPago = vlFatura "
                                 "WHERE idFatura = :f"),
                  {{":f", idFatura}});
    }
    // The number a user types and sees is cdVenda, while the tests hold idVenda. This turns the
    // one into the other for the search box and for the texts compared.
    QString cdVenda(qint64 venda)
    {
        return QString::number(
            valor(QStringLiteral("SELECT cdVenda FROM funVenda WHERE idVenda = :v"), {{":v", venda}}));
    }

    // The list of sales found, read through its model: how many rows, a row's text in a column
    // and the sale a row stands for.
    int vendasListadas() const { return tela->lsvOs->model()->rowCount(); }
    QString textoDaVenda(int linha, int coluna) const
    {
        return tela->lsvOs->model()->index(linha, coluna).data().toString();
    }
    qint64 vendaDaLinha(int linha) const
    {
        // Column 0 shows the sale's number but carries its id under Qt::UserRole, so a row is
        // identified by the id and not by the text displayed.
        return tela->lsvOs->model()->index(linha, 0).data(Qt::UserRole).toLongLong();
    }

    // The screen open on the sale's instalments.
    TfrmBaixaParcelasVenda* abre(qint64 venda)
    {
        tela = std::make_unique<TfrmBaixaParcelasVenda>();
        tela->show();
        // Item 0 searches by the sale's number, so the text set next must be cdVenda and not the
        // id.
        tela->cmbLocalizaPor->setCurrentIndex(0);
        tela->EdtTextoLocaliza->setText(cdVenda(venda));
        tela->BtnLocalizarOSClick();
        EXPECT_EQ(vendasListadas(), 1);
        // Making the row current is what chooses the sale, so it must come before the page is
        // changed. With no sale chosen, the instalments' page sends the user back to the first
        // one.
        tela->lsvOs->setCurrentIndex(tela->lsvOs->model()->index(0, 0));
        // Changing to this page fills the list of instalments. Whatever a test wants to see there
        // has to be in the database before abre() is called.
        tela->pgcBaixaParcela->setCurrentWidget(tela->tbsParcelas);
        // The fixture keeps ownership; the pointer is good until the next abre() or TearDown.
        return tela.get();
    }
    void marca(const QList<int>& linhas)
    {
        // Every line is set, not only the ones named, so the ticks that loading put on paid lines
        // are removed unless their index is in the list.
        for (int i = 0; i < tela->lsv->topLevelItemCount(); ++i)
            tela->lsv->topLevelItem(i)->setCheckState(0, linhas.contains(i) ? Qt::Checked : Qt::Unchecked);
    }
    QList<bool> marcadas()
    {
        QList<bool> m;
        for (int i = 0; i < tela->lsv->topLevelItemCount(); ++i)
            m << (tela->lsv->topLevelItem(i)->checkState(0) == Qt::Checked);
        return m;
    }
    // Reads column 3, the day of payment. An open line holds a single space there rather than no
    // text, and the comparisons expect exactly that.
    QStringList pagamentos()
    {
        QStringList p;
        for (int i = 0; i < tela->lsv->topLevelItemCount(); ++i)
            p << tela->lsv->topLevelItem(i)->text(3);
        return p;
    }
    // Asks the table and not the screen, so a settlement that only changed the list would not
    // pass. An id that does not exist gives a count of 0 and reads as not paid.
    bool pagaNoBanco(int idFatura)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM cntFatura WHERE idFatura = :f AND dtPago IS NOT NULL"),
                     {{":f", idFatura}}) == 1;
    }

    std::unique_ptr<TfrmBaixaParcelasVenda> tela;
};

TEST_P(BaixaParcelasVenda, TheListTicksPaidLinesAndPaintsOverdueOpenOnesByTheServersDay)
{
    // One line for each case of the colour rule: overdue but paid, due the day before the pinned
    // clock, due on that very day, and due later.
    const QList<int> f =
        parcelas(idVenda, {QDate(2025, 1, 10), QDate(2025, 2, 28), QDate(2025, 3, 1), QDate(2025, 4, 10)});
    paga(f[0]);
    abre(idVenda);
    EXPECT_EQ(tela->pgcBaixaParcela->currentWidget(), tela->tbsParcelas);
    ASSERT_EQ(tela->lsv->topLevelItemCount(), 4);
    EXPECT_EQ(marcadas(), (QList<bool>{true, false, false, false}));
    EXPECT_EQ(pagamentos(), (QStringList{"01/02/2025", " ", " ", " "}));
    // The clock is pinned at 01/03/2025: only the open line due on the day before is overdue.
    const QColor vermelho(Qt::red);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tela->lsv->topLevelItem(i)->foreground(1).color() == vermelho, i == 1) << i;
    EXPECT_EQ(tela->lsv->topLevelItem(1)->text(2), QStringLiteral("200,00"));
    // Column 4 is the amount paid. paga() copied it from the invoice's own value, hence 100,00 for
    // the first instalment.
    EXPECT_EQ(tela->lsv->topLevelItem(0)->text(4), QStringLiteral("100,00"));
    EXPECT_EQ(tela->lsv->topLevelItem(0)->text(5), QStringLiteral("CARTÃO"));

    tela->chbFaturasAbertas->click();
    ASSERT_EQ(tela->lsv->topLevelItemCount(), 3);
    EXPECT_EQ(tela->lsv->topLevelItem(0)->text(0), QStringLiteral("002"));
    // One box ticks every listed line and a second click clears them all. It works on what is
    // listed, here the three open ones.
    tela->chbMarcaDesmarca->click();
    EXPECT_EQ(marcadas(), (QList<bool>{true, true, true}));
    tela->chbMarcaDesmarca->click();
    EXPECT_EQ(marcadas(), (QList<bool>{false, false, false}));
}

// Runs refusals and a success on one open screen. The two refused cases must leave the database
// alone, or the third would not find exactly one instalment to settle.
TEST_P(BaixaParcelasVenda, OpenInstalmentsAreSettledOldestFirstWithTheirWholeValue)
{
    const QList<int> f = parcelas(idVenda, {QDate(2025, 1, 10), QDate(2025, 2, 10), QDate(2025, 3, 10)});
    paga(f[0]);
    abre(idVenda);
    struct Caso {
        QList<int> marcadas;
        bool somenteAbertas;
        // The number of invoices the closing message must report, which is not the number of
        // ticks: in the last case two lines are ticked, the first is already paid, and 1 is
        // reported.
        int baixadas; // -1: refused by the order rule
    };
    // A gap is refused (also after the paid line ticked on loading); with only the open lines
    // listed the first open one leads.
    const Caso casos[] = {
        {{0, 2}, false, -1},
        {{1}, true, -1},
        {{0, 1}, false, 1},
    };
    for (const Caso& c : casos) {
        // The box is clicked only when it differs from the case, so that its handler runs and the
        // list is filled anew. This has to precede marca(), because a refill puts back the ticks
        // of loading.
        if (tela->chbFaturasAbertas->isChecked() != c.somenteAbertas)
            tela->chbFaturasAbertas->click();
        // {0, 2} leaves instalment 002 out between two ticks. {1} on the filtered list means 003
        // with 002 open above it. Both are gaps. {0, 1} on the full list is the paid 001 followed
        // by 002, so the rule lets it through.
        marca(c.marcadas);
        dialogs().shown.clear();
        tela->BtnBaixarClick();
        if (c.baixadas < 0)
            EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não é possível registrar o pagamento porque existem "
                                                              "faturas anteriores em aberto!"));
        else
            EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("%1 fatura(s) baixada(s).").arg(c.baixadas));
    }
    EXPECT_TRUE(pagaNoBanco(f[1]));
    // The third instalment was ticked in both refused cases and must still be open, which shows
    // that a refusal settles nothing, not even the lines before the gap.
    EXPECT_FALSE(pagaNoBanco(f[2]));
    exq::db::Query q(db(),
                     QStringLiteral("SELECT dtPago, vlPago, vlFatura, idPessoaBaixa, idFilialBaixa "
                                    "FROM cntFatura WHERE idFatura = :f"),
                     {{":f", f[1]}});
    ASSERT_TRUE(q.next());
    // The payment carries the pinned clock's moment, and the user and branch below come from the
    // session in Local, so none of the three is typed in by the user.
    EXPECT_EQ(q.dateTime(QStringLiteral("dtPago")), kAgora);
    EXPECT_EQ(q.money(QStringLiteral("vlPago")), q.money(QStringLiteral("vlFatura")));
    EXPECT_EQ(q.integer(QStringLiteral("idPessoaBaixa")), Local->idUsuario);
    EXPECT_EQ(q.integer(QStringLiteral("idFilialBaixa")), Local->idFilialUsuario);
    // The list was read again: both paid lines ticked.
    EXPECT_EQ(marcadas(), (QList<bool>{true, true, false}));

    // Ticked paid lines are skipped; the rest follows in list order.
    tela->chbMarcaDesmarca->click();
    tela->BtnBaixarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("1 fatura(s) baixada(s)."));
    // Two rows, one for each instalment settled through the screen. The first one, paid by paga(),
    // leaves none.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntFaturaBAK WHERE cdOperacao = 'U'")), 2);
}

// The settlement re-checks under the sale's lock that no older instalment is open: after the
// second fails, the third is refused with the screen's own message and stays open.
TEST_P(BaixaParcelasVenda, AFailedInstalmentIsRolledBackAndTheLaterOnesStayOpen)
{
    // The ids are needed to build the trigger, so the instalments are written before it exists.
    // All three are open here, so each one ticked is a real attempt to settle.
    const QList<int> f = parcelas(idVenda, {QDate(2025, 1, 10), QDate(2025, 2, 10), QDate(2025, 3, 10)});
    // The second invoice refuses every change from now on.
    if (db().engine() == exq::db::Engine::Postgres) {
        // PostgreSQL needs a function for the trigger to call. The id goes into the text with
        // arg() because a CREATE TRIGGER statement does not take bound parameters.
        db().execScript(QStringLiteral("CREATE FUNCTION recusa_fatura() RETURNS trigger AS $$ BEGIN "
                                       "RAISE EXCEPTION 'fatura travada'; END $$ LANGUAGE plpgsql;"
                                       "CREATE TRIGGER trava BEFORE UPDATE ON cntFatura FOR EACH ROW "
                                       "WHEN (OLD.idFatura = %1) EXECUTE FUNCTION recusa_fatura();")
                            .arg(f[1]));
    } else {
        // SQLite raises the error inside the trigger itself. ABORT undoes the statement that
        // failed but leaves the transaction open, so the rest of that instalment's work goes away
        // only if the settlement rolls back.
        db().execScript(QStringLiteral("CREATE TRIGGER trava BEFORE UPDATE ON cntFatura WHEN OLD.idFatura = %1 "
                                       "BEGIN SELECT RAISE(ABORT, 'fatura travada'); END;")
                            .arg(f[1]));
    }
    abre(idVenda);
    marca({0, 1, 2});
    tela->BtnBaixarClick();
    const QStringList mensagens = dialogs().messages();
    // Three messages for three ticks: the database's error for the second instalment, the order
    // rule's refusal for the third, and the closing count. The first one succeeds and is heard of
    // only in that count.
    ASSERT_EQ(mensagens.size(), 3) << mensagens.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("Erro: \n\n"))) << mensagens[0].toStdString();
    EXPECT_TRUE(mensagens[0].contains(QStringLiteral("fatura travada"))) << mensagens[0].toStdString();
    // The loop goes on after a failure. The third instalment is tried, and is refused because the
    // second, older one is still open.
    EXPECT_EQ(mensagens[1], QStringLiteral("Erro: \n\n") + exq::sales::kMsgAnterioresAbertas);
    EXPECT_EQ(mensagens[2], QStringLiteral("1 fatura(s) baixada(s)."));
    EXPECT_TRUE(pagaNoBanco(f[0]));
    EXPECT_FALSE(pagaNoBanco(f[1]));
    EXPECT_FALSE(pagaNoBanco(f[2]));
    // No 'U' row may remain for the instalment that failed: the copy and the payment stand or fall
    // together.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntFaturaBAK WHERE idFatura = :f AND cdOperacao = 'U'"),
                    {{":f", f[1]}}),
              0);
}

TEST_P(BaixaParcelasVenda, TheOlderGenericBoletoIsSentBackForCancellation)
{
    // Both instalments are paid by boleto. The first is the one settled, reopened and settled
    // again; the second only serves the call made for a sale that is not its own.
    const QList<int> f = parcelas(idVenda, {QDate(2025, 1, 10), QDate(2025, 2, 10)}, boleto);
    // This number ties the invoice to the rows of tbgBoleto, which carry the same 900 in
    // idFaturaOS. Without it the settlement would have no boleto to find.
    db().exec(QStringLiteral("UPDATE cntFatura SET idFaturaOs = 900 WHERE idFatura = :f"), {{":f", f[0]}});
    // Inserts a boleto that differs from its twin only in the processing time and the payer's CPF,
    // so those two are all that can tell the rows apart. The doubled quote is SQL's way of writing
    // the apostrophe in the name.
    auto insere = [&](const char* processado, const QVariant& cpf) {
        return static_cast<int>(valor(
            QStringLiteral("INSERT INTO tbgBoleto (dsCodBarras, dsLinhaDigitavel, dtVencimento, nmCedente, "
                           "dtProcessamento, vlDocumento, nmSacado, cdCPFSacado, cdOcorrencia, nnNossoNumero, "
                           "idFaturaOS) VALUES ('2379', '23790.0000', '2025-01-10', 'Funerária D''Ávila', :p, 10000, "
                           "'Maria da Silva', :c, '01', '000123', 900) RETURNING idBoleto"),
            {{":p", QString::fromLatin1(processado)}, {":c", cpf}}));
    };
    // The older row is inserted first and so has the lower id too. The checks below read the rows
    // by idBoleto and meet this one before the latest.
    const int antigo = insere("2024-12-01 10:00:00.000", QStringLiteral("52998224725"));
    const int ultimo = insere("2024-12-20 10:00:00.000", QStringLiteral(""));
    const exq::sales::AutorDaParcela quem = autor();
    // Another payment form leaves the old boleto alone; the boleto form sends the latest back.
    EXPECT_TRUE(exq::sales::BaixaParcela(db(), idVenda, f[0], kAgora, quem, cartao));
    // Settled with the card, the instalment is paid but neither boleto has become '02'.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM tbgBoleto WHERE cdOcorrencia = '02'")), 0);
    // The same instalment has to be open again, since a paid one is not settled twice and the
    // boleto form could not then be tried on it.
    exq::test::ReabreFaturas(db(), QStringLiteral("F.idFatura = :f"), {{":f", f[0]}});
    EXPECT_TRUE(exq::sales::BaixaParcela(db(), idVenda, f[0], kAgora, quem, boleto));
    exq::db::Query b(db(), QStringLiteral("SELECT idBoleto, cdOcorrencia, cdCPFSacado, nmCedente, vlDocumento, "
                                          "dtVencimento, nnNossoNumero FROM tbgBoleto ORDER BY idBoleto"));
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.integer(QStringLiteral("idBoleto")), antigo);
    // The older boleto keeps its '01' and its CPF, so only one of the two rows is touched.
    EXPECT_EQ(b.text(QStringLiteral("cdOcorrencia")), QStringLiteral("01"));
    EXPECT_EQ(b.text(QStringLiteral("cdCPFSacado")), QStringLiteral("52998224725"));
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.integer(QStringLiteral("idBoleto")), ultimo);
    EXPECT_EQ(b.text(QStringLiteral("cdOcorrencia")), QStringLiteral("02"));
    // On the row sent back the CPF is null. The remaining columns checked here, with the
    // apostrophe in the name, keep the values they were inserted with.
    EXPECT_TRUE(b.isNull(QStringLiteral("cdCPFSacado")));
    EXPECT_EQ(b.text(QStringLiteral("nmCedente")), QStringLiteral("Funerária D'Ávila"));
    EXPECT_EQ(b.integer(QStringLiteral("vlDocumento")), 10000);
    EXPECT_EQ(b.date(QStringLiteral("dtVencimento")), QDate(2025, 1, 10));
    EXPECT_EQ(b.text(QStringLiteral("nnNossoNumero")), QStringLiteral("000123"));

    // Paid already: nothing is written again.
    EXPECT_FALSE(exq::sales::BaixaParcela(db(), idVenda, f[0], kAgora.addDays(1), quem, boleto));
    // Two settlements went through, one by card and one by boleto, and each left its 'U' row. The
    // third call returned false and added none.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM cntFaturaBAK WHERE idFatura = :f AND cdOperacao = 'U'"),
                    {{":f", f[0]}}),
              2);
    // An instalment of another sale is not this sale's to settle.
    EXPECT_THROW(exq::sales::BaixaParcela(db(), idVenda + 1000, f[1], kAgora, quem, boleto), exq::db::DbError);
    // The exception must leave the instalment open, so the sale has to be checked before the
    // payment is kept.
    EXPECT_FALSE(pagaNoBanco(f[1]));
}

TEST_P(BaixaParcelasVenda, ABoletoOfTheBankTablesIsCancelledWithTheSettlement)
{
    // Three Bradesco boletos: one the bank never saw, one sent in a remittance, one printed.
    const QList<int> f = parcelas(idVenda, {QDate(2025, 3, 10), QDate(2025, 4, 10), QDate(2025, 5, 10)}, boleto);
    // The payer is read once for the sale and used for its three boletos. The value is optional,
    // so the assertion has to come before it is dereferenced.
    const std::optional<exq::sales::SacadoDaVenda> sacado = exq::sales::LeSacadoDaVenda(db(), idVenda);
    ASSERT_TRUE(sacado);
    QList<int> boletos;
    for (const int fatura : f) {
        QString erro;
        // The generation reports failure through its result and explains it in erro, which is
        // printed only when the assertion fails.
        ASSERT_TRUE(
            exq::sales::GeraBoletoDaParcela(db(), exq::sales::RotaBoleto::Geracao, *sacado, fatura, autor(), erro))
            << erro.toStdString();
        // The boletos are kept in the order of their instalments, so boletos[i] belongs to f[i] in
        // the updates and checks that follow.
        boletos << static_cast<int>(
            valor(QStringLiteral("SELECT idBoleto FROM braBoleto WHERE idFatura = :f"), {{":f", fatura}}));
    }
    // Puts the second boleto's entry into a remittance. The first keeps its entry without one,
    // which is what sets the two cases apart.
    db().exec(QStringLiteral("UPDATE braBoletoArquivoRemessa SET idArquivoRemessa = 1 WHERE idBoleto = :b"),
              {{":b", boletos[1]}});
    db().exec(QStringLiteral("UPDATE braBoleto SET flImpresso = 1 WHERE idBoleto = :b"), {{":b", boletos[2]}});
    // The instalments are settled in the order of their due dates. Any other order would meet the
    // rule that refuses one while an older one is open.
    for (const int fatura : f)
        EXPECT_TRUE(exq::sales::BaixaParcela(db(), idVenda, fatura, kAgora, autor(), 4));
    // Neither sent nor printed, the first boleto is simply deleted with the settlement.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM braBoleto WHERE idBoleto = :b"), {{":b", boletos[0]}}), 0);
    // These two may already be known outside the system, so their rows stay and an entry with
    // movement '02' is added or left for them without a remittance number. For the second boleto
    // it cannot be the entry updated above, which has number 1.
    for (const int b : {boletos[1], boletos[2]})
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM braBoletoArquivoRemessa WHERE idBoleto = :b "
                                       "AND cdMovimento = '02' AND idArquivoRemessa IS NULL"),
                        {{":b", b}}),
                  1)
            << b;
    for (const int fatura : f)
        EXPECT_TRUE(pagaNoBanco(fatura));
}

TEST_P(BaixaParcelasVenda, TheReceiptListsTheTickedPaidInstalmentsByDueDate)
{
    const int imagem = static_cast<int>(valor(QStringLiteral("INSERT INTO tbgImagem (nmImagem, Imagem2) VALUES "
                                                             "('logo', :b) RETURNING idImagem"),
                                              {{":b", exq::test::report::png(64, 32, Qt::blue)}}));
    const int empresa = static_cast<int>(
        valor(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial, nmPlano, idImagemLogomarca) VALUES "
                             "('FUNERÁRIA D''ÁVILA LTDA', 'PLANO LUMIVELA', :i) RETURNING idEmpresa"),
              {{":i", imagem}}));
    // The receipt's heading is made from this branch and its company. The CNPJ is stored as bare
    // digits and expected with its punctuation, and the street's name comes from the address
    // record while the number comes from here.
    db().exec(QStringLiteral("UPDATE tbgFilial SET idEmpresa = :e, idLogradouro = :l, nnEndereco = '1500', "
                             "cdTelefones = '(11) 3333-4444', cdCNPJ = '11222333000181' WHERE idFilial = :f"),
              {{":e", empresa}, {":l", endereco.idLogradouro}, {":f", Local->idFilialUsuario}});
    // The due dates are out of order on purpose: 001 in March, 002 in January, 003 in February. A
    // receipt in the order of entry would print 001 first, and one by due date prints 002 first.
    const QList<int> f = parcelas(idVenda, {QDate(2025, 3, 10), QDate(2025, 1, 10), QDate(2025, 2, 10)});
    paga(f[0]);
    paga(f[1]);
    abre(idVenda);
    // Nothing ticked that is paid: nothing happens.
    marca({1});
    {
        // Counts the previews that open. Its own scope ends it before the second counter, the one
        // that exports, is set up.
        exq::test::FechaPrevias nada;
        tela->BtnImprimirClick();
        EXPECT_EQ(nada.abertas, 0);
    }
    // Ticks all three lines, the open 003 included, so it is the receipt that has to leave the
    // open one out.
    tela->chbMarcaDesmarca->click();
    Local->Nome = QStringLiteral("Joana D'Arc");
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("recibo.pdf"));
    // The path is queued before printing, because the export started from the preview takes it as
    // the answer to its file dialog.
    dialogs().paths.enqueue(pdf);
    exq::test::FechaPrevias previas([](exq::report::ReportPreview& p) { p.exportAs(exq::report::ExportFormat::Pdf); });
    tela->BtnImprimirClick();
    ASSERT_EQ(previas.abertas, 1) << dialogs().lastMessage().toStdString();
    // Runs of spaces and line breaks become single spaces, so a reference and its date can be
    // searched for as one piece of text.
    const QString texto = exq::test::report::pdfText(pdf).simplified();
    for (const QString& esperado :
         {QStringLiteral("RECIBO DE PAGAMENTO"), QStringLiteral("FUNERÁRIA D'ÁVILA LTDA"),
          QStringLiteral("Avenida Paulista, 1500 - Bela Vista"), QStringLiteral("São Paulo - SP"),
          QStringLiteral("CNPJ: 11.222.333/0001-81"), QStringLiteral("Maria da Silva"),
          QStringLiteral("Venda: ") + cdVenda(idVenda), QStringLiteral("Joana D'Arc"),
          QStringLiteral("Emitido em 01/03/2025"), QStringLiteral("CARTÃO")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    // By due date, each with its value; the open one is not there.
    const qsizetype primeira = texto.indexOf(QStringLiteral("002 10/01/2025"));
    const qsizetype segunda = texto.indexOf(QStringLiteral("001 10/03/2025"));
    // indexOf gives -1 when nothing is found, so the first position is checked on its own.
    // Otherwise a missing first line would still let the comparison of the order pass.
    EXPECT_GE(primeira, 0) << texto.toStdString();
    EXPECT_GT(segunda, primeira) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("200,00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("100,00")));
    // 10/02/2025 is the due date of the open instalment alone. The payments were dated 01/02/2025,
    // so no printed payment day can be mistaken for it.
    EXPECT_FALSE(texto.contains(QStringLiteral("10/02/2025"))) << texto.toStdString();
}

TEST_P(BaixaParcelasVenda, SearchesByEachItemAndRefusalsOfWhatCannotBeSearched)
{
    const int davila = linhas().pessoa(QStringLiteral("JOÃO D'ÁVILA"));
    const qint64 outra = venda(davila, QDateTime(QDate(2025, 2, 25), QTime(15, 0)));
    // Three wreaths at 50,00 give the 150,00 expected in the total column. The 1000 in the last
    // argument does not enter that total.
    linhaVenda(outra, componente(QStringLiteral("Coroa"), 5000), 3, 5000, 1000);
    tela = std::make_unique<TfrmBaixaParcelasVenda>();
    tela->show();
    const struct {
        // The item of the search box: 0 looks for the sale's number, 1 for the client's name and 2
        // for the day of the sale.
        int por;
        QString texto;
        QList<qint64> vendas; // newest first
        // The refusal expected, if there is one. The name cases show that case and accents do not
        // matter, that an apostrophe is ordinary text, and that "%" is looked for as itself and
        // does not match everyone. 31/02/2025 has the form of a date but is no day of the
        // calendar.
        QString recusa;
    } casos[] = {
        {0, cdVenda(outra), {outra}, {}},
        {0, QStringLiteral("12a"), {}, QStringLiteral("Informe um número válido.")},
        {1, QStringLiteral("joao d'avila"), {outra}, {}},
        {1, QStringLiteral("d'Á"), {outra}, {}},
        {1, QStringLiteral("SILVA"), {idVenda}, {}},
        {1, QStringLiteral("%"), {}, {}},
        {2, QStringLiteral("25/02/2025"), {outra}, {}},
        {2, QStringLiteral("31/02/2025"), {}, QStringLiteral("Informe uma data válida.")},
        {0, QString(), {outra, idVenda}, {}},
    };
    for (const auto& c : casos) {
        dialogs().shown.clear();
        tela->cmbLocalizaPor->setCurrentIndex(c.por);
        tela->EdtTextoLocaliza->setText(c.texto);
        tela->BtnLocalizarOSClick();
        if (!c.recusa.isEmpty()) {
            EXPECT_EQ(dialogs().lastMessage(), c.recusa) << c.texto.toStdString();
            // A refused search is checked by its message alone; the list is not compared.
            continue;
        }
        EXPECT_TRUE(dialogs().messages().isEmpty()) << c.texto.toStdString();
        QList<qint64> achadas;
        for (int i = 0; i < vendasListadas(); ++i)
            achadas << vendaDaLinha(i);
        // Lists are compared with their order, so finding the right sales in the wrong order fails
        // as well.
        EXPECT_EQ(achadas, c.vendas) << c.por << " " << c.texto.toStdString();
    }
    // The columns of a sale: client, day, order, the components' quantity times value.
    EXPECT_EQ(textoDaVenda(0, 0), cdVenda(outra));
    EXPECT_EQ(textoDaVenda(0, 1), QStringLiteral("JOÃO D'ÁVILA"));
    EXPECT_EQ(textoDaVenda(0, 2), QStringLiteral("25/02/2025"));
    EXPECT_EQ(textoDaVenda(0, 3), QStringLiteral("Sem OS"));
    EXPECT_EQ(textoDaVenda(0, 4), QStringLiteral("150,00"));
    // The last case of the table leaves both sales listed, and the column checks above rely on it
    // too: row 0 is the newer sale.
    EXPECT_EQ(tela->lblQtdResultado->text(), QStringLiteral("Qtd.: 2"));

    // Without a chosen sale the instalments' page sends the user back.
    tela->IDVENDA = 0;
    tela->lsvOs->setCurrentIndex({});
    tela->pgcBaixaParcela->setCurrentWidget(tela->tbsParcelas);
    EXPECT_EQ(tela->pgcBaixaParcela->currentWidget(), tela->tbsDadosVenda);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione uma OS abaixo."));
    EXPECT_FALSE(tela->BtnBaixar->isVisible());
    EXPECT_FALSE(tela->BtnBaixar->isEnabled());
}

// The list of sales: its captions, the total aligned right, entering it chooses its first sale
// (or keeps the one chosen), the chosen sale follows the current row, and a double click opens
// that sale's instalments.
TEST_P(BaixaParcelasVenda, TheSalesListChoosesARowOnEnteringAndOpensItsInstalments)
{
    // This sale is expected above the fixture's own, so row 0 is outra and row 1 is idVenda in all
    // that follows.
    const qint64 outra =
        venda(linhas().pessoa(QStringLiteral("JOÃO D'ÁVILA")), QDateTime(QDate(2025, 2, 25), QTime(15, 0)));
    // Only the fixture's sale has instalments. The two lines seen after the double click therefore
    // prove that the right sale was opened.
    parcelas(idVenda, {QDate(2025, 1, 10), QDate(2025, 2, 10)});
    tela = std::make_unique<TfrmBaixaParcelasVenda>();
    tela->show();
    tela->activateWindow();
    // Focus events reach a widget only while its window is active. Without this wait, setFocus
    // below might not deliver the event that chooses the row.
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    tela->BtnLocalizarOSClick();
    ASSERT_EQ(vendasListadas(), 2);
    const QAbstractItemModel* modelo = tela->lsvOs->model();
    QStringList titulos;
    for (int c = 0; c < modelo->columnCount(); ++c)
        titulos << modelo->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Venda"), QStringLiteral("Cliente"), QStringLiteral("Data"),
                                    QStringLiteral("OS"), QStringLiteral("Valor Total")}));
    const int direita = int(Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(modelo->headerData(4, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), direita);
    EXPECT_EQ(modelo->index(0, 4).data(Qt::TextAlignmentRole).toInt(), direita);
    // Finding sales does not choose one. The first choice is made when the list is entered.
    EXPECT_EQ(tela->IDVENDA, 0);

    tela->lsvOs->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tela->lsvOs->currentIndex().row(), 0);
    EXPECT_TRUE(tela->lsvOs->selectionModel()->isRowSelected(0, {}));
    EXPECT_EQ(tela->IDVENDA, outra);
    // Column 2 is used on purpose: the sale follows the row, whichever cell of it is current.
    tela->lsvOs->setCurrentIndex(modelo->index(1, 2));
    EXPECT_EQ(tela->IDVENDA, idVenda);
    // The focus has to leave the list first, or the next setFocus would not be an entry. Coming
    // back must keep row 1 and not jump to the first.
    tela->EdtTextoLocaliza->setFocus(Qt::TabFocusReason);
    tela->lsvOs->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tela->lsvOs->currentIndex().row(), 1);
    EXPECT_EQ(tela->IDVENDA, idVenda);

    // The signal is emitted directly, so the test does not depend on where the row is drawn on the
    // screen.
    Q_EMIT tela->lsvOs->doubleClicked(tela->lsvOs->currentIndex());
    EXPECT_EQ(tela->pgcBaixaParcela->currentWidget(), tela->tbsParcelas);
    EXPECT_EQ(tela->lsv->topLevelItemCount(), 2);

    // A new search starts without a chosen sale.
    tela->BtnLocalizarOSClick();
    EXPECT_EQ(tela->pgcBaixaParcela->currentWidget(), tela->tbsDadosVenda);
    EXPECT_EQ(tela->IDVENDA, 0);
    // The old sale's instalments are emptied as well, so they cannot be settled under a sale that
    // is no longer chosen.
    EXPECT_EQ(tela->lsv->topLevelItemCount(), 0);
}

// TEST_P bodies run only through an instantiation, here once for each database the macro supplies.
// The plain TEST at the top needs none and runs once.
EXQ_INSTANTIATE_DB_TEST(BaixaParcelasVenda);

} // namespace
