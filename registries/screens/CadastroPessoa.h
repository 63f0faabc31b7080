#pragma once

#include "core/frames/ufrmCad_SP.h"

// What the natural- and legal-person registries share: the switches their openers set, the
// key parameter of the three procedures (the person's idPessoa), and the duplicate warning of
// a document number that leaves out the person being edited.
class TfrmCadPessoa : public TfrmCad_SP {
    Q_OBJECT
public:
    // --- set by openers before showing ---
    bool Inclui = false;     // open straight in insert mode
    bool LocalizaID = false; // the first list shows only the person in ChaveID

    // Adds the grid's columns once (ColunasDaGrade): the grid applies them again by itself each
    // time the list is requeried, so adding them again after each search only costs time.
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;

protected:
    explicit TfrmCadPessoa(QWidget* parent = nullptr);
    void FormShow() override;

    // The data tab's values for the insert and update procedures, and the author the update
    // records.
    virtual void Parametros(exq::db::StoredProc& sp) = 0;
    virtual QString UsuarioConectado() const = 0;
    virtual void ColunasDaGrade() = 0;
    // The condition that limits the first list to ChaveID (then LocalizaID is cleared).
    void FiltraLocalizaID(const QString& coluna);
    // A record is being typed (insert or edit). The leave checks of the document fields run only
    // then: a save or cancel that takes the focus from a field has ended the typing, and the
    // record it saved would be found as its own duplicate.
    bool Digitando() const { return Op == TOperacao::i || Op == TOperacao::u; }
    // Another person already holds `numero` in `tabela`.`coluna`.
    bool DocumentoDeOutraPessoa(const QString& tabela, const QString& coluna, const QVariant& numero) const;

private:
    bool colunasNaGrade_ = false;
};
