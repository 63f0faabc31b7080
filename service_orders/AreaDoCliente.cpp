/*
 * Builds the link to an order's page from the configured address, and registers that setting,
 * empty, while the program loads.
 */
#include "service_orders/AreaDoCliente.h"

#include "platform/app/DeploymentSettings.h"

#include <QUrl>

namespace exq::service_orders {

namespace {

const bool semeadoAreaDoCliente = [] {
    exq::DeploymentSettings::seed(QLatin1String(kAreaDoClienteEndereco), QString());
    return true;
}();

} // namespace

QString UrlDaOSNaAreaDoCliente(const QString& endereco, int idOS)
{
    QString base = endereco.trimmed();
    if (base.isEmpty())
        return {};
    // The page is read over HTTPS whatever scheme the setting was written with.
    const qsizetype esquema = base.indexOf(QStringLiteral("://"));
    if (esquema >= 0)
        base = base.mid(esquema + 3);
    while (base.endsWith(u'/'))
        base.chop(1);
    // StrictMode rejects a malformed address where a tolerant parse would repair it. A query or
    // fragment is refused because the order's path is appended as text and would land inside it.
    const QUrl url(QStringLiteral("https://") + base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return {};
    return url.toString() + QStringLiteral("/OS/") + QString::number(idOS);
}

} // namespace exq::service_orders
