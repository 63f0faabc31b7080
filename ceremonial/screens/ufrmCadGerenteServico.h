#pragma once

#include "core/frames/ufrmCad_SP.h"

class QCheckBox;
class QListWidget;
namespace exq {
class QueryCombo;
}

// "Cadastro de Regional de Serviço": the service management of each regional (its service
// manager, supervisor and coordinator, two e-mail addresses) and the branches it covers. A
// regional has one row and a branch belongs to one row: the lists offer only what no other row
// holds. A save replaces the row's branches with the ticked ones, in the save's transaction.
class TfrmCadGerenteServico : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadGerenteServico(QWidget* parent = nullptr);

    exq::QueryCombo* cbbGerente = nullptr;
    exq::QueryCombo* cbbSupervisor = nullptr;
    exq::QueryCombo* cbbCoordenador = nullptr;
    exq::QueryCombo* cbbRegional = nullptr;
    QLineEdit* edtEmailGerenteServico = nullptr;
    QLineEdit* edtEmailSupervisorServico = nullptr;
    QListWidget* clbFiliais = nullptr;
    QCheckBox* chkMostrarTodas = nullptr;

    void RetornaDados() override;
    void MontaGerente();
    void MontaRegional();
    void MontaFiliaisGerente();
    void chkMostrarTodasClick();

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    void tbtIncluiClick() override;
    void tbtGravaClick() override;

protected:
    // Writes the ticked branches in the save's transaction (GravaFiliais).
    void AposGravar() override;
    void AposConfirmarGravacao(bool gravou) override;

private:
    void Parametros(exq::db::StoredProc& sp) const;
    bool ValidaGravacao();
    void GravaFiliais();
};
