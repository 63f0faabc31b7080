#pragma once

#include "core/frames/ufrmCad_SP.h"

class QFormLayout;
class QToolButton;

// What the doctor and executor registries share: each keeps a role of an existing natural
// person, picked through the natural-person registry opened as a lookup, and shows the
// person's name read-only with a search button inside it.
class TfrmCadPapelPessoa : public TfrmCad_SP {
    Q_OBJECT
public:
    QLineEdit* edtNome = nullptr;
    QToolButton* btnPessoa = nullptr;
    int idPessoa = 0; // the chosen person (0: none)

    // Shows the name of idPessoa (empty when it has none).
    void RetornaDados() override;
    void Foco() override;
    void SetKey() override;
    void SetDelete() override;
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    // Picks the person of a new record through the natural-person registry.
    void btnPessoaClick();

protected:
    explicit TfrmCadPapelPessoa(QWidget* parent = nullptr);
    void AposCancelar() override;
    void AbaDadosAposGravar() override;

    QFormLayout* Formulario = nullptr;
    QLineEdit* CampoTexto(const QString& objectName, const QString& rotulo, int tamanho);
    // The key condition and the searches shared by both lists ("Nome" is item 0).
    void FiltraChave(const QString& coluna, bool PreencherCampos);
    void FiltraNome();
    void FiltraContem(const QString& coluna);
};
