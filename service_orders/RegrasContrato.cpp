/*
 * Reads a plan contract and the tables around it with SELECT statements and reduces each answer to
 * a small value: a count, a key, a sum, a yes or no, or a list of order codes. Nothing here
 * writes. The order type comes from a chain of calls: CarenciaPorIdade gives the rule whose key
 * feeds DiasDaCarencia and TipoPorCarencia, and PromocaoDoContrato gives the promotion whose key
 * feeds DiasDaPromocao and TipoPorPromocao. Both chains end in the same band search. The two
 * OSAbertas overloads share one statement builder and differ in where the current time comes from.
 */
#include "service_orders/RegrasContrato.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Carencia.h"

namespace exq::service_orders::contrato {

namespace {

// A waiver is concluded in this status.
constexpr int kDispensaConcluida = 2;

QString numero(const QString& cdContrato)
{
    // Blanks left around a typed number could keep the equality with cdContrato from matching, so
    // each function that binds a number passes it through here first.
    return cdContrato.trimmed();
}

// The first row whose band of days holds `decorridos`; 0 when none.
int TipoNaFaixa(exq::db::Query& q, int decorridos)
{
    // The query's ORDER BY decides between overlapping bands: with 0 to 90 in the first row and 60
    // to 120 in the second, 75 elapsed days give the first row's order type. Rows after the match
    // are not read.
    while (q.next())
        if (carencia::NaFaixa(decorridos, q.value(QStringLiteral("qtDiasCarenciaDe")),
                              q.value(QStringLiteral("qtDiasCarenciaAte"))))
            return q.integer(QStringLiteral("idTipoOS"));
    return 0;
}

} // namespace

// When several rows carry the number, the one with the lowest idContrato is taken, and
// leituraEntre picks the same one with MIN. Callers tell a contract that was not found by existe,
// as the keys are then 0.
Contrato Le(exq::db::Connection& c, const QString& cdContrato)
{
    Contrato contrato;
    const QString cd = numero(cdContrato);
    // A blank number gives the default Contrato without a query, so it reads as a contract that
    // does not exist.
    if (cd.isEmpty())
        return contrato;
    exq::db::Query q(c,
                     QStringLiteral("SELECT idContrato, idStatus, idFilial FROM cntContrato WHERE cdContrato = :cd "
                                    "ORDER BY idContrato"),
                     {{QStringLiteral(":cd"), cd}});
    if (!q.next())
        return contrato;
    contrato.existe = true;
    contrato.idContrato = q.integer(QStringLiteral("idContrato"));
    contrato.idStatus = q.integer(QStringLiteral("idStatus"));
    contrato.idFilial = q.integer(QStringLiteral("idFilial"));
    return contrato;
}

// The view does the counting and is filtered here by number alone. A null result becomes 0 through
// QVariant::toInt.
int QtdVencidas(exq::db::Connection& c, const QString& cdContrato)
{
    return c
        .scalar(QStringLiteral("SELECT QtdVencidas FROM vwQtdFaturaAbertaContrato WHERE cdContrato = :cd"),
                {{QStringLiteral(":cd"), numero(cdContrato)}})
        .toInt();
}

// An invoice that meets both the reference and the due date condition is still one row under the
// OR, so it counts once.
int FaturasDoMes(exq::db::Connection& c, int idContrato, const QDate& hoje)
{
    // The month is a half-open range. For a day in December it runs from 1 December up to, but not
    // including, 1 January, since addMonths carries into the next year. A due date with a time on
    // the last day still falls inside.
    const QDate inicio(hoje.year(), hoje.month(), 1);
    return c
        .scalar(QStringLiteral("SELECT COUNT(*) FROM cntFatura F WHERE F.idContrato = :id AND F.flExcluida = 0 "
                               "AND (F.cdReferencia = :ref OR (F.dtVencimento >= :de AND F.dtVencimento < :ate))"),
                {{QStringLiteral(":id"), idContrato},
                 {QStringLiteral(":ref"), hoje.toString(QStringLiteral("MM/yyyy"))},
                 {QStringLiteral(":de"), inicio},
                 {QStringLiteral(":ate"), inicio.addMonths(1)}})
        .toInt();
}

// Pending means that dtAtendida is still null, and the inner join with cpdAlteracaoContratual
// leaves out requests of other kinds. The newest is the one with the highest key, not the latest
// date. MAX over no rows is NULL, which COALESCE turns into 0.
int AlteracaoContratualPendente(exq::db::Connection& c, const QString& cdContrato)
{
    return c
        .scalar(QStringLiteral("SELECT COALESCE(MAX(S.idSolicitacao), 0) FROM cpdSolicitacao S "
                               "JOIN cpdAlteracaoContratual A ON A.idSolicitacao = S.idSolicitacao "
                               "JOIN cntContrato C ON C.idContrato = S.idContrato "
                               "WHERE S.dtAtendida IS NULL AND C.cdContrato = :cd"),
                {{QStringLiteral(":cd"), numero(cdContrato)}})
        .toInt();
}

exq::Money SomaCredito(exq::db::Connection& c, const QString& cdContrato, int idTipoOS, bool atual)
{
    // The two columns are fixed texts: nothing typed enters the statement.
    const QString coluna = atual ? QStringLiteral("ST.vlCredito") : QStringLiteral("ST.vlCreditoAntigo");
    // A column name cannot be a bound parameter, so it is put in with arg while the number and the
    // order type are bound. SUM over no rows is NULL, and COALESCE makes it 0, so a contract
    // without matching services has a credit of zero and not a null.
    const QVariant soma = c.scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM funServicoTipoOS ST "
                                                  "JOIN cntServico S ON S.idServico = ST.idServico "
                                                  "JOIN cntServicoContrato SC ON SC.idServico = S.idServico "
                                                  "JOIN cntContrato C ON C.idContrato = SC.idContrato "
                                                  "WHERE C.cdContrato = :cd AND ST.idTipoOS = :tipo "
                                                  "AND S.flAtivo = 1 AND S.flTaxaDoExequorio = 0")
                                       .arg(coluna),
                                   {{QStringLiteral(":cd"), numero(cdContrato)}, {QStringLiteral(":tipo"), idTipoOS}});
    return exq::db::asMoney(soma);
}

