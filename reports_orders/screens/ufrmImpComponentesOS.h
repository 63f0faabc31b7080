#pragma once

#include "core/frames/ReportScreen.h"

#include <QList>
#include <QString>

class QCheckBox;
class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
class RadioGroup;
} // namespace exq

// "Relatório de Componentes Usados nas OS's": the components of the orders of a period, the
// sub-components consumed inside them and the components sold in component sales, with
// quantity, value, discount and net subtotal, and three summaries over the same rows; "Excel"
// writes the same four result sets into a workbook of four sheets.
class TfrmImpComponentesOS : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpComponentesOS(QWidget* parent = nullptr);

    exq::CheckList* clbEmpresa;
    exq::CheckList* clbRegional;
    exq::CheckList* clbPrestadora;
    exq::CheckList* clbRecebedora;
    exq::CheckList* clbComponente;
    QCheckBox* chkEmpresa;
    QCheckBox* chkRegional;
    QCheckBox* chkPrestadora;
    QCheckBox* chkRecebedora;
    QCheckBox* chkComponente;
    exq::RadioGroup* rgTipo;
    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::RadioGroup* rgTipoCliente;
    exq::RadioGroup* rgTipoRelatorio;
    QCheckBox* chkVendido;
    QPushButton* btnVisualizar;
    QPushButton* btnExcel;

    void btnVisualizarClick();
    void btnExcelClick();

    void ColetaFiltros() override;
    // The detail rows of the blocks "Tipo Relatório" chooses, as the summaries read them (no
    // order); the list reads them ordered by component, providing branch and code.
    exq::reports::ComandoSql Detalhe() const;
    exq::reports::ComandoSql MontaRelatorio() const;
    exq::reports::ComandoSql MontaResumo() const;
    exq::reports::ComandoSql MontaResumoComponente() const;
    exq::reports::ComandoSql MontaResumoTipoVenda() const;

    // The captions of the place filters, as the report and the workbook show them.
    QString Empresa;
    QString Regional;
    QString Prestadora;
    QString Recebedora;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ComponentesOS.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;

private:
    void MontaEmpresa();
    void MontaRegional();
    void MontaFilial();
    void MontaComponente();
    void MontaExcel();
    // The blocks "Tipo Relatório" chooses; `soChaves`: each line's component by its key, its
    // value, client type and kind only, as the summaries group them (the names are read once
    // per group, not for every line).
    exq::reports::ComandoSql Blocos(bool soChaves) const;
    // One block of the detail: its select and sources, closed by its filters.
    exq::reports::ComandoSql BlocoOS(bool subComponentes, bool soChaves) const;
    exq::reports::ComandoSql BlocoVenda(bool soChaves) const;
    QString TextoPeriodoExcel() const;

    QList<int> idComponente;
    QList<int> idEmpresa;
    QList<int> idRegional;
    QList<int> idPrestadora;
    QList<int> idRecebedora;
};
