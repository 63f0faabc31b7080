/*
 * Keeps a number and the text of a line edit in step. A text change reaches Change(), which parses
 * it, stores the value when it is valid, rewrites the text from the stored value and emits
 * OnChange, so bad input falls back to the last good value. The rewriting_ flag makes Change()
 * ignore the text changes its own rewrite causes. Without a parent widget Change() does nothing.
 */
#include "core/NumericEdits.h"

#include "platform/app/BrazilianFormat.h"
#include "platform/db/Money.h"

#include <QFocusEvent>
#include <algorithm>

namespace {

// The plain shortest decimal text of a value, with a decimal comma: 12, 12,5, -3.
QString shortestText(double value)
{
    QString text = QString::number(value, 'g', 15);
    // Sizes from 1e15 up or, zero apart, below 0,0001 come out with an exponent and are redone
    // with two decimals, so 0,00001 gives 0,00.
    if (text.contains(u'e'))
        text = QString::number(value, 'f', 2);
    return text.replace(u'.', u',');
}

// Sets the text only when it differs, so that the rewrite does not run Change again.
void setTextIfDifferent(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

TIntegerEdt::TIntegerEdt(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rewriting_ = true;
    setText(QStringLiteral("0"));
    rewriting_ = false;
    connect(this, &QLineEdit::textChanged, this, &TIntegerEdt::Change);
}

void TIntegerEdt::setValor(int value)
{
    if (value == FValor)
        return;
    FValor = value;
    // rewriting_ stays off here: the text change runs Change(), and that emits OnChange.
    setText(QString::number(value));
}

void TIntegerEdt::Clear()
{
    clear();
    setValor(0);
}

void TIntegerEdt::Change()
{
    if (rewriting_ || !parentWidget())
        return;
    const QString typed = text();
    // A lone minus is the start of a negative number, so text and value wait for the next key.
    if (typed == u"-")
        return;
    if (typed.isEmpty() || typed == u"NAN") {
        FValor = 0;
    } else {
        bool ok = false;
        const int value = typed.toInt(&ok);
        if (ok)
            FValor = value;
    }
    rewriting_ = true;
    setTextIfDifferent(this, QString::number(FValor));
    rewriting_ = false;
    Q_EMIT OnChange();
}

void TIntegerEdt::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    rewriting_ = true;
    setTextIfDifferent(this, QString::number(FValor));
    rewriting_ = false;
}

TFloatEdt::TFloatEdt(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rewriting_ = true;
    setText(mascara(0));
    rewriting_ = false;
    connect(this, &QLineEdit::textChanged, this, &TFloatEdt::Change);
}

QString TFloatEdt::fullMask(double value)
{
    return exq::formatDecimal(value, 2);
}

void TFloatEdt::setCasasDecimais(int minimas, int maximas)
{
    minimas_ = std::max(0, minimas);
    maximas_ = std::max(minimas_, maximas);
    rewriting_ = true;
    setTextIfDifferent(this, mascara(FValor));
    rewriting_ = false;
}

QString TFloatEdt::mascara(double value) const
{
    QString texto = exq::formatDecimal(value, maximas_);
    const qsizetype virgula = texto.indexOf(u',');
    if (virgula < 0)
        return texto;
    // Zeros beyond the minimum go; the comma goes with them when no decimal is asked for.
    qsizetype fim = texto.size();
    // With minimas_ 2 and maximas_ 4, 1,5000 is cut to 1,50; with minimas_ 0 and maximas_ 2, 3,00
    // is cut to 3, comma included.
    while (fim - virgula - 1 > minimas_ && texto.at(fim - 1) == u'0')
        --fim;
    if (fim - virgula - 1 == 0)
        --fim;
    return texto.left(fim);
}

void TFloatEdt::setValor(double value)
{
    if (value == FValor)
        return;
    FValor = value;
    const QString texto = mascara(value);
    if (text() == texto)
        return;
    // Without the flag, Change() would parse the masked text back over the value just stored.
    rewriting_ = true;
    setText(texto);
    rewriting_ = false;
    // A value set in code is a change like a typed one: totals computed in OnChange follow it.
    if (parentWidget())
        Q_EMIT OnChange();
}

void TFloatEdt::Clear()
{
    clear();
    setValor(0);
}

void TFloatEdt::Change()
{
    if (rewriting_ || !parentWidget())
        return;
    const QString typed = text();
    if (typed == u"-")
        return;
    const int caret = cursorPosition();
    if (typed.isEmpty() || typed == u"NAN") {
        FValor = 0;
    } else {
        bool ok = false;
        const double value = exq::parseDecimal(typed, &ok);
        if (ok)
            FValor = value;
    }
    // The shape of the rewrite follows what the user is typing after the comma.
    const qsizetype comma = typed.indexOf(u',');
    // Typing 2 after the comma of 5,00 gives 5,200, which is rewritten as 5,20; 5,2 with its one
    // digit stays 5,2, and 12 without a comma stays 12.
    QString rewritten;
    if (comma < 0)
        rewritten = shortestText(FValor);
    else if (typed.size() - comma - 1 == 1)
        rewritten = exq::formatDecimal(FValor, 1);
    else
        rewritten = mascara(FValor);
    FValor = exq::roundHalfAwayFromZero(FValor, maximas_);
    rewriting_ = true;
    setTextIfDifferent(this, rewritten);
    // setText() moves the caret to the end, so it is put back, cut to the new length: 05 becomes 5
    // and caret 2 becomes 1.
    setCursorPosition(rewritten == u"0" ? 1 : std::min<int>(caret, static_cast<int>(rewritten.size())));
    rewriting_ = false;
    Q_EMIT OnChange();
}

// Leaving the field turns a half-typed text, such as a lone minus or 5,2, into the full form of
// the stored value, without OnChange.
void TFloatEdt::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    rewriting_ = true;
    setTextIfDifferent(this, mascara(FValor));
    rewriting_ = false;
}
