#pragma once

// The customer web area of the group: the order page behind the wake's QR code is its address
// (always over HTTPS) + "/OS/" + the order's key. The address is a deployment setting of
// Implantacao.ini (environment override EXQ_AREADOCLIENTE_ENDERECO), with no value built in.
#include <QString>

namespace exq::service_orders {

inline constexpr const char* kAreaDoClienteEndereco = "AreaDoCliente/Endereco";

// The order's page; empty when the address is not set (or is not a web address).
QString UrlDaOSNaAreaDoCliente(const QString& endereco, int idOS);

} // namespace exq::service_orders
