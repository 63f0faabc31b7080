#pragma once

#include "core/frames/ReportScreen.h"
#include "reports_orders/VendasCerimoniais.h"

#include <QDate>
#include <QString>

class QCheckBox;
class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
class QueryCombo;
class RadioGroup;
} // namespace exq

// "OS e Venda de Serviço Cerimonial": for a competence month, the ceremonial components sold in
// orders, in sales and inside order components at the branches of the service managers, with a
// quantity summary and, on request, each branch's and administrative branch's sales against its
// ceremonial floor for the month, the quarters and the year.
class TfrmImpOSVendaCerimonial : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpOSVendaCerimonial(QWidget* parent = nullptr);

    exq::MaskedEdit* medtDtIni;
    exq::QueryCombo* cbbRegional;
    exq::QueryCombo* cbbFilialAdm;
    exq::CheckList* lstFilial;
    QCheckBox* chkTodas;
    exq::RadioGroup* rgCerimonial;
    exq::RadioGroup* rgOrdenacao;
    QCheckBox* chkestatistica;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();
    void MontaFilialAdm();
    void MontaFilialPrestadora();

    void ColetaFiltros() override;
    exq::reports::ComandoSql MontaQRY() const;
    exq::reports::ComandoSql MontaQRYResumo() const;
    exq::reports::ComandoSql MontaEstatistica() const;
    exq::reports::ComandoSql MontaEstatisticaFilialAdm() const;

    // The template's page of the statistics, left out without them.
    static constexpr int kPaginaEstatistica = 2;

    QDate dtIni;
    QDate dtFim;
    QString nmFilial;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("OSVendaCerimonial.fr3"); }
    // PDF and XLS, no RTF.
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override
    {
        return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Xlsx};
    }
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override
    {
        exq::report::ExportSettings s;
        s.pdfAuthor = QStringLiteral("Exequorio");
        return s;
    }
    bool ConfereFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    void OcultaPaginas(exq::report::Report& relatorio) override;

private:
    exq::reports_orders::FiltroCerimonial Filtro() const;
    // Each branch with sales in the month, with its month and its year, one row per branch.
    exq::reports::ComandoSql PorFilial() const;
    QList<int> idFilial;
};
