#pragma once

// The reference lists of the order screen. Each is cleared and filled from its query, texts
// trimmed, the key kept beside each item; a key below 1 selects the first item when it stands
// for no choice (a prompt) and nothing otherwise, so that no row of the list is taken for the
// user's choice; another key selects the item with that key (none when the list does not hold
// it).
#include "core/widgets/QueryCombo.h"
#include "platform/db/Connection.h"

#include <QString>
#include <optional>

namespace exq::service_orders {

struct PrimeiroItem {
    QString texto;
    int chave = 0;
};

void PreencheLista(exq::QueryCombo* combo, const QString& sql, const QString& campoChave, const QString& campoTexto,
                   int chave, const std::optional<PrimeiroItem>& primeiro = std::nullopt,
                   const exq::db::SqlParams& params = {});

// What the lists below read, each as its filler reads it (its rows kept for the session): a
// screen about to fill several names them beforehand, so that those the session lacks go to
// the server together (exq::lists::LeJuntasDaSessao).
exq::db::Connection::Statement ListaDeReligioes();
exq::db::Connection::Statement ListaDeProfissoes();
exq::db::Connection::Statement ListaDeEstadosCivis();
exq::db::Connection::Statement ListaDeParentescos();

// The religions, professions and marital states, each after an empty entry (key 0) that
// stands for no choice: the first row is a choice like the others.
void MontaReligioes(exq::QueryCombo* combo, int idReligiao);
void MontaProfissoes(exq::QueryCombo* combo, int idProfissao);
void MontaEstadosCivis(exq::QueryCombo* combo, int idEstadoCivil);
// The kinships. Of a person the order must name (the applicant, the first contact) the list
// has no empty entry and, without a key, shows its first kinship; of one it may leave out (the
// second contact) it starts with an empty entry (key 0).
// Given `lida`, a kinship list already filled (without an empty entry), its rows are taken
// from there instead of read again: one screen's several kinship lists cost one reading.
void MontaParentescos(exq::QueryCombo* combo, int idParentesco, bool opcional = false,
                      const exq::QueryCombo* lida = nullptr);

} // namespace exq::service_orders
