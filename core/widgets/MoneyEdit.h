#pragma once

#include "platform/db/Money.h"

#include <QLineEdit>
#include <optional>

namespace exq {

// An edit for an amount of money, kept as exact centavos (exq::Money) beside its text. The
// amount is read from the text digit by digit and never passes through a binary float, so
// what the user typed is what is stored. It shows the Brazilian form ("1.234,56") when the
// field is left; while typing, dots group thousands and the comma starts the centavos. Typing
// that does not make an amount keeps the last valid one and is undone on leaving the field;
// no message is shown. OnChange fires whenever the amount changes, also when set in code.
class MoneyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget* parent = nullptr);

    exq::Money Valor() const { return valor_; }
    void setValor(exq::Money valor);
    // Empties to 0,00.
    void Clear();

    // The amount of a text typed the Brazilian way ("1.234,56", "R$ 10", "-3,5"); an empty text
    // is 0; nothing when it is not an amount.
    static std::optional<exq::Money> lerTexto(const QString& texto);

Q_SIGNALS:
    void OnChange();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textoMudou(const QString& texto);
    void mostra();
    exq::Money valor_;
    bool reescrevendo_ = false;
};

} // namespace exq
