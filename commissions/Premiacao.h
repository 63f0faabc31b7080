#pragma once

// The premium rules of the attendants (per paid instalment of an order) and of component sales
// (per paid instalment of a sale and commissioned component), worked out in whole numbers from the
// rows the reports read: amounts in cents, rates as exact decimal fractions, shares as their two
// sums. Each amount is the exact product rounded once, half away from zero, to the cent; a figure
// that adds several shares adds them unrounded (Centavos) and is rounded once.

#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace exq::commissions {

// The parameters the premiums read (cntParametro).
inline constexpr int kParametroPremioAvista = 571;           // vlReal: cash payments
inline constexpr int kParametroPremioOutras = 572;           // vlReal: every other payment
inline constexpr int kParametroPremioAvistaCerimonial = 573; // vlReal: cash, ceremonial components
inline constexpr int kParametroPremioOutrasCerimonial = 574; // vlReal: others, ceremonial components
inline constexpr int kParametroDiasToleranciaAtraso = 741;   // vlInteger: days after the due date

// Instalments paid before this day are never cut for lateness.
inline const QDate kInicioCorteAtraso{2017, 4, 1};
// A cash instalment paid up to this many days after the order (the sale) earns the cash rate.
inline constexpr int kDiasPagamentoAvista = 10;

// A rate as the exact decimal fraction numerador / 10^casas.
struct Taxa {
    qint64 numerador = 0;
    int casas = 0;

    // From the shortest decimal text that gives back the stored value (0.015 is 15 / 10^3, not
    // the binary neighbour); empty for a value that is not a finite number.
    static std::optional<Taxa> doValor(double valor);
    // From a decimal text with a point ("0.015"); empty when it is not one.
    static std::optional<Taxa> doTexto(const QString& texto);
    // The rate times 100 as the shortest decimal text, with a point: 0.015 gives "1.5".
    QString percentualComoTexto() const;
    bool operator==(const Taxa&) const = default;
};

// A user's share of an order or a sale: parte / base (vlParteUsuario / vlBaseComissionada of the
// share views); base > 0.
struct Parte {
    qint64 parte = 1;
    qint64 base = 1;
};

// valor × taxa × parte rounded once to the cent, half away from zero.
Money aplica(Money valor, const Taxa& taxa, const Parte& parte = {});

// An amount in cents carried with twelve more decimal places, so that shares worked out exactly
// are summed first and the figure printed is rounded once: a sum of n shares stays within
// n × 10^-12 cent of the exact sum before that rounding.
class Centavos {
public:
    Centavos() = default;
    Centavos& operator+=(const Centavos& outro)
    {
        unidades_ += outro.unidades_;
        return *this;
    }
    // To the cent, half away from zero.
    Money arredondado() const;
    bool operator==(const Centavos&) const = default;

    // Units of 10^-12 cent.
    __extension__ typedef __int128 Unidades;
    static constexpr qint64 kUnidadesPorCentavo = 1'000'000'000'000;
    static Centavos emUnidades(Unidades unidades)
    {
        Centavos c;
        c.unidades_ = unidades;
        return c;
    }

private:
    Unidades unidades_ = 0;
};

// What the attendant premium of one paid instalment reads.
struct ParcelaPaga {
    std::optional<int> flAnexoCertidao; // the order's certificate flag, Null when unset
    int diasAposVencimento = 0;         // from the due date to the payment
    int diasAposOrdem = 0;              // from the order's date to the payment
    QDate dtPago;
    int idFormaPagamento = 0;
    std::optional<int> flAvista; // the payment method's cash flag, Null when unset
    Money vlPago;
    Parte parte;
};

// The rates and settings of the attendant premiums. The two methods never cut for lateness and
// the cash method whose late payments keep the text "FORMA DE PAGAMENTO OK" are the deployment's
// (ChaveFormaPremiacao); the first set-up's keys stand here for a test of the rules alone.
struct RegrasAtendente {
    int diasTolerancia = 0;
    Taxa avista;
    Taxa outras;
    int formaSemCorte1 = 18;
    int formaSemCorte2 = 22;
    int formaAvistaSemAviso = 4;
};

struct Premio {
    Money valor;
    QString regra; // "FORMA DE PAGAMENTO OK", "EXCEDEU PRAZO", ...; empty when no rule applies
    bool operator==(const Premio&) const = default;
};

// The attendant's premium on one paid instalment, tested in order: the certificate, lateness,
// cash within the days after the order, cash later, not cash; otherwise nothing.
Premio PremioAtendente(const ParcelaPaga& parcela, const RegrasAtendente& regras);

// What the component-sale premium of one paid instalment and commissioned component reads.
struct ComponentePago {
    std::optional<Money> vlComissao; // the component's allowance
    std::optional<int> flCerimonial; // the catalog's ceremonial flag
    std::optional<int> flAvista;     // the payment method's cash flag
    Money vlPago;                    // the instalment
    Money vlTotal;                   // the sale's live invoiced total
    Parte parte;                     // the user's share of the sale
};

struct RegrasVenda {
    Taxa avista;
    Taxa outras;
    Taxa avistaCerimonial;
    Taxa outrasCerimonial;
};

// The rate of a component by the cash flag and the ceremonial flag; empty when the method's cash
// flag is unset.
std::optional<Taxa> TaxaDaVenda(std::optional<int> flAvista, std::optional<int> flCerimonial,
                                const RegrasVenda& regras);
// What the instalment releases of the component to the user: vlPago / vlTotal × vlComissao × rate
// × share, rounded to the cent; 0 without a rate or allowance, and for a sale invoiced at 0.
Money PremioComponenteVenda(const ComponentePago& componente, const RegrasVenda& regras);
// The same share before rounding, for a figure that sums several.
Centavos PremioComponenteVendaExato(const ComponentePago& componente, const RegrasVenda& regras);
// The cost allowance a paid order instalment releases of a commissioned ceremonial component to
// a user sharing in the order: vlPago / vlTotal × vlComissao × rate × share, rounded to the cent.
// The rate follows the attendant's rules without the certificate: nothing for an instalment cut
// for lateness, the cash rate within the cash days after the order, the other rate for a later
// cash payment or one not in cash; nothing when the method's cash flag is unset, for a missing
// allowance and for an order invoiced at 0.
Money AjudaCerimonialDaOrdem(const ParcelaPaga& parcela, std::optional<Money> vlComissao, Money vlTotal,
                             const RegrasAtendente& regras);
// The same allowance before rounding, for a figure that sums several.
Centavos AjudaCerimonialDaOrdemExata(const ParcelaPaga& parcela, std::optional<Money> vlComissao, Money vlTotal,
                                     const RegrasAtendente& regras);
// The rule text of a sale instalment: cash paid more than the cash days after the sale is
// "ERRO NA FORMA DE PAGAMENTO"; anything else "FORMA DE PAGAMENTO OK".
QString RegraDaVenda(std::optional<int> flAvista, int diasAposVenda);
// An order whose certificate flag is neither unset nor 1 releases nothing.
bool CertidaoEmOrdem(std::optional<int> flAnexoCertidao);

// The position of a column among a statement's (PostgreSQL gives unquoted names in lower case);
// -1 when absent.
int PosicaoDoCampo(const QStringList& campos, const QString& nome);

// A nullable integer column as the rules take it.
std::optional<int> inteiroOuNulo(const QVariant& valor);

} // namespace exq::commissions
