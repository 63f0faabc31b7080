// "Ajuda de Custo Componente": what it shows of the line, the checks of "Confirmar" in their
// order, a cost component's allowance (its total less the cost), a package's total less the
// contract's plan credit, and the question before an allowance is replaced.
#include "commissions/screens/ufrmConfiguraComissionamento.h"
#include "core/widgets/MoneyEdit.h"
#include "tests/service_orders/ComponentesFixture.h"
#include "tests/support/CaseValues.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {

using exq::Money;
using exq::commissions::TfrmConfiguraComissionamento;
using exq::test::dialogs;
using exq::test::R;

// Adds the opening of the screen and the reading of the stored line to the rows that the base
// fixture creates. Amounts are in cents: R(8000) is 80,00.
class AjudaDeCusto : public ComponentesTest {
protected:
    // The ids and the order's total are the screen's input, so they are set before show(). When
    // abre() returns, tests can read what the screen filled in, such as nmComponente and
    // valorTotal.
    std::unique_ptr<TfrmConfiguraComissionamento> abre(int idComponenteOs, Money totalOS)
    {
        auto frm = std::make_unique<TfrmConfiguraComissionamento>();
        frm->idComponenteOs = idComponenteOs;
        frm->idUsuarioCadastro = Local->idUsuario;
        frm->valorTotalOS = totalOS;
        frm->show();
        QApplication::processEvents();
        return frm;
    }
    static void escolheUsuario(TfrmConfiguraComissionamento* frm)
    {
        // findData looks the user up by id, not by name. It gives -1 if the id is not in the list,
        // which would leave nothing selected.
        frm->cmbUsuario->setCurrentIndex(frm->cmbUsuario->findData(Local->idUsuario));
    }
    // Kept as QVariant so that a column never written (null) can be told from a stored zero.
    struct Gravado {
        QVariant comissao, custo, usuario, autorCusto;
    };
    Gravado gravado(int l)
    {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT vlComissao, vlCusto, idUsuarioComissiona, idUsuarioCusto "
                                        "FROM funComponenteOS WHERE idComponenteOs = :l"),
                         {{":l", l}});
        EXPECT_TRUE(q.next());
        return {q.value(QStringLiteral("vlComissao")), q.value(QStringLiteral("vlCusto")),
                q.value(QStringLiteral("idUsuarioComissiona")), q.value(QStringLiteral("idUsuarioCusto"))};
    }
};

TEST_P(AjudaDeCusto, ConfirmChecksTheUserThenTheComponentsTotalThenTheOrdersThenTheCost)
{
    const int custo = componente(QStringLiteral("TANATOPRAXIA"), 5000, QStringLiteral("flCustoComissao = 1"));
    const int os = ordem();
    // The line is worth 2 × 5000 = 10000 while the order's total is given as only 8000, so a value
    // between the two breaks the second limit without breaking the first.
    const int l = linha(os, custo, 2, 5000);
    auto frm = abre(l, R(8000));
    EXPECT_EQ(frm->nmComponente, QStringLiteral("TANATOPRAXIA"));
    EXPECT_EQ(frm->valorTotal, R(10000));
    EXPECT_EQ(frm->Label1->text(), QStringLiteral("Valor do Custo (R$):"));
    EXPECT_TRUE(frm->edtComissao->isVisible());
    EXPECT_EQ(frm->cmbUsuario->currentIndex(), 0) << "nobody holds the allowance yet";

    struct Passo {
        bool usuario;
        qint64 valor;
        QString mensagem;
    };
    // Each step passes the checks that come before its own. 20000 is over both limits, but the
    // missing user is named first; 10001 is one cent over the component's 10000; 9000 fits the
    // component but not the order's 8000; 0 is under both and fails only as a cost.
    const Passo passos[] = {
        {false, 20000, QStringLiteral("Selecione um usuário para a ajuda de custo!")},
        {true, 10001, QStringLiteral("O VALOR DO ITEM NÃO PODER SER MAIOR QUE O VALOR TOTAL DO COMPONENTE!")},
        {true, 9000, QStringLiteral("O VALOR DO ITEM NÃO PODER SER MAIOR QUE O VALOR TOTAL DA OS!")},
        {true, 0, QStringLiteral("INFORME O VALOR DE CUSTO DO COMPONENTE!")},
    };
    for (const Passo& p : passos) {
        // Back to the first item on each turn, so that the user picked in one step does not count
        // in the next.
        frm->cmbUsuario->setCurrentIndex(0);
        if (p.usuario)
            escolheUsuario(frm.get());
        frm->edtValor->setValor(R(p.valor));
        frm->BtnOK->click();
        EXPECT_EQ(dialogs().lastMessage(), p.mensagem);
        // A refused "Confirmar" must not have written anything, so the table is read after each
        // step.
        EXPECT_TRUE(gravado(l).comissao.isNull());
    }

    // A cost of 3000 out of 10000 leaves an allowance of 7000, shown before "Confirmar" is
    // pressed.
    frm->edtValor->setValor(R(3000));
    EXPECT_EQ(frm->edtComissao->Valor(), R(7000)) << "the allowance shown is the total less the cost";
    frm->BtnOK->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Ajuda de custo efetuada para o componente: TANATOPRAXIA!"));
    EXPECT_EQ(frm->result(), mrOk);
    const Gravado g = gravado(l);
    EXPECT_EQ(g.comissao.toLongLong(), 7000);
    EXPECT_EQ(g.custo.toLongLong(), 3000);
    EXPECT_EQ(g.usuario.toInt(), Local->idUsuario);
    // For a cost component the user who entered the cost is stored beside the user who receives
    // the allowance; here they are the same person.
    EXPECT_EQ(g.autorCusto.toInt(), Local->idUsuario);
}

