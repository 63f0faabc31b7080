// The plan-service catalog screen: the save's checks and columns, the Word annex, the pages that
// depend on the flags, the list's searches and the registries it opens.
#include "contracts/CamposDoServico.h"
#include "contracts/screens/ufrmCadGrupoServico.h"
#include "contracts/screens/ufrmCadServico.h"
#include "core/NumericEdits.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "tests/contracts/CadServicoFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using exq::Money;
using exq::test::dialogs;

namespace {

// Adds nothing to the fixture but a suite name. Each test opens its own screen with abre(), calls
// the screen's handlers directly and then reads the result from the widgets or from the database.
class CadServico : public exq::test::CadServicoFixture {};

// The refused saves and the accepted one run on the same open record, so a refusal must leave the
// screen in insert mode with its fields as they were.
TEST_P(CadServico, SaveChecksInOrderThenWritesEveryField)
{
    auto tela = abre();
    tela->tbtIncluiClick();
    ASSERT_EQ(tela->Op, TOperacao::i);
    // A new service starts with every box unticked, "Ativo" and the list's "Somente Ativos" too.
    for (const exq::contracts::FlagDoServico& f : exq::contracts::FlagsDoServico())
        EXPECT_FALSE(tela->Flag(QLatin1String(f.coluna))->isChecked()) << f.coluna;
    EXPECT_FALSE(tela->ChbSomenteATivos->isChecked());
    const QString semData = QStringLiteral("Especifique a data até quando o valor do campo 'Valor' será usado.");
    struct Caso {
        QString data;
        int conta;
        QString mensagem;
    };
    // The first case lacks both date and account and gets the date message, which proves that the
    // date is checked first. The second has an account but a day that does not exist, and is
    // treated like an empty date. The third has a real date, so the save gets as far as the
    // account.
    const QList<Caso> casos = {{QString(), 0, semData},
                               {QStringLiteral("31/02/2024"), conta_, semData},
                               {QStringLiteral("31/12/2024"), 0, QStringLiteral("Informe a Conta Contábil.")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.data.toStdString());
        exq::test::resetDialogs();
        // Starts every case away from the main page; otherwise the check that a refusal brings
        // that page forward would pass by itself.
        tela->pgcDados->setCurrentWidget(tela->tbsDetalhes);
        tela->EdtDtLimiteValorAntigo->setTexto(c.data);
        tela->idConta = c.conta;
        tela->tbtGravaClick();
        EXPECT_EQ(dialogs().messages(), QStringList{c.mensagem});
        EXPECT_EQ(tela->pgcDados->currentWidget(), tela->tbsPrincipal);
        EXPECT_EQ(tela->Op, TOperacao::i);
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM cntServico")), 0);

    exq::test::resetDialogs();
    // Only the account was still missing. The date 31/12/2024 stays in its field from the last
    // refused case and is expected in the saved row below.
    tela->idConta = conta_;
    tela->EdtDsServico->setText(QStringLiteral("PLANO OURO"));
    tela->EdtVlServicoAntigo->setValor(Money::fromCents(9000));
    // Amounts are given in cents, so 10050 is 100,50. The three prices differ so that swapped
    // columns would show.
    tela->EdtVlServico->setValor(Money::fromCents(10050));
    tela->EdtVlServicoNovo->setValor(Money::fromCents(11000));
    tela->EdtVlAdesao->setValor(Money::fromCents(-500)); // negative values are kept
    tela->EdtQtDependentes->setValor(4);
    tela->EdtNnPrioridade->setValor(2);
    tela->edtPercVenda->setValor(7.5);
    tela->Flag(QStringLiteral("flAtivo"))->setChecked(true);
    tela->Flag(QStringLiteral("flSeguro"))->setChecked(true);
    // The second group inserted, so a save that merely took the first one would fail.
    tela->cmbGrupo->setChave(grupoB_);
    // The first entries of the two optional combos store Null.
    tela->cbbServicoRelacionado->setCurrentIndex(0);
    tela->cmbArquivoImpressao->setCurrentIndex(0);
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(tela->Op, TOperacao::b);
    // No filter is needed: the table was counted as empty just before, so its only row is the one
    // saved here.
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM cntServico"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("dsServico")), QStringLiteral("PLANO OURO"));
    EXPECT_EQ(q.money(QStringLiteral("vlServicoAntigo")), Money::fromCents(9000));
    EXPECT_EQ(q.money(QStringLiteral("vlServico")), Money::fromCents(10050));
    EXPECT_EQ(q.money(QStringLiteral("vlServicoNovo")), Money::fromCents(11000));
    EXPECT_EQ(q.money(QStringLiteral("vlAdesao")), Money::fromCents(-500));
    EXPECT_EQ(q.integer(QStringLiteral("qtDependentes")), 4);
    EXPECT_EQ(q.integer(QStringLiteral("nnPrioridade")), 2);
    EXPECT_DOUBLE_EQ(q.real(QStringLiteral("vlDescontoVendaConvas")), 7.5);
    EXPECT_EQ(q.date(QStringLiteral("dtLimiteValorAntigo")), QDate(2024, 12, 31));
    // Nothing on this screen was given a value for these two columns, so a new row leaves them
    // Null. The next test checks that an update does not clear them.
    EXPECT_TRUE(q.isNull(QStringLiteral("dtInicioValorNovo")));
    EXPECT_TRUE(q.isNull(QStringLiteral("urlRelatorio")));
    EXPECT_EQ(q.integer(QStringLiteral("idConta")), conta_);
    EXPECT_EQ(q.integer(QStringLiteral("idGrupoServico")), grupoB_);
    EXPECT_TRUE(q.isNull(QStringLiteral("idServicoRelacionado")));
    EXPECT_TRUE(q.isNull(QStringLiteral("idArquivoImpressao")));
    EXPECT_TRUE(q.flag(QStringLiteral("flAtivo")));
    EXPECT_TRUE(q.flag(QStringLiteral("flSeguro")));
    // One box left unticked, to show that the flags are saved one by one.
    EXPECT_FALSE(q.flag(QStringLiteral("flUnico")));
    EXPECT_TRUE(q.isNull(QStringLiteral("dsBinarioWord")));
    EXPECT_TRUE(q.isNull(QStringLiteral("dsMD5BinarioWord")));
    // The saved row is back on screen, its pages by its flags.
    EXPECT_EQ(tela->EdtConta->text(), QStringLiteral("3.1.01"));
    // Abas[4] goes with flSeguro, ticked above, and Abas[3] with flUnico, left unticked.
    EXPECT_TRUE(tela->pgcDados->isTabVisible(tela->pgcDados->indexOf(tela->Abas[4]->Pagina())));
    EXPECT_FALSE(tela->pgcDados->isTabVisible(tela->pgcDados->indexOf(tela->Abas[3]->Pagina())));
}

// The values are written straight to the table, the screen changes two fields, and the row is read
// again to see which columns the save touched.
TEST_P(CadServico, AnUpdateKeepsWhatTheRolloverAndTheReportsWrote)
{
    const int id = servico(QStringLiteral("PLANO PRATA"), grupoA_);
    // dtLimiteValorAntigo is filled as well because a save without that date is refused, as the
    // first test shows.
    db().exec(QStringLiteral(
                  "UPDATE cntServico SET urlRelatorio = 'rel/prata', dtInicioValorNovo = :d, "
                  "idServicoRelacionado = :r, idArquivoImpressao = :a, dtLimiteValorAntigo = :d WHERE idServico = :id"),
              {{":d", QDateTime(QDate(2025, 1, 1), QTime(0, 0))}, {":r", relacionado_}, {":a", arquivo_}, {":id", id}});
    auto tela = abre();
    ASSERT_TRUE(mostra(tela.get(), id));
    // Both combos must have loaded their keys before the edit; one left on its first entry would
    // store Null over a good key on saving.
    EXPECT_EQ(tela->cbbServicoRelacionado->Chave().toInt(), relacionado_);
    EXPECT_EQ(tela->cmbArquivoImpressao->Chave().toInt(), arquivo_);
    tela->tbtAlteraClick();
    tela->EdtDsServico->setText(QStringLiteral("PLANO PRATA 2"));
    // Clears one optional key and leaves the other alone, so the test tells a wanted Null from a
    // lost value.
    tela->cmbArquivoImpressao->setCurrentIndex(0);
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM cntServico WHERE idServico = :id"), {{":id", id}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("dsServico")), QStringLiteral("PLANO PRATA 2"));
    EXPECT_EQ(q.text(QStringLiteral("urlRelatorio")), QStringLiteral("rel/prata"));
    EXPECT_EQ(q.date(QStringLiteral("dtInicioValorNovo")), QDate(2025, 1, 1));
    EXPECT_EQ(q.integer(QStringLiteral("idServicoRelacionado")), relacionado_);
    EXPECT_TRUE(q.isNull(QStringLiteral("idArquivoImpressao")));
}

TEST_P(CadServico, DetailPagesFollowTheFlagsOfTheRowShown)
{
    struct Caso {
        const char* flag;
        int pagina; // index in Abas
    };
    // Pairs each flag with the page it governs, so adding or moving a page in Abas means revising
    // these positions.
    const QList<Caso> casos = {{"flTaxaDoExequorio", 1}, {"flUnico", 3}, {"flSeguro", 4}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.flag);
        // Two services alike but for the flag. It is set before the screen opens, so the list
        // already loads it.
        const int sem = servico(QStringLiteral("SEM"), grupoA_);
        const int com = servico(QStringLiteral("COM"), grupoA_);
        // The column name comes from the test's own table.
        db().exec(QStringLiteral("UPDATE cntServico SET %1 = 1 WHERE idServico = :id").arg(QLatin1String(c.flag)),
                  {{":id", com}});
        auto tela = abre();
        // Goes from a position in Abas to the page's widget and from there to its tab, since the
        // two orders need not match.
        const auto visivel = [&](int i) {
            return tela->pgcDados->isTabVisible(tela->pgcDados->indexOf(tela->Abas[i]->Pagina()));
        };
        ASSERT_TRUE(mostra(tela.get(), sem));
        EXPECT_FALSE(visivel(c.pagina));
        EXPECT_TRUE(visivel(0)); // the companies are always there
        // The next record is picked from the list, so the screen returns to it first.
        tela->PGC->setCurrentWidget(tela->tbsLista);
        ASSERT_TRUE(mostra(tela.get(), com));
        EXPECT_TRUE(visivel(c.pagina));
        // While editing, the link pages hide; a cancel brings them back.
        tela->tbtAlteraClick();
        EXPECT_FALSE(visivel(c.pagina));
        EXPECT_FALSE(visivel(0));
        tela->tbtCancelaClick();
        EXPECT_TRUE(visivel(c.pagina));
        // The screen is closed and destroyed before its services are deleted, and the table is
        // emptied so that the next flag starts with its own pair only.
        tela->close();
        tela.reset();
        db().exec(QStringLiteral("DELETE FROM cntServico"));
    }
}

TEST_P(CadServico, SearchesTakeTheTextLiterally)
{
    // The names are chosen to catch wildcards. Read as a pattern, "100%" would also find "Plano
    // 1000" and "_A" would also find "Plano XA". The apostrophe in "D'Ávila" would break a text
    // pasted into the SQL without quoting.
    for (const char* nome : {"Ação Funeral", "D'Ávila", "Plano 100%", "Plano_A", "Plano XA", "Plano 1000"})
        servico(QString::fromUtf8(nome), grupoA_);
    const int semGrupo = servico(QStringLiteral("Sem grupo"), 0);
    Q_UNUSED(semGrupo);
    auto tela = abre();
    EXPECT_EQ(tela->QRY->rowCount(), 6); // the service without a group is not listed
    struct Caso {
        int por;
        QString texto;
        QStringList esperado;
    };
    // The first number is the entry of the search combo: 0 looks in the service name, 1 in the
    // group name and 2 in the account code. "acao" and "d'avila" must match in spite of case and
    // accents, and "3.1" must match the account 3.1.01, which every listed service uses.
    const QList<Caso> casos = {
        {0, QStringLiteral("acao"), {QStringLiteral("Ação Funeral")}},
        {0, QStringLiteral("d'avila"), {QStringLiteral("D'Ávila")}},
        {0, QStringLiteral("100%"), {QStringLiteral("Plano 100%")}},
        {0, QStringLiteral("_A"), {QStringLiteral("Plano_A")}},
        {1, QStringLiteral("funeraria"), {}},
        {1,
         QStringLiteral("GRUPO A"),
         {QStringLiteral("Ação Funeral"), QStringLiteral("D'Ávila"), QStringLiteral("Plano 100%"),
          QStringLiteral("Plano 1000"), QStringLiteral("Plano XA"), QStringLiteral("Plano_A")}},
        {2,
         QStringLiteral("3.1"),
         {QStringLiteral("Ação Funeral"), QStringLiteral("D'Ávila"), QStringLiteral("Plano 100%"),
          QStringLiteral("Plano 1000"), QStringLiteral("Plano XA"), QStringLiteral("Plano_A")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        tela->cmbLocalizaPor->setCurrentIndex(c.por);
        tela->EdtTextoLocaliza->setText(c.texto);
        tela->BtnLocalizaClick();
        QStringList achados;
        for (int i = 0; i < tela->QRY->rowCount(); ++i) {
            // FieldByName reads the current record, so each row has to be made current first; the
            // numbering starts at 0.
            tela->QRY->setRecNo(i);
            achados << tela->QRY->FieldByName(QStringLiteral("dsServico")).toString();
        }
        // Both lists are sorted the same way, so only the set of services found is compared and
        // not the order on screen.
        achados.sort();
        QStringList esperado = c.esperado;
        esperado.sort();
        EXPECT_EQ(achados, esperado);
    }
    // An inactive service shows only with "Somente Ativos" unticked.
    db().exec(QStringLiteral("UPDATE cntServico SET flAtivo = 0 WHERE dsServico = 'Plano XA'"));
    // The test never ticks "Somente Ativos" itself: the first search hides the inactive service
    // with the box as it was on opening.
    tela->cmbLocalizaPor->setCurrentIndex(0);
    tela->EdtTextoLocaliza->setText(QStringLiteral("XA"));
    tela->BtnLocalizaClick();
    EXPECT_EQ(tela->QRY->rowCount(), 0);
    tela->ChbSomenteATivos->setChecked(false);
    tela->BtnLocalizaClick();
    EXPECT_EQ(tela->QRY->rowCount(), 1);
}

TEST_P(CadServico, TheCreditFollowsTheFeeBoxAndTheAnnexThePriceTableBox)
{
    auto tela = abre();
    tela->tbtIncluiClick();
    EXPECT_FALSE(tela->edtVlCreditoTaxaDoExequorio->isEnabled());
    EXPECT_FALSE(tela->btnAnexo->isEnabled());
    // click() also emits clicked, which setChecked() does not, so the handler runs as it would for
    // a user.
    tela->Flag(QStringLiteral("flTaxaDoExequorio"))->click();
    EXPECT_TRUE(tela->edtVlCreditoTaxaDoExequorio->isEnabled());
    // Another box served by the same handler looks only at the fee box.
    tela->Flag(QStringLiteral("flCerimonial"))->click();
    EXPECT_TRUE(tela->edtVlCreditoTaxaDoExequorio->isEnabled());
    tela->Flag(QStringLiteral("flExibirNaTabelaDePreco"))->click();
    EXPECT_TRUE(tela->btnAnexo->isEnabled());
    EXPECT_TRUE(tela->edtNmAnexo->isEnabled());
}

TEST_P(CadServico, GroupAndAccountLookupsHandTheirKeysBack)
{
    auto tela = abre();
    tela->tbtIncluiClick();
    {
        // Must exist before the click that opens the lookup, since its function picks the row and
        // confirms from inside. The braces end it before the second lookup is prepared.
        AoAbrir<TfrmCadGrupoServico> escolhe([&](TfrmCadGrupoServico* g) {
            // The result is not tested here: a key missing from the list would show in the
            // comparison of idGrupoServico below.
            posiciona(g, QStringLiteral("idGrupoServico"), grupoB_);
            g->btnOKClick();
        });
        tela->btnGrupoClick();
        EXPECT_TRUE(escolhe.abriu);
    }
    EXPECT_EQ(tela->idGrupoServico, grupoB_);
    EXPECT_EQ(tela->cmbGrupo->Chave().toInt(), grupoB_);
    {
        AoAbrir<TfrmCad_SP> escolhe([&](TfrmCad_SP* c) {
            posiciona(c, QStringLiteral("idConta"), conta_);
            c->btnOKClick();
        });
        tela->btnContaClick();
        EXPECT_TRUE(escolhe.abriu);
    }
    // The key and the visible code are checked apart, because the account is kept in idConta while
    // the field shows only its code.
    EXPECT_EQ(tela->idConta, conta_);
    EXPECT_EQ(tela->EdtConta->text(), QStringLiteral("3.1.01"));
    // The group chosen before stays chosen.
    EXPECT_EQ(tela->cmbGrupo->Chave().toInt(), grupoB_);
}

EXQ_INSTANTIATE_DB_TEST(CadServico);

} // namespace
