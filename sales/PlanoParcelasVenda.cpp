/*
 * Checks a sale's instalment request and lays out its instalments in memory, without touching the
 * database. RecusaDoPedido has to run first, because PlanejaParcelasVenda repeats none of its
 * checks. The contracts functions build and date the rows; the loop here adds document numbers and
 * the boleto flag.
 */
#include "sales/PlanoParcelasVenda.h"

#include "contracts/Public.h"

namespace exq::sales {

QString RecusaDoPedido(const PedidoDeParcelasVenda& p)
{
    if (p.qtParcelas < 1)
        return QStringLiteral("A quantidade de parcelas deve ser no mínimo 1");
    if (!p.dtPrimeiroVencimento.isValid())
        return QStringLiteral("ERRO: A data de vencimento digitada é inválida.");
    // A zero down payment skips the comparison with the total, so a sale worth 0 without one is
    // accepted. A negative one gets the same message as one equal to the total.
    if (p.vlEntrada < Money() || (p.vlEntrada > Money() && p.vlEntrada >= p.vlTotal))
        return kMsgEntradaMaiorQueTotal;
    return {};
}

QList<ParcelaDaVenda> PlanejaParcelasVenda(const PedidoDeParcelasVenda& p)
{
    const contracts::LinhaDoPlano linha{.idFormaPagamento = p.idFormaPagamento,
                                        .nmFormaPagamento = p.nmFormaPagamento,
                                        .vlEntrada = p.vlEntrada,
                                        .qtParcelas = p.qtParcelas,
                                        .vlParcela = Money(),
                                        .vlTotal = p.vlTotal};
    const QList<contracts::TParcela> datadas = contracts::DefinePrimeiroVencimento(
        contracts::MontaParcelas(linha, p.dtVenda, p.idEspecie), p.dtPrimeiroVencimento);
    const bool boleto = contracts::EhFormaDeBoleto(p.nmFormaPagamento);
    QList<ParcelaDaVenda> parcelas;
    qint64 documento = p.nnUltimoDocumento;
    for (const contracts::TParcela& t : datadas) {
        ParcelaDaVenda parcela{t.cdReferencia, t.dtVencimento,        t.vlParcela, t.idFormaPagamento, {},
                               t.flEntrada,    !t.flEntrada && boleto};
        if (!t.flEntrada) {
            // Each number feeds the next: cdVenda 1234 with no earlier document gives 1234001,
            // then 1234002. The down payment uses up none.
            documento = contracts::ProximoNumeroDocumento(QString::number(p.cdVenda), documento).toLongLong();
            parcela.nnDocumento = documento;
        }
        parcelas.append(parcela);
    }
    return parcelas;
}

} // namespace exq::sales
