#pragma once

#include "core/frames/ReportScreen.h"

#include <QList>
#include <QString>

class QCheckBox;
class QPushButton;

namespace exq {
class CheckList;
class MaskedEdit;
class RadioGroup;
} // namespace exq

// "Relatório de Falecidos": the deceased of the service orders of a period, one
// row per service line of each order, with the count of service lines per
// service.
class TfrmImpFalecidos : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpFalecidos(QWidget* parent = nullptr);

    exq::MaskedEdit* EdtDtIni;
    exq::MaskedEdit* EdtDtFim;
    QCheckBox* chbFiltrarPorHora;
    exq::MaskedEdit* EdtHrInicio;
    exq::MaskedEdit* EdtHrFim;
    exq::RadioGroup* rdgTipoAtendimento;
    exq::CheckList* lstTipoOS;
    exq::CheckList* lstReligiao;
    exq::CheckList* lstPrestadora;
    exq::CheckList* lstRecebedora;
    exq::CheckList* lstServicoPrestado;
    exq::RadioGroup* rgTipo;
    QCheckBox* chkSeguradora;
    QPushButton* btnImprimir;

    void btnImprimirClick();
    void chbFiltrarPorHoraClick();

    // Takes the ticked keys of the check lists and the hour switch for the next
    // statements.
    void ColetaFiltros() override;
    // The statements of a run, from the filters collected.
    exq::reports::ComandoSql MontaRelatorio() const;
    exq::reports::ComandoSql MontaResumoServico() const;

    // The caption of the provider branches that reaches the report as "Filial".
    QString Filial;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("Falecidos.fr3"); }
    bool ConfereFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;

private:
    void MontaFilialPrestadora();
    void MontaFilialRecebedora();
    void MontaServicoPrestado();
    void MontaReligiao();
    void MontaTipoOS();
    // The conditions both statements share.
    exq::reports::ReportFilter Filtros() const;

    // The ticked keys of the check lists, collected at each run.
    QList<int> idFilialPrestadora;
    QList<int> idFilialRecebedora;
    QList<int> idServicoOS;
    QList<int> idTipoOS;
    QList<int> idTipoReligiao;
    bool porHora = false;
};
