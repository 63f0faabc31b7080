#pragma once

// "Localizar Ordem de Serviço e Resgate de Promissórias": the order search of "Acordos
// Efetuados", among the orders that have a debt agreement, by the same six criteria as
// "Localizar Ordem de Serviço". It finds orders only: its caller needs the chosen order's key,
// which a redemption would not give. Modal, on top; the caller reads `idOS` of `qry` after OK.
#include "service_orders/screens/dialogos/ufrmLocalizaOS.h"

class TfrmLocalizaOSResgate : public TfrmLocalizaOS {
    Q_OBJECT
public:
    explicit TfrmLocalizaOSResgate(QWidget* parent = nullptr);

    // The chosen order, after OK.
    int idOS() const;

protected:
    void FormShow() override;
};
