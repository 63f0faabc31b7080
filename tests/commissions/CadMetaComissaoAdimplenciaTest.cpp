// "Cadastro de Metas" and its band editor, driven as a user would: a new month after its
// checks, the period list, the goal from a percentage or an amount, the regional and branch
// lists, the list of months and its search, deletion, and the hand edits of one regional or
// branch within the goal, with cancel, Esc and a failure that keeps the editor open.
#include "commissions/screens/ufrmCadMetaComissaoAdimplencia.h"
#include "commissions/screens/ufrmEditaIntervalos.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "tests/commissions/MetasFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

using namespace exq::commissions;
using exq::Money;
using exq::test::dialogs;

QStringList linha(const QTreeWidgetItem* item)
{
    QStringList textos;
    for (int c = 0; c < item->columnCount(); ++c)
        textos << item->text(c);
    return textos;
}

// Rows keep the widget's own order, so comparing this against a literal checks sorting, the number
// of rows and the cell texts all at once.
QList<QStringList> linhas(const QTreeWidget* lista)
{
    QList<QStringList> todas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        todas << linha(lista->topLevelItem(i));
    return todas;
}

// Matches the exact text of the first column. When nothing matches, the current item stays as it
// was, so a misspelt name shows up later as the "Selecione" message or as the wrong row being
// edited.
void seleciona(QTreeWidget* lista, const QString& nome)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->text(0) == nome)
            lista->setCurrentItem(lista->topLevelItem(i));
}

// Runs `acao` on the band editor once it is shown modally.
void noEditor(std::function<void(TfrmEditaIntervalos*)> acao)
{
    // Must be called before the double click that opens the editor: that call blocks in the
    // dialog's own event loop, and the zero timer fires inside it. The action therefore has to end
    // by closing the editor, or the double click does not return. The caller's lambda may capture
    // locals by reference, because they outlive the blocked call.
    QTimer::singleShot(0, [acao] {
        auto* editor = qobject_cast<TfrmEditaIntervalos*>(QApplication::activeModalWidget());
        // A fatal assertion here leaves only this lambda, not the test, which goes on after the
        // double click.
        ASSERT_NE(editor, nullptr);
        acao(editor);
    });
}

