#pragma once

#include "core/frames/ufrmCad_SP2.h"

class QLineEdit;
class QPushButton;

// The report-template files a plan service's contract may be printed with
// (cntArquivoImpressao): each row keeps a bare file name.
class TfrmCadArquivoImpressao : public TfrmCad_SP2 {
    Q_OBJECT
public:
    explicit TfrmCadArquivoImpressao(QWidget* parent = nullptr);

    QLineEdit* edtNmArquivoImpressao = nullptr;
    QPushButton* btnArquivo = nullptr;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetFields() override;
    void Foco() override;

    // Picks a template file; the field takes its name without the folder.
    void btnArquivoClick();
};
