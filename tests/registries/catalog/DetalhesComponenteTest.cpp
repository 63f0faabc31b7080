// The component's detail tabs (sub-components, discounts, second components, partner
// discounts), their choosers, and the two bulk discount dialogs of "Opções".
#include "core/NumericEdits.h"
#include "core/widgets/BoundChoices.h"
#include "registries/screens/ufrmCadComponente.h"
#include "registries/screens/ufrmCadDescontoPlanoMultiplo.h"
#include "registries/screens/ufrmCadSubComponente.h"
#include "registries/screens/ufrmEscolherParceiroDesconto.h"
#include "registries/screens/ufrmEscolherServicoDesconto.h"
#include "registries/screens/ufrmImportarDescontos.h"
#include "tests/registries/catalog/CatalogoFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>

using exq::test::dialogs;

namespace {

// Reads one column of the top-level rows, in the order shown. The sub-component list has its names
// in column 1, so its callers pass that.
QStringList linhas(const QTreeWidget* lista, int coluna = 0)
{
    QStringList textos;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        textos << lista->topLevelItem(i)->text(coluna);
    return textos;
}

QStringList itens(const QListWidget* lista)
{
    QStringList textos;
    for (int i = 0; i < lista->count(); ++i)
        textos << lista->item(i)->text();
    return textos;
}

// Needs the exact text of column 0. Without a match nothing is ticked and no failure is raised;
// the missing row shows in the checks that follow.
void marcaEmDetalhes(QTreeWidget* lista, const QString& texto)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->text(0) == texto)
            lista->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

// Matches the start of the text, unlike the overload for trees, because a partner's row may carry
// the CNPJ after the name: "ACME" finds "ACME | 11.222.333/0001-81".
void marcaEmDetalhes(QListWidget* lista, const QString& texto)
{
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->text().startsWith(texto))
            lista->item(i)->setCheckState(Qt::Checked);
}

// Looks in the first two columns, since the sub-component list has the name in column 1. It makes
// the row current and also selects it, which serves code that reads either.
void seleciona(QTreeWidget* lista, const QString& texto)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->text(0) == texto || lista->topLevelItem(i)->text(1) == texto) {
            lista->setCurrentItem(lista->topLevelItem(i));
            lista->topLevelItem(i)->setSelected(true);
        }
}

// Prepares a package, two items, a wake room, a ceremony, a plan service and two partners, with
// the component form shown on top of them. abre() loads a component into the form and mostra()
// changes its tab; tests that alter the tables directly go through these two to make the form read
// them again.
class Detalhes : public Catalogo {
protected:
    void SetUp() override
    {
        Catalogo::SetUp();
        if (IsSkipped())
            return;
        pacote_ = componente(0, servico(801, QStringLiteral("PACOTE OURO")));
        vela_ = componente(item(501, QStringLiteral("VELA")), 0);
        flor_ = componente(item(502, QStringLiteral("FLOR")), 0);
        // A service key, used as the target of discounts, while pacote_, vela_, flor_, sala_ and
        // cerimonia_ hold idComponente values. Its 802 also stands as a literal in a trigger
        // condition further down.
        plano_ = servico(802, QStringLiteral("PLANO FAMILIA"));
        // Not retired, flItemOS 0, flSalaVelorio 1: the one wake room of the fixture.
        sala_ = componente(0, servico(803, QStringLiteral("SALA VIP")), false, false, true);
        // flCerimonial keeps the helper's default of 0, and the chooser of second components is
        // still expected to offer this one.
        cerimonia_ = componente(0, servico(804, QStringLiteral("Cerimônia CERIMONIAL Ecumênica")));
        // The digits are stored bare and shown as 11.222.333/0001-81. BETA, below, has no CNPJ,
        // and its row in the chooser is just the name.
        parceiro_ = conta(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira, cdCNPJ) VALUES "
                                         "('ACME', '11222333000181') RETURNING idParceira"));
        semCnpj_ = conta(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira) VALUES ('BETA') "
                                        "RETURNING idParceira"));
        // componente() has no argument for this flag. The tab of second components is visible for
        // pacote_ because of it and hidden for vela_, which lacks it.
        db().exec(QStringLiteral("UPDATE funComponente SET flPossuiSegundoComponente = 1 WHERE idComponente = :c"),
                  {{":c", pacote_}});
        // Built after the rows are in place, so that the first show() can already list them.
        frm = std::make_unique<TfrmCadComponente>();
        frm->show();
    }
    void TearDown() override
    {
        // The form holds queries on the session, so it is destroyed before the base class's own
        // TearDown. After a skipped SetUp the pointer is empty and reset() does nothing.
        frm.reset();
        Catalogo::TearDown();
    }
    // Loads a component the way a user would: show the list afresh, put the cursor on its row,
    // double-click. The component has to be in the list; if it is not, the assertion fails and
    // leaves this helper, not the calling test.
    void abre(int idComponente)
    {
        frm->close();
        frm->show();
        bool achou = false;
        // The scan stops at the match, because one more setRecNo() would move the cursor that
        // dbgDblClick() relies on.
        for (int linha = 0; linha < frm->QRY->rowCount() && !achou; ++linha) {
            frm->QRY->setRecNo(linha);
            achou = frm->QRY->FieldByName(QStringLiteral("idComponente")).toInt() == idComponente;
        }
        ASSERT_TRUE(achou);
        frm->dbgDblClick();
    }
    // Coming back to a tab is also how a test makes it load again; choosing the tab that is
    // already current changes nothing.
    void mostra(QWidget* aba) { frm->pgcDados->setCurrentWidget(aba); }
    // A widget that is not a page gives index -1, for which isTabVisible() answers false.
    bool visivel(QWidget* aba) { return frm->pgcDados->isTabVisible(frm->pgcDados->indexOf(aba)); }
    int pacote_ = 0, vela_ = 0, flor_ = 0, plano_ = 0, sala_ = 0, cerimonia_ = 0, parceiro_ = 0, semCnpj_ = 0;
    std::unique_ptr<TfrmCadComponente> frm;
};

