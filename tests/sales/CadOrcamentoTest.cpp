// "Cadastro de Oçamento" driven as a user would, on both engines from the real first set-up with
// the server's clock pinned: the save refused without a person, a dead person refused keeping the
// earlier choice, the person of a contract with the order type and credits worked out, the
// requester's open invoices, the searches, the totals, and the components tab's refusals and its
// discount rule for the auditing groups.
#include "contracts/Public.h"
#include "core/Local.h"
#include "core/services/ListServices.h"
#include "core/services/MaskedEdit.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Query.h"
#include "sales/Orcamentos.h"
#include "sales/screens/AbaComponentesOrcamento.h"
#include "sales/screens/ufrmCadOrcamento.h"
#include "service_orders/Public.h"
#include "tests/registries/AoAbrir.h"
#include "tests/registries/EscolhePessoa.h"
#include "tests/service_orders/OSFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using exq::test::dialogs;

namespace {

using exq::Money;

// The one moment the tests share: the server's clock is pinned to it, the service orders and the
// paid invoice are dated by it, and a saved budget must carry it.
const QDateTime kAgoraOrcamento(QDate(2025, 3, 10), QTime(14, 30));

// Builds one contract with everything the credit calculation needs: an order type open to the
// branch's company, a plan service with a credit for that type, and a fee service with a credit of
// its own. The holder, a living dependant and a dead one belong to it; the private client and the
// requester do not.
class CadOrcamento : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip in the base class ends only its own SetUp and not this one. Without this return
        // the inserts below would run for a test that has been skipped.
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        // The session comes before the rows, since many of them are written with Local's branch
        // and some tests add the user as well.
        exq::test::EntraComoPrimeiroAdministrador(db());
        db().pinClock(kAgoraOrcamento);
        auto r = linhas();
        const int empresa =
            db().scalar(QStringLiteral("INSERT INTO tbgEmpresa (nmRazaoSocial) VALUES ('E') RETURNING idEmpresa"))
                .toInt();
        // The order type is granted to a company and the user belongs to a branch, so the branch
        // has to point to the company for the two to meet.
        db().exec(QStringLiteral("UPDATE tbgFilial SET idEmpresa = :e WHERE idFilial = :f"),
                  {{":e", empresa}, {":f", Local->idFilialUsuario}});
        // The waiting ranges run from 0 to 99999 days, wide enough for any date used here. One
        // test narrows them to make the type stop fitting.
        db().exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS, qtDiasCarenciaDe, qtDiasCarenciaAte, "
                                 "qtDiasCarencia180De, qtDiasCarencia180Ate) VALUES (3, 'PLANO', 0, 99999, 0, 99999)"));
        db().exec(QStringLiteral("INSERT INTO funTipoOSEmpresa (idTipoOS, idEmpresa) VALUES (3, :e)"),
                  {{":e", empresa}});
        titular = r.pessoa(QStringLiteral("ANTÔNIO TITULAR"));
        dependente = r.pessoa(QStringLiteral("BEATRIZ DEPENDENTE"));
        morto = r.pessoa(QStringLiteral("CARLOS FALECIDO"));
        particular = r.pessoa(QStringLiteral("DIANA PARTICULAR"));
        solicitante = r.pessoa(QStringLiteral("EDUARDO SOLICITANTE"));
        // The date of death is what makes this person refused, both when picked from all people
        // and when picked from the contract.
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET dtFalecimento = '2024-05-01', cdCPF = '52998224725' "
                                 "WHERE idPessoa = :p"),
                  {{":p", morto}});
        db().exec(QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = '11144477735', dtNascimento = '1950-02-03' "
                                 "WHERE idPessoa = :p"),
                  {{":p", titular}});
        const auto rua = r.endereco(QStringLiteral("SP"), QStringLiteral("São Paulo"), QStringLiteral("Centro"),
                                    QStringLiteral("Rua A"), QStringLiteral("01001-000"));
        // The number is text with a leading zero, which the search and the contract's field must
        // both keep.
        contrato = db().scalar(QStringLiteral("INSERT INTO cntContrato (cdContrato, idPessoa, idFilial, idStatus, "
                                              "dtCarencia, idLogradouroReside) VALUES ('0321', :p, :f, 1, "
                                              "'2024-01-01', :rua) RETURNING idContrato"),
                               {{":p", titular}, {":f", Local->idFilialUsuario}, {":rua", rua.idLogradouro}})
                       .toInt();
        // The dead person is a dependant too, so the contract's own list offers him and the
        // refusal can be tried there. The holder is not inserted here, yet that list offers him as
        // well.
        for (int p : {dependente, morto})
            db().exec(QStringLiteral("INSERT INTO cntDependente (idContrato, idPessoa, dtCarencia, dtInclusao) "
                                     "VALUES (:c, :p, '2024-01-01', '2023-01-01')"),
                      {{":c", contrato}, {":p", p}});
        const int plano = db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo) VALUES ('PLANO', 1) "
                                                     "RETURNING idServico"))
                              .toInt();
        // The fee's credit sits on the service itself, 25,00, while the plan's credit depends on
        // the order type and is written further down.
        const int taxa = db().scalar(QStringLiteral("INSERT INTO cntServico (dsServico, flAtivo, flTaxaDoExequorio, "
                                                    "vlCreditoTaxaDoExequorio) VALUES ('TAXA', 1, 1, 2500) "
                                                    "RETURNING idServico"))
                             .toInt();
        // The contract holds both services. With only one of them, one of the two credits would
        // stay at zero.
        for (int s : {plano, taxa})
            db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico, dtAdesao) "
                                     "VALUES (:c, :s, '2024-01-01')"),
                      {{":c", contrato}, {":s", s}});
        // The plan is worth 1.000,00 in an order of type 3. The fee service has no row here, so it
        // adds nothing to this credit.
        db().exec(
            QStringLiteral("INSERT INTO funServicoTipoOS (idServico, idTipoOS, vlCredito) VALUES (:s, 3, 100000)"),
            {{":s", plano}});
        // The screen's idServicos must match this text exactly: the plan first, then the fee, with
        // a comma and a space between them.
        servicos = QStringLiteral("%1, %2").arg(plano).arg(taxa);
    }
    void TearDown() override
    {
        // The window is destroyed while the session and the database are still there, and not
        // later with the fixture's members.
        tela.reset();
        SessionTest::TearDown();
    }
    // A new helper over the same database on each call; the rows it writes stay after it is gone.
    exq::test::OSRows linhas() { return exq::test::OSRows(db()); }
    TfrmCadOrcamento& abre()
    {
        tela = std::make_unique<TfrmCadOrcamento>();
        tela->show();
        return *tela;
    }
    // Searches the contract by its number and takes the row found. The result says only that the
    // chooser opened, so a test has to check the contract on the screen afterwards.
    bool escolheContrato(const QString& cd)
    {
        // The reaction is set up before the click, because the chooser opens inside the click and
        // something must already be waiting to fill it in and close it.
        AoAbrir<TfrmLocalizaContrato> escolhe([cd](TfrmLocalizaContrato* b) {
            b->edtLocaliza->setText(cd);
            b->Localiza();
            b->dbgDblClick();
        });
        tela->btnLocalizaContratoClick();
        return escolhe.abriu;
    }
    // Picks a person from the contract's own list by the name in column 1. It returns true once
    // the list has opened, even when the screen then refuses the person.
    bool escolheDoContrato(const QString& nome)
    {
        AoAbrir<TfrmLocalizaCliente> escolhe([nome](TfrmLocalizaCliente* d) {
            for (int i = 0; i < d->lsvClientes->topLevelItemCount(); ++i)
                if (d->lsvClientes->topLevelItem(i)->text(1) == nome)
                    d->lsvClientes->setCurrentItem(d->lsvClientes->topLevelItem(i));
            d->btnOkClick();
        });
        tela->btnLocalizaFalecidoClick();
        return escolhe.abriu;
    }
    // A null result becomes 0, so MIN or MAX over an empty table gives 0 and not an error.
    int conta(const QString& sql) { return db().scalar(sql).toInt(); }

    std::unique_ptr<TfrmCadOrcamento> tela;
    int titular = 0, dependente = 0, morto = 0, particular = 0, solicitante = 0, contrato = 0;
    QString servicos;
};

