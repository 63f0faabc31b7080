/*
 * Fills a combo box whose entries show one text and store another, and maps a column's value to an
 * entry and back. Lookups go by the stored text; setValor appends an entry when none matches, so
 * the list can grow while the box lives.
 */
#include "core/widgets/ColorCombo.h"

#include "core/services/Colors.h"
#include "platform/db/SqlValue.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace exq {

namespace {

// Has to stay Qt::UserRole, the role under which addItem keeps its user data.
constexpr int GuardadoRole = Qt::UserRole;

QIcon amostra(const QColor& cor)
{
    QPixmap quadro(16, 16);
    quadro.fill(Qt::transparent);
    if (cor.isValid()) {
        QPainter p(&quadro);
        p.fillRect(1, 1, 14, 14, cor);
        p.setPen(Qt::black);
        // A one-pixel outline reaches one pixel past the given size, so 13 here frames the
        // 14-pixel fill exactly.
        p.drawRect(1, 1, 13, 13);
    }
    return QIcon(quadro);
}

} // namespace

ColorCombo::ColorCombo(QWidget* parent) : QComboBox(parent)
{
    addItem(QString(), QVariant());
    for (const CorDoSistema& c : coresDoSistema())
        adiciona(c.nome.mid(2), c.nome); // shown without the "cl" of the constant's name
    setCurrentIndex(0);
}

void ColorCombo::adiciona(const QString& texto, const QString& guardado)
{
    addItem(amostra(StringToColor(guardado)), texto, guardado);
}

int ColorCombo::indiceDe(const QString& guardado) const
{
    // Starts at 1 to pass over the empty entry.
    for (int i = 1; i < count(); ++i)
        if (itemData(i, GuardadoRole).toString() == guardado)
            return i;
    return -1;
}

QVariant ColorCombo::Valor() const
{
    const QVariant guardado = currentData(GuardadoRole);
    if (exq::db::isNull(guardado) || guardado.toString().isEmpty())
        return {};
    return guardado.toString();
}

void ColorCombo::setValor(const QVariant& valor)
{
    const QString texto = exq::db::isNull(valor) ? QString() : valor.toString().trimmed();
    if (texto.isEmpty()) {
        setCurrentIndex(0);
        return;
    }
    QString guardado = nomeDaCor(texto);
    if (guardado.isEmpty()) {
        // Upper case lets the same number written with small hex digits share one entry.
        if (StringToColor(texto).isValid())
            guardado = texto.toUpper();
        else if (const QColor web = QColor::fromString(texto); web.isValid())
            guardado = ColorToString(web);
        else
            guardado = texto;
    }
    int indice = indiceDe(guardado);
    if (indice < 0) {
        adiciona(guardado, guardado);
        indice = count() - 1;
    }
    setCurrentIndex(indice);
}

} // namespace exq
