#include "service_orders/screens/AbaDocumentos.h"

#include "service_orders/screens/ControlesOS.h"

#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

AbaDocumentos::AbaDocumentos(QWidget* pagina, TEstadoOS& estado) : QObject(pagina), E(estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    lvAnexos = ListaDeLinhas(pagina, "lvAnexos",
                             {QStringLiteral("Arquivo"), QStringLiteral("Tamanho"), QStringLiteral("Data")});
    grade->addWidget(lvAnexos, linha++, 0, 1, 2);
    pnlDocumentos = nomeado(new QWidget(pagina), "pnlDocumentos");
    grade->addWidget(pnlDocumentos, linha++, 0, 1, 2);
    btnEnviaAnalise = Botao(pagina, "btnEnviaAnalise", QStringLiteral("Enviar Análise"));
    grade->addWidget(btnEnviaAnalise, linha++, 0, 1, 2);
    btnEnviaAnalise->setEnabled(false);
    btnrenviaAnalise = Botao(pagina, "btnrenviaAnalise", QStringLiteral("Reenviar Análise"));
    grade->addWidget(btnrenviaAnalise, linha++, 0, 1, 2);
    btnrenviaAnalise->setEnabled(false);
    grade->setRowStretch(linha, 1);
}

} // namespace exq::service_orders
