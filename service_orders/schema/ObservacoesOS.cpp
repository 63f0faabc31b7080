// The writers of an order's notes besides its printed comment: the screen-only observations
// (funObservacaoOS, created with the order) and the detail observations that the printouts of
// the order and of the service sheet carry (funObsDetalhamento, created with the printouts'
// tables in DetalhesOS.cpp). Both are dated by the server's clock when they are written; the
// date a caller passes stands for that same instant. An observation confirmed without text is
// stored as an empty one.
#include "platform/db/Procedures.h"
#include "service_orders/Public.h"

namespace {

using exq::db::ProcedureCall;

// The order must exist: a note of no order is refused.
bool ordemExiste(ProcedureCall& c, const QString& parametro)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS = :id"), {{":id", c.in(parametro)}})
               .toInt() == 1;
}

void spiObservacaoOS(ProcedureCall& c)
{
    if (!ordemExiste(c, QStringLiteral("@idOS"))) {
        c.setRetorno(-1);
        return;
    }
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO funObservacaoOS (idOS, idUsuario, idFilial, dsObservacao, "
                                "dtObservacao) VALUES (:os, :u, :f, COALESCE(:ds, ''), fnDataServidor()) "
                                "RETURNING idObservacaoOS"),
                 {{":os", c.in(QStringLiteral("@idOS"))},
                  {":u", c.in(QStringLiteral("@idUsuario"))},
                  {":f", c.in(QStringLiteral("@idFilial"))},
                  {":ds", c.in(QStringLiteral("@dsObservacao"))}});
    c.out(QStringLiteral("@idObservacaoOS"), id);
    c.setRetorno(1);
}

void spiObsDetalhamento(ProcedureCall& c)
{
    if (!ordemExiste(c, QStringLiteral("@idOS"))) {
        c.setRetorno(-1);
        return;
    }
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO funObsDetalhamento (idOS, dsObsDetalhamento, dtCadastroObs, "
                                "idUsuarioCadastro) VALUES (:os, COALESCE(:ds, ''), fnDataServidor(), :u) "
                                "RETURNING idObsDetalhamento"),
                 {{":os", c.in(QStringLiteral("@idOS"))},
                  {":ds", c.in(QStringLiteral("@dsObsDetalhamento"))},
                  {":u", c.in(QStringLiteral("@idUsuarioCadastro"))}});
    c.out(QStringLiteral("@idObsDetalhamento"), id);
    c.setRetorno(1);
}

// Retorno -1 when the row is no longer there.
void spdObsDetalhamento(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funObsDetalhamento WHERE idObsDetalhamento = :id"),
                              {{":id", c.in(QStringLiteral("@idObsDetalhamento"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

const bool registeredObservacoesOS = [] {
    using namespace exq::service_orders;
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunObservacaoOS), spiObservacaoOS});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunObsDetalhamento), spiObsDetalhamento});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPDfunObsDetalhamento), spdObsDetalhamento});
    return true;
}();

} // namespace
