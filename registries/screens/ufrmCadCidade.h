#pragma once

#include "registries/screens/CadastroEndereco.h"

// The cities (tbgCidade) of a state chosen through the state registry. A name already in the
// state is refused; a name sharing words with others of the state offers them first.
class TfrmCadCidade : public TfrmCadNivelEndereco {
    Q_OBJECT
public:
    explicit TfrmCadCidade(QWidget* parent = nullptr);

    QLineEdit* edtNome = nullptr;
    QLineEdit* edtEstado = nullptr;
    QLineEdit* edtUF = nullptr;
    QToolButton* btnEstado = nullptr;
    int idEstado = 0;
    QString nmCidade; // the row's name as shown

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void btnEstadoClick();

protected:
    void ZeraPai() override { idEstado = 0; }
    Decisao AntesDeGravar(int& escolhido) override;

private:
    void Parametros(exq::db::StoredProc& sp);
};
