#pragma once

// "Imprimir Ficha de Venda": finds a sale as "Localizar Venda" does, by what each item of
// "Localizar por" names, and previews its printed form ("Visualizar"), to print or export. The
// sale screen uses the same class, unshown, for the sale of its current row.
#include "platform/db/SqlValue.h"
#include "sales/screens/ufrmLocalizaVenda.h"

class TfrmImpFichaDeVenda : public TfrmLocalizaVenda {
    Q_OBJECT
public:
    explicit TfrmImpFichaDeVenda(QWidget* parent = nullptr);

    // The items of "Localizar por", in their order; the last one searches nothing.
    enum Item { NumeroVenda = 0, NumeroOS, CpfCliente, NomeCliente, NomeFalecido, DataVenda, Todas };

    void MontaQryPrincipal(qint64 idVenda);
    void MontaQryParcelas(qint64 idVenda);
    // Loads FichaDeVenda with the two datasets and shows the preview.
    void Visualizar();

    exq::sales::ListaVendasMontada MontaBusca() override;
    void BtnOKClick() override;
    void dbgEscolhe() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    exq::db::SqlParams principal_;
    QString cdVenda_; // the sale's number, which names the exported file
    exq::db::SqlParams parcelas_;
};
