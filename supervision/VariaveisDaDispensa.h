#pragma once

// The variables of a waiver's reason: commands kept in the database whose result is compared
// with an expected value by an operator. Here the comparison, which needs nothing but the three
// texts, and the states an item of the variable list takes.

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace exq::supervision::dispensa {

// The state of a variable, as the list's image shows it.
enum class EstadoVariavel {
    Aprovada = 3,
    Reprovada = 4,
    AprovacaoManual = 7,
    AutorizacaoEspecial = 10,
};

// A value that cannot be compared (a blank or a malformed number beside a number, an
// unterminated quote in a list): the evaluation stops with its text.
class ErroDeVariavel : public std::runtime_error {
public:
    explicit ErroDeVariavel(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};

inline constexpr const char* kMsgErroAoAnalisar = "Aconteceu um erro ao analisar a variável! ";

// A value is text when it holds any character but digits, "," and "."; a blank is not text.
bool EhTexto(const QString& valor);

// The items of an "Está em" list: commas and blanks separate them, double quotes group
// ("A, B" and "A,B" are two items; "\"São Paulo\",Rio" two). Throws ErroDeVariavel for a quote
// left open.
QStringList ItensDaLista(const QString& lista);

// Whether the found value passes against the expected one: two numbers (the Brazilian format,
// decimal comma) compare as numbers, anything else as texts, case counting. Operators "=",
// "<", ">", "<=", ">=", "<>", and "Está em" (texts only: the found value equals one item of
// the expected list). Any other operator never passes. Throws ErroDeVariavel when a value that
// is not text is not a number either.
bool PassaNaComparacao(const QString& encontrado, const QString& operador, const QString& esperado);

} // namespace exq::supervision::dispensa
