// The component chooser on the real catalog rows: the discount pre-filled or capped by the
// service, package, group and partner rules, the checks of "OK", Cancel while a second
// component is due, a sale's lines, and the pick list.
#include "core/NumericEdits.h"
#include "core/uClasses.h"
#include "core/ufrmMontaListBox.h"
#include "core/widgets/MoneyEdit.h"
#include "service_orders/screens/dialogos/ufrmEscolherComponente.h"
#include "tests/service_orders/ComponentesFixture.h"
#include "tests/support/CaseValues.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

using exq::Money;
using exq::service_orders::TfrmEscolherComponente;
using exq::test::dialogs;

using exq::test::R;

// Each test seeds its rows through the fixture or plain SQL, opens the dialog with a request,
// works the real widgets and reads the outcome from the dialog's fields, from Resultado() or from
// the messages that dialogs() has recorded. The rows and settings go in before the dialog opens,
// so the lists and discounts it shows come from them. Prices are in cents and percentages in
// hundredths of a percent: 1500 on a price of 10000 is 15 % of 100,00, a discount of 15,00. A
// refused "OK" leaves the dialog open, so one test can correct a field and press it again to reach
// the next check.
class EscolherComponente : public ComponentesTest {
protected:
    // Opens the chooser (not modally: the test drives it) for the request given.
    std::unique_ptr<TfrmEscolherComponente> abre(const exq::service_orders::PedidoComponente& pedido)
    {
        // The request is set before show(), and pending events are then processed once, so that
        // the test starts on a dialog already laid out and visible. The caller owns the dialog,
        // which goes away with the pointer.
        auto frm = std::make_unique<TfrmEscolherComponente>();
        frm->Pedido = pedido;
        frm->show();
        QApplication::processEvents();
        return frm;
    }
    static void escolhe(TfrmEscolherComponente* frm, int idComponente)
    {
        // Selects by the id kept under KeyRole, not by the text, which also carries the price.
        // findData gives -1 for an id not in the list. The fatal assertion leaves only this
        // helper: the calling test goes on with the selection it had before.
        const int i = frm->cmbComponente->findData(idComponente, exq::KeyRole);
        ASSERT_GE(i, 0) << "component " << idComponente << " is not offered";
        frm->cmbComponente->setCurrentIndex(i);
    }
    static void digita(QLineEdit* edit, const QString& texto)
    {
        // Selecting the whole text first makes the typed keys replace it. Real key events are used
        // because setText() would not emit textEdited nor pass through the edit's key handling.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, texto);
    }
    static bool vermelho(const TfrmEscolherComponente* frm)
    {
        // Pure red text is how the dialog shows a discount above the limit, so the colour can be
        // checked before "OK" is pressed.
        return frm->EdtVlDesconto->palette().color(QPalette::Text) == QColor(255, 0, 0);
    }
    // Puts the logged-in user in one more group, with its own limit for the component. The user
    // keeps the earlier groups, so the limits of several groups then apply at once.
    int segundoGrupo(qint64 prDesconto, int idComponente)
    {
        const int g =
            db().scalar(QStringLiteral("INSERT INTO segGrupo (nmGrupo) VALUES ('VENDAS') RETURNING idGrupo")).toInt();
        db().exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:p, :g)"),
                  {{":p", Local->idUsuario}, {":g", g}});
        descontoGrupo(g, idComponente, prDesconto);
        return g;
    }
    // The limit is in hundredths of a percent: 1000 is 10 %, which on two candles of 20,00 allows
    // 4,00.
    void descontoGrupo(int idGrupo, int idComponente, qint64 prDesconto)
    {
        db().exec(
            QStringLiteral("INSERT INTO funDescontoGrupo (idGrupo, idComponente, prDesconto) VALUES (:g, :c, :p)"),
            {{":g", idGrupo}, {":c", idComponente}, {":p", prDesconto}});
    }
};

