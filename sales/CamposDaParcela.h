#pragma once

// What every instalment list of this module reads of an instalment: its invoice (cntFatura),
// the payment form and document number of its link, and who settled it (its login and name).
// Each list adds its own keys.

#include "platform/db/Money.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <array>
#include <optional>

namespace exq::db {
class Query;
}

namespace exq::sales {

struct CamposDaParcela {
    int idFatura = 0;
    QDate dtPago; // invalid: unpaid
    QString cdReferencia;
    QDate dtVencimento;
    Money vlFatura;
    QString nmFormaPagamento;
    bool flGeraNumeroDocumento = false;
    std::optional<qint64> nnDocumento;
    std::optional<Money> vlPago;
    QString nmLogin;
    QString nmUsuario;
    bool Paga() const { return dtPago.isValid(); }
};

// A list's columns by their places in the query's result, found by name (without regard to
// case) once for all its rows: a name looked up again on every row cost the list more than
// reading its values. Made on the first row.
class ColunasDaParcela {
public:
    explicit ColunasDaParcela(const db::Query& q);
    // The place of a column of the list; an error naming it when the result has none.
    int Coluna(const QString& nome) const;
    // Reads those columns from the query's current row (texts trimmed).
    void Le(const db::Query& q, CamposDaParcela& campos) const;
    // A value of the current row: a text trimmed (Null reads as ""), an integer (Null, 0).
    static QString Texto(const db::Query& q, int coluna);
    static qlonglong Inteiro(const db::Query& q, int coluna);

private:
    QSqlRecord registro_; // the names of the result's columns
    std::array<int, 11> campos_{};
};

} // namespace exq::sales
