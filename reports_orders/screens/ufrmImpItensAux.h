#pragma once

#include "core/frames/ReportScreen.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
} // namespace exq

// "Relatórios de Itens Auxiliares": the auxiliary items lent with the orders of a period, with
// the count per item, for the regionals, administrative branches and branches of the signed-in
// user's stock places and the chosen order types.
class TfrmImpItensAux : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpItensAux(QWidget* parent = nullptr);

    exq::MaskedEdit* medtEdtDtIni;
    exq::MaskedEdit* medtEdtDtFim;
    exq::CheckList* clbRegionais;
    QCheckBox* chbRegionais;
    exq::CheckList* clbFiliaisAdm;
    QCheckBox* chkFilialAdm;
    exq::CheckList* clbFiliais;
    QCheckBox* chbFiliais;
    exq::CheckList* clbTiposdeOS;
    QCheckBox* chbTiposDeOS;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    // Takes the ticked keys and texts of the lists for the next statements.
    void ColetaFiltros() override;
    // The statements of a run, from the filters collected.
    exq::reports::ComandoSql MontaItens() const;
    exq::reports::ComandoSql MontaResumo() const;

    // The keys of the ticked regionals, branches, administrative branches and order types.
    QList<int> Regionais;
    QList<int> Filiais;
    QList<int> FiliaisAdm;
    QList<int> TipoOS;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ItensAux.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    void MontaRegionais();
    void MontaFiliaisAdm();
    void MontaFiliais();
    void MontaTiposDeOS();
    // A list refilled by a cascade, every item ticked again.
    static void MarcaTodos(exq::CheckList* lista, bool marcados);
    // The conditions both statements share.
    exq::reports::ReportFilter Filtros() const;

    // The texts of the ticked items, for the captions.
    QStringList textosRegionais_;
    QStringList textosFiliais_;
    QStringList textosTipos_;
};
