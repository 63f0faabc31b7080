#include "core/widgets/PaginaAdiada.h"

#include <QEvent>
#include <QTabWidget>

PaginaAdiada::PaginaAdiada(QTabWidget* paginas, QWidget* pagina, const QString& nome, const QString& titulo)
    : QObject(paginas)
{
    pagina_ = pagina ? pagina : new QWidget(paginas);
    pagina_->setObjectName(nome);
    const int indice = paginas->indexOf(pagina_);
    if (indice < 0)
        paginas->addTab(pagina_, titulo);
    else
        paginas->setTabText(indice, titulo);
}

void PaginaAdiada::AdiaControles()
{
    montada_ = false;
    pagina_->installEventFilter(this);
}

void PaginaAdiada::Monta()
{
    if (montada_)
        return;
    montada_ = true;
    pagina_->removeEventFilter(this);
    MontaControles();
    // Built on a page already on screen, the new controls are shown with it at once.
    QWidget* recipiente = Recipiente();
    if (recipiente->isVisible())
        for (QWidget* filho : recipiente->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!filho->isWindow() && !filho->testAttribute(Qt::WA_WState_ExplicitShowHide))
                filho->show();
    AposMontar();
}

bool PaginaAdiada::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == pagina_ && evento->type() == QEvent::Show)
        Monta();
    return QObject::eventFilter(objeto, evento);
}