void tecla(QWidget* alvo, Qt::Key k)
{
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    // It goes straight to the widget, which needs no keyboard focus.
    QKeyEvent evento(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(alvo, &evento);
}

// Three regionals and two branches, A under NORTE and C under SUL. VAZIA has no branch, so it
// appears among the regionals to tick but brings no debt. Each test adds the debts and months it
// needs.
class CadMeta : public exq::test::MetasTest {
protected:
    int norte = 0, sul = 0, a = 0, c = 0;
    void SetUp() override
    {
        MetasTest::SetUp();
        norte = regional(QStringLiteral("NORTE"));
        sul = regional(QStringLiteral("SUL"));
        regional(QStringLiteral("VAZIA"));
        a = filial(QStringLiteral("FILIAL A"), norte);
        c = filial(QStringLiteral("FILIAL C"), sul);
    }
    // Debts of March 2024: A 1.000,00 in band 0 and 200,00 in band 5, C 500,00 in band 2.
    void dividasDeMarco()
    {
        // Amounts are in cents. The due dates come from the band limits of the month itself, so
        // each debt sits right on the edge of its band and an error of one day there would move it
        // or drop it.
        const QDate marco(2024, 3, 1);
        parcela(ordem(a), {limiteDeVencimento(marco), 100000});
        parcela(ordem(a), {limiteDaFaixa(marco, 5), 20000});
        parcela(ordem(c), {limiteDaFaixa(marco, 2), 50000});
    }
    std::unique_ptr<TfrmCadMetaComissaoAdimplencia> abre()
    {
        auto tela = std::make_unique<TfrmCadMetaComissaoAdimplencia>();
        tela->show();
        // Lets the events queued by showing the window run before a test reads its widgets.
        QApplication::processEvents();
        return tela;
    }
    // The month of the list's row `linha` on its data tab.
    static void mostraMes(TfrmCadMetaComissaoAdimplencia* tela, int linha = 0)
    {
        // Records count from 0 in the list's order, which is oldest month first. The double click
        // opens whichever record is current, so the record has to be set before it.
        tela->QRY->setRecNo(linha);
        tela->dbgDblClick();
    }
};

TEST_P(CadMeta, ANewMonthIsCheckedCreatedAndItsPeriodsListed)
{
    dividasDeMarco();
    auto tela = abre();
    ASSERT_EQ(tela->clbRegionais->count(), 3);
    EXPECT_EQ(tela->clbRegionais->item(0)->text(), QStringLiteral("NORTE"));

    tela->tbtIncluiClick();
    EXPECT_EQ(tela->Op, TOperacao::i);
    EXPECT_FALSE(tela->lsv->isVisible());
    // The month is valid here, so the missing regional is the only reason for a refusal; the next
    // attempt swaps the two.
    tela->edtCompetencia->setTexto(QStringLiteral("03/2024"));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Marque Pelo Menos uma Regional!"));

    tela->chkTodos->click();
    tela->edtCompetencia->setTexto(QStringLiteral("13/2024"));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("A Referência Informada é inválida!"));
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    // Neither refused attempt left a month behind.
    EXPECT_EQ(conta(QStringLiteral("funCompetenciaComissaoInadimplencia")), 0);

    tela->edtCompetencia->setTexto(QStringLiteral("03/2024"));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Dados Gerados Com Sucesso!"));
    EXPECT_EQ(tela->Op, TOperacao::b);
    // Holds the ids of the ticked regionals joined by a comma and a space; VAZIA is counted
    // although it has no debts.
    EXPECT_EQ(tela->idRegional.split(QStringLiteral(", ")).size(), 3);
    EXPECT_EQ(tela->QRY->rowCount(), 1);
    EXPECT_TRUE(tela->lsv->isVisible());
    // Bands run from the oldest to the newest, the reverse of their index, and those without debts
    // are left out. Each row gives first and last due date, label, number of debts and sum. The
    // last due date of "60 DIAS", 30/01/2024, lies 61 days before the end of March.
    EXPECT_EQ(linhas(tela->lsv), (QList<QStringList>{{"01/01/1900", "31/03/2019", "> 5 ANOS", "1", "200,00"},
                                                     {"01/05/2021", "31/03/2022", "2 ANOS", "1", "500,00"},
                                                     {"01/05/2023", "30/01/2024", "60 DIAS", "1", "1.000,00"}}));
    // 200,00 + 500,00 + 1.000,00 = 1.700,00, held in cents.
    EXPECT_EQ(tela->vlTotal, R(170000));
    EXPECT_TRUE(tela->pgcDados->isTabVisible(1)) << "the goal pages once the month is saved";

    // The same month again: refused by its insert, the screen stays in the insert.
    tela->tbtIncluiClick();
    EXPECT_EQ(tela->clbRegionais->item(0)->checkState(), Qt::Checked) << "the ticks are kept";
    tela->edtCompetencia->setTexto(QStringLiteral("03/2024"));
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro Ao Gerar os Dados!"));
    EXPECT_EQ(tela->Op, TOperacao::i);
    // Still the single month of the first save, so the failed insert left nothing.
    EXPECT_EQ(conta(QStringLiteral("funCompetenciaComissaoInadimplencia")), 1);
    tela->tbtCancelaClick();
}

