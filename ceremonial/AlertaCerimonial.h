#pragma once

// The ceremonies coming up at a branch: the ceremonial components (and sub-components) of its
// orders and of the sales tied to them whose ceremony falls within the component's warning lead.
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace exq::ceremonial {

// One row of the alert: the order, its deceased, the component, the date of death and of the
// ceremony (the date of death plus the execution time less one day), and the days from today
// to the ceremony.
struct CerimonialProximo {
    QString cdOS;
    QString nmPessoa;
    QString nmComponente;
    QDate dtFalecimento;
    QDate dtCerimonial;
    int QtdDias = 0;
    bool operator==(const CerimonialProximo&) const = default;
};

// The range of dates of death that can give a row today (from the catalog's execution times and
// warning leads); empty when no ceremonial component warns at all.
struct FaixaFalecimento {
    QDate desde;
    QDate ate;
};
std::optional<FaixaFalecimento> FaixaDeFalecimento(exq::db::Connection& db, const QDate& hoje);
// The alert's query and its values, for the branch and the server's date.
QString SqlCerimoniaisProximos(const exq::db::Connection& db);
exq::db::SqlParams ParametrosCerimoniaisProximos(int idFilial, const QDate& hoje, const FaixaFalecimento& faixa);
// The rows, nearest ceremony first; a component found both as a component and as a
// sub-component of one order gives one row.
QList<CerimonialProximo> CerimoniaisProximos(exq::db::Connection& db, int idFilial, const QDate& hoje);

// The main window's check: shows "OS's / Cerimoniais" when the user's branch has rows.
void VerificaAlertaCerimonial();

} // namespace exq::ceremonial
