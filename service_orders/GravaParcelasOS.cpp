#include "service_orders/GravaParcelasOS.h"

#include "bank_collection/Public.h"
#include "contracts/Public.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Public.h"
#include "service_orders/screens/ordem/ChavesOS.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace exq::service_orders {

namespace {

const QString kStatus =
    QStringLiteral("Não é possível %1 parcelas quando a OS está com o status definido como EXECUTADA ou CONCLUÍDA.");

void executa(db::StoredProc& procedimento, const QString& erro)
{
    procedimento.ExecProc();
    if (procedimento.Retorno() != 1)
        throw db::DbError(erro);
}

// Takes the order for the caller's transaction and refuses it unless it is open. On PostgreSQL
// the order's row is locked until the commit; on SQLite the transaction holds the writer lock
// from its begin. The reads `depois` go in the same round trip, behind the lock: the server runs
// a pipeline's statements one after another, each with its own snapshot taken when it starts,
// so they see what another workstation committed before it let the order go, as they would
// read alone after it. Their results, in order.
std::vector<db::Connection::Lease> tomaOrdemAberta(db::Connection& conexao, int idOS, const QString& acao,
                                                   const QList<db::Connection::Statement>& depois = {})
{
    QString sql = QStringLiteral("SELECT idStatusOS FROM funOS WHERE idOS = :os");
    if (conexao.engine() == db::Engine::Postgres)
        sql += QStringLiteral(" FOR UPDATE");
    QList<db::Connection::Statement> leituras{{sql, {{QStringLiteral(":os"), idOS}}}};
    leituras.append(depois);
    std::vector<db::Connection::Lease> lidas = conexao.runTogether(leituras);
    QSqlQuery& ordem = lidas.front().query();
    const QVariant status = ordem.next() ? ordem.value(0) : QVariant();
    if (db::isNull(status))
        throw ParcelasRecusadas(
            QStringLiteral("A OS não foi encontrada. Ela pode ter sido excluída por outro usuário."));
    if (status.toInt() != kOSAberta)
        throw ParcelasRecusadas(kStatus.arg(acao));
    std::vector<db::Connection::Lease> resto;
    resto.reserve(lidas.size() - 1);
    for (std::size_t i = 1; i < lidas.size(); ++i)
        resto.push_back(std::move(lidas[i]));
    return resto;
}

// The order's net total as stored (see TotalDaOSGravado).
db::Connection::Statement leituraDoTotal(int idOS)
{
    return {QStringLiteral("SELECT CASE WHEN O.idTipoOS = :doacao THEN 0 ELSE T.vlTotal + T.vlDescontoAcordo END "
                           "FROM %1 T JOIN funOS O ON O.idOS = T.idOS WHERE T.idOS = :os")
                .arg(QLatin1String(kVwTotalLiquidoOS)),
            {{QStringLiteral(":doacao"), TipoOSDoacao()}, {QStringLiteral(":os"), idOS}}};
}

} // namespace

Money TotalDaOSGravado(db::Connection& conexao, int idOS)
{
    const db::Connection::Statement total = leituraDoTotal(idOS);
    return db::asMoney(conexao.scalar(total.sql, total.params));
}

