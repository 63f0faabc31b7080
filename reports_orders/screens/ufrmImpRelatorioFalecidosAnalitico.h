#pragma once

#include "core/frames/ReportScreen.h"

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

// "Falecidos - Analítico": each deceased of the orders of a period with the order's data, by
// the providing or the receiving branch, and three counts of the same orders: by order type and
// plan service, by the branch of the user who registered the order, and by plan.
class TfrmImpRelatorioFalecidosAnalitico : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpRelatorioFalecidosAnalitico(QWidget* parent = nullptr);

    exq::MaskedEdit* medtDtIni;
    exq::MaskedEdit* medtDtFim;
    exq::QueryCombo* cbbCmbCoordenador;
    exq::QueryCombo* cbbCmbEmpresa;
    exq::QueryCombo* cbbCmbRegional;
    exq::QueryCombo* cbbFilial;
    exq::QueryCombo* cbbFilialRecebedora;
    exq::CheckList* chklstTiposdeOS;
    exq::QueryCombo* CmbCausaDeMorte;
    exq::QueryCombo* cbbReligiao;
    exq::RadioGroup* rgTipo;
    exq::RadioGroup* rgAgrupar;
    QCheckBox* chkSeguradora;
    exq::RadioGroup* rdgTipoAtendimento;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();
    // The providing branches under the chosen coordinator, company and regional, back on "all".
    void MontaFilial();

    void ColetaFiltros() override;
    exq::reports::ComandoSql MontaQRY() const;
    exq::reports::ComandoSql MontaQryResumo() const;
    exq::reports::ComandoSql MontaQryResumoFilial() const;
    exq::reports::ComandoSql MontaQryResumoPlano() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("FalecidosSintetico.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    // The conditions every statement shares.
    exq::reports::ReportFilter Filtros() const;
    // The counts' sources, the region and coordinator always those of the registering branch.
    QString OrigemDosResumos(const QString& extra) const;
    bool PorRecebedora() const;

    QList<int> idTiposOS;
};
