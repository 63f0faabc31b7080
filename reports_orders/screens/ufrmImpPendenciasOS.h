#pragma once

#include "core/frames/ReportScreen.h"

#include <QList>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace exq {
class CheckList;
class MaskedEdit;
} // namespace exq

// "Pendências de OS": the orders of a period holding components or sub-components of a stock
// item not yet written off (no stock movement), each with its status; a double click lists an
// order's pending items. The list is printed as it was last built.
class TfrmImpPendenciasOS : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpPendenciasOS(QWidget* parent = nullptr);

    // The list's columns.
    enum Coluna { Filial, CodOS, DtOS, Status };

    exq::MaskedEdit* edtInicial;
    exq::MaskedEdit* edtFinal;
    exq::CheckList* clbRegional;
    exq::CheckList* clbFilialAdm;
    exq::CheckList* clbFilial;
    QPushButton* btnVisualizar;
    QPushButton* btnImprimir;
    QTabWidget* PC;
    QTreeWidget* LSV;
    QLabel* lblOS;
    QTreeWidget* LSVItens;
    QPushButton* btnVoltar;

    void btnVisualizarClick();
    void btnImprimirClick();
    void btnVoltarClick();
    // The pending items of the row's order, on the second tab.
    void LSVDblClick(QTreeWidgetItem* linha);

    exq::reports::ComandoSql MontaRelatorio() const;
    exq::reports::ComandoSql MontaItens(int idOS) const;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override { return QStringLiteral("OSPendenteBaixaItem.fr3"); }
    // The statement of the list last built.
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MontaRegional();
    void MontaFilialAdm();
    void MontaFilial();
    void MudaDeAba(int aba);
    void MostraAba(int aba);

    // The keys ticked in the three lists, taken when they are ticked and at each run.
    QList<int> idRegionais;
    QList<int> idFiliaisAdm;
    QList<int> idFiliais;
    // The list last built, its period and its number of orders: "Imprimir" prints those.
    exq::reports::ComandoSql relatorio_;
    QString periodo_;
    int ordens_ = 0;
    int aba_ = 0;
    bool trocandoAba_ = false;
    QList<QFrame*> paineis_;
};
