/*
 * Holds one function, called afresh at each query, so heights are not cached and a new
 * registration replaces the one before.
 */
#include "core/BarrasDaJanelaPrincipal.h"

#include <utility>

namespace exq::principal {

namespace {
std::function<Barras()>& fonteRegistrada()
{
    static std::function<Barras()> fonte;
    return fonte;
}
} // namespace

void RegistraBarras(std::function<Barras()> fonte)
{
    fonteRegistrada() = std::move(fonte);
}

Barras AlturaDasBarras()
{
    const auto& fonte = fonteRegistrada();
    return fonte ? fonte() : Barras{};
}

} // namespace exq::principal