TEST_P(CadOrcamento, SavingWithoutThePersonWritesNothing)
{
    abre().tbtIncluiClick();
    // With no person chosen the save stops at the message and no row is written, so the budget
    // still has no id. The refusals of the components tab below depend on that.
    tela->tbtGravaClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione o falecido."));
    EXPECT_EQ(tela->Op, TOperacao::i);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funOrcamento")), 0);
    // The components of a budget never saved are refused.
    tela->Componentes->btnIncluirComponenteClick();
    // Adding has a message of its own that tells the user to save first. Discount and removal both
    // answer that the budget's id was not found.
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Salve o orçamento para inserir componentes."));
    tela->Componentes->btnDescontoCompClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("ID Orçamento não encontrado."));
    tela->Componentes->btnExcluirComponenteClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("ID Orçamento não encontrado."));
}

TEST_P(CadOrcamento, APrivateClientADeadPersonRefusedAndTheRequestersOpenInvoices)
{
    // Writes an invoice and ties it to an order. It counts as open only when it has no payment
    // date and is not flagged as excluded, and each of the two flags breaks one of those
    // conditions.
    const auto fatura = [this](int idOS, bool paga, bool excluida) {
        const int f = db().scalar(QStringLiteral("INSERT INTO cntFatura (vlFatura, dtPago, flExcluida) "
                                                 "VALUES (500, :pago, :ex) RETURNING idFatura"),
                                  {{":pago", paga ? QVariant(kAgoraOrcamento) : QVariant()}, {":ex", excluida ? 1 : 0}})
                          .toInt();
        db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :os)"),
                  {{":f", f}, {":os", idOS}});
    };
    // Order 321 gets four invoices, of which one is paid and one excluded, leaving 2 open. Order
    // 400 gets a single open one.
    const int os1 = linhas().ordem({.cdOS = 321, .dtOS = kAgoraOrcamento, .idSolicitante = solicitante});
    const int os2 = linhas().ordem({.cdOS = 400, .dtOS = kAgoraOrcamento, .idSolicitante = solicitante});
    fatura(os1, false, false);
    fatura(os1, false, false);
    fatura(os1, true, false);
    fatura(os1, false, true);
    fatura(os2, false, false);

    abre().tbtIncluiClick();
    ASSERT_TRUE(EscolhePessoa(particular, [this] { tela->btnLocalizaFalecidoClick(); }));
    EXPECT_EQ(tela->edtNmFalecido->text(), QStringLiteral("DIANA PARTICULAR"));
    // The chooser opens and returns the dead person, so the helper succeeds; it is the screen that
    // refuses him afterwards.
    ASSERT_TRUE(EscolhePessoa(morto, [this] { tela->btnLocalizaFalecidoClick(); }));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Esta pessoa já está falecida."));
    // The id and the name are both checked, since a refusal that changed only one would show one
    // person and save another.
    EXPECT_EQ(tela->idPessoaFalecida, particular);
    EXPECT_EQ(tela->edtNmFalecido->text(), QStringLiteral("DIANA PARTICULAR"));

    // The whole list of messages is compared next, so the refusal just shown has to be cleared
    // away first.
    exq::test::resetDialogs();
    ASSERT_TRUE(EscolhePessoa(solicitante, [this] { tela->btnLocalizaSolicitanteClick(); }));
    // One message for each order with open invoices, 321 before 400. The line break at the end
    // belongs to the text.
    EXPECT_EQ(dialogs().messages(),
              QStringList({QStringLiteral("O Solicitante possui 2 Faturas Abertas da OS 321\r\n"),
                           QStringLiteral("O Solicitante possui 1 Faturas Abertas da OS 400\r\n")}));
    ASSERT_TRUE(EscolhePessoa(morto, [this] { tela->btnLocalizaSolicitanteClick(); }));
    // The requester follows the same rule: a dead person is refused and the earlier choice stays,
    // in the id and in the field.
    EXPECT_EQ(tela->idPessoaSolicitante, solicitante);
    EXPECT_EQ(tela->edtNmSolicitante->text(), QStringLiteral("EDUARDO SOLICITANTE"));

    tela->tbtGravaClick();
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM funOrcamento"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("idFalecido")), particular);
    EXPECT_EQ(q.integer(QStringLiteral("idSolicitante")), solicitante);
    // A private client's budget is saved with a null contract, not with 0, and its credit is zero.
    EXPECT_TRUE(q.value(QStringLiteral("idContrato")).isNull());
    EXPECT_EQ(q.integer(QStringLiteral("idFilial")), Local->idFilialUsuario);
    EXPECT_EQ(q.value(QStringLiteral("dtOrcamento")).toDateTime(), kAgoraOrcamento);
    EXPECT_EQ(q.money(QStringLiteral("vlCredito")), Money());
    // After the save the screen holds the id of the new row, which is what lets components be
    // added to it.
    EXPECT_EQ(tela->ChaveID, q.integer(QStringLiteral("idOrcamento")));
    // A second row would mean that the save had inserted the budget twice.
    EXPECT_FALSE(q.next());
    EXPECT_EQ(tela->Op, TOperacao::b);
}

