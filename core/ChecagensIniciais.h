#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <functional>

// The start-up checks of the subsystems (values of orders, out-of-area orders, upcoming
// ceremonies, claim cards to confirm): the main window runs them once per run, at the first
// activation that completes them, after its own checks, without knowing the subsystems. Each
// module that owns a check's tables registers it at start-up under the check's place below.
// Beside them, watches that the main window's ten-minute timer runs.
namespace exq::checagens {

// The places of the checks, in the order the main window runs them. The main window's own list of
// concluded or rejected protocols comes before them all: a screen of the supervision subsystem,
// whose read is registered at its own place.
inline constexpr int kProtocolos = 0;
inline constexpr int kValoresOS = 10;
inline constexpr int kOSForaDeAtuacao = 20;
inline constexpr int kAlertaCerimonial = 30;
inline constexpr int kConfirmacaoCartaoSinistro = 40;

// Registers a check at a place; the checks of one place run in the order of registration.
void Registra(int ordem, std::function<void()> checagem);
// Runs the checks registered at one place. An error a check raises reaches the caller and
// the checks after it do not run.
void Executa(int ordem);

// The statements a place's checks read first, as they will run them (their texts and values),
// registered beside the checks: the main window reads those of the places it is about to run
// ahead, all together (db::ReadsAhead: one round trip on PostgreSQL), and each check then takes
// its rows from there. A reading gives nothing when its check will read nothing (a right the
// user lacks).
using Leitura = std::function<QList<exq::db::Connection::Statement>()>;
void RegistraLeitura(int ordem, Leitura leitura);
// The statements registered at the places from `de` to `ate`, in the places' order.
QList<exq::db::Connection::Statement> Leituras(int de, int ate);

// Registers a watch: it runs at each tick of the main window's timer and answers whether work
// is still pending.
void RegistraVigia(std::function<bool()> vigia);
// Runs every watch; false when none has work pending (the main window then stops its timer
// for the rest of the run).
bool ExecutaVigias();

} // namespace exq::checagens
