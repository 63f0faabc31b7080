/*
 * Replaces an order's open debt with an agreement, storing it with its invoices, links and
 * histories in one transaction. GravaAcordoOS checks the request, locks the order on PostgreSQL,
 * confirms the debt is still what the caller read, has the old boletos cancelled and stores the
 * agreement; insereFatura then writes each instalment, ligaNaOS ties them to the order and
 * historicos records the event. Open debt and document numbers are read before new rows exist,
 * since those would distort both. GeraBoletosDoAcordo works on the result GravaAcordoOS returns
 * after the commit.
 */
#include "service_orders/GravaAcordoOS.h"

#include "bank_collection/Public.h"
#include "contracts/Public.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Public.h"

#include <QHash>
#include <QSet>

namespace exq::service_orders {

namespace {

// The agreement's instalments are invoices of the order's own type.
constexpr int kTipoFaturaAcordo = kTipoFaturaOS;

// Runs the procedure; a refusal throws with its reason, or with `erro` when it gives none.
void executa(db::StoredProc& procedimento, const QString& erro)
{
    procedimento.ExecProc();
    // 1 is the success value and any other return is a refusal. The message opens with erro and,
    // after an empty line, adds the procedure's reason if there is one.
    if (procedimento.Retorno() == 1)
        return;
    const QString motivo = db::refusalReason(procedimento);
    throw db::DbError(motivo.isEmpty() ? erro : erro + QStringLiteral("\n\n") + motivo);
}

struct FormaDaParcela {
    QString nmFormaPagamento;
    bool numeraDocumento = false;
};

// Loads each payment form once, however many instalments share it, so the loop of GravaAcordoOS
// needs no query for it. A key without a row is simply absent from the hash, and that loop refuses
// it.
QHash<int, FormaDaParcela> formasDasParcelas(db::Connection& conexao, const QList<ParcelaAGravar>& parcelas)
{
    QList<int> ids;
    for (const ParcelaAGravar& p : parcelas)
        if (!ids.contains(p.idFormaPagamento))
            ids << p.idFormaPagamento;
    QHash<int, FormaDaParcela> formas;
    db::Query q(conexao,
                QStringLiteral("SELECT idFormaPagamento, nmFormaPagamento, flGeraNumeroDocumento "
                               "FROM tbgFormaPagamento WHERE idFormaPagamento IN (:ids)"),
                {{QStringLiteral(":ids"), QVariant::fromValue(db::SqlList::of(ids))}});
    while (q.next())
        formas.insert(static_cast<int>(q.integer(QStringLiteral("idFormaPagamento"))),
                      {q.text(QStringLiteral("nmFormaPagamento")).trimmed(),
                       q.integer(QStringLiteral("flGeraNumeroDocumento")) == 1});
    return formas;
}

// The order's open instalments (live, unpaid): their keys and total.
struct Abertas {
    QList<int> faturas;
    Money vlTotal;
};

// Has to run before the new instalments are linked, or it would count them as part of the debt
// they replace. An order with nothing open gives an empty list and a zero total.
Abertas abertasDaOS(db::Connection& conexao, int idOS)
{
    Abertas a;
    db::Query q(conexao,
                QStringLiteral("SELECT F.idFatura, F.vlFatura FROM funFaturaOS FO "
                               "JOIN cntFatura F ON F.idFatura = FO.idFatura "
                               "WHERE FO.idOS = :os AND F.flExcluida = 0 AND F.dtPago IS NULL"),
                {{QStringLiteral(":os"), idOS}});
    while (q.next()) {
        a.faturas << static_cast<int>(q.integer(QStringLiteral("idFatura")));
        a.vlTotal += q.money(QStringLiteral("vlFatura"));
    }
    return a;
}

// Cancels every boleto of the invoices through bank collection; a failure throws.
void cancelaBoletos(db::Connection& conexao, const QList<int>& faturas)
{
    QList<boleto::BoletoDaParcela> boletos;
    {
        // The keys are collected first, and the block ends this query before a cancellation
        // starts. An invoice without a boleto gives no row and is passed over.
        db::Query q(conexao,
                    QStringLiteral("SELECT B.idBancoBoleto, B.idBoleto FROM vwBoletoUnificado B "
                                   "WHERE B.idFatura IN (:faturas) ORDER BY B.idBancoBoleto, B.idBoleto"),
                    {{QStringLiteral(":faturas"), QVariant::fromValue(db::SqlList::of(faturas))}});
        while (q.next())
            boletos.append({static_cast<int>(q.integer(QStringLiteral("idBancoBoleto"))),
                            static_cast<int>(q.integer(QStringLiteral("idBoleto")))});
    }
    for (const boleto::BoletoDaParcela& b : boletos)
        boleto::CancelarBoletoUnificadoOuLanca(b.idBanco, b.idBoleto);
}

// The agreement's line of the invoice rows `F` of `origem`, as SPIfunFaturaAcordoOS writes it:
// the invoice's due date and value, an empty justification.
const QString kLinhaDoAcordoSql =
    QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo, dtVencimento, vlFaturaAcordo, dsJustificativa) "
                   "SELECT F.idFatura, F.idAcordo, F.dtVencimento, F.vlFatura, '' FROM %1");

