#pragma once

// The premium parameters read once per report: a rate or the day count without a value stops the
// report with a message naming the parameter (every premium would otherwise print as 0).

#include "commissions/Premiacao.h"

#include <QString>
#include <initializer_list>
#include <map>

namespace exq::db {
class Connection;
}

namespace exq::commissions {

struct ParametrosPremiacao {
    std::map<int, Taxa> taxas; // by parameter: kParametroPremioAvista ... kParametroPremioOutrasCerimonial
    int diasTolerancia = 0;    // kParametroDiasToleranciaAtraso, when asked for
    QString recusa;            // empty when every parameter asked for has a value

    RegrasAtendente regrasAtendente() const;
    RegrasVenda regrasVenda() const;
};

// Reads the rates (vlReal) of `taxas` and, with `comDias`, the day count (vlInteger) of
// kParametroDiasToleranciaAtraso, in one statement.
ParametrosPremiacao LeParametrosPremiacao(db::Connection& conexao, std::initializer_list<int> taxas, bool comDias);

} // namespace exq::commissions
