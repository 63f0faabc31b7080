/*
 * Returns the templates path from EXQ_RELATORIOS, which must be a string literal.
 */
#include "tests/service_orders/PastaDeRelatorios.h"

QString PastaDeRelatorios()
{
    return QStringLiteral(EXQ_RELATORIOS);
}