// Adds one row on each tab through its chooser, then removes it: each change leaves its line.
TEST_P(Detalhes, EachTabAddsAndRemovesWithItsHistoryLine)
{
    abre(pacote_);
    EXPECT_TRUE(visivel(frm->tbsSegundoComponente));
    // linha is the text that finds the new row in the list. inclusao is the start of the history
    // line for the addition, exclusao the whole line for the removal. The additions open a chooser
    // that blocks, so they go through NoModal.
    struct Caso {
        QWidget* aba;
        QTreeWidget* lista;
        std::function<void()> inclui;
        QPushButton* exclui;
        QString linha, inclusao, exclusao;
    };
    const QList<Caso> casos = {
        {frm->tbsSubComponentes, frm->lsvSubComponentes,
         [&] {
             // The step is handed over before the button's handler runs, since
             // btnIncluirSubComponenteClick() does not return until the chooser closes. Saving a
             // valid row closes it.
             NoModal<TfrmCadSubComponente>(
                 [&](TfrmCadSubComponente* d) {
                     d->cbbComponente->setCurrentIndex(d->cbbComponente->findText(QStringLiteral("VELA")));
                     d->edtQuantidade->setText(QStringLiteral("2"));
                     d->btnGravarClick();
                 },
                 [&] { frm->btnIncluirSubComponenteClick(); });
         },
         frm->btnExcluirSubComponente, QStringLiteral("VELA"), QStringLiteral("INCLUSÃO SUB-COMPONENTE: VELA"),
         QStringLiteral("EXCLUSÃO SUB-COMPONENTE: VELA")},
        {frm->tbsDescontos, frm->lsvDescontos,
         [&] {
             NoModal<TfrmEscolherServicoDesconto>(
                 [&](TfrmEscolherServicoDesconto* d) {
                     marcaEmDetalhes(d->lsvServicos, QStringLiteral("PLANO FAMILIA"));
                     d->edtDesconto->setText(QStringLiteral("12,5"));
                     // The two history lines write this discount differently: 12,5 for the
                     // addition and 12,50 for the removal.
                     d->edtDesconto->setValor(12.5);
                     d->btnGravarClick();
                 },
                 [&] { frm->btnIncluirDescontoClick(); });
         },
         frm->btnExcluirDesconto, QStringLiteral("PLANO FAMILIA"),
         QStringLiteral("INCLUSÃO DESCONTO: PLANO FAMILIA | Associado | 12,5"),
         QStringLiteral("EXCLUSÃO DESCONTO: PLANO FAMILIA | Associado | 12,50")},
        {frm->tbsSegundoComponente, frm->lsvSegundoComponente,
         [&] {
             NoModal<TfrmEscolherServicoDesconto>(
                 [&](TfrmEscolherServicoDesconto* d) {
                     // The chooser class is the same as for discounts, opened in another mode: its
                     // own title and no choice of type.
                     EXPECT_EQ(d->lblTitulo->text(), QStringLiteral("Cerimoniais"));
                     EXPECT_FALSE(d->rgTipo->isVisible());
                     marcaEmDetalhes(d->lsvServicos, QStringLiteral("Cerimônia CERIMONIAL Ecumênica"));
                     // A 0 ends up as NULL in the table, so the removal line has nothing after its
                     // last bar, while the addition line shows the 0.
                     d->edtDesconto->setValor(0);
                     d->btnGravarClick();
                 },
                 [&] { frm->btnIncluirSegundoClick(); });
         },
         frm->btnExcluirSegundo, QStringLiteral("Cerimônia CERIMONIAL Ecumênica"),
         QStringLiteral("INCLUSÃO 2º COMPONENTE: Cerimônia CERIMONIAL Ecumênica | 0"),
         QStringLiteral("EXCLUSÃO 2º COMPONENTE: Cerimônia CERIMONIAL Ecumênica | ")},
        {frm->tbsDescontoParceiro, frm->lsvDescontoParceiro,
         [&] {
             NoModal<TfrmEscolherParceiroDesconto>(
                 [&](TfrmEscolherParceiroDesconto* d) {
                     marcaEmDetalhes(d->clbParceiros, QStringLiteral("ACME"));
                     // The addition line names the kind, Porcentagem, and shows 5; the removal
                     // line leaves the kind out and shows 5,00.
                     d->edtDesconto->setValor(5);
                     d->btnGravarClick();
                 },
                 [&] { frm->btnIncluirParceiroClick(); });
         },
         frm->btnExcluirParceiro, QStringLiteral("ACME | 11.222.333/0001-81"),
         QStringLiteral("INCLUSÃO DESCONTO PARCEIRO: ACME | 11.222.333/0001-81 | Porcentagem | 5"),
         QStringLiteral("EXCLUSÃO DESCONTO PARCEIRO: ACME | 11.222.333/0001-81 | 5,00")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inclusao.toStdString());
        exq::test::resetDialogs();
        mostra(c.aba);
        c.inclui();
        EXPECT_EQ(dialogs().messages(), QStringList());
        // An assertion that stops the test, because the selection and removal below need the row
        // to be there.
        ASSERT_TRUE(linhas(c.lista).contains(c.linha) || linhas(c.lista, 1).contains(c.linha));
        // The discount as typed follows the fixed part of the line.
        EXPECT_TRUE(historico(pacote_).last().startsWith(c.inclusao)) << historico(pacote_).last().toStdString();
        if (c.aba == frm->tbsSegundoComponente) { // typed as 0: stored as no discount
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funSegundoComponente WHERE prDesconto IS NULL")), 1);
        }
        seleciona(c.lista, c.linha);
        // click() does nothing on a disabled button, so a removal that goes through also shows
        // that the button was enabled for the selected row.
        c.exclui->click();
        EXPECT_EQ(dialogs().messages(), QStringList());
        // The tabs start empty for this component, so removing the one added row leaves none.
        EXPECT_EQ(c.lista->topLevelItemCount(), 0);
        EXPECT_EQ(historico(pacote_).last(), c.exclusao);
    }
    // Four tabs with one addition and one removal each, and no line besides.
    EXPECT_EQ(historico(pacote_).size(), 8);
}