// The holder's waiting period is kept on the contract and a dependant's on cntDependente. The
// titular flag must therefore match the role of the deceased, because each statement looks for the
// person in one place only.
bool InadimplenteNaCarencia(exq::db::Connection& c, const QString& cdContrato, int idPessoaFalecida, bool titular,
                            const QDate& hoje)
{
    if (idPessoaFalecida <= 0)
        return false;
    const QString sql =
        titular ? QStringLiteral("SELECT C.dtCarencia FROM cntContrato C WHERE C.cdContrato = :cd "
                                 "AND C.flInadimplencia = 1 AND C.idPessoa = :pessoa")
                : QStringLiteral("SELECT D.dtCarencia FROM cntContrato C "
                                 "JOIN cntDependente D ON D.idContrato = C.idContrato WHERE C.cdContrato = :cd "
                                 "AND C.flInadimplencia = 1 AND D.idPessoa = :pessoa");
    exq::db::Query q(c, sql,
                     {{QStringLiteral(":cd"), numero(cdContrato)}, {QStringLiteral(":pessoa"), idPessoaFalecida}});
    // The number is not narrowed to a single contract here, as Le does, so several rows may come
    // back. One recent waiting period among them is enough.
    while (q.next())
        if (carencia::CarenciaRecente(q.date(QStringLiteral("dtCarencia")), hoje))
            return true;
    return false;
}

