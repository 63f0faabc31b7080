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

} // namespace exq::contracts
