#pragma once

#include "core/frames/ufrmCad_SPMestreDetalhe.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TFloatEdt;

// The kinds of service rendered (funServicoPrestado) with the premiums their executor and
// assistant earn: fixed premiums, bands by distance ("Premiação por Faixas") or rows by weekday
// and hour ("Premiação Por Horas"). The two table modes exclude each other and blank the fixed
// premiums; each mode's tab shows once the service is saved with it.
class TfrmCadServicoPrestado : public TfrmCad_SPMestreDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadServicoPrestado(QWidget* parent = nullptr);

    QLineEdit* edtNome = nullptr;
    TFloatEdt* edtCusto = nullptr;
    QGroupBox* grbPremiacaoNormal = nullptr;
    TFloatEdt* edtComissaoExecutante = nullptr;
    TFloatEdt* edtComissaoAjudante = nullptr;
    QGroupBox* grbPremiacaoSobreAviso = nullptr;
    TFloatEdt* edtComissaoSobreAvisoExecutante = nullptr;
    TFloatEdt* edtComissaoSobreAvisoAjudante = nullptr;
    QCheckBox* chkTraslado = nullptr;
    QCheckBox* chkAlteraStatusOS = nullptr;
    QCheckBox* chkComissaoPorFaixas = nullptr;
    QCheckBox* chkTanato = nullptr;
    QCheckBox* chkDiaria = nullptr;
    QCheckBox* chkExigeDataHora = nullptr;
    QCheckBox* chkReceitaPessoal = nullptr;
    QCheckBox* chkUnico = nullptr;
    QCheckBox* chkExecutante = nullptr;
    QCheckBox* chkComissaoPorHora = nullptr;
    QCheckBox* chkLiberacaoStatusOS = nullptr;
    QCheckBox* chkAjudaDeCustoTanatopraxista = nullptr;
    QCheckBox* chkAjudaDeCustoAuxiliar = nullptr;
    QCheckBox* chkGerarLinkAcompanhamento = nullptr;
    QCheckBox* chkExigeFilial = nullptr;

    QWidget* tbsFaixas = nullptr;
    QTreeWidget* lsvFaixas = nullptr;
    QPushButton* btnIncluirFaixa = nullptr;
    QPushButton* btnAlterarFaixa = nullptr;
    QPushButton* btnExcluirFaixa = nullptr;

    QWidget* tbsHoras = nullptr;
    QTreeWidget* lsvHoras = nullptr;
    QPushButton* btnIncluirHora = nullptr;
    QPushButton* btnAlterarHora = nullptr;
    QPushButton* btnExcluirHora = nullptr;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbtGravaClick() override;
    void tbsDadosShow() override;

    // The premium rule, run after each click of a mode or cost-aid box: the clicked mode
    // unticks the other; either one zeroes and disables the fixed premiums.
    void AplicaRegraPremiacao(QCheckBox* clicada = nullptr);

    void MontaFaixas();
    void btnIncluirFaixaClick();
    void btnAlterarFaixaClick();
    void btnExcluirFaixaClick();

    void MontaHoras();
    void btnIncluirHoraClick();
    void btnAlterarHoraClick();
    void btnExcluirHoraClick();

private:
    void ParametrosServico(exq::db::StoredProc& sp) const;
    // The detail tabs of the saved row's modes, while the list has rows.
    void MostraAbasDosModos();
    void GravaFaixa(int idComissao, const class TfrmEditaComissaoPorFaixas& editor);
};
