#pragma once

// The arithmetic of a plan member's order: when the deceased's waiting period ("carência")
// began, how many days have elapsed since, which band of days a rule's row covers, whether a
// waiting period counts as recent for a defaulting contract, which credit column the order's
// year reads, and the credit decided from the contract's situation. Pure functions: the server's
// clock is passed in, money is exact.
#include "platform/db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>

namespace exq::service_orders::carencia {

// The start of a waiting period of `dias` days ending on `fim`: a multiple of 30 days counts
// back whole calendar months (180 days before 15/08/2024 is 15/02/2024), any other number
// counts back days.
QDate Inicio(const QDate& fim, int dias);

// Whole days from the start of the waiting period to the server's day (negative while the start
// lies ahead).
int DiasDecorridos(const QDate& inicio, const QDateTime& agora);

// A row's band of elapsed days, both ends included; a missing end (Null) matches nothing.
bool NaFaixa(int decorridos, const QVariant& de, const QVariant& ate);

// A waiting period that ended at most 45 days before the server's day, or ends later: the credit
// of a defaulting contract is then halved.
bool CarenciaRecente(const QDate& fimDaCarencia, const QDate& hoje);

// A concluded waiver with one of the reduced-credit motives, whose dependant is still within its
// waiting period (it ends after the server's date and time).
bool DispensaEmCarencia(int idMotivo, const QList<int>& motivos, const QDateTime& fimDaCarencia,
                        const QDateTime& agora);

// The order's year reads the current credit when it is the server's year, else the old one.
bool UsaCreditoAtual(int anoDaOS, int anoDoServidor);
// The credit follows a change of type only for an order of the server's year or the year before;
// older orders keep the credit they have.
bool CreditoAcompanhaTipo(int anoDaOS, int anoDoServidor);

// Half of a credit, rounded to the cent (half a cent up).
exq::Money Metade(exq::Money credito);

// What the contract's situation makes of the credit: half of the type-6 credit, with the type
// the list moves to, for a defaulting contract within its waiting period or a dependant under a
// waiver; else the credit of the chosen type.
struct Credito {
    exq::Money valor;
    // The type the list moves to; 0 when it stays.
    int tipoOS = 0;
};
struct SituacaoDoContrato {
    bool inadimplenteNaCarencia = false;
    bool dispensaEmCarencia = false;
};
struct TiposDoCredito {
    int integral = 6;      // the full credit's type, halved in the two cases
    int inadimplente = 10; // the type of a defaulting contract
    int dispensa = 12;     // the type of a dependant under a waiver
};
Credito DecideCredito(const SituacaoDoContrato& situacao, exq::Money doTipo, exq::Money doTipoIntegral,
                      const TiposDoCredito& tipos = {});

} // namespace exq::service_orders::carencia
