/*
 * Fits a text to an exact width by padding, then cutting: "123" to 5 with "0" on the left gives
 * "00123", "123456" gives "12345".
 */
#include "bank_collection/Preenchimento.h"

namespace exq::boleto {

QString CompletaString(const QString& texto, int qtd, QChar caractere, bool direita)
{
    if (qtd <= 0)
        return {};
    QString resultado = texto;
    const qsizetype faltam = qtd - texto.size();
    if (faltam > 0) {
        const QString enchimento(faltam, caractere);
        resultado = direita ? texto + enchimento : enchimento + texto;
    }
    return resultado.left(qtd);
}

} // namespace exq::boleto