// Writes the instalment's invoice with its copy and its line in the agreement, as SPIcntFatura
// and SPIfunFaturaAcordoOS would, without their savepoints: the save's transaction undoes all
// on a throw. PostgreSQL writes the three in one statement. The invoice's key, Null when none
// was written.
QVariant insereFatura(db::Connection& conexao, const AcordoAGravar& acordo, int idAcordo, const ParcelaAGravar& p,
                      const QString& cdReferencia)
{
    contracts::CamposDaFatura campos;
    campos.cdReferencia = cdReferencia;
    campos.dtVencimento = p.dtVencimento;
    campos.vlFatura = QVariant::fromValue(p.vlFatura);
    campos.flPlano = 0;
    // Needed by the agreement's line as well: kLinhaDoAcordoSql takes the agreement's key from the
    // invoice row, not from a parameter.
    campos.idAcordo = idAcordo;
    campos.idTipoFatura = kTipoFaturaAcordo;
    db::SqlParams params = contracts::parametrosDaFatura(campos, acordo.nmLogin);
    if (conexao.engine() == db::Engine::Postgres) {
        // PostgreSQL runs a writing part of a WITH even when the main query does not read it, so A
        // is inserted although the SELECT returns just F's key. The outer arg applies to the
        // second literal alone and leaves the text of insercaoComCopiaSql untouched.
        static const QString sql =
            contracts::insercaoComCopiaSql() +
            QStringLiteral(", A AS (%1) SELECT F.idFatura FROM F").arg(kLinhaDoAcordoSql.arg(QStringLiteral("F")));
        params.add(QStringLiteral(":op"), QStringLiteral("I"));
        return conexao.scalar(sql, params);
    }
    // Here the invoice goes in first, and its key then selects the row to copy into the
    // agreement's line. A null key skips the line and is returned for the caller to refuse.
    static const QString linha = kLinhaDoAcordoSql.arg(QStringLiteral("cntFatura F WHERE F.idFatura = :id"));
    const QVariant idFatura = contracts::insereFaturaComCopia(conexao, params, acordo.nmLogin);
    if (!db::isNull(idFatura))
        conexao.exec(linha, {{QStringLiteral(":id"), idFatura}});
    return idFatura;
}

// An instalment's link to the order, as SPIfunFaturaOS takes it.
struct LigacaoNaOS {
    int idFatura = 0;
    int idFormaPagamento = 0;
    // Null when the payment form does not number its documents.
    QVariant nnDocumento;
    QString cdReferencia;
};

