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

// "Falecidos - Sintetico": each order of a period with its plan, the credit it received, its
// value and the amount above the credit, by the providing or the receiving branch, summed by
// order type and plan and by plan.
class TfrmImpFalecidosSintetico : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpFalecidosSintetico(QWidget* parent = nullptr);

    exq::MaskedEdit* medtDtIni;
    exq::MaskedEdit* medtDtFim;
    exq::QueryCombo* cbbCmbCoordenador;
    exq::QueryCombo* cbbCmbEmpresa;
    exq::QueryCombo* CmbCausaDeMorte;
    exq::CheckList* chklstRegional;
    exq::CheckList* chklstPrestadora;
    exq::CheckList* chklstRecebedora;
    exq::CheckList* chklstTiposdeOS;
    exq::CheckList* clbServicos;
    exq::CheckList* lstReligiao;
    QCheckBox* chkTodosRegional;
    QCheckBox* chkTodosFilialPrestadora;
    QCheckBox* chkTodosRecebedora;
    QCheckBox* chktodosTipos;
    QCheckBox* chkTodosServico;
    QCheckBox* chkTodosReligiao;
    exq::RadioGroup* rdgTipoAtendimento;
    exq::RadioGroup* rgTipo;
    exq::RadioGroup* rgAgrupar;
    QCheckBox* chkSeguradora;
    QCheckBox* chbOcultarVlAdicional;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();
    // A click in the regionals refills both branch lists, which lose their ticks.
    void chklstRegionalClick();

    void ColetaFiltros() override;
    // The orders, ordered by branch, type and plan.
    exq::reports::ComandoSql MontaRelatorio() const;
    // The sums over exactly the list's rows: by type and plan, and by plan.
    exq::reports::ComandoSql MontaResumo() const;
    exq::reports::ComandoSql MontaResumo2() const;

    // The captions of the regionals and providing branches ticked.
    QString Regional;
    QString Filial;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("FalecidosSinteticoFilial.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    void MontaFiliais();
    // The list's statement without its order, as the sums wrap it.
    exq::reports::ComandoSql Detalhe(const QString& fim) const;

    QList<int> idRegional;
    QList<int> idFilialPrestadora;
    QList<int> idFilialRecebedora;
    QList<int> idTiposOS;
    QList<int> idTipoReligiao;
    QList<int> idServicos;
};
