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
    // read-only, detail pages shown.
    void AplicaAbas(bool edicao);

    void tbsDadosShow() override;
    void dbgDblClick() override;

protected:
    void AposFormShow() override;
    void AoIncluirOuAlterar(bool incluindo, bool abaJaAtiva) override;
    void AposCancelar() override;
    void AposGravar() override;
    void AbaDadosAposGravar() override {}
    void AposExcluir() override;

private:
    bool suprimeMostrar_ = false;
};
