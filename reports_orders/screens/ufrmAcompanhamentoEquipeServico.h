#pragma once

#include "core/frames/ReportScreen.h"
#include "core/widgets/ListViewSort.h"

#include <QString>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace exq {
class MaskedEdit;
class QueryCombo;
class RadioGroup;
} // namespace exq
namespace exq::reports {
class CascataDeFiliais;
}

// "Acompanhamento da Equipe de Serviço": the services rendered in a period in which one team
// member took part, as executor or assistant, or whose order the member registered as
// attendant; listed on the screen, sorted by any column and printed. A double click opens the
// order in the order screen.
class TfrmAcompanhamentoEquipeServico : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmAcompanhamentoEquipeServico(QWidget* parent = nullptr);

    // The list's columns.
    enum Coluna { DataOS, CodOS, FilialRecebedora, FilialPrestadora, Servico, DtInicio, DtFim };
    // The right that opens the order screen.
    static constexpr qint64 kDireitoOrdens = 103110000;

    exq::QueryCombo* cmbExecutante;
    exq::MaskedEdit* edtDtIni;
    exq::MaskedEdit* edtDtFim;
    exq::QueryCombo* CmbRegional;
    exq::QueryCombo* cmbFilialPrestadora;
    exq::QueryCombo* cmbFilialRecebedora;
    exq::RadioGroup* rbFiltroData;
    QPushButton* btnAtualizarLista;
    QPushButton* btnImprimir;
    QTreeWidget* LSV;

    void btnAtualizarListaClick();
    void btnImprimirClick();
    // Opens the row's order in the order screen, for a user who may open it.
    void LSVDblClick(QTreeWidgetItem* linha);

    void ColetaFiltros() override;
    exq::reports::ComandoSql MontaQry() const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("AcompanhamentoEquipeServico.fr3"); }
    bool ConfereFiltros() override;
    // The list's statement, for the report.
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    exq::report::ExportSettings ConfiguracaoDeExportacao() const override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The list from the statement's rows.
    void PreencheLista(exq::report::Dataset& lidas);

    exq::reports::CascataDeFiliais* lugares_ = nullptr;
    exq::ListViewSortState OrdenarPelaColuna;
    // Collected at each run.
    int carreira_ = 0;
    int regional_ = 0;
    int prestadora_ = 0;
    int recebedora_ = 0;
    bool pelaDataDaOS_ = false;
};
