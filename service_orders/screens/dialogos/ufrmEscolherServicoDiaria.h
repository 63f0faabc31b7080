#pragma once

// "Substituição de Serviço": the services already performed for an order or a sale, with check
// boxes, that a daily-rate service replaces. The opener fills it (MontaServicos), shows it and
// reads the ticked entries. Writes nothing.
#include "core/ufrmSimples.h"

#include <QList>

class QPushButton;
class QTreeWidget;

namespace exq::service_orders {

class TfrmEscolherServicoDiaria : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEscolherServicoDiaria(QWidget* parent = nullptr);

    QTreeWidget* lsvServicosPrestado = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    // The order's services when idOS > 0, else the sale's.
    void MontaServicos(int idOS, qint64 idVenda);

    // A ticked entry: the row's key and its executor's career (0 when none).
    struct Marcado {
        int chave = 0;
        int idCarreiraExecutante = 0;
    };
    QList<Marcado> Marcados() const;

    void btnOKClick();
    void btnCancelarClick();
    bool FormKeyDown(QKeyEvent* event) override;
};

} // namespace exq::service_orders
