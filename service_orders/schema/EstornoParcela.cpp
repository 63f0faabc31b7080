// The reversal of a paid instalment of an order or of a sale (cntEstorno): who reversed it,
// when and why, with the settlement it undid. Only the last paid instalment of its order or
// sale may be reversed; the invoice is then open again, its lines unpaid. Its boletos and the
// documents of the payment stay as recorded.
#include "contracts/Public.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "service_orders/PagamentoDaParcela.h"
#include "service_orders/Public.h"

namespace {

using exq::db::ProcedureCall;

// The invoices of the same order or sale as :id.
const QString kDaMesmaOrigem =
    QStringLiteral("(G.idFatura IN (SELECT B.idFatura FROM funFaturaOS A JOIN funFaturaOS B ON B.idOS = A.idOS "
                   "WHERE A.idFatura = :id) OR G.idFatura IN (SELECT B.idFatura FROM funFaturaVenda A "
                   "JOIN funFaturaVenda B ON B.idVenda = A.idVenda WHERE A.idFatura = :id))");

// The checks run from cheapest to dearest and each refusal ends the call. The settlement is copied
// into cntEstorno before SPUcntFatura rewrites the invoice, and the single row read into fatura
// supplies both the copy and the rewrite.
void estorna(ProcedureCall& call)
{
    const QVariant idFatura = call.in(QStringLiteral("@idFatura"), QVariant());
    const QString comentario = call.in(QStringLiteral("@dsComentario"), QString()).toString();
    // A missing reason arrives as an empty string and is refused here too. The length is taken
    // untrimmed, so spaces count. The message spells out 20 by hand and has to change along with
    // kMinimoMotivoEstorno.
    if (comentario.size() < exq::service_orders::kMinimoMotivoEstorno)
        return exq::db::refuse(call, QStringLiteral("O motivo do estorno deve ser digitado com pelo menos 20 "
                                                    "caracteres!"));
    // Tested before the lock because toInt() would turn a null key into 0.
    if (exq::db::isNull(idFatura))
        return exq::db::refuse(call, QStringLiteral("Fatura não encontrada."));
    // Checked and written under the locks of its order or sale and of the invoice: of two
    // reversals of one settlement the second waits, then finds the invoice open and is refused.
    exq::service_orders::TravaParcela(call.db(), idFatura.toInt());
    // Read only after the lock: a row read earlier could still show a payment that another
    // reversal has just undone.
    exq::db::Query fatura(call.db(), QStringLiteral("SELECT * FROM cntFatura WHERE idFatura = :id"),
                          {{QStringLiteral(":id"), idFatura}});
    if (!fatura.next())
        return exq::db::refuse(call, QStringLiteral("Fatura não encontrada."));
    // Paid means that dtPago is filled; vlPago is not consulted. A deleted invoice gets the same
    // answer, even if it was paid.
    if (fatura.flag(QStringLiteral("flExcluida")) || fatura.isNull(QStringLiteral("dtPago")))
        return exq::db::refuse(call, QStringLiteral("A fatura não está paga."));
    // The self-joins in kDaMesmaOrigem also return the invoice itself when it is linked, so no row
    // here means it has neither an order link nor a sale link.
    const QVariant origem = call.scalar(QStringLiteral("SELECT 1 FROM cntFatura G WHERE ") + kDaMesmaOrigem +
                                            QStringLiteral(" AND G.idFatura = :id"),
                                        {{QStringLiteral(":id"), idFatura}});
    if (exq::db::isNull(origem))
        return exq::db::refuse(call, QStringLiteral("A fatura não é parcela de OS nem de venda."));
    // Later means a higher due date, then a higher reference, then a higher key. If invoices 10
    // and 11 are both paid, with the same due date and reference, 10 is refused because 11 follows
    // it, while 11 can be reversed. Unpaid or deleted instalments do not block. COALESCE keeps a
    // null reference comparable; otherwise the comparison would yield null and the row would be
    // missed.
    const QVariant posteriorPaga = call.scalar(
        QStringLiteral("SELECT G.idFatura FROM cntFatura G WHERE ") + kDaMesmaOrigem +
            QStringLiteral(" AND G.idFatura <> :id AND G.flExcluida = 0 AND G.dtPago IS NOT NULL AND "
                           "(G.dtVencimento > :dt OR (G.dtVencimento = :dt AND (COALESCE(G.cdReferencia, '') > :ref "
                           "OR (COALESCE(G.cdReferencia, '') = :ref AND G.idFatura > :id))))"),
        {{QStringLiteral(":id"), idFatura},
         {QStringLiteral(":dt"), fatura.date(QStringLiteral("dtVencimento"))},
         {QStringLiteral(":ref"), fatura.text(QStringLiteral("cdReferencia"))}});
    if (!exq::db::isNull(posteriorPaga))
        return exq::db::refuse(call, QStringLiteral("Há parcela posterior paga."));

    // A missing or unreadable date falls back to the database server's clock, not the
    // workstation's.
    QDateTime quando = exq::db::asDateTime(call.in(QStringLiteral("@dtEstorno"), QVariant()));
    if (!quando.isValid())
        quando = call.db().serverNow();
    const QString login = call.in(QStringLiteral("@nmLoginConectado"), QString()).toString();
    // The old payment values come from the row read before the rewrite.
    const QVariant idEstorno = call.scalar(
        QStringLiteral("INSERT INTO cntEstorno (dtEstorno, dsComentario, idAutorizado, idFatura, nmLoginConectado, "
                       "dtPagoEstornado, vlPagoEstornado, vlDescontoEstornado, idPessoaBaixaEstornada, "
                       "idFilialBaixaEstornada) VALUES (:dt, :ds, :autorizado, :id, :login, :dtPago, :vlPago, "
                       ":vlDesconto, :pessoa, :filial) RETURNING idEstorno"),
        {{QStringLiteral(":dt"), quando},
         {QStringLiteral(":ds"), comentario},
         {QStringLiteral(":autorizado"), call.in(QStringLiteral("@idAutorizado"), QVariant())},
         {QStringLiteral(":id"), idFatura},
         {QStringLiteral(":login"), login},
         {QStringLiteral(":dtPago"), fatura.dateTime(QStringLiteral("dtPago"))},
         {QStringLiteral(":vlPago"), fatura.value(QStringLiteral("vlPago"))},
         {QStringLiteral(":vlDesconto"), fatura.value(QStringLiteral("vlDesconto"))},
         {QStringLiteral(":pessoa"), fatura.value(QStringLiteral("idPessoaBaixa"))},
         {QStringLiteral(":filial"), fatura.value(QStringLiteral("idFilialBaixa"))}});

    // The invoice is rewritten by its own procedure, so that its change is recorded as any other.
    exq::contracts::CamposDaFatura campos;
    // What must outlive the reversal is carried over from the row. The payment date, the amount
    // paid and who settled it are deliberately not copied, as they belong to the settlement being
    // undone.
    campos.idContrato = fatura.value(QStringLiteral("idContrato"));
    campos.cdReferencia = fatura.value(QStringLiteral("cdReferencia"));
    campos.dtVencimento = fatura.date(QStringLiteral("dtVencimento"));
    campos.vlFatura = QVariant::fromValue(fatura.money(QStringLiteral("vlFatura")));
    // A null discount stays null instead of becoming a zero amount.
    campos.vlDesconto = fatura.isNull(QStringLiteral("vlDesconto"))
                            ? QVariant()
                            : QVariant::fromValue(fatura.money(QStringLiteral("vlDesconto")));
    campos.flPlano = fatura.flag(QStringLiteral("flPlano"));
    campos.idAcordo = fatura.value(QStringLiteral("idAcordo"));
    campos.idTipoFatura = fatura.value(QStringLiteral("idTipoFatura"));
    // Runs on the caller's connection, the one that holds the locks taken above.
    exq::db::StoredProc sp(call.db(), QStringLiteral("dbo.SPUcntFatura"));
    sp.setParam(QStringLiteral("@idFatura"), idFatura);
    exq::contracts::preencheFatura(sp, campos, login);
    sp.ExecProc();
    if (sp.Retorno() == -1)
        return exq::db::refuse(call, QStringLiteral("A fatura não pôde ser reaberta."));
    // The amounts paid per line are cleared separately, for all lines of the invoice.
    call.exec(QStringLiteral("UPDATE cntServicoFatura SET vlPago = NULL WHERE idFatura = :id"),
              {{QStringLiteral(":id"), idFatura}});
    call.out(QStringLiteral("idEstorno"), idEstorno);
    call.setRetorno(1);
}

// The initializer runs while static objects are built; the bool exists only to trigger it.
const bool registeredEstornoParcela = [] {
    // idFatura is indexed but not unique, so an invoice paid again and reversed again keeps one
    // row per reversal. The columns copied from the settlement accept null, as their sources may
    // be null.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1703_service_orders_estorno"),
        QStringLiteral("CREATE TABLE cntEstorno ("
                       " idEstorno {{ID}},"
                       " dtEstorno {{DATETIME}} NOT NULL,"
                       " dsComentario TEXT NOT NULL,"
                       " idAutorizado INTEGER,"
                       " idFatura INTEGER NOT NULL REFERENCES cntFatura (idFatura),"
                       " nmLoginConectado VARCHAR(50),"
                       " dtPagoEstornado {{DATETIME}},"
                       " vlPagoEstornado BIGINT,"
                       " vlDescontoEstornado BIGINT,"
                       " idPessoaBaixaEstornada INTEGER,"
                       " idFilialBaixaEstornada INTEGER);"
                       "CREATE INDEX ixCntEstorno_Fatura ON cntEstorno (idFatura)"),
    });
    exq::db::ProcedureRegistry::add({QString::fromLatin1(exq::service_orders::kSPNcntEstorno), estorna, true});
    return true;
}();

} // namespace