TEST_P(CadMeta, TheGoalPageTurnsAPercentageOrAnAmountIntoTheGoalsOfEveryRegionalAndBranch)
{
    dividasDeMarco();
    // Creates the month with its debts but without goals, which is why the percentage starts at
    // 0,00 below.
    gera(QDate(2024, 3, 1), {norte, sul});
    auto tela = abre();
    mostraMes(tela.get());
    EXPECT_EQ(tela->edtCompetencia->text(), QStringLiteral("03/2024"));
    tela->pgcDados->setCurrentWidget(tela->tsMeta);
    EXPECT_EQ(tela->edtTotal->text(), QStringLiteral("1.700,00"));
    EXPECT_EQ(tela->edtMetaPR->text(), QStringLiteral("0,00"));

    struct Recusa {
        QString percentual, mensagem;
    };
    // 150 % would make the goal larger than the debt. Text that is not a number gets the same
    // answer as zero.
    for (const Recusa& r : {Recusa{"150", "O Valor da Meta Não pode Ser Maior que a Inadimplência"},
                            Recusa{"0", "Defina o Valor"}, Recusa{"abc", "Defina o Valor"}}) {
        tela->edtMetaPR->setText(r.percentual);
        tela->btnCalculoVLPR->click();
        EXPECT_EQ(dialogs().lastMessage(), r.mensagem) << r.percentual.toStdString();
    }
    EXPECT_EQ(conta(QStringLiteral("funComissaoInadimplenciaRegional")), 0);

    tela->edtMetaPR->setText(QStringLiteral("12,5"));
    tela->btnCalculoVLPR->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Dados Atualizados com sucesso!"));
    // 12,5 % of 1.700,00 is 212,50. Goals are whole reais and a half goes to the even neighbour,
    // hence 212,00 and not 213,00.
    EXPECT_EQ(tela->edtMetaVl->Valor(), R(21200)) << "212,5 to even 212";
    EXPECT_EQ(tela->edtFaixas[0]->text(), QStringLiteral("125,00"));
    // The same rounding in a single band: 12,5 % of 500,00 is 62,50, which becomes 62,00. Here the
    // bands, 125 + 62 + 25, add up to the 212,00 of the total.
    EXPECT_EQ(tela->edtFaixas[2]->text(), QStringLiteral("62,00"));
    EXPECT_EQ(tela->edtFaixas[5]->text(), QStringLiteral("25,00"));
    // After the name the columns run from band 5 down to band 0, so edtFaixas[5] is the first
    // amount and edtFaixas[0] the last.
    EXPECT_EQ(linhas(tela->lvPeriodoRegionais),
              (QList<QStringList>{{"NORTE", "25,00", "0,00", "0,00", "0,00", "0,00", "125,00"},
                                  {"SUL", "0,00", "0,00", "0,00", "62,00", "0,00", "0,00"}}));
    EXPECT_EQ(tela->lblTotalRegional->text(), QStringLiteral("Total das Regionais: R$ 212,00"));
    tela->pgcDados->setCurrentWidget(tela->tsFiliais);
    EXPECT_EQ(linhas(tela->lsvPeriodoFiliais),
              (QList<QStringList>{{"FILIAL A", "25,00", "0,00", "0,00", "0,00", "0,00", "125,00"},
                                  {"FILIAL C", "0,00", "0,00", "0,00", "62,00", "0,00", "0,00"}}));

    // From the amount: 1.000,00 of 1.700,00 is 58,8 %, 59 %; the amount stays as typed.
    tela->pgcDados->setCurrentWidget(tela->tsMeta);
    // One cent above the overdue total, the smallest amount that must be refused.
    tela->edtMetaVl->setValor(R(170001));
    tela->edtCalculoPRVL->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O Valor da Meta Não pode Ser Maior que a Inadimplência"));
    tela->edtMetaVl->setValor(R(100000));
    tela->edtCalculoPRVL->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Dados Atualizados com sucesso!"));
    EXPECT_EQ(tela->edtMetaPR->text(), QStringLiteral("59,00"));
    // The bands follow the rounded 59 %, not the typed amount: 590,00 + 295,00 + 118,00 is
    // 1.003,00, while the month's goal remains 1.000,00. The two sums need not agree.
    EXPECT_EQ(tela->edtFaixas[0]->text(), QStringLiteral("590,00"));
    EXPECT_EQ(tela->edtFaixas[2]->text(), QStringLiteral("295,00"));
    EXPECT_EQ(tela->edtFaixas[5]->text(), QStringLiteral("118,00"));
    // One row each for branches A and C after two calculations: the second replaces the goals of
    // the first instead of adding to them.
    EXPECT_EQ(conta(QStringLiteral("funComissaoInadimplenciaFilial")), 2);

    // The same month opened again shows the same overdue total and the saved goal.
    tela->PGC->setCurrentWidget(tela->tbsLista);
    mostraMes(tela.get());
    tela->pgcDados->setCurrentWidget(tela->tsMeta);
    EXPECT_EQ(tela->edtTotal->text(), QStringLiteral("1.700,00"));
    EXPECT_EQ(tela->edtMetaPR->text(), QStringLiteral("59,00"));
    EXPECT_EQ(tela->edtMetaVl->Valor(), R(100000));
}

