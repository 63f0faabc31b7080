// The discount ceiling of a chosen component over its sources, quantities and free values;
// the checks of "OK" in their order; the commissionable value.
#include "service_orders/RegraDescontoComponente.h"

#include "tests/support/CaseValues.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using exq::Money;
using exq::service_orders::desconto::AoMudarQuantidade;
using exq::service_orders::desconto::AoMudarValorLivre;
using exq::service_orders::desconto::AplicaPorcentagem;
using exq::service_orders::desconto::AplicaPorcentagemTruncada;
using exq::service_orders::desconto::Calcula;
using exq::service_orders::desconto::Contexto;
using exq::service_orders::desconto::Edicao;
using exq::service_orders::desconto::Escolha;
using exq::service_orders::desconto::Estado;
using exq::service_orders::desconto::Excedido;
using exq::service_orders::desconto::Fontes;
using exq::service_orders::desconto::ValidaEscolha;
using exq::service_orders::desconto::ValorComissao;

using exq::test::R;

// Checks the discount rules as plain functions, without a form or a database. Calcula turns a
// component's sources, the order's context and a quantity into an Estado with the ceiling and what
// to do with the edit; AoMudarQuantidade and AoMudarValorLivre then change that same Estado in
// place. The ceiling travels on in an Escolha to ValidaEscolha, which returns nothing when the
// choice passes or else the first failure, with its message and control. Amounts are given to R in
// centavos and percentages in hundredths of a percent, so 1250 is 12,5 %.
TEST(RegraDesconto, PercentagesRoundHalfToEvenOrTruncate)
{
    struct Caso {
        // par is the result rounded half to even and truncado the one cut toward zero. The
        // negative row tells cutting from rounding down: half of -15 is -7,5, which gives -8 when
        // rounded to even and -7 when cut.
        std::int64_t valor, porcentagem, par, truncado;
    };
    const Caso casos[] = {
        {1000, 1250, 125, 125}, // 12,5 % of 10,00
        {5, 5000, 2, 2},        // 0,025 -> 0,02 (even)
        {15, 5000, 8, 7},       // 0,075 -> 0,08 (even)
        {999, 3333, 333, 332},  // 332,9667 centavos
        {123456789, 10000, 123456789, 123456789},
        {-15, 5000, -8, -7},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(AplicaPorcentagem(R(c.valor), c.porcentagem), R(c.par)) << c.valor << " x " << c.porcentagem;
        EXPECT_EQ(AplicaPorcentagemTruncada(R(c.valor), c.porcentagem), R(c.truncado)) << c.valor;
    }
}

