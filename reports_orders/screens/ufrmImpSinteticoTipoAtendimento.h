#pragma once

#include "reports_orders/screens/ufrmImpPAI.h"

#include <QList>
#include <QString>
#include <QTime>

class QCheckBox;
class QTreeWidget;

namespace exq {
class CheckList;
class MaskedEdit;
class RadioGroup;
} // namespace exq

// "Sintético - Tipo de Atendimento": per branch the user may see, the orders of a period
// attended in person and by telephone, with their totals, and the list in a workbook.
class TfrmTipoAtendimentoSintetico : public TfrmImpPAI {
    Q_OBJECT
public:
    explicit TfrmTipoAtendimentoSintetico(QWidget* parent = nullptr);

    exq::MaskedEdit* edtIni;
    exq::MaskedEdit* edtFim;
    exq::RadioGroup* rgTipo;
    QCheckBox* chkHora;
    exq::MaskedEdit* edtHoraIni;
    exq::MaskedEdit* edtHoraFim;
    exq::CheckList* clbRegional;
    exq::CheckList* clbFilialAdm;
    exq::CheckList* clbFilial;
    exq::CheckList* clbTipoOS;
    QCheckBox* chkTodosRegional;
    QCheckBox* chkTodosFilialAdm;
    QCheckBox* chkTodosFilial;
    QCheckBox* chktodosTipos;
    QTreeWidget* lsvResultado;
    QPushButton* btnExcel;

    void btnVisualizarClick() override;
    // The workbook of the list; its path, or empty when none was written.
    QString btnExcelClick();
    void chkHoraClick();

    // The statement of the list, from the filters collected at the last run.
    exq::reports::ComandoSql MontaLista() const;

    // Takes the filters for the next statements.
    void ColetaFiltros() override;

protected:
    void PrimeiraExibicao() override;

private:
    void MontaRegional();
    void MontaFilialAdm();
    void MontaFilial();
    void MontaTipoOS();
    // The counts of the filters' orders; false when the user cancelled the reading.
    bool PreencheLista();

    QList<int> idRegional;
    QList<int> idFilialAdm;
    QList<int> idFilial;
    QList<int> idTipoOS;
    bool porHora = false;
    QTime horaIni;
    QTime horaFim;
};
