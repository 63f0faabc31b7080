/*
 * Lists, adds and removes the component lines of a budget, and keeps the budget's stored fee
 * credit in step with them. Adding a covered component raises that credit and removing one lowers
 * it, always as a new total computed from the stored one. Both operations run in one transaction,
 * and their procedure calls go through a helper that throws on a refusal, so lines and credit
 * change together or not at all. The budget must have been saved before a component is added,
 * because the lines carry its key.
 */
#include "sales/ComponentesOrcamento.h"

#include "platform/app/IntegerSetting.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "sales/Orcamentos.h"

namespace exq::sales {

namespace {

using service_orders::ComponenteEscolhido;

// The package line of the same budget whose component gives this line's component as a room.
const QString kPresente = QStringLiteral(
    "COALESCE((SELECT MIN(P.idComponenteOrcamento) FROM funDescontoComponente D"
    " JOIN funComponenteOrcamento P ON P.idOrcamento = CO.idOrcamento AND P.idComponente = D.idComponente"
    " JOIN funComponente CP ON CP.idComponente = P.idComponente AND CP.flPacote = 1"
    " WHERE D.idComponenteSala = CO.idComponente AND P.idComponenteOrcamento <> CO.idComponenteOrcamento), 0)");

// A step of an operation in one transaction: a refusal fails it all.
void executa(db::StoredProc& sp)
{
    sp.ExecProc();
    if (sp.Retorno() == -1)
        throw db::DbError(QStringLiteral("O procedimento %1 não gravou o que lhe foi pedido.").arg(sp.name()));
}

// Stores the new total, not an increment, so callers read the stored credit first and do the sum
// themselves.
void gravaCreditoTaxa(db::Connection& conn, const OrcamentoDosComponentes& o, Money valor)
{
    db::StoredProc sp(conn, QString::fromLatin1(kSPUfunOrcamento_vlCreditoTaxaDoExequorio));
    sp.setParam(QStringLiteral("@idOrcamento"), o.idOrcamento)
        .setParam(QStringLiteral("@nmUsuarioConectado"), o.nmUsuario)
        .setParam(QStringLiteral("@vlCreditoTaxaDoExequorio"), QVariant::fromValue(valor));
    executa(sp);
}

// The fee credit a contract's fee service gives the component's plan service, by the days from
// three months before the contract service's waiting period.
std::optional<Money> creditoDaTaxa(db::Connection& conn, const OrcamentoDosComponentes& o, int idServico)
{
    service_orders::OrdemDosComponentes ordem;
    ordem.cdContrato = o.cdContrato;
    ordem.flNatural = true;
    return service_orders::CreditoDaTaxa(conn, ordem, idServico, o.hoje, {});
}

// The holder's covered component adds its fee credit to the budget's; true when it did.
bool somaCreditoTaxa(db::Connection& conn, const OrcamentoDosComponentes& o, const ComponenteEscolhido& escolha)
{
    // False when the component has no plan service, the budget's person is not an associate, or no
    // credit is found. A credit of zero that was found still counts as cover and gives true.
    if (!escolha.idServico || !o.flAssociado)
        return false;
    const std::optional<Money> credito = creditoDaTaxa(conn, o, *escolha.idServico);
    if (!credito)
        return false;
    // With 30.00 stored and a credit of 50.00, 80.00 is written. Reading and writing are separate
    // steps, so this belongs inside the caller's transaction; a second component added there
    // starts from the 80.00.
    gravaCreditoTaxa(conn, o, CreditoTaxaGravado(conn, o.idOrcamento) + *credito);
    return true;
}

// Writes one line with the value and discount the caller has already decided; those inside escolha
// are not looked at here. With unir the line is marked as joined to another.
void insereLinha(db::Connection& conn, const OrcamentoDosComponentes& o, const ComponenteEscolhido& escolha,
                 Money valor, Money desconto, bool unir)
{
    // A line without seller is credited to the user who adds it.
    const int vendedor = escolha.idUsuarioCadastro >= 1 ? escolha.idUsuarioCadastro : o.idUsuario;
    // The branch credited with the sale is that of the seller's user row, which need not be the
    // branch of the user adding the line. Without a seller, both seller fields and the branch go
    // empty.
    const QVariant filialVenda =
        vendedor >= 1
            ? conn.scalar(QStringLiteral("SELECT idFilial FROM segUsuario WHERE idPessoa = :p"), {{":p", vendedor}})
            : QVariant();
    db::StoredProc sp(conn, QString::fromLatin1(kSPIfunComponenteOrcamento));
    // A quantity of zero or less is stored as 1, and a commission that is not above zero is stored
    // as empty.
    sp.setParam(QStringLiteral("@idOrcamento"), o.idOrcamento)
        .setParam(QStringLiteral("@idComponente"), escolha.idComponente)
        .setParam(QStringLiteral("@qtComponente"), escolha.Quantidade > 0 ? escolha.Quantidade : 1)
        .setParam(QStringLiteral("@vlComponente"), QVariant::fromValue(valor))
        .setParam(QStringLiteral("@vlDesconto"), QVariant::fromValue(desconto))
        .setParam(QStringLiteral("@idMovimento"), QVariant())
        .setParam(QStringLiteral("@vlComissao"),
                  escolha.vlComissao > Money() ? QVariant::fromValue(escolha.vlComissao) : QVariant())
        .setParam(QStringLiteral("@idUsuarioComissiona"), vendedor >= 1 ? QVariant(vendedor) : QVariant())
        .setParam(QStringLiteral("@vlRateio"), QVariant())
        .setParam(QStringLiteral("@idServicoTaxaDoExequerio"), QVariant())
        .setParam(QStringLiteral("@flUnirComponente"), unir)
        .setParam(QStringLiteral("@idUsuarioVenda"), vendedor >= 1 ? QVariant(vendedor) : QVariant())
        .setParam(QStringLiteral("@idFilialVenda"), filialVenda);
    executa(sp);
}

} // namespace

// Outer joins keep the lines that have no seller or no fee service. A key of zero or less means a
// budget not yet saved, which has no lines and is not queried.
std::vector<LinhaComponenteOrcamento> LinhasDoOrcamento(db::Connection& conn, int idOrcamento)
{
    std::vector<LinhaComponenteOrcamento> linhas;
    if (idOrcamento <= 0)
        return linhas;
    db::Query q(conn,
                QStringLiteral("SELECT CO.idComponenteOrcamento, CO.idComponente, CO.idOrcamento, CO.qtComponente, "
                               "CO.vlComponente, CO.vlDesconto, CO.idUsuarioComissiona, CO.flUnirComponente, "
                               "C.nmComponente, C.flNaoComissionar, C.idServico, P.nmPessoa AS nmVendedor, "
                               "S.dsServico AS nmServicoTaxaDoExequorio, ") +
                    kPresente +
                    QStringLiteral(" AS Presente FROM funComponenteOrcamento CO "
                                   "JOIN vwComponente C ON C.idComponente = CO.idComponente "
                                   "LEFT JOIN segUsuario U ON U.idPessoa = CO.idUsuarioComissiona "
                                   "LEFT JOIN tbgPessoa P ON P.idPessoa = U.idPessoa "
                                   "LEFT JOIN cntServico S ON S.idServico = CO.idServicoTaxaDoExequerio "
                                   "WHERE CO.idOrcamento = :orc ORDER BY CO.idComponenteOrcamento"),
                {{":orc", idOrcamento}});
    while (q.next()) {
        LinhaComponenteOrcamento l;
        l.idComponenteOrcamento = static_cast<int>(q.integer(QStringLiteral("idComponenteOrcamento")));
        l.idComponente = static_cast<int>(q.integer(QStringLiteral("idComponente")));
        l.idOrcamento = static_cast<int>(q.integer(QStringLiteral("idOrcamento")));
        l.nmComponente = q.text(QStringLiteral("nmComponente")).trimmed();
        l.qtComponente = static_cast<int>(q.integer(QStringLiteral("qtComponente")));
        l.vlComponente = q.money(QStringLiteral("vlComponente"));
        l.vlDesconto = q.money(QStringLiteral("vlDesconto"));
        l.nmUsuarioComissiona = q.text(QStringLiteral("nmVendedor")).trimmed();
        l.nmServicoTaxaDoExequorio = q.text(QStringLiteral("nmServicoTaxaDoExequorio")).trimmed();
        l.flUnirComponente = db::asBool(q.value(QStringLiteral("flUnirComponente")));
        l.flNaoComissionar = db::asBool(q.value(QStringLiteral("flNaoComissionar")));
        l.idServico = static_cast<int>(q.integer(QStringLiteral("idServico")));
        l.idUsuarioComissiona = static_cast<int>(q.integer(QStringLiteral("idUsuarioComissiona")));
        // The key of the package line that brings this component as a room, or 0 when none does.
        // If several packages of the budget bring it, the lowest line key is taken.
        // ExcluiComponente relies on it to remove the rooms along with their package.
        l.Presente = static_cast<int>(q.integer(QStringLiteral("Presente")));
        linhas.push_back(l);
    }
    return linhas;
}

// Takes the lowest credit among the listed services that are marked flUnico for this order type:
// with 200.00 and 150.00 the result is 150.00. No match gives zero. A text without any key returns
// before the query, which would otherwise have an empty IN list.
Money CreditoDoPlano(db::Connection& conn, const QString& idServicos, int idTipoOSCreditoIntegral)
{
    const QList<int> servicos = exq::integerList(idServicos);
    if (servicos.isEmpty())
        return Money();
    return db::asMoney(conn.scalar(
        QStringLiteral("SELECT COALESCE(MIN(O.vlCredito), 0) FROM funServicoTipoOS O "
                       "JOIN cntServico S ON S.idServico = O.idServico "
                       "WHERE O.idTipoOS = :tipo AND S.flUnico = 1 AND O.idServico IN (:servicos)"),
        {{":tipo", idTipoOSCreditoIntegral}, {":servicos", QVariant::fromValue(db::SqlList::of(servicos))}}));
}

Money CreditoTaxaGravado(db::Connection& conn, int idOrcamento)
{
    return db::asMoney(conn.scalar(
        QStringLiteral("SELECT COALESCE(vlCreditoTaxaDoExequorio, 0) FROM funOrcamento WHERE idOrcamento = :orc"),
        {{":orc", idOrcamento}}));
}

// Adds one component, or two that are joined. For each one the credit is raised before its line is
// written, and the joining comes last because it is given the budget and the first component, not
// line keys, and so needs both lines in place.
void IncluiComponente(db::Connection& conn, const OrcamentoDosComponentes& orcamento,
                      const ComponenteEscolhido& primeiro, const std::optional<ComponenteEscolhido>& segundo)
{
    if (orcamento.idOrcamento <= 0)
        throw db::DbError(QStringLiteral("Salve o orçamento para inserir componentes."));
    db::Transaction tx(conn);
    // A covered component is stored without discount: the fee credit pays it.
    const Money desconto = somaCreditoTaxa(conn, orcamento, primeiro) ? Money() : primeiro.Desconto;
    // The current price applies, or the free value when one was typed.
    const Money valor = primeiro.ValorLivre > Money() ? primeiro.ValorLivre : primeiro.vlComponente;
    insereLinha(conn, orcamento, primeiro, valor, desconto, false);
    if (segundo) {
        somaCreditoTaxa(conn, orcamento, *segundo);
        // The half-value component takes its amounts from the first line as stored, not from its
        // own price. If the first costs 100.00 but a free value of 80.00 was typed, the 80.00 is
        // halved; if the first was covered, its discount is already zero here.
        const bool meioValor = segundo->idComponente == orcamento.idComponenteMeioValor;
        // The second component never takes its free value.
        insereLinha(conn, orcamento, *segundo,
                    meioValor ? service_orders::carencia::Metade(valor) : segundo->vlComponente,
                    meioValor ? service_orders::carencia::Metade(desconto) : segundo->Desconto, true);
        db::StoredProc unir(conn, QString::fromLatin1(kSPUfunComponenteOrcamentoUnir));
        unir.setParam(QStringLiteral("@idComponente"), primeiro.idComponente)
            .setParam(QStringLiteral("@flAtualizaValor"), meioValor)
            .setParam(QStringLiteral("@idOrcamento"), orcamento.idOrcamento)
            .setParam(QStringLiteral("@flUnir"), true);
        executa(unir);
    }
    tx.commit();
}

// Removes a line together with the rooms it brought as a package, after lowering the budget's
// credit by what the line's plan service gives. The lines are read inside the transaction, so the
// decision rests on the budget as it stands and not on what a screen shows.
void ExcluiComponente(db::Connection& conn, const OrcamentoDosComponentes& orcamento, int idComponenteOrcamento)
{
    db::Transaction tx(conn);
    std::vector<int> removidas;
    int idServico = 0;
    for (const LinhaComponenteOrcamento& l : LinhasDoOrcamento(conn, orcamento.idOrcamento)) {
        if (l.idComponenteOrcamento == idComponenteOrcamento) {
            removidas.insert(removidas.begin(), l.idComponenteOrcamento);
            idServico = l.idServico;
        } else if (l.Presente == idComponenteOrcamento) {
            removidas.push_back(l.idComponenteOrcamento);
        }
    }
    if (removidas.empty() || removidas.front() != idComponenteOrcamento)
        throw db::DbError(QStringLiteral("O componente já não está no orçamento."));
    // The credit is touched only when the budget has a contract, the chosen line has a plan
    // service, something is stored and some fee covers that service.
    if (!orcamento.cdContrato.trimmed().isEmpty() && idServico > 0) {
        const Money atual = CreditoTaxaGravado(conn, orcamento.idOrcamento);
        if (atual > Money() && service_orders::TaxasQueCobrem(conn, orcamento.cdContrato, idServico) > 0) {
            // The credit is computed anew for orcamento.hoje, so it can differ from what was added
            // with the line; hence the floor below. With 80.00 stored and 50.00 computed, 30.00
            // remains; with 40.00 stored, the result of -10.00 becomes zero. Where no credit is
            // found the stored one stays as it is.
            const Money resto = atual - creditoDaTaxa(conn, orcamento, idServico).value_or(Money());
            // A credit never falls below zero.
            gravaCreditoTaxa(conn, orcamento, resto > Money() ? resto : Money());
        }
    }
    // The chosen line goes first, then its rooms. A refusal at any of them throws before the
    // commit, which also undoes the new credit.
    for (int id : removidas) {
        db::StoredProc sp(conn, QString::fromLatin1(kSPDfunComponenteOrcamento));
        sp.setParam(QStringLiteral("@idComponenteOrcamento"), id);
        executa(sp);
    }
    tx.commit();
}

} // namespace exq::sales
