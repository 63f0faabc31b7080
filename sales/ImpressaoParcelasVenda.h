#pragma once

// The queries of what the instalment page prints: the boletos of ticked instalments, the
// payment receipt of ticked paid ones (one row per instalment and component) and the user's
// branch under it.

#include "bank_collection/Public.h"

#include <QString>

namespace exq::db {
class Connection;
}

namespace exq::sales {

// The client of a sale V as the sale's prints show it (nmCliente, dsTelefoneCliente,
// flPessoaFisica, LblCPFCliente, cdCPFCliente, cdRGCliente, dtNascimentoSolicitante,
// dsEnderecoCliente, dsComplementoEndCliente, nmReligiao, and EnderecoFilial and CidadeFilial,
// which carry the client's address as the prints have always had them), over the joins that
// JuncoesDoCliente gives; and the components' columns (vlComponente, qtComponente, vlDesconto,
// nmComponente, Multi = the line's value) over its joins of CV and CO.
QString ColunasDoCliente();
QString JuncoesDoCliente();
QString ColunasDosComponentes();
QString JuncoesDosComponentes();

// "ReciboDePagamentoComponentes": dataset "Recibo" with :idVenda and :idFaturas (a list of
// invoice keys), ordered by component; dataset "Unidade" with :idUsuario.
QString SqlReciboVenda();
QString SqlUnidadeDoUsuario();

// "BoletoUnificado" (dataset "BoletosBradesco"): the boletos, by the invoices' due dates, with
// the sale (cdVenda, dtVenda, cdReferencia, cdContrato and dsServicos naming the sale) and the
// selling branch with its company.
exq::boleto::ConsultaBoletos MontaBoletosAImprimir(const QList<exq::boleto::BoletoDaParcela>& boletos);

// The sale's number (cdVenda) as its printed documents' file names carry it; empty for a key
// that names no sale.
QString NumeroDaVenda(exq::db::Connection& db, qint64 idVenda);

inline constexpr const char* kModeloReciboVenda = "ReciboDePagamentoComponentes.fr3";

} // namespace exq::sales
