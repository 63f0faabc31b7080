/*
 * Seeds the waiver settings, reads them back within set ranges and picks from them the position
 * filter of a reason. The listed name and the difference between two sets of checks depend on
 * their arguments alone.
 */
#include "supervision/Dispensas.h"

#include "platform/app/DeploymentSettings.h"
#include "platform/app/IntegerSetting.h"

#include <QRegularExpression>
#include <QSet>
#include <limits>

namespace exq::supervision::dispensa {

namespace {

// Runs as part of static initialization; the tables it walks are constexpr, so they already hold
// their values. The bool only gives the lambda a place to run.
const bool semeadoDispensas = [] {
    const std::pair<const char*, const char*> chaves[] = {
        {kMotivoApenasDoCargo, kMotivoApenasDoCargoDoSistema},
        {kCargoDoMotivo, kCargoDoMotivoDoSistema},
        {kMotivoExcetoCargo, kMotivoExcetoCargoDoSistema},
        {kCargoExcluidoDoMotivo, kCargoExcluidoDoMotivoDoSistema},
        {kGruposDoCPD, kGruposDoCPDDoSistema},
        {kTempoDaVariavel, kTempoDaVariavelDoSistema},
    };
    for (const auto& [chave, valor] : chaves)
        DeploymentSettings::seed(QLatin1String(chave), QLatin1String(valor));
    for (const PapelDeAutorizacao& papel : kPapeisDeAutorizacao)
        DeploymentSettings::seed(QLatin1String(papel.chave), QLatin1String(papel.doSistema));
    return true;
}();

int chave(const DeploymentSettings& implantacao, const char* nome)
{
    return integerSetting(implantacao, QLatin1String(nome), 0, std::numeric_limits<int>::max());
}

} // namespace

int VariavelDoPapel(const DeploymentSettings& implantacao, const PapelDeAutorizacao& papel)
{
    return chave(implantacao, papel.chave);
}

int TempoDaVariavel(const DeploymentSettings& implantacao)
{
    return integerSetting(implantacao, QLatin1String(kTempoDaVariavel), 1, 3600000);
}

FiltroDeCargo FiltroDosFuncionarios(const DeploymentSettings& implantacao, int idMotivo)
{
    // The settings may hold 0, so without this test a reason of 0 would match one. With the seeded
    // values, 19 gives Apenas with 223 and 46 gives Exceto with 153.
    if (idMotivo < 1)
        return {};
    if (idMotivo == chave(implantacao, kMotivoApenasDoCargo))
        return {FiltroDeCargo::Apenas, chave(implantacao, kCargoDoMotivo)};
    if (idMotivo == chave(implantacao, kMotivoExcetoCargo))
        return {FiltroDeCargo::Exceto, chave(implantacao, kCargoExcluidoDoMotivo)};
    return {};
}

QString NomeListado(const QString& armazenado)
{
    // A digit run of another length stays: "1234567890123-a.pdf" has 13 digits and is listed
    // whole.
    static const QRegularExpression prefixo(QStringLiteral("^(?:\\d{15}|\\d{12})-"));
    QString nome = armazenado;
    nome.remove(prefixo);
    return nome.trimmed();
}

Diferenca DiferencaDosMarcados(const QList<int>& antes, const QList<ItemMarcado>& itens)
{
    const QSet<int> eram(antes.begin(), antes.end());
    QSet<int> vistos;
    Diferenca d;
    for (const ItemMarcado& item : itens) {
        // The first entry of a repeated key decides. With `antes` {1, 2} and 1 unchecked, 2
        // checked, 3 checked, `excluir` gets 1 and `inserir` gets 3.
        if (vistos.contains(item.chave))
            continue;
        vistos.insert(item.chave);
        if (item.marcado && !eram.contains(item.chave))
            d.inserir << item.chave;
        else if (!item.marcado && eram.contains(item.chave))
            d.excluir << item.chave;
    }
    return d;
}

} // namespace exq::supervision::dispensa
