#include "core/frames/ContagemDaLista.h"

#include <QLabel>
#include <QTimer>

namespace exq::frames {

void MostraQuantidade(QLabel* rotulo, bool cortada, const std::function<int()>& conta)
{
    static const char* const kLista = "exqListaContada";
    const qulonglong lista = rotulo->property(kLista).toULongLong() + 1;
    rotulo->setProperty(kLista, lista);
    if (!cortada) {
        rotulo->setText(QStringLiteral("Qtd.: ") + QString::number(conta()));
        return;
    }
    rotulo->clear();
    QTimer::singleShot(0, rotulo, [rotulo, lista, conta] {
        if (rotulo->property(kLista).toULongLong() == lista)
            rotulo->setText(QStringLiteral("Qtd.: ") + QString::number(conta()));
    });
}

} // namespace exq::frames
