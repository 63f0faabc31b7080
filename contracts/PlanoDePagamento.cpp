#include "contracts/PlanoDePagamento.h"

#include "platform/db/MoneySplit.h"

#include <algorithm>

namespace exq::contracts {

bool EntradaValida(Money vlTotalOS, Money vlEntrada)
{
    return vlEntrada >= Money() && vlEntrada <= vlTotalOS;
}

int QtdParcelasOferecidas(const FormaDePagamentoDoPlano& forma, Money saldo, const LimitesDeBoleto& limites)
{
    if (!EhFormaDeBoleto(forma.nmFormaPagamento))
        return forma.qtMaximaDeParcelas;
    // A limit below 1 (set so by hand) still lets the order be paid by one boleto.
    int qtd = std::max(1, limites.qtMaximaBoletos);
    while (qtd > 1 && equalShare(saldo, qtd) < limites.vlMinimoBoleto)
        --qtd;
    return qtd;
}

QList<LinhaDoPlano> CalculaPlano(const QList<FormaDePagamentoDoPlano>& formas, Money vlTotalOS, Money vlEntrada,
                                 const LimitesDeBoleto& limites)
{
    const Money saldo = vlTotalOS - vlEntrada;
    QList<LinhaDoPlano> linhas;
    for (const FormaDePagamentoDoPlano& forma : formas) {
        const int qtd = QtdParcelasOferecidas(forma, saldo, limites);
        for (int i = 1; i <= qtd; ++i)
            linhas.append({forma.idFormaPagamento, forma.nmFormaPagamento, vlEntrada, i, equalShare(saldo, i),
                           vlTotalOS, forma.flExigeCPF});
    }
    return linhas;
}

QDate PrimeiroVencimento(const LinhaDoPlano& linha, const QDate& dtOS)
{
    return EhFormaDeBoleto(linha.nmFormaPagamento) ? dtOS.addMonths(1) : dtOS;
}

namespace {

QString referencia(qsizetype ordem)
{
    return QStringLiteral("%1").arg(ordem, 3, 10, QLatin1Char('0'));
}

} // namespace

QList<TParcela> MontaParcelas(const LinhaDoPlano& linha, const QDate& dtOS, int idEspecie, const QString& nmEspecie)
{
    QList<TParcela> parcelas;
    if (linha.vlEntrada > Money())
        parcelas.append({referencia(1), dtOS, linha.vlEntrada, true, idEspecie, nmEspecie});
    const QDate primeira = PrimeiroVencimento(linha, dtOS);
    const QList<Money> valores = splitEqually(linha.vlTotal - linha.vlEntrada, linha.qtParcelas);
    for (int k = 0; k < linha.qtParcelas; ++k)
        parcelas.append({referencia(parcelas.size() + 1), primeira.addMonths(k), valores[k], false,
                         linha.idFormaPagamento, linha.nmFormaPagamento});
    return parcelas;
}

QList<TParcela> DefinePrimeiroVencimento(QList<TParcela> parcelas, const QDate& primeira)
{
    int j = 0;
    for (TParcela& parcela : parcelas)
        if (!parcela.flEntrada)
            parcela.dtVencimento = primeira.addMonths(j++);
    return parcelas;
}

} // namespace exq::contracts
