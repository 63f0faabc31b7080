// A budget's component lines, on both engines from the real first set-up: the value stored (free
// value, the half-price second component, a second component's free value ignored), the fee
// credit a holder's covered component draws and gives back, the rooms of a package found among
// the budget's own lines only, and an addition that fails leaving nothing behind.
#include "sales/ComponentesOrcamento.h"
#include "platform/db/Procedures.h"
#include "sales/Orcamentos.h"
#include "service_orders/Public.h"
#include "tests/service_orders/ComponentesFixture.h"

namespace {

using exq::Money;
using exq::service_orders::ComponenteEscolhido;

const QDateTime kAgoraComponentesOrcamento(QDate(2026, 12, 13), QTime(10, 0));

class ComponentesOrcamento : public ComponentesTest {
protected:
    void SetUp() override
    {
        ComponentesTest::SetUp();
        if (IsSkipped())
            return;
        db().pinClock(kAgoraComponentesOrcamento);
        exq::test::OSRows r(db());
        titular_ = r.pessoa(QStringLiteral("TITULAR"));
        contrato_ = db().scalar(QStringLiteral("INSERT INTO cntContrato (cdContrato, idPessoa) VALUES ('900', :p) "
                                               "RETURNING idContrato"),
                                {{":p", titular_}})
                        .toInt();
        // The component's plan service, and the contract's fee service that covers it: 40,00 for
        // the order type whose band holds the days since three months before its waiting period.
        urna_ = servico(QStringLiteral("URNA PLANO"), 300000);
        const int taxa = servico(QStringLiteral("TAXA URNA"), 0);
        db().exec(QStringLiteral("UPDATE cntServico SET flTaxaDoExequorio = 1 WHERE idServico = :s"), {{":s", taxa}});
        db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico, dtAdesao, dtCarencia) "
                                 "VALUES (:c, :s, '2024-01-01', '2024-06-01')"),
                  {{":c", contrato_}, {":s", taxa}});
        db().exec(QStringLiteral("INSERT INTO cntServicoTaxaDoExequorio (idServicoTaxa, idServico) VALUES (:t, :s)"),
                  {{":t", taxa}, {":s", urna_}});
        db().exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS, qtDiasCarenciaDe, qtDiasCarenciaAte) "
                                 "VALUES (41, 'PLANO', 0, 99999)"));
        db().exec(QStringLiteral("INSERT INTO funServicoTipoOS (idServico, idTipoOS, vlCredito) VALUES (:s, 41, 4000)"),
                  {{":s", taxa}});
        componenteUrna_ = componenteDoPlano(urna_);
        db().exec(QStringLiteral("INSERT INTO estItem (idItem, nmItem, idTipoItem, vlVenda) VALUES (1751, 'SALA', 1, "
                                 "99900)"));
        db().exec(QStringLiteral("INSERT INTO funComponente (idComponente, idItem, flItemOS) VALUES (1751, 1751, 1)"));
        orcamento_ = novoOrcamento();
    }
    int novoOrcamento()
    {
        exq::db::StoredProc sp(db(), QString::fromLatin1(exq::sales::kSPIfunOrcamento3));
        sp.setParam(QStringLiteral("@idContrato"), contrato_)
            .setParam(QStringLiteral("@idFalecido"), titular_)
            .setParam(QStringLiteral("@idUsuario"), Local->idUsuario)
            .setParam(QStringLiteral("@idFilial"), Local->idFilialUsuario);
        sp.ExecProc();
        return sp.output(QStringLiteral("@idOrcamento")).toInt();
    }
    exq::sales::OrcamentoDosComponentes orcamento(bool titular = true) const
    {
        return {.idOrcamento = orcamento_,
                .cdContrato = QStringLiteral("900"),
                .flAssociado = titular,
                .hoje = kAgoraComponentesOrcamento.date(),
                .nmUsuario = Local->Nome,
                .idUsuario = Local->idUsuario,
                .idComponenteMeioValor = exq::service_orders::ComponenteMeioValor()};
    }
    static ComponenteEscolhido escolha(int idComponente, qint64 valor, qint64 desconto = 0, qint64 livre = 0,
                                       std::optional<int> idServico = std::nullopt)
    {
        ComponenteEscolhido e;
        e.idComponente = idComponente;
        e.vlComponente = Money::fromCents(valor);
        e.Desconto = Money::fromCents(desconto);
        e.ValorLivre = Money::fromCents(livre);
        e.idServico = idServico;
        e.Quantidade = 1;
        return e;
    }
    struct Linha {
        int id;
        int idComponente;
        qint64 valor, desconto;
        bool unir;
        int vendedor;
    };
    std::vector<Linha> linhasDe(int idOrcamento)
    {
        std::vector<Linha> l;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT * FROM funComponenteOrcamento WHERE idOrcamento = :o "
                                        "ORDER BY idComponenteOrcamento"),
                         {{":o", idOrcamento}});
        while (q.next())
            l.push_back({static_cast<int>(q.integer(QStringLiteral("idComponenteOrcamento"))),
                         static_cast<int>(q.integer(QStringLiteral("idComponente"))),
                         q.money(QStringLiteral("vlComponente")).cents(), q.money(QStringLiteral("vlDesconto")).cents(),
                         q.integer(QStringLiteral("flUnirComponente")) == 1,
                         static_cast<int>(q.integer(QStringLiteral("idUsuarioComissiona")))});
        return l;
    }
    Money creditoTaxa() { return exq::sales::CreditoTaxaGravado(db(), orcamento_); }

    int titular_ = 0, contrato_ = 0, urna_ = 0, componenteUrna_ = 0, orcamento_ = 0;
};

