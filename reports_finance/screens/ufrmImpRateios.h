#pragma once

#include "core/frames/ReportScreen.h"

#include <QList>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
class QueryCombo;
class RadioGroup;
} // namespace exq

// "Rateios": where the costs of the orders of a period fall. Per order, the stock items written
// off for it (components and sub-components at their apportionment value) and the services
// rendered for it (commissions and cost), each with its providing and receiving branch, and the
// sums per pair of branches and the receiving branch's company.
class TfrmImpRateios : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpRateios(QWidget* parent = nullptr);

    QGroupBox* pnlServicoPrestado;
    exq::CheckList* clbServicoPrestado;
    QCheckBox* chkTodos;
    exq::QueryCombo* CmbFilialPrestadora;
    exq::QueryCombo* CmbFilialRecebedora;
    exq::MaskedEdit* edtDtInicial;
    exq::MaskedEdit* edtDtFinal;
    exq::RadioGroup* rgGrupo;
    QPushButton* btnVisualizar;

    void rgGrupoClick();

    void ColetaFiltros() override;
    // The statements of a run, from the filters collected: the rows ("Principal") and their
    // sums ("Resumo") over exactly the same rows. `porRecebedora`: the rows of a run of receiving
    // branch names, its first and last bound to the parameters of PartesDoPrincipal, whose
    // statement gives the names in the rows' order; the report reads "Principal" so.
    exq::reports::ComandoSql MontaPrincipal(bool porRecebedora = false) const;
    Partes PartesDoPrincipal() const;
    exq::reports::ComandoSql MontaResumo() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("Rateios.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;

private:
    // The parts in force, each with the same row shape: components and sub-components written
    // off (unless services are ticked), services rendered (unless "Flores"). `resumo`: the
    // summary's lines, with the branches and values only.
    // `parte`: one receiving branch name's lines (MontaPrincipal).
    exq::reports::ComandoSql Linhas(bool resumo, bool parte) const;
    exq::reports::ComandoSql Componentes(bool resumo, bool parte) const;
    exq::reports::ComandoSql SubComponentes(bool resumo, bool parte) const;
    exq::reports::ComandoSql Servicos(bool resumo, bool parte) const;
    exq::reports::ReportFilter Filtros(const QString& prefixo, bool parte) const;

    // Collected at each run.
    QList<int> idServicoPrestado;
    int filialPrestadora = 0;
    int filialRecebedora = 0;
    int grupo = 0;
};