namespace {

// The deceased dependant's concluded waivers: motive and the dependant's waiting-period end.
template <typename Aceita>
bool AlgumaDispensa(exq::db::Connection& c, const QString& cdContrato, int idPessoaFalecida, Aceita aceita)
{
    // Without a person's key there is nobody to match, so the answer is false and no query is
    // sent.
    if (idPessoaFalecida <= 0)
        return false;
    // The waiver is tied to the contract and not to a person. Comparing dtInclusao with
    // dtConcluida keeps only a dependant who was already on the contract when the waiver was
    // concluded. A null in either date fails the comparison and drops the row.
    exq::db::Query q(c,
                     QStringLiteral("SELECT A.idMotivo, D.dtCarencia FROM audDispensa A "
                                    "JOIN cntContrato C ON C.idContrato = A.idContrato "
                                    "JOIN cntDependente D ON D.idContrato = C.idContrato "
                                    "WHERE A.idStatusDispensa = :concluida AND D.dtInclusao <= A.dtConcluida "
                                    "AND D.idPessoa = :pessoa AND C.cdContrato = :cd"),
                     {{QStringLiteral(":concluida"), kDispensaConcluida},
                      {QStringLiteral(":pessoa"), idPessoaFalecida},
                      {QStringLiteral(":cd"), numero(cdContrato)}});
    while (q.next()) {
        // The end date becomes midnight at the start of that day, so that it can be compared with
        // a date and time. A missing date is handed on as an invalid QDateTime, and the predicate
        // decides what it means.
        const QDate fim = q.date(QStringLiteral("dtCarencia"));
        if (aceita(q.integer(QStringLiteral("idMotivo")), fim.isValid() ? QDateTime(fim, QTime(0, 0)) : QDateTime()))
            return true;
    }
    return false;
}

} // namespace

// The end of the waiting period is ignored here, so a waiver counts even after that period is
// over. An empty list of motives gives false.
bool DispensaComMotivo(exq::db::Connection& c, const QString& cdContrato, int idPessoaFalecida,
                       const QList<int>& motivos)
{
    return AlgumaDispensa(c, cdContrato, idPessoaFalecida,
                          [&](int motivo, const QDateTime&) { return motivos.contains(motivo); });
}

bool DispensaEmCarencia(exq::db::Connection& c, const QString& cdContrato, int idPessoaFalecida,
                        const QList<int>& motivos, const QDateTime& agora)
{
    return AlgumaDispensa(c, cdContrato, idPessoaFalecida, [&](int motivo, const QDateTime& fim) {
        // The qualified name calls the rule in the carencia namespace, not this function again. It
        // judges the motive and the end date together.
        return carencia::DispensaEmCarencia(motivo, motivos, fim, agora);
    });
}

// The cross join is narrowed by the contract's kind and by the one service the subquery returns,
// the one with the lowest idServicoContrato. With no such service the subquery is NULL, no rule
// equals it and the result is 0. Where age ranges meet, the lowest key wins: with 0 to 60 in rule
// 3 and 60 to 80 in rule 5, age 60 gives rule 3.
int CarenciaPorIdade(exq::db::Connection& c, int idContrato, int idade)
{
    return c
        .scalar(QStringLiteral("SELECT CA.idCarencia FROM cntCarencia CA CROSS JOIN cntContrato C "
                               "WHERE C.idContrato = :id AND :idade >= CA.nrIdadeDe AND :idade2 <= CA.nrIdadeAte "
                               "AND CA.idTipoContrato = C.idTipo "
                               "AND CA.idServico = (SELECT SC.idServico FROM cntServicoContrato SC "
                               "JOIN cntServico S ON S.idServico = SC.idServico WHERE SC.idContrato = C.idContrato "
                               "AND S.flUnico = 1 AND S.flAdministrativo = 1 AND S.flAtivo = 1 "
                               "ORDER BY SC.idServicoContrato LIMIT 1) "
                               "ORDER BY CA.idCarencia LIMIT 1"),
                {{QStringLiteral(":id"), idContrato},
                 {QStringLiteral(":idade"), idade},
                 {QStringLiteral(":idade2"), idade}})
        .toInt();
}

int DiasDaCarencia(exq::db::Connection& c, int idCarencia)
{
    return c
        .scalar(QStringLiteral("SELECT qtDiasCarencia FROM cntCarencia WHERE idCarencia = :id"),
                {{QStringLiteral(":id"), idCarencia}})
        .toInt();
}

