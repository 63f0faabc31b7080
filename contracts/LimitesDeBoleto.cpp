/*
 * Turns two rows of cntParametro, found by name, into a LimitesDeBoleto. The reads share one SQL
 * builder and one row reader, and flAssociado picks the pair of names. LeLimitesDeBoleto and
 * LeLimitesDeBoletoAcordo run the query at once; LeituraDosLimitesDeBoleto and
 * LimitesDeBoletoLidos are its two halves, for a caller that executes the statement itself. No
 * state is kept between calls.
 */
#include "contracts/LimitesDeBoleto.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace exq::contracts {

namespace {

db::Connection::Statement leituraDosLimites(const QString& minimo, const QString& maximo)
{
    // One read for both keys; the lowest key of a name is the one the screen edits.
    return {QStringLiteral("SELECT nmParametro, vlReal, vlInteger FROM cntParametro "
                           "WHERE nmParametro IN (:minimo, :maximo) ORDER BY idParametro"),
            {{QStringLiteral(":minimo"), minimo}, {QStringLiteral(":maximo"), maximo}}};
}

LimitesDeBoleto limitesLidos(db::Query& q, const QString& minimo, const QString& maximo)
{
    // Starts at the defaults, so a name without a row leaves 0,00 or 12 in place.
    LimitesDeBoleto limites;
    bool leuMinimo = false;
    bool leuMaximo = false;
    while (q.next()) {
        const QString nome = q.text(QStringLiteral("nmParametro"));
        // The first row of a name decides, even when its value is null, because the flag is set
        // before the null test. With ids 5 (null) and 9 (20,00) the minimum stays 0,00. This
        // depends on the query's ORDER BY.
        if (nome == minimo && !leuMinimo) {
            leuMinimo = true;
            if (!q.isNull(QStringLiteral("vlReal")))
                limites.vlMinimoBoleto = Money::fromDouble(q.real(QStringLiteral("vlReal")));
        } else if (nome == maximo && !leuMaximo) {
            leuMaximo = true;
            if (!q.isNull(QStringLiteral("vlInteger")))
                limites.qtMaximaBoletos = static_cast<int>(q.integer(QStringLiteral("vlInteger")));
        }
    }
    return limites;
}

LimitesDeBoleto leLimites(db::Connection& connection, const QString& minimo, const QString& maximo)
{
    const db::Connection::Statement leitura = leituraDosLimites(minimo, maximo);
    db::Query q(connection, leitura.sql, leitura.params);
    return limitesLidos(q, minimo, maximo);
}

} // namespace

ChavesDosLimites ChavesDosLimitesDeBoleto(bool flAssociado)
{
    return {flAssociado ? chave::kMinimoAssociado : chave::kMinimoParticular,
            flAssociado ? chave::kMaximoAssociado : chave::kMaximoParticular};
}

LimitesDeBoleto LeLimitesDeBoleto(db::Connection& connection, bool flAssociado)
{
    const ChavesDosLimites chaves = ChavesDosLimitesDeBoleto(flAssociado);
    return leLimites(connection, chaves.minimo, chaves.maximo);
}

db::Connection::Statement LeituraDosLimitesDeBoleto(bool flAssociado)
{
    const ChavesDosLimites chaves = ChavesDosLimitesDeBoleto(flAssociado);
    return leituraDosLimites(chaves.minimo, chaves.maximo);
}

LimitesDeBoleto LimitesDeBoletoLidos(db::Query& lida, bool flAssociado)
{
    // The flag must be the one the statement was built with: rows are matched by name, so the
    // other flag matches none and returns the defaults.
    const ChavesDosLimites chaves = ChavesDosLimitesDeBoleto(flAssociado);
    return limitesLidos(lida, chaves.minimo, chaves.maximo);
}

LimitesDeBoleto LeLimitesDeBoletoAcordo(db::Connection& connection, bool flAssociado)
{
    return leLimites(connection, flAssociado ? chave::kMinimoAssociadoAcordo : chave::kMinimoParticularAcordo,
                     flAssociado ? chave::kMaximoAssociadoAcordo : chave::kMaximoParticularAcordo);
}

bool EhFormaDeBoleto(const QString& nmFormaPagamento)
{
    return nmFormaPagamento.toUpper().contains(QStringLiteral("BOLETO"));
}

} // namespace exq::contracts
