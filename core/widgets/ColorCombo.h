#pragma once

#include <QComboBox>
#include <QString>
#include <QVariant>

namespace exq {

// A colour box over the system's colours (exq::coresDoSistema), each with a sample, after an
// empty first entry: nothing is stored unless a colour is chosen. It stores the system's
// notation ("clGreen"), which later screens read back as a font colour (exq::StringToColor).
// A stored value the table does not name is kept: a number ("$00BBGGRR") gets an entry of its
// own, shown with its sample; a colour written another way (a web name such as "aliceblue")
// is shown as its number, which is what a save then stores; any other text stays as it is.
class ColorCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ColorCombo(QWidget* parent = nullptr);

    // The text to store: Null for the empty entry.
    QVariant Valor() const;
    // Selects the stored value (see above); Null or an empty text selects the empty entry.
    void setValor(const QVariant& valor);

private:
    void adiciona(const QString& texto, const QString& guardado);
    int indiceDe(const QString& guardado) const;
};

} // namespace exq
