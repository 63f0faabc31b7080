#include "contracts/CamposDaFatura.h"

#include "platform/db/Procedures.h"

namespace exq::contracts {

void preencheFatura(db::StoredProc& sp, const CamposDaFatura& campos, const QString& nmLoginConectado)
{
    sp.setParam(QStringLiteral("@idContrato"), campos.idContrato)
        .setParam(QStringLiteral("@cdReferencia"), campos.cdReferencia)
        .setParam(QStringLiteral("@dtVencimento"), campos.dtVencimento)
        .setParam(QStringLiteral("@dtPago"), campos.dtPago)
        .setParam(QStringLiteral("@vlFatura"), campos.vlFatura)
        .setParam(QStringLiteral("@vlDesconto"), campos.vlDesconto)
        .setParam(QStringLiteral("@vlPago"), campos.vlPago)
        .setParam(QStringLiteral("@flPlano"), campos.flPlano)
        .setParam(QStringLiteral("@idAcordo"), campos.idAcordo)
        .setParam(QStringLiteral("@idPessoaBaixa"), campos.idPessoaBaixa)
        .setParam(QStringLiteral("@idFilialBaixa"), campos.idFilialBaixa)
        .setParam(QStringLiteral("@idTipoFatura"), campos.idTipoFatura)
        .setParam(QStringLiteral("@nmLoginConectado"), nmLoginConectado);
}

} // namespace exq::contracts
