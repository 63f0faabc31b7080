#pragma once

#include "core/ufrmSimples.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The password window: the user's current password, the new one twice, its complexity
// level as typed, and the rules kept in cntParametro ('SENHA - Nivel de Complexidade',
// 'SENHA - Tamanho Minimo'). Stores the new password itself (SPUsegUsuarioAlteracaoSenha).
class TfrmAlteraSenha : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmAlteraSenha(QWidget* parent = nullptr);

    // The user whose password changes; the session's user unless the caller says otherwise.
    int idPessoa = 0;
    QString nmLogin;
    QString Nome;
    // A forced change (expired password) moves the expiry a year on; a voluntary one keeps it.
    bool AlteracaoObrigatoria = false;
    int NivelComplexidadeExigido = -1; // -1: the parameter is missing
    int MinCaracteresExigido = -1;
    int NivelComplexidadeDigitado = 0;

    static int VerificaComplexidade(const QString& Senha);
    // Stores the new password; False (after showing the error) when it could not.
    bool AlteraSenha(const QString& NovaSenha);
    // The new password after an OK close.
    QString SenhaNova() const;

    QLineEdit* EdtSenhaAtual;
    QLineEdit* EdtSenhaNova;
    QLineEdit* EdtSenhaNova2;
    QLabel* lblNome;
    QLabel* lblNivel;
    QLabel* lblFacil;
    QLabel* lblMedio;
    QLabel* lblDificil;
    QPushButton* btnOK;
    QPushButton* btnCancelar;

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EdtSenhaNovaChange();
    void btnOKClick();
    bool senhaAtualConfere(const QString& senha) const;
    static int leParametro(const QString& nome);
};
