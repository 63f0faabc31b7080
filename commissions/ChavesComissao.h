#pragma once

// The rows of the commission registries that the premium reports read by key. Each key is a
// deployment setting seeded with the key the first set-up gives the row, so a deployment whose
// rows are numbered otherwise points the reports at its own.
#include <QString>

namespace exq::commissions {

// The commission groups of funGrupoComissao whose reducer the allowance and premium reports read.
enum class GrupoComissao { Auxiliares, Executantes, Atendentes, Tanatopraxistas };
// The ceremonial functions of cerTipoFuncao (funFuncaoCerimonial) whose bands the ceremonial
// team premiums read.
enum class FuncaoCerimonial { SupervisorDeServico, GerenteRegionalDeServico, CoordenadorDeServico };
// The commission types of funTipoComissaoCerimonial: the share of the branch's ceremonial floor
// and the share of the regional's.
inline constexpr int kTipoComissaoPisoFilial = 1;
inline constexpr int kTipoComissaoPisoRegional = 2;

// The payment methods (tbgFormaPagamento) the attendant premiums treat apart: the two never cut
// for lateness, and the cash method whose late payments still read "FORMA DE PAGAMENTO OK".
enum class FormaPremiacao { SemCorteAtraso1, SemCorteAtraso2, AvistaSemAviso };

// The key of the row in this deployment (its setting, else the first set-up's key).
int ChaveGrupoComissao(GrupoComissao grupo);
int ChaveFuncaoCerimonial(FuncaoCerimonial funcao);
int ChaveFormaPremiacao(FormaPremiacao forma);
// The setting that holds the key ("Comissoes/GrupoAuxiliares", ...).
QString ConfiguracaoDoGrupo(GrupoComissao grupo);
QString ConfiguracaoDaFuncao(FuncaoCerimonial funcao);
QString ConfiguracaoDaForma(FormaPremiacao forma);

} // namespace exq::commissions
