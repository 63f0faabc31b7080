#include "supervision/screens/dispensa/AbaVariaveisDispensa.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

AbaVariaveisDispensa::AbaVariaveisDispensa(QTabWidget* paginas, HostDispensa& host)
    : AbaDispensa(paginas, nullptr, QStringLiteral("tsVariaveis"), QStringLiteral("Variáveis"), host)
{
    auto* layout = new QVBoxLayout(pagina_);
    auto* titulo = new QHBoxLayout;
    titulo->addWidget(new QLabel(QStringLiteral("Variáveis do Motivo da Dispensa"), pagina_));
    lblMotivo = new QLabel(pagina_);
    lblMotivo->setObjectName(QStringLiteral("lblMotivo"));
    titulo->addWidget(lblMotivo, 1);
    layout->addLayout(titulo);
    lvVariaveis = new QTreeWidget(pagina_);
    lvVariaveis->setObjectName(QStringLiteral("lvVariaveis"));
    lvVariaveis->setRootIsDecorated(false);
    lvVariaveis->setHeaderLabels({QStringLiteral("Variável"), QStringLiteral("Valor encontrado"),
                                  QStringLiteral("Operador"), QStringLiteral("Valor esperado")});
    layout->addWidget(lvVariaveis, 1);
}
