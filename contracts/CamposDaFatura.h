#pragma once

#include <QString>
#include <QVariant>

namespace exq::db {
class StoredProc;
}

namespace exq::contracts {

// The inputs of the invoice insert and update procedures (SPIcntFatura, SPUcntFatura), Null
// unless set. Amounts as exq::Money. The procedures are shared, so every call sets every
// input: fill one of these and hand it to preencheFatura.
struct CamposDaFatura {
    QVariant idContrato;
    QVariant cdReferencia;
    QVariant dtVencimento;
    QVariant dtPago;
    QVariant vlFatura;
    QVariant vlDesconto;
    QVariant vlPago;
    QVariant flPlano;
    QVariant idAcordo;
    QVariant idPessoaBaixa;
    QVariant idFilialBaixa;
    QVariant idTipoFatura;
};

// Sets every input of the procedure from `campos`, with the author's login.
void preencheFatura(db::StoredProc& sp, const CamposDaFatura& campos, const QString& nmLoginConectado);

// A removed invoice made live again (@idFatura, @nmLoginConectado): Retorno 1, or -1 when the
// invoice is not there or not removed. Its copy goes to cntFaturaBAK as a change.
inline constexpr const char* kSPUcntFatura_Reativa = "SPUcntFatura_Reativa";

} // namespace exq::contracts