TEST_P(CadOrcamento, APersonOfTheContractGetsTheTypeAndCreditsWrittenAtTheSave)
{
    abre().tbtIncluiClick();
    ASSERT_TRUE(escolheContrato(QStringLiteral("0321")));
    EXPECT_EQ(tela->idContrato, contrato);
    EXPECT_EQ(tela->edtContrato->text(), QStringLiteral("0321 - ANTÔNIO TITULAR"));
    EXPECT_EQ(tela->idServicos, servicos);

    // A dead dependant is refused; the holder is taken. The number keeps its leading zero.
    ASSERT_TRUE(escolheDoContrato(QStringLiteral("CARLOS FALECIDO")));
    // Picking from the contract has its own wording, with capitals, which differs from the text
    // shown when picking among all people.
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Esta Pessoa Já Está Falecida."));
    // Nobody had been chosen before, so the refusal leaves 0.
    EXPECT_EQ(tela->idPessoaFalecida, 0);
    exq::test::resetDialogs();
    ASSERT_TRUE(escolheDoContrato(QStringLiteral("ANTÔNIO TITULAR")));
    // first() must not be called on an empty list, so this check has to stop the test before the
    // next line.
    ASSERT_FALSE(dialogs().messages().isEmpty());
    // The notice names the order type and the plan's credit only. The fee's 25,00 is worked out
    // too but is not in this text; it is checked in the saved row.
    EXPECT_EQ(dialogs().messages().first(), QStringLiteral("Informações definidas automaticamente:\n\n- Tipo de OS:  "
                                                           "'3'\n- Valor do crédito:  ") +
                                                exq::formatCurrency(Money::fromCents(100000)));
    EXPECT_EQ(tela->idPessoaFalecida, titular);
    // True for the holder of the contract; the next test finds it false for a dependant.
    EXPECT_TRUE(tela->flAssociado);
    EXPECT_EQ(tela->idTipoOS, 3);
    EXPECT_EQ(tela->edtNmFalecido->text(), QStringLiteral("ANTÔNIO TITULAR"));
    EXPECT_EQ(tela->edtCPFFalecido->text(), QStringLiteral("11144477735"));
    EXPECT_EQ(tela->edtDtNascimentoFalecido->text(), QStringLiteral("03/02/1950"));
    // No component yet: all four totals show 0,00 whatever the credits.
    for (QLabel* l : {tela->lblSubTotal, tela->lblCredito, tela->lblCreditoTaxa, tela->lblTotal})
        EXPECT_EQ(l->text(), QStringLiteral("0,00"));

    tela->tbtGravaClick();
    exq::db::Query q(db(), QStringLiteral("SELECT * FROM funOrcamento"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("idContrato")), contrato);
    // The credits are written with the budget at the save, in cents: 100000 from the plan for type
    // 3 and 2500 from the fee service.
    EXPECT_EQ(q.money(QStringLiteral("vlCredito")), Money::fromCents(100000));
    EXPECT_EQ(q.money(QStringLiteral("vlCreditoTaxaDoExequorio")), Money::fromCents(2500));

    // A line above the credits, then one below: the total may fall below zero.
    const int orcamento = tela->ChaveID;
    db().exec(QStringLiteral("INSERT INTO estItem (idItem, nmItem, idTipoItem, vlVenda) VALUES (901, 'URNA', 1, 1)"));
    // The component has an id of its own, different from the item's 901, and the budget's lines
    // refer to the component.
    const int urna = db().scalar(QStringLiteral("INSERT INTO funComponente (idItem) VALUES (901) RETURNING "
                                                "idComponente"))
                         .toInt();
    // Two units at 600,00 less 10,00 make 1.190,00. The discount is taken once from the line;
    // taken from each unit it would leave 1.180,00.
    db().exec(QStringLiteral("INSERT INTO funComponenteOrcamento (idOrcamento, idComponente, qtComponente, "
                             "vlComponente, vlDesconto) VALUES (:o, :c, 2, 60000, 1000)"),
              {{":o", orcamento}, {":c", urna}});
    // The line was inserted behind the screen, so the budget has to be read again before the
    // labels can show it.
    tela->RecarregaOrcamento();
    EXPECT_EQ(tela->lblSubTotal->text(), QStringLiteral("1.190,00"));
    EXPECT_EQ(tela->lblCredito->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(tela->lblCreditoTaxa->text(), QStringLiteral("25,00"));
    // 1.190,00 less the credits of 1.000,00 and 25,00.
    EXPECT_EQ(tela->lblTotal->text(), QStringLiteral("165,00"));
    ASSERT_EQ(tela->Componentes->lsvComponentes->topLevelItemCount(), 1);
    EXPECT_EQ(tela->Componentes->lsvComponentes->topLevelItem(0)->text(4), QStringLiteral("1.190,00"));
    // One unit at 5,00 with no discount. Less 1.025,00 of credits it gives -1.020,00, so the total
    // is not stopped at zero.
    db().exec(QStringLiteral("UPDATE funComponenteOrcamento SET vlComponente = 500, qtComponente = 1, vlDesconto = 0"));
    tela->RecarregaOrcamento();
    EXPECT_EQ(tela->lblTotal->text(), QStringLiteral("-1.020,00"));
}

TEST_P(CadOrcamento, NoTypeForTheContractLeavesTheCreditsAndFieldsAndTheLastWishesAreNoticed)
{
    abre().tbtIncluiClick();
    ASSERT_TRUE(escolheContrato(QStringLiteral("0321")));
    // From the grace date of 2024-01-01 to the pinned day there are 434 days, which lie outside 0
    // to 10, so no type fits. The contract was chosen before this change, and the change still
    // counts, so the type is looked up when the person is chosen.
    db().exec(QStringLiteral("UPDATE funTipoOS SET qtDiasCarenciaDe = 0, qtDiasCarenciaAte = 10 WHERE idTipoOS = 3"));
    ASSERT_TRUE(escolheDoContrato(QStringLiteral("BEATRIZ DEPENDENTE")));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral(
                                        "ERRO: Não foi possível carregar as informações do contrato para o falecido")});
    // A failed lookup leaves everything as it was: no type, no credits and no name. The budget
    // cannot end up with a person whose credits were never worked out.
    EXPECT_EQ(tela->idTipoOS, 0);
    EXPECT_EQ(tela->vlCredito, Money());
    EXPECT_EQ(tela->vlCreditoTaxaDoExequorio, Money());
    EXPECT_TRUE(tela->edtNmFalecido->text().isEmpty());

    exq::test::resetDialogs();
    // With the wide range back, the same person in the same open screen goes through, so the
    // failure left nothing behind that blocks a second try.
    db().exec(QStringLiteral("UPDATE funTipoOS SET qtDiasCarenciaAte = 99999 WHERE idTipoOS = 3"));
    db().exec(
        QStringLiteral("INSERT INTO tbgUltimoDesejo (idPessoa, dtRegistro) VALUES (:p, '2024-01-01 10:00:00.000')"),
        {{":p", dependente}});
    ASSERT_TRUE(escolheDoContrato(QStringLiteral("BEATRIZ DEPENDENTE")));
    // Two messages in a fixed order: the values worked out for the contract, then the notice about
    // the last wishes. The size is asserted before the second one is read.
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_EQ(dialogs().messages().at(1),
              QStringLiteral("O falecido registrou os seus Últimos Desejos\n\nPara imprimir, termine de cadastrar a "
                             "OS e salve-a,\ndepois clique no botão 'Imprimir' e depois em 'Últimos Desejos'"));
    EXPECT_EQ(tela->idPessoaFalecida, dependente);
    // She belongs to the contract without being its holder, and still gets both credits in full.
    EXPECT_FALSE(tela->flAssociado);
    EXPECT_EQ(tela->vlCredito, Money::fromCents(100000));
    EXPECT_EQ(tela->vlCreditoTaxaDoExequorio, Money::fromCents(2500));
    EXPECT_EQ(tela->edtNmFalecido->text(), QStringLiteral("BEATRIZ DEPENDENTE"));

    // Clearing the contract makes a private client's budget: no plan credit stays.
    tela->btnLimpaContratoClick();
    EXPECT_EQ(tela->idContrato, 0);
    EXPECT_EQ(tela->vlCredito, Money());
    EXPECT_EQ(tela->vlCreditoTaxaDoExequorio, Money());
    // The list of services goes with the contract. Left behind, it could bring credits into a
    // budget that has no contract any more.
    EXPECT_TRUE(tela->idServicos.isEmpty());
}

