#pragma once

#include <functional>

// The start-up checks of the subsystems (values of orders, out-of-area orders, upcoming
// ceremonies...): the main window runs them at its first activation after each login, after
// its own checks, without knowing the subsystems. Each module that owns a check's tables
// registers it at start-up.
namespace exq::checagens {

// Registers a check; the checks run in the order of `ordem`, then of registration.
void Registra(int ordem, std::function<void()> checagem);
// Runs every registered check in order, stopping when `encerrando` says the program is ending.
void ExecutaTodas(const std::function<bool()>& encerrando);

} // namespace exq::checagens