// Takes one dialog through both kinds of discount. The urn's service discount is written into the
// edit; the candle's group discount only sets the limit that the edit is judged against.
TEST_P(EscolherComponente, ServiceDiscountPreFillsGroupDiscountOnlyCaps)
{
    const int plano = servico(QStringLiteral("PLANO OURO"), 0);
    const int urna = componente(QStringLiteral("Urna"), 10000);
    const int vela = componente(QStringLiteral("Vela"), 2000);
    componente(QStringLiteral("Antiga"), 100, QStringLiteral("flDesativado = 1"));
    db().exec(QStringLiteral("INSERT INTO funDescontoComponente (idComponente, idServico, pcrDesconto) "
                             "VALUES (:c, :s, 1500)"),
              {{":c", urna}, {":s", plano}});
    // Two of the user's groups cap the candle: the larger limit holds.
    descontoGrupo(grupoAdmin(), vela, 500);
    // The first group allows 5 % and this one 10 %. For two candles that is 2,00 against 4,00, and
    // the 4,00 expected below shows which of them was used.
    segundoGrupo(1000, vela);
    const int os = ordem();

    // The service list has a leading blank and an entry that is not a number. The plan's discount
    // must be found all the same, as the pre-filled 15,00 shows.
    auto frm = abre({.idOS = os, .idTipoOS = 1, .idServicos = QStringLiteral(" %1, x").arg(plano)});
    EXPECT_EQ(frm->cmbComponente->count(), 2) << "deactivated components are not offered";
    EXPECT_EQ(frm->edtQuantidade->Valor(), 1);
    EXPECT_FALSE(frm->pnlEmpresa->isVisible());

    escolhe(frm.get(), urna);
    EXPECT_EQ(frm->cmbComponente->currentText(), QStringLiteral("Urna - 100,00"));
    EXPECT_EQ(frm->EdtVlDesconto->Valor(), R(1500)) << "a service discount is pre-filled";
    digita(frm->edtQuantidade, QStringLiteral("2"));
    EXPECT_EQ(frm->EdtVlDesconto->Valor(), R(3000)) << "and follows the quantity";
    EXPECT_FALSE(vermelho(frm.get()));

    // The quantity of 2 and the 30,00 typed in for the urn both outlive the change of component.
    // Against the candle's limit of 4,00 the old discount is too high, so it turns red without a
    // key being pressed.
    escolhe(frm.get(), vela);
    EXPECT_EQ(frm->EdtVlDesconto->Valor(), R(3000)) << "a group discount never pre-fills: the edit stays as it was";
    EXPECT_EQ(frm->Estado.descontoQuantidade, R(400)) << "10 % of 20,00 times 2";
    EXPECT_TRUE(vermelho(frm.get()));
    // One cent above the limit is still refused; the 4,00 typed next equals the limit and passes.
    // As no seller has been chosen yet, the two messages also show that the discount is checked
    // before the seller.
    digita(frm->EdtVlDesconto, QStringLiteral("4,01"));
    EXPECT_TRUE(vermelho(frm.get()));
    frm->btnOK->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("O valor do desconto não pode ser maior que R$ 4,00."));
    EXPECT_TRUE(frm->EdtVlDesconto->hasFocus());
    digita(frm->EdtVlDesconto, QStringLiteral("4"));
    EXPECT_FALSE(vermelho(frm.get()));
    frm->btnOK->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Obrigatório Definir o Vendedor do Componente."));
    EXPECT_TRUE(frm->isVisible());

    // With a seller chosen the last check passes. The value for commission is what remains after
    // the discount: 2 x 20,00 - 4,00 = 36,00.
    frm->cmbUsuario->setCurrentIndex(frm->cmbUsuario->findData(Local->idUsuario, exq::KeyRole));
    frm->btnOK->click();
    EXPECT_EQ(frm->result(), mrOk);
    const auto r = frm->Resultado();
    EXPECT_EQ(r.idComponente, vela);
    EXPECT_EQ(r.Quantidade, 2);
    EXPECT_EQ(r.Desconto, R(400));
    EXPECT_EQ(r.idUsuarioCadastro, Local->idUsuario);
    EXPECT_EQ(r.vlComissao, R(3600));
}

// Membership of the group named in the setting lifts the percentage limit, but a discount may
// still not exceed price times quantity.
TEST_P(EscolherComponente, TheFreeGroupPassesTheCeilingButNotTheLineValue)
{
    const int urna = componente(QStringLiteral("Urna"), 10000, QStringLiteral("flNaoComissionar = 1"));
    const int livre =
        db().scalar(QStringLiteral("INSERT INTO segGrupo (nmGrupo) VALUES ('LIVRE') RETURNING idGrupo")).toInt();
    // The setting holds the id of a group created here, so both it and the user's membership have
    // to be in place before the dialog opens.
    Local->Implantacao->setValue(QStringLiteral("OrdemServico/GrupoDescontoLivre"), livre);
    db().exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:p, :g)"),
              {{":p", Local->idUsuario}, {":g", livre}});
    auto frm = abre({.idOS = ordem(), .idTipoOS = 1});
    escolhe(frm.get(), urna);
    EXPECT_TRUE(frm->Permissao);
    EXPECT_FALSE(frm->cmbUsuario->isEnabled()) << "no seller for a component that pays no commission";
    // One cent more than the single urn's 100,00. The text stays black because this user has no
    // percentage limit; only "OK" compares the discount with the value of the line.
    digita(frm->EdtVlDesconto, QStringLiteral("100,01"));
    EXPECT_FALSE(vermelho(frm.get()));
    frm->btnOK->click();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("O valor do desconto não pode ser maior que o valor do componente nesta quantidade."));
    // A discount equal to the whole value is accepted, and "OK" asks for no seller because the
    // component pays no commission.
    digita(frm->EdtVlDesconto, QStringLiteral("100"));
    frm->btnOK->click();
    EXPECT_EQ(frm->result(), mrOk);
    EXPECT_EQ(frm->Resultado().vlComissao, Money()) << "no seller, no commission";
}