// Plants a database fault under the removal on two tabs and then under an addition. The history is
// read after both parts: a line belongs to a change that took place, not to one that was tried.
TEST_P(Detalhes, AFailedChangeWritesNoLineAndKeepsTheRow)
{
    // The partner discount of 500 hundredths and the sub-component below go in before abre(), so
    // that the tabs find one row each.
    db().exec(QStringLiteral("INSERT INTO funComponenteDescontoParceiro (idComponente, idEmpresaParceiro, prDesconto) "
                             "VALUES (:c, :p, 500)"),
              {{":c", pacote_}, {":p", parceiro_}});
    subComponente(pacote_, vela_);
    abre(pacote_);
    struct Caso {
        QString tabela;
        QWidget* aba;
        QTreeWidget* lista;
        QPushButton* exclui;
    };
    const QList<Caso> casos = {
        {QStringLiteral("funComponenteDescontoParceiro"), frm->tbsDescontoParceiro, frm->lsvDescontoParceiro,
         frm->btnExcluirParceiro},
        {QStringLiteral("funSubComponente"), frm->tbsSubComponentes, frm->lsvSubComponentes,
         frm->btnExcluirSubComponente},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela.toStdString());
        falhaAoExcluir(c.tabela);
        exq::test::resetDialogs();
        mostra(c.aba);
        ASSERT_EQ(c.lista->topLevelItemCount(), 1);
        c.lista->setCurrentItem(c.lista->topLevelItem(0));
        c.exclui->click();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Erro Ao Remover")});
        // The list has to keep the row too, in step with the table counted next.
        EXPECT_EQ(c.lista->topLevelItemCount(), 1);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.tabela)), 1);
        // SQLite keeps trigger names unique in the database, so the fault for the next table
        // cannot be planted until this one is dropped.
        liberaExclusao(c.tabela);
    }
    EXPECT_EQ(historico(pacote_), QStringList());

    // An addition the database refuses leaves none of its rows and no line.
    falhaAoInserir(QStringLiteral("funDescontoComponente"), QStringLiteral("NEW.idServico = 802"));
    mostra(frm->tbsDescontos);
    exq::test::resetDialogs();
    NoModal<TfrmEscolherServicoDesconto>(
        [&](TfrmEscolherServicoDesconto* d) {
            // Ticks whatever is offered, of which the trigger refuses just service 802, PLANO
            // FAMILIA. Any other row of the same addition would be accepted, so the empty table
            // checked below means that it was undone as well.
            d->chkMarcarTodos->click();
            d->edtDesconto->setValor(3);
            d->btnGravarClick();
        },
        [&] { frm->btnIncluirDescontoClick(); });
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Tentativa de Inserir falhou!")});
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funDescontoComponente")), 0);
    EXPECT_EQ(historico(pacote_), QStringList());
}

