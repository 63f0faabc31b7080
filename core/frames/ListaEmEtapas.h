#pragma once

#include "core/frames/ReportFilter.h"
#include "platform/db/SqlGridModel.h"

#include <QObject>
#include <QString>
#include <algorithm>
#include <functional>

class QSqlRecord;
class QTableView;
class TQueryLista;

namespace exq::frames {

// A grid's list read in two steps: the first page at once, so that the grid shows rows as soon
// as they are read, and the rows after it when the window thread is next idle (or on
// LerRestante), added after the page's (once a count running in the background is answered, or
// after TQueryLista::EsperaPelaContagem at the latest): the grid keeps its rows, its current row
// and its scroll.
// Anything that resets the list meanwhile (another search, Close) drops the step still pending,
// so that its rows never reach the list.
class ListaEmEtapas : public QObject {
    Q_OBJECT
public:
    // The rows of the first step: more than a grid shows at once.
    static constexpr int PrimeiraPagina = 50;
    // The rows of each step of a list capped at `limite`.
    static constexpr int LinhasDaPagina(int limite) { return std::min(limite, PrimeiraPagina); }
    static constexpr int LinhasDoRestante(int limite) { return limite - LinhasDaPagina(limite); }

    // The statement of the rows after the first page, given the page's last row: the list's
    // next rows in its order (never one of the page again), at most LinhasDoRestante(limite),
    // planned as it says (Generic: the list keeps it prepared from one search to the next).
    using Restante = std::function<reports::ComandoSql(const QSqlRecord& ultimaDaPagina)>;

    // Lives as long as the grid that shows `lista`.
    ListaEmEtapas(QTableView* grade, TQueryLista* lista);

    // Opens the list on `pagina`, its first LinhasDaPagina(limite) rows at most; a full page
    // leaves the rows after it to the second step. Both statements cap their rows themselves
    // (TQueryLista::LimitadaPelaConsulta). Throws exq::db::DbError as TQueryLista::Open does.
    void Abre(const reports::ComandoSql& pagina, int limite, Restante restante);
    // Opens the list on the first page's rows already read (a statement that read them with
    // other values): the same list as Abre on a statement that reads those rows. When the grid
    // is on the first row (or none) and shows as many rows under the same columns, the new ones
    // take their places: the grid stays on its first row, scrolled to it, and is not laid out
    // again.
    void Abre(db::ReadRows pagina, int limite, Restante restante);
    // The second step now, when it is pending (throws exq::db::DbError).
    void LerRestante();
    // Every row of the list is read.
    bool Completa() const { return !restante_; }

Q_SIGNALS:
    // The second step read every row.
    void Completada();

private:
    void descartaRestante();
    // The grid's current row and selection are the first row or none.
    bool gradeNoInicio() const;
    // Opens the list as `lePagina` reads its first page, and leaves the rows after a full page
    // to the second step.
    void abre(const std::function<void()>& lePagina, int limite, Restante restante);

    QTableView* grade_;
    TQueryLista* lista_;
    Restante restante_;
    // A reset of the list that this reader caused: it keeps the pending step.
    bool lendo_ = false;
    // Counts the list's openings, so that a step queued for an older one does nothing.
    quint64 leitura_ = 0;
};

} // namespace exq::frames