namespace {

// Another workstation changed the order's total (its lines, credits or discount) since the tab
// showed the one the instalments were laid out against; `total` read under the order's lock
// (leituraDoTotal).
void exigeTotal(db::Query total, Money vlTotalExibido)
{
    if (db::asMoney(total.next() ? total.value(0) : QVariant()) != vlTotalExibido)
        throw ParcelasRecusadas(kMsgTotalDaOSAlterado);
}

// The lock of the invoices `faturas` gives (the list ":chaves" itself, or a SELECT of invoice keys
// over it) for the caller's transaction on PostgreSQL: a settlement that writes one waits for this
// transaction, and this one for it. None on SQLite (its writer lock already holds them) or
// without keys.
std::optional<db::Connection::Statement> travaDasFaturas(const db::Connection& conexao, const QString& faturas,
                                                         const QList<int>& chaves)
{
    if (conexao.engine() != db::Engine::Postgres || chaves.isEmpty())
        return std::nullopt;
    return db::Connection::Statement{
        QStringLiteral("SELECT idFatura FROM cntFatura WHERE idFatura IN (%1) ORDER BY idFatura FOR UPDATE")
            .arg(faturas),
        {{QStringLiteral(":chaves"), QVariant::fromValue(db::SqlList::of(chaves))}}};
}

void travaFaturas(db::Connection& conexao, const QString& faturas, const QList<int>& chaves)
{
    if (const std::optional<db::Connection::Statement> trava = travaDasFaturas(conexao, faturas, chaves)) {
        db::Query q(conexao, trava->sql, trava->params);
        while (q.next()) {
        }
    }
}

// The order's instalments not removed, in the list's order.
struct ParcelaGuardada {
    int idFatura = 0;
    QString cdReferencia;
    Money vlFatura;
    QString nmFormaPagamento;
    bool paga = false;
    bool comAcordo = false;
};

db::Connection::Statement leituraDasGuardadas(int idOS)
{
    return {QStringLiteral("SELECT F.idFatura, F.cdReferencia, F.vlFatura, F.dtPago, F.idAcordo, "
                           "FP.nmFormaPagamento FROM funFaturaOS FO "
                           "JOIN cntFatura F ON F.idFatura = FO.idFatura AND F.flExcluida = 0 "
                           "LEFT JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento "
                           "WHERE FO.idOS = :os ORDER BY F.dtVencimento, F.cdReferencia, FO.idFatura"),
            {{QStringLiteral(":os"), idOS}}};
}

QList<ParcelaGuardada> parcelasGuardadas(db::Query q)
{
    QList<ParcelaGuardada> parcelas;
    while (q.next())
        parcelas.append(
            {static_cast<int>(q.integer(QStringLiteral("idFatura"))), q.text(QStringLiteral("cdReferencia")).trimmed(),
             q.money(QStringLiteral("vlFatura")), q.text(QStringLiteral("nmFormaPagamento")).trimmed(),
             !db::isNull(q.value(QStringLiteral("dtPago"))), !db::isNull(q.value(QStringLiteral("idAcordo")))});
    return parcelas;
}

// The order's document numbers among all its links, the removed instalments' too.
db::Connection::Statement leituraDosDocumentos(int idOS)
{
    return {QStringLiteral("SELECT nnDocumento FROM funFaturaOS WHERE idOS = :os AND nnDocumento IS NOT NULL"),
            {{QStringLiteral(":os"), idOS}}};
}

// The largest of them.
qint64 maiorDocumento(db::Query q)
{
    QStringList documentos;
    while (q.next())
        documentos << q.text(QStringLiteral("nnDocumento"));
    return contracts::MaiorNumeroDocumento(documentos);
}

} // namespace

QString RecusaDosLimitesDeBoleto(const contracts::LimitesDeBoleto& limites, int boletos, Money vlFatura)
{
    if (boletos >= limites.qtMaximaBoletos)
        return QStringLiteral("ERRO: Só é permitido lançar até %1 boletos.").arg(limites.qtMaximaBoletos);
    // The first boleto of an order is not held to the minimum.
    if (boletos >= 1 && vlFatura < limites.vlMinimoBoleto)
        return QStringLiteral("ERRO: O valor mínimo para lançamento de boletos é R$ ") +
               limites.vlMinimoBoleto.toString();
    return QString();
}

