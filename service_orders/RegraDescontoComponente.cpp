/*
 * Works out the largest discount a component line may take, and checks a finished choice before it
 * is stored. Calcula builds an Estado from the catalog's figures and the context;
 * AoMudarQuantidade and AoMudarValorLivre then adjust that same Estado in place, so Calcula has to
 * run first. The ceiling is descontoQuantidade, for the whole line, against which Excedido tests a
 * typed amount, while edicao tells the caller what to do with the discount field. ValidaEscolha
 * and ValorComissao work only from their arguments, and no state is kept here between calls.
 */
#include "service_orders/RegraDescontoComponente.h"

#include <cstdlib>

namespace exq::service_orders::desconto {

namespace {

constexpr std::int64_t kInteiro = 10000; // 100 % in hundredths of a percent

Money vezes(Money valor, int quantidade)
{
    return Money::fromCents(valor.cents() * quantidade);
}

// Only requests a fill of the discount field; the ceiling itself is set apart by the caller.
void preenche(Estado& e, Money valor)
{
    e.edicao = Edicao::Preencher;
    e.valorEdicao = valor;
}

} // namespace

Money AplicaPorcentagem(Money valor, std::int64_t porcentagem)
{
    const std::int64_t produto = valor.cents() * porcentagem;
    std::int64_t q = produto / kInteiro;
    const std::int64_t r = produto % kInteiro;
    const std::int64_t dobro = 2 * std::llabs(r);
    // Division truncates toward zero, so the correction moves away from it. The sign comes from
    // produto because q may already be 0 for a small negative amount.
    if (dobro > kInteiro || (dobro == kInteiro && (q % 2) != 0))
        q += produto < 0 ? -1 : 1;
    return Money::fromCents(q);
}

// Drops the fraction instead of rounding: 5 % of 350 cents gives 17 here, 18 above.
Money AplicaPorcentagemTruncada(Money valor, std::int64_t porcentagem)
{
    return Money::fromCents(valor.cents() * porcentagem / kInteiro);
}

// The cases go from strongest to weakest and the first three return at once, so their order
// decides which rule wins when several apply.
Estado Calcula(const Fontes& f, const Contexto& ctx, int quantidade)
{
    Estado e;
    e.descontoValor = f.flDescontoValor;
    e.liberado = f.flDescontoLiberado;
    e.valorLivre = f.flValorLivre;

    if (ctx.segundoComponente && ctx.meioValor) {
        // Half the first component's value: its discount is half the first one's, never typed.
        e.edicaoHabilitada = false;
        preenche(e, Money());
        return e;
    }
    // Taken as a percentage even when flDescontoValor is set, and ahead of a released discount.
    if (ctx.cerimonialEspecial && ctx.comServicos) {
        e.porcentagem = f.prDescontoCerimonialEspecial;
        e.desconto = AplicaPorcentagemTruncada(f.vlComponente, e.porcentagem);
        e.descontoQuantidade = vezes(e.desconto, quantidade);
        preenche(e, e.descontoQuantidade);
        return e;
    }
    // The ceiling becomes the line's full value, but no fill is requested: the user decides how
    // much of it to use.
    if (f.flDescontoLiberado) {
        e.porcentagem = kInteiro;
        e.desconto = f.vlComponente;
        e.descontoQuantidade = vezes(f.vlComponente, quantidade);
        return e;
    }

    std::optional<std::int64_t> numero;
    bool sempreporcentagem = false;
    if (ctx.comServicos) {
        // This figure stays a percentage even for a component whose discounts are amounts, hence
        // sempreporcentagem.
        if (ctx.segundoComponente && f.prDescontoSegundoComponente > 0) {
            numero = f.prDescontoSegundoComponente;
            sempreporcentagem = true;
        } else if (f.prDescontoPacote > 0) {
            // The larger of the two counts: package 1000 and service 1500 give 1500.
            numero = f.prDescontoServico < f.prDescontoPacote ? f.prDescontoPacote : f.prDescontoServico;
        } else if (f.prDescontoServico > 0) {
            numero = f.prDescontoServico;
        } else {
            numero = f.prDescontoGrupo;
            e.grupo = true;
            e.semDescontoDoGrupo = !f.prDescontoGrupo;
        }
    } else if (f.prDescontoPacote > 0) {
        numero = f.prDescontoPacote;
    } else if (f.prDescontoGrupo) {
        numero = f.prDescontoGrupo;
        e.grupo = true;
    } else {
        e.semDescontoDoGrupo = true;
    }
    // The same number reads as cents or as hundredths of a percent: 1000 is R$ 10,00 with
    // flDescontoValor, 10 % without it.
    if (numero) {
        if (f.flDescontoValor && !sempreporcentagem)
            e.desconto = Money::fromCents(*numero);
        else
            e.porcentagem = *numero;
    }

    if (e.desconto > Money()) {
        e.descontoQuantidade = vezes(e.desconto, quantidade);
        // A group discount only sets the ceiling; it is not put in the field.
        if (!e.grupo)
            preenche(e, e.descontoQuantidade);
    } else if (e.porcentagem == 0) {
        e.desconto = Money();
        e.descontoQuantidade = Money();
        e.edicao = Edicao::Limpar;
    } else {
        // Rounded per unit, then multiplied: 5 % of 350 cents for 3 units is 18 x 3 = 54, not the
        // 52 that rounding the total would give.
        e.desconto = AplicaPorcentagem(f.vlComponente, e.porcentagem);
        e.descontoQuantidade = vezes(e.desconto, quantidade);
        if (!e.grupo)
            preenche(e, e.descontoQuantidade);
    }
    return e;
}

void AoMudarQuantidade(Estado& e, int quantidade)
{
    // Clears the earlier request, so that an old fill or clear is not carried out again.
    e.edicao = Edicao::Manter;
    if (!e.descontoValor && e.porcentagem == 0)
        return;
    e.descontoQuantidade = vezes(e.desconto, quantidade);
    if (!e.grupo && !e.liberado)
        preenche(e, e.descontoQuantidade);
}

void AoMudarValorLivre(Estado& e, Money valorLivre, int quantidade)
{
    e.edicao = Edicao::Manter;
    if (!e.valorLivre || e.porcentagem == 0)
        return;
    // An empty free value means the catalog's value: the ceiling stays on it.
    const Money base = valorLivre > Money() ? AplicaPorcentagem(valorLivre, e.porcentagem) : e.desconto;
    // e.desconto keeps the catalog's unit discount, so emptying the free value can return to it.
    e.descontoQuantidade = vezes(base, quantidade);
}

bool Excedido(const Estado& e, Money digitado, bool permissao)
{
    return !permissao && digitado > e.descontoQuantidade;
}

// Returns the first failure only, as its message and the name of the control concerned. The
// quantity is checked early because the later limits multiply by it.
std::optional<Falha> ValidaEscolha(const Escolha& e)
{
    const QString componente = QStringLiteral("cmbComponente");
    const QString desconto = QStringLiteral("EdtVlDesconto");
    if (e.osParticularOuDoacao && e.flPlano)
        return Falha{QStringLiteral("Este componente não pode ser adicionado em OS Particular ou de Doação"),
                     componente};
    if (e.quantidade <= 0)
        return Falha{QStringLiteral("A quantidade não pode ser menor do que 1"), QStringLiteral("edtQuantidade")};
    if (e.desconto < Money())
        return Falha{QStringLiteral("O valor do desconto não pode ser menor do que R$ 0,00"), desconto};
    // Must precede the general ceiling check, which would otherwise catch the same case with a
    // less helpful message.
    if (e.desconto > e.descontoQuantidade && !e.permissao && e.semDescontoDoGrupo)
        return Falha{QStringLiteral("Nenhum desconto está definido em 'Desconto Por Grupo' para o seu grupo de usuário "
                                    "e o componente '") +
                         e.nomeComponente.trimmed() +
                         QStringLiteral("'.\nPeça a quem administra o sistema que o cadastre em 'Desconto Por "
                                        "Grupo', ou grave o componente sem desconto."),
                     desconto};
    if (e.desconto > e.descontoQuantidade && !e.permissao)
        return Falha{QStringLiteral("O valor do desconto não pode ser maior que R$ ") +
                         e.descontoQuantidade.toString() + QStringLiteral("."),
                     desconto};
    // The permission does not lift this limit; only descontoSemTeto does.
    if (!e.descontoSemTeto && e.desconto > vezes(e.vlComponente, e.quantidade))
        return Falha{
            QStringLiteral("O valor do desconto não pode ser maior que o valor do componente nesta quantidade."),
            desconto};
    if (!e.vendedorEscolhido && !e.flNaoComissionar && !e.alteracao)
        return Falha{QStringLiteral("Obrigatório Definir o Vendedor do Componente."), QStringLiteral("cmbUsuario")};
    // Changing the discount of a line adds no line: the counts would find the line itself.
    if (!e.alteracao && e.flComponenteUnico && e.qtdComponenteUnico > 0)
        return Falha{QStringLiteral("Componente Definido Como Único e Já incluso na Os/Venda."), componente};
    if (!e.alteracao && e.flComponenteUnico && e.qtdComponenteCorpoPresente > 0)
        return Falha{QStringLiteral("Componente 'Corpo Presente' Já incluso na Os/Venda."), componente};
    // Both bounds are inclusive, and the check also applies when an existing line is altered.
    if (e.flLimitaTranslado && (e.quantidade < e.nnQtdDe || e.quantidade > e.nnQtdAte)) {
        QString nome = e.textoCombo;
        nome.replace(QLatin1Char('\''), QStringLiteral("''"));
        return Falha{QStringLiteral("O Componente '") + nome + QStringLiteral("' possui Limite de Qtd.\nLimite De: ") +
                         QString::number(e.nnQtdDe) + QStringLiteral(" Até ") + QString::number(e.nnQtdAte),
                     componente};
    }
    return std::nullopt;
}

// The commissionable value, not a percentage of it: 2 units of 10000 cents less a discount of 1500
// give 18500, and a package with a credit of 3000 gives 15500.
Money ValorComissao(bool comVendedor, bool flCustoComissao, bool flPacote, Money vlComponente, int quantidade,
                    Money desconto, Money vlCredito)
{
    if (!comVendedor || flCustoComissao)
        return Money();
    Money valor = vezes(vlComponente, quantidade) - desconto;
    if (flPacote)
        valor -= vlCredito;
    return valor;
}

} // namespace exq::service_orders::desconto
