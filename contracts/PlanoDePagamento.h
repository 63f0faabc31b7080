#pragma once

// The arithmetic of a service order's payment plan, apart from screens and database: the
// splits offered per payment method, the dated instalments of a chosen split, and the
// re-dating of those instalments from a typed first due date.

#include "contracts/LimitesDeBoleto.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace exq::contracts {

// One planned instalment handed back to the order screen.
struct TParcela {
    QString cdReferencia; // "001", "002", ... in due-date order
    QDate dtVencimento;
    Money vlParcela;
    bool flEntrada = false; // the down payment
    int idFormaPagamento = 0;
    QString nmFormaPagamento;
    bool operator==(const TParcela&) const = default;
};

// A payment method as the plan offers it.
struct FormaDePagamentoDoPlano {
    int idFormaPagamento = 0;
    QString nmFormaPagamento; // trimmed
    int qtMaximaDeParcelas = 0;
    bool flExigeCPF = false;
};

// One row of the plan: a method with a down payment and i equal instalments.
struct LinhaDoPlano {
    int idFormaPagamento = 0;
    QString nmFormaPagamento;
    Money vlEntrada;
    int qtParcelas = 0;
    Money vlParcela; // each instalment, truncated to the centavo
    Money vlTotal;   // the order's total
    bool flExigeCPF = false;
    bool operator==(const LinhaDoPlano&) const = default;
};

// The balance after the down payment must be split: a down payment below 0 or above the total
// is refused with this message.
inline const QString kMsgEntradaInvalida = QStringLiteral("O valor da entrada deve estar entre 0,00 e o total da OS.");
bool EntradaValida(Money vlTotalOS, Money vlEntrada);

// Largest instalment count offered for a method. A boleto method starts at the limit's count
// (at least 1) and drops while the instalment would be below the minimum, down to 1; any other
// method offers its own largest count.
int QtdParcelasOferecidas(const FormaDePagamentoDoPlano& forma, Money saldo, const LimitesDeBoleto& limites);

// The rows of the plan, method by method in the order given, counts 1 to the largest offered.
QList<LinhaDoPlano> CalculaPlano(const QList<FormaDePagamentoDoPlano>& formas, Money vlTotalOS, Money vlEntrada,
                                 const LimitesDeBoleto& limites);

// The dated instalments of a chosen row: the down payment (when above 0) on the order date
// in cash (`idEspecie`, "ESPÉCIE"), then the row's instalments from the first due date (the
// order date, or a month later for a boleto method), month after month from that first date,
// the centavos lost by truncation on the first of them.
QList<TParcela> MontaParcelas(const LinhaDoPlano& linha, const QDate& dtOS, int idEspecie,
                              const QString& nmEspecie = QStringLiteral("ESPÉCIE"));

// The first due date of a chosen row's instalments.
QDate PrimeiroVencimento(const LinhaDoPlano& linha, const QDate& dtOS);

// Re-dates the instalments that are not the down payment: the j-th of them (from 0) falls due
// `primeira` plus j months; the down payment keeps its date.
QList<TParcela> DefinePrimeiroVencimento(QList<TParcela> parcelas, const QDate& primeira);

// --- Instalments added one at a time (orders, sales, agreements) ---

// The largest of the stored document numbers, compared as 64-bit numbers; texts that are not
// a number of digits (blank, Null, other) are left out. 0 when none is a number.
qint64 MaiorNumeroDocumento(const QStringList& documentos);

// The document number of a new numbered instalment: the largest stored number plus 1, or,
// while none is stored (0), the owner's code followed by "001" (order 1234 -> "1234001").
QString ProximoNumeroDocumento(const QString& codigo, qint64 maiorDocumento);

// The reference of a new instalment: the largest numeric reference plus 1, at least three
// digits ("003" -> "004", "099" -> "100", "100" -> "101", "999" -> "1000"); "001" when none
// is numeric.
QString ProximaReferencia(const QStringList& referencias);

// The ticked rows of a list that may only be taken from its end (deletion of instalments),
// in list order. `inicio` is the first ticked row, -1 when none is ticked; `salto` tells
// that they do not form one block ending at the last row.
struct BlocoMarcado {
    int inicio = -1;
    bool salto = false;
};
BlocoMarcado BlocoFinalMarcado(const QList<bool>& marcadas);

} // namespace exq::contracts
