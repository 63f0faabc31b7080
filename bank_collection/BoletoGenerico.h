#pragma once

// The older generic boleto of an instalment (tbgBoleto: idBoleto, then the columns below, every
// printed field, idFaturaOS the order instalment it was issued for). SPUtbgBoleto rewrites one
// row: @idBoleto and one parameter per column ("@" and the column's name; one not passed writes
// Null); Retorno 1, or -1 when there is no such boleto. The occurrence "02" asks the bank to
// cancel it.
namespace exq::boleto {

inline constexpr const char* kTbgBoleto = "tbgBoleto";
inline constexpr const char* kSPUtbgBoleto = "SPUtbgBoleto";
inline constexpr const char* kCamposBoletoGenerico[] = {
    "idArquivo",          "dsCodBarras",    "dsLinhaDigitavel", "dtVencimento",   "nmCedente",   "dsAgenciaCodCedente",
    "dtDocumento",        "nnDocumento",    "nnEspecieDoc",     "dsEspecieDoc",   "dsAceite",    "dtProcessamento",
    "nnCarteira",         "cdCarteira",     "dsEspecie",        "vlDocumento",    "nmSacado",    "cdCPFSacado",
    "nmLogradouroSacado", "nmBairroSacado", "nmCidadeSacado",   "sgEstadoSacado", "cdCEPSacado", "cdOcorrencia",
    "dsUsoDaEmpresa",     "nnNossoNumero",  "nmAvalista",       "idFaturaOS"};

} // namespace exq::boleto
