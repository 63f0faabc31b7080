#pragma once

// The rows of the component chooser: the selectable catalog components with what the discount
// rules read of them, for one order (or sale), user, partner and first component, in one query.
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace exq::service_orders {

struct LinhaComponente {
    int idComponente = 0;
    QString NomeComponente{};
    QString textoCombo{}; // the name and the value, as the combo shows them
    Money vlComponente{};
    std::optional<Money> vlAntigo{};
    std::optional<int> idServico{};
    bool flNotificaNAFE = false, flDescontoLiberado = false, flPlano = false, flDescontoValor = false,
         flValorLivre = false, flNaoComissionar = false, flPacote = false, flPossuiSegundoComponente = false,
         flComponenteUnico = false, flCustoComissao = false, flLimitaTranslado = false;
    int nnQtdDe = 0, nnQtdAte = 0;
    int QtdComponenteUnico = 0; // lines of this component already in the order or sale (unique ones only)
    // Discount numbers in hundredths, as the catalog stores them.
    qint64 prDescontoServico = 0, prDescontoPacote = 0, prDescontoSegundoComponente = 0, prDescontoParceiro = 0;
    std::optional<qint64> prDescontoGrupo{}; // the largest of the user's groups; none without a row
};

struct FiltroComponentes {
    int idOS = 0;           // > 0: an order
    int idVenda = 0;        // with idOS <= 0: a sale
    QList<int> servicos{};  // the contract's plan services
    bool alteracao = false; // deactivated components stay (the line exists)
    bool segundoComponente = false;
    int idPrimeiroComponente = 0; // in second-component mode: only its second components
    int idParceiro = -1;
    int idComponentePacote = 0;
    int idUsuario = 0;
};

// The keys of a comma-separated list ("3, 7,9"); pieces that are not whole numbers are left out.
QList<int> ChavesDeServicos(const QString& idServicos);

std::vector<LinhaComponente> MontaComponente(db::Connection& conn, const FiltroComponentes& filtro);

// The name and value as the combo shows them: "Urna - 1500,00".
QString TextoDoComponente(const QString& nome, Money valor);

} // namespace exq::service_orders
