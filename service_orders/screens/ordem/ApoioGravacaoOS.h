#pragma once

// What the order's save reads and writes around its procedure: the insured-contract test, the
// death-date limits of the parameters, the DPVAT note and the released amount of an
// out-of-area order.
#include "platform/db/Connection.h"
#include "service_orders/ChecagensOS.h"

#include <QDateTime>
#include <QString>
#include <optional>

class QWidget;

namespace exq::service_orders {

// The contract whose number is given (idServico 0 or less), or the plan service given, has a
// plan service flagged as insurance.
bool ContratoComSeguro(int idServico, const QString& cdContrato);

// The death-date limits of the parameter row, in days; none without the row. Kept for the
// session; its statement, for a caller that reads it with others beforehand.
std::optional<DiasLimiteFalecimento> LeDiasLimiteFalecimento();
exq::db::Connection::Statement LeituraDosDiasLimiteFalecimento();

// An open out-of-area order whose date and date of death lie 181 days or more apart (either
// way, in days with fractions) has its released amount, when not zero, taken back to zero.
bool LiberacaoVencida(int idStatusOS, bool foraAtuacao, const QDateTime& dtOS, const QDateTime& dtFalecimento,
                      qint64 vlLiberadoCentavos);
// The released amount of the order back to zero; false when the order refused it.
bool ZeraValorLiberado(int idOS);

// The DPVAT question of a new order whose cause of death is flagged for it; the note given is
// stored on the order (a refusal is shown).
void VerificaDPVAT(int idOS, QWidget* tela);

// A company applicant of a new order becomes a partner company, unless one has its CNPJ.
void SalvaEmpresaParceira(const QString& razaoSocial, const QString& cnpj, int idLogradouro, const QString& numero,
                          const QString& complemento);

} // namespace exq::service_orders
