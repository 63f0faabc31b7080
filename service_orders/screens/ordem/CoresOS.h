#pragma once

// The order screen's two background colours (the kernel's) and a memo's limit.
#include "core/widgets/CorDeFundo.h"

#include <QPlainTextEdit>

namespace exq::service_orders {

using exq::CorDeFundo;
using exq::PintaFundo;

// A memo of limited length: what goes beyond is cut as it is typed or pasted.
inline void LimitaTexto(QPlainTextEdit* memo, int tamanho)
{
    const QString texto = memo->toPlainText();
    if (texto.size() <= tamanho)
        return;
    memo->setPlainText(texto.left(tamanho));
    memo->moveCursor(QTextCursor::End);
}

} // namespace exq::service_orders
