#pragma once

#include "core/frames/ReportScreen.h"

#include <QList>

class QCheckBox;
class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
} // namespace exq

// "Relatório de Zozaverezi Zazar": the advisory system's registrations of a period, by the
// ticked regionals, administrative branches and branches, always within the branches the user
// may see; the PDF opens once written.
class TfrmImpAssessoriaRarez : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpAssessoriaRarez(QWidget* parent = nullptr);

    exq::CheckList* clbRegional;
    QCheckBox* chbMarcaTodasRegionais;
    exq::CheckList* clbFilialAdm;
    QCheckBox* chbMarcaTodasFiliaisAdm;
    exq::CheckList* clbFilial;
    QCheckBox* chbMarcaTodasFiliais;
    exq::MaskedEdit* edtDtRegistroDe;
    exq::MaskedEdit* edtDtRegistroAte;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();
    void ColetaFiltros() override;
    exq::reports::ComandoSql MontaRelatorio() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("AssessoriaRarez.fr3"); }
    QList<Consulta> MontaConsultas() override;
    QString TextoAguarde() const override { return QStringLiteral("Gerando o relatório.\nAguarde..."); }
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;

private:
    QList<int> idRegional;
    QList<int> idFilialAdm;
    QList<int> idFilial;
};