namespace {

// An instalment as the writer below takes it.
struct ParcelaAEscrever {
    QString cdReferencia;
    QString nnDocumento; // empty: none
    int idFormaPagamento = 0;
    Money vlFatura;
    QDate dtVencimento;
};

// The invoices of `parcelas` as SPIcntFatura writes them (type `idTipoFatura`, author `nmLogin`),
// several rows in one statement.
QString insercaoDasFaturas(db::SqlParams& params, const QList<ParcelaAEscrever>& parcelas, int idTipoFatura,
                           const QString& nmLogin)
{
    QList<contracts::CamposDaFatura> faturas;
    for (const ParcelaAEscrever& p : parcelas) {
        contracts::CamposDaFatura campos;
        campos.cdReferencia = p.cdReferencia;
        campos.dtVencimento = p.dtVencimento;
        campos.vlFatura = QVariant::fromValue(p.vlFatura);
        campos.flPlano = false;
        campos.idTipoFatura = idTipoFatura;
        faturas.append(campos);
    }
    return contracts::insercaoDeFaturasSql(faturas, nmLogin, params);
}

// The links of the invoice rows `F` of `origem` to the order, as SPIfunFaturaOS writes them: each
// by its reference to its payment method and document number, only when the order and the
// method are there.
QString ligacoesDasFaturas(qsizetype linhas, db::SqlParams& params, const QList<ParcelaAEscrever>& parcelas, int idOS,
                           const QString& origem)
{
    QStringList valores;
    for (qsizetype i = 0; i < linhas; ++i) {
        valores << QStringLiteral("(:lr%1, CAST(:lf%1 AS INTEGER), :ln%1)").arg(i);
        params.add(QStringLiteral(":lr%1").arg(i), parcelas[i].cdReferencia);
        params.add(QStringLiteral(":lf%1").arg(i), parcelas[i].idFormaPagamento);
        const QString documento = parcelas[i].nnDocumento.trimmed();
        params.add(QStringLiteral(":ln%1").arg(i), documento.isEmpty() ? QVariant() : QVariant(documento));
    }
    params.add(QStringLiteral(":os"), idOS);
    return QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento, nnDocumento) "
                          "SELECT F.idFatura, O.idOS, FP.idFormaPagamento, P.column3 FROM %1 "
                          "JOIN (VALUES %2) P ON P.column1 = F.cdReferencia "
                          "JOIN funOS O ON O.idOS = :os "
                          "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = P.column2")
        .arg(origem, valores.join(QStringLiteral(", ")));
}

// The history line of each instalment linked in the rows `L` of `origem` (as SPIfunHistoricoOs2
// writes it).
QString historicoDasLigacoes(db::SqlParams& params, const HistoricoDaOS& historico, const QString& origem)
{
    params.add(QStringLiteral(":ds"), historico.descricao);
    params.add(QStringLiteral(":idPessoa"), historico.idPessoa);
    return QStringLiteral("INSERT INTO funHistoricoOS (dtHistorico, dsHistorico, idOs, idPessoa) "
                          "SELECT fnDataServidor(), :ds, L.idOS, :idPessoa FROM %1")
        .arg(origem);
}

