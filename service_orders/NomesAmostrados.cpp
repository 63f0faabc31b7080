/*
 * Counts the names that contain a text by way of an index from pieces of one to three bytes to
 * name numbers. acrescenta appends a name to one shared buffer and files its pieces; comTexto
 * takes the shortest list among the text's pieces and searches those names only when the text is
 * longer than three bytes. Both sides build their keys with chave, so they must agree on its
 * layout.
 */
#include "service_orders/NomesAmostrados.h"

#include <cstring>

namespace exq::service_orders {

quint32 NomesAmostrados::chave(const char* de, qsizetype tamanho)
{
    // The length in the top byte: a pair never meets the three bytes that start with it.
    quint32 k = static_cast<quint32>(tamanho) << 24;
    // "ab" gives 0x02006162. The cast to unsigned char keeps a byte of 0x80 or more from spreading
    // its sign into the length byte.
    for (qsizetype i = 0; i < tamanho; ++i)
        k |= static_cast<quint32>(static_cast<unsigned char>(de[i])) << (8 * (tamanho - 1 - i));
    return k;
}

void NomesAmostrados::acrescenta(const QByteArray& nome)
{
    const int indice = static_cast<int>(inicios_.size());
    inicios_.push_back(nomes_.size());
    nomes_ += nome;
    for (qsizetype tamanho = 1; tamanho <= kMaiorPedaco; ++tamanho)
        for (qsizetype i = 0; i + tamanho <= nome.size(); ++i) {
            std::vector<int>& nomes = pedacos_[chave(nome.constData() + i, tamanho)];
            // Names are numbered in rising order, so a look at the last entry is enough to file
            // "aaa" once under "a".
            if (nomes.empty() || nomes.back() != indice)
                nomes.push_back(indice);
        }
}

const std::vector<int>* NomesAmostrados::comPedaco(const char* de, qsizetype tamanho) const
{
    const auto it = pedacos_.find(chave(de, tamanho));
    return it == pedacos_.end() ? nullptr : &it->second;
}

qsizetype NomesAmostrados::comTexto(const QByteArray& texto) const
{
    if (texto.isEmpty())
        return quantos();
    const qsizetype tamanho = std::min(texto.size(), kMaiorPedaco);
    const std::vector<int>* candidatos = nullptr;
    for (qsizetype i = 0; i + tamanho <= texto.size(); ++i) {
        const std::vector<int>* nomes = comPedaco(texto.constData() + i, tamanho);
        if (nomes == nullptr)
            return 0;
        if (candidatos == nullptr || nomes->size() < candidatos->size())
            candidatos = nomes;
    }
    // A text no longer than a piece is held by exactly the names of its piece.
    if (texto.size() == tamanho)
        return static_cast<qsizetype>(candidatos->size());
    qsizetype com = 0;
    // Holding every piece is not proof: "abcxbcd" has "abc" and "bcd" but not "abcd".
    for (const int indice : *candidatos) {
        const auto i = static_cast<size_t>(indice);
        const qsizetype de = inicios_[i];
        const qsizetype ate = i + 1 < inicios_.size() ? inicios_[i + 1] : nomes_.size();
        if (memmem(nomes_.constData() + de, static_cast<size_t>(ate - de), texto.constData(),
                   static_cast<size_t>(texto.size())) != nullptr)
            ++com;
    }
    return com;
}

} // namespace exq::service_orders
