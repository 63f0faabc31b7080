#pragma once

// The reference lists of the order screen. Each is cleared and filled from its query, texts
// trimmed, the key kept beside each item; a key below 1 selects the first item, another the
// item with that key (none when the list does not hold it).
#include "core/widgets/QueryCombo.h"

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

// The religions, professions and marital states (no first item).
void MontaReligioes(exq::QueryCombo* combo, int idReligiao);
void MontaProfissoes(exq::QueryCombo* combo, int idProfissao);
void MontaEstadosCivis(exq::QueryCombo* combo, int idEstadoCivil);
// The kinships (no first item).
void MontaParentescos(exq::QueryCombo* combo, int idParentesco);

} // namespace exq::service_orders
