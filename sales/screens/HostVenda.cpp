#include "sales/screens/HostVenda.h"

#include <QTabWidget>

AbaVenda::AbaVenda(QTabWidget* paginas, QWidget* pagina, const QString& nome, const QString& titulo, HostVenda& host)
    : QObject(paginas), host_(host)
{
    pagina_ = pagina ? pagina : new QWidget(paginas);
    pagina_->setObjectName(nome);
    const int indice = paginas->indexOf(pagina_);
    if (indice < 0)
        paginas->addTab(pagina_, titulo);
    else
        paginas->setTabText(indice, titulo);
}
