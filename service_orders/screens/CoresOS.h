#pragma once

// The two background colours the order screen gives a field: the window's (editable) and the
// button face's (locked). The field keeps the colour's name in its "CorDeFundo" property.
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyle>
#include <QWidget>

namespace exq::service_orders {

enum class CorDeFundo { Janela, FaceDeBotao };

inline void PintaFundo(QWidget* campo, CorDeFundo cor)
{
    QPalette paleta = campo->palette();
    const QPalette padrao = campo->style() ? campo->style()->standardPalette() : QPalette();
    paleta.setColor(QPalette::Base,
                    cor == CorDeFundo::Janela ? padrao.color(QPalette::Base) : padrao.color(QPalette::Button));
    campo->setPalette(paleta);
    campo->setProperty("CorDeFundo",
                       cor == CorDeFundo::Janela ? QStringLiteral("clWindow") : QStringLiteral("clBtnFace"));
}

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
