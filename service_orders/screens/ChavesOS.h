#pragma once

// Catalog rows the order screen tests by key. A deployment may number its rows otherwise, so
// each key is a deployment setting, seeded with the system's own number.
namespace exq::service_orders {

// The order type of a body donation: it asks for the donation's justification (seeded 7).
int TipoOSDoacao();

} // namespace exq::service_orders
