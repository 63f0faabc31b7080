#pragma once

#include <QByteArray>
#include <unordered_map>
#include <vector>

namespace exq::service_orders {

// A sample of folded names (UTF-8) and how many of them hold a text. Each name is indexed by the
// bytes it holds, alone, in pairs and in threes: a text's names are among those that hold its
// rarest three bytes in a row (its pair, or its byte, when it is shorter), and only those are
// compared. A search of the whole sample, byte by byte, cost a rare name's search a tenth of its
// time, and a two-letter text several times that.
class NomesAmostrados {
public:
    void acrescenta(const QByteArray& nome);
    qsizetype quantos() const { return static_cast<qsizetype>(inicios_.size()); }
    // How many names hold `texto` (UTF-8 bytes: a text's bytes are found where its characters are);
    // an empty text is held by every name.
    qsizetype comTexto(const QByteArray& texto) const;

private:
    static constexpr qsizetype kMaiorPedaco = 3;
    static quint32 chave(const char* de, qsizetype tamanho);
    // The names (in the order added) that hold a piece of one to three bytes, each once.
    const std::vector<int>* comPedaco(const char* de, qsizetype tamanho) const;

    QByteArray nomes_;               // every name, one after the other
    std::vector<qsizetype> inicios_; // where each name starts in nomes_
    std::unordered_map<quint32, std::vector<int>> pedacos_;
};

} // namespace exq::service_orders
