#pragma once

#include "core/ufrmSimples.h"

#include <QVariantMap>

class QPushButton;
class TIntegerEdt;

// The one-field screen of parameter 741: the number of days after its due date beyond which
// an instalment counts as overdue for service-order debt agreements. The main menu opens it
// modally; it frees itself when closed.
class TfrmParametroAcordoOS : public TfrmSimples {
    Q_OBJECT
public:
    static constexpr int kParametro = 741;

    explicit TfrmParametroAcordoOS(QWidget* parent = nullptr);

    TIntegerEdt* edtQtdDias = nullptr;
    QPushButton* btnAtualizar = nullptr;

    void btnAtualizarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    void LeParametro();
    QVariantMap linha_; // the row as read; empty when the database has no row 741
};
