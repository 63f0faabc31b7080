#pragma once

#include "core/frames/ReportScreen.h"

#include <QList>
#include <QString>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace exq {
class CheckList;
class MaskedEdit;
class QueryCombo;
} // namespace exq

// "Serviços por Dia": the orders of each day of a period, zeros included, with the orders
// opened or buried that day, and the orders counted by month for a chart.
class TfrmImpServicoDiario : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpServicoDiario(QWidget* parent = nullptr);

    exq::MaskedEdit* EdtDtIni;
    exq::MaskedEdit* EdtDtFim;
    exq::QueryCombo* cbbCmbCoordenador;
    exq::QueryCombo* cbbCmbEmpresa;
    exq::QueryCombo* cbbCmbRegional;
    exq::CheckList* clbPrestadora;
    exq::CheckList* clbRecebedora;
    QCheckBox* chkPrestadora;
    QCheckBox* chkRecebedora;
    exq::CheckList* lstTipoOS;
    exq::QueryCombo* CmbCausaDeMorte;
    QCheckBox* chkMembrosOS;
    QCheckBox* chkOSConvencional;
    QRadioButton* rbPrestadora;
    QRadioButton* rbRecebedora;
    QPushButton* Button1;

    void Button1Click();
    // The providing branches under the chosen coordinator, company and regional, unticked.
    void MontaFilialCadastro();

    void ColetaFiltros() override;
    // One row per day: its orders, and those opened or buried on it.
    exq::reports::ComandoSql MontaRelatorio() const;
    // The orders by year and month, the place filters on the providing branch.
    exq::reports::ComandoSql MontaRelatorioGrafico() const;

    // 1 both kinds of order, 2 members' only, 3 conventional only.
    int idMembro = 1;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("ServicoDiario.fr3"); }
    bool ConfereFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    // The day set's conditions on the orders aliased OS, FC and FD (`sufixo` "2" for the count
    // of the orders opened or buried); `agrupa` names the branch the place combos test.
    exq::reports::ReportFilter Filtros(const QString& prefixo, const QString& sufixo, const QString& agrupa,
                                       bool comTipos) const;

    QList<int> idFilialPrestadora;
    QList<int> idFilialRecebedora;
    QList<int> idTipoOS;
};
