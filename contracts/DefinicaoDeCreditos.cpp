/*
 * Writes a list of credit cells inside one transaction, choosing insert or update for each by
 * looking its order type up in the service's stored rows. Those rows are held in a hash reloaded
 * whenever the service changes, and they also supply the two generations a write must leave alone.
 * An exception inside the loop undoes everything and is reported as the current cell's index.
 */
#include "contracts/DefinicaoDeCreditos.h"

#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QHash>

namespace exq::contracts::creditos {

namespace {

// A pair's row as stored.
struct Linha {
    int chave = 0;
    QVariant credito, novo, antigo;
};

QHash<int, Linha> linhasDoServico(exq::db::Connection& db, int idServico)
{
    QHash<int, Linha> linhas;
    exq::db::Query q(db,
                     QStringLiteral("SELECT idServicoTipoOS, idTipoOS, vlCredito, vlNovoCredito, vlCreditoAntigo "
                                    "FROM funServicoTipoOS WHERE idServico = :servico"),
                     {{QStringLiteral(":servico"), idServico}});
    // Null stays an empty QVariant instead of becoming zero, so an update writes it back as Null.
    const auto dinheiro = [&q](const char* coluna) {
        return q.isNull(QLatin1String(coluna)) ? QVariant() : QVariant::fromValue(q.money(QLatin1String(coluna)));
    };
    while (q.next())
        linhas.insert(static_cast<int>(q.integer(QStringLiteral("idTipoOS"))),
                      {static_cast<int>(q.integer(QStringLiteral("idServicoTipoOS"))), dinheiro("vlCredito"),
                       dinheiro("vlNovoCredito"), dinheiro("vlCreditoAntigo")});
    return linhas;
}

} // namespace

std::optional<qsizetype> DefineCreditos(exq::db::Connection& db, Geracao geracao, const QList<Celula>& celulas,
                                        const std::function<void(qsizetype feitas)>& avanca)
{
    exq::db::StoredProc insere(db, QStringLiteral("dbo.SPIfunServicoTipoOS2"));
    exq::db::StoredProc altera(db, QStringLiteral("dbo.SPUfunServicoTipoOS2"));
    // Declared outside the try so that the handler can still give the index reached.
    qsizetype i = 0;
    db.begin();
    try {
        int servico = 0;
        QHash<int, Linha> linhas;
        for (; i < celulas.size(); ++i) {
            const Celula& c = celulas[i];
            // The first cell always loads, even if its service key equals the initial 0. Cells of
            // one service scattered through the list would cost repeated reads.
            if (i == 0 || c.idServico != servico) {
                servico = c.idServico;
                linhas = linhasDoServico(db, servico);
            }
            const QVariant valor = QVariant::fromValue(c.valor);
            const auto existente = linhas.constFind(c.idTipoOS);
            exq::db::StoredProc& sp = existente == linhas.constEnd() ? insere : altera;
            // The two procedure objects are reused for all the cells, so the previous cell's
            // parameters are dropped first.
            sp.clearParams();
            Linha l;
            if (existente != linhas.constEnd()) {
                l = *existente;
                sp.setParam(QStringLiteral("@idServicoTipoOs"), l.chave);
            } else {
                // With Novo and 50,00, a new pair is sent 0 as current, 50,00 as new and Null as
                // old; with Atual the amount replaces this zero.
                l.credito = QVariant::fromValue(Money());
                sp.setParam(QStringLiteral("@idServicoTipoOs"), QVariant());
            }
            (geracao == Geracao::Atual ? l.credito : geracao == Geracao::Novo ? l.novo : l.antigo) = valor;
            sp.setParam(QStringLiteral("@idServico"), c.idServico);
            sp.setParam(QStringLiteral("@idTipoOS"), c.idTipoOS);
            sp.setParam(QStringLiteral("@vlCredito"), l.credito);
            sp.setParam(QStringLiteral("@vlNovoCredito"), l.novo);
            sp.setParam(QStringLiteral("@vlCreditoAntigo"), l.antigo);
            sp.ExecProc();
            // A refusal becomes an exception, so it takes the same rollback path as a database
            // error.
            if (sp.Retorno() != 1)
                throw exq::db::DbError(QStringLiteral("O crédito não foi gravado."));
            // The new row joins the hash with the key the procedure gave back, so the same pair
            // later in this service's cells is updated, not inserted twice.
            if (existente == linhas.constEnd()) {
                l.chave = sp.output(QStringLiteral("@idServicoTipoOs")).toInt();
                linhas.insert(c.idTipoOS, l);
            }
            if (avanca)
                avanca(i + 1);
        }
    } catch (const std::exception&) {
        db.rollback();
        return i;
    }
    // An empty list also arrives here, with nothing written and no failed index.
    db.commit();
    return std::nullopt;
}

} // namespace exq::contracts::creditos
