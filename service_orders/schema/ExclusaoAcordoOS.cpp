// The deletion of a debt agreement (sssExcluiAcordoOS), in one transaction: the agreement's own
// invoices removed and their boletos cancelled, the earlier invoices it replaced live again, the
// agreement with its links deleted and a line in the order's history. Each step that fails
// answers its own Retorno and leaves nothing of the others:
//   -1 the agreement's invoices (one of them paid, or replaced in turn by another agreement that
//      still stands, or its removal refused);
//   -2 the agreement (not of that order, or not there);
//   -3 the history line;
//   -4 the replaced invoices.
// It is checked and written under the order's row lock, which every settlement of the order's
// instalments takes too; SPDcntFatura refuses a paid invoice besides.
// A boleto that cannot be cancelled throws, and the error undoes the whole deletion.
#include "bank_collection/Public.h"
#include "contracts/Public.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/Public.h"

namespace {

using exq::db::ProcedureCall;

QList<int> chaves(exq::db::Connection& c, const QString& sql, const exq::db::SqlParams& params)
{
    QList<int> lista;
    exq::db::Query q(c, sql, params);
    while (q.next())
        lista.append(q.value(0).toInt());
    return lista;
}

// Runs one procedure of another table; its Retorno.
int executa(exq::db::Connection& c, const QString& nome, const QList<QPair<QString, QVariant>>& params)
{
    exq::db::StoredProc sp(c, nome);
    for (const auto& [parametro, valor] : params)
        sp.setParam(parametro, valor);
    sp.ExecProc();
    return sp.Retorno();
}

// The agreement's invoices: none paid nor replaced by another agreement; their boletos
// cancelled and the live ones removed.
bool removeFaturasDoAcordo(exq::db::Connection& c, const QVariant& idAcordo, const QVariant& login)
{
    const exq::db::SqlParams acordo{{QStringLiteral(":acordo"), idAcordo}};
    if (0 < c.scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaAcordoOS FA JOIN cntFatura F"
                                    " ON F.idFatura = FA.idFatura WHERE FA.idAcordo = :acordo"
                                    " AND (F.vlPago IS NOT NULL OR EXISTS (SELECT 1 FROM"
                                    " funFaturaSubstituidaAcordoOS S WHERE S.idFatura = F.idFatura"
                                    " AND S.idAcordo <> :acordo))"),
                     acordo)
                .toInt())
        return false;
    {
        exq::db::Query boletos(c,
                               QStringLiteral("SELECT B.idBancoBoleto, B.idBoleto FROM vwBoletoUnificado B"
                                              " WHERE B.idFatura IN (SELECT FA.idFatura FROM funFaturaAcordoOS FA"
                                              " WHERE FA.idAcordo = :acordo) ORDER BY B.idBancoBoleto, B.idBoleto"),
                               acordo);
        QList<std::pair<int, int>> lista;
        while (boletos.next())
            lista.append({static_cast<int>(boletos.integer(QStringLiteral("idBancoBoleto"))),
                          static_cast<int>(boletos.integer(QStringLiteral("idBoleto")))});
        for (const auto& [banco, boleto] : lista)
            exq::boleto::CancelarBoletoUnificadoOuLanca(banco, boleto);
    }
    const QList<int> vivas = chaves(c,
                                    QStringLiteral("SELECT F.idFatura FROM funFaturaAcordoOS FA JOIN cntFatura F"
                                                   " ON F.idFatura = FA.idFatura WHERE FA.idAcordo = :acordo"
                                                   " AND F.flExcluida = 0 ORDER BY F.idFatura"),
                                    acordo);
    for (int idFatura : vivas)
        if (executa(c, QStringLiteral("SPDcntFatura"),
                    {{QStringLiteral("@idFatura"), idFatura}, {QStringLiteral("@nmLoginConectado"), login}}) != 1)
            return false;
    return true;
}

