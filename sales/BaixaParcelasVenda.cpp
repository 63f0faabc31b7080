/*
 * Finds sales for the counter settlement, lists their instalments, settles one instalment at a
 * time and supplies the receipt's query. The sales come from the module's general sale list with
 * its column clause replaced. The instalments are listed by due date, reference and key, the keys
 * by which the settlement later judges what is older. MarcadasSemSalto tests the ticks in memory,
 * and BaixaParcela tests the order again on the locked rows, because the list may have aged. Each
 * BaixaParcela call has a transaction of its own, so when several are settled in turn a refusal
 * leaves the earlier ones settled.
 */
#include "sales/BaixaParcelasVenda.h"

#include "bank_collection/Public.h"
#include "core/services/LinhaDeEndereco.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

namespace exq::sales {

namespace {

// The columns of the settlement's list over the page's keys (K) and the sale list's joins.
const char* const kColunasDaBaixa =
    "SELECT V.idVenda, V.cdVenda, V.dtVenda, V.idUsuarioVende, V.idFilialVende, V.dsObservacao, V.idPessoa, "
    "O.cdOS, (SELECT COALESCE(SUM(C.qtComponente * C.vlComponente), 0) FROM funComponenteVenda C "
    "WHERE C.idVenda = V.idVenda) AS vlTotalVenda, PV.nmPessoa AS atendente, P.nmPessoa AS cliente, "
    "FP.nmFormaPagamento AS formaPagamento";

} // namespace

// Turns the screen's choice into the sale list's criteria, lets that list build its clauses and
// then swaps the column clause, the first of them. The new columns use the aliases V, O, PV, P and
// FP, so they depend on the joins MontaListaVendas writes: renaming an alias there breaks this
// statement.
ListaVendasMontada MontaVendasDaBaixa(db::Connection& conexao, LocalizaBaixaPor por, const QString& texto)
{
    CriteriosListaVendas c;
    // Blanks alone count as no search and give the newest sales, though the text itself is passed
    // on untrimmed.
    c.buscando = !texto.trimmed().isEmpty();
    c.texto = texto;
    c.limite = kVendasDaBaixa;
    switch (por) {
    case LocalizaBaixaPor::CodigoVenda:
        c.localizaPor = LocalizaVendaPor::CodigoVenda;
        break;
    case LocalizaBaixaPor::Cliente:
        c.localizaPor = LocalizaVendaPor::NomeComprador;
        break;
    case LocalizaBaixaPor::DataVenda:
        c.localizaPor = LocalizaVendaPor::DataVenda;
        break;
    }
    // A client's name reads its page as the sale list does: a common one by the walk.
    EscolhePaginaDoNome(conexao, c);
    ListaVendasMontada r = MontaListaVendas(conexao, c);
    // A refused search goes back to the caller as it came, with its reason in recusa; its clauses
    // are not touched.
    if (r.recusa.isEmpty())
        r.linhas[0] = QString::fromLatin1(kColunasDaBaixa);
    return r;
}

// The joins to the link and to the payment form are inner ones, so an instalment whose link names
// no existing payment form does not appear. With somenteAbertas the paid ones are left out by the
// statement itself, so the positions of the lines, on which the ticks depend, differ between the
// two readings.
std::vector<ParcelaDaBaixa> LeParcelasDaBaixa(db::Connection& conexao, qint64 idVenda, bool somenteAbertas)
{
    std::vector<ParcelaDaBaixa> linhas;
    db::Query q(conexao,
                QStringLiteral("SELECT F.idFatura, F.cdReferencia, F.dtVencimento, F.vlFatura, F.dtPago, F.vlPago, "
                               "PG.nmFormaPagamento FROM funFaturaVenda FV "
                               "JOIN cntFatura F ON F.idFatura = FV.idFatura "
                               "JOIN tbgFormaPagamento PG ON PG.idFormaPagamento = FV.idFormaPagamento "
                               "WHERE FV.idVenda = :v AND F.flExcluida = 0") +
                    (somenteAbertas ? QStringLiteral(" AND F.dtPago IS NULL") : QString()) +
                    QStringLiteral(" ORDER BY F.dtVencimento, F.cdReferencia, F.idFatura"),
                {{QStringLiteral(":v"), idVenda}});
    while (q.next()) {
        ParcelaDaBaixa p;
        p.idFatura = static_cast<int>(q.integer(QStringLiteral("idFatura")));
        p.cdReferencia = q.text(QStringLiteral("cdReferencia")).trimmed();
        p.dtVencimento = q.date(QStringLiteral("dtVencimento"));
        p.vlFatura = q.money(QStringLiteral("vlFatura"));
        p.dtPago = q.date(QStringLiteral("dtPago"));
        // A NULL leaves vlPago without a value, which keeps "nothing recorded" apart from a
        // recorded payment of zero.
        if (!q.isNull(QStringLiteral("vlPago")))
            p.vlPago = q.money(QStringLiteral("vlPago"));
        p.nmFormaPagamento = q.text(QStringLiteral("nmFormaPagamento")).trimmed();
        linhas.push_back(std::move(p));
    }
    return linhas;
}

// Comparing each line with the one before it is enough, since any gap shows up as an unticked line
// directly followed by a ticked one. Ticks of yes, yes, no pass; yes, no, yes fails at the third
// line; no, yes fails at the second. A list that is empty or wholly unticked passes too, so true
// does not mean that there is something to settle.
bool MarcadasSemSalto(const QList<bool>& marcadas)
{
    for (qsizetype i = 1; i < marcadas.size(); ++i)
        if (marcadas[i] && !marcadas[i - 1])
            return false;
    return true;
}

// Locks, reads the instalment afresh, refuses or returns, writes the invoice, deals with its
// boletos and commits last. Each early return or throw leaves before the commit, so the order of
// the writes matters only for what a later step needs from an earlier one.
bool BaixaParcela(db::Connection& conexao, qint64 idVenda, int idFatura, const QDateTime& agora,
                  const AutorDaParcela& autor, int formaBoletoGenerico)
{
    db::Transaction tx(conexao);
    // The sale's row, then the invoice's: a deletion, a reversal or another settlement of the
    // sale's instalments waits for this one, and this one sees what they committed (SQLite's begin
    // took the writer lock already).
    if (conexao.engine() == db::Engine::Postgres) {
        // The values returned are ignored: the two statements run only for their row locks, which
        // last until the transaction ends. The sale comes first in every settlement, so two of
        // them on one sale queue up at the same row instead of each holding what the other wants.
        // The read below has to stay after the locks to see what the previous holder committed.
        conexao.scalar(QStringLiteral("SELECT idVenda FROM funVenda WHERE idVenda = :v FOR UPDATE"),
                       {{QStringLiteral(":v"), idVenda}});
        conexao.scalar(QStringLiteral("SELECT idFatura FROM cntFatura WHERE idFatura = :f FOR UPDATE"),
                       {{QStringLiteral(":f"), idFatura}});
    }
    // The row as it stands now: another desk may have settled it since the list was read.
    db::Query f(
        conexao,
        QStringLiteral("SELECT F.idContrato, F.cdReferencia, F.dtVencimento, F.dtPago, F.vlFatura, "
                       "F.vlDesconto, F.flPlano, F.idAcordo, F.idTipoFatura, F.idFaturaOs, "
                       "FV.idFormaPagamento FROM cntFatura F JOIN funFaturaVenda FV ON FV.idFatura = F.idFatura "
                       "WHERE F.idFatura = :f AND FV.idVenda = :v AND F.flExcluida = 0"),
        {{QStringLiteral(":f"), idFatura}, {QStringLiteral(":v"), idVenda}});
    if (!f.next())
        throw ParcelaRecusada(kMsgParcelaAlterada); // removed or moved at another desk
    // Tested before the search for older instalments, so one that is already paid gives false even
    // while an older one is open.
    if (!f.isNull(QStringLiteral("dtPago")))
        return false;
    // The trimmed form goes to the procedure. The comparison below binds the reference as stored,
    // because the other rows' references are compared as stored too.
    const QString referencia = f.text(QStringLiteral("cdReferencia")).trimmed();
    // Oldest first, as the list was ticked: an older one open now was reversed or added since.
    const QVariant anterior = conexao.scalar(
        QStringLiteral("SELECT G.idFatura FROM funFaturaVenda GV JOIN cntFatura G ON G.idFatura = GV.idFatura "
                       "WHERE GV.idVenda = :v AND G.flExcluida = 0 AND G.dtPago IS NULL AND G.idFatura <> :f "
                       "AND (G.dtVencimento < :dt OR (G.dtVencimento = :dt AND (COALESCE(G.cdReferencia, '') < :ref "
                       "OR (COALESCE(G.cdReferencia, '') = :ref AND G.idFatura < :f)))) LIMIT 1"),
        {{QStringLiteral(":v"), idVenda},
         {QStringLiteral(":f"), idFatura},
         {QStringLiteral(":dt"), f.date(QStringLiteral("dtVencimento"))},
         {QStringLiteral(":ref"), f.text(QStringLiteral("cdReferencia"))}});
    // One row is enough to refuse. With instalments due on 10 March and 10 April, the April one is
    // refused while March is open. On equal dates the reference decides, compared as text, so "10"
    // counts as older than "2"; on equal references the lower key is the older.
    if (!db::isNull(anterior))
        throw ParcelaRecusada(kMsgAnterioresAbertas);

    // The values just read go back with the payment's date, value and author. The discount is
    // passed along but not taken off the payment: an invoice of 100.00 with a discount of 10.00 is
    // recorded as paid with 100.00. A missing discount is passed as an empty value, not as zero.
    db::StoredProc fatura(conexao, QStringLiteral("SPUcntFatura"));
    fatura.setParam(QStringLiteral("@idFatura"), idFatura)
        .setParam(QStringLiteral("@idContrato"), f.value(QStringLiteral("idContrato")))
        .setParam(QStringLiteral("@cdReferencia"), referencia)
        .setParam(QStringLiteral("@dtVencimento"), f.date(QStringLiteral("dtVencimento")))
        .setParam(QStringLiteral("@dtPago"), agora)
        .setParam(QStringLiteral("@vlFatura"), QVariant::fromValue(f.money(QStringLiteral("vlFatura"))))
        .setParam(QStringLiteral("@vlDesconto"), f.isNull(QStringLiteral("vlDesconto"))
                                                     ? QVariant()
                                                     : QVariant::fromValue(f.money(QStringLiteral("vlDesconto"))))
        .setParam(QStringLiteral("@vlPago"), QVariant::fromValue(f.money(QStringLiteral("vlFatura"))))
        .setParam(QStringLiteral("@flPlano"), f.flag(QStringLiteral("flPlano")))
        .setParam(QStringLiteral("@idAcordo"), f.value(QStringLiteral("idAcordo")))
        .setParam(QStringLiteral("@idPessoaBaixa"), autor.idUsuario)
        .setParam(QStringLiteral("@idFilialBaixa"), autor.idFilialUsuario)
        .setParam(QStringLiteral("@idTipoFatura"), f.value(QStringLiteral("idTipoFatura")))
        .setParam(QStringLiteral("@nmLoginConectado"), autor.nmLogin);
    fatura.ExecProc();
    if (fatura.Retorno() == -1)
        throw ParcelaRecusada(kMsgParcelaAlterada);

    // The older generic boleto: the latest one issued for the instalment, sent back with
    // "02" so that the bank cancels it.
    if (f.integer(QStringLiteral("idFormaPagamento")) == formaBoletoGenerico &&
        !f.isNull(QStringLiteral("idFaturaOs"))) {
        // The boleto is found by the invoice's idFaturaOs, not by idFatura; the higher key decides
        // between two processed at the same moment. When there is none the settlement simply goes
        // on.
        db::Query b(conexao,
                    QStringLiteral("SELECT * FROM tbgBoleto WHERE idFaturaOS = :f "
                                   "ORDER BY dtProcessamento DESC, idBoleto DESC LIMIT 1"),
                    {{QStringLiteral(":f"), f.value(QStringLiteral("idFaturaOs"))}});
        if (b.next()) {
            db::StoredProc antigo(conexao, QString::fromLatin1(boleto::kSPUtbgBoleto));
            antigo.setParam(QStringLiteral("@idBoleto"), b.value(QStringLiteral("idBoleto")));
            for (const char* campo : boleto::kCamposBoletoGenerico)
                antigo.setParam(QLatin1Char('@') + QLatin1String(campo), b.value(QLatin1String(campo)));
            if (b.text(QStringLiteral("cdCPFSacado")).trimmed().isEmpty())
                antigo.setParam(QStringLiteral("@cdCPFSacado"), QVariant());
            // Set after the copied columns, so that the occurrence read from the row cannot take
            // the place of this one.
            antigo.setParam(QStringLiteral("@cdOcorrencia"), QStringLiteral("02"));
            antigo.ExecProc();
            // Thrown before the commit, so the invoice written above does not stay settled without
            // its cancellation.
            if (antigo.Retorno() == -1)
                throw db::DbError(QStringLiteral("ERRO ao gerar o cancelamento do boleto."));
        }
    }

    // A boleto of the bank tables would stay payable: it is cancelled with the settlement.
    db::Query ub(conexao,
                 QStringLiteral("SELECT idBoleto, idBancoBoleto FROM vwUltimoBoletoUnificado WHERE idFatura = :f"),
                 {{QStringLiteral(":f"), idFatura}});
    // Comes after the other writes, so the cancellation is asked for only once they have been
    // accepted; an exception from it skips the commit.
    if (ub.next())
        boleto::CancelarBoletoUnificadoOuLanca(static_cast<int>(ub.integer(QStringLiteral("idBancoBoleto"))),
                                               static_cast<int>(ub.integer(QStringLiteral("idBoleto"))));
    tx.commit();
    return true;
}

// Gives one row per invoice link, with the company, branch and buyer repeated on each. The outer
// joins keep an instalment on the receipt when the sale has no buyer, or the branch no address or
// logo. Nothing here tests whether an invoice is paid or deleted: the keys passed in :idFaturas
// alone decide what is printed.
QString SqlReciboDaBaixa()
{
    return QStringLiteral("SELECT ") +
           exq::sql::LinhaDeEndereco(QStringLiteral("VW.nmLogradouro"), QStringLiteral("FL.nnEndereco"),
                                     QStringLiteral("VW.nmBairro")) +
           QStringLiteral(" AS Endereco, ") +
           exq::sql::CidadeUF(QStringLiteral("VW.nmCidade"), QStringLiteral("VW.sgEstado")) +
           QStringLiteral(
               " AS Cidade, "
               "FL.cdTelefones AS Telefone, formatarCNPJ(FL.cdCNPJ) AS cdCNPJ, IM.Imagem2 AS ImagemEmpresa, "
               "E.nmRazaoSocial, E.nmPlano, "
               "PS.nmPessoa AS nmSolicitante, F.cdReferencia, F.vlFatura, F.dtVencimento, FP.nmFormaPagamento, "
               "VE.cdVenda, fnDataServidor() AS dtAtual, CAST(:nmAtendente AS VARCHAR(200)) AS nmAtendente "
               "FROM funVenda VE "
               "JOIN funFaturaVenda FV ON FV.idVenda = VE.idVenda "
               "JOIN cntFatura F ON F.idFatura = FV.idFatura "
               "LEFT JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FV.idFormaPagamento "
               "LEFT JOIN tbgPessoa PS ON PS.idPessoa = VE.idPessoa "
               "LEFT JOIN tbgFilial FL ON FL.idFilial = VE.idFilialVende "
               "LEFT JOIN vwEndereco VW ON VW.idLogradouro = FL.idLogradouro "
               "LEFT JOIN tbgEmpresa E ON E.idEmpresa = FL.idEmpresa "
               "LEFT JOIN tbgImagem IM ON IM.idImagem = E.idImagemLogomarca "
               "WHERE F.idFatura IN (:idFaturas) "
               "ORDER BY F.dtVencimento, F.cdReferencia, F.idFatura");
}

} // namespace exq::sales
