#pragma once

#include "core/uClasses.h"
#include "core/ufrmSimples.h"

#include <QKeyEvent>
#include <QWidget>
#include <functional>
#include <initializer_list>

namespace exq {

// The keys of a small modal form filled in from top to bottom: Esc cancels it; Enter moves
// the focus to the next input of `ordem` and, on the last one, runs `concluir`. False for
// any other key, or when none of the inputs holds the focus, so the form passes the key on.
inline bool TeclasDeEntrada(TfrmSimples& form, QKeyEvent* event, std::initializer_list<QWidget*> ordem,
                            const std::function<void()>& concluir)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        form.setModalResult(mrCancel);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        for (auto it = ordem.begin(); it != ordem.end(); ++it) {
            if (!(*it)->hasFocus())
                continue;
            if (std::next(it) != ordem.end())
                (*std::next(it))->setFocus();
            else
                concluir();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace exq
