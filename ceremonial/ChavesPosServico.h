#pragma once

namespace exq::ceremonial {

// The subject (funTipoAssunto) an after-service call without complaint records, with its
// compliment note. A deployment may number its subjects otherwise: the key is the deployment
// setting "PosServico/AssuntoSemReclamacao", seeded with the system's number (9).
int AssuntoSemReclamacao();

} // namespace exq::ceremonial
