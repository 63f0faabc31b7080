/*
 * Keeps valor_ as the amount and treats the text as a view of it. Typing runs through textoMudou
 * and lerTexto into valor_ without touching the text; setValor and leaving the field run mostra,
 * which rewrites the text from valor_. reescrevendo_ stops that rewrite from being read back as
 * typing.
 */
#include "core/widgets/MoneyEdit.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace exq {

MoneyEdit::MoneyEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits grouped by dots, a comma and at most two centavos, an optional sign.
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(^-?[0-9.]*(,[0-9]{0,2})?$)")), this));
    mostra();
    connect(this, &QLineEdit::textChanged, this, &MoneyEdit::textoMudou);
}

std::optional<exq::Money> MoneyEdit::lerTexto(const QString& texto)
{
    QString limpo = texto.trimmed();
    limpo.remove(QStringLiteral("R$")).remove(QLatin1Char(' '));
    // Dots only group thousands here; the comma alone starts the centavos.
    limpo.remove(QLatin1Char('.'));
    if (limpo.isEmpty() || limpo == QStringLiteral("-"))
        return exq::Money();
    // A typed "1.234" arrives here as "1234" and is parsed as "1234,00".
    if (!limpo.contains(QLatin1Char(',')))
        limpo += QStringLiteral(",00");
    return exq::Money::parse(limpo);
}

void MoneyEdit::mostra()
{
    reescrevendo_ = true;
    const QString texto = valor_.toString();
    // An equal text is left alone, since setText would move the cursor and drop the undo history.
    if (text() != texto)
        setText(texto);
    reescrevendo_ = false;
}

void MoneyEdit::setValor(exq::Money valor)
{
    const bool mudou = valor != valor_;
    valor_ = valor;
    mostra();
    if (mudou)
        Q_EMIT OnChange();
}

void MoneyEdit::Clear()
{
    setValor(exq::Money());
}

void MoneyEdit::textoMudou(const QString& texto)
{
    if (reescrevendo_)
        return;
    // Going from "3,5" to "3,50" is the same amount, so it raises no OnChange.
    const std::optional<exq::Money> lido = lerTexto(texto);
    if (!lido || *lido == valor_)
        return;
    valor_ = *lido;
    Q_EMIT OnChange();
}

void MoneyEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    mostra();
}

} // namespace exq
