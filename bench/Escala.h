#pragma once

// The size of a benchmark run: every generator and every benchmark that fills rows writes the
// full count scaled by EXQ_BENCH_ESCALA (a share of the full size, 1 when unset).
// `scripts/bench.sh --rapido` sets it to 0.1: 100,000 orders instead of 1,000,000, for a run of
// every benchmark that ends within minutes; the figures of record come from the full size.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace exq::bench {

inline double escala()
{
    static const double share = [] {
        bool ok = false;
        const double read = qEnvironmentVariable("EXQ_BENCH_ESCALA").toDouble(&ok);
        return ok && read > 0 && read <= 1 ? read : 1.0;
    }();
    return share;
}

// A full count of rows at the run's size (at least one).
inline int escalado(int completo)
{
    return std::max(1, static_cast<int>(std::llround(completo * escala())));
}

// The run's size as a name may carry it ("1" full, "0.1" for --rapido).
inline QString nomeDaEscala()
{
    return QString::number(escala()).replace(u'.', u'_');
}

} // namespace exq::bench