// The flag changes in the table while the form is open on the component, and the tab has to follow
// it the next time it is shown.
TEST_P(Detalhes, FreeDiscountEmptiesAndDisablesTheDiscountTab)
{
    db().exec(
        QStringLiteral("INSERT INTO funDescontoComponente (idComponente, idServico, pcrDesconto) VALUES (:c, :s, 100)"),
        {{":c", pacote_}, {":s", plano_}});
    abre(pacote_);
    mostra(frm->tbsDescontos);
    EXPECT_EQ(frm->lsvDescontos->topLevelItemCount(), 1);
    EXPECT_TRUE(frm->btnIncluirDesconto->isEnabled());
    db().exec(QStringLiteral("UPDATE funComponente SET flDescontoLiberado = 1 WHERE idComponente = :c"),
              {{":c", pacote_}});
    // Leaves the tab and comes back, since choosing the page that is already current would load
    // nothing.
    mostra(frm->tbsSubComponentes);
    mostra(frm->tbsDescontos);
    EXPECT_EQ(frm->lsvDescontos->topLevelItemCount(), 0);
    EXPECT_FALSE(frm->lsvDescontos->isEnabled());
    EXPECT_FALSE(frm->btnIncluirDesconto->isEnabled());
    EXPECT_FALSE(frm->btnExcluirDesconto->isEnabled());
}

// The rows go in as VELA, FLOR, URNA, SALA VIP. URNA comes first for B GRUPO, then FLOR for A
// GRUPO, then the two without a group by name. Sorting by name alone would give FLOR, SALA VIP,
// URNA, VELA, so the expected list tells the two orders apart.
TEST_P(Detalhes, SubComponentsListGroupedFirstByGroupDescendingThenByName)
{
    auto grupo = [&](const QString& nome) {
        return conta(QStringLiteral("INSERT INTO funGrupoComponente (nmGrupoComponente) VALUES (:n) "
                                    "RETURNING idGrupoComponente"),
                     {{":n", nome}});
    };
    const int a = grupo(QStringLiteral("A GRUPO"));
    const int b = grupo(QStringLiteral("B GRUPO"));
    const int urna = componente(item(503, QStringLiteral("URNA")), 0);
    subComponente(pacote_, vela_);
    subComponente(pacote_, flor_, 1, a);
    subComponente(pacote_, urna, 1, b);
    subComponente(pacote_, sala_);
    abre(pacote_);
    mostra(frm->tbsSubComponentes);
    EXPECT_EQ(linhas(frm->lsvSubComponentes, 1), (QStringList{QStringLiteral("URNA"), QStringLiteral("FLOR"),
                                                              QStringLiteral("SALA VIP"), QStringLiteral("VELA")}));
    // The six leading blanks are part of the cell's text and so of the comparison.
    EXPECT_EQ(linhas(frm->lsvSubComponentes, 0).first(), QStringLiteral("      SIM"));
}

