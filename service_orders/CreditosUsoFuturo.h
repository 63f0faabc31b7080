#pragma once

// The credits of future-use sales: sales a client paid in advance, whose paid amount an order
// takes as a discount. The candidates of an order are the future-use sales of the order itself, of
// its contract or of its applicant's CPF (or CNPJ), not yet taken by any order; a sale's credit is
// the sum paid on its invoices that were not deleted. Taking and giving back a credit each store
// the credit row and the order's discount in one transaction; the discount is read from the order
// inside it, and a sale's credit goes to one order only.
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/SqlValue.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace exq::service_orders {

struct BuscaUsoFuturo {
    int idOS = 0;
    QString cdContrato{}; // empty: the contract does not take part
    QString cpf{};        // the applicant's CPF (digits); empty: not searched
    QString cnpj{};       // searched instead of the CPF when the applicant is a company
    bool pessoaJuridica = false;
};

struct CandidatoUsoFuturo {
    qint64 idVenda = 0;
    QString nmCliente{};
    QString cdVenda{};
    QDateTime dtVenda{};
    Money vlCredito{};
};

// Ordered by the sale's date.
std::vector<CandidatoUsoFuturo> CandidatosUsoFuturo(db::Connection& conn, const BuscaUsoFuturo& busca);
// The candidates' query: one indexed lookup per way of belonging to the order, their union.
struct ConsultaDeCandidatos {
    QString sql{};
    db::SqlParams params{};
};
ConsultaDeCandidatos ConsultaCandidatos(const BuscaUsoFuturo& busca);

// A credit the order took, as its list shows it.
struct CreditoTomado {
    int idRegistro = 0;
    QString cdVenda{};
    QDateTime dtVenda{};
    Money vlCredito{};
    QDateTime dtRegistro{};
    QString nmPessoa{};
};
std::vector<CreditoTomado> CreditosDaOS(db::Connection& conn, int idOS);
// Its statement, for reads sent together (db::ReadsAhead).
db::Connection::Statement LeituraCreditosDaOS(int idOS);

struct AutorDoCredito {
    int idUsuario = 0;
    QString nmLogin{};
};

// Takes the sale's credit for the order and adds it to the order's discount; the new discount.
// Throws db::DbError, with nothing stored, when a step fails (the sale already taken included).
Money AdicionaCreditoUsoFuturo(db::Connection& conn, int idOS, qint64 idVenda, Money credito,
                               const AutorDoCredito& autor);
// Gives the credit back: the row goes and the order's discount loses the credit stored with it;
// the new discount. Throws db::DbError, with nothing changed, when a step fails.
Money RemoveCreditoUsoFuturo(db::Connection& conn, int idOS, int idRegistro, const AutorDoCredito& autor);

} // namespace exq::service_orders
