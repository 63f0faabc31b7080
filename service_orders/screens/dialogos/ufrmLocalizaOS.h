#pragma once

// "Localizar Ordem de Serviço": finds an order (or a sale) by one of six criteria. The
// instalment-reversal, sale and agreement screens show it modally and read the chosen row from
// `qry` after OK (exq::service_orders::LocalizaOS in Public.h does that for them); the two
// printing screens derive from it and print the chosen order.
#include "core/ufrmSimples.h"

#include <QComboBox>

#include <optional>
#include <utility>

class QHBoxLayout;
class QPushButton;
class QTableView;
class TQueryLista;

namespace exq {
class MaskedEdit;
class RadioGroup;
namespace frames {
class ListaEmEtapas;
} // namespace frames
namespace service_orders {
struct BuscaLocalizaOS;
struct ConsultaLocalizaOS;
} // namespace service_orders
} // namespace exq

class TfrmLocalizaOS : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmLocalizaOS(QWidget* parent = nullptr);

    exq::RadioGroup* rgExequorio = nullptr; // "OS" (0) or "Venda" (1)
    QComboBox* cmbLocalizaPor = nullptr;
    exq::MaskedEdit* EdtTextoLocaliza = nullptr;
    QTableView* dbg = nullptr;
    TQueryLista* qry = nullptr;
    // Reads qry in two steps: the grid shows the first page, the rest follows when idle.
    exq::frames::ListaEmEtapas* etapas = nullptr;
    QPushButton* BtnLocaliza = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancelar = nullptr;

    // Runs the search of the chosen mode and item with the typed text.
    void Localiza();
    void BtnLocalizaClick();
    // "OK", Enter in the grid, a double click: closes with OK when there are rows.
    virtual void BtnOKClick();
    void BtnCancelarClick();
    void cmbLocalizaPorChange();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
    // The sale mode is chosen.
    bool ModoVenda() const;
    // The row of "OK" and "Cancelar": a printing screen adds its own controls to it.
    QHBoxLayout* botoes = nullptr;
    // Only orders that have a debt agreement (the agreements' own search).
    bool somenteComAcordo = false;

private:
    // Shows the list `consulta` reads for `busca`, or says that it found nothing.
    void MostraLista(const exq::service_orders::BuscaLocalizaOS& busca,
                     exq::service_orders::ConsultaLocalizaOS consulta);
    // Titles the columns, hides the key and sets the widths.
    void AjustaGrade();
    // The model's columns (SqlGridModel::columnsVersion) and the mode the captions were set for.
    std::optional<std::pair<quint64, bool>> titulada_;
};
