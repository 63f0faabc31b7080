#pragma once

// "Estorno da Parcela": undoes the settlement of the last paid instalment of a service order
// or of a sale. The order or sale is picked in "Localizar Ordem de Serviço"; the reason of the
// reversal and its check against the later instalments go with it to SPNcntEstorno.
#include "core/ufrmSimples.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmEstornoParcelamento : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEstornoParcelamento(QWidget* parent = nullptr);

    static constexpr qint64 kDireito = 102031030;

    // The chosen order's or sale's key, and whether a sale is shown.
    QString idOs;
    QString idVenda;
    bool TipoVenda = false;

    QLabel* lblOsNome = nullptr;
    QLabel* lblOs = nullptr;
    QLabel* lblnmSolicitante = nullptr;
    QLabel* lblStatusNome = nullptr;
    QLabel* lblStatusOS = nullptr;
    QLabel* lblTipoNOme = nullptr;
    QLabel* lblTipoOs = nullptr;
    QLabel* lblFilial = nullptr;
    QTreeWidget* LsvParcelamento = nullptr;
    QLineEdit* edtMotivoEstorno = nullptr;
    QPushButton* btnEstorno = nullptr;
    QPushButton* btnOutraOs = nullptr;

    // Opens the search and, on OK, shows the order or sale chosen.
    void EscolheOS();
    // Shows the header and the instalments of the order (or sale) with this key.
    void Mostra(bool venda, const QString& id);
    void btnEstornoClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    void MontaCabecalho();
    void MontaParcelas();
    // The selected row is paid and no row after it is.
    bool UltimaPaga(QTreeWidgetItem* item) const;
};
