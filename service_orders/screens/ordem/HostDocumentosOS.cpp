/*
 * Adapts the order screen to the interface that supervision's document functions use, forwarding
 * to the screen's host and reading the status and cause of death from the shared state at each
 * call, so later changes are seen.
 */
#include "service_orders/screens/ordem/HostDocumentosOS.h"

#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "service_orders/Public.h"
#include "service_orders/screens/ordem/HostOS.h"

namespace exq::service_orders {

int HostDocumentosDaOS::idOS() const
{
    return host_.idOS();
}

int HostDocumentosDaOS::idStatusOS() const
{
    return estado_.Ordem.idStatusOS;
}

// With order 15 open and the cursor on 16, the result is a null value, not a field of 16.
QVariant HostDocumentosDaOS::Campo(const QString& nome) const
{
    const TQueryLista& linha = host_.Linha();
    if (host_.idOS() <= 0 || !linha.Active() || linha.IsEmpty() ||
        linha.FieldByName(QStringLiteral("idOS")).toInt() != host_.idOS())
        return {};
    return linha.FieldByName(nome);
}

int HostDocumentosDaOS::idCausaMorte() const
{
    return estado_.Obito.idCausaMorte;
}

void HostDocumentosDaOS::GravaHistorico(const QString& descricao)
{
    exq::db::StoredProc historico(DM->ADOConnection1, QString::fromLatin1(kSPIfunHistoricoOs2));
    historico.setParam(QStringLiteral("@dsHistorico"), descricao)
        .setParam(QStringLiteral("@idOs"), host_.idOS())
        .setParam(QStringLiteral("@idPessoa"), Local->idUsuario);
    historico.ExecProc();
    // The -1 becomes an exception so that the caller's transaction does not commit without its
    // history line.
    if (historico.Retorno() == -1)
        throw exq::db::DbError(QStringLiteral("O histórico da OS não foi gravado."));
}

QWidget* HostDocumentosDaOS::Tela() const
{
    return host_.Tela();
}

void HostDocumentosDaOS::CertidaoExcluida()
{
    // The callback is optional, and calling an empty std::function would throw.
    if (AoExcluirCertidao)
        AoExcluirCertidao();
}

} // namespace exq::service_orders
