#pragma once

// What every instalment list of this module reads of an instalment: its invoice (cntFatura),
// the payment form and document number of its link, and who settled it (vwUsuario by
// idPessoaBaixa). Each list adds its own keys.

#include "platform/db/Money.h"

#include <QDate>
#include <QString>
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

// Reads those columns, by their names, from the query's current row (texts trimmed).
void LeCamposDaParcela(const db::Query& q, CamposDaParcela& campos);

} // namespace exq::sales
