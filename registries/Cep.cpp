/*
 * Tests CEP texts for completeness, blankness and fitness for a street, and passes the focus test
 * on to the shared widget helper.
 */
#include "registries/Cep.h"

#include "core/widgets/SaidaDoCampo.h"

#include <QFocusEvent>
#include <QRegularExpression>

namespace exq::registries {

bool CepCompleto(const QString& texto)
{
    // Built once; [0-9] takes ASCII digits only, while isDigit below also counts digits of other
    // scripts.
    static const QRegularExpression formato(QStringLiteral("^[0-9]{5}-[0-9]{3}$"));
    return formato.match(texto.trimmed()).hasMatch();
}

bool CepEmBranco(const QString& texto)
{
    for (QChar c : texto)
        if (c.isDigit())
            return false;
    return true;
}

bool CepAceitoNoLogradouro(const QString& texto)
{
    if (CepEmBranco(texto))
        return true;
    // Trimmed again because CepCompleto trims only its own copy.
    return CepCompleto(texto) && texto.trimmed() != QLatin1String("00000-000");
}

bool SaidaDoCampo(const QFocusEvent& event, const QWidget& campo)
{
    return SaidaParaOutroCampo(event, campo);
}

} // namespace exq::registries
