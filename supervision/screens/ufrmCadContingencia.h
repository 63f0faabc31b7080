#pragma once

// "Cadastro de Contingência": per branch the number of services it supports, the number from
// which an alert is due and the addresses kept for the alert (no screen mails them).
#include "core/frames/ufrmCad_SP.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TIntegerEdt;

class TfrmCadContingencia : public TfrmCad_SP {
    Q_OBJECT
public:
    // The toolbar's rights.
    static constexpr qint64 kDireitoInclui = 102040701;
    static constexpr qint64 kDireitoAltera = 102040702;
    static constexpr qint64 kDireitoExclui = 102040705;

    explicit TfrmCadContingencia(QWidget* parent = nullptr);

    QComboBox* cmbFilial = nullptr;
    QLineEdit* edtDsEmail = nullptr;
    QLabel* lblDicaEmail = nullptr;
    TIntegerEdt* EdtQtSuportada = nullptr;
    TIntegerEdt* EdtQtAlerta = nullptr;
    // The branch of the row on show.
    int idFilial = 0;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void montaFilial();

protected:
    void FormShow() override;

private:
    void Parametros(exq::db::StoredProc& sp) const;
};
