#pragma once

#include "core/frames/ReportScreen.h"

#include <QList>

class QCheckBox;
class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
} // namespace exq

// "Lista Falecido": the deceased of the conventional service orders of a period, for the
// ceremonial team, by order type, religion, regional and receiving branch.
class TfrmImpFalecidoCerimonial : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpFalecidoCerimonial(QWidget* parent = nullptr);

    exq::MaskedEdit* EdtDtIni;
    exq::MaskedEdit* EdtDtFim;
    exq::CheckList* clbTipo;
    exq::CheckList* clbReligiao;
    exq::CheckList* clbRegional;
    exq::CheckList* clbFilial;
    QCheckBox* chkTipo;
    QCheckBox* chkReligiao;
    QCheckBox* chkRegional;
    QCheckBox* chkFilial;
    QPushButton* btnImprimir;

    void btnImprimirClick();

    void ColetaFiltros() override;
    // The statement of a run, from the filters collected.
    exq::reports::ComandoSql MontaRelatorio() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("FalecidosCerimonial.fr3"); }
    QList<Consulta> MontaConsultas() override;

private:
    void MontaTipoOS();
    void MontaReligiao();
    void MontaRegional();
    void MontaFilial();

    // The ticked keys, collected at each run (the regionals also when ticked, for the branches).
    QList<int> idTipo;
    QList<int> idReligiao;
    QList<int> idRegional;
    QList<int> idFilial;
};
