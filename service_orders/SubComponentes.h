#pragma once

// What a component line (of an order or a sale) may still take of its catalog component's
// sub-components, and what it holds: the rules that turn the rows of the catalog, joined to the
// stored sub-components of the line, into the two lists of the sub-component dialogs. Pure.
#include <QList>
#include <QString>
#include <utility>
#include <vector>

namespace exq::service_orders {

// One catalog sub-component of the line's component, stored for the line or not.
struct LinhaSubComponente {
    int idGrupoComponente = 0; // 0: offered by itself
    int idSubComponente = 0;
    int idGravado = 0;   // the stored row's key; 0: not stored
    int idMovimento = 0; // the stored row's stock write-off; 0: none
    bool flObrigatorio = false;
    QString nmGrupoComponente;
    QString nmSubComponente;
    bool gravado = false;
    int QtPadrao = 0;
    int QtDisponivel = 0; // the catalog's quantity less the stored one
    int QtGravada = 0;
    bool flUnico = false; // a group of which one member only may be chosen
    bool desativado = false;
};

// An entry of the available list: a sub-component by itself (`membros` empty), or a group whose
// members (name, idSubComponente) are offered in a drop-down.
struct EntradaDisponivel {
    int idSubComponente = 0; // 0 for a group
    int idGrupoComponente = 0;
    int qtDisponivel = 0;
    QString nome;
    QString nmGrupo;
    QList<std::pair<QString, int>> membros;
};

struct EntradaGravada {
    int idGravado = 0;
    int idGrupoComponente = 0;
    QString nome;
    int QtGravada = 0;
};

struct PlanoSubComponentes {
    std::vector<EntradaDisponivel> disponiveis;
    std::vector<EntradaGravada> gravados;
};

// The rows in the order they were read:
// - every stored row is an entry of the stored list;
// - a deactivated component is never offered, nor a member of a unique group with nothing left
//   or with a stored member;
// - a sub-component by itself is offered with what is left of it (a part-stored one stands in
//   both lists);
// - the first row of a group not stored opens the group's entry; the group's later rows join
//   its drop-down.
PlanoSubComponentes PlanoDeSubComponentes(const std::vector<LinhaSubComponente>& linhas);

// The first opening of a line with nothing stored records, with all that is available, each
// mandatory sub-component offered by itself.
bool GravaAoAbrir(const LinhaSubComponente& linha);

} // namespace exq::service_orders