QString falhaDaParcela(const QString& cdReferencia)
{
    return QStringLiteral("Erro ao lançar a parcela %1.").arg(cdReferencia);
}

// Links the written instalments to the order in one statement, in their order, as
// SPIfunFaturaOS would one by one: an invoice not there or removed, or an order not there, is
// not linked, and the first instalment left so refuses the save. The links follow the
// invoices' statements, never share one: the order's launched sum, kept by triggers of both
// tables, would count an invoice linked in its own statement twice on PostgreSQL.
void ligaNaOS(db::Connection& conexao, int idOS, const QList<LigacaoNaOS>& ligacoes)
{
    // Needs at least one link, since VALUES without a row is not valid SQL; GravaAcordoOS refuses
    // an agreement without instalments at its start.
    db::SqlParams params{{QStringLiteral(":os"), idOS}};
    QStringList linhas;
    for (qsizetype i = 0; i < ligacoes.size(); ++i) {
        const QString n = QString::number(i);
        // For i = 0 the row reads (CAST(:f0 AS INTEGER), CAST(:fp0 AS INTEGER), CAST(:doc0 AS
        // VARCHAR(30)), 0). The casts give PostgreSQL a type for values bound inside VALUES, a
        // null document included; the last number is the position the insert sorts by.
        linhas << QStringLiteral("(CAST(:f%1 AS INTEGER), CAST(:fp%1 AS INTEGER), CAST(:doc%1 AS VARCHAR(30)), %1)")
                      .arg(n);
        params.add(QStringLiteral(":f") + n, ligacoes[i].idFatura);
        params.add(QStringLiteral(":fp") + n, ligacoes[i].idFormaPagamento);
        params.add(QStringLiteral(":doc") + n, ligacoes[i].nnDocumento);
    }
    QSet<int> ligadas;
    // Both engines name the columns of a bare VALUES column1 to column4. An instalment that fails
    // a join yields no row and so no key in RETURNING: of invoices 41, 42 and 43 with 42 deleted,
    // only 41 and 43 come back, and the loop below throws for 42.
    db::Query q(conexao,
                QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento, nnDocumento) "
                               "SELECT F.idFatura, O.idOS, P.column2, P.column3 FROM (VALUES %1) P "
                               "JOIN cntFatura F ON F.idFatura = P.column1 AND F.flExcluida = 0 "
                               "JOIN funOS O ON O.idOS = :os ORDER BY P.column4 RETURNING idFatura")
                    .arg(linhas.join(QStringLiteral(", "))),
                params);
    while (q.next())
        ligadas.insert(static_cast<int>(q.integer(QStringLiteral("idFatura"))));
    for (const LigacaoNaOS& l : ligacoes)
        if (!ligadas.contains(l.idFatura))
            throw db::DbError(falhaDaParcela(l.cdReferencia));
}

void historicos(db::Connection& conexao, const AcordoAGravar& acordo)
{
    // One reading of the server's clock dates both histories, so the two entries carry the same
    // moment.
    const QDateTime agora = conexao.serverNow();
    db::StoredProc historico(conexao, QString::fromLatin1(kSPIfunHistoricoOs));
    historico.setParam(QStringLiteral("@idHistoricoOs"), QVariant())
        .setParam(QStringLiteral("@dtHistorico"), agora)
        .setParam(QStringLiteral("@dsHistorico"), kHistoricoAcordoOS)
        .setParam(QStringLiteral("@idOs"), acordo.idOS)
        .setParam(QStringLiteral("@idPessoa"), acordo.idUsuario);
    executa(historico, QStringLiteral("O histórico da OS não foi gravado."));

    db::StoredProc cobranca(conexao, QString::fromLatin1(contracts::kSPIfunHistoricoCobrancaOS));
    cobranca.setParam(QStringLiteral("@idHistoricoCobranca"), QVariant())
        .setParam(QStringLiteral("@idOS"), acordo.idOS)
        .setParam(QStringLiteral("@dsHistoricoCobranca"), kHistoricoAcordoOS + QStringLiteral(" - ") + acordo.dsAcordo)
        .setParam(QStringLiteral("@dtHistoricoCobranca"), agora)
        .setParam(QStringLiteral("@idUsuario"), acordo.idUsuario);
    executa(cobranca, QStringLiteral("O histórico de cobrança da OS não foi gravado."));
}

