#pragma once

// "Qr-Code": the card of the wake with the QR code of the order's page in the customer area,
// the deceased's name and the burial's date, time and place, in the sizes the user types.
#include "core/ufrmSimples.h"

class QPushButton;
class TIntegerEdt;

namespace exq::report {
class Report;
}

namespace exq::service_orders {

class TfrmQrCode : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmQrCode(QWidget* parent = nullptr);

    // Set by the order screen.
    int idOS = 0;
    QString dataSepultamento;
    QString HoraSepultamento;
    QString LocalSepultamento;
    QString Falecido;

    TIntegerEdt* edtLargura;
    TIntegerEdt* edtnnFontFalecido;
    TIntegerEdt* edtnnFontDemais;
    QPushButton* btnImprimir;

    // "Imprimir": the card previewed, or the refusal shown.
    void btnImprimirClick();
    // The card's template with its sizes and variables, ready to preview; false, with the
    // refusal shown, when the width or the customer area's address is missing.
    bool MontaCartao(exq::report::Report& relatorio);
    // The side of the code on paper for a width in centimetres: the width × 96 / 2.54 report
    // pixels, in millimetres.
    static double LadoEmMilimetros(int larguraCm);

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};

} // namespace exq::service_orders
