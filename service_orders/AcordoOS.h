#pragma once

// The rules of a debt agreement on a service order, apart from screens and database: the
// discount percentage of the order's age, the discount ceiling, the checks before the proposed
// instalments are listed and the instalments themselves. All amounts are exact centavos.

#include "contracts/Public.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace exq::service_orders {

// One band of the discount table (funDescontoAcordoOS).
struct FaixaDescontoAcordo {
    int qtdDiasMinimo = 0;
    int nnPeriodoDivida = 0; // the order's age in whole years
    Money prDesconto;        // percentage in hundredths (12,5 % is 1250)
};

// The percentage the table allows for an order dated `dtOS` on `hoje`. The order's age A is in
// whole years, as fnCalculaIdade counts it. When A is at least the largest period, the band of
// the largest period applies whatever its days; otherwise the band of period A applies once the
// order is at least its minimum days old (days between the two dates). No band, or too few
// days, gives 0. Periods are unique in the table.
Money PercentualDescontoAcordo(const QList<FaixaDescontoAcordo>& faixas, const QDate& dtOS, const QDate& hoje);

// The discount ceiling: the open total times the percentage, to the centavo, halves to the even
// centavo (1000,00 at 12,5 % is 125,00; 0,05 at 50 % is 0,02).
Money TetoDescontoAcordo(Money vlTotalAberto, Money prDesconto);

// A payment method as the agreement screen offers it.
struct FormaDoAcordo {
    int idFormaPagamento = 0;
    QString nmFormaPagamento;
};

// What the user proposed on the agreement screen.
struct PropostaAcordo {
    bool flAssociado = false; // the order has a contract
    Money vlTotalAberto;
    Money vlTotalDesconto; // the ceiling
    Money vlEntrada;
    Money vlDesconto;
    int qtParcelas = 1;
    QString dsObservacao;
    QDate dtPrimeiroVencimento; // invalid when what was typed is not a date
    QDate dtEntrada;            // invalid when what was typed is not a date
    FormaDoAcordo formaEntrada;
    FormaDoAcordo formaParcelas;
    bool formaParcelasDeBoleto = false; // the instalments' method is one the boleto limits hold
};

// What the agreement's instalments split: the open total less the down payment and the discount.
Money SaldoDoAcordo(const PropostaAcordo& p);
// The base instalment (each one, the first taking the centavos the equal split leaves over);
// 0 for a count below 1.
Money ValorDaParcelaAcordo(const PropostaAcordo& p);
// The discount goes beyond the ceiling.
bool DescontoAcimaDoTeto(Money vlDesconto, Money vlTotalDesconto);

inline const QString kMsgDescontoAcimaDoTeto =
    QStringLiteral("O Desconto informado é maior que o limite liberado. Procure seu Gestor e consulte as regras!");

// The field a refusal sends the user to.
enum class CampoAcordo { QtParcelas, Observacao, ValorEntrada, Desconto, PrimeiroVencimento, DataEntrada };

struct RecusaAcordo {
    QString mensagem;
    bool erro = true; // error icon, else information
    CampoAcordo campo = CampoAcordo::QtParcelas;
    std::optional<int> qtParcelas{}; // the count the screen takes on
    bool operator==(const RecusaAcordo&) const = default;
};

// The checks of "&Lançar Faturas", in order; the first that fails. `limites` are the agreement's
// (LeLimitesDeBoletoAcordo): a down payment or a discount below 0, the largest count of a boleto method's instalments,
// then an instalment of 0,00 or less, a discount beyond the ceiling, a discount without justification, the first due
// date, the down payment's date, the smallest boleto instalment (never for a single instalment). The down payment's
// method takes no part in the limits.
std::optional<RecusaAcordo> ChecaLancamentoAcordo(const PropostaAcordo& p, const contracts::LimitesDeBoleto& limites);

// The rows of "Parcelas após o Acordo": the down payment (when above 0) on its date with its
// method, then the instalments month after month from the first due date (the month's last day
// when it is shorter), adding up to the balance exactly, the centavos left over on the first.
QList<contracts::TParcela> ParcelasDoAcordo(const PropostaAcordo& p);

} // namespace exq::service_orders
