/*
 * Builds SQL text rather than values: JuntaPartes turns expressions into one parenthesised
 * expression for the database to evaluate, and the two address helpers only choose parts and
 * separators.
 */
#include "core/services/LinhaDeEndereco.h"

namespace exq::sql {

QString JuntaPartes(const QStringList& partes, const QStringList& separadores)
{
    QStringList limpas;
    for (const QString& parte : partes)
        limpas << QStringLiteral("COALESCE(TRIM(CAST(%1 AS VARCHAR(250))), '')").arg(parte);
    QString antes = limpas.value(0);
    QString linha = antes;
    for (qsizetype i = 1; i < limpas.size(); ++i) {
        // `antes` is all earlier parts without separators, so it is blank only when each of them
        // is. Street '' and number '12' give '12'; 'Rua A' and '12' give 'Rua A, 12'.
        const QString& parte = limpas.at(i);
        const QString separador = separadores.value(i - 1);
        // arg() with three texts replaces the markers in one pass, so a "%1" inside a part is left
        // alone.
        linha += QStringLiteral(" || CASE WHEN %1 = '' THEN '' WHEN %2 = '' THEN %1 ELSE '%3' || %1 END")
                     .arg(parte, antes, QString(separador).replace(QLatin1Char('\''), QStringLiteral("''")));
        antes += QStringLiteral(" || ") + parte;
    }
    return QLatin1Char('(') + linha + QLatin1Char(')');
}

QString LinhaDeEndereco(const QString& rua, const QString& numero, const QString& bairro)
{
    return JuntaPartes({rua, numero, bairro}, {QStringLiteral(", "), QStringLiteral(" - ")});
}

QString CidadeUF(const QString& cidade, const QString& uf)
{
    return JuntaPartes({cidade, uf}, {QStringLiteral(" - ")});
}

} // namespace exq::sql
