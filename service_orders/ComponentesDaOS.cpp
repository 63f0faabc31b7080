/*
 * Reads, adds and removes the component lines of a service order and keeps the order's stored fee
 * credit in step with them. Adding first settles the credit, because that decides the first
 * component's discount, then inserts one or two lines, each with a history entry. Removing gathers
 * the line and the room lines that depend on it, refuses if one of them has a movement, lowers the
 * credit and only then deletes. Both run in one transaction that is committed as the last step, so
 * lines, history and credit change together.
 */
#include "service_orders/ComponentesDaOS.h"

#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Carencia.h"
#include "service_orders/Procedimento.h"
#include "service_orders/TotaisOS.h"

namespace exq::service_orders {

namespace {

// The package line of the same order whose component gives this line's component as a room, looked
// up from the room's side of the discounts (few rows) to the order's lines by (order, component).
const QString kPresente =
    QStringLiteral("COALESCE((SELECT MIN(P.idComponenteOs) FROM funDescontoComponente D"
                   " JOIN funComponenteOS P ON P.idOS = CO.idOS AND P.idComponente = D.idComponente"
                   " JOIN funComponente CP ON CP.idComponente = P.idComponente AND CP.flPacote = 1"
                   " WHERE D.idComponenteSala = CO.idComponente AND P.idComponenteOs <> CO.idComponenteOs), 0)");

// Runs on the caller's connection, so the entry belongs to the same transaction as the change it
// describes. Callers run it after the line's own procedure has gone through.
void historico(db::Connection& conn, int idOS, const AutorDaAcao& autor, const QString& texto)
{
    db::StoredProc sp(conn, QString::fromLatin1(kSPIfunHistoricoOs2));
    sp.setParam(QStringLiteral("@dsHistorico"), texto)
        .setParam(QStringLiteral("@idOs"), idOS)
        .setParam(QStringLiteral("@idPessoa"), autor.idUsuario);
    ExecutaOuFalha(sp);
}

// A null credit reads as 0, so callers can add to it or subtract from it directly.
Money creditoTaxaGravado(db::Connection& conn, int idOS)
{
    return db::asMoney(conn.scalar(
        QStringLiteral("SELECT COALESCE(vlCreditoTaxaDoExequorio, 0) FROM funOS WHERE idOS = :os"), {{":os", idOS}}));
}

// Takes the order's new total, not the amount to add. The caller reads the stored total first, so
// passing only a component's credit would lose what earlier components had added.
void gravaCreditoTaxa(db::Connection& conn, int idOS, const AutorDaAcao& autor, Money valor)
{
    db::StoredProc sp(conn, QString::fromLatin1(kSPUfunOS_vlCreditoTaxaDoExequorio));
    sp.setParam(QStringLiteral("@idOS"), idOS)
        .setParam(QStringLiteral("@vlCreditoTaxaDoExequorio"), QVariant::fromValue(valor))
        .setParam(QStringLiteral("@nmUsuarioConectado"), autor.nmUsuario);
    ExecutaOuFalha(sp);
}

// The fee credit of a covered component on a member's order is added to the order's; true when it
// was.
bool somaCreditoTaxa(db::Connection& conn, const OrdemDosComponentes& ordem, const AutorDaAcao& autor,
                     const ChavesDosComponentes& chaves, const ComponenteEscolhido& escolha)
{
    // Only a component with a service, on an order with flAssociado set, can be covered; the
    // contract is not queried for the others.
    if (!escolha.idServico || !ordem.flAssociado)
        return false;
    const std::optional<Money> credito = CreditoDaTaxa(conn, ordem, *escolha.idServico, autor.hoje, chaves);
    // No value means that no fee covers the service. A covering fee whose credit is 0 still goes
    // on and returns true, so the first component loses its discount in that case too.
    if (!credito)
        return false;
    // The total is read again on each call, so two covered components of one inclusion add up:
    // from 0, credits of 200 and 150 leave 200 and then 350.
    gravaCreditoTaxa(conn, ordem.idOS, autor, creditoTaxaGravado(conn, ordem.idOS) + *credito);
    return true;
}

// Inserts one line, records it in the history and returns the key the procedure gives back. The
// value and the discount come already decided by the caller; the seller, the branch and the
// quantity are settled here.
int insereLinha(db::Connection& conn, const OrdemDosComponentes& ordem, const AutorDaAcao& autor,
                const ComponenteEscolhido& escolha, Money valor, Money desconto, bool unir, int idEmpresaParceira)
{
    const int vendedor = escolha.idUsuarioCadastro;
    QVariant filialVenda = autor.idFilialUsuario;
    // The sale belongs to the seller's branch when a seller was chosen (a key of 1 or more),
    // otherwise to the branch of the user at work.
    if (vendedor >= 1)
        filialVenda =
            conn.scalar(QStringLiteral("SELECT idFilial FROM segUsuario WHERE idPessoa = :p"), {{":p", vendedor}});
    db::StoredProc sp(conn, QString::fromLatin1(kSPIfunComponenteOs2));
    // A quantity of 0 or less is stored as 1. Without a seller, the commissioned user stays null
    // while the sale goes to the current user: with seller 0 and user 7, @idUsuarioComissiona is
    // null and @idUsuarioVenda is 7. A commission or partner company that is not above zero is
    // stored as null too, not as 0.
    sp.setParam(QStringLiteral("@idComponente"), escolha.idComponente)
        .setParam(QStringLiteral("@idOS"), ordem.idOS)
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
        .setParam(QStringLiteral("@idUsuarioVenda"), vendedor >= 1 ? vendedor : autor.idUsuario)
        .setParam(QStringLiteral("@idFilialVenda"), filialVenda)
        .setParam(QStringLiteral("@idEmpresaParceira"),
                  idEmpresaParceira > 0 ? QVariant(idEmpresaParceira) : QVariant());
    ExecutaOuFalha(sp);
    historico(conn, ordem.idOS, autor, QStringLiteral("INCLUSÃO DE COMPONENTE: ") + escolha.NomeComponente);
    return sp.output(QStringLiteral("@idComponenteOs")).toInt();
}

} // namespace

// The component's name is the one vwComponente gives, read from its item or plan service.
const QString& SqlLinhasDaOS()
{
    // The left joins keep a line that has no item, service, seller or fee service; an inner join
    // there would drop it from the list. Presente is the lowest key of a package line that gives
    // this component as a room, or 0 when there is none.
    static const QString sql =
        QStringLiteral("SELECT CO.idComponenteOs, CO.idComponente, CO.idOS, CO.qtComponente, CO.vlComponente, "
                       "CO.vlDesconto, CO.idUsuarioComissiona, CO.flUnirComponente, "
                       "COALESCE(I.nmItem, SC.dsServico) AS nmComponente, C.flNaoComissionar, C.flCustoComissao, "
                       "C.idServico, P.nmPessoa AS nmVendedor, S.dsServico AS nmServicoTaxaDoExequorio, ") +
        kPresente +
        QStringLiteral(" AS Presente "
                       "FROM funComponenteOS CO "
                       "JOIN funComponente C ON C.idComponente = CO.idComponente "
                       "LEFT JOIN estItem I ON I.idItem = C.idItem "
                       "LEFT JOIN cntServico SC ON SC.idServico = C.idServico "
                       "LEFT JOIN segUsuario U ON U.idPessoa = CO.idUsuarioComissiona "
                       "LEFT JOIN tbgPessoa P ON P.idPessoa = U.idPessoa "
                       "LEFT JOIN cntServico S ON S.idServico = CO.idServicoTaxaDoExequerio "
                       "WHERE CO.idOS = :os ORDER BY CO.idComponenteOs");
    return sql;
}

// Gives the statement without running it. LinhasDaOS runs this same one, so its column names must
// keep matching those looked up there.
db::Connection::Statement LeituraLinhasDaOS(int idOS)
{
    return {SqlLinhasDaOS(), {{":os", idOS}}};
}

// Gives the lines in the order of their keys, and an empty list for an order without lines.
std::vector<LinhaComponenteOS> LinhasDaOS(db::Connection& conn, int idOS)
{
    std::vector<LinhaComponenteOS> linhas;
    const db::Connection::Statement leitura = LeituraLinhasDaOS(idOS);
    db::Query q(conn, leitura.sql, leitura.params);
    // Each column's place is looked up once, not on every line.
    const QSqlRecord colunas = q.record();
    // The lookup gives -1 for an unknown name. Throwing here, before the first row, reports a
    // column missing from the query even when the order has no lines.
    const auto coluna = [&colunas](const char* nome) {
        const int i = colunas.indexOf(QLatin1String(nome));
        if (i < 0)
            throw db::DbError(QStringLiteral("A consulta não tem a coluna %1.").arg(QLatin1String(nome)));
        return i;
    };
    const int cIdComponenteOs = coluna("idComponenteOs"), cIdComponente = coluna("idComponente"),
              cIdOS = coluna("idOS"), cNome = coluna("nmComponente"), cQuantidade = coluna("qtComponente"),
              cValor = coluna("vlComponente"), cDesconto = coluna("vlDesconto"), cVendedor = coluna("nmVendedor"),
              cServicoTaxa = coluna("nmServicoTaxaDoExequorio"), cUnir = coluna("flUnirComponente"),
              cNaoComissionar = coluna("flNaoComissionar"), cCusto = coluna("flCustoComissao"),
              cServico = coluna("idServico"), cComissiona = coluna("idUsuarioComissiona"),
              cPresente = coluna("Presente");
    // Both readers work on the query's current row, so they hold good only after next() has
    // returned true. A null text becomes an empty one.
    const auto texto = [&q](int c) {
        const QVariant v = q.value(c);
        return db::isNull(v) ? QString() : v.toString().trimmed();
    };
    // A null key becomes 0, so in the result 0 stands for no service or no seller.
    const auto inteiro = [&q](int c) {
        const QVariant v = q.value(c);
        return db::isNull(v) ? 0 : v.toInt();
    };
    while (q.next()) {
        LinhaComponenteOS l;
        l.idComponenteOs = inteiro(cIdComponenteOs);
        l.idComponente = inteiro(cIdComponente);
        l.idOs = inteiro(cIdOS);
        l.nmComponente = texto(cNome);
        l.qtComponente = inteiro(cQuantidade);
        l.vlComponente = db::asMoney(q.value(cValor));
        l.vlDesconto = db::asMoney(q.value(cDesconto));
        l.nmUsuarioComissiona = texto(cVendedor);
        l.nmServicoTaxaDoExequorio = texto(cServicoTaxa);
        l.flUnirComponente = db::asBool(q.value(cUnir));
        l.flNaoComissionar = db::asBool(q.value(cNaoComissionar));
        l.flCustoComissao = db::asBool(q.value(cCusto));
        l.idServico = inteiro(cServico);
        l.idUsuarioComissiona = inteiro(cComissiona);
        l.Presente = inteiro(cPresente);
        linhas.push_back(l);
    }
    return linhas;
}

// Finds the credit of the contract's fee that covers the service. The rows come by contract
// service and then by order type, and the first that fits gives the credit; credits are not
// summed. No value means not covered, which callers tell apart from a credit of 0.
std::optional<Money> CreditoDaTaxa(db::Connection& conn, const OrdemDosComponentes& ordem, int idServico,
                                   const QDate& hoje, const ChavesDosComponentes& chaves)
{
    if (ordem.cdContrato.trimmed().isEmpty())
        return std::nullopt;
    db::Query q(conn,
                QStringLiteral("SELECT COALESCE(ST.vlCredito, 0) AS vlCredito, ST.idTipoOS, SC.dtCarencia, "
                               "T.qtDiasCarenciaDe, T.qtDiasCarenciaAte "
                               "FROM cntContrato C "
                               "JOIN cntServicoContrato SC ON SC.idContrato = C.idContrato "
                               "JOIN cntServico S ON S.idServico = SC.idServico AND S.flTaxaDoExequorio = 1 "
                               "JOIN cntServicoTaxaDoExequorio TX ON TX.idServicoTaxa = S.idServico "
                               "JOIN funServicoTipoOS ST ON ST.idServico = S.idServico "
                               "JOIN funTipoOS T ON T.idTipoOS = ST.idTipoOS AND COALESCE(T.flDesativado, 0) = 0 "
                               "WHERE C.cdContrato = :cd AND TX.idServico = :servico "
                               "ORDER BY SC.idServicoContrato, ST.idServicoTipoOS"),
                {{":cd", ordem.cdContrato.trimmed()}, {":servico", idServico}});
    while (q.next()) {
        // With flNatural set, a row is chosen by the days counted from its waiting date; otherwise
        // only the row of the full-credit order type will do, whatever its dates.
        if (ordem.flNatural) {
            const QDate carencia = q.date(QStringLiteral("dtCarencia"));
            // Without a waiting date there are no days to count, so the search moves on to the
            // next row.
            if (!carencia.isValid())
                continue;
            // The count starts three months before the waiting date. With dtCarencia on 10 June
            // and today on 20 June, it runs from 10 March and gives 102 days. It is negative while
            // today is before that start.
            const qint64 dias = carencia.addMonths(-3).daysTo(hoje);
            if (!carencia::NaFaixa(static_cast<int>(dias), q.value(QStringLiteral("qtDiasCarenciaDe")),
                                   q.value(QStringLiteral("qtDiasCarenciaAte"))))
                continue;
        } else if (q.integer(QStringLiteral("idTipoOS")) != chaves.idTipoOSCreditoIntegral) {
            continue;
        }
        return q.money(QStringLiteral("vlCredito"));
    }
    return std::nullopt;
}

// Counts the contract's fees that cover the service, whatever the order type or the waiting days.
// It can therefore be above 0 where CreditoDaTaxa finds no credit for this order.
int TaxasQueCobrem(db::Connection& conn, const QString& cdContrato, int idServico)
{
    return conn
        .scalar(QStringLiteral("SELECT COUNT(*) FROM cntContrato C "
                               "JOIN cntServicoContrato SC ON SC.idContrato = C.idContrato "
                               "JOIN cntServico S ON S.idServico = SC.idServico AND S.flTaxaDoExequorio = 1 "
                               "JOIN cntServicoTaxaDoExequorio TX ON TX.idServicoTaxa = S.idServico "
                               "WHERE C.cdContrato = :cd AND TX.idServico = :servico"),
                {{":cd", cdContrato.trimmed()}, {":servico", idServico}})
        .toInt();
}

// Chooses between the old, the free and the current value. For an old value of 80, a free one of
// 90 and a current one of 100, a service on an order dated last year costs 80, and on an order of
// this year 90.
Money ValorUnitario(const ComponenteEscolhido& escolha, const QDate& dtOS, const QDate& hoje)
{
    // The free value is not considered here; without an old value the current one is used. A
    // component without a service, or an order without a valid date, goes on to the rule below.
    if (escolha.idServico && dtOS.isValid() && dtOS.year() != hoje.year())
        return escolha.vlAntigo.value_or(escolha.vlComponente);
    // A free value of 0 or less counts as not given.
    return escolha.ValorLivre > Money() ? escolha.ValorLivre : escolha.vlComponente;
}

// Adds the chosen component and, when there is one, a second joined to it. The result carries the
// keys of the new lines; the second key is set only when a second component came.
ResultadoDaInclusao IncluiComponente(db::Connection& conn, const OrdemDosComponentes& ordem, const AutorDaAcao& autor,
                                     const ChavesDosComponentes& chaves, const InclusaoDeComponente& inclusao)
{
    ResultadoDaInclusao r;
    db::Transaction tx(conn);
    const ComponenteEscolhido& primeiro = inclusao.primeiro;
    // A covered component is stored without discount: the fee credit pays it.
    const Money desconto = somaCreditoTaxa(conn, ordem, autor, chaves, primeiro) ? Money() : primeiro.Desconto;
    // The partner company is passed on only for an order with flOSTerceirizada set; 0 makes
    // insereLinha store null.
    r.idPrimeiraLinha = insereLinha(conn, ordem, autor, primeiro, ValorUnitario(primeiro, ordem.dtOS, autor.hoje),
                                    desconto, false, ordem.flOSTerceirizada ? primeiro.idEmpresaParceira : 0);
    if (inclusao.segundo) {
        const ComponenteEscolhido& segundo = *inclusao.segundo;
        somaCreditoTaxa(conn, ordem, autor, chaves, segundo);
        const bool meioValor = segundo.idComponente == chaves.idComponenteMeioValor;
        Money valor;
        Money descontoSegundo = segundo.Desconto;
        // The half-value component ignores its own price and discount and takes half of the first
        // one's. If the first has a free value of 300 and a discount of 40, the second gets 150
        // and 20; if a fee covered the first, its discount is already 0 and so is the half.
        if (meioValor) {
            valor = Metade(primeiro.ValorLivre > Money() ? primeiro.ValorLivre : primeiro.vlComponente);
            descontoSegundo = Metade(desconto);
        } else {
            // The free value does not apply to the second component.
            ComponenteEscolhido semValorLivre = segundo;
            semValorLivre.ValorLivre = Money();
            valor = ValorUnitario(semValorLivre, ordem.dtOS, autor.hoje);
        }
        r.idSegundaLinha = insereLinha(conn, ordem, autor, segundo, valor, descontoSegundo, true, 0);
        db::StoredProc unir(conn, QString::fromLatin1(kSPUfunComponenteOsUnir2));
        // Runs after both lines exist. It asks for a value update only when the second component
        // is the half-value one.
        unir.setParam(QStringLiteral("@idComponente"), primeiro.idComponente)
            .setParam(QStringLiteral("@flAtualizaValor"), meioValor)
            .setParam(QStringLiteral("@idOS"), ordem.idOS)
            .setParam(QStringLiteral("@flUnir"), true);
        ExecutaOuFalha(unir);
    }
    tx.commit();
    return r;
}

// Removes a line together with the rooms its package brought. The checks come before the first
// write, so a refusal leaves the order as it was.
ResultadoDaExclusao ExcluiComponente(db::Connection& conn, const OrdemDosComponentes& ordem, const AutorDaAcao& autor,
                                     const ChavesDosComponentes& chaves, int idComponenteOs)
{
    db::Transaction tx(conn);
    struct Removida {
        int id;
        QString nome;
        int idServico;
    };
    std::vector<Removida> removidas;
    {
        // Presente is worked out from the package line still in the order, so the dependent lines
        // have to be gathered before anything is deleted.
        db::Query q(conn,
                    QStringLiteral("SELECT CO.idComponenteOs, VC.nmComponente, VC.idServico, ") + kPresente +
                        QStringLiteral(" AS Presente FROM funComponenteOS CO "
                                       "JOIN vwComponente VC ON VC.idComponente = CO.idComponente "
                                       "WHERE CO.idOS = :os ORDER BY CO.idComponenteOs"),
                    {{":os", ordem.idOS}});
        while (q.next()) {
            const int id = static_cast<int>(q.integer(QStringLiteral("idComponenteOs")));
            const Removida r{id, q.text(QStringLiteral("nmComponente")).trimmed(),
                             static_cast<int>(q.integer(QStringLiteral("idServico")))};
            if (id == idComponenteOs)
                removidas.insert(removidas.begin(), r);
            else if (q.integer(QStringLiteral("Presente")) == idComponenteOs)
                removidas.push_back(r);
        }
    }
    // The front is another line, or there is none, when the requested key is not among this
    // order's lines.
    if (removidas.empty() || removidas.front().id != idComponenteOs)
        throw db::DbError(QStringLiteral("O componente já não está na OS."));
    QList<int> chavesRemovidas;
    for (const Removida& r : removidas)
        chavesRemovidas << r.id;
    // COUNT skips null movements, so this counts only lines that have one. It covers the dependent
    // lines too: a movement on a single room stops the removal of the whole package.
    const int movimentos =
        conn.scalar(QStringLiteral("SELECT COUNT(idMovimento) FROM vwComponenteOS WHERE idOS = :os "
                                   "AND idComponenteOs IN (:linhas)"),
                    {{":os", ordem.idOS}, {":linhas", QVariant::fromValue(db::SqlList::of(chavesRemovidas))}})
            .toInt();
    if (movimentos > 0)
        return ResultadoDaExclusao::ComMovimento;

    const Removida& linha = removidas.front();
    // Must run before the deletions only in the sense that it shares their transaction; without a
    // contract or a service no fee can have covered the line.
    if (!ordem.cdContrato.trimmed().isEmpty() && linha.idServico > 0) {
        const Money atual = creditoTaxaGravado(conn, ordem.idOS);
        if (atual > Money() && TaxasQueCobrem(conn, ordem.cdContrato, linha.idServico) > 0) {
            // The credit is worked out again with today's date, not read from what was added at
            // the time, so it can exceed the stored total. The result stops at 0: 300 less 250
            // leaves 50, while 200 less 250 leaves 0. When no row fits, 0 is taken off.
            const Money credito = CreditoDaTaxa(conn, ordem, linha.idServico, autor.hoje, chaves).value_or(Money());
            const Money resto = atual - credito;
            gravaCreditoTaxa(conn, ordem.idOS, autor, resto > Money() ? resto : Money());
        }
    }
    // Each line gets its own history entry, with the name read before the deletion.
    for (const Removida& r : removidas) {
        db::StoredProc sp(conn, QString::fromLatin1(kSPDfunComponenteOs));
        sp.setParam(QStringLiteral("@idComponenteOs"), r.id);
        ExecutaOuFalha(sp);
        historico(conn, ordem.idOS, autor, QStringLiteral("EXCLUSÃO DE COMPONENTE: ") + r.nome);
    }
    tx.commit();
    return ResultadoDaExclusao::Excluida;
}

} // namespace exq::service_orders
