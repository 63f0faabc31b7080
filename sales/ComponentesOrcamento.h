#pragma once

// The component lines of a budget: what the list shows, and the two user actions that change
// them. Adding (the fee credit, the line, the mandatory second line and their union) and removing
// (the fee credit given back, the line and the rooms given with it when it is a package) each run
// in one transaction: a step that fails or refuses leaves the budget as it was. The stored fee
// credit is read inside the transaction, never taken from the screen.
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "service_orders/Public.h"

#include <QDate>
#include <QString>
#include <vector>

namespace exq::sales {

// One line as the list shows it.
struct LinhaComponenteOrcamento {
    int idComponenteOrcamento = 0;
    int idComponente = 0;
    int idOrcamento = 0;
    QString nmComponente{};
    int qtComponente = 0;
    Money vlComponente{};
    Money vlDesconto{};
    QString nmUsuarioComissiona{}; // empty when nobody holds the allowance
    QString nmServicoTaxaDoExequorio{};
    bool flUnirComponente = false;
    bool flNaoComissionar = false;
    int idServico = 0; // the component's plan service, 0 when none
    int idUsuarioComissiona = 0;
    // The package line of this budget that gave this room, 0 when none.
    int Presente = 0;
};
std::vector<LinhaComponenteOrcamento> LinhasDoOrcamento(db::Connection& conn, int idOrcamento);

// What the operations read of the budget.
struct OrcamentoDosComponentes {
    int idOrcamento = 0;
    QString cdContrato{};     // empty for a private client
    bool flAssociado = false; // the person is the contract's holder
    QDate hoje{};             // the server's day
    QString nmUsuario{};      // the user's name, for the credit procedure
    int idUsuario = 0;        // the seller when the chooser gives none
    int idComponenteMeioValor = 0;
};

// The plan credit the chooser deducts from a package's value: the full-credit type's credit of
// the contract's single plan services; 0 without services.
Money CreditoDoPlano(db::Connection& conn, const QString& idServicos, int idTipoOSCreditoIntegral);

// Stores the component, and its second one when given, with the fee credits they draw, in one
// transaction; throws db::DbError (with nothing stored) when a step fails.
void IncluiComponente(db::Connection& conn, const OrcamentoDosComponentes& orcamento,
                      const service_orders::ComponenteEscolhido& primeiro,
                      const std::optional<service_orders::ComponenteEscolhido>& segundo);

// Removes the line and the rooms of this budget given with it, and gives back the fee credit it
// drew when the budget has one, in one transaction; throws db::DbError (with nothing changed).
void ExcluiComponente(db::Connection& conn, const OrcamentoDosComponentes& orcamento, int idComponenteOrcamento);

// The fee credit stored on the budget.
Money CreditoTaxaGravado(db::Connection& conn, int idOrcamento);

} // namespace exq::sales
