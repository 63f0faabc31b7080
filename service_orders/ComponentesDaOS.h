#pragma once

// What the components tab writes and reads: the order's lines with what the list shows, the
// plan-fee credit a contract's fee services give a component, and the two user actions that
// change the lines. Adding (the fee credit, the line, the mandatory second line, their union and
// the history) and removing (the credit given back, the line and the rooms given with a package,
// the history) each run in one transaction: a failure leaves the order as it was. The stored
// fee credit is read inside the transaction, never taken from the screen.
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "service_orders/Public.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace exq::service_orders {

// One line of the order as the list shows it.
struct LinhaComponenteOS {
    int idComponenteOs = 0;
    int idComponente = 0;
    int idOs = 0;
    QString nmComponente{};
    int qtComponente = 0;
    Money vlComponente{};
    Money vlDesconto{};
    QString nmUsuarioComissiona{}; // empty when nobody holds the allowance
    QString nmServicoTaxaDoExequorio{};
    bool flUnirComponente = false;
    bool flNaoComissionar = false;
    bool flCustoComissao = false;
    int idServico = 0; // the component's plan service, 0 when none
    int idUsuarioComissiona = 0;
    // The package line that gave this room, 0 when none.
    int Presente = 0;
};

// The order's lines in the order they were stored, and their query (the order's key as :os).
std::vector<LinhaComponenteOS> LinhasDaOS(db::Connection& conn, int idOS);
const QString& SqlLinhasDaOS();
// The statement of LinhasDaOS, for reads sent together (db::ReadsAhead).
db::Connection::Statement LeituraLinhasDaOS(int idOS);

// What the operations read of the order.
struct OrdemDosComponentes {
    int idOS = 0;
    QString cdContrato{};
    bool flAssociado = false; // the order type is a plan member's
    bool flNatural = false;   // natural cause of death
    bool flOSTerceirizada = false;
    QDate dtOS{};
};

// The user who acts, and the server's day.
struct AutorDaAcao {
    int idUsuario = 0;
    int idFilialUsuario = 0;
    QString nmUsuario{}; // the name, not the login
    QDate hoje{};
};

// The deployment's keys the operations test.
struct ChavesDosComponentes {
    int idTipoOSCreditoIntegral = 6; // the type whose credit counts when the death is not natural
    int idComponenteMeioValor = 0;   // the second component that costs half the first one
};

// The credit a fee service of the contract gives the component's plan service: with a natural
// death, for the order type whose band holds the days from three months before the contract
// service's waiting-period date to today; otherwise for the full-credit type. Nothing when no fee
// service of the contract covers that service.
std::optional<Money> CreditoDaTaxa(db::Connection& conn, const OrdemDosComponentes& ordem, int idServico,
                                   const QDate& hoje, const ChavesDosComponentes& chaves);
// How many fee services of the contract cover the plan service.
int TaxasQueCobrem(db::Connection& conn, const QString& cdContrato, int idServico);

// A component chosen with its mandatory second one, when it has one.
struct InclusaoDeComponente {
    ComponenteEscolhido primeiro{};
    std::optional<ComponenteEscolhido> segundo{};
};
struct ResultadoDaInclusao {
    int idPrimeiraLinha = 0;
    int idSegundaLinha = 0;
};
// Stores the lines, the fee credits and the history in one transaction; throws db::DbError (with
// nothing stored) when a step fails.
ResultadoDaInclusao IncluiComponente(db::Connection& conn, const OrdemDosComponentes& ordem, const AutorDaAcao& autor,
                                     const ChavesDosComponentes& chaves, const InclusaoDeComponente& inclusao);

// The unit value of a line: a component with a plan service on an order of another year than the
// server's takes the catalog's previous value; otherwise the free value when given, else the
// catalog's value.
Money ValorUnitario(const ComponenteEscolhido& escolha, const QDate& dtOS, const QDate& hoje);

enum class ResultadoDaExclusao { Excluida, ComMovimento };
// Removes the line, the rooms given with it when it is a package, gives back the fee credit it
// drew (never below zero) and writes the history, in one transaction. A stock movement on any of
// those lines refuses it all.
ResultadoDaExclusao ExcluiComponente(db::Connection& conn, const OrdemDosComponentes& ordem, const AutorDaAcao& autor,
                                     const ChavesDosComponentes& chaves, int idComponenteOs);

} // namespace exq::service_orders
