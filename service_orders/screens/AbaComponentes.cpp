/*
 * Builds the components tab and keeps the right to configure commission in step with its button.
 * The constructor lays out the widgets and connects only the coverage button, and the host of the
 * screen supplies the order id and the parent window when that button opens its dialog. The flag
 * written by AplicaDireitoDeComissionar lives in the order's shared state, not in the tab.
 */
#include "service_orders/screens/AbaComponentes.h"

#include "core/Local.h"
#include "core/services/RightsServices.h"
#include "service_orders/screens/ControlesOS.h"
#include "service_orders/screens/HostOS.h"
#include "service_orders/screens/ufrmCobertura.h"

#include <QGridLayout>
#include <QPushButton>

namespace exq::service_orders {

using namespace controles;

AbaComponentes::AbaComponentes(QWidget* pagina, HostOS& host, TEstadoOS& estado)
    : AbaOS(pagina, host, estado), Estado(estado.Componentes)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    lblTipoOs = Rotulo(pagina, "lblTipoOs", QString());
    grade->addWidget(lblTipoOs, linha++, 0, 1, 2);
    lsvComponentes = SelecionaPrimeiraAoEntrar(ListaDeLinhas(
        pagina, "lsvComponentes",
        {QStringLiteral("Componente"), QStringLiteral("Qtd."), QStringLiteral("Valor"), QStringLiteral("Desconto")}));
    grade->addWidget(lsvComponentes, linha++, 0, 1, 2);
    lvUsoFuturo = ListaDeLinhas(pagina, "lvUsoFuturo", {QStringLiteral("Venda"), QStringLiteral("Valor")});
    grade->addWidget(lvUsoFuturo, linha++, 0, 1, 2);
    LblTotal = Rotulo(pagina, "LblTotal", QString());
    grade->addWidget(LblTotal, linha++, 0, 1, 2);
    btnDescontoComp = Botao(pagina, "btnDescontoComp", QStringLiteral("Desconto Comp."));
    grade->addWidget(btnDescontoComp, linha++, 0, 1, 2);
    btnComissionar = Botao(pagina, "btnComissionar", QStringLiteral("Ajuda de Custo"));
    // The tag ties the button to its right and has to be in place before
    // AplicaDireitoDeComissionar asks about the button.
    exq::direitos::SetTag(btnComissionar, kDireitoAjudaDeCusto);
    grade->addWidget(btnComissionar, linha++, 0, 1, 2);
    btnAddcredito = Botao(pagina, "btnAddcredito", QStringLiteral("Adicionar"));
    grade->addWidget(btnAddcredito, linha++, 0, 1, 2);
    btnRemoverCredito = Botao(pagina, "btnRemoverCredito", QStringLiteral("Remover"));
    grade->addWidget(btnRemoverCredito, linha++, 0, 1, 2);
    btnCobertura = Botao(pagina, "btnCobertura", QStringLiteral("Cobertura"));
    grade->addWidget(btnCobertura, linha++, 0, 1, 2);
    // After the last widget linha points at an empty row, which takes the spare height.
    grade->setRowStretch(linha, 1);
    connect(btnCobertura, &QPushButton::clicked, this, [this] { btnCoberturaClick(); });
}

void AbaComponentes::btnCoberturaClick()
{
    TfrmCobertura frm(Host.Tela());
    // The id is read from the host at each click and set before exec, which blocks until the
    // dialog closes.
    frm.idOS = Host.idOS();
    frm.exec();
}

void AbaComponentes::AplicaDireitoDeComissionar()
{
    // The flag is the negation of the right: with the right it is false and the button is left as
    // it was, since this method disables and never enables.
    Estado.NaoConfigurarComissionamento = !Local->TemDireito(btnComissionar);
    if (Estado.NaoConfigurarComissionamento)
        btnComissionar->setEnabled(false);
}

void AbaComponentes::AoMudarTipoOS(const QString& nome)
{
    lblTipoOs->setText(nome);
}

} // namespace exq::service_orders