// A document number is digits only, as the link's procedure takes it.
bool documentoValido(const QString& nnDocumento)
{
    const QString texto = nnDocumento.trimmed();
    if (texto.isEmpty())
        return true;
    if (texto.size() > 30)
        return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Writes the instalments inside the caller's transaction: their invoices with their copies, their
// links to the order and, with `historico`, a history line each. PostgreSQL takes them in two
// statements, SQLite in four, whatever the number of instalments. The invoice keys in the order
// given. An instalment whose link the order or its method refuses throws db::DbError naming it;
// the caller's transaction then undoes every write.
QList<int> escreveParcelas(db::Connection& conexao, int idOS, const QList<ParcelaAEscrever>& parcelas, int idTipoFatura,
                           const QString& nmLogin, const HistoricoDaOS* historico)
{
    QList<int> faturas;
    if (parcelas.isEmpty())
        return faturas;
    QHash<QString, qsizetype> porReferencia;
    for (qsizetype i = 0; i < parcelas.size(); ++i) {
        if (porReferencia.contains(parcelas[i].cdReferencia))
            throw db::DbError(QStringLiteral("A parcela %1 aparece duas vezes.").arg(parcelas[i].cdReferencia));
        if (!documentoValido(parcelas[i].nnDocumento))
            throw db::DbError(QStringLiteral("A parcela %1 não foi ligada à OS.").arg(parcelas[i].cdReferencia));
        porReferencia.insert(parcelas[i].cdReferencia, i);
    }
    faturas.fill(0, parcelas.size());
    QSet<int> ligadas;
    const qsizetype n = parcelas.size();
    db::SqlParams params;
    // The invoices (with their copies) first, their links after, in statements of their own: the
    // order's kept sum of instalments (funOS.vlSomaLancada) is kept by triggers on both tables,
    // and an invoice and its link written by one statement would be counted twice.
    const bool servidor = conexao.engine() == db::Engine::Postgres;
    {
        const QString insercao = insercaoDasFaturas(params, parcelas, idTipoFatura, nmLogin);
        if (servidor)
            params.add(QStringLiteral(":op"), QStringLiteral("I"));
        db::Query q(conexao,
                    servidor ? QStringLiteral("WITH F AS (%1 RETURNING *), B AS (%2) "
                                              "SELECT F.idFatura, F.cdReferencia FROM F")
                                   .arg(insercao, contracts::copiaDaFaturaSql(QStringLiteral("F")))
                             : insercao + QStringLiteral(" RETURNING idFatura, cdReferencia"),
                    params);
        while (q.next()) {
            const qsizetype i = porReferencia.value(q.text(QStringLiteral("cdReferencia")), -1);
            if (i >= 0)
                faturas[i] = static_cast<int>(q.integer(QStringLiteral("idFatura")));
        }
    }
    const QVariant chaves = QVariant::fromValue(db::SqlList::of(faturas));
    if (!servidor)
        conexao.exec(contracts::copiaDaFaturaSql(QStringLiteral("cntFatura F WHERE F.idFatura IN (:chaves)")),
                     {{QStringLiteral(":op"), QStringLiteral("I")},
                      {QStringLiteral(":nmLogin"), nmLogin},
                      {QStringLiteral(":chaves"), chaves}});
    db::SqlParams ligacao{{QStringLiteral(":chaves"), chaves}};
    const QString ligacoes =
        ligacoesDasFaturas(n, ligacao, parcelas, idOS,
                           QStringLiteral("(SELECT * FROM cntFatura WHERE idFatura IN (:chaves)) F")) +
        QStringLiteral(" RETURNING idFatura, idOS");
    if (servidor) {
        // The links and their history lines together.
        QString sql = QStringLiteral("WITH L AS (%1)").arg(ligacoes);
        if (historico)
            sql += QStringLiteral(", H AS (%1)").arg(historicoDasLigacoes(ligacao, *historico, QStringLiteral("L")));
        db::Query l(conexao, sql + QStringLiteral(" SELECT idFatura FROM L"), ligacao);
        while (l.next())
            ligadas.insert(static_cast<int>(l.integer(QStringLiteral("idFatura"))));
    } else {
        {
            db::Query l(conexao, ligacoes, ligacao);
            while (l.next())
                ligadas.insert(static_cast<int>(l.integer(QStringLiteral("idFatura"))));
        }
        if (historico && !ligadas.isEmpty()) {
            db::SqlParams linhas{{QStringLiteral(":ligadas"), QVariant::fromValue(db::SqlList::of(ligadas.values()))}};
            conexao.exec(historicoDasLigacoes(linhas, *historico,
                                              QStringLiteral("funFaturaOS L WHERE L.idFatura IN (:ligadas)")),
                         linhas);
        }
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (faturas[i] == 0)
            throw db::DbError(QStringLiteral("A fatura da parcela %1 não foi gravada.").arg(parcelas[i].cdReferencia));
        if (!ligadas.contains(faturas[i]))
            throw db::DbError(QStringLiteral("A parcela %1 não foi ligada à OS.").arg(parcelas[i].cdReferencia));
    }
    return faturas;
}

} // namespace

