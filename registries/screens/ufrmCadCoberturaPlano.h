#pragma once

#include "core/frames/ufrmCad_SPMestreDetalhe2.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The plan coverages (funCoberturaPlano): a named set of plan services (cntServico) that the
// order's coverage view shows. The "Serviços" tab adds services through the chooser and removes
// the ticked ones, each run all or nothing.
class TfrmCadCoberturaPlano : public TfrmCAD_SPMestreDetalhe2 {
    Q_OBJECT
public:
    explicit TfrmCadCoberturaPlano(QWidget* parent = nullptr);

    QLineEdit* edtNome = nullptr;
    QPlainTextEdit* mmoObservacao = nullptr;

    QWidget* tbsServicos = nullptr;
    QTreeWidget* lsvServicos = nullptr;
    QCheckBox* chbMarcarTodos = nullptr;
    QPushButton* btnAdicionarServico = nullptr;
    QPushButton* btnRemoverServico = nullptr;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetFields() override;
    void Foco() override;

    void MontaServicos();
    void btnAdicionarServicoClick();
    void btnRemoverServicoClick();
};
