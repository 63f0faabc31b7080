#pragma once

// What other subsystems use of the financial reports.

namespace exq::reports_finance {

// One row per service order as the financial reports read it: idOS, cdOS, dtOS, idContrato,
// idFilialDestino, idFilialCadastro, idUsuarioCadastro, idPessoaSolicitante, idPessoaFalecida,
// idLogradouroSolicitante, nnEnderecoSolicitante, dsComplementoEndereco,
// flAtendimentoPorTelefone, idStatusOs, idTipoOs, and the figures of its live (not deleted)
// instalments, its agreements' included: qtParcelas, qtPagas, vlParcelas, vlPagas (cents).
inline constexpr const char* kVwOS = "vwOS";
// One row per sale: idVenda, cdVenda, dtVenda, idFilialVende, idUsuarioVende, idOS and the
// same four figures of its live instalments.
inline constexpr const char* kVwVenda = "vwVenda";
// The rows of vwOS whose order has a debt agreement (a row in funAcordoOS).
inline constexpr const char* kVwOSComAcordo = "vwOSComAcordo";

} // namespace exq::reports_finance
