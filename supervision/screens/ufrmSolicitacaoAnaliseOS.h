#pragma once

// "Solicitações de Análises de OS's": the superintendency's queue of the requests to analyse
// out-of-area orders. The list is filtered by what happened to the requests (or by an order's
// number), region, branch and request day; a ticked request is decided with one of five options
// and an observation, reopened, or audited once granted; a double click shows the order's
// contract, components, invoices and files before deciding.
#include "core/ufrmSimples.h"

#include <QString>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace exq {
class MaskedEdit;
}

class TfrmSolicitacaoAnaliseOS : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmSolicitacaoAnaliseOS(QWidget* parent = nullptr);

    // The filters of cbbFiltrarPor, in its order.
    enum Filtro { NaoAtendidas, Atendidas, Rejeitadas, NaoAuditadas, Auditadas, PorOS };
    // The list's columns.
    enum Coluna {
        DtSolicitacao,
        DtAtendida,
        Contrato,
        NumeroOS,
        TipoOS,
        DtOS,
        DtFalecimento,
        Falecido,
        StatusAnalise,
        Usuario,
        FilialUsuario,
        StatusFinanceiro
    };
    // The client heights with the decision panel collapsed and shown.
    static constexpr int kAlturaLista = 416;
    static constexpr int kAlturaAtendimento = 598;

    // The status an option of "Opções de Atendimento" decides (0 to 4 in the order shown);
    // 0 for no option.
    static int StatusDaOpcao(int opcao);
    // The legend's caption of a status; empty for one without an icon of its own.
    static QString Legenda(int idStatus);

    QComboBox* cbbFiltrarPor = nullptr;
    QComboBox* cbbRegional = nullptr;
    QComboBox* cbbFilial = nullptr;
    QLabel* lblData = nullptr;
    exq::MaskedEdit* edtDtIni = nullptr;
    QLabel* lblAte = nullptr;
    exq::MaskedEdit* edtDtFim = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QTreeWidget* LSV = nullptr;
    QWidget* pnlLegenda = nullptr;
    QPushButton* btnMensagens = nullptr;
    QGroupBox* rgOpcoes = nullptr;
    QButtonGroup* opcoes = nullptr; // the options by index, 0 to 4 in the order shown
    QLabel* lblObs = nullptr;
    QPlainTextEdit* edtObs = nullptr;
    QPushButton* btnFinaliza = nullptr;
    QPushButton* btnAuditar = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* MarcarComoNoAtendida1 = nullptr;
    QAction* VisualizarInformaes1 = nullptr;

    void MontaRegional();
    void MontaFilial();
    void cbbRegionalClick();
    void cbbFiltrarPorClick();
    void btnAtualizarClick();
    // Rebuilds the list from the filters (checked by btnAtualizarClick first).
    void MontaLista();
    void btnFinalizaClick();
    void btnAuditarClick();
    void MarcarComoNoAtendida1Click();
    void VisualizarInformaes1Click();
    void LSVDblClick();
    void btnMensagensClick();
    void ExibeAtendimento(bool exibe);

    // The decision with the chosen option; the result of SPUFunAnaliseOS.
    enum class Resultado { Gravado, JaAtendida, Falhou };
    Resultado FinalizaAnalise(int idAnalise);
    // The audit of a request; false when the procedure refused it.
    bool AuditaAnalise(int idAnalise);

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    // The row of the list as loaded: what the actions read of it.
    struct Linha {
        int idAnalise = 0;
        int idStatus = 0;
        int idOS = 0;
        int idContrato = 0;
    };
    std::vector<Linha> qryLista;
    std::optional<Linha> Localiza(int idAnalise) const;
    QList<int> Marcadas() const;
    void LimpaAtendimento();
    void Centraliza();
    std::optional<int> NumeroDaOS();
};
