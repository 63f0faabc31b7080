#include "sales/CamposDaParcela.h"

#include "platform/db/Query.h"

namespace exq::sales {

void LeCamposDaParcela(const db::Query& q, CamposDaParcela& c)
{
    c.idFatura = static_cast<int>(q.integer(QStringLiteral("idFatura")));
    c.dtPago = q.date(QStringLiteral("dtPago"));
    c.cdReferencia = q.text(QStringLiteral("cdReferencia")).trimmed();
    c.dtVencimento = q.date(QStringLiteral("dtVencimento"));
    c.vlFatura = q.money(QStringLiteral("vlFatura"));
    c.nmFormaPagamento = q.text(QStringLiteral("nmFormaPagamento")).trimmed();
    c.flGeraNumeroDocumento = q.flag(QStringLiteral("flGeraNumeroDocumento"));
    c.nnDocumento.reset();
    if (!q.isNull(QStringLiteral("nnDocumento")))
        c.nnDocumento = q.integer(QStringLiteral("nnDocumento"));
    c.vlPago.reset();
    if (!q.isNull(QStringLiteral("vlPago")))
        c.vlPago = q.money(QStringLiteral("vlPago"));
    c.nmLogin = q.text(QStringLiteral("nmLogin")).trimmed();
    c.nmUsuario = q.text(QStringLiteral("nmUsuario")).trimmed();
}

} // namespace exq::sales
