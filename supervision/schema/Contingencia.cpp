// The contingency of each branch: how many services it supports, from how many on an alert is
// due, and the addresses kept for that alert (no screen mails them). The registry writes it
// through the three procedures below; the contingency monitor reads it.
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

namespace {

using exq::db::ProcedureCall;

constexpr int kTamanhoEmail = 70;

// Refuses what the registry must not keep; true when the call was refused. `chave` is the row
// being changed (0 for a new one).
bool recusa(ProcedureCall& call, qint64 chave)
{
    const QVariant filial = call.in(QStringLiteral("@idFilial"), QVariant());
    const qint64 idFilial = exq::db::isNull(filial) ? 0 : filial.toLongLong();
    if (idFilial <= 0 || call.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE idFilial = :f"),
                                     {{QStringLiteral(":f"), idFilial}})
                                 .toInt() == 0) {
        exq::db::refuse(call, QStringLiteral("Escolha uma Filial!"));
        return true;
    }
    for (const char* campo : {"@qtSuportada", "@qtAlerta"}) {
        const QVariant valor = call.in(QLatin1String(campo), QVariant());
        if (exq::db::isNull(valor) || valor.toLongLong() < 0) {
            exq::db::refuse(call, QStringLiteral("As quantidades de serviços não podem ser negativas!"));
            return true;
        }
    }
    if (call.in(QStringLiteral("@dsEmailAlerta"), QVariant()).toString().size() > kTamanhoEmail) {
        exq::db::refuse(
            call,
            QStringLiteral("O campo \"Email(s) que recebe(m) o alerta\" aceita até %1 caracteres!").arg(kTamanhoEmail));
        return true;
    }
    // One row per branch: a second one would list the branch twice in the monitor.
    if (call.scalar(QStringLiteral("SELECT COUNT(*) FROM funContingencia WHERE idFilial = :f AND idContingencia <> :c"),
                    {{QStringLiteral(":f"), idFilial}, {QStringLiteral(":c"), chave}})
            .toInt() > 0) {
        exq::db::refuse(call, QStringLiteral("Esta Filial já possui um cadastro de Contingência!"));
        return true;
    }
    return false;
}

exq::db::SqlParams valores(ProcedureCall& call)
{
    return {{QStringLiteral(":idFilial"), call.in(QStringLiteral("@idFilial"))},
            {QStringLiteral(":qtSuportada"), call.in(QStringLiteral("@qtSuportada"))},
            {QStringLiteral(":qtAlerta"), call.in(QStringLiteral("@qtAlerta"))},
            {QStringLiteral(":dsEmailAlerta"), call.in(QStringLiteral("@dsEmailAlerta"), QVariant())}};
}

void insere(ProcedureCall& call)
{
    if (recusa(call, 0))
        return;
    call.out(QStringLiteral("idContingencia"),
             call.scalar(QStringLiteral("INSERT INTO funContingencia (idFilial, qtSuportada, qtAlerta, dsEmailAlerta) "
                                        "VALUES (:idFilial, :qtSuportada, :qtAlerta, :dsEmailAlerta) "
                                        "RETURNING idContingencia"),
                         valores(call)));
    call.setRetorno(1);
}

void altera(ProcedureCall& call)
{
    const qint64 chave = call.in(QStringLiteral("@idContingencia")).toLongLong();
    if (recusa(call, chave))
        return;
    exq::db::SqlParams params = valores(call);
    params.add(QStringLiteral(":chave"), chave);
    const int linhas = call.exec(QStringLiteral("UPDATE funContingencia SET idFilial = :idFilial, "
                                                "qtSuportada = :qtSuportada, qtAlerta = :qtAlerta, "
                                                "dsEmailAlerta = :dsEmailAlerta WHERE idContingencia = :chave"),
                                 params);
    call.setRetorno(linhas > 0 ? 1 : -1);
}

void exclui(ProcedureCall& call)
{
    const int linhas = call.exec(QStringLiteral("DELETE FROM funContingencia WHERE idContingencia = :chave"),
                                 {{QStringLiteral(":chave"), call.in(QStringLiteral("@idContingencia"))}});
    call.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredContingencia = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1415_supervision_contingencia"),
        QStringLiteral("CREATE TABLE funContingencia ("
                       " idContingencia {{ID}},"
                       " idFilial INTEGER NOT NULL REFERENCES tbgFilial (idFilial),"
                       " qtSuportada INTEGER NOT NULL DEFAULT 0,"
                       " qtAlerta INTEGER NOT NULL DEFAULT 0,"
                       " dsEmailAlerta VARCHAR(70));"
                       "CREATE UNIQUE INDEX uxFunContingencia_Filial ON funContingencia (idFilial)"),
    });
    // The alerts raised when a branch's open orders reach its alert threshold ("LARANJA") or
    // the number it supports ("VERMELHO"), written outside this program and read by the
    // contingency history.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1215_supervision_historico_contingencia"),
        QStringLiteral("CREATE TABLE funHistoricoContingencia ("
                       " idHistoricoContingencia {{ID}},"
                       " idFilial INTEGER NOT NULL REFERENCES tbgFilial (idFilial),"
                       " qtSuportada INTEGER,"
                       " qtAberta INTEGER,"
                       " qtAlerta INTEGER,"
                       " dtHistorico {{DATETIME}} NOT NULL,"
                       " dtOS {{DATETIME}},"
                       " dsTipoAlerta VARCHAR(20));"
                       "CREATE INDEX ixFunHistoricoContingencia_Data ON funHistoricoContingencia (dtHistorico)"),
    });
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIfunContingencia"), insere});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUfunContingencia"), altera});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDfunContingencia"), exclui});
    return true;
}();

} // namespace
