/*
 * Works out a service order's instalments from the values passed in, with no database access or
 * kept state. CalculaPlano lists the possible splits, MontaParcelas turns the chosen row into
 * dated instalments, and DefinePrimeiroVencimento can then move their dates. CalculaPlano
 * subtracts the down payment unchecked, so EntradaValida belongs before it. The later functions
 * number instalments added singly and examine which rows are ticked for removal.
 */
#include "contracts/PlanoDePagamento.h"

#include "platform/db/MoneySplit.h"

#include <algorithm>
#include <optional>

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
    // With a balance of 100,00, a minimum of 30,00 and a limit of 12, the count falls to 3 (33,33
    // each; 4 would give 25,00). The test on 1 ends the loop even when the whole balance is below
    // the minimum.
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
        // A method with a count of 0 adds no row.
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
    // Splits the balance itself rather than repeating vlParcela, so the instalments add up to it:
    // 100,00 in 3 gives 33,34, 33,33 and 33,33.
    const QList<Money> valores = splitEqually(linha.vlTotal - linha.vlEntrada, linha.qtParcelas);
    // Months are counted from the first date, not the previous one, so 31/01 gives the end of
    // February and then 31/03. After a down payment the references go on from "002".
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

namespace {

// A stored number: digits only, within 64 bits.
std::optional<qint64> numero(const QString& texto)
{
    const QString t = texto.trimmed();
    // Eighteen digits always fit in 64 bits, even after adding 1; a longer text counts as not
    // numeric.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    // isDigit also accepts digits of other scripts, hence the ASCII bound.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    return t.toLongLong();
}

} // namespace

qint64 MaiorNumeroDocumento(const QStringList& documentos)
{
    qint64 maior = 0;
    for (const QString& d : documentos)
        if (const auto n = numero(d))
            maior = std::max(maior, *n);
    return maior;
}

QString ProximoNumeroDocumento(const QString& codigo, qint64 maiorDocumento)
{
    if (maiorDocumento != 0)
        return QString::number(maiorDocumento + 1);
    return codigo.trimmed() + QStringLiteral("001");
}

QString ProximaReferencia(const QStringList& referencias)
{
    qint64 maior = 0;
    for (const QString& r : referencias)
        if (const auto n = numero(r))
            maior = std::max(maior, *n);
    return QStringLiteral("%1").arg(maior + 1, 3, 10, QLatin1Char('0'));
}

BlocoMarcado BlocoFinalMarcado(const QList<bool>& marcadas)
{
    BlocoMarcado bloco;
    const qsizetype ultima = marcadas.size() - 1;
    for (qsizetype i = ultima; i >= 0; --i) {
        if (!marcadas[i])
            continue;
        // The first test keeps i + 1 inside the list. With rows 1 and 3 of 0 to 3 ticked, row 2
        // breaks the block: salto is true and inicio ends at 1.
        if (i != ultima && !marcadas[i + 1])
            bloco.salto = true;
        bloco.inicio = static_cast<int>(i);
    }
    return bloco;
}

} // namespace exq::contracts
