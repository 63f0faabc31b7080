#pragma once

#include "platform/db/SqlValue.h"

#include <QObject>
#include <QString>

class QTableView;
class TQueryLista;

namespace exq::frames {

// A grid's list read in two steps: the first page at once, so that the grid shows rows as soon
// as they are read, and the whole list when the window thread is next idle (or on LerRestante),
// in one reset that keeps the grid's current row on its record and its scroll where the user
// left them. Anything else that resets the list meanwhile (another search, Close) drops the step
// still pending, so that its rows never reach the list.
class ListaEmEtapas : public QObject {
    Q_OBJECT
public:
    // The rows of the first step: more than a grid shows at once.
    static constexpr int PrimeiraPagina = 50;

    ListaEmEtapas(QTableView* grade, TQueryLista* lista);

    // Opens the list on `sqlDaPagina`, the statement `sql` capped at PrimeiraPagina rows (the
    // same first rows, in the same order); a full page leaves `sql` to the second step. Both cap
    // their rows themselves (TQueryLista::LimitadaPelaConsulta), `sql` at `limite`; the values
    // are bound to each. Throws exq::db::DbError as TQueryLista::Open does.
    void Abre(const QString& sql, const QString& sqlDaPagina, const db::SqlParams& params, int limite);
    // The second step now, when it is pending (throws exq::db::DbError).
    void LerRestante();
    // Every row of the list is read.
    bool Completa() const { return restante_.isEmpty(); }

Q_SIGNALS:
    // The second step read every row.
    void Completada();

private:
    void abre(const QString& sql);
    void descartaRestante();

    QTableView* grade_;
    TQueryLista* lista_;
    QString restante_;
    db::SqlParams params_;
    int limite_ = 0;
    // A reset of the list that this reader caused: it keeps the pending step.
    bool lendo_ = false;
    // Counts the list's openings, so that a step queued for an older one does nothing.
    quint64 leitura_ = 0;
};

} // namespace exq::frames
