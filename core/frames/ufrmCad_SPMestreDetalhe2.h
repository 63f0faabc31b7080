#pragma once

#include "core/frames/ufrmCad_SP2.h"

// The master-detail variant of TfrmCad_SP2: the tab rule of TfrmCad_SPMestreDetalhe (master
// pages editable only while inserting or editing, detail pages hidden then) with the hooks of
// TfrmCad_SP2; after a save the state rests in s.
class TfrmCAD_SPMestreDetalhe2 : public TfrmCad_SP2 {
    Q_OBJECT
public:
    explicit TfrmCAD_SPMestreDetalhe2(QWidget* parent = nullptr);

    QTabWidget* pgcDados = nullptr;
    QWidget* tbsPrincipal = nullptr;
    int QtdAbasFixas = 1;

    // The rule of TfrmCad_SPMestreDetalhe::AplicaAbas.
    virtual void AplicaAbas(bool edicao);
    void tbsDadosShow() override;

protected:
    void AposFormShow() override;
    void AoIncluirOuAlterar(bool incluindo, bool abaJaAtiva) override;
    void AposCancelar() override;
    void AposProcedimentoGravar() override;
    void EstadoAposGravar() override;
    void AposExcluir() override;

private:
    bool suprimeMostrar_ = false;
};