TEST_P(CadMeta, TheListHoldsTheLatestThirtyMonthsAndASearchTakesOnlyAMonth)
{
    // January 2022 to July 2024, one month more than the list holds, so January 2022 is the one
    // that drops out.
    for (int i = 0; i < 31; ++i)
        gera(QDate(2022, 1, 1).addMonths(i), {norte});
    auto tela = abre();
    ASSERT_EQ(tela->QRY->rowCount(), 30);
    tela->QRY->setRecNo(0);
    EXPECT_EQ(tela->QRY->FieldByName(QStringLiteral("dtCompentencia")).toString(), QStringLiteral("02/2022"));
    tela->QRY->setRecNo(29);
    EXPECT_EQ(tela->QRY->FieldByName(QStringLiteral("dtCompentencia")).toString(), QStringLiteral("07/2024"));

    tela->EdtTextoLocaliza->setText(QStringLiteral("13/2024"));
    tela->BtnLocalizaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("A Referência Informada é inválida!"));
    // A refused search leaves the list as it was.
    EXPECT_EQ(tela->QRY->rowCount(), 30);
    // This month is outside the thirty listed, so finding it shows that the search goes to the
    // database and does not just filter the loaded rows.
    tela->EdtTextoLocaliza->setText(QStringLiteral("01/2022"));
    tela->BtnLocalizaClick();
    ASSERT_EQ(tela->QRY->rowCount(), 1);
    EXPECT_EQ(tela->QRY->FieldByName(QStringLiteral("dtCompentencia")).toString(), QStringLiteral("01/2022"));
}

TEST_P(CadMeta, DeletingAMonthTakesItsDebtsAndGoals)
{
    dividasDeMarco();
    const int id = gera(QDate(2024, 3, 1), {norte, sul});
    // 10 % of the 1.700,00 due, by band: 100,00, 50,00 and 20,00. Goals have to exist here so that
    // the deletion has rows to remove from the regional and branch tables.
    GravaMetas(db(), id, 1000, R(17000), reais({100, 0, 50, 0, 0, 20}));
    auto tela = abre();
    mostraMes(tela.get());
    tela->pgcDados->setCurrentWidget(tela->tsMeta);
    // Clears the current row, so the double click has nothing to edit and must answer with a
    // message instead of opening the editor.
    tela->lvPeriodoRegionais->setCurrentItem(nullptr);
    tela->lvPeriodoRegionaisDblClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione uma Regional pra Alterar!"));
    tela->pgcDados->setCurrentWidget(tela->tsFiliais);
    tela->lsvPeriodoFiliais->setCurrentItem(nullptr);
    tela->lsvPeriodoFiliaisDblClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione uma Filial pra Alterar!"));

    // The answer is queued before the click, because the confirmation is asked and answered within
    // it.
    dialogs().answers.enqueue(mrYes);
    tela->tbtExcluiClick();
    // The month, its debts, and both levels of goals: a row left in one of these tables would be
    // an orphan of the deleted month.
    for (const char* tabela : {"funCompetenciaComissaoInadimplencia", "funComissaoAdimplencia",
                               "funComissaoInadimplenciaRegional", "funComissaoInadimplenciaFilial"})
        EXPECT_EQ(conta(QLatin1String(tabela)), 0) << tabela;
    EXPECT_TRUE(tela->QRY->IsEmpty());
}

// Regionals NORTE (30.000,00 due: 10.000,00 at A, 20.000,00 at B) and SUL (60.000,00 at C) with a
// month's goal of 10.000,00 at 10 %, whose regional goals add up to 9.000,00.
class EditaIntervalos : public CadMeta {
protected:
    int mes = 0, b = 0;
    void SetUp() override
    {
        CadMeta::SetUp();
        // Branch B needs the id of NORTE, so it can be created only after the base fixture has
        // run.
        b = filial(QStringLiteral("FILIAL B"), norte);
        const QDate marco(2024, 3, 1);
        parcela(ordem(a), {limiteDeVencimento(marco), 1000000});
        parcela(ordem(b), {limiteDeVencimento(marco), 2000000});
        parcela(ordem(c), {limiteDeVencimento(marco), 6000000});
        mes = gera(marco, {norte, sul});
        // 10 % of the 90.000,00 due is 9.000,00: 3.000,00 for NORTE and 6.000,00 for SUL. The
        // month's goal is set apart from that sum at 10.000,00, which leaves 1.000,00 of room for
        // a hand edit.
        GravaMetas(db(), mes, 1000, R(1000000), reais({9000}));
    }
    // Goals of one regional or branch in the fixture's month. `tabela`, "Regional" or "Filial",
    // completes both the table name and its key column, and `dono` names the owner's column. The
    // first query turns owner and month into the row's key; without the month, a test with a
    // second month could read the wrong row.
    ValoresPorFaixa metaDe(const QString& tabela, const QString& dono, int id)
    {
        const int chave = db().scalar(QStringLiteral("SELECT idCompetencia%1 FROM funComissaoInadimplencia%1 "
                                                     "WHERE %2 = :d AND idCompetencia = :c")
                                          .arg(tabela, dono),
                                      {{QStringLiteral(":d"), id}, {QStringLiteral(":c"), mes}})
                              .toInt();
        return faixas(QStringLiteral("funComissaoInadimplencia") + tabela, QStringLiteral("idCompetencia") + tabela,
                      chave);
    }
    ValoresPorFaixa regionalNorte() { return metaDe(QStringLiteral("Regional"), QStringLiteral("idRegional"), norte); }
};

