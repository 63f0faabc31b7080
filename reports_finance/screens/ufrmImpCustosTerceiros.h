#pragma once

#include "core/frames/ReportScreen.h"

#include <QList>

class QCheckBox;
class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
class RadioGroup;
} // namespace exq

// "Custos com Terceiros": the order components supplied by partner companies, in the branches
// the user may see, by regional, branch and order type, in detail and totalled per partner.
class TfrmImpCustosTerceiros : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpCustosTerceiros(QWidget* parent = nullptr);

    exq::CheckList* clbRegional;
    QCheckBox* chkTodasRegional;
    exq::CheckList* clbFilial;
    QCheckBox* chkTodasFilial;
    exq::CheckList* clbTipoOS;
    QCheckBox* chkTodaTipoOS;
    exq::MaskedEdit* edtIni;
    exq::MaskedEdit* edtFim;
    exq::RadioGroup* rgTipo;
    QPushButton* btnVisualizar;

    void ColetaFiltros() override;
    // The statements of a run, from the filters collected: each line and the totals per
    // partner company over the same lines.
    exq::reports::ComandoSql MontaAnalitico() const;
    exq::reports::ComandoSql MontaResumo() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("CustosTerceiros.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    void OcultaPaginas(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;

private:
    void MontaRegional();
    void MontaFilial();
    exq::reports::ComandoSql Linhas() const;

    // Collected at each run.
    QList<int> idRegional;
    QList<int> idFilial;
    QList<int> idTipoOS;
    int tipo = 0;
};
