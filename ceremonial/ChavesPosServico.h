#pragma once

namespace exq::ceremonial {

// The subject (funTipoAssunto) an after-service call without complaint records, with its
// compliment note. A deployment may number its subjects otherwise: the key is the deployment
// setting "PosServico/AssuntoSemReclamacao", seeded with the system's number (9).
int AssuntoSemReclamacao();

// The after-sales mailbox the complaints of after-service calls are mailed from: the deployment's
// mail account "EmailPosVenda" (Servidor, Porta, Usuario, Senha, Endereco, CertificadoCA), or a
// company's own, "EmailPosVenda<the company's key>", when it holds a password. Nothing of it is
// built in; the password, a secret, is never a column of the company.
inline constexpr const char* kContaPosVenda = "EmailPosVenda";
QString SecaoContaPosVenda(int idEmpresa);

} // namespace exq::ceremonial