TEST_P(AjudaDeCusto, AnOrdinaryComponentStoresTheValueTypedAndNoCost)
{
    const int urna = componente(QStringLiteral("URNA"), 10000);
    const int l = linha(ordem(), urna, 1, 10000);
    // The discount is written straight to the line: 1 × 10000 − 2000 = 8000.
    db().exec(QStringLiteral("UPDATE funComponenteOS SET vlDesconto = 2000 WHERE idComponenteOs = :l"), {{":l", l}});
    // The order's total is set far above the component's, so that the order limit plays no part
    // here.
    auto frm = abre(l, R(100000));
    EXPECT_EQ(frm->valorTotal, R(8000)) << "quantity × value − discount";
    EXPECT_FALSE(frm->edtComissao->isVisible());
    EXPECT_EQ(frm->lblPlano->text(), QStringLiteral("Particular"));
    escolheUsuario(frm.get());
    frm->edtValor->setValor(R(500));
    frm->BtnOK->click();
    // The 500 typed is the allowance itself and nothing is subtracted from the total. The cost and
    // its author stay null, not zero.
    const Gravado g = gravado(l);
    EXPECT_EQ(g.comissao.toLongLong(), 500);
    EXPECT_TRUE(g.custo.isNull());
    EXPECT_TRUE(g.autorCusto.isNull());
}

TEST_P(AjudaDeCusto, APackagesTotalLosesTheContractsPlanCreditAndAStoredAllowanceIsAskedAbout)
{
    const int plano = servico(QStringLiteral("PLANO OURO"), 90000);
    const int pacote = componente(QStringLiteral("PACOTE"), 50000, QStringLiteral("flPacote = 1"));
    const int contrato = exq::test::OSRows(db()).contrato(QStringLiteral("C-1"));
    db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico) VALUES (:c, :s)"),
              {{":c", contrato}, {":s", plano}});
    // The credit belongs to a pair of service and order type: 12000 for this plan in type 6.
    db().exec(QStringLiteral("INSERT INTO funServicoTipoOS (idServico, idTipoOS, vlCredito) VALUES (:s, 6, 12000)"),
              {{":s", plano}});
    const int os = ordem(1, contrato);
    const int l = linha(os, pacote, 1, 50000);
    db().exec(QStringLiteral("UPDATE funComponenteOS SET vlDesconto = 1000 WHERE idComponenteOs = :l"), {{":l", l}});
    auto frm = abre(l, R(100000));
    // 50000 − 12000 = 38000. Had the discount of 1000 counted as well, the total would be 37000.
    EXPECT_EQ(frm->valorTotal, R(38000)) << "the discount is not taken off a package";
    EXPECT_EQ(frm->lblPlano->text(), QStringLiteral("PLANO OURO"));
    // This is the plan's own price, 90000 cents, and not the credit it gives.
    EXPECT_EQ(frm->lblvlPlano->text(), QStringLiteral("900,00"));
    escolheUsuario(frm.get());
    frm->edtValor->setValor(R(100));
    frm->BtnOK->click();
    ASSERT_EQ(frm->result(), mrOk);

    // Asked again now that one is stored: No leaves it as it was.
    dialogs().answers.enqueue(mrNo);
    // The answer is queued beforehand because the question comes up while the screen is opening,
    // before any button is pressed.
    auto outra = abre(l, R(100000));
    QApplication::processEvents();
    ASSERT_FALSE(dialogs().shown.isEmpty());
    EXPECT_EQ(dialogs().shown.last().kind, QStringLiteral("question"));
    EXPECT_EQ(dialogs().shown.last().text,
              QStringLiteral("ESTE COMPONENTE JÁ POSSUI AJUDA DE CUSTO! DESEJA CADASTRAR NOVAMENTE?"));
    // Answering No closes the screen as cancelled.
    EXPECT_EQ(outra->result(), mrCancel);
    EXPECT_EQ(outra->cmbUsuario->currentData().toInt(), Local->idUsuario) << "the stored user is chosen";
}

EXQ_INSTANTIATE_DB_TEST(AjudaDeCusto);

} // namespace