// The invoices the agreement replaced live again, unless another agreement still replaces them.
bool reativaSubstituidas(exq::db::Connection& c, const QVariant& idAcordo, const QVariant& login)
{
    const QList<int> substituidas = chaves(c,
                                           QStringLiteral("SELECT S.idFatura FROM funFaturaSubstituidaAcordoOS S"
                                                          " JOIN cntFatura F ON F.idFatura = S.idFatura"
                                                          " WHERE S.idAcordo = :acordo AND F.flExcluida = 1"
                                                          " AND NOT EXISTS (SELECT 1 FROM funFaturaSubstituidaAcordoOS"
                                                          " O WHERE O.idFatura = S.idFatura AND O.idAcordo <> :acordo)"
                                                          " ORDER BY S.idFatura"),
                                           {{QStringLiteral(":acordo"), idAcordo}});
    for (int idFatura : substituidas)
        if (executa(c, QString::fromLatin1(exq::contracts::kSPUcntFatura_Reativa),
                    {{QStringLiteral("@idFatura"), idFatura}, {QStringLiteral("@nmLoginConectado"), login}}) != 1)
            return false;
    return true;
}

void excluiAcordo(ProcedureCall& c)
{
    // The boletos are cancelled on the program's connection: the deletion must run on it too, or
    // they would escape its transaction.
    if (&c.db() != &DM->ADOConnection1)
        throw exq::db::DbError(QStringLiteral("sssExcluiAcordoOS: a exclusão corre na conexão do programa."));
    const QVariant idOS = c.in(QStringLiteral("@idOS"));
    const QVariant idAcordo = c.in(QStringLiteral("@idAcordo"));
    const QVariant login = c.in(QStringLiteral("@nmLoginConectado"), QVariant());
    exq::db::Transaction tx(c.db()); // any answer but 1 leaves nothing
    // The order's row first: a settlement of one of its instalments (which takes the same row)
    // waits for this deletion, or this one for it and then counts its payment.
    if (c.db().engine() == exq::db::Engine::Postgres)
        c.scalar(QStringLiteral("SELECT idOS FROM funOS WHERE idOS = :os FOR UPDATE"), {{QStringLiteral(":os"), idOS}});
    QDateTime dtAcordo;
    {
        exq::db::Query q(c.db(),
                         QStringLiteral("SELECT dtAcordo FROM funAcordoOS WHERE idAcordo = :acordo AND idOS = :os"),
                         {{QStringLiteral(":acordo"), idAcordo}, {QStringLiteral(":os"), idOS}});
        if (!q.next()) {
            c.setRetorno(-2);
            return;
        }
        dtAcordo = q.dateTime(QStringLiteral("dtAcordo"));
    }
    if (!removeFaturasDoAcordo(c.db(), idAcordo, login)) {
        c.setRetorno(-1);
        return;
    }
    if (!reativaSubstituidas(c.db(), idAcordo, login)) {
        c.setRetorno(-4);
        return;
    }
    const exq::db::SqlParams acordo{{QStringLiteral(":acordo"), idAcordo}};
    c.exec(QStringLiteral("DELETE FROM funFaturaSubstituidaAcordoOS WHERE idAcordo = :acordo"), acordo);
    c.exec(QStringLiteral("DELETE FROM funFaturaAcordoOS WHERE idAcordo = :acordo"), acordo);
    if (c.exec(QStringLiteral("DELETE FROM funAcordoOS WHERE idAcordo = :acordo"), acordo) != 1) {
        c.setRetorno(-2);
        return;
    }
    const QString historico =
        dtAcordo.isValid() ? QStringLiteral("Exclusão do Acordo de OS de %1").arg(exq::formatDate(dtAcordo.date()))
                           : QStringLiteral("Exclusão do Acordo de OS");
    if (executa(c.db(), QString::fromLatin1(exq::service_orders::kSPIfunHistoricoOs),
                {{QStringLiteral("@dtHistorico"), QVariant()},
                 {QStringLiteral("@dsHistorico"), historico},
                 {QStringLiteral("@idOs"), idOS},
                 {QStringLiteral("@idPessoa"), c.in(QStringLiteral("@idPessoa"), QVariant())}}) != 1) {
        c.setRetorno(-3);
        return;
    }
    tx.commit();
    c.setRetorno(1);
}

const bool registeredExclusaoAcordoOS = [] {
    exq::db::ProcedureRegistry::add({QString::fromLatin1(exq::service_orders::kSssExcluiAcordoOS), excluiAcordo, true});
    return true;
}();

} // namespace
