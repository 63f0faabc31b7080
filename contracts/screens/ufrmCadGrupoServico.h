#pragma once

#include "core/frames/ufrmCad_SPMestreDetalhe.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The groups of plan services (cntGrupoServico), and the page "Serviços do Grupo" that moves
// ticked services into a chosen group.
class TfrmCadGrupoServico : public TfrmCad_SPMestreDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadGrupoServico(QWidget* parent = nullptr);

    static constexpr qint64 kDireitoInclui = 105017001;
    static constexpr qint64 kDireitoAltera = 105017002;
    static constexpr qint64 kDireitoExclui = 105017005;

    QLineEdit* edtNmGrupoServico = nullptr;
    QCheckBox* chkAtivo = nullptr;

    QWidget* tbsServicosDoGrupo = nullptr;
    QListWidget* lstGrupos = nullptr;
    QListWidget* lstServicos = nullptr;
    QCheckBox* chkExibirTodos = nullptr;
    QCheckBox* chkMarcarTodos = nullptr;
    QPushButton* btnGravar = nullptr;
    // The group the ticked services move into.
    int GrupoEscolhido = 0;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    // "Serviços do Grupo"
    void MostraServicosDoGrupo();
    void MontaGrupos();
    void MontaServicos();
    void lstGruposClick();
    void chkMarcarTodosClick();
    // Moves every ticked service into the chosen group, all or none.
    void btnGravarClick();
};
