#include "service_orders/NomesAmostrados.h"

#include <QByteArrayList>
#include <gtest/gtest.h>
#include <random>

using exq::service_orders::NomesAmostrados;

namespace {

NomesAmostrados amostraDe(const QByteArrayList& nomes)
{
    NomesAmostrados amostra;
    for (const QByteArray& nome : nomes)
        amostra.acrescenta(nome);
    return amostra;
}

qsizetype contadosUmAUm(const QByteArrayList& nomes, const QByteArray& texto)
{
    return std::count_if(nomes.cbegin(), nomes.cend(), [&](const QByteArray& nome) { return nome.contains(texto); });
}

} // namespace

TEST(NomesAmostrados, CountsTheNamesThatHoldATextEachOnce)
{
    const QByteArrayList nomes{
        "maria da silva", "ana anabela", "joao d'avila tavares", "conceição", "silva", "d'", "x"};
    const NomesAmostrados amostra = amostraDe(nomes);
    const struct {
        QByteArray texto;
        qsizetype com;
    } casos[] = {
        {"", 7},  // every name holds the empty text
        {"a", 4}, // one byte
        {"x", 1},
        {"d'", 2},    // a pair, also a whole name
        {"ana", 1},   // three bytes, twice in one name: counted once
        {"silva", 2}, // longer than a piece: compared
        {"d'avila tav", 1},
        {"sil", 2},
        {"ção", 1},      // bytes of characters outside ASCII
        {"silvad'", 0},  // the end of one name and the start of the next
        {"vas", 0},      // three bytes no name holds
        {"silvaria", 0}, // each three bytes in a row held by some name, the whole by none
        {"q", 0},
        {"zz", 0},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(amostra.comTexto(caso.texto), caso.com) << caso.texto.constData();
    EXPECT_EQ(amostra.quantos(), 7);
}

TEST(NomesAmostrados, AgreesWithAComparisonOfEachNameOverASampleOfManyNames)
{
    // Names of a few letters, so that pieces and whole texts repeat across names and inside one.
    std::mt19937 sorteio(20261215);
    const QByteArray letras = "abdeilnorsv '";
    QByteArrayList nomes;
    for (int i = 0; i < 2000; ++i) {
        QByteArray nome;
        const int tamanho = 1 + static_cast<int>(sorteio() % 24);
        for (int j = 0; j < tamanho; ++j)
            nome += letras.at(static_cast<qsizetype>(sorteio() % static_cast<unsigned>(letras.size())));
        nomes << nome;
    }
    const NomesAmostrados amostra = amostraDe(nomes);
    for (int i = 0; i < 300; ++i) {
        const QByteArray& de = nomes.at(static_cast<qsizetype>(sorteio() % 2000));
        const qsizetype inicio = static_cast<qsizetype>(sorteio() % static_cast<unsigned>(de.size()));
        const qsizetype tamanho = 1 + static_cast<qsizetype>(sorteio() % 8);
        const QByteArray texto = de.mid(inicio, tamanho);
        ASSERT_EQ(amostra.comTexto(texto), contadosUmAUm(nomes, texto)) << texto.constData();
        const QByteArray mudado = texto + letras.at(static_cast<qsizetype>(sorteio() % 13));
        ASSERT_EQ(amostra.comTexto(mudado), contadosUmAUm(nomes, mudado)) << mudado.constData();
    }
}
