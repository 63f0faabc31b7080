#pragma once

// The save of a debt agreement on a service order, apart from screens: in one transaction the
// boletos of the order's open instalments are cancelled, the agreement is written in place of
// those instalments (SPIfunAcordoOS2), each listed instalment becomes an invoice of the order
// and of the agreement, and the order's history and collection history get their lines. The
// boletos of the new instalments are generated after the commit, since a generator may call
// the bank over the network.

#include "bank_collection/Public.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "service_orders/BoletosDasParcelas.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace exq::service_orders {

// One listed instalment, in list order (the down payment, when there is one, first).
struct ParcelaAGravar {
    QDate dtVencimento;
    Money vlFatura;
    int idFormaPagamento = 0;
};

// What the agreement screen saves.
struct AcordoAGravar {
    int idOS = 0;
    QDateTime dtAcordo;
    QString dsAcordo;
    QString dsObservacao;
    int idUsuario = 0; // who registers it
    QString nmLogin;
    int idFuncionarioExecutante = 0;
    int idFilialExecutante = 0;
    int idUsuarioGerente = 0;
    Money vlTotalAberto; // the open total the instalments were split from, as the screen read it
    Money vlDesconto;
    QList<ParcelaAGravar> parcelas;
};

// An instalment as written: its invoice, reference and whether its payment form takes a boleto
// (the form's name holds "BOLETO").
struct ParcelaGravada {
    int idFatura = 0;
    QString cdReferencia;
    bool boleto = false;
};

struct AcordoGravado {
    int idAcordo = 0;
    QList<ParcelaGravada> parcelas;
};

// The history line of the order and the prefix of the collection history's line.
inline const QString kHistoricoAcordoOS = QStringLiteral("Acordo de OS");

// Writes the agreement, all of it or nothing: throws db::DbError with the reason in words the
// user reads when the instalments add up to anything but the open total less the discount,
// when the order's open instalments changed since the screen read them (another save, a
// payment), when the order has an agreement already, or when any procedure refuses. The
// reference of the i-th instalment is i in three digits or more ("001"); a form that numbers
// its documents continues the order's highest number, read once, or starts at the order's key
// followed by "001".
AcordoGravado GravaAcordoOS(db::Connection& conexao, const AcordoAGravar& acordo);

using FalhaBoletoAcordo = FalhaDeBoleto;

// Generates the boletos of the written instalments whose form takes one (GeraBoletosPelaFilial).
// Call it after the save has committed.
QList<FalhaBoletoAcordo> GeraBoletosDoAcordo(db::Connection& conexao, const AcordoGravado& acordo, int idFilialDestino,
                                             boleto::BoletoArguments pagador);

} // namespace exq::service_orders