TEST_P(ComponentesOrcamento, ValueStoredFreeValueAndTheHalfPriceSecondComponent)
{
    const int coroa = componente(QStringLiteral("COROA"), 25050);
    // A free value above 0 is the line's value; the seller missing is the user.
    exq::sales::IncluiComponente(db(), orcamento(false), escolha(coroa, 25050, 0, 18000), std::nullopt);
    // The first at 300,00 with 20,00 discount: the room 1751 costs half, with half the discount,
    // never its own free value; the first keeps the other half.
    exq::sales::IncluiComponente(db(), orcamento(false), escolha(componenteUrna_, 30001, 2001, 0, urna_),
                                 escolha(1751, 99900, 500, 7700));
    // A second component other than 1751 takes its catalog value and the chooser's discount.
    const int vela = componente(QStringLiteral("VELA"), 1200);
    exq::sales::IncluiComponente(db(), orcamento(false), escolha(coroa, 25050), escolha(vela, 1200, 100, 9999));
    const auto l = linhasDe(orcamento_);
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0].valor, 18000);
    EXPECT_EQ(l[0].vendedor, Local->idUsuario);
    EXPECT_EQ(l[1].idComponente, componenteUrna_);
    EXPECT_EQ(l[2].idComponente, 1751);
    EXPECT_EQ(l[2].valor, 15001); // half of 300,01, half a cent away from zero
    EXPECT_EQ(l[2].desconto, 1001);
    EXPECT_TRUE(l[2].unir);
    EXPECT_TRUE(l[1].unir);
    EXPECT_EQ(l[1].valor, 30001 - 15001);
    EXPECT_EQ(l[1].desconto, 2001 - 1001);
    EXPECT_EQ(l[4].idComponente, vela);
    EXPECT_EQ(l[4].valor, 1200);
    EXPECT_EQ(l[4].desconto, 100);
    // Not the holder: no fee credit.
    EXPECT_EQ(creditoTaxa(), Money());
    EXPECT_EQ(exq::sales::orcamento::SubTotal(db(), orcamento_),
              Money::fromCents(18000 + 30001 - 2001 + 25050 + 1200 - 100));
}

TEST_P(ComponentesOrcamento, AHoldersCoveredComponentDrawsTheFeeCreditAndItsRemovalGivesItBack)
{
    db().exec(QStringLiteral("UPDATE funOrcamento SET vlCreditoTaxaDoExequorio = 1000"));
    exq::sales::IncluiComponente(db(), orcamento(), escolha(componenteUrna_, 30000, 2000, 0, urna_), std::nullopt);
    EXPECT_EQ(creditoTaxa(), Money::fromCents(5000));
    const auto l = linhasDe(orcamento_);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].desconto, 0) << "the fee credit pays the covered component";

    // Removal gives back the credit when the budget has one, never below zero.
    exq::sales::ExcluiComponente(db(), orcamento(), l[0].id);
    EXPECT_EQ(creditoTaxa(), Money::fromCents(1000));
    exq::sales::IncluiComponente(db(), orcamento(), escolha(componenteUrna_, 30000, 0, 0, urna_), std::nullopt);
    db().exec(QStringLiteral("UPDATE funOrcamento SET vlCreditoTaxaDoExequorio = 0"));
    exq::sales::ExcluiComponente(db(), orcamento(), linhasDe(orcamento_).at(0).id);
    EXPECT_EQ(creditoTaxa(), Money());
    exq::sales::IncluiComponente(db(), orcamento(), escolha(componenteUrna_, 30000, 0, 0, urna_), std::nullopt);
    db().exec(QStringLiteral("UPDATE funOrcamento SET vlCreditoTaxaDoExequorio = 1500"));
    exq::sales::ExcluiComponente(db(), orcamento(), linhasDe(orcamento_).at(0).id);
    EXPECT_EQ(creditoTaxa(), Money());
    EXPECT_TRUE(linhasDe(orcamento_).empty());
}

