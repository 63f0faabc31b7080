#pragma once

#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

// Masked input as the screens describe it, and the text a masked field gives.
//
// A screen describes a mask the way its design gives it: "<mask>;<keep literals>;<blank>",
// for example "!99/99/9999;1;_" (a date), "!999.999.999-99;0;_" (a CPF). In the mask, 0 is a
// required digit, 9 an optional digit, # a digit or sign, L/l a letter, A/a a letter or digit,
// C/c any character (upper case required, lower case optional), \ makes the next character a
// literal, and every other character is a literal. "!" and the case switches are accepted and
// have no effect on the text.
//
// The text of a masked field (MaskedEdit::Texto) is what the screens store and compare:
// - literals kept (";1;"): every position of the mask, a position not typed being a blank, so an
//   empty date reads "  /  /    " and an empty CEP "     -   ";
// - literals not kept (";0;"): only the characters typed, so a CPF reads as its eleven digits
//   and an empty one as "".
// Stored values come from MaskedEdit::Valor, which applies each kind's stored form (a date
// or Null, the digits of a document or Null, the CEP with its hyphen and its blank pattern).

namespace exq {

class EditMask {
public:
    // The masks the screens use.
    static const QString Data;    // "!99/99/9999;1;_"
    static const QString Hora;    // "!99:99;1;_"
    static const QString Cpf;     // "!999.999.999-99;0;_"
    static const QString Cnpj;    // "!>AA.AAA.AAA/AAAA-99;0;_": letters upper-cased
    static const QString Celular; // "!(99)99999-9999;0;_"
    static const QString Cep;     // "!99999-999;1;_"

    explicit EditMask(const QString& definicao = {});

    bool vazia() const { return posicoes_.isEmpty(); } // no mask: the text as typed
    bool mantemLiterais() const { return mantemLiterais_; }
    QChar branco() const { return branco_; }
    // The same mask in QLineEdit::inputMask's syntax, showing the blank character.
    QString mascaraQt() const;
    // The text of the field that displays `exibido` (QLineEdit::displayText with this mask).
    QString texto(const QString& exibido) const;
    // What the field displays for a text: either the text of this mask (as texto gives it) or
    // the characters to type in order (a CPF's digits, a formatted "123.456.789-09").
    QString exibicao(const QString& texto) const;
    // The text of an empty field: "  /  /    " with literals kept, "" without.
    QString textoVazio() const;
    // No input position filled.
    bool semDigitacao(const QString& texto) const;

private:
    struct Posicao {
        QChar literal; // null for an input position
        QChar qt;      // the input position's character in QLineEdit syntax
    };
    static bool aceita(QChar qt, QChar c);
    QList<Posicao> posicoes_;
    QMap<qsizetype, QChar> caixas_; // a case switch ('>' or '<') before that position
    bool mantemLiterais_ = true;
    QChar branco_ = QLatin1Char('_');
};

// A line edit with an edit mask, giving its text the way the screens define it (above).
class MaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    // The kinds of field the screens store; each has its mask and its stored form.
    enum class Tipo {
        Livre,   // the mask given (or none); stored as Texto()
        Data,    // stored as a QDate, Null when blank
        Hora,    // stored as its text "hh:mm", Null when blank
        Cpf,     // stored as its 11 digits, Null when empty
        Cnpj,    // stored as its 14 characters (digits, capital letters), Null when empty
        Celular, // stored as its digits, Null when empty
        Cep,     // stored with its hyphen; blank stored as the blank pattern "     -   "
    };

    explicit MaskedEdit(Tipo tipo, QWidget* parent = nullptr);
    // A field of its own mask (Tipo::Livre).
    explicit MaskedEdit(const QString& mascara, QWidget* parent = nullptr);

    Tipo tipo() const { return tipo_; }
    const EditMask& mascara() const { return mascara_; }
    // Changes the mask (a search box takes the CEP mask for one search field and none for
    // another); the text is emptied.
    void setMascara(const QString& definicao);

    // The text as the mask defines it (see above).
    QString Texto() const;
    void setTexto(const QString& texto);
    // Nothing typed.
    bool Vazio() const;

    // The value to store, by kind (see Tipo); a date that is not a date gives Null.
    QVariant Valor() const;
    // Shows a stored value: a date (or its text) in a date field, a text elsewhere; Null empties.
    void setValor(const QVariant& valor);

    // The kind's own check, with an empty field accepted: a date or time that reads as one,
    // a CPF or CNPJ with the right check digits. Other kinds are always valid.
    bool Valido() const;

private:
    Tipo tipo_;
    EditMask mascara_;
};

} // namespace exq
