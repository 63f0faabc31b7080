#pragma once

// "Cadastro de Oçamento": a budget for a person not yet registered as deceased, the holder or a
// dependant of a plan contract or a private client. The tab "Orçamento" holds the person, the
// contract and the requester, with the totals; the plan credit of the order type the contract
// would give and the credit of its fee services are worked out when the person is chosen and
// written at every save. The tab "Componentes" (its controller, AbaComponentesOrcamento) lists
// and changes the budget's lines once it is saved.
#include "core/frames/ufrmCad_SPMestreDetalhe.h"
#include "platform/db/Money.h"

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class AbaComponentesOrcamento;
namespace exq::db {
class StoredProc;
}

class TfrmCadOrcamento : public TfrmCad_SPMestreDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadOrcamento(QWidget* parent = nullptr);

    static constexpr qint64 kDireitoOrcamento = 114000060;
    // The newest active budgets listed when the screen opens.
    static constexpr int kLinhasDaLista = 25;

    // --- tab "Orçamento" ---
    QGroupBox* grpDados = nullptr;
    QLineEdit* edtNmFalecido = nullptr;
    QLineEdit* edtCPFFalecido = nullptr;
    QLineEdit* edtDtNascimentoFalecido = nullptr;
    QToolButton* btnLocalizaFalecido = nullptr;
    QToolButton* btnLimpaFalecido = nullptr;
    QLineEdit* edtContrato = nullptr;
    QToolButton* btnLocalizaContrato = nullptr;
    QToolButton* btnLimpaContrato = nullptr;
    QLineEdit* edtNmSolicitante = nullptr;
    QLineEdit* edtCPFSolicitante = nullptr;
    QLineEdit* edtDtNascimentoSolicitante = nullptr;
    QToolButton* btnLocalizaSolicitante = nullptr;
    QToolButton* btnLimpaSolicitante = nullptr;
    QGroupBox* pnlTotais = nullptr;
    QLabel* lblSubTotal = nullptr;
    QLabel* lblCredito = nullptr;
    QLabel* lblCreditoTaxa = nullptr;
    QLabel* lblTotal = nullptr;

    // --- tab "Componentes" ---
    AbaComponentesOrcamento* Componentes = nullptr;

    // --- the budget being shown or edited ---
    int idPessoaFalecida = 0;
    int idPessoaSolicitante = 0;
    int idContrato = 0;
    int cdContrato = 0;
    // The contract's number as stored, which the contract's rules read: a number written with
    // leading zeros keeps them.
    QString nrContrato{};
    int idTipoOS = 0;
    QString idServicos{}; // the contract's plan services, comma-separated
    bool titularFalecido = false;
    bool flAssociado = false;
    exq::Money vlCreditoTaxaDoExequorio{};
    exq::Money vlSubTotal{};
    exq::Money vlDesconto{};
    exq::Money vlTotal{};
    exq::Money valorTotalOS{};
    exq::Money vlCredito{};
    int qtdFaturasVencidas = 0;
    int qtdMesesVencidos = 0;

    // --- frame hooks ---
    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void tbtIncluiClick() override;
    void tbtGravaClick() override;

    // --- the person, the contract and the requester ---
    void btnLocalizaFalecidoClick();
    void btnLimpaFalecidoClick();
    void btnLocalizaContratoClick();
    void btnLimpaContratoClick();
    void btnLocalizaSolicitanteClick();
    void btnLimpaSolicitanteClick();

    // The contract's plan services (idServicos).
    void CarregaServicosDoContrato();
    // The sub-total of the budget's lines and the four labels.
    void CalculaTotais();
    // The budget as stored: the list on its key, its fields, credits and lines.
    void RecarregaOrcamento();

protected:
    void FormShow() override;
    // The two credits are written with the budget, in the save's transaction.
    void AposGravar() override;

private:
    // The five values the insert and the update take.
    void Parametros(exq::db::StoredProc& sp) const;
    // The person chosen with the contract: the order type and the credits, or the error.
    void EscolheDoContrato();
    void EscolheSemContrato();
    bool JaFalecida(int idPessoa) const;
    void PreenchePessoa(int idPessoa, QLineEdit* nome, QLineEdit* cpf, QLineEdit* nascimento);
    void AvisaFaturasAbertas();
    void ZeraCreditos();
    void GravaCreditos();
};
