/*
 * Turns the rows of one line's sub-components into the dialogs' two lists in two passes. The first
 * pass gathers the unique groups that already have a stored member, and the second walks the rows
 * in order, filling the stored list and then the available one. Row order therefore decides which
 * member opens a group and what quantity its entry shows.
 */
#include "service_orders/SubComponentes.h"

#include <QHash>
#include <QSet>

namespace exq::service_orders {

PlanoSubComponentes PlanoDeSubComponentes(const std::vector<LinhaSubComponente>& linhas)
{
    PlanoSubComponentes plano;
    // Gathered ahead of the main loop because a stored member may come after its unstored
    // siblings, which must be left out too.
    QSet<int> unicosEscolhidos;
    for (const LinhaSubComponente& l : linhas) {
        if (l.gravado && l.idGrupoComponente > 0 && l.flUnico)
            unicosEscolhidos.insert(l.idGrupoComponente);
    }
    // Holds positions, not pointers, since push_back may move the entries.
    QHash<int, std::size_t> entradaDoGrupo;
    for (const LinhaSubComponente& l : linhas) {
        if (l.gravado)
            plano.gravados.push_back({l.idGravado, l.idGrupoComponente, l.nmSubComponente, l.QtGravada});
        if (l.desativado)
            continue;
        if (l.idGrupoComponente > 0 && l.flUnico && l.QtDisponivel <= 0)
            continue;
        if (l.idGrupoComponente <= 0) {
            plano.disponiveis.push_back({l.idSubComponente, 0, l.QtDisponivel, l.nmSubComponente, QString(), {}});
            continue;
        }
        if (l.flUnico && unicosEscolhidos.contains(l.idGrupoComponente))
            continue;
        if (const auto i = entradaDoGrupo.constFind(l.idGrupoComponente); i != entradaDoGrupo.cend()) {
            plano.disponiveis[*i].membros.append({l.nmSubComponente, l.idSubComponente});
            continue;
        }
        // A stored row never opens a group, yet it joins one already open.
        if (l.gravado)
            continue;
        entradaDoGrupo.insert(l.idGrupoComponente, plano.disponiveis.size());
        plano.disponiveis.push_back({0,
                                     l.idGrupoComponente,
                                     l.QtDisponivel,
                                     QString(),
                                     l.nmGrupoComponente,
                                     {{l.nmSubComponente, l.idSubComponente}}});
    }
    return plano;
}

bool GravaAoAbrir(const LinhaSubComponente& linha)
{
    return linha.flObrigatorio && linha.idGrupoComponente == 0 && linha.QtDisponivel > 0;
}

} // namespace exq::service_orders
