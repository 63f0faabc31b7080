/*
 * Controls are built late; once built, the finished page goes to the host screen.
 */
#include "sales/screens/HostVenda.h"

AbaVenda::AbaVenda(QTabWidget* paginas, QWidget* pagina, const QString& nome, const QString& titulo, HostVenda& host)
    : PaginaAdiada(paginas, pagina, nome, titulo), host_(host)
{
    AdiaControles();
}

void AbaVenda::AposMontar()
{
    host_.AbaMontada(pagina_);
}
