/*
 * Settles one open instalment at a chosen moment. BaixaParcelaRetroativa locks through
 * TravaParcela, reads the invoice again, compares it with what the list showed, looks for an older
 * open instalment, and only then runs the procedures for the invoice and its lines. The checks are
 * worth something only under the locks, so the order of these steps matters. The commit comes
 * last, and each earlier return or exception leaves before it.
 */
#include "service_orders/PagamentoDaParcela.h"

#include "contracts/Public.h"
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QList>
#include <QPair>

namespace exq::service_orders {

namespace {

// A procedure's run that must have written its row: a refusal throws, with its reason.
void executa(db::StoredProc& sp, const QString& referencia)
{
    sp.ExecProc();
    // A return value of -1 is the refusal. It must become an exception here, since a caller that
    // went on would reach the commit with a write lacking.
    if (sp.Retorno() == -1) {
        const QString motivo = db::refusalReason(sp);
        throw db::DbError(
            QStringLiteral("%1 recusou a baixa da fatura %2%3")
                .arg(sp.name(), referencia, motivo.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + motivo));
    }
}

// The link of the invoices of the order or sale :o, as `L`.
QString ligacao(bool venda)
{
    // %1 stays open for the caller's alias of cntFatura: F for the invoice itself, G for the older
    // ones. As an inner join it gives no row for an invoice that does not belong to :o.
    return venda ? QStringLiteral("funFaturaVenda L ON L.idFatura = %1.idFatura AND L.idVenda = :o")
                 : QStringLiteral("funFaturaOS L ON L.idFatura = %1.idFatura AND L.idOS = :o");
}

// Each line of the invoice takes its plan service's current value, paid in full.
void baixaLinhas(db::Connection& conexao, int idFatura, const QString& referencia)
{
    // The rows are copied out in a scope of their own, so the query is gone before the procedures
    // run on the same connection.
    QList<QPair<QVariant, Money>> linhas;
    {
        // Services with flIrredutivel come first, then by nnPrioridade, and the procedures run in
        // that order. A line whose service does not have flAtivo = 1 is not selected and so not
        // settled here.
        db::Query q(conexao,
                    QStringLiteral("SELECT SF.idServico, S.vlServico FROM cntServico S "
                                   "JOIN cntServicoFatura SF ON SF.idServico = S.idServico "
                                   "WHERE SF.idFatura = :id AND S.flAtivo = 1 "
                                   "ORDER BY S.flIrredutivel DESC, S.nnPrioridade"),
                    {{QStringLiteral(":id"), idFatura}});
        while (q.next())
            linhas << qMakePair(q.value(QStringLiteral("idServico")), q.money(QStringLiteral("vlServico")));
    }
    for (const auto& [idServico, valor] : linhas) {
        db::StoredProc sp(conexao, QStringLiteral("dbo.SPUcntServicoFatura"));
        sp.setParam(QStringLiteral("@idServico"), idServico)
            .setParam(QStringLiteral("@idFatura"), idFatura)
            .setParam(QStringLiteral("@vlServico"), QVariant::fromValue(valor))
            .setParam(QStringLiteral("@vlPago"), QVariant::fromValue(valor));
        executa(sp, referencia);
    }
}

} // namespace

// BaixaParcelaRetroativa does not throw this; it reports the same situation as
// ResultadoBaixaRetroativa::Alterada.
ParcelaAlterada::ParcelaAlterada() : db::DbError(QString::fromUtf8(kParcelaAlterada)) {}

// Needs an open transaction, because FOR UPDATE locks last only until the transaction ends. The
// order is fixed as order, sale, invoice: two desks taking them in different orders could each
// wait for the other.
void TravaParcela(db::Connection& conexao, int idFatura)
{
    if (conexao.engine() != db::Engine::Postgres)
        return;
    const db::SqlParams fatura{{QStringLiteral(":f"), idFatura}};
    conexao.scalar(QStringLiteral("SELECT idOS FROM funOS WHERE idOS IN "
                                  "(SELECT idOS FROM funFaturaOS WHERE idFatura = :f) ORDER BY idOS FOR UPDATE"),
                   fatura);
    conexao.scalar(
        QStringLiteral("SELECT idVenda FROM funVenda WHERE idVenda IN "
                       "(SELECT idVenda FROM funFaturaVenda WHERE idFatura = :f) ORDER BY idVenda FOR UPDATE"),
        fatura);
    conexao.scalar(QStringLiteral("SELECT idFatura FROM cntFatura WHERE idFatura = :f FOR UPDATE"), fatura);
}

ResultadoBaixaRetroativa BaixaParcelaRetroativa(db::Connection& conexao, const BaixaRetroativaDaParcela& baixa)
{
    // Opened before the locks, so that they are held through the checks and the writes up to the
    // commit.
    db::Transaction transacao(conexao);
    TravaParcela(conexao, baixa.idFatura);
    const db::SqlParams chaves{{QStringLiteral(":f"), baixa.idFatura}, {QStringLiteral(":o"), baixa.idOrigem}};
    // The row as it stands now that no other desk can change it.
    db::Query f(conexao,
                QStringLiteral("SELECT F.* FROM cntFatura F JOIN ") + ligacao(baixa.venda).arg(QStringLiteral("F")) +
                    QStringLiteral(" WHERE F.idFatura = :f"),
                chaves);
    // No row means the invoice is gone or no longer linked to this origin, and next() must be
    // tested before any column is read. A listed 150,00 that now stands at 155,00 also ends here,
    // so the user never settles a value not seen.
    if (!f.next() || !f.isNull(QStringLiteral("dtPago")) || f.flag(QStringLiteral("flExcluida")) ||
        f.money(QStringLiteral("vlFatura")) != baixa.vlFatura)
        return ResultadoBaixaRetroativa::Alterada;
    const QString referencia = f.text(QStringLiteral("cdReferencia")).trimmed();
    // Oldest first: an older one open now was reversed or added after the list was read.
    if (!f.isNull(QStringLiteral("dtVencimento"))) {
        // Starts from the same :f and :o, so the search covers only instalments of this order or
        // sale.
        db::SqlParams params = chaves;
        params.add(QStringLiteral(":dt"), f.date(QStringLiteral("dtVencimento")));
        params.add(QStringLiteral(":ref"), f.text(QStringLiteral("cdReferencia")));
        // Due date, reference and key together leave no ties: for an invoice due 10/03 with
        // reference "02", an open one due 10/02 blocks it, and so does one due 10/03 with
        // reference "01". With equal references the lower key counts as older. An open instalment
        // without a due date does not block, since a comparison with NULL is not true.
        const QVariant anterior = conexao.scalar(
            QStringLiteral("SELECT G.idFatura FROM cntFatura G JOIN ") + ligacao(baixa.venda).arg(QStringLiteral("G")) +
                QStringLiteral(" WHERE G.flExcluida = 0 AND G.dtPago IS NULL AND G.idFatura <> :f "
                               "AND (G.dtVencimento < :dt OR (G.dtVencimento = :dt AND "
                               "(COALESCE(G.cdReferencia, '') < :ref OR (COALESCE(G.cdReferencia, '') = :ref "
                               "AND G.idFatura < :f)))) LIMIT 1"),
            params);
        if (!db::isNull(anterior))
            return ResultadoBaixaRetroativa::AnteriorAberta;
    }

    // The identifying fields come from the row just read under the lock; the payment's moment,
    // person and branch come from the request.
    contracts::CamposDaFatura campos;
    campos.idContrato = f.value(QStringLiteral("idContrato"));
    campos.idAcordo = f.value(QStringLiteral("idAcordo"));
    campos.idTipoFatura = f.value(QStringLiteral("idTipoFatura"));
    campos.cdReferencia = referencia;
    campos.dtVencimento =
        f.isNull(QStringLiteral("dtVencimento")) ? QVariant() : QVariant(f.date(QStringLiteral("dtVencimento")));
    campos.vlFatura = QVariant::fromValue(baixa.vlFatura);
    campos.flPlano = false;
    campos.dtPago = baixa.momento;
    // The discount is zero and the paid value is the whole invoice value, so a partial payment
    // cannot be made this way.
    campos.vlDesconto = QVariant::fromValue(Money());
    campos.vlPago = QVariant::fromValue(baixa.vlFatura);
    campos.idPessoaBaixa = baixa.idPessoaBaixa;
    campos.idFilialBaixa = baixa.idFilialBaixa;
    db::StoredProc sp(conexao, QStringLiteral("dbo.SPUcntFatura"));
    sp.setParam(QStringLiteral("@idFatura"), baixa.idFatura);
    contracts::preencheFatura(sp, campos, baixa.nmLogin);
    executa(sp, referencia);
    // Runs inside the same transaction, so a refusal on any line also undoes the invoice's
    // settlement.
    baixaLinhas(conexao, baixa.idFatura, referencia);
    transacao.commit();
    return ResultadoBaixaRetroativa::Baixada;
}

} // namespace exq::service_orders