TEST_P(CadOrcamento, AComponentChosenIsAddedWithTheSpecialServiceNotice)
{
    // The budget is written directly in the table, so the test starts from one already saved and
    // meets only the components tab.
    db().exec(QStringLiteral("INSERT INTO funOrcamento (idFalecido, idUsuario, idFilial, dtOrcamento) "
                             "VALUES (:p, :u, :f, '2025-01-01 10:00:00.000')"),
              {{":p", particular}, {":u", Local->idUsuario}, {":f", Local->idFilialUsuario}});
    db().exec(QStringLiteral("INSERT INTO estItem (idItem, nmItem, idTipoItem, vlVenda) VALUES (903, 'COROA', 1, "
                             "25050)"));
    // flNotificaNAFE is the flag set here and not on the other components of these tests, and the
    // special service notice is expected after adding this one.
    const int coroa = db().scalar(QStringLiteral("INSERT INTO funComponente (idItem, flItemOS, flNotificaNAFE) "
                                                 "VALUES (903, 1, 1) RETURNING idComponente"))
                          .toInt();
    // A double click on the list opens the current budget, here the only one. The next check makes
    // sure it has an id, without which adding would be refused.
    abre().dbgDblClick();
    ASSERT_GT(tela->ChaveID, 0);
    // The chooser, when it opens, takes the crown with the first seller and says OK; then once
    // more, cancelled.
    const auto escolhe = [coroa](QDialog* d) {
        auto* componente = d->findChild<QComboBox*>(QStringLiteral("cmbComponente"));
        auto* vendedor = d->findChild<QComboBox*>(QStringLiteral("cmbUsuario"));
        // An ASSERT returns only from this lambda, which it may do because the lambda returns
        // nothing. It keeps the null pointers from being used below.
        ASSERT_TRUE(componente && vendedor);
        // The component is found by the id stored under KeyRole and not by its caption or
        // position.
        componente->setCurrentIndex(componente->findData(coroa, exq::KeyRole));
        // Index 1 is taken as the first seller, so the box needs more than one item. When it is
        // disabled the seller is left as the screen set it.
        if (vendedor->isEnabled() && vendedor->count() > 1)
            vendedor->setCurrentIndex(1);
        d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    };
    {
        AoAbrir<QDialog> chooser(escolhe);
        tela->Componentes->btnIncluirComponenteClick();
        ASSERT_TRUE(chooser.abriu);
    }
    EXPECT_EQ(dialogs().lastMessage(),
              QStringLiteral("SERVIÇO ESPECIAL - Favor comunicar ao Departamento de Serviço Exequorio."));
    ASSERT_EQ(tela->Componentes->lsvComponentes->topLevelItemCount(), 1);
    EXPECT_EQ(tela->Componentes->lsvComponentes->topLevelItem(0)->text(0), QStringLiteral("COROA"));
    // One unit at the item's sale price of 25050 cents: the chooser's quantity was left untouched
    // and the price came from estItem.
    EXPECT_EQ(tela->lblSubTotal->text(), QStringLiteral("250,50"));
    {
        AoAbrir<QDialog> chooser([](QDialog* d) { d->reject(); });
        tela->Componentes->btnIncluirComponenteClick();
        ASSERT_TRUE(chooser.abriu);
    }
    // The cancelled chooser adds no line; the count is still the one from before.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponenteOrcamento")), 1);
}

