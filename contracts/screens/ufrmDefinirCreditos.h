#pragma once

#include "contracts/CreditosPorTipoOS.h"
#include "core/ufrmSimples.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The credits of every active administrative plan service against every service-order type,
// one generation at a time: typed in a grid (the full credit's column fills the shares of the
// others) and written for all at once by "Definir".
class TfrmDefinirCreditos : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmDefinirCreditos(QWidget* parent = nullptr);

    QLineEdit* edtLocalizar = nullptr;
    QPushButton* btnLocalizar = nullptr;
    // Rows are services (the row header keeps the key), columns order types (likewise).
    QTableWidget* stg1 = nullptr;
    QRadioButton* rbValorAntigo = nullptr;
    QRadioButton* rbValorAtual = nullptr;
    QRadioButton* rbValorNovo = nullptr;
    QPushButton* btnDefinir = nullptr;
    QProgressBar* pbProgresso = nullptr;
    QLabel* lblProgresso = nullptr;

    // The generation the radio buttons choose.
    exq::contracts::creditos::Geracao Geracao() const;
    // A cell's text changed while typing (each keystroke): the full credit's column fills the
    // shares of the same row.
    void stg1SetEditText(int linha, int coluna, const QString& texto);
    void btnLocalizarClick();
    void btnDefinirClick();
    // Shows the stored credits of the chosen generation; what was typed is dropped.
    void MontaCelulas();

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    void MontaLinhas();
    void MontaColunas();
    void Habilita(bool habilitado);
    void MostraCelulaInvalida(int linha, int coluna);
};
