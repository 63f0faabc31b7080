/*
 * Creates the two buttons as children of the given widget and returns their pointers; it connects
 * no clicks.
 */
#include "core/widgets/BotoesOkCancelar.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace exq {

BotoesOkCancelar AdicionaBotoesOkCancelar(QWidget* dono, QBoxLayout* layout)
{
    const auto botao = [dono](const QString& texto, const QString& nome) {
        auto* b = new QPushButton(texto, dono);
        b->setObjectName(nome);
        // Push buttons inside a QDialog are auto-default from the start, so Enter could click one.
        b->setAutoDefault(false);
        return b;
    };
    BotoesOkCancelar b{botao(QStringLiteral("OK"), QStringLiteral("btnOK")),
                       botao(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"))};
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    linha->addWidget(b.ok);
    linha->addWidget(b.cancelar);
    layout->addLayout(linha);
    return b;
}

} // namespace exq
