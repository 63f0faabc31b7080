/*
 * Maps each enumerated group, function and payment method to its registry key in this deployment.
 * Three tables pair a setting's name with its first key; they are seeded as settings at start-up,
 * and chaveDa later reads the session's setting, falling back on the same table.
 */
#include "commissions/ChavesComissao.h"

#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/app/IntegerSetting.h"

#include <limits>

namespace exq::commissions {

namespace {

struct ChaveSemeada {
    const char* configuracao;
    int chave; // the key the first set-up gives the row
};

// The rows follow the order of GrupoComissao, whose value is the index: Atendentes is 2 and finds
// key 3. A new enumerator needs its row at the same position. The same holds for the two tables
// below with their enums.
constexpr ChaveSemeada kGrupos[] = {{"Comissoes/GrupoAuxiliares", 1},
                                    {"Comissoes/GrupoExecutantes", 2},
                                    {"Comissoes/GrupoAtendentes", 3},
                                    {"Comissoes/GrupoTanatopraxistas", 4}};
constexpr ChaveSemeada kFuncoes[] = {{"Comissoes/FuncaoSupervisorDeServico", 1},
                                     {"Comissoes/FuncaoGerenteRegionalDeServico", 2},
                                     {"Comissoes/FuncaoCoordenadorDeServico", 3}};
constexpr ChaveSemeada kFormas[] = {{"Comissoes/FormaPagamentoSemCorteAtraso1", 18},
                                    {"Comissoes/FormaPagamentoSemCorteAtraso2", 22},
                                    {"Comissoes/FormaPagamentoAvistaSemAviso", 4}};

// Runs during static initialisation, for the sake of the seeding; the value only gives the lambda
// something to initialise. The tables are constexpr, so they are ready by then.
const bool semeadoChavesComissao = [] {
    for (const ChaveSemeada& c : kGrupos)
        exq::DeploymentSettings::seed(QLatin1String(c.configuracao), c.chave);
    for (const ChaveSemeada& c : kFuncoes)
        exq::DeploymentSettings::seed(QLatin1String(c.configuracao), c.chave);
    for (const ChaveSemeada& c : kFormas)
        exq::DeploymentSettings::seed(QLatin1String(c.configuracao), c.chave);
    return true;
}();

int chaveDa(const ChaveSemeada& semeada)
{
    // Without a session (a tool, a test of the rules alone) the first set-up's key holds.
    if (!Local || !Local->Implantacao)
        return semeada.chave;
    const QString nome = QLatin1String(semeada.configuracao);
    // A missing or blank setting counts as not set and is caught before it is read as a number.
    if (Local->Implantacao->value(nome).toString().trimmed().isEmpty())
        return semeada.chave;
    // Keys start at 1, so zero and negative numbers fall outside the range asked for.
    return exq::integerSetting(*Local->Implantacao, nome, 1, std::numeric_limits<int>::max());
}

} // namespace

int ChaveGrupoComissao(GrupoComissao grupo)
{
    return chaveDa(kGrupos[static_cast<int>(grupo)]);
}

int ChaveFuncaoCerimonial(FuncaoCerimonial funcao)
{
    return chaveDa(kFuncoes[static_cast<int>(funcao)]);
}

int ChaveFormaPremiacao(FormaPremiacao forma)
{
    return chaveDa(kFormas[static_cast<int>(forma)]);
}

// Gives the very name used for seeding and reading, so callers need not repeat the text.
QString ConfiguracaoDaForma(FormaPremiacao forma)
{
    return QLatin1String(kFormas[static_cast<int>(forma)].configuracao);
}

QString ConfiguracaoDoGrupo(GrupoComissao grupo)
{
    return QLatin1String(kGrupos[static_cast<int>(grupo)].configuracao);
}

QString ConfiguracaoDaFuncao(FuncaoCerimonial funcao)
{
    return QLatin1String(kFuncoes[static_cast<int>(funcao)].configuracao);
}

} // namespace exq::commissions
