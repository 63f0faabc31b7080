/*
 * Searches promissory-note redemptions and reads, adds and deletes their instalments.
 * MontaListaResgates builds SQL text and parameters for the caller to run, while
 * LeParcelasDoResgate supplies the rows from which ProximaParcela proposes the next instalment.
 * IncluiParcelaNoResgate works out the reference again under the redemption's row lock, takes a
 * document number if asked and leaves the storing to InsereParcela. ExcluiParcelas takes the same
 * lock, so additions and deletions on one redemption follow one another. Failed writes reach the
 * caller as exceptions: ParcelaRecusada when the instalments no longer match what was listed,
 * db::DbError when a procedure refuses or the redemption is gone.
 */
#include "sales/ResgatesPromissoria.h"

#include "contracts/Public.h"
#include "platform/db/Connection.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "sales/ListaVendas.h"

namespace exq::sales {

namespace {

// The aliases R, P and FL are bound by the FROM and JOIN lines that MontaListaResgates appends, so
// both places must change together.
const char* const kColunas =
    "SELECT R.idResgate, R.cdResgate, R.dtResgate, R.idUsuarioResgate, R.idFilialResgate, R.dsObservacao,"
    " R.idPessoa, R.nnEnderecoReside, R.dsComplementoReside, R.idLogradouroReside, P.nmPessoa AS Cliente,"
    " FL.nmFilial AS Filial, P.flPessoaFisica";

// The key settles ties between redemptions of the same dtResgate; without it, the rows kept by the
// caller's cap could differ from one run to the next.
const char* const kNovosPrimeiro = "ORDER BY R.dtResgate DESC, R.idResgate DESC";

// Runs a procedure; Retorno -1 throws with the procedure's reason, or `recusa` when it gave none.
void executa(db::StoredProc& sp, const QString& recusa)
{
    sp.ExecProc();
    // Only -1 counts as a refusal; any other return value passes as success.
    if (sp.Retorno() == -1) {
        const QString motivo = db::refusalReason(sp);
        throw db::DbError(motivo.isEmpty() ? recusa : motivo);
    }
}

// Locks the redemption's row for the rest of the caller's transaction, so that a second
// workstation writing its instalments waits here until the first commits (SQLite's begin took the
// writer lock already). A redemption not there throws.
void travaResgate(db::Connection& conexao, int idResgate)
{
    static const QString sql = QStringLiteral("SELECT idResgate FROM funResgatePromissoria WHERE idResgate = :r");
    static const QString travando = sql + QStringLiteral(" FOR UPDATE");
    // FOR UPDATE goes to Postgres alone, since SQLite's grammar has no such clause. The lock lasts
    // only as long as the surrounding transaction, so callers open theirs first. A null result
    // means that no row matched.
    if (db::isNull(conexao.scalar(conexao.engine() == db::Engine::Postgres ? travando : sql,
                                  {{QStringLiteral(":r"), idResgate}})))
        throw db::DbError(QStringLiteral("O resgate não existe mais."));
}

// "The redemption's `coluna` names a row of `tabela` whose folded name begins with the text".
QString comecaCom(ListaResgatesMontada& r, db::Connection& conexao, const char* coluna, const char* tabela,
                  const char* chave, const QString& dobrado, const QString& texto)
{
    // The parameter name is fixed, so a query can hold one name condition at most.
    const db::SqlCondition c = db::FoldedSearch::startsWith(conexao, dobrado, QStringLiteral(":nome"), texto);
    for (const auto& [nome, valor] : c.params.items())
        r.params.add(nome, valor);
    // The four pieces go in through a single arg call, so a percent sign followed by a digit
    // inside c.sql is not taken for another placeholder. The typed text is not among them: it
    // travels as a parameter.
    return QStringLiteral("R.%1 IN (SELECT X.%2 FROM %3 X WHERE %4)")
        .arg(QLatin1String(coluna), QLatin1String(chave), QLatin1String(tabela), c.sql);
}

} // namespace

ListaResgatesMontada MontaListaResgates(db::Connection& conexao, const CriteriosListaResgates& c)
{
    ListaResgatesMontada r;
    QString filtro; // conditions on the redemption R
    // A key above 0 wins over any search. With neither, the filter stays empty and every
    // redemption is listed.
    if (c.idResgate > 0) {
        filtro = QStringLiteral("R.idResgate = :idResgate");
        r.params.add(QStringLiteral(":idResgate"), c.idResgate);
    } else if (c.buscando) {
        const QString texto = c.texto.trimmed();
        switch (c.localizaPor) {
        case LocalizaResgatePor::Codigo:
            filtro = QStringLiteral("R.cdResgate = :codigo");
            r.params.add(QStringLiteral(":codigo"), texto);
            break;
        case LocalizaResgatePor::Cliente:
            filtro = comecaCom(
                r, conexao, "idPessoa", "tbgPessoa", "idPessoa",
                db::FoldedSearch::folded(QStringLiteral("tbgPessoa"), QStringLiteral("nmPessoa"), QStringLiteral("X")),
                texto);
            break;
        case LocalizaResgatePor::Filial:
            filtro = comecaCom(
                r, conexao, "idFilialResgate", "tbgFilial", "idFilial",
                db::FoldedSearch::folded(QStringLiteral("tbgFilial"), QStringLiteral("nmFilial"), QStringLiteral("X")),
                texto);
            break;
        case LocalizaResgatePor::Data: {
            const QDate dia = DataDigitada(texto);
            // An unreadable date returns before any SQL is assembled, so the caller must look at
            // recusa before using sql() or contagem.
            if (!dia.isValid()) {
                r.recusa = QString::fromUtf8(kInformeData);
                return r;
            }
            // The day from its start, inclusive, to the next day's, exclusive.
            filtro = QStringLiteral("R.dtResgate >= :de AND R.dtResgate < :ate");
            // Typing 31/12/2024 gives 31/12/2024 00:00 up to, but not including, 01/01/2025 00:00,
            // so a redemption saved at 23:59 is still found.
            r.params.add(QStringLiteral(":de"), QDateTime(dia, QTime(0, 0)));
            r.params.add(QStringLiteral(":ate"), QDateTime(dia.addDays(1), QTime(0, 0)));
            break;
        }
        }
    }
    const QString onde = filtro.isEmpty() ? QString() : QStringLiteral("WHERE ") + filtro;
    // A redemption saved without a street is listed: the street is read apart, when there is one.
    r.linhas << QString::fromLatin1(kColunas) << QStringLiteral("FROM funResgatePromissoria R")
             << QStringLiteral("JOIN tbgPessoa P ON P.idPessoa = R.idPessoa")
             << QStringLiteral("JOIN tbgFilial FL ON FL.idFilial = R.idFilialResgate") << onde
             << QString::fromLatin1(kNovosPrimeiro);
    // Each filter refers to R alone, names being matched through subqueries, so the count needs no
    // joins and runs with the same parameters as the list. A condition on P or FL would break it.
    r.contagem = QStringLiteral("SELECT COUNT(*) FROM funResgatePromissoria R ") + onde;
    return r;
}

QString SqlParcelasDoResgate()
{
    // The LEFT JOINs keep instalments that have no payment form or that nobody has settled yet.
    // The boleto is read by a subquery with MIN, since joining bltBoleto would repeat an
    // instalment once for each registered boleto.
    return QStringLiteral(
        "SELECT FR.idFaturaResgate, FR.idFatura, FR.idResgate, FR.nnDocumento, FP.nmFormaPagamento, "
        "FP.flGeraNumeroDocumento, F.cdReferencia, F.dtVencimento, F.vlFatura, F.dtPago, F.vlPago, U.nmLogin, "
        "U.nmUsuario, COALESCE((SELECT MIN(B.idBoleto) FROM bltBoleto B WHERE B.idFatura = F.idFatura "
        "AND B.cdMovimento = '01'), 0) AS idBoleto "
        "FROM funFaturaResgate FR "
        "JOIN cntFatura F ON F.idFatura = FR.idFatura "
        "LEFT JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FR.idFormaPagamento "
        "LEFT JOIN vwUsuario U ON U.idUsuario = F.idPessoaBaixa "
        "WHERE F.flExcluida = 0 AND FR.idResgate = :idResgate "
        "ORDER BY F.dtVencimento, F.idFatura");
}

std::vector<LinhaParcelaResgate> LeParcelasDoResgate(db::Connection& conexao, int idResgate)
{
    std::vector<LinhaParcelaResgate> linhas;
    db::Query q(conexao, SqlParcelasDoResgate(), {{QStringLiteral(":idResgate"), idResgate}});
    std::optional<ColunasDaParcela> colunas;
    while (q.next()) {
        // Built on the first row and reused for the rest; an empty result never builds it.
        if (!colunas)
            colunas.emplace(q);
        LinhaParcelaResgate l;
        colunas->Le(q, l);
        l.idFaturaResgate = static_cast<int>(q.integer(QStringLiteral("idFaturaResgate")));
        l.idResgate = static_cast<int>(q.integer(QStringLiteral("idResgate")));
        l.idBoleto = static_cast<int>(q.integer(QStringLiteral("idBoleto")));
        linhas.push_back(std::move(l));
    }
    return linhas;
}

int ParcelasVivasDoResgate(db::Connection& conexao, int idResgate)
{
    // Links whose invoice is marked deleted are not counted, so they do not hold the redemption
    // back.
    return conexao
        .scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaResgate FR JOIN cntFatura F ON F.idFatura = FR.idFatura "
                               "WHERE FR.idResgate = :r AND F.flExcluida = 0"),
                {{QStringLiteral(":r"), idResgate}})
        .toInt();
}

