#include "contracts/LimitesDeBoleto.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace exq::contracts {

namespace {

LimitesDeBoleto leLimites(db::Connection& connection, const QString& minimo, const QString& maximo)
{
    // One read for both keys; the lowest key of a name is the one the screen edits.
    db::Query q(connection,
                QStringLiteral("SELECT nmParametro, vlReal, vlInteger FROM cntParametro "
                               "WHERE nmParametro IN (:minimo, :maximo) ORDER BY idParametro"),
                {{QStringLiteral(":minimo"), minimo}, {QStringLiteral(":maximo"), maximo}});
    LimitesDeBoleto limites;
    bool leuMinimo = false;
    bool leuMaximo = false;
    while (q.next()) {
        const QString nome = q.text(QStringLiteral("nmParametro"));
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
