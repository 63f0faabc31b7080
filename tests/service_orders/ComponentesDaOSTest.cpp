// Adding and removing an order's component lines: each kind of line at its value, the plan-fee
// credit a contract's fee service gives a covered component, the mandatory second component and
// the one that costs half the first, the rooms given with a package, stock movements, and a
// failing step that leaves nothing behind.
#include "service_orders/ComponentesDaOS.h"
#include "tests/service_orders/ComponentesFixture.h"
#include "tests/support/CaseValues.h"

namespace {

using exq::Money;
using exq::service_orders::AutorDaAcao;
using exq::service_orders::ChavesDosComponentes;
using exq::service_orders::ComponenteEscolhido;
using exq::service_orders::ExcluiComponente;
using exq::service_orders::IncluiComponente;
using exq::service_orders::LinhaComponenteOS;
using exq::service_orders::LinhasDaOS;
using exq::service_orders::OrdemDosComponentes;
using exq::service_orders::ResultadoDaExclusao;
using exq::service_orders::ResultadoDaInclusao;

using exq::test::R;

// Tests drive IncluiComponente and ExcluiComponente with values built by ordemDe(), autor(),
// chaves() and escolha(), then read the result straight from the tables with gravada(),
// creditoTaxa() and historico(). Reading the rows checks what was stored, not just what the
// functions returned.
class ComponentesDaOS : public ComponentesTest {
protected:
    // A contract whose fee service covers `coberto` with `credito` for order type 6 (and
    // `creditoNatural` for type 5, whose band of days is 0 to 5000).
    int contratoComTaxa(const QString& codigo, int coberto, qint64 credito, qint64 creditoNatural = 0)
    {
        const int contrato = exq::test::OSRows(db()).contrato(codigo);
        // The fee service is a different service from the covered one: the contract holds the fee
        // service, and the fee service points to `coberto` through cntServicoTaxaDoExequorio. The
        // UPDATE below is what marks it as a fee.
        const int taxa = servico(QStringLiteral("TAXA EXEQUORIO"), 1000);
        db().exec(QStringLiteral("UPDATE cntServico SET flTaxaDoExequorio = 1, flUnico = 0 WHERE idServico = :s"),
                  {{":s", taxa}});
        // dtCarencia is 183 days before the 1 December 2026 that ordemDe() gives its orders, which
        // falls inside the 0 to 5000 band set below for type 5.
        db().exec(QStringLiteral("INSERT INTO cntServicoContrato (idContrato, idServico, dtCarencia) "
                                 "VALUES (:c, :s, :d)"),
                  {{":c", contrato}, {":s", taxa}, {":d", QDate(2026, 6, 1)}});
        db().exec(QStringLiteral("INSERT INTO cntServicoTaxaDoExequorio (idServicoTaxa, idServico) VALUES (:t, :s)"),
                  {{":t", taxa}, {":s", coberto}});
        // Type 6 must stay equal to the idTipoOSCreditoIntegral that chaves() passes, or the full
        // credit would not be found.
        db().exec(QStringLiteral("INSERT INTO funServicoTipoOS (idServico, idTipoOS, vlCredito) VALUES (:s, 6, :v)"),
                  {{":s", taxa}, {":v", credito}});
        db().exec(QStringLiteral("UPDATE funTipoOS SET qtDiasCarenciaDe = 0, qtDiasCarenciaAte = 5000 "
                                 "WHERE idTipoOS = 5"));
        // With the default creditoNatural of 0 the type 5 row still exists but gives no credit;
        // only the natural death case needs another amount.
        db().exec(QStringLiteral("INSERT INTO funServicoTipoOS (idServico, idTipoOS, vlCredito) VALUES (:s, 5, :v)"),
                  {{":s", taxa}, {":v", creditoNatural}});
        return contrato;
    }
    // The defaults describe an order that draws no fee credit: no contract and not a member's.
    // Tests change dtOS, flNatural or flOSTerceirizada on the returned value when a case depends
    // on them.
    OrdemDosComponentes ordemDe(int idOS, const QString& contrato = {}, bool associado = false)
    {
        return {.idOS = idOS, .cdContrato = contrato, .flAssociado = associado, .dtOS = QDate(2026, 12, 1)};
    }
    // The user and branch come from the fixture's session, but today is fixed at 13 December 2026.
    // The cases about a previous year's order compare against that year, so the real clock must
    // not be used here.
    AutorDaAcao autor() const
    {
        return {.idUsuario = Local->idUsuario,
                .idFilialUsuario = Local->idFilialUsuario,
                .nmUsuario = Local->Nome,
                .hoje = QDate(2026, 12, 13)};
    }
    // meioValor is the id of the component that costs half the first when it is added as the
    // second. Tests that do not exercise that rule leave it at 0.
    ChavesDosComponentes chaves(int meioValor = 0) const
    {
        return {.idTipoOSCreditoIntegral = 6, .idComponenteMeioValor = meioValor};
    }
    // Builds a choice of one unit at its catalog value, in cents. Here `servico` is passed for
    // plan components only. Discount, free value, old value and partner are left for each test to
    // set, so a test shows just the fields it depends on.
    static ComponenteEscolhido escolha(int id, const QString& nome, qint64 valor, std::optional<int> servico = {})
    {
        ComponenteEscolhido e;
        e.idComponente = id;
        e.NomeComponente = nome;
        e.vlComponente = R(valor);
        e.idServico = servico;
        e.Quantidade = 1;
        return e;
    }
    // One stored line, with amounts as the raw integer cents of the table. parceira stays a
    // QVariant so that a test can tell NULL from an id.
    struct Gravada {
        qint64 valor, desconto;
        int quantidade;
        bool unida;
        QVariant parceira;
    };
    Gravada gravada(int id)
    {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT vlComponente, vlDesconto, qtComponente, flUnirComponente, "
                                        "idEmpresaParceira FROM funComponenteOS WHERE idComponenteOs = :id"),
                         {{":id", id}});
        // A missing row is reported here, which keeps it apart from a line stored with wrong
        // values.
        EXPECT_TRUE(q.next());
        return {q.integer(QStringLiteral("vlComponente")), q.integer(QStringLiteral("vlDesconto")),
                static_cast<int>(q.integer(QStringLiteral("qtComponente"))), q.flag(QStringLiteral("flUnirComponente")),
                q.value(QStringLiteral("idEmpresaParceira"))};
    }
    // NULL and 0 both read as no credit, so a new order needs no starting value.
    qint64 creditoTaxa(int idOS)
    {
        return db()
            .scalar(QStringLiteral("SELECT COALESCE(vlCreditoTaxaDoExequorio, 0) FROM funOS WHERE idOS = :os"),
                    {{":os", idOS}})
            .toLongLong();
    }
};

