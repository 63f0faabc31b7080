#pragma once

#include "core/frames/ReportScreen.h"
#include "reports_finance/Inadimplencia.h"

#include <QList>
#include <QString>

class QCheckBox;
class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
class QueryCombo;
class RadioGroup;
} // namespace exq

// "Relatório de Inadimplência": the open instalments of the orders in default, by delay band,
// as a detailed list with each order's collection notes, a summary or a ranking of branches;
// and the collector's sheet "Importador Monest" of the same population.
class TfrmImpInadimplencia : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpInadimplencia(QWidget* parent = nullptr);

    exq::QueryCombo* CmbEmpresas;
    exq::QueryCombo* CmbCoordenadores;
    exq::CheckList* clbRegional;
    QCheckBox* chkTodasRegionais;
    exq::CheckList* clbFilialAdm;
    QCheckBox* chkTodasFiliaisAdm;
    exq::CheckList* clbFilial;
    QCheckBox* chkTodasFiliais;
    exq::QueryCombo* CmbCidades;
    exq::QueryCombo* CmbBairros;
    exq::QueryCombo* cmbDistrito;
    exq::QueryCombo* cbbUsuario;
    exq::MaskedEdit* edtDe;
    exq::MaskedEdit* edtAte;
    QCheckBox* chbInadimplencia5anos;
    QCheckBox* chkComFoneSMS;
    QCheckBox* chkSemFoneSMS;
    QCheckBox* chkComTelefone;
    exq::RadioGroup* rg1;
    QCheckBox* chbRankingAlfabetico;
    QPushButton* btnVisualizar;
    QPushButton* btnExcelMonest;

    // "Excel Monest": the collector's sheet, written and opened. Returns the file's path, or
    // an empty text when nothing was written.
    QString btnExcelMonestClick();

    // The filters of the next statements, read from the screen.
    exq::reports_finance::FiltrosInadimplencia Filtros() const;

    void MontaFilialAdm();
    void MontaFilial();
    void MontaBairrosEDistritos();

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override
    {
        return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Jpeg};
    }
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override
    {
        exq::report::ExportSettings s;
        s.pdfCreator = QStringLiteral("Exequorio");
        return s;
    }
    bool ModeloExigido() const override { return true; }
    bool ConfereFiltros() override;
    void ColetaFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    // The date rows and parameter 741, as both buttons check them.
    bool ConfereFimEParametro();
    static int Chave(const exq::QueryCombo* combo);

    int diasVencidos_ = 0;
    exq::reports_finance::FiltrosInadimplencia filtros_;
};
