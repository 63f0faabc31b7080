#pragma once

#include "core/frames/ufrmCad_SP.h"

// The registry frame for records that own detail lists: the protocol of TfrmCad_SP with a
// second page control inside the data tab. Its first QtdAbasFixas pages hold the master
// record and are editable only while inserting or editing; the later pages hold the details,
// hidden while the master is being edited and usable once it is saved, so details always
// hang on a saved master.
class TfrmCad_SPMestreDetalhe : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCad_SPMestreDetalhe(QWidget* parent = nullptr);

    QTabWidget* pgcDados = nullptr;
    QWidget* tbsPrincipal = nullptr; // first master page; the screen lays its controls out in it
    int QtdAbasFixas = 1;

    // Edit setting: master pages enabled, detail pages hidden. Rest setting: master pages
    // read-only, detail pages shown. A screen whose detail pages depend on the record applies
    // its own rule after the frame's.
    virtual void AplicaAbas(bool edicao);

    void tbsDadosShow() override;
    void dbgDblClick() override;

protected:
    void AposFormShow() override;
    void AoIncluirOuAlterar(bool incluindo, bool abaJaAtiva) override;
    void AposCancelar() override;
    void AposGravar() override;
    void AbaDadosAposGravar() override {}
    // The saved record stays on screen: the requeried row is loaded into it, unless an error
    // left the edit open.
    void AposConfirmarGravacao(bool gravou) override;
    void AposExcluir() override;

private:
    bool suprimeMostrar_ = false;
};
