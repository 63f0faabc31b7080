#pragma once

// PIX codes (BR Codes) made for the tests, one part changed at a time: by default the static
// code of the test beneficiary's key with R$ 150,00, closed by its CRC.
#include "bank_collection/BRCode.h"

#include <QString>
#include <algorithm>

namespace exq::test {

// The parts of a code; an empty part is left out.
struct PartesDoCodigoPix {
    QString chave = QStringLiteral("chave@exemplo.com.br");
    QString localizacao{};
    QString valor = QStringLiteral("150.00");
    QString nome = QStringLiteral("FUNERARIA EXEMPLO LTDA");
    QString moeda = QStringLiteral("986");
    QString identificador = boleto::kIdentificadorPix;
    QString extraDaConta{}; // more merchant-account templates, written as they stand
    int tamanho = 0;        // when given, unreserved templates (80 on) fill the code to this length
};

inline QString CodigoPixDeTeste(const PartesDoCodigoPix& p)
{
    using boleto::CampoBRCode;
    QString conta = CampoBRCode(QStringLiteral("00"), p.identificador);
    if (!p.chave.isEmpty())
        conta += CampoBRCode(QStringLiteral("01"), p.chave);
    if (!p.localizacao.isEmpty())
        conta += CampoBRCode(QStringLiteral("25"), p.localizacao);
    QString texto = CampoBRCode(QStringLiteral("00"), QStringLiteral("01")) + CampoBRCode(QStringLiteral("26"), conta) +
                    p.extraDaConta + CampoBRCode(QStringLiteral("52"), QStringLiteral("0000"));
    if (!p.moeda.isEmpty())
        texto += CampoBRCode(QStringLiteral("53"), p.moeda);
    if (!p.valor.isEmpty())
        texto += CampoBRCode(QStringLiteral("54"), p.valor);
    texto += CampoBRCode(QStringLiteral("58"), QStringLiteral("BR"));
    if (!p.nome.isEmpty())
        texto += CampoBRCode(QStringLiteral("59"), p.nome);
    texto += CampoBRCode(QStringLiteral("60"), QStringLiteral("FORTALEZA")) +
             CampoBRCode(QStringLiteral("62"), CampoBRCode(QStringLiteral("05"), QStringLiteral("***")));
    // What is left to fill, in fields of up to 99 characters each, none left shorter than a field.
    int falta = p.tamanho > 0 ? p.tamanho - int(texto.size()) - 8 : 0;
    for (int tag = 80; falta >= 4; ++tag) {
        int n = std::min(99, falta - 4);
        if (const int resto = falta - n - 4; resto > 0 && resto < 4)
            n -= 4;
        texto += CampoBRCode(QString::number(tag), QString(n, u'0'));
        falta -= n + 4;
    }
    return boleto::FechaBRCode(texto);
}

} // namespace exq::test
