#pragma once

// "Cadastro de Salas": the numbered wake rooms of each branch with their description, searched
// by number or by description.
#include "core/frames/ufrmCad_SP.h"

class QComboBox;
class QLineEdit;
class TIntegerEdt;

class TfrmCadSala : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadSala(QWidget* parent = nullptr);

    // The items of "Localizar por".
    enum Busca { NumeroSala = 0, Descricao };

    TIntegerEdt* edtNnSala = nullptr;
    QComboBox* cbbFilial = nullptr;
    QLineEdit* edtDescricao = nullptr;

    void MontaFilial();

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void tbtGravaClick() override;
    void BtnLocalizaClick() override;

protected:
    void FormShow() override;

private:
    void Parametros(exq::db::StoredProc& sp) const;
};
