#include "core/ChecagensIniciais.h"

#include <map>
#include <vector>

namespace exq::checagens {

namespace {

std::multimap<int, std::function<void()>>& registradas()
{
    static std::multimap<int, std::function<void()>> checagens;
    return checagens;
}

std::vector<std::function<bool()>>& vigias()
{
    static std::vector<std::function<bool()>> lista;
    return lista;
}

} // namespace

void Registra(int ordem, std::function<void()> checagem)
{
    registradas().emplace(ordem, std::move(checagem));
}

void Executa(int ordem)
{
    const auto [inicio, fim] = registradas().equal_range(ordem);
    for (auto it = inicio; it != fim; ++it)
        it->second();
}

void RegistraVigia(std::function<bool()> vigia)
{
    vigias().push_back(std::move(vigia));
}

bool ExecutaVigias()
{
    bool pendente = false;
    for (const auto& vigia : vigias())
        pendente = vigia() || pendente;
    return pendente;
}

} // namespace exq::checagens
