#pragma once

class QBoxLayout;
class QPushButton;
class QWidget;

namespace exq {

struct BotoesOkCancelar {
    QPushButton* ok = nullptr;
    QPushButton* cancelar = nullptr;
};

// "OK" (btnOK) and "Cancelar" (btnCancelar) on a row of their own at the right, added to
// `layout`; neither takes Enter by default.
BotoesOkCancelar AdicionaBotoesOkCancelar(QWidget* dono, QBoxLayout* layout);

} // namespace exq
