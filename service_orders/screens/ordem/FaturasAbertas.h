#pragma once

// The notice of a person's open invoices: for each order whose applicant the person (a natural
// person) is, the number of its instalments neither paid nor deleted, one line per order in one
// message.
namespace exq::service_orders {

void AvisaFaturasAbertas(int idPessoa);

} // namespace exq::service_orders