PropostaDeParcela ProximaParcela(const std::vector<LinhaParcelaResgate>& linhas, const QDate& hoje)
{
    if (linhas.empty())
        return {QStringLiteral("001"), hoje};
    QStringList referencias;
    for (const LinhaParcelaResgate& l : linhas)
        referencias << l.cdReferencia;
    // The rows must come in due-date order, as LeParcelasDoResgate returns them, because the last
    // one is taken as the latest. QDate::addMonths falls back to the month's last day: after
    // 31/01/2025 comes 28/02/2025, and the instalment after that is proposed for 28/03/2025, not
    // the 31st.
    return {contracts::ProximaReferencia(referencias), linhas.back().dtVencimento.addMonths(1)};
}

qint64 ProximoDocumentoDoResgate(db::Connection& conexao, int idResgate)
{
    const QVariant codigo =
        conexao.scalar(QStringLiteral("SELECT cdResgate FROM funResgatePromissoria WHERE idResgate = :r"),
                       {{QStringLiteral(":r"), idResgate}});
    if (db::isNull(codigo))
        throw db::DbError(QStringLiteral("O resgate não existe mais."));
    // The maximum covers every link of the redemption, including one whose invoice is marked
    // deleted, so a number still held by a link is not given out again. It is 0 when no link has a
    // number.
    const qint64 maior =
        conexao
            .scalar(QStringLiteral("SELECT COALESCE(MAX(nnDocumento), 0) FROM funFaturaResgate WHERE idResgate = :r"),
                    {{QStringLiteral(":r"), idResgate}})
            .toLongLong();
    bool ok = false;
    // With code 57 and no number so far the result is 57001; with 57002 as the highest it is
    // 57003. A code with letters, or a number too large for qint64, fails the conversion and
    // throws instead of storing 0.
    const qint64 numero = contracts::ProximoNumeroDocumento(codigo.toString().trimmed(), maior).toLongLong(&ok);
    if (!ok)
        throw db::DbError(
            QStringLiteral("O código do resgate %1 não forma um número de documento.").arg(codigo.toString()));
    return numero;
}

