#pragma once

// The recorded events of a set of invoices, for "Histórico de Faturas": the audit copies of
// their inserts, changes and removals, the receipts taken through the banking correspondent
// and the boleto payments processed from the banks' return files, in one list (identical
// events once), ordered by invoice, then time.
#include "platform/db/SqlValue.h"

#include <QList>
#include <QString>

namespace exq::service_orders {

// The invoice keys of a text of keys separated by commas ("12, 13"); pieces that are not
// whole numbers are left out.
QList<qint64> ChavesDasFaturas(const QString& idFaturas);

// The statement and its values for those invoices. Columns: idBak (the event's key),
// dtSeguranca, cdReferencia, cdOperacao ("INCLUSÃO", "ALTERAÇÃO", "EXCLUSAO", "CORBAN",
// "PROC. BOLETO"), nmLogin, nmUsuarioDoLogin, dtVencimento, dtPago, vlFatura, vlPago (cents),
// UsuarioBaixa, FilialBaixa, UsuarioAudita, idFatura, cdContrato, idContrato.
QString SqlHistoricoFaturas();
exq::db::SqlParams ParametrosHistoricoFaturas(const QList<qint64>& idFaturas);

} // namespace exq::service_orders