TEST_P(EscolherComponente, PlanComponentsStayOffPrivateOrders)
{
    const int plano = servico(QStringLiteral("PLANO OURO"), 50000);
    const int taxa = componenteDoPlano(plano, QStringLiteral("flPlano = 1"));
    auto frm = abre({.idOS = ordem(), .idTipoOS = 5});
    escolhe(frm.get(), taxa);
    // A seller is picked so that the missing-seller message cannot be the one that stops "OK".
    frm->cmbUsuario->setCurrentIndex(1);
    frm->btnOK->click();
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("Este componente não pode ser adicionado em OS Particular ou de Doação"));
    EXPECT_TRUE(frm->cmbComponente->hasFocus());
}

TEST_P(EscolherComponente, NoComponentsGiveTheEmptyEntry)
{
    auto frm = abre({.idOS = ordem(), .idTipoOS = 1});
    // The single entry is a notice, not a component, so there is no current row behind it and
    // qry() is null.
    EXPECT_EQ(frm->cmbComponente->count(), 1);
    EXPECT_EQ(frm->cmbComponente->currentText(), QStringLiteral("Não Existem Componentes Cadastrados."));
    EXPECT_EQ(frm->qry(), nullptr);
}

TEST_P(EscolherComponente, ASecondComponentCannotBeCancelled)
{
    // Two components are linked to the package as its second ones, "Sala" with 50 % and "Meia
    // sala" with no percentage. "Outro" has no link, and the count of 2 below proves that it is
    // left out.
    const int pacote = componente(QStringLiteral("Pacote"), 100000, QStringLiteral("flPossuiSegundoComponente = 1"));
    const int sala = componente(QStringLiteral("Sala"), 30000);
    const int meio = componente(QStringLiteral("Meia sala"), 30000);
    componente(QStringLiteral("Outro"), 100);
    db().exec(QStringLiteral("INSERT INTO funSegundoComponente (idComponente, idSegundoComponente, prDesconto) "
                             "VALUES (:p, :s, 5000), (:p, :m, NULL)"),
              {{":p", pacote}, {":s", sala}, {":m", meio}});
    // The half-value second component of this deployment is "Meia sala".
    Local->Implantacao->setValue(QStringLiteral("OrdemServico/ComponenteMeioValor"), meio);
    auto frm = abre({.idOS = ordem(),
                     .idTipoOS = 1,
                     .idServicos = QStringLiteral("801"),
                     .flSegundoComponente = true,
                     .idComponente = pacote});
    EXPECT_EQ(frm->cmbComponente->count(), 2) << "only the second components of the first";
    // 5000 is 50 %, so 300,00 gives 150,00. The component named in the setting instead locks the
    // discount edit and clears the 150,00 left there by the previous choice.
    escolhe(frm.get(), sala);
    EXPECT_EQ(frm->EdtVlDesconto->Valor(), R(15000)) << "the second component's 50 %";
    escolhe(frm.get(), meio);
    EXPECT_FALSE(frm->EdtVlDesconto->isEnabled());
    EXPECT_EQ(frm->EdtVlDesconto->Valor(), Money());

    const QString recusa =
        QStringLiteral("Foi Escolhido Incluir o Segundo Componente, é obrigatório a Escolha do Mesmo!");
    // Three ways out are tried in turn: the button, Esc sent to a child edit, and close(). The
    // recorded messages add up, so counts of 2 and then 3 show that each further attempt is
    // refused exactly once.
    frm->btnCancelar->click();
    EXPECT_EQ(dialogs().lastMessage(), recusa);
    QTest::keyClick(frm->edtQuantidade, Qt::Key_Escape);
    EXPECT_EQ(dialogs().messages().count(recusa), 2);
    EXPECT_FALSE(frm->close()) << "nor closed by the window's button";
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(dialogs().messages().count(recusa), 3);
}

TEST_P(EscolherComponente, ASaleCountsItsOwnLines)
{
    const int unico = componente(QStringLiteral("Mortalha"), 5000, QStringLiteral("flComponenteUnico = 1"));
    const int os = ordem();
    linha(os, unico); // a line of an order does not count for a sale
    // Sale 41 gets a line with the component while sale 42 has none. The same request then
    // succeeds for 42 and is refused for 41, so the uniqueness check looks at the sale asked for
    // and not at sales in general.
    db().exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente) VALUES (41, :c)"),
              {{":c", unico}});
    auto venda = abre({.idOS = 0, .idVenda = 42});
    escolhe(venda.get(), unico);
    venda->cmbUsuario->setCurrentIndex(1);
    venda->btnOK->click();
    EXPECT_EQ(venda->result(), mrOk) << "sale 42 has no line yet";

    auto outra = abre({.idOS = 0, .idVenda = 41});
    escolhe(outra.get(), unico);
    outra->cmbUsuario->setCurrentIndex(1);
    outra->btnOK->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Componente Definido Como Único e Já incluso na Os/Venda."));
}