int InsereParcelaDaOS(db::Connection& conexao, int idOS, const QString& cdReferencia, const QString& nnDocumento,
                      int idFormaPagamento, int idTipoFatura, Money vlFatura, const QDate& dtVencimento,
                      const QString& nmLogin)
{
    // Both or neither also when no transaction of the caller's holds them.
    std::optional<db::Transaction> propria;
    if (conexao.transactionDepth() == 0)
        propria.emplace(conexao);
    const int idFatura =
        escreveParcelas(conexao, idOS, {{cdReferencia, nnDocumento, idFormaPagamento, vlFatura, dtVencimento}},
                        idTipoFatura, nmLogin, nullptr)
            .first();
    if (propria)
        propria->commit();
    return idFatura;
}

QList<ParcelaDaOSGravada> LancaPlanoDaOS(db::Connection& conexao, int idOS, Money vlTotalExibido,
                                         const QList<contracts::TParcela>& parcelas, const QString& nmLogin,
                                         const std::optional<HistoricoDaOS>& historico)
{
    db::Transaction tx(conexao);
    // The total and whether the order has instalments, read in one statement under the lock (in
    // the lock's own round trip).
    std::vector<db::Connection::Lease> lidas = tomaOrdemAberta(
        conexao, idOS, QStringLiteral("gerar"),
        {{QStringLiteral("SELECT (SELECT CASE WHEN O.idTipoOS = :doacao THEN 0 ELSE T.vlTotal + T.vlDescontoAcordo "
                         "END FROM %1 T JOIN funOS O ON O.idOS = T.idOS WHERE T.idOS = :os) AS vlTotal, "
                         "CASE WHEN EXISTS (SELECT 1 FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura "
                         "AND F.flExcluida = 0 WHERE FO.idOS = :os) THEN 1 ELSE 0 END AS flParcelas")
              .arg(QLatin1String(kVwTotalLiquidoOS)),
          {{QStringLiteral(":doacao"), TipoOSDoacao()}, {QStringLiteral(":os"), idOS}}}});
    db::Query situacao(std::move(lidas.front()));
    situacao.next();
    if (situacao.money(QStringLiteral("vlTotal")) != vlTotalExibido)
        throw ParcelasRecusadas(kMsgTotalDaOSAlterado);
    // Another workstation's plan, launched while this one's was on screen, is the order's.
    if (situacao.flag(QStringLiteral("flParcelas")))
        throw ParcelasRecusadas(QStringLiteral("Já existe(m) parcela(s) lançada(s) para esta Ordem de Serviço.\r\n"
                                               "Faça o lançamento manualmente."));
    QList<ParcelaAEscrever> aEscrever;
    for (const contracts::TParcela& p : parcelas)
        aEscrever.append({p.cdReferencia, QString(), p.idFormaPagamento, p.vlParcela, p.dtVencimento});
    const QList<int> faturas =
        escreveParcelas(conexao, idOS, aEscrever, kTipoFaturaOS, nmLogin, historico ? &*historico : nullptr);
    QList<ParcelaDaOSGravada> gravadas;
    for (qsizetype i = 0; i < parcelas.size(); ++i)
        gravadas.append(
            {faturas[i], parcelas[i].cdReferencia, contracts::EhFormaDeBoleto(parcelas[i].nmFormaPagamento)});
    tx.commit();
    return gravadas;
}