int InsereParcela(db::Connection& conexao, int idResgate, const ParcelaDoResgate& p, const QString& nmLogin)
{
    // IncluiParcelaNoResgate calls this with its own transaction already open, so this one must be
    // able to run inside another.
    db::Transaction tx(conexao);
    db::StoredProc fatura(conexao, QStringLiteral("SPIcntFatura"));
    contracts::CamposDaFatura campos;
    campos.cdReferencia = p.cdReferencia;
    campos.dtVencimento = p.dtVencimento;
    campos.vlFatura = QVariant::fromValue(p.vlParcela);
    campos.flPlano = false;
    campos.idTipoFatura = kTipoFaturaResgate;
    contracts::preencheFatura(fatura, campos, nmLogin);
    executa(fatura, QStringLiteral("Tentativa de Inserir a parcela %1 falhou!").arg(p.cdReferencia));
    // The link needs the key the database has just given the invoice, which fixes the order of the
    // two procedures.
    const int idFatura = fatura.output(QStringLiteral("@idFatura")).toInt();

    db::StoredProc link(conexao, QString::fromLatin1(kSPIfunFaturaResgate));
    // An instalment without a document number sends Null, which the MAX in
    // ProximoDocumentoDoResgate skips.
    link.setParam(QStringLiteral("@idFaturaResgate"), QVariant())
        .setParam(QStringLiteral("@idResgate"), idResgate)
        .setParam(QStringLiteral("@idFatura"), idFatura)
        .setParam(QStringLiteral("@idFormaPagamento"), p.idFormaPagamento)
        .setParam(QStringLiteral("@nnDocumento"), p.nnDocumento ? QVariant(*p.nnDocumento) : QVariant());
    executa(link, QStringLiteral("A parcela %1 não pôde ser ligada ao resgate.").arg(p.cdReferencia));
    tx.commit();
    return idFatura;
}

