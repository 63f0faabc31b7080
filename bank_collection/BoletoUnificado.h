#pragma once

#include <QString>
#include <functional>
#include <vector>

// Boletos reached by bank id: the generation dispatched to the bank's generator, the
// cancellation (a boleto the bank never saw is deleted, else a cancellation "02" is queued)
// and the print mark. The callers find a boleto's bank id and key in vwBoletoUnificado and
// vwUltimoBoletoUnificado.
namespace exq::boleto {

// The family's arguments, as the screens pass them.
using GeradorDoBanco = std::function<bool(int idFatura, int idLogradouro, bool flPessoaFisica, const QString& nmSacado,
                                          const QString& cdCPFSacado, const QString& nnEnderecoSacado,
                                          int idFilialEmite, const QString& Prefixo, QString& Erro)>;

// One bank id of the boleto tables: its name in the views, and for a bank the dispatch knows,
// the word that follows the parameter prefix and its generator.
struct BancoBoleto {
    int idBanco;
    QString nome;                     // BancoBoleto of the views
    QString palavra;                  // " SANTANDER"; empty: not dispatched
    GeradorDoBanco gerador;           // empty: not dispatched
    bool somenteCancelamento = false; // 17-19: a cancellation is always queued, nothing read
};

const std::vector<BancoBoleto>& bancosBoleto();
// The bank id's entry; nullptr for an id without boleto tables.
const BancoBoleto* bancoBoleto(int idBanco);

// Generates the invoice's boleto at the bank of idBanco with the prefix followed by the bank's
// word. False with Erro empty for an id the dispatch does not know.
bool GerarBoletoUnificado(int idBanco, int idFatura, int idLogradouro, bool flPessoaFisica, const QString& nmSacado,
                          const QString& cdCPFSacado, const QString& nnEnderecoSacado, int idFilialEmite,
                          const QString& Prefixo, QString& Erro);

// Removes a boleto that never reached the bank, or queues its cancellation. True when
// something was deleted or queued; false when nothing applied or on an error, which it
// shows as "ERRO: " and the error's text.
bool CancelarBoletoUnificado(int idBanco, int idBoleto);

// The single procedures; a database error passes to the caller.
void ExcluirBoletoArquivoRemessa(int idBanco, int idBoletoArquivoRemessa);
void ExcluirBoleto(int idBanco, int idBoleto);
void IncluirCancelamentoBoleto(int idBanco, int idBoleto);
void MarcarBoletoImpresso(int idBanco, int idBoleto);

} // namespace exq::boleto
