#pragma once

#include "supervision/screens/dispensa/HostDispensa.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// "Variáveis": the reason's variables of the waiver, each with the value found, the operator,
// the value expected and its state; a manual variable is approved here, and the special
// authorisation of the role the variables name is asked from here.
class AbaVariaveisDispensa : public AbaDispensa {
    Q_OBJECT
public:
    AbaVariaveisDispensa(QTabWidget* paginas, HostDispensa& host);

    // The data role of an item's state (3 approved, 4 failed, 7 manual, 10 special).
    static constexpr int kEstadoRole = Qt::UserRole + 1;

    QLabel* lblMotivo = nullptr;
    QTreeWidget* lvVariaveis = nullptr;
    QPushButton* btnAprovarVariavel = nullptr;
    QPushButton* btnAutorizarDispensa = nullptr;

    // tsVariaveisShow: evaluates the variables of the waiver on screen and lists them.
    void Mostra() override;
    // Evaluates and lists; false when an error stopped the evaluation (after showing it).
    bool Avalia();
    // Lists what the decision holds.
    void Lista();
    void btnAprovarVariavelClick();
    void btnAutorizarDispensaClick();

private:
    void MontaControles() override;
};