ParcelaDaOSGravada IncluiParcelaNaOS(db::Connection& conexao, const ParcelaAIncluirNaOS& parcela,
                                     const QString& nmLogin, const std::optional<HistoricoDaOS>& historico)
{
    db::Transaction tx(conexao);
    // Under the lock, in its round trip: the total, the instalments stored, a boleto's limits
    // and, when the form numbers them, the order's document numbers.
    const bool boleto = contracts::EhFormaDeBoleto(parcela.nmFormaPagamento);
    QList<db::Connection::Statement> leituras{leituraDoTotal(parcela.idOS), leituraDasGuardadas(parcela.idOS)};
    if (boleto)
        leituras.append(contracts::LeituraDosLimitesDeBoleto(parcela.flAssociado));
    if (parcela.flGeraNumeroDocumento)
        leituras.append(leituraDosDocumentos(parcela.idOS));
    std::vector<db::Connection::Lease> lidas =
        tomaOrdemAberta(conexao, parcela.idOS, QStringLiteral("incluir"), leituras);
    exigeTotal(db::Query(std::move(lidas[0])), parcela.vlTotal);
    Money soma;
    int boletos = 0;
    QStringList referencias;
    for (const ParcelaGuardada& p : parcelasGuardadas(db::Query(std::move(lidas[1])))) {
        soma += p.vlFatura;
        boletos += contracts::EhFormaDeBoleto(p.nmFormaPagamento) ? 1 : 0;
        referencias << p.cdReferencia;
    }
    if (parcela.vlTotal <= soma)
        throw ParcelasRecusadas(
            QStringLiteral("Não há saldo a ser parcelado! A soma das parcelas já cobre o valor total da OS."));
    const Money saldo = parcela.vlTotal - soma;
    if (parcela.vlFatura > saldo)
        throw ParcelasRecusadas(QStringLiteral("O valor da parcela passa do saldo a ser parcelado, que agora é de R$ "
                                               "%1: outro usuário lançou parcelas nesta OS. A lista foi atualizada.")
                                    .arg(saldo.toString()));
    if (boleto) {
        db::Query limites(std::move(lidas[2]));
        const QString recusa = RecusaDosLimitesDeBoleto(contracts::LimitesDeBoletoLidos(limites, parcela.flAssociado),
                                                        boletos, parcela.vlFatura);
        if (!recusa.isEmpty())
            throw ParcelasRecusadas(recusa);
    }
    ParcelaDaOSGravada gravada;
    gravada.cdReferencia = contracts::ProximaReferencia(referencias);
    gravada.boleto = boleto;
    const QString documento = parcela.flGeraNumeroDocumento
                                  ? contracts::ProximoNumeroDocumento(
                                        parcela.cdOS, maiorDocumento(db::Query(std::move(lidas[boleto ? 3 : 2]))))
                                  : QString();
    gravada.idFatura = escreveParcelas(conexao, parcela.idOS,
                                       {{gravada.cdReferencia, documento, parcela.idFormaPagamento, parcela.vlFatura,
                                         parcela.dtVencimento}},
                                       kTipoFaturaOS, nmLogin, historico ? &*historico : nullptr)
                           .first();
    tx.commit();
    return gravada;
}