// The choosers are shown directly instead of through the form. show() returns at once, so the test
// can work on them without NoModal.
TEST_P(Detalhes, ChoosersOfferTheRightTargets)
{
    // Wake rooms under "Particular"; amounts relabel the discount; a negative one is refused.
    TfrmEscolherServicoDesconto servicos;
    // Set before show(), as the label read right after it must already speak of R$.
    servicos.flValor = true;
    servicos.show();
    EXPECT_EQ(servicos.lblDesconto->text(), QStringLiteral("Desconto ( R$ )"));
    EXPECT_TRUE(linhas(servicos.lsvServicos).contains(QStringLiteral("PLANO FAMILIA")));
    // The signal is raised by hand after the index changes, so that the title and the list are
    // those of the new type when they are read. sala_ is the one component with flSalaVelorio set,
    // hence the single row.
    servicos.rgTipo->setItemIndex(1);
    Q_EMIT servicos.rgTipo->Alterado();
    EXPECT_EQ(servicos.lblTitulo->text(), QStringLiteral("Componente"));
    EXPECT_EQ(linhas(servicos.lsvServicos), QStringList{QStringLiteral("SALA VIP")});
    // Nothing has been ticked, yet the message is about the amount, so a negative value is refused
    // before a missing selection.
    servicos.edtDesconto->setValor(-1);
    servicos.btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O valor do Desconto não pode ser Negativo!"));
    EXPECT_TRUE(servicos.isVisible());

    // Partners already discounted on the component are left out; the checks come in order.
    db().exec(QStringLiteral("INSERT INTO funComponenteDescontoParceiro (idComponente, idEmpresaParceiro, prDesconto) "
                             "VALUES (:c, :p, 500)"),
              {{":c", pacote_}, {":p", parceiro_}});
    TfrmEscolherParceiroDesconto parceiros;
    // The key decides which partners are left out, so it goes in before show().
    parceiros.idComponente = pacote_;
    parceiros.show();
    EXPECT_EQ(itens(parceiros.clbParceiros), QStringList{QStringLiteral("BETA")});
    exq::test::resetDialogs();
    // At the first click no partner is ticked; at the second they are, but the discount is still
    // empty. Comparing the messages as a list makes their order count.
    parceiros.btnGravarClick();
    parceiros.clbParceiros->MarcaTodos(true);
    parceiros.btnGravarClick();
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("Selecione um dos parceiros antes de Salvar."),
                                                 QStringLiteral("Informe o Campo do Desconto.")}));
    // The exclusion goes by component: ACME has its discount on pacote_, so for vela_ both
    // partners are offered.
    TfrmEscolherParceiroDesconto outro;
    outro.idComponente = vela_;
    outro.show();
    EXPECT_EQ(itens(outro.clbParceiros),
              (QStringList{QStringLiteral("ACME | 11.222.333/0001-81"), QStringLiteral("BETA")}));
}

