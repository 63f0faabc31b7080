/*
 * Rates a branch's load against its capacity and reads which user groups watch every branch, from
 * a setting seeded at program start.
 */
#include "supervision/Contingencia.h"

#include "platform/app/DeploymentSettings.h"
#include "platform/app/IntegerSetting.h"

namespace exq::supervision::contingencia {

namespace {

const bool semeadoContingencia =
    (DeploymentSettings::seed(QLatin1String(kGruposTodasAsFiliais), QLatin1String(kGruposTodasAsFiliaisDoSistema)),
     true);

} // namespace

std::optional<Nivel> NivelDaFilial(std::optional<int> qtSuportada, std::optional<int> qtAlerta,
                                   std::optional<int> qtAberta)
{
    if (!qtSuportada || !qtAlerta || !qtAberta)
        return std::nullopt;
    // Capacity is tested first. With capacity 10 and alert 7, a count of 10 is red, 6 green, and 7
    // to 9 orange.
    if (*qtAberta >= *qtSuportada)
        return kVermelho;
    if (*qtAberta < *qtAlerta)
        return kVerde;
    return kLaranja;
}

QList<int> GruposTodasAsFiliais(const DeploymentSettings& implantacao)
{
    return integerListSetting(implantacao, QLatin1String(kGruposTodasAsFiliais));
}

} // namespace exq::supervision::contingencia
