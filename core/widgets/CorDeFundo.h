#pragma once

// The two background colours a screen gives a field: the window's (editable) and the button
// face's (locked). The field keeps the colour's name in its "CorDeFundo" property.
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace exq {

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

} // namespace exq
