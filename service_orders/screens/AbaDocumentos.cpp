/*
 * Builds the attachments tab and moves the released amount from the order's row into the shared
 * documents state. Carrega writes to that state only, and no widget here displays the amount.
 */
#include "service_orders/screens/AbaDocumentos.h"

#include "core/frames/QueryLista.h"
#include "service_orders/screens/ControlesOS.h"

#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

AbaDocumentos::AbaDocumentos(QWidget* pagina, HostOS& host, TEstadoOS& estado)
    : AbaOS(pagina, host, estado), Estado(estado.Documentos)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    lvAnexos = ListaDeLinhas(pagina, "lvAnexos",
                             {QStringLiteral("Arquivo"), QStringLiteral("Tamanho"), QStringLiteral("Data")});
    grade->addWidget(lvAnexos, linha++, 0, 1, 2);
    pnlDocumentos = nomeado(new QWidget(pagina), "pnlDocumentos");
    grade->addWidget(pnlDocumentos, linha++, 0, 1, 2);
    // The buttons are children of the page and not of pnlDocumentos, so each has its own grid row.
    btnEnviaAnalise = Botao(pagina, "btnEnviaAnalise", QStringLiteral("Enviar Análise"));
    grade->addWidget(btnEnviaAnalise, linha++, 0, 1, 2);
    btnrenviaAnalise = Botao(pagina, "btnrenviaAnalise", QStringLiteral("Reenviar Análise"));
    grade->addWidget(btnrenviaAnalise, linha++, 0, 1, 2);
    grade->setRowStretch(linha, 1);
}

void AbaDocumentos::Carrega(const TQueryLista& linha)
{
    // The field must be present in the row the screen passes, and the amount is held as money and
    // not as text.
    Estado.vlLiberadoOS = exq::db::asMoney(linha.FieldByName(QStringLiteral("vlLiberadoOS")));
}

void AbaDocumentos::MostraPainelDeAnalise(bool mostra)
{
    pnlDocumentos->setVisible(mostra);
}

} // namespace exq::service_orders