// The bands are read in key order, which settles any overlap in TipoNaFaixa.
int TipoPorCarencia(exq::db::Connection& c, int idCarencia, int decorridos)
{
    exq::db::Query q(c,
                     QStringLiteral("SELECT CT.idTipoOS, CT.qtDiasCarenciaDe, CT.qtDiasCarenciaAte FROM cntCarencia CA "
                                    "JOIN cntCarenciaTipoOS CT ON CT.idCarencia = CA.idCarencia "
                                    "WHERE CA.idCarencia = :id ORDER BY CT.idCarenciaTipoOS"),
                     {{QStringLiteral(":id"), idCarencia}});
    return TipoNaFaixa(q, decorridos);
}

// Only the newest sale counts. If it has no promotion the result is 0, even when an older sale of
// the same contract had one.
Promocao PromocaoDoContrato(exq::db::Connection& c, const QString& cdContrato)
{
    Promocao p;
    // The newest sale first; sales without a registration date come last.
    p.idPromocao = c.scalar(QStringLiteral("SELECT idPromocao FROM comVenda WHERE cdContrato = :cd "
                                           "ORDER BY CASE WHEN dtRegistro IS NULL THEN 1 ELSE 0 END, "
                                           "dtRegistro DESC, idVenda DESC LIMIT 1"),
                            {{QStringLiteral(":cd"), numero(cdContrato)}})
                       .toInt();
    // This is an existence test: one row with the flag set is enough, and its value does not
    // matter. Without a promotion the flag stays false and the second query is spared.
    if (p.idPromocao > 0)
        p.flCarenciaReduzida =
            !exq::db::isNull(c.scalar(QStringLiteral("SELECT 1 FROM comPromocaoVendaCarenciaValorAdesao "
                                                     "WHERE flCarenciaReduzida = 1 AND idPromocao = :p LIMIT 1"),
                                      {{QStringLiteral(":p"), p.idPromocao}}));
    return p;
}

// If the promotion has several rows, the one with the lowest key gives the days.
int DiasDaPromocao(exq::db::Connection& c, int idPromocao)
{
    return c
        .scalar(QStringLiteral("SELECT nnQtdDias FROM comPromocaoVendaCarenciaValorAdesao WHERE idPromocao = :p "
                               "ORDER BY idPromocaoVendaCarenciaValorAdesao LIMIT 1"),
                {{QStringLiteral(":p"), idPromocao}})
        .toInt();
}

int TipoPorPromocao(exq::db::Connection& c, int idPromocao, int decorridos)
{
    exq::db::Query q(
        c,
        QStringLiteral("SELECT idTipoOS, qtDiasCarenciaDe, qtDiasCarenciaAte FROM comPercentualCarenciaPromocao "
                       "WHERE idPromocao = :p ORDER BY idPercentualCarenciaPromocao"),
        {{QStringLiteral(":p"), idPromocao}});
    return TipoNaFaixa(q, decorridos);
}

