// The credits a plan service gives a service order of each type (funServicoTipoOS): one row
// per service and type, its three generations in cents. The credits may come as money or as
// numbers; they are kept rounded to the cent.
#include "platform/db/Money.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

namespace {

using exq::db::ProcedureCall;

const QString kParRepetido = QStringLiteral("Já existe um crédito cadastrado para este serviço e este tipo de OS.");

QVariant credito(const ProcedureCall& c, const char* nome)
{
    const QVariant v = c.in(QLatin1String(nome), QVariant());
    if (exq::db::isNull(v))
        return {};
    if (v.typeId() == qMetaTypeId<exq::Money>())
        return v;
    return QVariant::fromValue(exq::Money::fromDouble(v.toDouble()));
}

exq::db::SqlParams valores(const ProcedureCall& c)
{
    return {{QStringLiteral(":servico"), c.in(QStringLiteral("@idServico"))},
            {QStringLiteral(":tipo"), c.in(QStringLiteral("@idTipoOS"))},
            {QStringLiteral(":credito"), credito(c, "@vlCredito")},
            {QStringLiteral(":novo"), credito(c, "@vlNovoCredito")},
            {QStringLiteral(":antigo"), credito(c, "@vlCreditoAntigo")}};
}

// A write leaves out a pair another row already holds. The grid of credits writes thousands at
// once, so each write is one statement in the usual case: the insert leaves a pair already there
// to the unique index (no row comes back), an update of the credits alone touches no index; a
// write that touched nothing is refused.
void insere(ProcedureCall& c)
{
    const QVariant chave =
        c.scalar(QStringLiteral("INSERT INTO funServicoTipoOS (idServico, idTipoOS, vlCredito, vlNovoCredito, "
                                "vlCreditoAntigo) VALUES (:servico, :tipo, :credito, :novo, :antigo) "
                                "ON CONFLICT (idServico, idTipoOS) DO NOTHING RETURNING idServicoTipoOS"),
                 valores(c));
    if (exq::db::isNull(chave)) {
        exq::db::refuse(c, kParRepetido);
        return;
    }
    c.out(QStringLiteral("idServicoTipoOs"), chave);
    c.setRetorno(1);
}

void altera(ProcedureCall& c)
{
    const QVariant chave = c.in(QStringLiteral("@idServicoTipoOs"));
    exq::db::SqlParams params = valores(c);
    params.add(QStringLiteral(":chave"), chave);
    // The credits of a row that keeps its pair (the usual case) touch no index.
    if (c.exec(QStringLiteral("UPDATE funServicoTipoOS SET vlCredito = :credito, vlNovoCredito = :novo, "
                              "vlCreditoAntigo = :antigo WHERE idServicoTipoOS = :chave AND idServico = :servico "
                              "AND idTipoOS = :tipo"),
               params) > 0) {
        c.setRetorno(1);
        return;
    }
    const int linhas = c.exec(QStringLiteral("UPDATE funServicoTipoOS SET idServico = :servico, idTipoOS = :tipo, "
                                             "vlCredito = :credito, vlNovoCredito = :novo, vlCreditoAntigo = :antigo "
                                             "WHERE idServicoTipoOS = :chave AND NOT EXISTS (SELECT 1 FROM "
                                             "funServicoTipoOS O WHERE O.idServico = :servico AND O.idTipoOS = :tipo "
                                             "AND O.idServicoTipoOS <> :chave)"),
                              params);
    if (linhas > 0) {
        c.setRetorno(1);
        return;
    }
    const bool existe =
        !exq::db::isNull(c.scalar(QStringLiteral("SELECT 1 FROM funServicoTipoOS WHERE idServicoTipoOS = :chave"),
                                  {{QStringLiteral(":chave"), chave}}));
    if (existe)
        exq::db::refuse(c, kParRepetido);
    else
        c.setRetorno(-1);
}

void exclui(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funServicoTipoOS WHERE idServicoTipoOS = :chave"),
                              {{QStringLiteral(":chave"), c.in(QStringLiteral("@idServicoTipoOs"))}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredCreditosTipoOS = [] {
    // One row per service and order type; the credits of a service are read together.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1130_contracts_servico_tipo_os_unico"),
        QStringLiteral("CREATE UNIQUE INDEX ixFunServicoTipoOS_par ON funServicoTipoOS (idServico, idTipoOS)"),
    });
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIfunServicoTipoOS2"), insere});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUfunServicoTipoOS2"), altera});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDfunServicoTipoOS"), exclui});
    return true;
}();

} // namespace
