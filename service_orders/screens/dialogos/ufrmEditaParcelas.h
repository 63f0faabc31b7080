#pragma once

#include "core/ufrmSimples.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class QComboBox;
class QPushButton;

namespace exq {
class MaskedEdit;
class MoneyEdit;
} // namespace exq

// "Edição de Parcelas": one instalment to add, asked of the user by the order, sale and
// agreement screens: payment method, due date and value. The caller sets dtVencimentoMinimo,
// vlMaximo and idFormaPagamento (the method to pre-select; below 1, the first), may fill the
// due date, and shows it modally; on OK the chosen method is FormaEscolhida(), the due date
// Vencimento() and the value EdtValor's. Nothing is written to the database here.
class TfrmEditaParcelas : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEditaParcelas(QWidget* parent = nullptr);

    // The restricted methods (FormasPagamentoRestritas) are offered only to users holding this
    // right; cash (FormaPagamentoAVista) may fall due at most ten days after the minimum.
    static constexpr qint64 kDireitoFormasRestritas = 113052083;

    // A payment method as the dialog offers it (tbgFormaPagamento).
    struct FormaDePagamento {
        int idFormaPagamento = 0;
        QString nmFormaPagamento; // trimmed
        QString dsFormaPagamento;
        bool flGeraNumeroDocumento = false;
        bool flExigeCPF = false;
    };

    // Set by the caller.
    QDate dtVencimentoMinimo;
    exq::Money vlMaximo;
    int idFormaPagamento = 0;

    QComboBox* cmbFormaPagamento = nullptr;
    exq::MaskedEdit* EdtVencimento = nullptr;
    exq::MoneyEdit* EdtValor = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    // The methods listed, in the combo's order (filled on show).
    const QList<FormaDePagamento>& Formas() const { return formas_; }
    // The method chosen in the combo; nothing while none is.
    std::optional<FormaDePagamento> FormaEscolhida() const;
    // The due date typed; invalid when it is not a date.
    QDate Vencimento() const;

    // The methods the dialog offers this user, as MontaFormasDePagamento reads them: a caller may
    // send it to the server with its own reads (Connection::runTogether, ReadsAhead).
    static exq::db::Connection::Statement LeituraDasFormas();
    // Reads the methods into the combo. Showing the dialog reads them, unless its caller did
    // since it was last shown.
    void MontaFormasDePagamento();
    void btnOKClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    QList<FormaDePagamento> formas_;
    bool formasLidas_ = false; // read by the caller since the last show
};
