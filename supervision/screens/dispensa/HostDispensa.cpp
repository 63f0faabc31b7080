/*
 * Gives each page of the waiver screen its tab and puts off building its controls. A page that
 * calls AdiaControles watches its widget for the first Show event; that event, or an earlier call
 * to Monta, builds the controls once.
 */
#include "supervision/screens/dispensa/HostDispensa.h"

#include <QEvent>
#include <QTabWidget>

AbaDispensa::AbaDispensa(QTabWidget* paginas, QWidget* pagina, const QString& nome, const QString& titulo,
                         HostDispensa& host)
    : QObject(paginas), host_(host)
{
    pagina_ = pagina ? pagina : new QWidget(paginas);
    pagina_->setObjectName(nome);
    const int indice = paginas->indexOf(pagina_);
    // A widget already among the tabs is just renamed; otherwise it becomes the last tab.
    if (indice < 0)
        paginas->addTab(pagina_, titulo);
    else
        paginas->setTabText(indice, titulo);
}

void AbaDispensa::AdiaControles()
{
    montada_ = false;
    pagina_->installEventFilter(this);
}

void AbaDispensa::Monta()
{
    if (montada_)
        return;
    // Set before building, so a call to Monta from within MontaControles returns at once.
    montada_ = true;
    pagina_->removeEventFilter(this);
    MontaControles();
    // Built on a page already on screen, the new controls are shown with it at once.
    if (pagina_->isVisible())
        for (QWidget* filho : pagina_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!filho->isWindow() && !filho->testAttribute(Qt::WA_WState_ExplicitShowHide))
                filho->show();
}

bool AbaDispensa::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == pagina_ && evento->type() == QEvent::Show)
        Monta();
    return QObject::eventFilter(objeto, evento);
}
