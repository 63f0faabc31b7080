#pragma once

// The values of a period's ceremonials for the reports that sum them per branch or per
// ceremonial (the result of the ceremonials, the team premiums, the ceremonial costs): what
// vwCerimonial gives each ceremonial, worked out for the period at once. Each kind of value is read by a join of its
// own, one row per value read, so that a report groups them once, where the view's correlated sums read the lines again
// for every ceremonial and every value:
//   - the lines of its order (or sale) with its component: quantity × value, and the discount;
//   - the sub-lines of its order (or sale) holding its component: its catalogue value × the
//     quantity, without discount;
//   - one row per ceremonial with its five costs (so that every ceremonial counts, even one of
//     no value);
//   - with `comComissoes`, its ceremonialists' commissions.
// Columns: idCerimonial, idFilial, vlComponente, vlDesconto, vlCustos, vlComissao. A ceremonial has its order
// or its sale, never both. The part of a ceremonial the staff premiums leave out (the view's
// prc) is 0 for every ceremonial: the weighted sales are the sales less their discounts.
#include "core/frames/ReportFilter.h"

#include <QDate>

namespace exq::commissions {

struct PeriodoDosCerimoniais {
    QDate inicio{};
    QDate fim{};
    int idFilial = 0; // 0: every branch
    bool comComissoes = true;
};

exq::reports::ComandoSql ValoresDosCerimoniais(const PeriodoDosCerimoniais& periodo);

} // namespace exq::commissions
