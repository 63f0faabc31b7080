#pragma once

#include <QLineEdit>

// Edit controls that keep a typed value, `Valor`, beside their text. Typing that does not
// make a number is undone at once by rewriting the text from the last valid value; no
// message is ever shown. Screens read and write Valor, never the text.

class TIntegerEdt : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int Valor READ Valor WRITE setValor)
public:
    explicit TIntegerEdt(QWidget* parent = nullptr);
    int Valor() const { return FValor; }
    void setValor(int value);
    void Clear();

Q_SIGNALS:
    // Fired after each accepted change of the text (OnChange).
    void OnChange();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Change();
    int FValor = 0;
    bool rewriting_ = false;
};

class TFloatEdt : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double Valor READ Valor WRITE setValor)
public:
    explicit TFloatEdt(QWidget* parent = nullptr);
    double Valor() const { return FValor; }
    void setValor(double value);
    void Clear();

    // The value under the full mask "############0.00" with a decimal comma: 5,50.
    static QString fullMask(double value);

Q_SIGNALS:
    void OnChange();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Change();
    double FValor = 0;
    bool rewriting_ = false;
};
