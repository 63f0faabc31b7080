/*
 * Reads the component catalog in two steps: a light list of key, name and value for the combo,
 * then one wide row for the key that was chosen. Both queries read vwComponente and take their
 * context from the same FiltroComponentes. MontaComponente filters by what may be offered, while
 * DetalheDoComponente looks up by key alone, so a deactivated component of a stored line still
 * gets its row. Money values arrive as integer cents.
 */
#include "service_orders/MontaComponente.h"

#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QStringList>

namespace exq::service_orders {

// Keeps the order of first appearance and each key once: "3, 7,x,3" gives 3 and 7. An empty text
// gives an empty list, which DetalheDoComponente takes as no plan services.
QList<int> ChavesDeServicos(const QString& idServicos)
{
    QList<int> chaves;
    for (const QString& parte : idServicos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        // toInt also refuses a number outside the int range, so such a piece is dropped like a
        // word; zero and negative numbers pass.
        const int chave = parte.trimmed().toInt(&ok);
        if (ok && !chaves.contains(chave))
            chaves.append(chave);
    }
    return chaves;
}

QString TextoDoComponente(const QString& nome, Money valor)
{
    return nome + QStringLiteral(" - ") + valor.toString();
}

QString ItemComponente::textoCombo() const
{
    return TextoDoComponente(NomeComponente, vlComponente);
}

namespace {

// The components the chooser offers: order or sale items and plan services, active ones unless
// a stored line is being changed.
QString condicaoDaLista(const FiltroComponentes& f)
{
    // The parentheses hold the OR together: AND binds tighter, so without them a deactivated
    // component with an idServico would still be listed.
    return QStringLiteral("(C.idServico IS NOT NULL OR C.flItemOS = 1)") +
           (f.alteracao ? QString() : QStringLiteral(" AND C.flDesativado <> 1"));
}

} // namespace

std::vector<ItemComponente> MontaComponente(db::Connection& conn, const FiltroComponentes& f)
{
    // In second-component mode only the first component's second components.
    const QString segundo = f.segundoComponente ? QStringLiteral("JOIN funSegundoComponente S2 ON "
                                                                 "S2.idSegundoComponente = C.idComponente AND "
                                                                 "S2.idComponente = :primeiro ")
                                                : QString();
    db::SqlParams params;
    // The placeholder :primeiro is in the text only together with the join, so the text and the
    // parameters must depend on the same flag.
    if (f.segundoComponente)
        params.add(QStringLiteral(":primeiro"), f.idPrimeiroComponente);
    // The join text brings its own trailing space, so the statement is well formed with or without
    // it. The key in the ORDER BY gives components of equal name a fixed order.
    db::Query q(conn,
                QStringLiteral("SELECT C.idComponente, C.nmComponente, C.vlComponente FROM vwComponente C %1WHERE %2 "
                               "ORDER BY C.nmComponente, C.idComponente")
                    .arg(segundo, condicaoDaLista(f)),
                params);
    std::vector<ItemComponente> itens;
    while (q.next())
        itens.push_back({q.value(0).toInt(), q.value(1).toString(), Money::fromCents(q.value(2).toLongLong())});
    return itens;
}

// Each discount source is a subquery reduced by MAX to one value, so several matching discount
// rows never multiply the component's row.
std::optional<LinhaComponente> DetalheDoComponente(db::Connection& conn, const FiltroComponentes& f, int idComponente)
{
    // idOS alone decides: with idOS 12 and idVenda 5 the lines of order 12 are counted and the
    // sale is ignored.
    const bool venda = f.idOS <= 0;
    const bool comServicos = !f.servicos.isEmpty();
    // The columns are read below by position, so one added in the middle shifts the numbers of
    // those after it. The group discount has no COALESCE, because its NULL tells a user without a
    // row from a discount of zero.
    QString sql = QStringLiteral(
        "SELECT C.idComponente, C.nmComponente, C.vlComponente, C.vlAntigo, C.idServico, C.flNotificaNAFE, "
        "C.flDescontoLiberado, C.flPlano, C.flDescontoValor, C.flValorLivre, C.flNaoComissionar, C.flPacote, "
        "C.flPossuiSegundoComponente, C.flComponenteUnico, C.flCustoComissao, C.flLimitaTranslado, C.nnQtdDe, "
        "C.nnQtdAte, (SELECT COUNT(*) FROM %1 AND idComponente = C.idComponente) AS QtdLinhas, "
        "%2 AS prDescontoServico, "
        "COALESCE((SELECT MAX(DP.pcrDesconto) FROM funDescontoComponente DP WHERE DP.idComponenteSala = "
        "C.idComponente AND DP.idComponente = :pacote), 0) AS prDescontoPacote, "
        "(SELECT MAX(DG.prDesconto) FROM funDescontoGrupo DG JOIN segUsuarioGrupo UG ON UG.idGrupo = DG.idGrupo "
        "WHERE UG.idPessoa = :usuario AND DG.idComponente = C.idComponente) AS prDescontoGrupo, "
        "COALESCE((SELECT MAX(S2.prDesconto) FROM funSegundoComponente S2 WHERE S2.idSegundoComponente = "
        "C.idComponente AND S2.idComponente = :primeiro), 0) AS prDescontoSegundoComponente, "
        "COALESCE((SELECT MAX(PA.prDesconto) FROM funComponenteDescontoParceiro PA WHERE PA.idComponente = "
        "C.idComponente AND PA.idEmpresaParceiro = :parceiro), 0) AS prDescontoParceiro "
        "FROM vwComponente C WHERE C.idComponente = :componente");
    // The first argument carries the table and the start of its WHERE, which the template
    // continues with AND. Without services a literal 0 takes the subquery's place, and :servicos
    // is then neither in the text nor bound.
    sql = sql.arg(venda ? QStringLiteral("funComponenteVenda WHERE idVenda = :dono")
                        : QStringLiteral("funComponenteOS WHERE idOS = :dono"),
                  comServicos ? QStringLiteral("COALESCE((SELECT MAX(DS.pcrDesconto) FROM funDescontoComponente DS "
                                               "WHERE DS.idComponente = C.idComponente AND DS.idServico IN "
                                               "(:servicos)), 0)")
                              : QStringLiteral("0"));
    db::SqlParams params{
        {":dono", venda ? f.idVenda : f.idOS}, {":pacote", f.idComponentePacote}, {":usuario", f.idUsuario},
        {":primeiro", f.idPrimeiroComponente}, {":parceiro", f.idParceiro},       {":componente", idComponente}};
    if (comServicos)
        params.add(QStringLiteral(":servicos"), QVariant::fromValue(db::SqlList::of(f.servicos)));

    db::Query q(conn, sql, params);
    if (!q.next())
        return std::nullopt;
    // A NULL flag reads as false, since a null QVariant converts to 0.
    const auto flag = [&q](int coluna) { return q.value(coluna).toInt() != 0; };
    LinhaComponente l;
    l.idComponente = q.value(0).toInt();
    l.NomeComponente = q.value(1).toString();
    l.vlComponente = Money::fromCents(q.value(2).toLongLong());
    // The null test comes first because the conversion would turn NULL into an old value of 0,00.
    if (!q.value(3).isNull())
        l.vlAntigo = Money::fromCents(q.value(3).toLongLong());
    if (!q.value(4).isNull())
        l.idServico = q.value(4).toInt();
    l.flNotificaNAFE = flag(5);
    l.flDescontoLiberado = flag(6);
    l.flPlano = flag(7);
    l.flDescontoValor = flag(8);
    l.flValorLivre = flag(9);
    l.flNaoComissionar = flag(10);
    l.flPacote = flag(11);
    l.flPossuiSegundoComponente = flag(12);
    l.flComponenteUnico = flag(13);
    l.flCustoComissao = flag(14);
    l.flLimitaTranslado = flag(15);
    l.nnQtdDe = q.value(16).toInt();
    l.nnQtdAte = q.value(17).toInt();
    // The query counts the lines for any component, but the number is kept only for a unique one;
    // for the others it stays 0.
    l.QtdComponenteUnico = l.flComponenteUnico ? q.value(18).toInt() : 0;
    l.prDescontoServico = q.value(19).toLongLong();
    l.prDescontoPacote = q.value(20).toLongLong();
    if (!q.value(21).isNull())
        l.prDescontoGrupo = q.value(21).toLongLong();
    l.prDescontoSegundoComponente = q.value(22).toLongLong();
    l.prDescontoParceiro = q.value(23).toLongLong();
    return l;
}

} // namespace exq::service_orders
