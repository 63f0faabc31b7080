#pragma once

#include "core/frames/ufrmCad_SP.h"

class QPushButton;

namespace exq {
class MoneyEdit;
class QueryCombo;
} // namespace exq

// The credit a plan service gives a service order of one type (funServicoTipoOS), one row at a
// time: the current, new and old credits of a pair of service and type.
class TfrmCadServicoTipoOS : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadServicoTipoOS(QWidget* parent = nullptr);

    static constexpr qint64 kDireitoInclui = 102040801;
    static constexpr qint64 kDireitoAltera = 102040802;
    static constexpr qint64 kDireitoExclui = 102040805;

    exq::QueryCombo* cmbServico = nullptr;
    QPushButton* btnServico = nullptr;
    exq::QueryCombo* cmbTipoOS = nullptr;
    QPushButton* btnTipoOS = nullptr;
    exq::MoneyEdit* edtCredito = nullptr;
    exq::MoneyEdit* edtNovoCredito = nullptr;
    exq::MoneyEdit* edtVlCreditoAntigo = nullptr;

    // The keys of the row shown.
    int idServico = 0;
    int idTipoOS = 0;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    void btnServicoClick();
    void btnTipoOSClick();

protected:
    void AposFormShow() override;

private:
    void Parametros(exq::db::StoredProc& sp);
    void MontaServicos();
    void MontaTipos();
};
