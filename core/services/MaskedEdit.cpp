/*
 * Parses a screen's mask definition into a list of positions, each either a literal or an input
 * character in QLineEdit syntax, and uses that list for every conversion. One direction builds the
 * input mask and the text to show; the other reads the displayed text back into the form the
 * screens store. Both walk the positions by index, so displayed text must keep one character per
 * position. MaskedEdit puts this on a QLineEdit and adds, by kind, the conversion to and from
 * stored values and the validity check.
 */
#include "core/services/MaskedEdit.h"

#include "core/services/TextServices.h"
#include "platform/db/SqlValue.h"

#include <QDate>

namespace exq {

const QString EditMask::Data = QStringLiteral("!99/99/9999;1;_");
const QString EditMask::Hora = QStringLiteral("!99:99;1;_");
const QString EditMask::Cpf = QStringLiteral("!999.999.999-99;0;_");
const QString EditMask::Cnpj = QStringLiteral("!>AA.AAA.AAA/AAAA-99;0;_");
const QString EditMask::Celular = QStringLiteral("!(99)99999-9999;0;_");
const QString EditMask::Cep = QStringLiteral("!99999-999;1;_");

namespace {

// The input characters of a screen's mask and their QLineEdit counterparts.
QChar paraQt(QChar c)
{
    // The digit codes swap: a mask's 0 is a required digit, which QLineEdit writes as 9, and the
    // optional 9 becomes 0. A null result tells the constructor that the character is a literal.
    switch (c.unicode()) {
    case '0':
        return QLatin1Char('9');
    case '9':
        return QLatin1Char('0');
    case '#':
        return QLatin1Char('#');
    case 'L':
        return QLatin1Char('A');
    case 'l':
        return QLatin1Char('a');
    case 'A':
        return QLatin1Char('N');
    case 'a':
        return QLatin1Char('n');
    case 'C':
        return QLatin1Char('X');
    case 'c':
        return QLatin1Char('x');
    default:
        return {};
    }
}

// Characters with a meaning in QLineEdit's mask syntax; mascaraQt escapes them when they stand as
// literals.
bool ehMetaQt(QChar c)
{
    return QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\;").contains(c);
}

} // namespace

EditMask::EditMask(const QString& definicao)
{
    // With no positions stored, vazia() holds and the conversions return the text unchanged.
    if (definicao.isEmpty())
        return;
    const QStringList partes = definicao.split(QLatin1Char(';'));
    // "1;_" style suffixes: keep literals, blank character.
    if (partes.size() > 1)
        mantemLiterais_ = partes.at(1).trimmed() != QStringLiteral("0");
    if (partes.size() > 2 && !partes.at(2).isEmpty())
        branco_ = partes.at(2).at(0);
    const QString mascara = partes.first();
    QChar caixa; // '>' upper-cases the letters from the next position on, '<' lower-cases them
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        if (c == QLatin1Char('!'))
            continue;
        if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
            caixa = c;
            continue;
        }
        // The switch is stored under the index of the position about to be appended, so "!>AA.AAA"
        // records '>' at 0. It takes no position itself, which keeps the indexes aligned with the
        // displayed text. A switch with nothing after it is dropped.
        if (!caixa.isNull()) {
            caixas_.insert(posicoes_.size(), caixa);
            caixa = QChar();
        }
        // A backslash that ends the mask has nothing to escape and falls through to become a
        // literal itself.
        if (c == QLatin1Char('\\') && i + 1 < mascara.size()) {
            posicoes_.append({mascara.at(++i), {}});
            continue;
        }
        const QChar qt = paraQt(c);
        if (qt.isNull())
            posicoes_.append({c, {}});
        else
            posicoes_.append({{}, qt});
    }
}

QString EditMask::mascaraQt() const
{
    if (vazia())
        return {};
    QString qt;
    for (qsizetype i = 0; i < posicoes_.size(); ++i) {
        const Posicao& p = posicoes_.at(i);
        if (caixas_.contains(i))
            qt += caixas_.value(i);
        if (p.literal.isNull()) {
            qt += p.qt;
        } else {
            if (ehMetaQt(p.literal))
                qt += QLatin1Char('\\');
            qt += p.literal;
        }
    }
    // The part after the semicolon sets QLineEdit's blank character. The date mask
    // "!99/99/9999;1;_" comes out as "00/00/0000;_".
    return qt + QLatin1Char(';') + branco_;
}

bool EditMask::aceita(QChar qt, QChar c)
{
    switch (qt.unicode()) {
    case '9':
    case '0':
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case '#':
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-');
    // Letters and digits of the ASCII set, as the line edit's mask takes them.
    case 'A':
    case 'a':
        return c.unicode() < 128 && c.isLetter();
    case 'N':
    case 'n':
        return c.unicode() < 128 && c.isLetterOrNumber();
    default:
        return !c.isSpace();
    }
}

QString EditMask::texto(const QString& exibido) const
{
    if (vazia())
        return exibido;
    QString resultado;
    for (qsizetype i = 0; i < posicoes_.size(); ++i) {
        const Posicao& p = posicoes_.at(i);
        // Positions past the end of the text count as blank; textoVazio relies on this when it
        // passes an empty string.
        const QChar c = i < exibido.size() ? exibido.at(i) : branco_;
        if (!p.literal.isNull()) {
            if (mantemLiterais_)
                resultado += p.literal;
        } else if (c == branco_ || c.isSpace()) {
            // A space holds the place of the untyped position, so later characters keep their
            // index: a date with only the day 12 typed reads "12/  /    ".
            if (mantemLiterais_)
                resultado += QLatin1Char(' ');
        } else {
            resultado += c;
        }
    }
    return resultado;
}

