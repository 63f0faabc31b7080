#include "core/ChecagensIniciais.h"

#include <map>

namespace exq::checagens {

namespace {

std::multimap<int, std::function<void()>>& registradas()
{
    static std::multimap<int, std::function<void()>> checagens;
    return checagens;
}

} // namespace

void Registra(int ordem, std::function<void()> checagem)
{
    registradas().emplace(ordem, std::move(checagem));
}

void ExecutaTodas(const std::function<bool()>& encerrando)
{
    for (const auto& [ordem, checagem] : registradas()) {
        if (encerrando())
            return;
        checagem();
    }
}

} // namespace exq::checagens
