#pragma once

// The death certificate as "Grava" stores it: the chosen file goes to the orders' folder of the
// bucket before the save's procedure runs (no transaction stays open over the call), and its
// row is written in the save's transaction. The object always goes first and the row after it,
// so no row names an object that is not there: an object whose save did not go through is
// removed again. Names and the stored certificate come from supervision (CertidaoOS.h).
#include <QString>

namespace exq::service_orders {

// The orders' store, as the deployment settings name it. Each call gives an empty text when it
// went through, otherwise the reason for the user.
class ArmazemDaCertidao {
public:
    // The local file under the stored name (the bucket created, private, when missing).
    static QString Envia(const QString& arquivoLocal, const QString& nmArquivo);
    static QString Remove(const QString& nmArquivo);
};

// The row of a certificate uploaded for the order (with the chosen file's size), in the
// caller's transaction; throws when the order refused it.
void GravaArquivoOS(int idOS, const QString& nmArquivo, const QString& arquivoLocal);
// A certificate row removed (in the caller's transaction); throws when it was not the order's.
void ExcluiLinhaDaCertidao(int idOS, int idArquivoOS);

} // namespace exq::service_orders