TEST_P(CadOrcamento, TheSearchesBindTheText)
{
    db().exec(QStringLiteral("INSERT INTO funOrcamento (idFalecido, idUsuario, idFilial, dtOrcamento) "
                             "VALUES (:p, :u, :f, '2025-01-01 10:00:00.000')"),
              {{":p", titular}, {":u", Local->idUsuario}, {":f", Local->idFilialUsuario}});
    db().exec(QStringLiteral("INSERT INTO funOrcamento (idFalecido, idUsuario, idFilial, dtOrcamento) "
                             "VALUES (:p, :u, :f, '2025-01-02 10:00:00.000')"),
              {{":p", particular}, {":u", Local->idUsuario}, {":f", Local->idFilialUsuario}});
    // The budget inserted first has the lower id and belongs to the holder, so the search by
    // number must bring his name.
    const int primeiro = conta(QStringLiteral("SELECT MIN(idOrcamento) FROM funOrcamento"));
    abre();
    // The list is already filled when the screen opens, before any search is made.
    EXPECT_EQ(tela->QRY->rowCount(), 2);
    // Runs one search and returns the names in the order listed. The type is the item of the box:
    // 0 for the budget's number, 1 for the person's name.
    const auto busca = [this](int tipo, const QString& texto) {
        tela->cmbLocalizaPor->setCurrentIndex(tipo);
        tela->EdtTextoLocaliza->setText(texto);
        tela->BtnLocalizaClick();
        QStringList nomes;
        for (int i = 0; i < tela->QRY->rowCount(); ++i) {
            // Records are counted from 0 here. The loop moves the data set's current record, which
            // ends on the last row found.
            tela->QRY->setRecNo(i);
            nomes << tela->QRY->FieldByName(QStringLiteral("nmFalecido")).toString();
        }
        return nomes;
    };
    EXPECT_EQ(busca(0, QString::number(primeiro)), QStringList{QStringLiteral("ANTÔNIO TITULAR")});
    // Text that is not a plain number finds nothing. Were it pasted into the statement, the
    // condition would be true for both budgets.
    EXPECT_TRUE(busca(0, QStringLiteral("1 OR 1=1")).isEmpty());
    EXPECT_EQ(busca(1, QStringLiteral("antonio")), QStringList{QStringLiteral("ANTÔNIO TITULAR")});
    // The quotes and the percent sign are looked for as part of a name, and nobody has such a
    // name. The search for "antonio" above shows that accents and case are ignored.
    EXPECT_TRUE(busca(1, QStringLiteral("%' OR '1'='1")).isEmpty());
}

