#pragma once

// The contingency of a branch: the level the monitor marks from the branch's capacity, its
// alert count and the services counted, and the user groups that watch every branch.
#include <QList>
#include <QString>
#include <optional>

namespace exq {
class DeploymentSettings;
}

namespace exq::supervision::contingencia {

// The monitor's balls, by image index.
enum Nivel { kVerde = 2, kLaranja = 3, kVermelho = 4 };

// Red from the capacity on; green below the alert count; orange between them. An alert count
// above the capacity is never reached before red: such a branch is never orange. Without one of
// the three numbers there is no level.
std::optional<Nivel> NivelDaFilial(std::optional<int> qtSuportada, std::optional<int> qtAlerta,
                                   std::optional<int> qtAberta);

// The deployment setting that lists, separated by commas, the user groups whose members watch
// every branch in the monitor (the others watch the branches they coordinate); seeded with the
// system's groups 13, 14 and 73.
inline constexpr const char* kGruposTodasAsFiliais = "Contingencia/GruposTodasAsFiliais";
inline constexpr const char* kGruposTodasAsFiliaisDoSistema = "13,14,73";

// The groups of that setting; entries that are not whole numbers are left out.
QList<int> GruposTodasAsFiliais(const DeploymentSettings& implantacao);

} // namespace exq::supervision::contingencia