void ExcluiParcelasDaOS(db::Connection& conexao, int idOS, const QList<int>& faturas, const QString& nmLogin)
{
    db::Transaction tx(conexao);
    // The invoices locked and the instalments read behind the order's lock, in its round trip.
    QList<db::Connection::Statement> leituras;
    const std::optional<db::Connection::Statement> trava = travaDasFaturas(conexao, QStringLiteral(":chaves"), faturas);
    if (trava)
        leituras.append(*trava);
    leituras.append(leituraDasGuardadas(idOS));
    std::vector<db::Connection::Lease> lidas = tomaOrdemAberta(conexao, idOS, QStringLiteral("excluir"), leituras);
    const QList<ParcelaGuardada> guardadas = parcelasGuardadas(db::Query(std::move(lidas.back())));
    // The run must still end the list, the last first: an instalment another user added after
    // it, or one of it already removed, leaves it no longer the one the user ticked.
    const qsizetype inicio = guardadas.size() - faturas.size();
    if (inicio < 0)
        throw ParcelasRecusadas(kParcelaAlteradaPorOutro);
    for (qsizetype i = 0; i < faturas.size(); ++i) {
        const ParcelaGuardada& p = guardadas[guardadas.size() - 1 - i];
        if (p.idFatura != faturas[i])
            throw ParcelasRecusadas(kParcelaAlteradaPorOutro);
        if (p.paga)
            throw ParcelasRecusadas(QStringLiteral("Erro: Não é possível efetuar a exclusão porque há parcelas pagas "
                                                   "marcadas. Não é permitido excluir parcelas pagas.\r\n") +
                                    kParcelaAlteradaPorOutro);
        if (p.comAcordo)
            throw ParcelasRecusadas(QStringLiteral("Erro: Não é possível efetuar a exclusão porque há parcelas com "
                                                   "Acordo. Não é permitido excluir parcelas com Acordo.\r\n") +
                                    kParcelaAlteradaPorOutro);
    }
    for (const int idFatura : faturas) {
        // The invoice's latest boleto as stored now, by its key as a value (the view reaches each
        // bank's index on idFatura only so).
        db::Query b(conexao, QStringLiteral("SELECT idBoleto, idBancoBoleto FROM vwUltimoBoletoUnificado "
                                            "WHERE idFatura = %1")
                                 .arg(idFatura));
        if (b.next() && b.integer(QStringLiteral("idBoleto")) > 0)
            boleto::CancelarBoletoUnificadoOuLanca(static_cast<int>(b.integer(QStringLiteral("idBancoBoleto"))),
                                                   static_cast<int>(b.integer(QStringLiteral("idBoleto"))));
        db::StoredProc exclui(conexao, QStringLiteral("SPDcntFatura"));
        exclui.setParam(QStringLiteral("@idFatura"), idFatura).setParam(QStringLiteral("@nmLoginConectado"), nmLogin);
        executa(exclui, QStringLiteral("A fatura %1 não foi excluída.").arg(idFatura));
    }
    tx.commit();
}

void AlteraFormaPagamentoDasParcelasOS(db::Connection& conexao, int idOS, const QList<int>& idFaturaOS,
                                       int idFormaPagamento)
{
    db::Transaction tx(conexao);
    travaFaturas(conexao, QStringLiteral("SELECT idFatura FROM funFaturaOS WHERE idFaturaOS IN (:chaves)"), idFaturaOS);
    for (const int link : idFaturaOS) {
        db::Query q(conexao,
                    QStringLiteral("SELECT F.dtPago FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura "
                                   "AND F.flExcluida = 0 WHERE FO.idFaturaOS = :l AND FO.idOS = :os"),
                    {{QStringLiteral(":l"), link}, {QStringLiteral(":os"), idOS}});
        if (!q.next())
            throw ParcelasRecusadas(kParcelaAlteradaPorOutro);
        if (!db::isNull(q.value(QStringLiteral("dtPago"))))
            throw ParcelasRecusadas(
                QStringLiteral("Erro: Não é possível alterar forma de pagamento. Existe(m) parcela(s) paga(s).\r\n") +
                kParcelaAlteradaPorOutro);
    }
    for (const int link : idFaturaOS) {
        db::StoredProc altera(conexao, QString::fromLatin1(kSPUfunFaturaOSFormaPagamento));
        altera.setParam(QStringLiteral("@idFaturaOS"), link)
            .setParam(QStringLiteral("@idFormaPagamento"), idFormaPagamento);
        executa(altera, QStringLiteral("A forma de pagamento da parcela não foi alterada."));
    }
    tx.commit();
}

QList<FalhaBoletoDaOS> GeraBoletosDasParcelasOS(db::Connection& conexao, const QList<ParcelaDaOSGravada>& parcelas,
                                                int idFilialDestino, boleto::BoletoArguments pagador,
                                                const std::optional<RotaDeBoletos>& rota)
{
    QList<ParcelaParaBoleto> comBoleto;
    for (const ParcelaDaOSGravada& p : parcelas)
        if (p.boleto)
            comBoleto.append({p.idFatura, p.cdReferencia});
    return GeraBoletosPelaFilial(conexao, comBoleto, idFilialDestino, std::move(pagador), rota);
}

} // namespace exq::service_orders
