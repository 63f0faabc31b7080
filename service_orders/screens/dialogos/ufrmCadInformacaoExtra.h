#pragma once

// "Informações Registarda": one compliment, complaint or other remark about an order, typed
// (1), changed (2) or only shown (3). The order screen stores what it returns.
#include "core/ufrmSimples.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TIntegerEdt;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

class TfrmCadInformacaoExtra : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCadInformacaoExtra(QWidget* parent = nullptr);

    int GetOP = 1; // 1 insert, 2 change, 3 view
    int id = 0;    // the funInformacaoExtra row of 2 and 3
    int idFilialDestino = 0;

    exq::MaskedEdit* edtData = nullptr;
    exq::QueryCombo* cbbTIpo = nullptr;
    exq::QueryCombo* cbbAssunto = nullptr;
    exq::QueryCombo* cbbFilial = nullptr;
    QLineEdit* edtCliente = nullptr;
    QPlainTextEdit* edtDescricao = nullptr;
    TIntegerEdt* edtNota = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

    // The text's colour is the chosen type's.
    void cbbTIpoChange();
    void btnGravarClick();

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