// Copies the two discounts of PACOTE OURO to other components. Of the five in the fixture, the
// source itself, FLOR and SALA VIP are not offered, which leaves the ceremony and VELA as
// receivers.
TEST_P(Detalhes, DiscountImportOffersBareComponentsOfTheSameKindAllOrNothing)
{
    // 1000 for the plan and, below, 250 for the room. Their sum of 1250, checked on VELA at the
    // end, shows that both were copied unchanged.
    db().exec(QStringLiteral(
                  "INSERT INTO funDescontoComponente (idComponente, idServico, pcrDesconto) VALUES (:c, :s, 1000)"),
              {{":c", pacote_}, {":s", plano_}});
    db().exec(QStringLiteral("INSERT INTO funDescontoComponente (idComponente, idComponenteSala, pcrDesconto) "
                             "VALUES (:c, :s, 250)"),
              {{":c", pacote_}, {":s", sala_}});
    // FLOR has a discount already; SALA VIP gives its discounts in R$.
    db().exec(
        QStringLiteral("INSERT INTO funDescontoComponente (idComponente, idServico, pcrDesconto) VALUES (:c, :s, 1)"),
        {{":c", flor_}, {":s", plano_}});
    db().exec(QStringLiteral("UPDATE funComponente SET flDescontoValor = 1 WHERE idComponente = :c"), {{":c", sala_}});
    TfrmImportarDescontos d;
    d.show();
    EXPECT_EQ(d.cbbComponentePrincipal->itemText(0), QStringLiteral("--SELECIONE UM COMPONENTE"));
    // No receivers are listed before a source is chosen, since the source decides which components
    // qualify.
    EXPECT_EQ(itens(d.clbComponentes), QStringList());
    d.btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Selecione o Componente Principal Que Irá Informar quais Descontos serão Importados!"));
    d.cbbComponentePrincipal->setCurrentIndex(d.cbbComponentePrincipal->findData(pacote_, exq::KeyRole));
    EXPECT_EQ(d.cbbComponentePrincipal->currentText(), QStringLiteral("PACOTE OURO -  R$ 50,00"));
    // Rebuilds the receivers by a direct call, now that the source is selected.
    d.MontaReceptores();
    EXPECT_EQ(itens(d.clbComponentes), (QStringList{QStringLiteral("Cerimônia CERIMONIAL Ecumênica -  R$ 50,00"),
                                                    QStringLiteral("VELA -  R$ 10,00")}));
    d.btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione os Componentes Que Ião Receber os Descontos!"));

    d.clbComponentes->MarcaTodos(true);
    // The trigger accepts the ceremony and refuses VELA, so a run that kept its first rows would
    // show in the count below.
    falhaAoInserir(QStringLiteral("funDescontoComponente"),
                   QStringLiteral("NEW.idComponente = ") + QString::number(vela_));
    exq::test::resetDialogs();
    d.btnGravarClick();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: VELA")));
    EXPECT_TRUE(d.isVisible());
    // Still the three rows inserted above: two of the package and one of FLOR.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funDescontoComponente")), 3);

    db().exec(engine() == exq::db::Engine::Postgres
                  ? QStringLiteral("DROP TRIGGER trgTesteFalha ON funDescontoComponente")
                  : QStringLiteral("DROP TRIGGER trgTesteFalha"));
    exq::test::resetDialogs();
    // Neither the source nor the receivers are chosen again: both choices outlive the failed run.
    d.btnGravarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Cadastros Finalizados com Sucesso!")});
    // Both kinds, values as stored; no history line.
    EXPECT_EQ(conta(QStringLiteral("SELECT SUM(pcrDesconto) FROM funDescontoComponente WHERE idComponente = :c"),
                    {{":c", vela_}}),
              1250);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponenteHistorico")), 0);
}

