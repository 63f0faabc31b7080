#pragma once

namespace exq::ceremonial {

// The subject (funTipoAssunto) an after-service call without complaint records, with its
// compliment note. A deployment may number its subjects otherwise: the key is the deployment
// setting "PosServico/AssuntoSemReclamacao", seeded with the system's number (9).
int AssuntoSemReclamacao();

// The inclusion types (FunTipoInclusao) of the note a finished call writes: a compliment, or a
// complaint when the call records one. Deployment settings "PosServico/TipoInclusaoElogio" and
// "PosServico/TipoInclusaoReclamacao", seeded with the system's numbers (1 and 2), which the
// registry's first set-up also creates.
int TipoInclusaoElogio();
int TipoInclusaoReclamacao();

// The after-sales mailbox the complaints of after-service calls are mailed from: the deployment's
// mail account "EmailPosVenda" (Servidor, Porta, Usuario, Senha, Endereco, CertificadoCA), or a
// company's own, "EmailPosVenda<the company's key>", when it names a server or holds a password
// (see EscolheContaPosVenda). Nothing of it is built in; the password, a secret, is never a
// column of the company.
inline constexpr const char* kContaPosVenda = "EmailPosVenda";
QString SecaoContaPosVenda(int idEmpresa);

} // namespace exq::ceremonial
