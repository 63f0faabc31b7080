#pragma once

#include "registries/screens/CadastroEndereco.h"

// The regions (tbgRegiao). The five regions a new database starts with are fixed: the screen
// and its procedures refuse to change or delete them. No right code: always allowed.
class TfrmCadRegiao : public TfrmCadNivelEndereco {
    Q_OBJECT
public:
    explicit TfrmCadRegiao(QWidget* parent = nullptr);

    QLineEdit* edtNome = nullptr;
    bool flSistema = false; // of the row on show

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void tbtAlteraClick() override;
    void tbtExcluiClick() override;

private:
    // The current row of the list is a fixed region: says so.
    bool LinhaFixa();
};
