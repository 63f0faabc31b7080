#pragma once

#include "core/frames/ufrmCad_SP.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFloatEdt;
class TIntegerEdt;

// The registry of the system's parameters (cntParametro): one row per parameter, its value in
// whichever typed column suits it. Every save records the logged user as the row's author.
class TfrmCadParametro : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadParametro(QWidget* parent = nullptr);

    QLineEdit* edtNome = nullptr;
    QLineEdit* edtValorTexto = nullptr;
    TFloatEdt* edtValorReal = nullptr;
    TIntegerEdt* edtValorInteiro = nullptr;
    QLineEdit* edtValorData = nullptr; // dd/mm/yyyy, blank for none
    QCheckBox* chkValorBoolean = nullptr;
    QPlainTextEdit* mmoValorMemo = nullptr;
    QPushButton* btnAbrirArquivo = nullptr;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void btnAbrirArquivoClick();

    // The date edit's value: Null when its day is blank; a partial or impossible date throws
    // exq::db::DbError, which the frame reports as a failed save.
    static QVariant DataDigitada(const QString& textoMascarado);

private:
    void Parametros(exq::db::StoredProc& sp) const;
};
