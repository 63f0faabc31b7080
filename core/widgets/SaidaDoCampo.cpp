#include "core/widgets/SaidaDoCampo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace exq {

bool SaidaParaOutroCampo(const QFocusEvent& evento, const QWidget& campo)
{
    switch (evento.reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        break;
    default:
        // A window opening or taking over, a menu or a popup, focus moved by the program.
        return false;
    }
    // The focus has already moved when the field hears it left (none named: the field's own
    // focus change, as a key or a click gives it).
    const QWidget* destino = QApplication::focusWidget();
    if (!destino)
        return true;
    if (destino == &campo || destino->window() != campo.window())
        return false;
    // A check box or an option is a field; a push or tool button is not.
    const auto* botao = qobject_cast<const QAbstractButton*>(destino);
    return !botao || botao->isCheckable();
}

ChecaAoSairDoCampo::ChecaAoSairDoCampo(QWidget* campo, std::function<void()> checa)
    : QObject(campo), campo_(campo), checa_(std::move(checa))
{
    campo->installEventFilter(this);
}

bool ChecaAoSairDoCampo::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == campo_ && evento->type() == QEvent::FocusOut &&
        SaidaParaOutroCampo(*static_cast<QFocusEvent*>(evento), *campo_))
        checa_();
    return QObject::eventFilter(objeto, evento);
}

} // namespace exq
