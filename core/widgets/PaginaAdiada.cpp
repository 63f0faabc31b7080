#include "core/widgets/PaginaAdiada.h"

#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

PaginaAdiada::PaginaAdiada(QTabWidget* paginas, QWidget* pagina, const QString& nome, const QString& titulo)
    : QObject(paginas)
{
    pagina_ = pagina ? pagina : new QWidget(paginas);
    corpo_ = pagina_;
    pagina_->setObjectName(nome);
    const int indice = paginas->indexOf(pagina_);
    if (indice < 0)
        paginas->addTab(pagina_, titulo);
    else
        paginas->setTabText(indice, titulo);
}

void PaginaAdiada::AdiaControles(QWidget* corpo)
{
    auto* layout = new QVBoxLayout(pagina_);
    layout->setContentsMargins(0, 0, 0, 0);
    corpo_ = corpo ? corpo : new QWidget(pagina_);
    corpo_->setObjectName(pagina_->objectName() + QStringLiteral("_corpo"));
    layout->addWidget(corpo_);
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
    if (corpo_->isVisible())
        for (QWidget* filho : corpo_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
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
