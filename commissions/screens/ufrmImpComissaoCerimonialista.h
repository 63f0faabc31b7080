#pragma once

#include "commissions/ComissaoCerimonialista.h"
#include "core/frames/ReportScreen.h"

class QCheckBox;
class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
} // namespace exq

// "Premiação Cerimonial" of the ceremonialists: every ceremonialist's commission on every
// ceremonial of the period with its costs, and the summaries by ceremonialist, component and
// function on the pages at positions 2 to 4, printed only when ticked.
class TfrmImpComissaoCerimonialista : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpComissaoCerimonialista(QWidget* parent = nullptr);

    exq::CheckList* clbRegionais;
    exq::CheckList* clbFiliais;
    exq::CheckList* clbComponente;
    exq::CheckList* clbCerimoniasta;
    QCheckBox* chbMarcaTodasRegionais;
    QCheckBox* chbMarcaTodasFiliais;
    QCheckBox* chkComponente;
    QCheckBox* chkCerimonialista;
    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    QCheckBox* chkResumoCerimonialista;
    QCheckBox* chkResumoFuncao;
    QCheckBox* chkResumoServico;
    QPushButton* btnVisualizar;

    const exq::commissions::FiltroComissaoCerimonialista& Filtro() const { return filtro_; }

    // The summary pages' positions in the template's page list.
    static constexpr int kPaginaResumo = 2;
    static constexpr int kPaginaComponentes = 3;
    static constexpr int kPaginaFuncoes = 4;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ComissaoCerimonialistas.fr3"); }
    void ColetaFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    void OcultaPaginas(exq::report::Report& relatorio) override;

private:
    void MontaFilial();

    exq::commissions::FiltroComissaoCerimonialista filtro_;
};
