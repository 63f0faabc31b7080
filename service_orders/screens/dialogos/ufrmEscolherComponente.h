#pragma once

// "Escolha de Componente": one catalog component for an order, a sale or a budget, with its
// quantity, discount, free value and seller; the discount is pre-filled or capped by the
// component's discount rules (service_orders/RegraDescontoComponente.h). Writes nothing.
#include "core/ufrmSimples.h"
#include "service_orders/MontaComponente.h"
#include "service_orders/Public.h"
#include "service_orders/RegraDescontoComponente.h"

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class TIntegerEdt;
namespace exq {
class MoneyEdit;
}

namespace exq::service_orders {

class ModeloComponentes;

class TfrmEscolherComponente : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEscolherComponente(QWidget* parent = nullptr);
    ~TfrmEscolherComponente() override;

    // Inputs, set before showing.
    PedidoComponente Pedido;

    // Results after OK (with the controls' values).
    int idComponente = 0;
    int idUsuarioCadastro = 0;
    exq::Money vlComissao;
    int idEmpresaParceira = 0;
    // The chosen component's row; nullptr when the list is empty.
    const LinhaComponente* qry() const;
    ComponenteEscolhido Resultado() const;

    // Working fields.
    desconto::Estado Estado;
    bool Permissao = false;
    int idComponentePacote = 0;

    QWidget* pnlEmpresa;
    QComboBox* cbbEmpresaParceira;
    QComboBox* cmbComponente;
    QPushButton* btnBuscar;
    TIntegerEdt* edtQuantidade;
    QLabel* lblDesconto;
    exq::MoneyEdit* EdtVlDesconto;
    QLabel* lblValorLivre;
    exq::MoneyEdit* EdtValorLivre;
    QComboBox* cmbUsuario;
    QPushButton* btnOK;
    QPushButton* btnCancelar;

    void MontaComponente();
    void MontaUsuario();
    void MontaEmpresaParceira();
    void cmbComponenteChange();
    void btnBuscarClick();
    void btnOKClick();
    void btnCancelarClick();

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void edtQuantidadeChange();
    void EdtVlDescontoChange();
    void aplicaEdicao();
    bool podeCancelar();
    desconto::Fontes fontes(const LinhaComponente& l) const;
    desconto::Contexto contexto(const LinhaComponente& l) const;

    std::vector<ItemComponente> linhas_;
    FiltroComponentes filtro_;
    std::optional<LinhaComponente> escolhido_; // the chosen component's discount sources
    ModeloComponentes* modelo_;
    int QtdComponenteCorpoPresente = 0;
    bool cerimonialAniversario_ = false;
    bool ajustando_ = false;
};

} // namespace exq::service_orders
