#include "service_orders/MontaComponente.h"

#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QStringList>

namespace exq::service_orders {

QList<int> ChavesDeServicos(const QString& idServicos)
{
    QList<int> chaves;
    for (const QString& parte : idServicos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int chave = parte.trimmed().toInt(&ok);
        if (ok && !chaves.contains(chave))
            chaves.append(chave);
    }
    return chaves;
}

QString TextoDoComponente(const QString& nome, Money valor)
{
    return nome + QStringLiteral(" - ") + valor.toPlainString().replace(QLatin1Char('.'), QLatin1Char(','));
}

std::vector<LinhaComponente> MontaComponente(db::Connection& conn, const FiltroComponentes& f)
{
    const bool venda = f.idOS <= 0;
    const bool comServicos = !f.servicos.isEmpty();
    QString sql = QStringLiteral(
        "SELECT C.idComponente, C.nmComponente, C.vlComponente, C.vlAntigo, C.idServico, C.flNotificaNAFE, "
        "C.flDescontoLiberado, C.flPlano, C.flDescontoValor, C.flValorLivre, C.flNaoComissionar, C.flPacote, "
        "C.flPossuiSegundoComponente, C.flComponenteUnico, C.flCustoComissao, C.flLimitaTranslado, C.nnQtdDe, "
        "C.nnQtdAte, COALESCE(U.qt, 0) AS QtdLinhas, %1 AS prDescontoServico, "
        "COALESCE(DP.pcrDesconto, 0) AS prDescontoPacote, DG.pr AS prDescontoGrupo, "
        "COALESCE(S2.prDesconto, 0) AS prDescontoSegundoComponente, COALESCE(PA.prDesconto, 0) AS prDescontoParceiro "
        "FROM vwComponente C "
        "LEFT JOIN (SELECT idComponente, COUNT(*) AS qt FROM %2 GROUP BY idComponente) U "
        "ON U.idComponente = C.idComponente "
        "%3"
        "LEFT JOIN funDescontoComponente DP ON DP.idComponenteSala = C.idComponente AND DP.idComponente = :pacote "
        "LEFT JOIN (SELECT DG.idComponente, MAX(DG.prDesconto) AS pr FROM funDescontoGrupo DG "
        "JOIN segUsuarioGrupo UG ON UG.idGrupo = DG.idGrupo WHERE UG.idPessoa = :usuario GROUP BY DG.idComponente) DG "
        "ON DG.idComponente = C.idComponente "
        "%4 JOIN funSegundoComponente S2 ON S2.idSegundoComponente = C.idComponente AND S2.idComponente = :primeiro "
        "LEFT JOIN funComponenteDescontoParceiro PA ON PA.idComponente = C.idComponente "
        "AND PA.idEmpresaParceiro = :parceiro "
        "WHERE (C.idServico IS NOT NULL OR C.flItemOS = 1)%5 "
        "ORDER BY C.nmComponente, C.idComponente");
    sql = sql.arg(comServicos ? QStringLiteral("COALESCE(DS.pr, 0)") : QStringLiteral("0"),
                  venda ? QStringLiteral("funComponenteVenda WHERE idVenda = :dono")
                        : QStringLiteral("funComponenteOS WHERE idOS = :dono"),
                  comServicos ? QStringLiteral("LEFT JOIN (SELECT idComponente, MAX(pcrDesconto) AS pr "
                                               "FROM funDescontoComponente WHERE idServico IN (:servicos) "
                                               "GROUP BY idComponente) DS ON DS.idComponente = C.idComponente ")
                              : QString(),
                  f.segundoComponente ? QStringLiteral("INNER") : QStringLiteral("LEFT"),
                  f.alteracao ? QString() : QStringLiteral(" AND C.flDesativado <> 1 AND C.ComponenteDesativado = 0"));
    db::SqlParams params{{":dono", venda ? f.idVenda : f.idOS},
                         {":pacote", f.idComponentePacote},
                         {":usuario", f.idUsuario},
                         {":primeiro", f.idPrimeiroComponente},
                         {":parceiro", f.idParceiro}};
    if (comServicos)
        params.add(QStringLiteral(":servicos"), QVariant::fromValue(db::SqlList::of(f.servicos)));

    std::vector<LinhaComponente> linhas;
    db::Query q(conn, sql, params);
    const auto flag = [&q](int coluna) { return q.value(coluna).toInt() != 0; };
    while (q.next()) {
        LinhaComponente l;
        l.idComponente = q.value(0).toInt();
        l.NomeComponente = q.value(1).toString();
        l.vlComponente = Money::fromCents(q.value(2).toLongLong());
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
        l.QtdComponenteUnico = l.flComponenteUnico ? q.value(18).toInt() : 0;
        l.prDescontoServico = q.value(19).toLongLong();
        l.prDescontoPacote = q.value(20).toLongLong();
        if (!q.value(21).isNull())
            l.prDescontoGrupo = q.value(21).toLongLong();
        l.prDescontoSegundoComponente = q.value(22).toLongLong();
        l.prDescontoParceiro = q.value(23).toLongLong();
        l.textoCombo = TextoDoComponente(l.NomeComponente, l.vlComponente);
        linhas.push_back(std::move(l));
    }
    return linhas;
}

} // namespace exq::service_orders
