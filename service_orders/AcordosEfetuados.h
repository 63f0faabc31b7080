#pragma once

// What "Acordos Efetuados" and "Propriedades do Acordo" read: the agreements made for one order,
// one agreement's header and its invoices, and how many of its invoices were paid. Every value is
// bound.

#include "platform/db/Connection.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace exq::service_orders {

// The order's code as the list shows it (trimmed); empty when there is no such order.
QString CodigoDaOS(db::Connection& conexao, int idOS);

// One agreement of the order's list.
struct AcordoEfetuado {
    int idAcordo = 0;
    QDateTime dtAcordo;
    QString dsAcordo;
    QString nmPessoaExecutante; // the executor as a person, else as an employee
    QString nmPessoaCadastro;   // who registered it
    QString dsStatus;           // "Ativo" when it has no status
};

// The order's agreements by date.
QList<AcordoEfetuado> MontaAcordos(db::Connection& conexao, int idOS);

// The header of one agreement. The manager, GEARE and superintendent are empty when the
// agreement names none.
struct PropriedadesAcordo {
    int idAcordo = 0;
    QDateTime dtAcordo;
    QString dsAcordo;
    QString nmExecutante; // the employee's name first, else the person's
    QString nmGerente;
    QString nmGeare;
    QString nmSuperintendente;
    Money vlDesconto;
};

std::optional<PropriedadesAcordo> LePropriedadesAcordo(db::Connection& conexao, int idAcordo);

// One invoice of an agreement: the agreement's due date and value beside the invoice's own.
struct FaturaDoAcordo {
    int idFatura = 0;
    QString cdReferencia;
    QDate dtVencimento; // as agreed
    Money vlFaturaAcordo;
    QDate dtVencimentoOriginal;
    Money vlFatura;
    QDateTime dtPago;              // invalid when unpaid
    std::optional<Money> vlPago{}; // empty when unpaid
    QString dsJustificativa;
    bool flExcluida = false;
};

// The agreement's invoices by reference.
QList<FaturaDoAcordo> FaturasDoAcordo(db::Connection& conexao, int idAcordo);

// How many of the agreement's invoices hold a payment, cancelled ones included.
int FaturasPagasDoAcordo(db::Connection& conexao, int idAcordo);

// Deletes the agreement through `procedimento` (sssExcluiAcordoOS, or one that answers as it
// does) in a transaction of its own, committed only when it answers 1. Empty on success; else
// the error to show, its transaction undone: each answer -1 to -4 its step, any other the answer
// itself, a failure of the call its text.
QString ExcluiAcordoOS(db::Connection& conexao, int idOS, int idAcordo, int idPessoa, const QString& nmLogin,
                       const QString& procedimento);

} // namespace exq::service_orders
