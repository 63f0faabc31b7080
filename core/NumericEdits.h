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
    // Decimals kept and shown: the value is rounded to `maximas` places and shown with at
    // least `minimas` (trailing zeros beyond them dropped). Two and two by default (money);
    // a rate stored as a fraction (0,015 for 1,5 %) needs more.
    void setCasasDecimais(int minimas, int maximas);

Q_SIGNALS:
    void OnChange();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Change();
    QString mascara(double value) const;
    double FValor = 0;
    bool rewriting_ = false;
    int minimas_ = 2;
    int maximas_ = 2;
};
