/*
 * Keeps three registries, filled by the subsystems and drained by nobody: running or reading
 * leaves the entries in place. Checks and readings are sorted by place number, watches by
 * registration.
 */
#include "core/ChecagensIniciais.h"

#include <map>
#include <vector>

namespace exq::checagens {

namespace {

// Created at first use, so modules may register from their own static initialisers, whatever order
// those run in.
std::multimap<int, std::function<void()>>& registradas()
{
    static std::multimap<int, std::function<void()>> checagens;
    return checagens;
}

std::multimap<int, Leitura>& leituras()
{
    static std::multimap<int, Leitura> lista;
    return lista;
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

void RegistraLeitura(int ordem, Leitura leitura)
{
    leituras().emplace(ordem, std::move(leitura));
}

QList<exq::db::Connection::Statement> Leituras(int de, int ate)
{
    QList<exq::db::Connection::Statement> todas;
    // Both ends count: from 10 to 30 takes places 10, 20 and 30, not 40.
    for (auto it = leituras().lower_bound(de); it != leituras().end() && it->first <= ate; ++it)
        todas += it->second();
    return todas;
}

void RegistraVigia(std::function<bool()> vigia)
{
    vigias().push_back(std::move(vigia));
}

bool ExecutaVigias()
{
    bool pendente = false;
    // The call stands before the "or", so a pending watch does not keep later ones from running.
    for (const auto& vigia : vigias())
        pendente = vigia() || pendente;
    return pendente;
}

} // namespace exq::checagens
