#pragma once

// The data of five printouts of the order screen, as SQL over the order (bound as :os): the
// outsourced-service receipt, the debt novation and service contracts (dataset
// "ReciboServicoTerceirado"), the duplicate (dataset "Duplicata") and the wake messages (dataset
// "Mensagens"). Money comes as the stored cents: amounts in words through NExtenso or Extenso,
// money texts through fnFormataMoeda.
#include <QString>

namespace exq::supervision {

// Per kind of service of the order paid by the hour: idOS, vlComissao (the executors' premiums
// summed, as money), dtAtual (today with the month's name), Extenso (the sum in words),
// nmServicoPrestado.
QString MontaReciboServicoTerceirizado();
// One row per instalment of the order's agreement in status 1 with the highest key: the
// applicant's identity and address, the instalment's value (cents) and due date, the count of
// instalments, the debt (instalments plus the agreement's discount) as money and in words.
QString MontaNovacaoDivida();
// One row for the order, also when the applicant's street is not recorded: the applicant's and
// the guarantor's identity and address, the service's value (the components less the order's two credits) as
// money and in words, the payments.
QString MontaPrestacaoServico();
// One row for the order, also without components, instalments or the applicant's street: the
// company of its destination branch (logo, trade name, CNPJ, address), the issue date from the
// server's clock, vlTotalOS in cents (the component lines less the order's credit, fee credit and
// discount) and in words, the latest due date of its instalments that are not deleted, and the
// applicant's identity ("CPF:" for a natural person, "CNPJ:" otherwise), contacts and address.
QString MontaDuplicata();
// The order's wake messages in their order, with the order number, the deceased's name, birth
// and death dates and the sender's mobile number as shown.
QString MontaMensagensVelorio();

} // namespace exq::supervision