TEST_P(ComponentesDaOS, EachKindOfLineIsStoredAtItsValue)
{
    const int plano = servico(QStringLiteral("PLANO"), 50000);
    const int urna = componente(QStringLiteral("URNA"), 120000);
    const int capela = componenteDoPlano(plano);
    struct Caso {
        const char* nome;
        ComponenteEscolhido e;
        QDate dtOS;
        qint64 valor;
        qint64 desconto;
        int quantidade;
    };
    ComponenteEscolhido item = escolha(urna, QStringLiteral("URNA"), 120000);
    item.Desconto = R(500);
    item.Quantidade = 2;
    // Keeps the discount of 500 and the quantity of 2, so the case shows that a free value
    // replaces only the 120000 of the catalog.
    ComponenteEscolhido livre = item;
    livre.ValorLivre = R(99999);
    // The plan component carries three different amounts: 50000 current, 40000 old and, in the
    // copy below, 45000 free. The stored value therefore tells which one was chosen.
    ComponenteEscolhido doPlano = escolha(capela, QStringLiteral("PLANO"), 50000, plano);
    doPlano.vlAntigo = R(40000);
    ComponenteEscolhido doPlanoLivre = doPlano;
    doPlanoLivre.ValorLivre = R(45000);
    // For a plan component the order's year decides first. Dated 31 December 2025 against a today
    // in 2026, the line takes the old 40000 even though a free value is set. Dated 2 January 2026,
    // the same choice takes the free 45000, and without a free value it takes the current 50000.
    const Caso casos[] = {
        {"item at the catalog's value", item, QDate(2026, 12, 1), 120000, 500, 2},
        {"free value", livre, QDate(2026, 12, 1), 99999, 500, 2},
        {"plan component of a previous year's order", doPlanoLivre, QDate(2025, 12, 31), 40000, 0, 1},
        {"plan component with a free value", doPlanoLivre, QDate(2026, 1, 2), 45000, 0, 1},
        {"plan component", doPlano, QDate(2026, 6, 1), 50000, 0, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new order for each case keeps the history to the single entry expected below.
        const int os = ordem();
        OrdemDosComponentes o = ordemDe(os);
        o.dtOS = c.dtOS;
        const ResultadoDaInclusao r = IncluiComponente(db(), o, autor(), chaves(), {.primeiro = c.e});
        const Gravada g = gravada(r.idPrimeiraLinha);
        EXPECT_EQ(g.valor, c.valor);
        EXPECT_EQ(g.desconto, c.desconto);
        EXPECT_EQ(g.quantidade, c.quantidade);
        EXPECT_FALSE(g.unida);
        EXPECT_EQ(historico(os), QStringList{QStringLiteral("INCLUSÃO DE COMPONENTE: ") + c.e.NomeComponente});
    }
}

TEST_P(ComponentesDaOS, ACoveredComponentOnAMembersOrderDrawsTheFeeCreditAndLosesItsDiscount)
{
    const int plano = servico(QStringLiteral("TRANSLADO"), 30000);
    const int translado = componenteDoPlano(plano);
    // 25000 is the credit for type 6 and 7000 the one for type 5; the amounts differ so that the
    // result shows which type was used.
    contratoComTaxa(QStringLiteral("C-77"), plano, 25000, 7000);
    ComponenteEscolhido e = escolha(translado, QStringLiteral("TRANSLADO"), 30000, plano);
    e.Desconto = R(1000);
    struct Caso {
        const char* nome;
        bool associado;
        bool natural;
        QString contrato;
        qint64 credito;
        qint64 desconto;
    };
    // Credit needs both a member's order and the contract that holds the fee service. flNatural
    // then switches from the full credit of type 6 to the type whose band holds the order's days,
    // here type 5. C-78 has no fee service, so it draws nothing and the discount stays.
    const Caso casos[] = {
        {"member's order", true, false, QStringLiteral("C-77"), 25000, 0},
        {"natural death: the type of the band", true, true, QStringLiteral("C-77"), 7000, 0},
        {"not a member's order", false, false, QStringLiteral("C-77"), 0, 1000},
        {"another contract", true, false, QStringLiteral("C-78"), 0, 1000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int os = ordem();
        // Starting from 100 shows that the credit is added to what the order already has: 100 +
        // 25000 gives 25100, where overwriting would give 25000.
        db().exec(QStringLiteral("UPDATE funOS SET vlCreditoTaxaDoExequorio = 100 WHERE idOS = :os"), {{":os", os}});
        OrdemDosComponentes o = ordemDe(os, c.contrato, c.associado);
        o.flNatural = c.natural;
        const ResultadoDaInclusao r = IncluiComponente(db(), o, autor(), chaves(), {.primeiro = e});
        EXPECT_EQ(creditoTaxa(os), 100 + c.credito);
        // The discount of 1000 is dropped exactly in the cases that draw credit, so a covered
        // component does not get both.
        EXPECT_EQ(gravada(r.idPrimeiraLinha).desconto, c.desconto);
    }
}

TEST_P(ComponentesDaOS, TheHalfValueSecondComponentSplitsTheFirstSoThePairCostsWhatItCostAlone)
{
    const int plano = servico(QStringLiteral("VELÓRIO"), 10001);
    const int sala = componenteDoPlano(plano);
    const int corpo = componente(QStringLiteral("CORPO PRESENTE"), 80000);
    const int outro = componente(QStringLiteral("COROA"), 15000);
    // 10001 and a discount of 3 are both odd, so halving each leaves a cent that has to land on
    // one of the two lines.
    ComponenteEscolhido primeiro = escolha(sala, QStringLiteral("VELÓRIO"), 10001, plano);
    primeiro.Desconto = R(3);
    {
        SCOPED_TRACE("half value, odd cents");
        const int os = ordem();
        // chaves(corpo) makes CORPO PRESENTE the half-value component; its own 80000 is then
        // ignored.
        const ResultadoDaInclusao r = IncluiComponente(
            db(), ordemDe(os), autor(), chaves(corpo),
            {.primeiro = primeiro, .segundo = escolha(corpo, QStringLiteral("CORPO PRESENTE"), 80000)});
        const Gravada a = gravada(r.idPrimeiraLinha);
        const Gravada b = gravada(r.idSegundaLinha);
        // Halves round up on the second line: 10001 / 2 = 5000.5 becomes 5001, and the discount 3
        // / 2 = 1.5 becomes 2.
        EXPECT_EQ(b.valor, 5001);
        EXPECT_EQ(b.desconto, 2);
        // The first line keeps the remainder, 10001 - 5001 = 5000 and 3 - 2 = 1, instead of being
        // rounded on its own. Rounding both up would make the pair cost a cent too much.
        EXPECT_EQ(a.valor, 5000);
        EXPECT_EQ(a.desconto, 1);
        EXPECT_EQ(a.valor + b.valor - a.desconto - b.desconto, 10001 - 3);
        EXPECT_TRUE(a.unida);
        EXPECT_TRUE(b.unida);
        EXPECT_EQ(historico(os), (QStringList{QStringLiteral("INCLUSÃO DE COMPONENTE: VELÓRIO"),
                                              QStringLiteral("INCLUSÃO DE COMPONENTE: CORPO PRESENTE")}));
    }
    {
        SCOPED_TRACE("any other second component keeps its own value and discount; the first stays whole");
        const int os = ordem();
        ComponenteEscolhido segundo = escolha(outro, QStringLiteral("COROA"), 15000);
        segundo.Desconto = R(700);
        // A free value on the second component has no effect: 15000 is stored, not 1.
        segundo.ValorLivre = R(1);
        const ResultadoDaInclusao r =
            IncluiComponente(db(), ordemDe(os), autor(), chaves(corpo), {.primeiro = primeiro, .segundo = segundo});
        EXPECT_EQ(gravada(r.idSegundaLinha).valor, 15000);
        EXPECT_EQ(gravada(r.idSegundaLinha).desconto, 700);
        EXPECT_EQ(gravada(r.idPrimeiraLinha).valor, 10001);
        // Joining does not depend on the split: the first line is marked as joined even when it
        // keeps its whole value.
        EXPECT_TRUE(gravada(r.idPrimeiraLinha).unida);
    }
}

TEST_P(ComponentesDaOS, AnOutsourcedOrdersFirstLineKeepsItsPartner)
{
    const int urna = componente(QStringLiteral("URNA"), 1000);
    const int parceira =
        db().scalar(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira) VALUES ('P') RETURNING "
                                   "idParceira"))
            .toInt();
    ComponenteEscolhido e = escolha(urna, QStringLiteral("URNA"), 1000);
    e.idEmpresaParceira = parceira;
    // The same choice, partner included, is used both times, so only flOSTerceirizada decides
    // whether the partner is stored or left NULL.
    for (bool terceirizada : {true, false}) {
        const int os = ordem();
        OrdemDosComponentes o = ordemDe(os);
        o.flOSTerceirizada = terceirizada;
        const Gravada g = gravada(IncluiComponente(db(), o, autor(), chaves(), {.primeiro = e}).idPrimeiraLinha);
        if (terceirizada)
            EXPECT_EQ(g.parceira.toInt(), parceira);
        else
            EXPECT_TRUE(g.parceira.isNull());
    }
}

