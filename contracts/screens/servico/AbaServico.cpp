/*
 * Creates an empty named page, owned by the tab control, for the derived class to fill.
 */
#include "contracts/screens/servico/AbaServico.h"

#include <QTabWidget>
#include <QWidget>

AbaServico::AbaServico(QTabWidget* paginas, const QString& nome, const QString& titulo, HostServico& host)
    : QObject(paginas), host_(host)
{
    pagina_ = new QWidget(paginas);
    pagina_->setObjectName(nome);
    paginas->addTab(pagina_, titulo);
}