TEST_P(EditaIntervalos, ARegionalsBandsUpToTheGoalAreAcceptedAndPassedOnToItsBranches)
{
    auto tela = abre();
    mostraMes(tela.get());
    tela->pgcDados->setCurrentWidget(tela->tsMeta);
    ASSERT_EQ(tela->lblTotalRegional->text(), QStringLiteral("Total das Regionais: R$ 9.000,00"));
    seleciona(tela->lvPeriodoRegionais, QStringLiteral("NORTE"));
    // Shows that the action really ran; without it the checks inside the lambda could be skipped
    // unnoticed.
    bool viu = false;
    noEditor([&](TfrmEditaIntervalos* editor) {
        viu = true;
        EXPECT_EQ(editor->lblNome->text(), QStringLiteral("Regional: NORTE"));
        EXPECT_EQ(editor->edtFaixas[0]->Valor(), R(300000));
        EXPECT_EQ(editor->Meta, R(1000000));
        // The regional goals of 9.000,00 less NORTE's own 3.000,00, which the edit is about to
        // replace.
        EXPECT_EQ(editor->VlTotal, R(600000)) << "the other regionals";
        // 6.000,00 + 3.000,01 + 1.000,00 is one cent over the goal of 10.000,00.
        editor->edtFaixas[0]->setValor(R(300001));
        editor->edtFaixas[5]->setValor(R(100000));
        editor->btnConfirmar->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("A Soma dos Intervalos Ultrapassa O Valor da Meta!"));
        EXPECT_TRUE(editor->isVisible());
        // With -1,00 the sum is well within the goal, so only the check on the sign can refuse it.
        editor->edtFaixas[0]->setValor(R(-100));
        editor->btnConfirmar->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Os valores dos intervalos não podem ser negativos!"));
        // Band 5 still holds 1.000,00 from the first attempt, so the sum is now exactly 10.000,00:
        // reaching the goal is allowed, only passing it is not.
        editor->edtFaixas[0]->setValor(R(300000));
        editor->btnConfirmar->click();
    });
    tela->lvPeriodoRegionaisDblClick();
    ASSERT_TRUE(viu);
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Dados Alterados com Sucesso"));
    EXPECT_EQ(regionalNorte(), reais({3000, 0, 0, 0, 0, 1000}));
    EXPECT_EQ(linha(tela->lvPeriodoRegionais->topLevelItem(0)),
              (QStringList{"NORTE", "1.000,00", "0,00", "0,00", "0,00", "0,00", "3.000,00"}));
    // 3.000,00 of NORTE's 30.000,00 debt is 10 %; NORTE owes nothing over five years: 0 there.
    EXPECT_EQ(metaDe(QStringLiteral("Filial"), QStringLiteral("idFilial"), a), reais({1000}));
    EXPECT_EQ(metaDe(QStringLiteral("Filial"), QStringLiteral("idFilial"), b), reais({2000}));
}