TEST_P(ComponentesDaOS, ASecondLineThatFailsLeavesNeitherLineNorCreditNorHistory)
{
    const int plano = servico(QStringLiteral("TRANSLADO"), 30000);
    const int translado = componenteDoPlano(plano);
    contratoComTaxa(QStringLiteral("C-90"), plano, 25000);
    const int os = ordem();
    // No component has this id, so the second line fails once the first, valid one has been dealt
    // with.
    ComponenteEscolhido segundo = escolha(999999, QStringLiteral("INEXISTENTE"), 100);
    // The first component is covered on a member's order, so it would draw 25000 of credit. That
    // gives the failure a line, a credit and a history entry to undo, and the three checks below
    // look for one each.
    EXPECT_THROW(IncluiComponente(
                     db(), ordemDe(os, QStringLiteral("C-90"), true), autor(), chaves(),
                     {.primeiro = escolha(translado, QStringLiteral("TRANSLADO"), 30000, plano), .segundo = segundo}),
                 exq::db::DbError);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS WHERE idOS = :os"), {{":os", os}}), 0);
    EXPECT_EQ(creditoTaxa(os), 0);
    EXPECT_TRUE(historico(os).isEmpty());
}

TEST_P(ComponentesDaOS, RemovingAPackageTakesItsRoomsAndAMovementAnywhereRefusesItAll)
{
    const int pacote = componente(QStringLiteral("PACOTE"), 500000, QStringLiteral("flPacote = 1"));
    const int sala = componente(QStringLiteral("SALA"), 0);
    const int vela = componente(QStringLiteral("VELA"), 100);
    // This row ties the room to the package; through it the room's line is recognised as given
    // with the package and removed along with it.
    db().exec(QStringLiteral("INSERT INTO funDescontoComponente (idComponente, idComponenteSala, pcrDesconto) "
                             "VALUES (:p, :s, 10000)"),
              {{":p", pacote}, {":s", sala}});
    const int os = ordem();
    const int lPacote = linha(os, pacote);
    const int lSala = linha(os, sala);
    const int lVela = linha(os, vela);
    const std::vector<LinhaComponenteOS> lidas = LinhasDaOS(db(), os);
    ASSERT_EQ(lidas.size(), 3u);
    // Presente holds the id of the package line that brings the room, and 0 for a line that stands
    // by itself, the package included.
    EXPECT_EQ(lidas[1].Presente, lPacote);
    EXPECT_EQ(lidas[0].Presente, 0);
    EXPECT_EQ(lidas[2].Presente, 0);

    // A movement on the room refuses removing its package.
    db().exec(QStringLiteral("UPDATE funComponenteOS SET idMovimento = 9 WHERE idComponenteOs = :id"),
              {{":id", lSala}});
    // The movement is on the room, not on the line being removed, so the rooms have to be checked
    // before anything is deleted. All three lines and an empty history must remain.
    EXPECT_EQ(ExcluiComponente(db(), ordemDe(os), autor(), chaves(), lPacote), ResultadoDaExclusao::ComMovimento);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS WHERE idOS = :os"), {{":os", os}}), 3);
    EXPECT_TRUE(historico(os).isEmpty());

    db().exec(QStringLiteral("UPDATE funComponenteOS SET idMovimento = NULL WHERE idComponenteOs = :id"),
              {{":id", lSala}});
    // A sub-line's movement counts for its line.
    db().exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs, "
                             "idMovimento) VALUES (:l, :s, 1, 4)"),
              {{":l", lVela}, {":s", sala}});
    EXPECT_EQ(ExcluiComponente(db(), ordemDe(os), autor(), chaves(), lVela), ResultadoDaExclusao::ComMovimento);

    // The movement under VELA does not block the package, because VELA is not one of its rooms.
    // The package and the room go, and one line of three is left.
    EXPECT_EQ(ExcluiComponente(db(), ordemDe(os), autor(), chaves(), lPacote), ResultadoDaExclusao::Excluida);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS WHERE idOS = :os"), {{":os", os}}), 1);
    // Each removed line gets its own entry, the package before its room. The two refused attempts
    // above left none.
    EXPECT_EQ(historico(os), (QStringList{QStringLiteral("EXCLUSÃO DE COMPONENTE: PACOTE"),
                                          QStringLiteral("EXCLUSÃO DE COMPONENTE: SALA")}));
}