QString EditMask::exibicao(const QString& texto) const
{
    if (vazia())
        return texto;
    QString exibido;
    exibido.reserve(posicoes_.size());
    // The text of this very mask: one character per position, the literals in place.
    bool mesmaForma = texto.size() == posicoes_.size();
    for (qsizetype i = 0; mesmaForma && i < posicoes_.size(); ++i) {
        const Posicao& p = posicoes_.at(i);
        const QChar c = texto.at(i);
        // A space passes in an input position because texto() writes blanks that way; literals
        // must match exactly.
        mesmaForma = p.literal.isNull() ? (c.isSpace() || aceita(p.qt, c)) : c == p.literal;
    }
    if (mesmaForma) {
        for (qsizetype i = 0; i < posicoes_.size(); ++i) {
            const Posicao& p = posicoes_.at(i);
            const QChar c = texto.at(i);
            exibido += !p.literal.isNull() ? p.literal : (c.isSpace() ? branco_ : c);
        }
        return exibido;
    }
    // Otherwise the characters to type, in order, each to the next position that takes it.
    qsizetype j = 0;
    // The CPF digits "12345678909" have 11 characters against 14 positions, so they arrive here
    // and become "123.456.789-09". Characters the current position refuses are skipped, positions
    // left over show the blank, and surplus characters are dropped.
    for (const Posicao& p : posicoes_) {
        if (!p.literal.isNull()) {
            exibido += p.literal;
            continue;
        }
        while (j < texto.size() && !aceita(p.qt, texto.at(j)))
            ++j;
        exibido += j < texto.size() ? texto.at(j++) : branco_;
    }
    return exibido;
}

QString EditMask::textoVazio() const
{
    return texto(QString());
}

bool EditMask::semDigitacao(const QString& texto) const
{
    // Both sides are trimmed, so an empty date still compares equal after a caller has trimmed its
    // outer spaces.
    return texto.trimmed() == textoVazio().trimmed();
}

namespace {

QString mascaraDe(MaskedEdit::Tipo tipo)
{
    switch (tipo) {
    case MaskedEdit::Tipo::Data:
        return EditMask::Data;
    case MaskedEdit::Tipo::Hora:
        return EditMask::Hora;
    case MaskedEdit::Tipo::Cpf:
        return EditMask::Cpf;
    case MaskedEdit::Tipo::Cnpj:
        return EditMask::Cnpj;
    case MaskedEdit::Tipo::Celular:
        return EditMask::Celular;
    case MaskedEdit::Tipo::Cep:
        return EditMask::Cep;
    case MaskedEdit::Tipo::Livre:
        break;
    }
    return {};
}

} // namespace

MaskedEdit::MaskedEdit(Tipo tipo, QWidget* parent) : QLineEdit(parent), tipo_(tipo)
{
    setMascara(mascaraDe(tipo));
}

MaskedEdit::MaskedEdit(const QString& mascara, QWidget* parent) : QLineEdit(parent), tipo_(Tipo::Livre)
{
    setMascara(mascara);
}

// Only the mask changes: tipo_ stays, so Valor and Valido go on following the kind given at
// construction.
void MaskedEdit::setMascara(const QString& definicao)
{
    mascara_ = EditMask(definicao);
    setInputMask(mascara_.mascaraQt());
    clear();
}

QString MaskedEdit::Texto() const
{
    // displayText() keeps the blank characters that text() leaves out, and texto() needs them to
    // match characters to positions.
    return mascara_.texto(displayText());
}

void MaskedEdit::setTexto(const QString& texto)
{
    setText(mascara_.exibicao(texto));
}

bool MaskedEdit::Vazio() const
{
    return mascara_.semDigitacao(Texto());
}

QVariant MaskedEdit::Valor() const
{
    const QString texto = Texto();
    switch (tipo_) {
    case Tipo::Data: {
        // Read the way ValidaData reads it, so a date it accepts is the date stored.
        const auto lida = exq::parseDataHora(texto);
        return lida ? QVariant(lida->date()) : QVariant();
    }
    case Tipo::Hora:
    case Tipo::Cpf:
    case Tipo::Cnpj:
    case Tipo::Celular:
        return Vazio() ? QVariant() : QVariant(texto.trimmed());
    case Tipo::Cep:
        // The stored form keeps the hyphen, and a blank CEP is kept as the blank pattern.
        return texto;
    case Tipo::Livre:
        break;
    }
    return texto;
}

void MaskedEdit::setValor(const QVariant& valor)
{
    // Null must be handled before the conversions below, since it means an empty field for every
    // kind.
    if (exq::db::isNull(valor)) {
        clear();
        return;
    }
    if (tipo_ == Tipo::Data) {
        // Either engine's date (a QDate, a timestamp or its stored text) or a typed date.
        const QDate dia = exq::db::asDate(valor);
        if (dia.isValid()) {
            setTexto(dia.toString(QStringLiteral("dd/MM/yyyy")));
            return;
        }
    }
    // Also reached by a date value that asDate cannot read. A blank CEP, "     -   ", is trimmed
    // to "-", which no digit position accepts, so the field shows as empty.
    setTexto(valor.toString().trimmed());
}

bool MaskedEdit::Valido() const
{
    const QString texto = Texto();
    switch (tipo_) {
    case Tipo::Data:
        return exq::text::ValidaData(texto, false);
    case Tipo::Hora:
        return exq::text::ValidaHora(texto, false);
    case Tipo::Cpf:
        // The empty test comes first so that a field left blank passes without reaching the check
        // digits. The mask drops its literals, so the text checked holds only the typed
        // characters.
        return Vazio() || exq::text::ValidaCPF(texto);
    case Tipo::Cnpj:
        return Vazio() || exq::text::ValidaCNPJ(texto);
    default:
        return true;
    }
}

} // namespace exq
