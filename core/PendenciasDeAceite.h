#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace exq::db {
class Connection;
class Query;
} // namespace exq::db

namespace exq::pendencias {

// What sets one kind of pending acceptance apart from the others: its texts, its list's
// columns and the query that finds the user's pending items. The module whose tables the
// query reads registers the kind at start-up; the main window shows one blocking screen per
// registered kind the user has a warning row of.
struct MembroPendencia {
    int idTipoAviso = 0;
    QString caption;
    QString titulo;
    QStringList colunas;
    QString textoUmItem;      // lblMensagem with exactly one item
    QString caudaVariosItens; // lblMensagem after "Existem <n>"
    QString textoFechamento;  // error shown before the program ends; empty: never ends it
    // The query with the parameters :idUsuario and :hoje (the server's date, midnight) and
    // the columns idBloqueio, qtVisto, qtBloqueia and qtBloqueiaParametro besides the list's
    // (ColunasDoAviso() and JuncaoDoAviso() give them).
    QString (*sql)(const exq::db::Connection& db) = nullptr;
    // One list row from the query's current row.
    QStringList (*linha)(const exq::db::Query& q) = nullptr;
};

// Registers a kind (a static registration of its module); a second one of the same kind
// replaces the first.
void Registra(const MembroPendencia& membro);
// The registered kinds in the order their screens are shown.
QList<int> Tipos();
// The registered kind; nullptr when no module registered it.
const MembroPendencia* Membro(int idTipoAviso);

// The warning row's columns every kind's query returns besides its list's, and the join
// that finds the user's warning row of the kind (colunaUsuario: the query's user column).
QString ColunasDoAviso();
QString JuncaoDoAviso(const QString& colunaUsuario, int idTipoAviso);

// The texts of kinds whose items are accepted in another system of the group.
QString TextoUmItem(const QString& sistema);
QString CaudaVariosItens(const QString& sistema);
QString TextoFechamento(const QString& sistema);

} // namespace exq::pendencias
