// The candidates of the similar-name checks: phrases longest first, then the words left after
// the level's ignored words.
#include "registries/CandidatosSemelhantes.h"

#include <gtest/gtest.h>

namespace {

using exq::registries::CandidatoSemelhante;
using exq::registries::CandidatosSemelhantes;

struct CasoSemelhante {
    const char* nome;
    bool logradouro;
    QList<CandidatoSemelhante> esperado;
};

TEST(SimilarCandidates, PhrasesLongestFirstThenTheWordsLeftAfterTheIgnoredOnes)
{
    const CasoSemelhante casos[] = {
        // Four words A B de D.
        {"Alto Bonito de Dentro",
         false,
         {{"Alto Bonito de Dentro", 4},
          {"Alto Bonito de", 3},
          {"Alto Bonito", 2},
          {"Alto", 1},
          {"Bonito", 1},
          {"Dentro", 1}}},
        {"Campinas", false, {{"Campinas", 1}}},
        // Runs of blanks separate words; phrases are joined by one blank.
        {"  Vila   Nova ", false, {{"Vila Nova", 2}, {"Vila", 1}, {"Nova", 1}}},
        // Only the first "de" is ignored: the second stays a candidate. "Rua" goes in any case.
        {"rua Barão de Mauá de Cima",
         true,
         {{"rua Barão de Mauá de Cima", 6},
          {"rua Barão de Mauá de", 5},
          {"rua Barão de Mauá", 4},
          {"rua Barão de", 3},
          {"rua Barão", 2},
          {"Barão", 1},
          {"Mauá", 1},
          {"de", 1},
          {"Cima", 1}}},
        {"Av. Sítio do Sitio", true, {{"Av. Sítio do Sitio", 4}, {"Av. Sítio do", 3}, {"Av. Sítio", 2}}},
        // Nothing but ignored words: phrases only, or nothing at all for one word.
        {"De", false, {}},
        {"Rua", true, {}},
        {"", false, {}},
        // The ignored words of streets are not those of cities.
        {"Rua Nova", false, {{"Rua Nova", 2}, {"Rua", 1}, {"Nova", 1}}},
    };
    for (const CasoSemelhante& c : casos) {
        SCOPED_TRACE(c.nome);
        const QStringList& ignoradas = c.logradouro ? exq::registries::PalavrasIgnoradasLogradouro()
                                                    : exq::registries::PalavrasIgnoradasCidadeBairro();
        const QList<CandidatoSemelhante> obtido = CandidatosSemelhantes(QString::fromUtf8(c.nome), ignoradas);
        QStringList texto;
        for (const auto& candidato : obtido)
            texto << candidato.texto + QLatin1Char('/') + QString::number(candidato.tamanho);
        QStringList esperado;
        for (const auto& candidato : c.esperado)
            esperado << candidato.texto + QLatin1Char('/') + QString::number(candidato.tamanho);
        EXPECT_EQ(texto, esperado);
    }
}

} // namespace
