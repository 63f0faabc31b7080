#pragma once

// "Incluir Histórico de Cobrança": a collection-history note of a contract, a promissory-note
// redemption or a service order. The caller sets the owner's key and the kind, shows it modally
// and releases it.
#include "core/ufrmSimples.h"

class QPlainTextEdit;
class QPushButton;

namespace exq {
class RadioGroup;
}

class TfrmEditaHistoricoCobranca : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEditaHistoricoCobranca(QWidget* parent = nullptr);

    static constexpr qint64 kDireito = 102031015;
    static constexpr int kTamanhoMaximo = 250;

    int idContrato = 0;
    int idResgatePromissoria = 0;
    int idOS = 0;

    exq::RadioGroup* rgHistorico = nullptr; // 0 "Contrato", 1 "Resgate", 2 "OS"; set by the caller
    QPlainTextEdit* mmoDsHistorico = nullptr;
    QPushButton* btnSalvar = nullptr;

    // Writes the note and closes; a refused or failed write keeps the dialog open.
    void btnSalvarClick();
    bool FormKeyDown(QKeyEvent* event) override;
};
