/*
 * Declares the form for the level of the address tree that hangs from a region, whose key idRegiao
 * holds while cbbRegiao and btnRegiao are the two ways to choose it.
 */
#pragma once

#include "registries/screens/CadastroEndereco.h"

class QComboBox;
class QPushButton;

// The states (tbgEstado), each in a region chosen in a list or through the region registry.
class TfrmCadEstado : public TfrmCadNivelEndereco {
    Q_OBJECT
public:
    explicit TfrmCadEstado(QWidget* parent = nullptr);

    QLineEdit* edtSigla = nullptr;
    QLineEdit* edtNome = nullptr;
    QComboBox* cbbRegiao = nullptr;
    QPushButton* btnRegiao = nullptr;
    int idRegiao = 0;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void btnRegiaoClick();

protected:
    // Zero is the value idRegiao starts with, so clearing it returns the form to having no parent.
    void ZeraPai() override { idRegiao = 0; }

private:
    void Parametros(exq::db::StoredProc& sp);
};
