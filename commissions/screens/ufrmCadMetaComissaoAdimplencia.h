#pragma once

#include "commissions/FaixasInadimplencia.h"
#include "core/frames/ufrmCad_SPMestreDetalhe.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace exq {
class MaskedEdit;
class MoneyEdit;
} // namespace exq

// "Cadastro de Metas": the monthly debt-recovery goals. A month is created with the overdue
// order debts of the ticked regionals; the "Meta" page turns a goal percentage or amount into
// goals per band for the month, its regionals and branches; a double click on a regional or a
// branch opens the band editor. A month is never edited as a record: it is created,
// recalculated and deleted.
class TfrmCadMetaComissaoAdimplencia : public TfrmCad_SPMestreDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadMetaComissaoAdimplencia(QWidget* parent = nullptr);

    // The latest months the list holds.
    static constexpr int kMesesNaLista = 30;

    // "Cadastro"
    exq::MaskedEdit* edtCompetencia = nullptr;
    QListWidget* clbRegionais = nullptr;
    QCheckBox* chkTodos = nullptr;
    QTreeWidget* lsv = nullptr;
    // "Meta"
    QWidget* tsMeta = nullptr;
    QLineEdit* edtTotal = nullptr;
    QLineEdit* edtMetaPR = nullptr;
    QPushButton* btnCalculoVLPR = nullptr;
    exq::MoneyEdit* edtMetaVl = nullptr;
    QPushButton* edtCalculoPRVL = nullptr;
    std::array<QLineEdit*, exq::commissions::kFaixasInadimplencia> edtFaixas{}; // by band, 0 to 5
    QTreeWidget* lvPeriodoRegionais = nullptr;
    QLabel* lblTotalRegional = nullptr;
    // "Regionais / Filiais"
    QWidget* tsFiliais = nullptr;
    QTreeWidget* lsvPeriodoFiliais = nullptr;

    QString idRegional;                          // the ticked regionals' keys, comma-separated
    exq::Money vlTotal;                          // the month's overdue total
    exq::Money vlTotalRegionais;                 // every band of every regional goal of the month
    exq::commissions::ValoresPorFaixa dividas{}; // the month's overdue total per band
    QDate dtCompetencia;                         // the first day of the month on screen

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetDelete() override;
    void SetFields() override;
    void Foco() override;

    void tbtIncluiClick() override;
    void tbtGravaClick() override;
    void BtnLocalizaClick() override;
    void chkTodosClick();
    void tsMetaShow();
    void tsFiliaisShow();
    void btnCalculoVLPRClick();
    void edtCalculoPRVLClick();
    void lvPeriodoRegionaisDblClick();
    void lsvPeriodoFiliaisDblClick();

    void MontaPeriodos();
    void MontaRegionais();
    void MontaFiliais();
    void MontaListaRegionais();

protected:
    void FormShow() override;

private:
    // Shows a refused or accepted calculation and, when accepted, saves it.
    void aplicaCalculo(const exq::commissions::CalculoDaMeta& calculo);
    void abreEditor(QTreeWidget* lista, bool regional);
};
