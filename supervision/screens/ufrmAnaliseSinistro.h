#pragma once

// "Ordens de Serviço em Análise": the claim desk's list of the insured orders sent for claim
// analysis, of the branches the user sees, oldest update first. The desk filters it, opens an
// order in "Cadastro de Ordens de Serviço", reviews the order's claim documents in "Arquivo"
// (approving or rejecting each) and records a new claim status with a description, which also
// writes the status's history.
#include "core/ufrmSimples.h"

#include <QString>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TIntegerEdt;
namespace exq {
class MaskedEdit;
}

class TfrmAnaliseSinistro : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmAnaliseSinistro(QWidget* parent = nullptr);

    // "Revisar OS" and "Atendimento".
    static constexpr qint64 kDireitoRevisarOS = 114000083;
    static constexpr qint64 kDireitoAtendimento = 114000084;
    // The window's height while browsing and while working on one order.
    static constexpr int kAlturaLista = 435;
    static constexpr int kAlturaAtendimento = 625;

    // The list's columns: the six shown, then the order's key and the status (hidden).
    enum Coluna { Solicitacao, OS, Falecido, DataOS, Falecimento, Descricao, ColunaIdOS, ColunaIdStatus };

    // The legend's caption of a claim status (1 to 8); empty for any other.
    static QString Legenda(int idStatus);
    // The status an option of "Opções de Atendimento" records (0 none chosen): "Com Pendência"
    // 4, "Na Seguradora" 3, "Cartão Enviado" 6, "Seguro Pago" 2, "Encerrado" 8.
    static int StatusDaOpcao(int opcao);

    QComboBox* cbbStatus = nullptr;
    QComboBox* cbbRegional = nullptr;
    QComboBox* cbbFilial = nullptr;
    TIntegerEdt* edtCodOs = nullptr;
    QLineEdit* edtNome = nullptr;
    exq::MaskedEdit* edtDtIni = nullptr;
    exq::MaskedEdit* edtDtFim = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnAtendimento = nullptr;
    QPushButton* btnAbrirOS = nullptr;
    QTreeWidget* lvAnalise = nullptr;
    QWidget* pnlLegenda = nullptr;
    QWidget* pnlAtendimento = nullptr;
    QLabel* lblOS = nullptr;
    QGroupBox* rgOpcoes = nullptr;
    QButtonGroup* opcoes = nullptr; // the options by index, 0 to 4 in the order shown
    QPlainTextEdit* edtObs = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnAnexos = nullptr;

    void MontaCbbStatus();
    void MontaCbbRegional();
    void MontaCbbFilial();
    // Rebuilds the list from the filters; dates are checked by "Atualizar" first.
    void MontaLista();
    void cbbRegionalChange();
    void btnAtualizarClick();
    void btnAtendimentoClick();
    void btnGravarClick();
    void btnAnexosClick();
    void btnAbrirOSClick();

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    // The row worked on or selected; nullptr when there is none.
    QTreeWidgetItem* Selecionada() const;
    // Back to browsing: the panel hidden, no row selected, the list enabled.
    void FechaAtendimento();
    void AjustaAltura(int altura);
};