TEST_P(CadOrcamento, ADiscountOnALineThatHasOneIsTheAuditorsOnly)
{
    db().exec(QStringLiteral("INSERT INTO funOrcamento (idFalecido, idUsuario, idFilial, dtOrcamento) "
                             "VALUES (:p, :u, :f, '2025-01-01 10:00:00.000')"),
              {{":p", particular}, {":u", Local->idUsuario}, {":f", Local->idFilialUsuario}});
    const int orcamento = conta(QStringLiteral("SELECT MAX(idOrcamento) FROM funOrcamento"));
    db().exec(QStringLiteral("INSERT INTO estItem (idItem, nmItem, idTipoItem, vlVenda) VALUES (902, 'COROA', 1, 1)"));
    const int coroa = db().scalar(QStringLiteral("INSERT INTO funComponente (idItem, flItemOS) VALUES (902, 1) "
                                                 "RETURNING idComponente"))
                          .toInt();
    for (qint64 desconto : {0, 500})
        db().exec(QStringLiteral("INSERT INTO funComponenteOrcamento (idOrcamento, idComponente, qtComponente, "
                                 "vlComponente, vlDesconto) VALUES (:o, :c, 1, 10000, :d)"),
                  {{":o", orcamento}, {":c", coroa}, {":d", desconto}});
    abre().dbgDblClick();
    ASSERT_EQ(tela->ChaveID, orcamento);
    QTreeWidget* lista = tela->Componentes->lsvComponentes;
    ASSERT_EQ(lista->topLevelItemCount(), 2);
    // The chooser opens (and is cancelled) only when the rule lets the user on.
    const auto tenta = [&](int linha) {
        exq::test::resetDialogs();
        // The item is fetched again by its position on every try, because items kept from before
        // would be gone if the list had been filled anew.
        lista->setCurrentItem(lista->topLevelItem(linha));
        AoAbrir<QDialog> escolhe([](QDialog* d) { d->reject(); });
        tela->Componentes->btnDescontoCompClick();
        // Lets pending events run, so that the answer is read only after whatever the click left
        // waiting has happened.
        QApplication::processEvents();
        return escolhe.abriu;
    };
    EXPECT_TRUE(tenta(0)) << "a line without discount";
    // The refusal comes before the chooser opens, so the user never gets to type a discount that
    // would be thrown away.
    EXPECT_FALSE(tenta(1));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Não é Permitido Dar um desconto num componente na qual já tem "
                                                      "um Desconto!\nSomente a Auditoria pode Aplicar o Desconto!"));
    db().exec(QStringLiteral("INSERT INTO segGrupo (idGrupo, nmGrupo) VALUES (93, 'AUDITORIA')"));
    // The user joins the group while the screen stays open, and the next try already succeeds. The
    // groups are therefore read at the click and not once when the screen is made.
    db().exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:u, 93)"),
              {{":u", Local->idUsuario}});
    EXPECT_TRUE(tenta(1));
    // Both the refusal and any other warning must be absent for a member of the group.
    EXPECT_TRUE(dialogs().messages().isEmpty());

    // Removing asks first; No keeps the line.
    lista->setCurrentItem(nullptr);
    // With no line selected the screen asks for one and goes no further, so no answer has to be
    // queued yet.
    tela->Componentes->btnExcluirComponenteClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione um serviço antes de excluir."));
    lista->setCurrentItem(lista->topLevelItem(0));
    // The answer is queued before the click, since the question is asked inside it.
    dialogs().answers.enqueue(mrNo);
    tela->Componentes->btnExcluirComponenteClick();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponenteOrcamento")), 2);
    // The line is selected again before the second try, so the test does not rely on the selection
    // lasting after a No.
    lista->setCurrentItem(lista->topLevelItem(0));
    dialogs().answers.enqueue(mrYes);
    tela->Componentes->btnExcluirComponenteClick();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponenteOrcamento")), 1);
    // The list is refreshed together with the table, so the removed line cannot be picked again.
    EXPECT_EQ(tela->Componentes->lsvComponentes->topLevelItemCount(), 1);
}

// Gives the TEST_P cases above the databases they run on; without an instantiation none of them
// would run.
EXQ_INSTANTIATE_DB_TEST(CadOrcamento);

} // namespace