TEST_P(ComponentesDaOS, RemovingACoveredLineGivesBackItsCreditNeverBelowZero)
{
    const int plano = servico(QStringLiteral("TRANSLADO"), 30000);
    const int translado = componenteDoPlano(plano);
    contratoComTaxa(QStringLiteral("C-50"), plano, 25000);
    // Pairs of credit before and after removing a line worth 25000: 40000 leaves 15000, 25000
    // leaves 0, and 10000 would give -15000 but stops at 0. An order without credit stays at 0.
    const qint64 casos[][2] = {{40000, 15000}, {25000, 0}, {10000, 0}, {0, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c[0]);
        const int os = ordem();
        // The line is put in directly, without IncluiComponente, so no credit is drawn and the
        // UPDATE below can set the starting amount freely.
        const int l = linha(os, translado);
        db().exec(QStringLiteral("UPDATE funOS SET vlCreditoTaxaDoExequorio = :v WHERE idOS = :os"),
                  {{":v", c[0]}, {":os", os}});
        // The order must again be a member's with contract C-50: the amount given back is found
        // through the contract's fee service, as it is when a line is added.
        EXPECT_EQ(ExcluiComponente(db(), ordemDe(os, QStringLiteral("C-50"), true), autor(), chaves(), l),
                  ResultadoDaExclusao::Excluida);
        EXPECT_EQ(creditoTaxa(os), c[1]);
    }
}

EXQ_INSTANTIATE_DB_TEST(ComponentesDaOS);

} // namespace
