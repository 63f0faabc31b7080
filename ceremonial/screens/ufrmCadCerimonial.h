#pragma once

#include "core/frames/ufrmCad_SPMestreDetalhe.h"
#include "platform/db/Money.h"

#include <QComboBox>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
namespace exq {
class MoneyEdit;
}

// The component list of a ceremonial: it tells the screen before it drops down, and the screen
// may keep it closed.
class TComboComponenteCerimonial : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> AoAbrir;
    void showPopup() override;
};

// "Cadastro de Cerimonial": the ceremonial of one component of a service order or of a sale,
// with the ceremonialists who worked it and their commission, each written at once on the second
// tab. A user sees the ceremonials he registered and those of the branches whose service
// management names him (all of them with the right to see every ceremonial). The order or sale is
// picked in its own screen; only components with commissions configured are offered.
class TfrmCadCerimonial : public TfrmCad_SPMestreDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadCerimonial(QWidget* parent = nullptr);

    static constexpr qint64 kDireitoTodosOsCerimoniais = 113052130;
    static constexpr qint64 kDireitoPessoa = 102022000;

    // "Dados"
    QRadioButton* rbOS = nullptr;
    QRadioButton* rbVenda = nullptr;
    QWidget* rgTipo = nullptr;
    QLabel* lblNumero = nullptr;
    QLineEdit* EdtNumero = nullptr;
    QLineEdit* edtDt = nullptr;
    TComboComponenteCerimonial* cmbComponente = nullptr;
    exq::MoneyEdit* fltdtGrafica = nullptr;
    exq::MoneyEdit* fltdtRozorizevuzi = nullptr;
    exq::MoneyEdit* fltdtAdornos = nullptr;
    exq::MoneyEdit* fltdtDeslPadre = nullptr;
    exq::MoneyEdit* fltdtOutros = nullptr;
    QWidget* pnlVenda = nullptr;
    QLabel* lblNmFilialVenda = nullptr;
    // "Cerimonialistas"
    QWidget* TabSheet1 = nullptr;
    QLineEdit* EdtPessoa = nullptr;
    exq::MoneyEdit* vlComissao = nullptr;
    QCheckBox* chkNaoComissionado = nullptr;
    QPushButton* btnAdicionar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QTreeWidget* lsvCerimonialistas = nullptr;

    int idOS = 0;
    int idVenda = 0;
    int idFilial = 0;
    QString Data;
    int idCerimonialista = 0;
    exq::Money Comissao;
    bool flComissionamentoLive = false;

    bool EhVenda() const;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    void MontaOS();
    void MontaVenda();
    void MontaComponente();
    void MontaCerimonialista();
    void MontaDetalhes(int idComponente, int idDoCerimonialista);

    void rgTipoClick();
    void EdtNumeroRightButtonClick();
    void cmbComponenteDropDown();
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbtGravaClick() override;
    void TabSheet1Show();
    void EdtPessoaRightButtonClick();
    void chkNaoComissionadoClick();
    void btnAdicionarClick();
    void btnExcluirClick();

private:
    void LimpaCerimonialistaEscolhido();
    void HabilitaEscolhaDaOrigem(bool habilita);
    bool ValidaGravacao();
    void GravaEMantemOrigem();
    int ComponenteEscolhido() const;
};
