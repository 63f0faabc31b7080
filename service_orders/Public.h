#pragma once

// What other subsystems use of the service orders: the tables they read and the status codes.
// The order screen itself (TfrmCadOS) is reached by class name through the screen table;
// its public members are declared in service_orders/screens/ufrmCadOS.h for the screens of
// this module, and named here for the others:
//   ChaveID, QRY, MontaQry(PreencherCampos), SetVisible, PGC (page 0: the list), Secundaria.
//
// Other parts of the system name some operations of the screen's tabs (their controllers,
// service_orders/screens/Aba*.h) differently; they are the same operations:
//   CarregaTiposOS                 -> MontaTiposOS
//   CarregaSolicitante             -> RetornaSolicitante
//   CarregaMaeSolicitante          -> RetornaMaeSolicitante
//   PosicionaEnderecoSolicitante   -> RetornaEnderecoSolicitante
//   RetornaEnderecoVelorio(2)      -> PosicionaEnderecoVelorio(2)
//   RetornaLocalCorpo              -> PosicionaLocalCorpo
//   MontaComponenteOS              -> MontaComponentes
//   MontaUsoFuturo                 -> MontaCreditosFuturos
//   VerificaFaturasSolicitante     -> VerificaFaturasAbertasSolicitante
//   AjustaTipoOS                   -> ConfiguraTipoOS

namespace exq::service_orders {

// The service order: one row per death (idOS key, cdOS its number, dtOS its date and time,
// idStatusOS, idPessoaSolicitante, idPessoaFalecida, idContrato, idFilialDestino,
// idFilialCadastro, ...).
inline constexpr const char* kFunOS = "funOS";
// Screen-only observations of an order (idObservacaoOS, idOS, idUsuario, idFilial,
// dsObservacao, dtObservacao).
inline constexpr const char* kFunObservacaoOS = "funObservacaoOS";

// The event history of an order (idHistoricoOs, dtHistorico, dsHistorico, idOs, idPessoa = the
// user); only inserted. The order screen writes it with kSPIfunHistoricoOs2, the other screens
// with kSPIfunHistoricoOs (@idHistoricoOs out, @dtHistorico, @dsHistorico, @idOs, @idPessoa);
// both date the line by the server's clock.
inline constexpr const char* kFunHistoricoOS = "funHistoricoOS";
inline constexpr const char* kSPIfunHistoricoOs = "SPIfunHistoricoOs";
inline constexpr const char* kSPIfunHistoricoOs2 = "SPIfunHistoricoOs2";
// The order's instalments: links to cntFatura (idFaturaOS, idFatura, idOS, idFormaPagamento,
// nnDocumento).
inline constexpr const char* kFunFaturaOS = "funFaturaOS";

// idStatusOS of funOS.
inline constexpr int kOSAberta = 1;
inline constexpr int kOSExecutada = 2;
inline constexpr int kOSConcluida = 3;

// The invoice type of an order's instalments (cntFatura.idTipoFatura, finContaBancariaTipoFatura).
inline constexpr int kTipoFaturaOS = 4;

} // namespace exq::service_orders