namespace {

// The orders whose open instalments are due before `ate` and after `desde` (SQL expressions
// comparable with the due date; their parameters in `params`).
exq::db::Connection::Statement leituraEntre(const FiltroOSAbertas& filtro, const QString& ate, const QString& desde,
                                            exq::db::SqlParams params)
{
    // The inner joins leave out orders without a contract or without invoices, whichever filter is
    // used. Each branch below must leave an open WHERE, because the common conditions are appended
    // with AND.
    QString sql = QStringLiteral("SELECT O.cdOS FROM funOS O "
                                 "JOIN cntContrato C ON C.idContrato = O.idContrato "
                                 "JOIN funFaturaOS FOS ON FOS.idOS = O.idOS "
                                 "JOIN cntFatura FA ON FA.idFatura = FOS.idFatura ");
    // A number wins over idContrato when both are given. A blank number falls through to the key.
    if (filtro.porContrato && !numero(filtro.cdContrato).isEmpty()) {
        // The first contract of the number, as Le takes it.
        sql += QStringLiteral("WHERE O.idContrato = (SELECT MIN(N.idContrato) FROM cntContrato N "
                              "WHERE N.cdContrato = :cdContrato) ");
        params.add(QStringLiteral(":cdContrato"), numero(filtro.cdContrato));
    } else if (filtro.porContrato) {
        sql += QStringLiteral("WHERE O.idContrato = :contrato ");
        params.add(QStringLiteral(":contrato"), filtro.idContrato);
    } else if (filtro.pessoaFisica) {
        // The document is bound exactly as the filter holds it, without trimming, so it has to be
        // in the form in which the table stores it.
        sql += QStringLiteral("JOIN tbgPessoaFisica PF ON PF.idPessoa = O.idPessoaSolicitante WHERE PF.cdCPF = :doc ");
        params.add(QStringLiteral(":doc"), filtro.documento);
    } else {
        sql +=
            QStringLiteral("JOIN tbgPessoaJuridica PJ ON PJ.idPessoa = O.idPessoaSolicitante WHERE PJ.cdCNPJ = :doc ");
        params.add(QStringLiteral(":doc"), filtro.documento);
    }
    // Both limits are pasted in as SQL text, so they may hold only parameter names or expressions
    // built in code, never typed input. Both comparisons are strict. An order with several open
    // instalments would return one row for each, and GROUP BY reduces them to one code.
    sql += QStringLiteral("AND FA.vlPago IS NULL AND FA.flExcluida = 0 "
                          "AND NOT EXISTS (SELECT 1 FROM funFaturaAcordoOS FAO WHERE FAO.idFatura = FOS.idFatura) "
                          "AND FA.dtVencimento < %1 AND FA.dtVencimento > %2 "
                          "GROUP BY O.cdOS ORDER BY O.cdOS")
               .arg(ate, desde);
    return {sql, params};
}

QStringList codigosDe(exq::db::Connection& c, const exq::db::Connection::Statement& leitura)
{
    QStringList codigos;
    exq::db::Query q(c, leitura.sql, leitura.params);
    while (q.next())
        codigos << q.text(QStringLiteral("cdOS")).trimmed();
    return codigos;
}

} // namespace

QStringList OSAbertas(exq::db::Connection& c, const FiltroOSAbertas& filtro, const QDateTime& agora)
{
    // Due date plus one day before the server's time: the due date before that instant's day, or
    // on it when the instant is past midnight.
    const QDateTime limite = agora.addDays(-1);
    // At 14:30 on the 10th, limite is 14:30 on the 9th and the bound becomes the 10th, so an
    // instalment due on the 9th counts. At exactly 00:00 on the 10th the bound is the 9th, and the
    // latest due date that counts is the 8th.
    const QDate vencidaAntesDe = limite.time() == QTime(0, 0) ? limite.date() : limite.date().addDays(1);
    return codigosDe(c, leituraEntre(filtro, QStringLiteral(":ate"), QStringLiteral(":desde"),
                                     {{QStringLiteral(":ate"), vencidaAntesDe},
                                      {QStringLiteral(":desde"), agora.date().addMonths(-60)}}));
}

exq::db::Connection::Statement LeituraDasOSAbertas(const exq::db::Connection& c, const FiltroOSAbertas& filtro)
{
    // The same bounds from the server's clock inside the statement (no round trip to read it
    // first): the due date before today, or before yesterday at midnight exactly.
    const exq::db::Dialect& d = c.dialect();
    const QString agora = QStringLiteral("fnDataServidor()");
    // The CASE makes the same choice as the other OSAbertas does in memory. The dialect supplies
    // the date functions, and midnight is bound as a QTime.
    const QString ate = QStringLiteral("(CASE WHEN %1 = :meiaNoite THEN %2 ELSE %3 END)")
                            .arg(d.timeOfDay(agora), d.dateOf(d.addDays(agora, QStringLiteral("-1"))), d.dateOf(agora));
    return leituraEntre(filtro, ate, d.addMonths(agora, QStringLiteral("-60")),
                        {{QStringLiteral(":meiaNoite"), QTime(0, 0)}});
}

QStringList OSAbertas(exq::db::Connection& c, const FiltroOSAbertas& filtro)
{
    return codigosDe(c, LeituraDasOSAbertas(c, filtro));
}

} // namespace exq::service_orders::contrato
