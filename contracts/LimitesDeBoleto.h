#pragma once

// The boleto limits of service orders, kept in the parameter table and edited on the
// parameters screen's "Limites para Boletos" tab.

#include "platform/db/Connection.h"
#include "platform/db/Money.h"

#include <QString>

namespace exq::db {
class Query;
}

namespace exq::contracts {

// Parameter names of the per-order limits and of the debt-agreement limits.
namespace chave {
inline const QString kPrefixoLimites = QStringLiteral("BOLETO EXEQUORIO - ");
inline const QString kMinimoAssociado = kPrefixoLimites + QStringLiteral("Valor Minimo para geracao (Associado)");
inline const QString kMaximoAssociado = kPrefixoLimites + QStringLiteral("Qtd. Maxima de boletos por OS (Associado)");
inline const QString kMinimoAssociadoAcordo =
    kPrefixoLimites + QStringLiteral("Valor Minimo para geracao (Acordo de OS - Associado)");
inline const QString kMaximoAssociadoAcordo =
    kPrefixoLimites + QStringLiteral("Qtd. Maxima de boletos (Acordo de OS - Associado)");
inline const QString kMinimoParticular = kPrefixoLimites + QStringLiteral("Valor Minimo para geracao (Particular)");
inline const QString kMaximoParticular = kPrefixoLimites + QStringLiteral("Qtd. Maxima de boletos por OS (Particular)");
inline const QString kMinimoParticularAcordo =
    kPrefixoLimites + QStringLiteral("Valor Minimo para geracao (Acordo de OS - Particular)");
inline const QString kMaximoParticularAcordo =
    kPrefixoLimites + QStringLiteral("Qtd. Maxima de boletos (Acordo de OS - Particular)");
} // namespace chave

// The count a missing or empty limit reads as: the one the parameters screen shows for it.
inline constexpr int kQtMaximaBoletosPadrao = 12;

struct LimitesDeBoleto {
    Money vlMinimoBoleto;                         // an order's boletos below it are not offered
    int qtMaximaBoletos = kQtMaximaBoletosPadrao; // boletos per order
};

// The per-order limits of an order for a plan member (`flAssociado`) or a private customer.
// A missing minimum reads as 0,00 and is rounded to the centavo (the table keeps reais as a
// float); a missing count as kQtMaximaBoletosPadrao. A stored count is given as stored, 0 or
// below included: what a count below 1 allows is the caller's rule.
LimitesDeBoleto LeLimitesDeBoleto(db::Connection& connection, bool flAssociado);
// The parameter names of those limits: the minimum's (vlReal) and the count's (vlInteger). For a
// caller that reads them with something else; the lowest key of a name is the one read.
struct ChavesDosLimites {
    QString minimo;
    QString maximo;
};
ChavesDosLimites ChavesDosLimitesDeBoleto(bool flAssociado);
// The statement LeLimitesDeBoleto runs, for a caller that sends it with other reads, and the
// limits from its rows.
db::Connection::Statement LeituraDosLimitesDeBoleto(bool flAssociado);
LimitesDeBoleto LimitesDeBoletoLidos(db::Query& lida, bool flAssociado);

// The limits of a service order's debt agreement for a plan member or a private customer, from
// the "(Acordo de OS - ...)" keys, read as the per-order limits are: a missing minimum as 0,00, a
// missing count as kQtMaximaBoletosPadrao.
LimitesDeBoleto LeLimitesDeBoletoAcordo(db::Connection& connection, bool flAssociado);

// A payment method whose boletos the limits govern: its name, upper-cased, holds "BOLETO".
bool EhFormaDeBoleto(const QString& nmFormaPagamento);

} // namespace exq::contracts