TEST_P(ComponentesOrcamento, RoomsOfAPackageAreFoundAmongTheBudgetsOwnLinesOnly)
{
    const int pacote = componente(QStringLiteral("PACOTE"), 500000, QStringLiteral("flPacote = 1"));
    const int sala = componente(QStringLiteral("SALA VIP"), 80000);
    db().exec(QStringLiteral("INSERT INTO funDescontoComponente (idComponente, idComponenteSala, pcrDesconto) "
                             "VALUES (:p, :s, 10000)"),
              {{":p", pacote}, {":s", sala}});
    // An order whose key is this budget's, with the package on it.
    db().exec(QStringLiteral(
                  "INSERT INTO funOS (idOS, cdOS, dtOS, idStatusOS) VALUES (:id, 99, '2026-12-01 10:00:00.000', 1)"),
              {{":id", orcamento_}});
    linha(orcamento_, pacote);
    exq::sales::IncluiComponente(db(), orcamento(false), escolha(sala, 80000), std::nullopt);
    auto lista = exq::sales::LinhasDoOrcamento(db(), orcamento_);
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].Presente, 0);

    // Another budget with the package and its room: removing the package removes its room there.
    const int outro = novoOrcamento();
    auto doOutro = orcamento(false);
    doOutro.idOrcamento = outro;
    exq::sales::IncluiComponente(db(), doOutro, escolha(pacote, 500000), std::nullopt);
    exq::sales::IncluiComponente(db(), doOutro, escolha(sala, 80000), std::nullopt);
    lista = exq::sales::LinhasDoOrcamento(db(), outro);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[1].Presente, lista[0].idComponenteOrcamento);
    exq::sales::ExcluiComponente(db(), doOutro, lista[0].idComponenteOrcamento);
    EXPECT_TRUE(linhasDe(outro).empty());
    EXPECT_EQ(linhasDe(orcamento_).size(), 1u) << "the first budget's room stays";
}

TEST_P(ComponentesOrcamento, AFailedStepLeavesNeitherLineNorCredit)
{
    db().exec(QStringLiteral("UPDATE funOrcamento SET vlCreditoTaxaDoExequorio = 1000"));
    // The second component is not in the catalog: its line is refused after the fee credit and the
    // first line were written.
    EXPECT_THROW(exq::sales::IncluiComponente(db(), orcamento(), escolha(componenteUrna_, 30000, 0, 0, urna_),
                                              escolha(424242, 100)),
                 std::exception);
    EXPECT_TRUE(linhasDe(orcamento_).empty());
    EXPECT_EQ(creditoTaxa(), Money::fromCents(1000));
    // A line of another budget is not removed through this one.
    exq::sales::IncluiComponente(db(), orcamento(), escolha(componenteUrna_, 30000, 0, 0, urna_), std::nullopt);
    const int outro = novoOrcamento();
    auto doOutro = orcamento();
    doOutro.idOrcamento = outro;
    EXPECT_THROW(exq::sales::ExcluiComponente(db(), doOutro, linhasDe(orcamento_).at(0).id), std::exception);
    EXPECT_EQ(linhasDe(orcamento_).size(), 1u);
    EXPECT_EQ(creditoTaxa(), Money::fromCents(5000));
    // A budget never saved takes no line.
    doOutro.idOrcamento = 0;
    EXPECT_THROW(exq::sales::IncluiComponente(db(), doOutro, escolha(componenteUrna_, 30000), std::nullopt),
                 std::exception);
}

EXQ_INSTANTIATE_DB_TEST(ComponentesOrcamento);

} // namespace
