#pragma once

#include "platform/db/SqlValue.h"

#include <QString>

// The item-or-service lists of the component catalog's screens and dialogs: each row gives
// idItemServico and its text ItemServico, ordered by the text.
namespace exq::registries {

struct ListaDoCatalogo {
    QString sql;
    exq::db::SqlParams params;
};

// Active plan services flagged for service orders, each as "name - value"; `idServicoAtual`
// (when > 0) is listed too, even when the rule leaves it out.
ListaDoCatalogo ServicosExequorio(int idServicoAtual = 0);
// Stock items not retired whose item type is linked to one of the user's groups;
// `idItemAtual` (when > 0) is listed too.
ListaDoCatalogo ItensDoUsuario(int idUsuario, int idItemAtual = 0);

} // namespace exq::registries

namespace exq::registries {

// The user groups (idGrupo, nmGrupo), by name.
QString GruposDeUsuarios();
// The active components an order can show (services, and items that appear in the order):
// idComponente, nmComponente, by name.
QString ComponentesDaOS();

} // namespace exq::registries
