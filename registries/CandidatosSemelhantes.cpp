/*
 * Breaks a typed name into search texts, long phrases before single words, and holds the word
 * lists that callers pass as the ignored ones. With the street list, "Rua de São José" gives "Rua
 * de São José" (4), "Rua de São" (3), "Rua de" (2), then "São" (1) and "José" (1).
 */
#include "registries/CandidatosSemelhantes.h"

namespace exq::registries {

QList<CandidatoSemelhante> CandidatosSemelhantes(const QString& nome, const QStringList& ignoradas)
{
    const QStringList palavras = nome.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<CandidatoSemelhante> candidatos;
    for (qsizetype n = palavras.size(); n >= 2; --n)
        candidatos.append({palavras.first(n).join(QLatin1Char(' ')), static_cast<int>(n)});

    // Works on a copy because the phrases above keep the ignored words.
    QStringList restantes = palavras;
    for (const QString& ignorada : ignoradas) {
        for (qsizetype i = 0; i < restantes.size(); ++i) {
            if (restantes[i].compare(ignorada, Qt::CaseInsensitive) == 0) {
                restantes.removeAt(i);
                // Stops after one removal, which also keeps the index from being used on the
                // shortened list.
                break;
            }
        }
    }
    // Repeated words are not merged: "Ana Ana" gives "Ana" twice.
    for (const QString& palavra : restantes)
        candidatos.append({palavra, 1});
    return candidatos;
}

const QStringList& PalavrasIgnoradasCidadeBairro()
{
    static const QStringList palavras = {QStringLiteral("de"), QStringLiteral("da"), QStringLiteral("do")};
    return palavras;
}

const QStringList& PalavrasIgnoradasLogradouro()
{
    static const QStringList palavras = {QStringLiteral("Rua"),   QStringLiteral("R."),       QStringLiteral("Avenida"),
                                         QStringLiteral("Av."),   QStringLiteral("Travessa"), QStringLiteral("Sítio"),
                                         QStringLiteral("Sitio"), QStringLiteral("de"),       QStringLiteral("da"),
                                         QStringLiteral("do")};
    return palavras;
}

} // namespace exq::registries
