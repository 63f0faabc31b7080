/*
 * Narrows the inherited order search to orders with a debt agreement and opens it on the contract
 * criterion; searching itself stays with the base class.
 */
#include "service_orders/screens/acordos/ufrmLocalizaOSResgate.h"

#include "core/ScreenRegistry.h"
#include "core/frames/QueryLista.h"
#include "core/widgets/BoundChoices.h"
#include "service_orders/LocalizaOS.h"

EXQ_REGISTER_SCREEN(TfrmLocalizaOSResgate)

TfrmLocalizaOSResgate::TfrmLocalizaOSResgate(QWidget* parent) : TfrmLocalizaOS(parent)
{
    setObjectName(QStringLiteral("frmLocalizaOSResgate"));
    setWindowTitle(QStringLiteral("Localizar Ordem de Serviço e Resgate de Promissórias"));
    somenteComAcordo = true;
    rgExequorio->setItemIndex(0);
    rgExequorio->hide();
    cmbLocalizaPor->setItemText(static_cast<int>(exq::service_orders::LocalizaOSPor::CodigoOSVenda),
                                QStringLiteral("Código da OS"));
}

void TfrmLocalizaOSResgate::FormShow()
{
    // Runs before the criterion is set, so that nothing the base class chooses on showing
    // overrides the contract criterion.
    TfrmLocalizaOS::FormShow();
    cmbLocalizaPor->setCurrentIndex(static_cast<int>(exq::service_orders::LocalizaOSPor::CodigoContrato));
}

int TfrmLocalizaOSResgate::idOS() const
{
    // Reads the query's current row, so the caller must ask before the cursor moves.
    return qry->FieldByName(QStringLiteral("idOS")).toInt();
}
