/*
 * Finds where a branch's boletos go, has them generated and words the failures. LeituraDaRota and
 * LeituraDaRotaDaOS wrap different sources in the same SQL, so RotaLida reads the row of either.
 * GeraBoletosPelaFilial then takes one of two ways: one call per instalment for an approved
 * account, or one call for the whole set for a bank. Its failures keep the order of the
 * instalments and feed MensagemBoletosNaoGerados.
 */
#include "service_orders/BoletosDasParcelas.h"

#include "contracts/Public.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Public.h"

#include <QSet>

namespace exq::service_orders {

namespace {

// The reason a branch gives no boleto, as the sale's instalments give it.
QString semBanco(const RotaDeBoletos& rota)
{
    // The name comes from a LEFT JOIN, so null means that no branch row matched the destination.
    if (db::isNull(rota.nmFilial))
        return QStringLiteral("A OS não tem filial de destino para a emissão de boletos.");
    return QStringLiteral("A filial %1 não tem banco de boletos cadastrado.").arg(rota.nmFilial.toString().trimmed());
}

// The route of the branch that `filial` gives (a one-column row `idFilial`): its approved account
// for the order's invoices, its bank and its name, read at once.
db::Connection::Statement leituraDaRota(const QString& filial, const db::SqlParams& params)
{
    db::SqlParams todos = params;
    todos.add(QStringLiteral(":tipo"), kTipoFaturaOS);
    // MIN settles on the lowest key when a branch has several approved accounts, so repeated reads
    // choose the same one. The LEFT JOIN keeps the row when the branch is not found, with nulls
    // that semBanco can explain. `filial` is pasted in as SQL text: it must be a fixed statement,
    // its values passed in `params`.
    return {QStringLiteral("SELECT D.idFilial, (SELECT MIN(C.idContaBancaria) FROM finContaBancaria C "
                           "JOIN finContaBancariaTipoFatura CT ON CT.idContaBancaria = C.idContaBancaria "
                           "AND CT.idTipoFatura = :tipo JOIN finContaBancariaFilial CF ON "
                           "CF.idContaBancaria = C.idContaBancaria AND CF.idFilial = D.idFilial "
                           "WHERE C.flHomologada = 1) AS idContaBancaria, Fi.idBanco, Fi.nmFilial "
                           "FROM (%1) D LEFT JOIN tbgFilial Fi ON Fi.idFilial = D.idFilial")
                .arg(filial),
            todos};
}

// "002", "002 e 003", "002, 003 e 004".
QString emSequencia(const QStringList& nomes)
{
    // value(0) gives an empty string for an empty list, where first() would need an element.
    if (nomes.size() <= 1)
        return nomes.value(0);
    return QStringList(nomes.begin(), nomes.end() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") +
           nomes.last();
}

} // namespace

db::Connection::Statement LeituraDaRota(int idFilial)
{
    return leituraDaRota(QStringLiteral("SELECT CAST(:filial AS INTEGER) AS idFilial"),
                         {{QStringLiteral(":filial"), idFilial}});
}

db::Connection::Statement LeituraDaRotaDaOS(int idOS)
{
    return leituraDaRota(QStringLiteral("SELECT idFilialDestino AS idFilial FROM funOS WHERE idOS = :os"),
                         {{QStringLiteral(":os"), idOS}});
}

RotaDeBoletos RotaLida(db::Query q)
{
    RotaDeBoletos rota;
    // With no row, as for an order that does not exist, the route stays at branch 0 with its three
    // values null.
    if (!q.next())
        return rota;
    rota.idFilial = static_cast<int>(q.integer(QStringLiteral("idFilial")));
    rota.idContaBancaria = q.value(QStringLiteral("idContaBancaria"));
    rota.idBanco = q.value(QStringLiteral("idBanco"));
    rota.nmFilial = q.value(QStringLiteral("nmFilial"));
    return rota;
}

QList<FalhaDeBoleto> GeraBoletosPelaFilial(db::Connection& conexao, const QList<ParcelaParaBoleto>& parcelas,
                                           int idFilialDestino, boleto::BoletoArguments pagador,
                                           const std::optional<RotaDeBoletos>& rota)
{
    QList<FalhaDeBoleto> falhas;
    if (parcelas.isEmpty())
        return falhas;
    // One route for every instalment: the branch's approved account for the order's invoices,
    // else its bank; both read at once, unless the caller read them with the order.
    RotaDeBoletos lida;
    // A route read earlier counts only for the branch asked for: one read for branch 3 is dropped,
    // and read again, when the instalments were written for branch 5.
    if (rota && rota->idFilial == idFilialDestino) {
        lida = *rota;
    } else {
        const db::Connection::Statement leitura = LeituraDaRota(idFilialDestino);
        lida = RotaLida(db::Query(conexao, leitura.sql, leitura.params));
    }
    const QVariant conta = lida.idContaBancaria;
    // The account wins over the bank: the bank is looked at only when there is no account, so at
    // most one of the two is set from here on.
    const QVariant banco = db::isNull(conta) ? lida.idBanco : QVariant();
    const QString semDestino = db::isNull(conta) && db::isNull(banco) ? semBanco(lida) : QString();
    pagador.idFilialEmite = idFilialDestino;
    pagador.Prefixo = QStringLiteral("BOLETO ADM");
    // This way serves both an approved account and no destination at all. In the second case no
    // generator is called, and every instalment fails with the reason in semDestino.
    if (!db::isNull(conta) || db::isNull(banco)) {
        for (const ParcelaParaBoleto& p : parcelas) {
            pagador.idFatura = p.idFatura;
            QString erro = semDestino;
            bool gerou = false;
            // The try is inside the loop, so an exception on one instalment becomes its own
            // failure and the following ones are still attempted.
            try {
                if (!db::isNull(conta))
                    gerou = boleto::GerarBoletoSantanderCemiterio(pagador, conta.toInt(), erro);
            } catch (const std::exception& e) {
                gerou = false;
                erro = QString::fromStdString(e.what());
            }
            if (!gerou)
                falhas.append({p.cdReferencia, erro});
        }
        return falhas;
    }
    // One payer and one bank: the boletos go as one set (their invoices, the bank's settings and
    // the payer's address read once, all of them stored at once).
    QList<boleto::BoletoArguments> argumentos;
    for (const ParcelaParaBoleto& p : parcelas) {
        pagador.idFatura = p.idFatura;
        argumentos << pagador;
    }
    QList<boleto::GenerationResult> resultados;
    try {
        // Results are matched to instalments by position, so `argumentos` must be filled in the
        // order of `parcelas`, one for each.
        resultados = boleto::GerarBoletosUnificado(banco.toInt(), argumentos);
    } catch (const std::exception& e) {
        // An exception here speaks for the whole set: three instalments get three failures with
        // the same text, which the message then shows once.
        resultados = QList<boleto::GenerationResult>(parcelas.size(), {false, QString::fromStdString(e.what())});
    }
    for (qsizetype i = 0; i < parcelas.size(); ++i) {
        if (resultados[i].generated)
            continue;
        const QString erro = resultados[i].Erro.isEmpty()
                                 ? QStringLiteral("O banco %1 não emite boletos por este programa.").arg(banco.toInt())
                                 : resultados[i].Erro;
        falhas.append({parcelas[i].cdReferencia, erro});
    }
    return falhas;
}

QString MensagemBoletosNaoGerados(const QList<FalhaDeBoleto>& falhas)
{
    if (falhas.isEmpty())
        return QString();
    QStringList referencias;
    // The set keeps distinct reasons only. Failures of 002 and 003 with one reason give "as
    // parcelas 002 e 003." and that reason on the next line; with two reasons, each gets its own
    // "Parcela" line.
    QSet<QString> motivos;
    for (const FalhaDeBoleto& f : falhas) {
        referencias << f.cdReferencia;
        motivos.insert(f.erro);
    }
    QString texto = falhas.size() == 1 ? QStringLiteral("ERRO: Não foi possível gerar um boleto para a parcela %1.")
                                       : QStringLiteral("ERRO: Não foi possível gerar um boleto para as parcelas %1.");
    texto = texto.arg(emSequencia(referencias)) + QStringLiteral("\r\n");
    if (motivos.size() == 1)
        return texto + falhas.first().erro;
    QStringList linhas;
    for (const FalhaDeBoleto& f : falhas)
        linhas << QStringLiteral("Parcela %1: %2").arg(f.cdReferencia, f.erro);
    return texto + linhas.join(QStringLiteral("\r\n"));
}

} // namespace exq::service_orders
