#pragma once

// The first tab, "Ordem de Servico": the order's date, type, contract, number and status, the
// guarantor, the kinds of order, the intermediary, the kind of attendance, the two
// observations, the certificate file and the donation's justification.
#include "core/uClasses.h"
#include "service_orders/EstadoOS.h"

#include <QObject>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QWidget;
class TQueryLista;

namespace exq {
class MaskedEdit;
class QueryCombo;
class RadioGroup;
} // namespace exq

namespace exq::service_orders {

class AbaOrdemServico : public QObject {
    Q_OBJECT
public:
    AbaOrdemServico(QWidget* pagina, TEstadoOS& estado);

    exq::MaskedEdit* EdtDtOS = nullptr;
    exq::MaskedEdit* EdtHrOS = nullptr;
    QLabel* lblDtOS = nullptr;
    QLabel* lblHrOS = nullptr;
    QLabel* LblTipoOS1 = nullptr;
    exq::QueryCombo* cmbTipoOS = nullptr;
    QLineEdit* EdtVlCredito = nullptr;
    QLabel* lblCdContrato = nullptr;
    QLineEdit* edtCdContrato = nullptr;
    QLineEdit* EdtCdOS = nullptr;
    QLineEdit* edtNotaFiscal = nullptr;
    QLineEdit* EdtStatusOS = nullptr;
    QLineEdit* EdtVlDesconto = nullptr;
    QLineEdit* edtVlCreditoTaxaDoExequorio = nullptr;
    QLineEdit* edtNmAvalista = nullptr;
    QLineEdit* edtCPFAvalista = nullptr;
    QLineEdit* edtRGAvalista = nullptr;
    QPushButton* btnAvalista = nullptr;
    QPushButton* btnLimpaAvalista = nullptr;
    QCheckBox* chbFlAssociado = nullptr;
    QCheckBox* chkOsForaAtuacao = nullptr;
    QCheckBox* chkOSTerceirizada = nullptr;
    QCheckBox* chkTrasladoAereo = nullptr;
    QLabel* lblIntermediador = nullptr;
    exq::QueryCombo* cbbIntermediador = nullptr;
    exq::RadioGroup* rgTipoAtendimento = nullptr;
    QPlainTextEdit* edtDsComentario = nullptr;
    QTreeWidget* LsvObservacao = nullptr;
    QPushButton* btnNovaObservacao = nullptr;
    QLineEdit* edtArquivo = nullptr;
    QPushButton* btnArquivo = nullptr;
    QLabel* lblJustificativa = nullptr;
    QPlainTextEdit* mmoJustificativa = nullptr;
    QLabel* lblAtendente = nullptr;
    QLabel* lblFilialPrestadora = nullptr;
    QLabel* lblFilialRecebedora = nullptr;

    // The stored order's fields of this tab from the list's current row.
    void Carrega(const TQueryLista& qry);
    // A new order: the date and time of the server, no kind of attendance, nothing else.
    void PreparaInclusao();

    // The order types: active ones only while inserting; the plan member's types or the others;
    // without the right to choose it, a plan member's order starts on a prompt.
    void MontaTiposOS(TOperacao op);
    // The type, its box and caption by the screen's state and the right to choose the type.
    void ConfiguraTipoOS(TOperacao op);
    // What choosing a type does here: the contract number and the credit for the kind of
    // order; the donation's justification for type 7.
    void cmbTipoOSClick();
    // The contract's branch when a number is typed, else the user's.
    void DefineFilialDestino(int idFilialUsuario);
    void MontaIntermediadores();
    // The intermediary list and its label show only for an order outside the area.
    void chkOsForaAtuacaoClick();
    void MontaObservacoes(int idOS);
    // The branch captions; a branch that is not found leaves its caption empty.
    void MostraFiliais(bool exigePrestadora);
    // The text of the selected type (the other tabs' captions show it).
    QString TipoEscolhido() const;

private:
    TEstadoOS& E;
};

} // namespace exq::service_orders
