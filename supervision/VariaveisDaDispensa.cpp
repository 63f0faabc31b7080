/*
 * Tests a found value against an expected one under an operator given as text. PassaNaComparacao
 * first classes the pair through EhTexto, and the rest depends on that: numbers go through numero,
 * which throws ErroDeVariavel when parseDecimal refuses one, and texts are compared by character
 * or looked up among the items of a list.
 */
#include "supervision/VariaveisDaDispensa.h"

#include "platform/app/BrazilianFormat.h"

namespace exq::supervision::dispensa {

namespace {

double numero(const QString& valor)
{
    bool ok = false;
    const double n = parseDecimal(valor, &ok);
    if (!ok)
        throw ErroDeVariavel(QStringLiteral("'%1' não é um valor numérico válido").arg(valor));
    return n;
}

// An operator outside these six gives false, not an error.
template <typename T> bool compara(const T& a, const QString& operador, const T& b)
{
    if (operador == u"=")
        return a == b;
    if (operador == u"<")
        return a < b;
    if (operador == u">")
        return a > b;
    if (operador == u"<=")
        return a <= b;
    if (operador == u">=")
        return a >= b;
    if (operador == u"<>")
        return a != b;
    return false;
}

} // namespace

bool EhTexto(const QString& valor)
{
    // One character other than a digit, comma or point makes a text: "-5" is text, while
    // "1.234,50" and the empty string are not.
    for (const QChar c : valor)
        if (!c.isDigit() && c != u',' && c != u'.')
            return true;
    return false;
}

QStringList ItensDaLista(const QString& lista)
{
    QStringList itens;
    QString atual;
    bool temItem = false;
    bool entreAspas = false;
    for (const QChar c : lista) {
        if (entreAspas) {
            if (c == u'"')
                entreAspas = false;
            else
                atual += c;
        } else if (c == u'"') {
            entreAspas = true;
            // An opening quote alone makes an item, so "" yields an empty one, while repeated
            // commas or spaces yield none.
            temItem = true;
        } else if (c == u',' || c.isSpace()) {
            if (temItem)
                itens << atual;
            atual.clear();
            temItem = false;
        } else {
            atual += c;
            temItem = true;
        }
    }
    if (entreAspas)
        throw ErroDeVariavel(QStringLiteral("aspas sem fechamento na lista '%1'").arg(lista));
    if (temItem)
        itens << atual;
    return itens;
}

bool PassaNaComparacao(const QString& encontrado, const QString& operador, const QString& esperado)
{
    // One text side is enough to compare both as text: 10 is above 9 as numbers, but "10" sorts
    // before "9a".
    const bool texto = EhTexto(encontrado) || EhTexto(esperado);
    if (operador == u"Está em")
        return texto && ItensDaLista(esperado).contains(encontrado);
    if (!texto)
        return compara(numero(encontrado), operador, numero(esperado));
    // Character order, case counting.
    return compara(QString::compare(encontrado, esperado, Qt::CaseSensitive), operador, 0);
}

} // namespace exq::supervision::dispensa
