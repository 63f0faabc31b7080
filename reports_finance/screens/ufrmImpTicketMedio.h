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

// "Relatório de Ticket Médio": for the deaths of a period (member orders by the order's date),
// each order with what it billed and what was paid, and the average ticket (billed per order)
// with the share of orders that sold something, ranked by the attendant's administrative branch
// and by attendant, and summed per regional and per day.
class TfrmImpTicketMedio : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpTicketMedio(QWidget* parent = nullptr);

    // "Tipo Relatório".
    enum Tipo { Tudo = 0, Analitico = 1, Resumo = 2 };

    exq::CheckList* clbEmpresa;
    exq::CheckList* clbRegional;
    exq::CheckList* clbFilialAdmP;
    exq::CheckList* clbFilialAdmR;
    exq::CheckList* clbTipoOS;
    exq::CheckList* clbCausaMorte;
    exq::CheckList* clbAtendente;
    QCheckBox* chkEmpresa;
    QCheckBox* chkRegional;
    QCheckBox* chkFilialAdmAtendente;
    QCheckBox* chkFilialAdmAtendimento;
    QCheckBox* chkTodosTIpo;
    QCheckBox* chkCausaMorte;
    QCheckBox* chkMarcaTodosAtendente;
    exq::RadioGroup* rgFiltroOS;
    exq::RadioGroup* RgTipo;
    exq::MaskedEdit* medtDtIni;
    exq::MaskedEdit* medtDtFim;
    QPushButton* btnVisualizar;

    void btnVisualizarClick();

    void ColetaFiltros() override;
    // The statements of a run, from the filters collected. The detail lists each order with its
    // payment methods; the groupings read it without them.
    exq::reports::ComandoSql MontaRelatorio() const;
    exq::reports::ComandoSql MontaRankingFilial() const;
    exq::reports::ComandoSql MontaRankingAtendente() const;
    exq::reports::ComandoSql MontaResumoRegional() const;
    exq::reports::ComandoSql MontaResumoDiario() const;

    // The captions of the run: "TODAS AS ..." when nothing or everything is ticked (the keys
    // still restrict), else the ticked names.
    QString Empresa, Regional, FilialAdmAtendente, FilialAdmAtendimento;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("TicketMedio.fr3"); }
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    void OcultaPaginas(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;

private:
    void MontaListas();
    exq::reports::ComandoSql OrdensDoPeriodo(const QString& sufixo) const;
    exq::reports::ComandoSql Detalhe(bool comFormas) const;
    // One grouping of the detail: its key columns (as selected), grouping and order.
    exq::reports::ComandoSql Agrupa(const QString& chaves, const QString& agrupamento, const QString& ordem) const;

    QList<int> idEmpresa, idRegional, idFilialAdmP, idFilialAdmR, idTiposOS, idCausaMorte, idAtendente;
    int tipoDaRun = Tudo;
};
