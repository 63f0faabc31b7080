#pragma once

#include <QPointer>
#include <QTableView>

namespace exq::lists {

// While one lives, the columns added to `Grid` (AdicionaColuna) are applied once, as the last
// one ends, as they would stand after each add: a screen that adds its columns again after each
// run, in their order, moves no section (each add moved its column to the end, and each move
// laid the grid out again). Between its adds the grid still shows the columns as before.
class LoteDeColunas {
public:
    explicit LoteDeColunas(QTableView* Grid);
    ~LoteDeColunas();
    LoteDeColunas(const LoteDeColunas&) = delete;
    LoteDeColunas& operator=(const LoteDeColunas&) = delete;

private:
    QPointer<QTableView> grid_;
};

// Runs `adiciona` (a screen's column adds, e.g. its SetVisible) inside one batch on `Grid`.
template <class Adds> void EmLote(QTableView* Grid, const Adds& adiciona)
{
    const LoteDeColunas lote(Grid);
    adiciona();
}

} // namespace exq::lists
