#pragma once

#include "core/ufrmSimples.h"

#include <QDate>

class QLabel;
class QTreeWidget;

// "Propriedades do Acordo": one debt agreement with its invoices, read only. The caller sets
// `idAcordo` before showing it; Esc closes it. Cancelled invoices are drawn in red.
class TfrmPropAcordo : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmPropAcordo(QWidget* parent = nullptr);

    int idAcordo = 0;
    QDate Hoje; // the server's date when shown

    QLabel* LblDtAcordo = nullptr;
    QLabel* LblExecutante = nullptr;
    QLabel* LblDescricao = nullptr;
    QLabel* LblGerente = nullptr;
    QLabel* LblGeare = nullptr;
    QLabel* LblSuperintendente = nullptr;
    QLabel* lblDesconto = nullptr;
    QTreeWidget* LsvFaturas = nullptr;

    // The columns of the invoice list; the last, hidden, holds the invoice's cancellation flag.
    static constexpr int kColunaExcluida = 8;

    void MontaQry();
    void MontaFaturas();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    QLabel* lblTituloSuperintendente_ = nullptr;
};