QVariant chaveOuNulo(int chave)
{
    // A key of 0 or less means none was given; null keeps the column from holding a key that
    // points to no row.
    return chave > 0 ? QVariant(chave) : QVariant();
}

} // namespace

AcordoGravado GravaAcordoOS(db::Connection& conexao, const AcordoAGravar& acordo)
{
    if (acordo.parcelas.isEmpty())
        throw db::DbError(QStringLiteral("Você deve selecionar alguma fatura!"));
    Money soma;
    for (const ParcelaAGravar& p : acordo.parcelas) {
        // A value of zero passes; a negative one or an invalid date does not.
        if (!p.dtVencimento.isValid() || p.vlFatura < Money())
            throw db::DbError(QStringLiteral("As parcelas do acordo precisam de vencimento e de valor."));
        soma += p.vlFatura;
    }
    // The sums must match exactly, so the caller places the rounding remainder: for 110.00 less
    // 10.00, instalments of 33.33, 33.33 and 33.34 pass, while three of 33.33 make 99.99 and are
    // refused.
    if (soma != acordo.vlTotalAberto - acordo.vlDesconto)
        throw db::DbError(QStringLiteral("As parcelas somam %1, e o acordo é de %2.")
                              .arg(soma.toString(), (acordo.vlTotalAberto - acordo.vlDesconto).toString()));

    db::Transaction tx(conexao);
    // Two saves of one order wait for each other (SQLite's transactions already do).
    if (conexao.engine() == db::Engine::Postgres)
        conexao.scalar(QStringLiteral("SELECT idOS FROM funOS WHERE idOS = :os FOR UPDATE"),
                       {{QStringLiteral(":os"), acordo.idOS}});
    const Abertas abertas = abertasDaOS(conexao, acordo.idOS);
    // The empty list is tested apart because a caller's total of zero would equal the total of no
    // instalments.
    if (abertas.faturas.isEmpty() || abertas.vlTotal != acordo.vlTotalAberto)
        throw db::DbError(QStringLiteral("As faturas em aberto da OS mudaram desde que foram lidas.\n\n"
                                         "Escolha a OS novamente (\"Outra OS\") e refaça o acordo."));
    const QHash<int, FormaDaParcela> formas = formasDasParcelas(conexao, acordo.parcelas);
    QStringList documentos;
    {
        // Takes the numbers from all links of the order, those of paid and deleted invoices
        // included, so new numbers are counted on from those as well.
        db::Query q(conexao, QStringLiteral("SELECT nnDocumento FROM funFaturaOS WHERE idOS = :os"),
                    {{QStringLiteral(":os"), acordo.idOS}});
        while (q.next())
            documentos << q.text(QStringLiteral("nnDocumento"));
    }
    qint64 maiorDocumento = contracts::MaiorNumeroDocumento(documentos);

    cancelaBoletos(conexao, abertas.faturas);

    // The key goes in null and comes back as the output idAcordo, which each invoice needs; that
    // is why the agreement is stored before its instalments.
    db::StoredProc insere(conexao, QString::fromLatin1(kSPIfunAcordoOS2));
    insere.setParam(QStringLiteral("@idAcordo"), QVariant())
        .setParam(QStringLiteral("@dtAcordo"), acordo.dtAcordo)
        .setParam(QStringLiteral("@dsAcordo"), acordo.dsAcordo)
        .setParam(QStringLiteral("@dsObservacao"), acordo.dsObservacao)
        .setParam(QStringLiteral("@idUsuario"), chaveOuNulo(acordo.idUsuario))
        .setParam(QStringLiteral("@idFuncionarioExecutante"), chaveOuNulo(acordo.idFuncionarioExecutante))
        .setParam(QStringLiteral("@idUsuarioGerente"), chaveOuNulo(acordo.idUsuarioGerente))
        .setParam(QStringLiteral("@idUsuarioGeare"), QVariant())
        .setParam(QStringLiteral("@idUsuarioSuperintendente"), QVariant())
        .setParam(QStringLiteral("@idFilialExecutante"), chaveOuNulo(acordo.idFilialExecutante))
        .setParam(QStringLiteral("@idOS"), acordo.idOS)
        .setParam(QStringLiteral("@vlDesconto"), QVariant::fromValue(acordo.vlDesconto))
        .setParam(QStringLiteral("@nmLoginConectado"), acordo.nmLogin);
    executa(insere, QStringLiteral("O acordo não foi gravado."));

    AcordoGravado gravado;
    gravado.idAcordo = insere.output(QStringLiteral("idAcordo")).toInt();
    int numero = 0;
    QList<LigacaoNaOS> ligacoes;
    for (const ParcelaAGravar& p : acordo.parcelas) {
        // Counts from 1 in the order of the list and pads to three digits: 1 gives 001 and 12
        // gives 012.
        const QString cdReferencia = QStringLiteral("%1").arg(++numero, 3, 10, QLatin1Char('0'));
        const auto forma = formas.constFind(p.idFormaPagamento);
        if (forma == formas.cend())
            throw db::DbError(falhaDaParcela(cdReferencia) + QStringLiteral("\n\nA forma de pagamento não existe."));
        QVariant nnDocumento;
        if (forma->numeraDocumento) {
            // The number just given is carried forward as the highest, because the links that hold
            // it are written after the loop: reading the table again here would not show it, and
            // two instalments could share a number.
            maiorDocumento =
                contracts::ProximoNumeroDocumento(QString::number(acordo.idOS), maiorDocumento).toLongLong();
            // A document number is digits only.
            if (maiorDocumento < 0)
                throw db::DbError(falhaDaParcela(cdReferencia));
            nnDocumento = QString::number(maiorDocumento);
        }
        const QVariant idFatura = insereFatura(conexao, acordo, gravado.idAcordo, p, cdReferencia);
        if (db::isNull(idFatura))
            throw db::DbError(falhaDaParcela(cdReferencia));
        ligacoes.append({idFatura.toInt(), p.idFormaPagamento, nnDocumento, cdReferencia});
        // The form's name decides, in upper or lower case: "Boleto Bancário" gives true,
        // "Dinheiro" false. GeraBoletosDoAcordo relies on this flag and does not read the payment
        // form again.
        gravado.parcelas.append(
            {idFatura.toInt(), cdReferencia, forma->nmFormaPagamento.toUpper().contains(QStringLiteral("BOLETO"))});
    }
    ligaNaOS(conexao, acordo.idOS, ligacoes);
    historicos(conexao, acordo);
    tx.commit();
    return gravado;
}

// Passes on just the instalments flagged at the save, in their order, and returns the failures as
// a list. The agreement is already committed by then, so a boleto that fails does not undo it.
QList<FalhaBoletoAcordo> GeraBoletosDoAcordo(db::Connection& conexao, const AcordoGravado& acordo, int idFilialDestino,
                                             boleto::BoletoArguments pagador)
{
    QList<ParcelaParaBoleto> comBoleto;
    for (const ParcelaGravada& p : acordo.parcelas)
        if (p.boleto)
            comBoleto.append({p.idFatura, p.cdReferencia});
    return GeraBoletosPelaFilial(conexao, comBoleto, idFilialDestino, std::move(pagador));
}

} // namespace exq::service_orders
