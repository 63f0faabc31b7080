#include "contracts/Vencimentos.h"

#include "contracts/Referencia.h"

#include <cmath>
#include <stdexcept>

namespace exq::contracts {

int MesesEntre(const QDate& a, const QDate& b)
{
    return static_cast<int>(std::trunc(std::abs(static_cast<double>(a.daysTo(b))) / 30.4375));
}

// The month after adhesion, unless the run starts later than adhesion or the contract came
// back through a re-adhesion sale in the adhesion month itself; never before the first
// possible date; with AposUltimaPaga, never in or before the last paid month when that month
// lies after the computed date.
QDate Data_inicial_para_lancamento(const DadosDoPrimeiroVencimento& d,
                                   const std::function<QString()>& ultimaReferenciaPaga,
                                   const std::function<int()>& qtdVendasDeReadesao)
{
    const bool menosDeUmMes = MesesEntre(d.dt_Inicial, d.dt_Adesao) == 0;
    const int vendas = menosDeUmMes ? qtdVendasDeReadesao() : 0;
    QDate r = (d.dt_Inicial > d.dt_Adesao || (menosDeUmMes && vendas > 0))
                  ? CorrigirData(d.ddVencimento, d.dt_Inicial)
                  : CorrigirData(d.ddVencimento, d.dt_Adesao.addMonths(1));
    if (d.MenorDataPossivel > r)
        r = CorrigirData(d.ddVencimento, d.MenorDataPossivel);
    if (!d.AposUltimaPaga)
        return r;
    const std::optional<QDate> paga = mesDaReferencia(ultimaReferenciaPaga());
    const QDate a = paga ? *paga : d.dt_Adesao;
    if (a > r)
        r = CorrigirData(d.ddVencimento, a.addMonths(1));
    return r;
}

bool ServicoDaFatura::cobradoNoMes(const QDate& vencimento) const
{
    const std::optional<QDate> inicio = mesDaReferencia(cdRefInicio);
    const std::optional<QDate> fim = mesDaReferencia(cdRefFim);
    if (!inicio || !fim)
        throw std::invalid_argument(QStringLiteral("O período da taxa temporária do serviço %1 não é válido "
                                                   "('%2' a '%3').")
                                        .arg(idServico)
                                        .arg(cdRefInicio, cdRefFim)
                                        .toStdString());
    const QDate mes(vencimento.year(), vencimento.month(), 1);
    return *inicio <= mes && mes <= *fim;
}

Money Valor_de_faturas_a_gerar(const QList<ServicoDaFatura>& servicos, const Dependentes& dependentes,
                               const QDate& VencimentoAGerar, bool LancarComValorAntigo, bool LancarComValorNovo)
{
    Money total;
    for (const ServicoDaFatura& s : servicos) {
        const Money preco = LancarComValorAntigo ? s.vlServicoAntigo
                            : LancarComValorNovo ? s.vlServicoNovo
                                                 : s.vlServico;
        const Money adicional = LancarComValorAntigo ? s.vlDependenteAdicionalAntigo
                                : LancarComValorNovo ? s.vlDependenteAdicionalNovo
                                                     : s.vlDependenteAdicional;
        if (!s.flTaxaTemporaria || s.cobradoNoMes(VencimentoAGerar))
            total += s.flPorDependente ? Money::fromCents(preco.cents() * dependentes.vivos) : preco;
        // The additional dependants' surcharge counts for every service, in every month.
        total += Money::fromCents(adicional.cents() * dependentes.adicionaisVivos);
    }
    return total;
}

} // namespace exq::contracts