TEST_P(EscolherComponente, APartnerChangeRebuildsTheList)
{
    const int urna = componente(QStringLiteral("Urna"), 10000);
    const int a = db().scalar(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira, cdCNPJ) "
                                             "VALUES ('ALFA', '11222333000181') RETURNING idParceira"))
                      .toInt();
    const int b = db().scalar(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira) VALUES ('BETA') "
                                             "RETURNING idParceira"))
                      .toInt();
    db().exec(QStringLiteral("INSERT INTO funComponenteDescontoParceiro (idComponente, idEmpresaParceiro, prDesconto) "
                             "VALUES (:c, :a, 1000), (:c, :b, 2500)"),
              {{":c", urna}, {":a", a}, {":b", b}});
    // An outsourced request shows the partner panel and starts on the first partner. ALFA's 10 %
    // of 100,00 is in the edit although the test has chosen no component: the only one on offer is
    // already selected.
    auto frm = abre({.idOS = ordem(), .idTipoOS = 1, .flTerceirizada = true});
    EXPECT_TRUE(frm->pnlEmpresa->isVisible());
    EXPECT_EQ(frm->cbbEmpresaParceira->itemText(0), QStringLiteral("ALFA - 11.222.333/0001-81"));
    EXPECT_EQ(frm->cbbEmpresaParceira->itemText(1), QStringLiteral("BETA"));
    EXPECT_EQ(frm->EdtVlDesconto->Valor(), R(1000));
    // BETA gives 25 %, so the same urn now starts with 25,00. The partner's entry has no CNPJ
    // after the name because its row has none.
    frm->cbbEmpresaParceira->setCurrentIndex(1);
    EXPECT_EQ(frm->EdtVlDesconto->Valor(), R(2500));
    frm->cmbUsuario->setCurrentIndex(1);
    frm->btnOK->click();
    EXPECT_EQ(frm->Resultado().idEmpresaParceira, b);
}

TEST_P(EscolherComponente, ThePickListFindsNamesWithAccentsAndQuotes)
{
    componente(QStringLiteral("Coroa d'Flores"), 1000);
    const int veu = componente(QStringLiteral("Véu Ávila"), 2000);
    componente(QStringLiteral("Urna"), 3000);
    auto frm = abre({.idOS = ordem(), .idTipoOS = 1});
    // Starts at -1, a count no list can have, so the check fails if the modal list never opens and
    // the handler never runs.
    int linhasFiltradas = -1;
    QString titulo;
    // The handler is registered before the button is clicked, since the click does not return
    // until the modal list has been closed.
    AoAbrirModal<TfrmMontaListBox>([&](TfrmMontaListBox* lista) {
        titulo = lista->lblTitulo->text();
        // Typing without accent or capitals finds "Véu Ávila", also in the middle of the name.
        // Filtering selects no row, even when only one is left: the first "OK" is refused and the
        // list stays open for the second.
        QTest::keyClicks(lista->edtLocaliza, QStringLiteral("avila"));
        linhasFiltradas = lista->lsbLista->count();
        lista->btnOK->click();
        EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não Foi selecionado Nenhum Item!"));
        lista->lsbLista->setCurrentRow(0);
        lista->btnOK->click();
    });
    frm->btnBuscar->click();
    EXPECT_EQ(titulo, QStringLiteral("SELECIONE UM COMPONENTE"));
    EXPECT_EQ(linhasFiltradas, 1);
    EXPECT_EQ(frm->idComponente, veu);

    // The apostrophe has to reach the search as plain text and match "Coroa d'Flores", while the
    // edit turns what is typed into capitals.
    AoAbrirModal<TfrmMontaListBox>([&](TfrmMontaListBox* lista) {
        QTest::keyClicks(lista->edtLocaliza, QStringLiteral("d'f"));
        linhasFiltradas = lista->lsbLista->count();
        EXPECT_EQ(lista->edtLocaliza->text(), QStringLiteral("D'F"));
        QTest::keyClick(lista->edtLocaliza, Qt::Key_Escape);
    });
    frm->btnBuscar->click();
    EXPECT_EQ(linhasFiltradas, 1);
    EXPECT_EQ(frm->idComponente, veu) << "Esc keeps the choice";
}

// Supplies the database parameter for the TEST_P bodies above; without an instantiation none of
// them would run.
EXQ_INSTANTIATE_DB_TEST(EscolherComponente);

} // namespace
