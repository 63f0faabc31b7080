#pragma once

#include "core/frames/ufrmCad_SP.h"

class TIntegerEdt;
namespace exq {
class MoneyEdit;
class QueryCombo;
} // namespace exq

// "Cadastro de Tabela de Comissão de Acordo de OS": the bands of days of delay the agreement
// premium report looks a payment up in, with the executor's, manager's, GEARE's and operational
// costs' percentages (hundredths, exact). The procedures refuse an inverted range and one that
// shares a day with another band, naming it.
class TfrmCadTabelaComissaoAcordoOS : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadTabelaComissaoAcordoOS(QWidget* parent = nullptr);

    QLineEdit* EdtDsDescricao = nullptr;
    exq::MoneyEdit* EdtVlComissaoExecutante = nullptr;
    exq::MoneyEdit* EdtVlComissaoGerente = nullptr;
    exq::MoneyEdit* EdtVlComissaoGeare = nullptr;
    TIntegerEdt* EdtDe = nullptr;
    TIntegerEdt* EdtAte = nullptr;
    exq::MoneyEdit* EdtVlCustoRoderirudor = nullptr;
    exq::QueryCombo* CmbComissionado = nullptr;
    int idUsuarioComissionado = 0;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void tbsDadosShow() override;

private:
    void Parametros(exq::db::StoredProc& sp) const;
    void MontaComissionados();
};