TEST_P(EditaIntervalos, ABranchsLimitIsItsRegionalsGoalInTheSameMonth)
{
    // Another month on record must not count in this one's limit.
    const int abril = gera(QDate(2024, 4, 1), {norte, sul});
    // April's goal is half of the 90.000,00, far above March's. If it were counted, the limit of
    // NORTE would rise and the refusal below would not come.
    GravaMetas(db(), abril, 5000, R(4500000), reais({45000}));
    auto tela = abre();
    tela->QRY->setRecNo(0);
    ASSERT_EQ(tela->QRY->FieldByName(QStringLiteral("dtCompentencia")).toString(), QStringLiteral("03/2024"));
    tela->dbgDblClick();
    tela->pgcDados->setCurrentWidget(tela->tsFiliais);
    seleciona(tela->lsvPeriodoFiliais, QStringLiteral("FILIAL B"));
    noEditor([&](TfrmEditaIntervalos* editor) {
        EXPECT_EQ(editor->lblNome->text(), QStringLiteral("Filial: FILIAL B"));
        EXPECT_EQ(editor->Meta, R(300000)) << "NORTE's goal of March";
        EXPECT_EQ(editor->VlTotal, R(100000)) << "A's goal; B's own is taken off";
        // A's 1.000,00 + 2.000,01 is one cent over the 3.000,00 of NORTE.
        editor->edtFaixas[0]->setValor(R(200001));
        editor->btnConfirmar->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("A Soma dos Intervalos Ultrapassa O Valor da Meta!"));
        editor->edtFaixas[0]->setValor(R(150000));
        editor->btnConfirmar->click();
    });
    tela->lsvPeriodoFiliaisDblClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Dados Alterados com Sucesso"));
    EXPECT_EQ(metaDe(QStringLiteral("Filial"), QStringLiteral("idFilial"), b).at(0), R(150000));
    // Branches are listed A, B, C, so row 1 is B, and the last column is band 0.
    EXPECT_EQ(linhas(tela->lsvPeriodoFiliais).at(1).last(), QStringLiteral("1.500,00")) << "the branches relisted";
    EXPECT_EQ(regionalNorte(), reais({3000})) << "a branch's edit leaves its regional alone";
}

TEST_P(EditaIntervalos, CancelAndEscWriteNothingAndAFailureKeepsTheEditorOpen)
{
    // The fixture has a single month here, so the regional alone identifies the row.
    const int chave = db().scalar(QStringLiteral("SELECT idCompetenciaRegional FROM funComissaoInadimplenciaRegional "
                                                 "WHERE idRegional = :r"),
                                  {{QStringLiteral(":r"), norte}})
                          .toInt();
    // Fills the editor by hand in place of the screen and shows it without blocking, so the test
    // can go on driving it. The amount set before showing is the stored goal; the 1.000,00 set
    // afterwards is the edit, different from it so that an unwanted write would show. It also
    // stays within the limit, so confirming gets as far as the database.
    const auto prepara = [&](TfrmEditaIntervalos& editor) {
        editor.flRegional = true;
        editor.idChave = chave;
        editor.idCompetencia = mes;
        editor.Meta = R(1000000);
        editor.VlTotal = R(900000);
        editor.edtFaixas[0]->setValor(R(300000));
        editor.show();
        QApplication::processEvents();
        editor.edtFaixas[0]->setValor(R(100000));
    };
    {
        TfrmEditaIntervalos editor;
        prepara(editor);
        editor.btnCancelar->click();
        EXPECT_EQ(editor.result(), mrCancel);
        EXPECT_FALSE(editor.isVisible());
    }
    {
        TfrmEditaIntervalos editor;
        prepara(editor);
        tecla(editor.edtFaixas[0], Qt::Key_Escape);
        EXPECT_EQ(editor.result(), mrCancel);
        EXPECT_FALSE(editor.isVisible());
    }
    EXPECT_EQ(regionalNorte(), reais({3000}));
    {
        // Breaks the branch table only, so the regional's own update can succeed and the failure
        // comes when its branches are written. This block is last because the column stays
        // renamed; the check after it reads the regional table, which is untouched.
        db().exec(QStringLiteral("ALTER TABLE funComissaoInadimplenciaFilial RENAME COLUMN vlnn4Anos TO vlOutro"));
        TfrmEditaIntervalos editor;
        prepara(editor);
        editor.btnConfirmar->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro ao Alterar os Dados"));
        EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
        EXPECT_TRUE(editor.isVisible());
    }
    EXPECT_EQ(regionalNorte(), reais({3000})) << "the regional's change is rolled back with its branches'";
}

// TEST_P bodies run only for an instantiated suite. The derived fixture is a suite of its own and
// inherits neither the tests nor the instantiation of its base, so each needs a line.
EXQ_INSTANTIATE_DB_TEST(CadMeta);
EXQ_INSTANTIATE_DB_TEST(EditaIntervalos);

} // namespace
