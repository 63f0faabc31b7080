#pragma once

// The discount ceiling of a component chosen for an order, a sale or a budget, worked out from
// the catalog's discount rules on exact values: money in centavos (exq::Money), discount
// numbers as the catalog stores them, BIGINT hundredths (12,5 % or R$ 12,50 per unit is 1250).
// No widgets and no SQL: the component chooser feeds it the row of its query and shows what
// it gives back.
#include "platform/db/Money.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace exq::service_orders::desconto {

// What the chooser's query gives for one component.
struct Fontes {
    Money vlComponente{};
    bool flDescontoLiberado = false; // a discount up to the whole value
    bool flDescontoValor = false;    // the numbers are money per unit, not percentages
    bool flValorLivre = false;
    std::int64_t prDescontoServico = 0;            // the contract's plan services (or the partner's)
    std::int64_t prDescontoPacote = 0;             // a room given with the order's package (or the partner's)
    std::optional<std::int64_t> prDescontoGrupo{}; // the largest among the user's groups; none: no row
    std::int64_t prDescontoSegundoComponente = 0;  // always a percentage
    std::int64_t prDescontoCerimonialEspecial = 0; // a percentage: 20 % is 2000
};

// Where the component is being chosen.
struct Contexto {
    bool comServicos = false;        // the order's contract has plan services
    bool segundoComponente = false;  // choosing the mandatory second component
    bool meioValor = false;          // the component that costs half the first one (second mode only)
    bool cerimonialEspecial = false; // one of the special ceremonial components
};

// What happens to the discount edit.
enum class Edicao { Manter, Limpar, Preencher };

// The working state of the chooser (its fields Porcentagem, Desconto, DescontoQuantidade and
// AplicouDescontroGrupo) and what the screen must show.
struct Estado {
    std::int64_t porcentagem = 0; // hundredths of a percent: 10000 is the whole value
    Money desconto{};             // per unit
    Money descontoQuantidade{};   // the ceiling for the quantity
    bool grupo = false;           // the ceiling comes from the user's group: never pre-filled
    // The ceiling had to come from the user's groups and none of them has a row for the
    // component: the ceiling of 0 is a setting nobody made, not a discount refused.
    bool semDescontoDoGrupo = false;
    bool descontoValor = false;   // the component's flDescontoValor
    bool liberado = false;        // the component's flDescontoLiberado
    bool edicaoHabilitada = true; // the discount edit
    bool valorLivre = false;      // the free-value edit is shown
    Edicao edicao = Edicao::Manter;
    Money valorEdicao{}; // with Edicao::Preencher
};

// The amount times a rate in hundredths of a percent, to the centavo: halves to the even
// centavo, or truncated towards zero.
Money AplicaPorcentagem(Money valor, std::int64_t porcentagem);
Money AplicaPorcentagemTruncada(Money valor, std::int64_t porcentagem);

// The component changed (or the chooser opened on it): the ceiling for `quantidade`.
Estado Calcula(const Fontes& fontes, const Contexto& contexto, int quantidade);

// The quantity changed: the ceiling follows it. A component whose discount is released up to
// its whole value keeps the typed discount (only its ceiling moves).
void AoMudarQuantidade(Estado& estado, int quantidade);

// The discount or the free value changed: with the free value shown and a percentage, the
// ceiling is worked out on the free value.
void AoMudarValorLivre(Estado& estado, Money valorLivre, int quantidade);

// The typed discount passes the ceiling (its font turns red), unless the user may pass it.
bool Excedido(const Estado& estado, Money digitado, bool permissao);

// The checks of "OK", in order. Each failure names its message and the control to focus.
struct Escolha {
    int idComponente = 0;
    QString textoCombo{}; // the combo's text for the component
    bool osParticularOuDoacao = false;
    bool flPlano = false;
    int quantidade = 0;
    Money desconto{};
    Money descontoQuantidade{};
    bool permissao = false;
    bool semDescontoDoGrupo = false; // the state's
    QString nomeComponente{};
    Money vlComponente{};
    bool descontoSemTeto = false; // the component whose "Desconto" is a value of its own
    bool vendedorEscolhido = false;
    bool flNaoComissionar = false;
    bool alteracao = false;
    bool flComponenteUnico = false;
    int qtdComponenteUnico = 0;
    int qtdComponenteCorpoPresente = 0;
    bool flLimitaTranslado = false;
    int nnQtdDe = 0;
    int nnQtdAte = 0;
};
struct Falha {
    QString mensagem{};
    QString controle{}; // objectName
};
std::optional<Falha> ValidaEscolha(const Escolha& e);

// The commissionable value of the chosen line: none without a seller or for a component
// whose cost is the commission; a package gives up the order's credit.
Money ValorComissao(bool comVendedor, bool flCustoComissao, bool flPacote, Money vlComponente, int quantidade,
                    Money desconto, Money vlCredito);

} // namespace exq::service_orders::desconto
