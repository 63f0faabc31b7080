#pragma once

// "Baixa de Parcelas": the receipt of paid instalments of a service order. The order screen
// creates it without showing it, opens the receipt query for the checked instalments and shows
// the preview, then releases it. Nothing else shows this screen.
#include "core/ufrmSimples.h"

#include <QList>
#include <QString>

class TfrmBaixaParcelas : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmBaixaParcelas(QWidget* parent = nullptr);

    // The receipt's rows for `idFaturas`, the invoice keys separated by commas ("12, 15").
    // A text that is not such a list is refused with an error.
    void MontaQryRecibos(const QString& idFaturas);
    // Loads ReciboDePagamentoOS and shows its preview.
    void VisualizaRecibo();

    // The receipt query, its columns in the template's order; the keys and the attendant's name
    // are bound (:idFaturas, :nmAtendente).
    static QString SqlRecibos();

private:
    // The number of the order whose instalments these are; empty when they are of several.
    QString NumeroDasOrdens() const;
    QList<qlonglong> idFaturas_;
};