// Gives one plan discount to many components at once, after three refusals in order: service,
// components, discount. A failure on VELA has to leave the table as it was; the run after it
// writes the discounts and VELA's history line.
TEST_P(Detalhes, PlanDiscountSkipsComponentsWithThatServiceAndIsAllOrNothing)
{
    const int outroPlano = servico(805, QStringLiteral("PLANO PRATA"));
    db().exec(
        QStringLiteral("INSERT INTO funDescontoComponente (idComponente, idServico, pcrDesconto) VALUES (:c, :s, 100)"),
        {{":c", flor_}, {":s", plano_}});
    // A room discount does not hide VELA.
    db().exec(QStringLiteral("INSERT INTO funDescontoComponente (idComponente, idComponenteSala, pcrDesconto) "
                             "VALUES (:c, :s, 100)"),
              {{":c", vela_}, {":s", sala_}});
    TfrmCadDescontoPlanoMultiplo d;
    d.show();
    d.btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Escolha um Serviço"));
    d.cbbServico->setCurrentIndex(d.cbbServico->findData(plano_, exq::KeyRole));
    d.MontaComponentes();
    // FLOR already has a discount for this very service. VELA's is for a room, which is another
    // target.
    EXPECT_FALSE(itens(d.clbComponentes).contains(QStringLiteral("FLOR")));
    EXPECT_TRUE(itens(d.clbComponentes).contains(QStringLiteral("VELA")));
    d.btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Escolha O(s) Componentes(s)"));
    d.chkMarcarTodos->click();
    d.btnGravarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Informe o Desconto"));

    // The history line is compared with this form of the discount, 7,5, while the table holds 750.
    d.edtDesconto->setText(QStringLiteral("7,5"));
    d.edtDesconto->setValor(7.5);
    falhaAoInserir(QStringLiteral("funDescontoComponente"),
                   QStringLiteral("NEW.idComponente = ") + QString::number(vela_));
    exq::test::resetDialogs();
    d.btnGravarClick();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("Ocorreu um erro ao Incluir o Desconto pro Componente: VELA")});
    EXPECT_TRUE(d.isVisible());
    // The one row left is FLOR's, inserted at the start of the test.
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM funDescontoComponente WHERE idServico = :s"), {{":s", plano_}}), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponenteHistorico")), 0);

    db().exec(engine() == exq::db::Engine::Postgres
                  ? QStringLiteral("DROP TRIGGER trgTesteFalha ON funDescontoComponente")
                  : QStringLiteral("DROP TRIGGER trgTesteFalha"));
    exq::test::resetDialogs();
    d.btnGravarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Desconto Incluido nos Componentes Selecionados")});
    // Stops here when there is no line, because first() needs a list that is not empty.
    ASSERT_EQ(historico(vela_).size(), 1);
    EXPECT_TRUE(
        historico(vela_).first().startsWith(QStringLiteral("INCLUSÃO DESCONTO: PLANO FAMILIA | Associado | 7,5")));
    // The whole list was ticked, so the new rows are compared with its length. FLOR's row has 100
    // instead of 750 and stays out of the count.
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM funDescontoComponente WHERE idServico = :s AND pcrDesconto = 750"),
              {{":s", plano_}}),
        d.clbComponentes->count());
    Q_UNUSED(outroPlano);
}

// Calls two procedures directly, without a dialog, then checks the tab on a component without the
// flag and on one with it.
TEST_P(Detalhes, OneRowPerTargetAndTheSecondComponentTabFollowsItsFlag)
{
    exq::db::StoredProc sp(db(), QStringLiteral("SPIfunDescontoComponente2"));
    // The same component and service go in twice, with 100 and then 900 cents. The second call has
    // to change the row of the first, so a single row with 900 is left, and Retorno() is 1 both
    // times.
    for (const qint64 valor : {100, 900}) {
        sp.setParam(QStringLiteral("@idComponente"), pacote_);
        sp.setParam(QStringLiteral("@idServico"), plano_);
        // A discount is aimed at a service or at a room; the null value says that this one has no
        // room.
        sp.setParam(QStringLiteral("@idComponenteSala"), QVariant());
        sp.setParam(QStringLiteral("@pcrDesconto"), QVariant::fromValue(exq::Money::fromCents(valor)));
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), 1);
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funDescontoComponente")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT pcrDesconto FROM funDescontoComponente")), 900);

    // A component offered as another's second component is not deleted.
    db().exec(QStringLiteral("INSERT INTO funSegundoComponente (idComponente, idSegundoComponente) VALUES (:c, :s)"),
              {{":c", pacote_}, {":s", cerimonia_}});
    exq::db::StoredProc exclui(db(), QStringLiteral("dbo.SPDfunComponente"));
    exclui.setParam(QStringLiteral("@idComponente"), cerimonia_);
    exclui.ExecProc();
    // -1 reports the refusal: the row in funSegundoComponente still points at cerimonia_.
    EXPECT_EQ(exclui.Retorno(), -1);

    // The same form loads vela_ and then pacote_, hiding the tab and showing it again, so its
    // visibility is settled for each loaded component. The partner tab does not depend on the
    // flag.
    abre(vela_);
    EXPECT_FALSE(visivel(frm->tbsSegundoComponente));
    EXPECT_TRUE(visivel(frm->tbsDescontoParceiro));
    abre(pacote_);
    EXPECT_TRUE(visivel(frm->tbsSegundoComponente));
}

// Supplies the database parameter; without it the TEST_P bodies of this suite would not run.
EXQ_INSTANTIATE_DB_TEST(Detalhes);

} // namespace