ParcelaIncluidaNoResgate IncluiParcelaNoResgate(db::Connection& conexao, int idResgate, const ParcelaDoResgate& parcela,
                                                bool numeraDocumento, const QString& nmLogin)
{
    db::Transaction tx(conexao);
    // The lock comes before the references are read. Otherwise two workstations could read the
    // same list, both find their reference still free and store it twice.
    travaResgate(conexao, idResgate);
    QStringList referencias;
    {
        db::Query q(conexao,
                    QStringLiteral("SELECT F.cdReferencia FROM funFaturaResgate FR JOIN cntFatura F ON F.idFatura = "
                                   "FR.idFatura WHERE FR.idResgate = :r AND F.flExcluida = 0"),
                    {{QStringLiteral(":r"), idResgate}});
        while (q.next())
            referencias << q.text(QStringLiteral("cdReferencia")).trimmed();
    }
    // If the dialog proposed 003 and another workstation has stored 003 since, the next reference
    // is now 004 and the request is refused. A deletion in the meantime that lowers the next
    // reference is refused in the same way.
    if (contracts::ProximaReferencia(referencias) != parcela.cdReferencia)
        throw ParcelaRecusada(kMsgParcelaAlterada);
    ParcelaDoResgate p = parcela;
    // Whatever number the caller passed is dropped, so a number is stored only if it was worked
    // out under the lock.
    p.nnDocumento.reset();
    if (numeraDocumento)
        p.nnDocumento = ProximoDocumentoDoResgate(conexao, idResgate);
    ParcelaIncluidaNoResgate incluida;
    incluida.idFatura = InsereParcela(conexao, idResgate, p, nmLogin);
    incluida.nnDocumento = p.nnDocumento;
    tx.commit();
    return incluida;
}

void ExcluiParcelas(db::Connection& conexao, int idResgate, const QList<int>& idFaturas, const QString& nmLogin)
{
    db::Transaction tx(conexao);
    // The redemption's row first: a settlement or another deletion of its instalments waits for
    // this transaction, and this one sees what they committed.
    travaResgate(conexao, idResgate);
    // An empty list deletes nothing, yet still throws if the redemption is gone.
    for (const int idFatura : idFaturas) {
        // Matching on the redemption as well refuses an invoice linked to another one, just like
        // an invoice already deleted.
        db::Query q(conexao,
                    QStringLiteral("SELECT F.dtPago FROM cntFatura F JOIN funFaturaResgate FR ON FR.idFatura = "
                                   "F.idFatura WHERE F.idFatura = :f AND FR.idResgate = :r AND F.flExcluida = 0"),
                    {{QStringLiteral(":f"), idFatura}, {QStringLiteral(":r"), idResgate}});
        if (!q.next())
            throw ParcelaRecusada(kMsgParcelaAlterada);
        // A payment date is what marks an instalment as paid. Reading it after the lock catches a
        // payment made since the list was shown.
        if (!q.isNull(QStringLiteral("dtPago")))
            throw ParcelaRecusada(QStringLiteral("A parcela foi paga e não pode ser excluída.\n") +
                                  kMsgParcelaAlterada);
        // The invoice before its link: a live invoice keeps its redemption.
        db::StoredProc fatura(conexao, QStringLiteral("SPDcntFatura"));
        fatura.setParam(QStringLiteral("@idFatura"), idFatura).setParam(QStringLiteral("@nmLoginConectado"), nmLogin);
        executa(fatura, kMsgParcelaAlterada);
        db::StoredProc link(conexao, QString::fromLatin1(kSPDfunFaturaResgatePorFatura));
        link.setParam(QStringLiteral("@idFatura"), idFatura);
        executa(link, kMsgParcelaAlterada);
    }
    // Reached only when every instalment went through; a throw in the loop skips it, so earlier
    // deletions are not committed either.
    tx.commit();
}

} // namespace exq::sales
