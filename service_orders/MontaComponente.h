#pragma once

// The rows of the component chooser: the selectable catalog components for its combo, and what
// the discount rules read of the chosen one, for one order (or sale), user, partner and first
// component. The combo reads keys, names and values only; the discount sources of a component
// are read by its key when it is chosen (a catalog holds about a hundred thousand components).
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

// One entry of the combo.
struct ItemComponente {
    int idComponente = 0;
    QString NomeComponente{};
    Money vlComponente{};
    // The name and the value, as the combo shows them (made when shown, not for every entry).
    QString textoCombo() const;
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

// The selectable components, by name then key.
std::vector<ItemComponente> MontaComponente(db::Connection& conn, const FiltroComponentes& filtro);
// Everything the discount rules and the checks read of one component; none when the catalog
// no longer has it.
std::optional<LinhaComponente> DetalheDoComponente(db::Connection& conn, const FiltroComponentes& filtro,
                                                   int idComponente);

// The name and value as the combo shows them: "Urna - 1500,00".
QString TextoDoComponente(const QString& nome, Money valor);

} // namespace exq::service_orders