// Where a row sets several sources, it fixes which one wins. Package and service compete by the
// larger percentage and are not added: 10 % and 15 % give 15 % in either order. The half value
// beats a released discount, and the second component's percentage beats both package and service.
// Without plan services, the service's and the second component's percentages do not count.
TEST(RegraDesconto, TheCeilingFollowsTheSourcesInTheirOrder)
{
    struct Caso {
        const char* nome;
        Fontes f;
        Contexto ctx;
        int quantidade;
        // Stays 0 for value-type components: there the source is an amount in centavos, so 1250
        // means 12,50 per unit and not 12,5 %.
        std::int64_t porcentagem;
        std::int64_t desconto; // per unit
        std::int64_t teto;     // for the quantity
        // Preencher goes with a value to write into the edit, Manter leaves what was typed, and
        // Limpar belongs to the rows where no source gives a ceiling above zero. A group's ceiling
        // above zero gives Manter, so it limits the discount without suggesting it.
        Edicao edicao;
        std::int64_t valorEdicao; // with Preencher
        // Also true with plan services when no source was found and the group has no row, but
        // false without plan services when nothing was found.
        bool grupo;
    };
    // At 100,00 a percentage in hundredths equals the discount in centavos: 1500 is 15 % and also
    // 15,00. That keeps the columns of most rows easy to compare.
    const Money cem = R(10000);
    // The unit's discount is rounded before it is multiplied by the quantity. 20 % of 333,33 is
    // 66,666, cut to 66,66 and doubled to 133,32, where cutting after the multiplication would
    // give 133,33. Likewise half of 0,15 rounds to 0,08, and three units make 0,24.
    const Caso casos[] = {
        {"service discount with plan services",
         {.vlComponente = cem, .prDescontoServico = 1500},
         {.comServicos = true},
         2,
         1500,
         1500,
         3000,
         Edicao::Preencher,
         3000,
         false},
        {"package 10 and service 15 give 15",
         {.vlComponente = cem, .prDescontoServico = 1500, .prDescontoPacote = 1000},
         {.comServicos = true},
         1,
         1500,
         1500,
         1500,
         Edicao::Preencher,
         1500,
         false},
        {"package 15 and service 10 give 15",
         {.vlComponente = cem, .prDescontoServico = 1000, .prDescontoPacote = 1500},
         {.comServicos = true},
         1,
         1500,
         1500,
         1500,
         Edicao::Preencher,
         1500,
         false},
        {"group ceiling with plan services is never pre-filled",
         {.vlComponente = cem, .prDescontoGrupo = 2000},
         {.comServicos = true},
         3,
         2000,
         2000,
         6000,
         Edicao::Manter,
         0,
         true},
        {"group without a row: no ceiling",
         {.vlComponente = cem},
         {.comServicos = true},
         1,
         0,
         0,
         0,
         Edicao::Limpar,
         0,
         true},
        {"package without plan services",
         {.vlComponente = cem, .prDescontoServico = 9000, .prDescontoPacote = 500},
         {},
         1,
         500,
         500,
         500,
         Edicao::Preencher,
         500,
         false},
        {"service ignored without plan services",
         {.vlComponente = cem, .prDescontoServico = 9000},
         {},
         1,
         0,
         0,
         0,
         Edicao::Limpar,
         0,
         false},
        {"group without plan services",
         {.vlComponente = cem, .prDescontoGrupo = 1000},
         {},
         2,
         1000,
         1000,
         2000,
         Edicao::Manter,
         0,
         true},
        {"a group of zero is still a ceiling of zero",
         {.vlComponente = cem, .prDescontoGrupo = 0},
         {},
         1,
         0,
         0,
         0,
         Edicao::Limpar,
         0,
         true},
        {"value-type package 12,50 times 2",
         {.vlComponente = cem, .flDescontoValor = true, .prDescontoPacote = 1250},
         {},
         2,
         0,
         1250,
         2500,
         Edicao::Preencher,
         2500,
         false},
        {"value-type group is a ceiling only",
         {.vlComponente = cem, .flDescontoValor = true, .prDescontoGrupo = 700},
         {},
         3,
         0,
         700,
         2100,
         Edicao::Manter,
         0,
         true},
        {"second component: its percentage wins over everything",
         {.vlComponente = cem,
          .flDescontoValor = true,
          .prDescontoServico = 4000,
          .prDescontoPacote = 3000,
          .prDescontoSegundoComponente = 5000},
         {.comServicos = true, .segundoComponente = true},
         1,
         5000,
         5000,
         5000,
         Edicao::Preencher,
         5000,
         false},
        {"second component of zero falls back to package and service",
         {.vlComponente = cem, .prDescontoServico = 4000, .prDescontoPacote = 3000},
         {.comServicos = true, .segundoComponente = true},
         1,
         4000,
         4000,
         4000,
         Edicao::Preencher,
         4000,
         false},
        {"second component's percentage needs plan services",
         {.vlComponente = cem, .prDescontoSegundoComponente = 5000},
         {.segundoComponente = true},
         1,
         0,
         0,
         0,
         Edicao::Limpar,
         0,
         false},
        {"half-value second component: zero, locked",
         {.vlComponente = cem, .flDescontoLiberado = true, .prDescontoServico = 4000},
         {.comServicos = true, .segundoComponente = true, .meioValor = true},
         1,
         0,
         0,
         0,
         Edicao::Preencher,
         0,
         false},
        {"ceremonial 20 % truncated",
         {.vlComponente = R(33333), .prDescontoCerimonialEspecial = 2000},
         {.comServicos = true, .cerimonialEspecial = true},
         2,
         2000,
         6666,
         13332,
         Edicao::Preencher,
         13332,
         false},
        {"ceremonial outside the anniversary: zero pre-filled",
         {.vlComponente = cem, .prDescontoServico = 1000},
         {.comServicos = true, .cerimonialEspecial = true},
         1,
         0,
         0,
         0,
         Edicao::Preencher,
         0,
         false},
        {"ceremonial without plan services takes the usual rule",
         {.vlComponente = cem, .prDescontoPacote = 1000, .prDescontoCerimonialEspecial = 2000},
         {.cerimonialEspecial = true},
         1,
         1000,
         1000,
         1000,
         Edicao::Preencher,
         1000,
         false},
        {"released discount: the whole value, the edit left as typed",
         {.vlComponente = cem, .flDescontoLiberado = true, .prDescontoServico = 1000},
         {.comServicos = true},
         2,
         10000,
         10000,
         20000,
         Edicao::Manter,
         0,
         false},
        {"percentage rounded half to even",
         {.vlComponente = R(15), .prDescontoPacote = 5000},
         {},
         3,
         5000,
         8,
         24,
         Edicao::Preencher,
         24,
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Estado e = Calcula(c.f, c.ctx, c.quantidade);
        EXPECT_EQ(e.porcentagem, c.porcentagem);
        EXPECT_EQ(e.desconto, R(c.desconto));
        EXPECT_EQ(e.descontoQuantidade, R(c.teto));
        EXPECT_EQ(e.edicao, c.edicao);
        // The edit's value has a meaning only when it is to be filled in; for Manter and Limpar
        // the table's 0 is a filler and is not compared.
        if (c.edicao == Edicao::Preencher) {
            EXPECT_EQ(e.valorEdicao, R(c.valorEdicao));
        }
        EXPECT_EQ(e.grupo, c.grupo);
        // Derived from the context and not listed per row: in these cases only the half value
        // locks the edit, and every other row must leave it enabled.
        EXPECT_EQ(e.edicaoHabilitada, !c.ctx.meioValor);
    }
}

TEST(RegraDesconto, QuantityAndFreeValueMoveTheCeiling)
{
    // A percentage: quantity refills the edit.
    Estado e = Calcula({.vlComponente = R(10000), .flValorLivre = true, .prDescontoPacote = 1000}, {}, 1);
    // The state is changed in place and goes on through the calls below, so their order matters.
    // Here the unit's 10 % of 100,00 is multiplied by 4.
    AoMudarQuantidade(e, 4);
    EXPECT_EQ(e.descontoQuantidade, R(4000));
    EXPECT_EQ(e.edicao, Edicao::Preencher);
    EXPECT_EQ(e.valorEdicao, R(4000));
    // The free value: the ceiling on it, the edit as typed; empty means the catalog's value.
    AoMudarValorLivre(e, R(5005), 4);
    EXPECT_EQ(e.descontoQuantidade, R(2000)) << "500,5 centavos round to 500, times 4";
    EXPECT_EQ(e.edicao, Edicao::Manter);
    // The same state comes back from 20,00 to 40,00, so the earlier free value must not have
    // replaced the catalog's value for good.
    AoMudarValorLivre(e, Money(), 4);
    EXPECT_EQ(e.descontoQuantidade, R(4000));

    // Free value hidden: nothing moves.
    Estado semLivre = Calcula({.vlComponente = R(10000), .prDescontoPacote = 1000}, {}, 1);
    // 10 % of 500,00 would make the ceiling 50,00; it stays at 10,00 because flValorLivre was not
    // set for this component.
    AoMudarValorLivre(semLivre, R(50000), 1);
    EXPECT_EQ(semLivre.descontoQuantidade, R(1000));

    // A group ceiling follows the quantity without filling the edit.
    Estado grupo = Calcula({.vlComponente = R(10000), .prDescontoGrupo = 1000}, {}, 1);
    // 10 % of 100,00 gives 10,00 per unit, hence 30,00 for three.
    AoMudarQuantidade(grupo, 3);
    EXPECT_EQ(grupo.descontoQuantidade, R(3000));
    EXPECT_EQ(grupo.edicao, Edicao::Manter);

    // No discount at all: the quantity changes nothing.
    Estado nada = Calcula({.vlComponente = R(10000)}, {}, 1);
    // When nothing is found, Calcula asks for the edit to be cleared, as the table above shows. A
    // later change of quantity must not repeat that, so the edit goes to Manter.
    AoMudarQuantidade(nada, 5);
    EXPECT_EQ(nada.descontoQuantidade, Money());
    EXPECT_EQ(nada.edicao, Edicao::Manter);

    // A value-type component with nothing found still follows the quantity (to zero).
    Estado valor = Calcula({.vlComponente = R(10000), .flDescontoValor = true}, {}, 1);
    // Unlike the percentage case just above, the edit is refilled here, with zero.
    AoMudarQuantidade(valor, 2);
    EXPECT_EQ(valor.edicao, Edicao::Preencher);
    EXPECT_EQ(valor.valorEdicao, Money());

    // A released discount keeps what was typed: only its ceiling follows the quantity.
    Estado liberado = Calcula({.vlComponente = R(10000), .flDescontoLiberado = true}, {}, 1);
    // The unit's ceiling is the whole 100,00, so three units allow 300,00.
    AoMudarQuantidade(liberado, 3);
    EXPECT_EQ(liberado.descontoQuantidade, R(30000));
    EXPECT_EQ(liberado.edicao, Edicao::Manter);
}

TEST(RegraDesconto, RedFontAboveTheCeilingUnlessTheUserMayPassIt)
{
    // 10 % of 100,00 for two units makes a ceiling of 20,00.
    const Estado e = Calcula({.vlComponente = R(10000), .prDescontoPacote = 1000}, {}, 2);
    // The ceiling itself is still allowed; one centavo more exceeds it, unless the last argument
    // lets the user pass.
    EXPECT_FALSE(Excedido(e, R(2000), false));
    EXPECT_TRUE(Excedido(e, R(2001), false));
    EXPECT_FALSE(Excedido(e, R(2001), true));
    EXPECT_FALSE(Excedido(e, Money(), false));
}

TEST(RegraDesconto, OkChecksInTheirOrder)
{
    // The starting point for every case: two units at 100,00, a discount of 10,00 under a ceiling
    // of 20,00, and a seller chosen. It has to pass as it stands, otherwise a failure below could
    // come from the base and not from the change made to it.
    const Escolha boa{.idComponente = 10,
                      .textoCombo = QStringLiteral("Urna d'ouro - 100"),
                      .quantidade = 2,
                      .desconto = R(1000),
                      .descontoQuantidade = R(2000),
                      .vlComponente = R(10000),
                      .vendedorEscolhido = true,
                      .nnQtdDe = 1,
                      .nnQtdAte = 2};
    EXPECT_FALSE(ValidaEscolha(boa).has_value());

    struct Caso {
        const char* nome;
        Escolha e;
        QString mensagem;
        // The name of the control the failure refers to, compared as text.
        QString controle;
    };
    // Works on a copy, so a change made for one case does not reach the next.
    auto com = [&](auto muda) {
        Escolha e = boa;
        muda(e);
        return e;
    };
    const Caso casos[] = {
        {"plan component on a private order", com([](Escolha& e) {
             e.osParticularOuDoacao = true;
             e.flPlano = true;
             e.quantidade = 0; // the first failure is the one shown
         }),
         QStringLiteral("Este componente não pode ser adicionado em OS Particular ou de Doação"),
         QStringLiteral("cmbComponente")},
        {"quantity zero", com([](Escolha& e) { e.quantidade = 0; }),
         QStringLiteral("A quantidade não pode ser menor do que 1"), QStringLiteral("edtQuantidade")},
        {"negative discount", com([](Escolha& e) { e.desconto = R(-1); }),
         QStringLiteral("O valor do desconto não pode ser menor do que R$ 0,00"), QStringLiteral("EdtVlDesconto")},
        {"above the ceiling", com([](Escolha& e) { e.desconto = R(2001); }),
         QStringLiteral("O valor do desconto não pode ser maior que R$ 20,00."), QStringLiteral("EdtVlDesconto")},
        {"the free group passes the ceiling but not the line value", com([](Escolha& e) {
             // The permission lifts the ceiling of 20,00 but not the line value, which is 2 x
             // 100,00 = 200,00. 20001 is one centavo above that.
             e.permissao = true;
             e.desconto = R(20001);
         }),
         QStringLiteral("O valor do desconto não pode ser maior que o valor do componente nesta quantidade."),
         QStringLiteral("EdtVlDesconto")},
        {"no seller", com([](Escolha& e) { e.vendedorEscolhido = false; }),
         QStringLiteral("Obrigatório Definir o Vendedor do Componente."), QStringLiteral("cmbUsuario")},
        {"unique and already there", com([](Escolha& e) {
             // One such line already exists, and the choice is not an alteration, so a second is
             // refused.
             e.flComponenteUnico = true;
             e.qtdComponenteUnico = 1;
         }),
         QStringLiteral("Componente Definido Como Único e Já incluso na Os/Venda."), QStringLiteral("cmbComponente")},
        {"unique with a lying-in-state line", com([](Escolha& e) {
             // Only the count of lying-in-state lines is raised here; with the other count set as
             // well, the message of the case above would be in question.
             e.flComponenteUnico = true;
             e.qtdComponenteCorpoPresente = 1;
         }),
         QStringLiteral("Componente 'Corpo Presente' Já incluso na Os/Venda."), QStringLiteral("cmbComponente")},
        {"quantity outside its range", com([](Escolha& e) {
             // The range of 1 to 2 is checked only under this flag, and quantity 3 lies just
             // outside it. The ceiling grows to 30,00 along with the quantity, so the discount
             // gives no reason to refuse. The expected message repeats the combo's text with its
             // apostrophe doubled.
             e.flLimitaTranslado = true;
             e.quantidade = 3;
             e.descontoQuantidade = R(3000);
         }),
         QStringLiteral("O Componente 'Urna d''ouro - 100' possui Limite de Qtd.\nLimite De: 1 Até 2"),
         QStringLiteral("cmbComponente")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto falha = ValidaEscolha(c.e);
        // Fatal on purpose: reading through an empty optional in the lines below would be
        // undefined.
        ASSERT_TRUE(falha.has_value());
        EXPECT_EQ(falha->mensagem, c.mensagem);
        EXPECT_EQ(falha->controle, c.controle);
    }

    // What passes: the free group up to the line value; the valued component beyond it;
    // no seller where none is needed; a unique component's own line in alteration mode.
    EXPECT_FALSE(ValidaEscolha(com([](Escolha& e) {
                     e.permissao = true;
                     // Exactly the line value of 2 x 100,00; the case with one centavo more is
                     // refused above.
                     e.desconto = R(20000);
                 })).has_value());
    EXPECT_FALSE(ValidaEscolha(com([](Escolha& e) {
                     // This flag also lifts the limit of the line value: 999,99 passes although
                     // the line is worth 200,00.
                     e.descontoSemTeto = true;
                     e.permissao = true;
                     e.desconto = R(99999);
                 })).has_value());
    EXPECT_FALSE(ValidaEscolha(com([](Escolha& e) {
                     e.vendedorEscolhido = false;
                     // A line that earns no commission needs no seller, so the same missing seller
                     // that is refused above passes here.
                     e.flNaoComissionar = true;
                 })).has_value());
    EXPECT_FALSE(ValidaEscolha(com([](Escolha& e) {
                     // In alteration mode the count of 1 is the line being changed, and the
                     // missing seller is accepted as well. Both would be refused for a new line.
                     e.alteracao = true;
                     e.vendedorEscolhido = false;
                     e.flComponenteUnico = true;
                     e.qtdComponenteUnico = 1;
                 })).has_value());
    EXPECT_FALSE(ValidaEscolha(com([](Escolha& e) {
                     e.flLimitaTranslado = true;
                     // The lower end belongs to the range: 1 passes in a range of 1 to 2.
                     e.quantidade = 1;
                 })).has_value());
}

// A ceiling of zero because the user's groups have no row for the component is a setting nobody
// made: the refusal names "Desconto Por Grupo" and the component instead of "R$ 0,00".
TEST(RegraDesconto, AMissingGroupSettingIsNamedNotRefusedAsAZeroCeiling)
{
    const Money cem = R(10000);
    struct Caso {
        const char* nome;
        Fontes f;
        Contexto ctx;
        // True only when no source gave a ceiling and the group has no row either. A group row of
        // zero is not the same as a missing one: both lead to a ceiling of 0, but only the missing
        // row sets this flag.
        bool semDescontoDoGrupo;
    };
    const Caso casos[] = {
        {"plan services give nothing and no group row", {.vlComponente = cem}, {.comServicos = true}, true},
        {"a private order without a package nor a group row", {.vlComponente = cem}, {}, true},
        {"a private order: the plan service's discount does not count",
         {.vlComponente = cem, .prDescontoServico = 9000},
         {},
         true},
        {"a group row of zero is a ceiling the setting gives", {.vlComponente = cem, .prDescontoGrupo = 0}, {}, false},
        {"a group row", {.vlComponente = cem, .prDescontoGrupo = 1000}, {.comServicos = true}, false},
        {"the plan service's discount", {.vlComponente = cem, .prDescontoServico = 1500}, {.comServicos = true}, false},
        {"the package's discount", {.vlComponente = cem, .prDescontoPacote = 500}, {}, false},
        {"a discount released up to the whole value", {.vlComponente = cem, .flDescontoLiberado = true}, {}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Calcula(c.f, c.ctx, 1).semDescontoDoGrupo, c.semDescontoDoGrupo);
    }

    // The ceiling and the flag are both taken from one Calcula result, so the choice below carries
    // a zero ceiling together with the reason for it.
    const Estado semGrupo = Calcula({.vlComponente = cem}, {}, 1);
    // A discount of 5,00 over a ceiling of zero brings the refusal about. The component's name
    // ends in a blank on purpose: the expected message shows it trimmed, with the closing quote
    // right after the name.
    const Escolha escolha{.idComponente = 7,
                          .quantidade = 1,
                          .desconto = R(500),
                          .descontoQuantidade = semGrupo.descontoQuantidade,
                          .semDescontoDoGrupo = semGrupo.semDescontoDoGrupo,
                          .nomeComponente = QStringLiteral("Urna Luxo "),
                          .vlComponente = cem,
                          .vendedorEscolhido = true};
    const auto falha = ValidaEscolha(escolha);
    ASSERT_TRUE(falha.has_value());
    EXPECT_EQ(falha->mensagem,
              QStringLiteral("Nenhum desconto está definido em 'Desconto Por Grupo' para o seu grupo de usuário e o "
                             "componente 'Urna Luxo'.\nPeça a quem administra o sistema que o cadastre em 'Desconto "
                             "Por Grupo', ou grave o componente sem desconto."));
    EXPECT_EQ(falha->controle, QStringLiteral("EdtVlDesconto"));
    // Without a discount, or for a user who may pass the ceiling, nothing is missing.
    Escolha semDesconto = escolha;
    // A discount of zero does not exceed a ceiling of zero, so the flag alone refuses nothing.
    semDesconto.desconto = Money();
    EXPECT_FALSE(ValidaEscolha(semDesconto).has_value());
    Escolha livre = escolha;
    // With the permission only the line value limits the discount, and 5,00 is well under 100,00.
    livre.permissao = true;
    EXPECT_FALSE(ValidaEscolha(livre).has_value());
}

TEST(RegraDesconto, CommissionableValue)
{
    // Value times quantity less the discount: 100,00 x 2 - 5,00 = 195,00. The last amount, 30,00,
    // plays no part while the third flag is false.
    EXPECT_EQ(ValorComissao(true, false, false, R(10000), 2, R(500), R(3000)), R(19500));
    // With the third flag set, the last amount comes off too: 195,00 - 30,00 = 165,00.
    EXPECT_EQ(ValorComissao(true, false, true, R(10000), 2, R(500), R(3000)), R(16500))
        << "a package gives up the credit";
    // The first flag false, or the second one true as in the next check, makes the result zero
    // whatever the amounts are.
    EXPECT_EQ(ValorComissao(false, false, false, R(10000), 2, R(500), R(3000)), Money());
    EXPECT_EQ(ValorComissao(true, true, false, R(10000), 2, R(500), R(3000)), Money());
}

} // namespace
