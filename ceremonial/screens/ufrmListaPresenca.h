#pragma once

// "Lista de Presença": finds an order by its number, its deceased's name or its contract, and
// previews the visitors of every room its wake occupied ("Visualizar").
#include "core/frames/ReportScreen.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TQueryLista;

class TfrmListaPresenca : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmListaPresenca(QWidget* parent = nullptr);

    QComboBox* cmbLocalizaPor = nullptr;
    QLineEdit* EdtTextoLocaliza = nullptr;
    QPushButton* BtnLocaliza = nullptr;
    QPushButton* BtnOK = nullptr;
    QTableView* dbg = nullptr;
    TQueryLista* qry = nullptr;

    void Localiza();
    void BtnLocalizaClick();
    // "Visualizar", Enter in the grid and a double click on it.
    void BtnOKClick();
    void dbgDblClick();
    void montaRelatorio(int idOS);
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void PrimeiraExibicao() override;
    QString Modelo() const override;
    bool ConfereFiltros() override;
    QList<Consulta> MontaConsultas() override;
    void DefineVariaveis(exq::report::Report& relatorio) override;
    QList<exq::report::ExportFormat> FormatosDeExportacao() const override;

private:
    // The order whose visitors the next run prints.
    int idOSDoRelatorio_ = 0;
};
