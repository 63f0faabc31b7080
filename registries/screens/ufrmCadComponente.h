#pragma once

#include "core/frames/ufrmCad_SPMestreDetalhe.h"

class QAction;
class QPushButton;
class QTreeWidget;
class QCheckBox;
class QComboBox;
class QMenu;
class QToolButton;
class TIntegerEdt;

namespace exq {
class RadioGroup;
}
namespace exq::report {
class Report;
}

// The component catalog: each component stands for one stock item or one plan service and
// carries the rules the order and sale screens apply when it is chosen. Every save is followed
// by a line of the component's history; "Opções" duplicates a component, creates many at once
// and shows the history.
class TfrmCadComponente : public TfrmCad_SPMestreDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadComponente(QWidget* parent = nullptr);

    // Right codes of the toolbar and of "Opções".
    static constexpr qint64 kDireitoInclui = 102040901;
    static constexpr qint64 kDireitoAltera = 102040902;
    static constexpr qint64 kDireitoExclui = 102040905;
    static constexpr qint64 kDireitoImprimir = 113052076;
    static constexpr qint64 kDireitoDuplicar = 113052079;
    static constexpr qint64 kDireitoMultiplo = 113052222;
    static constexpr qint64 kDireitoImportarDescontos = 113052262;
    static constexpr qint64 kDireitoDescontoPlano = 113052341;

    QCheckBox* chkSomenteAtivos = nullptr;
    QToolButton* tbtImprimir = nullptr;
    QToolButton* btnOpcoes = nullptr; // "Opções", a drop-down menu
    QMenu* mnuOpcoes = nullptr;
    QAction* Duplicar1 = nullptr;
    QAction* Mltiplo1 = nullptr;
    QAction* Histrico1 = nullptr;
    QAction* ImportarDescontos1 = nullptr;
    QAction* DescontoPlanoPorComponentes1 = nullptr;

    exq::RadioGroup* rdgTipo = nullptr; // "Item" (0) or "Serviço" (1)
    QComboBox* cmbComponente = nullptr;
    TIntegerEdt* edtQtdDias = nullptr;
    QCheckBox* chkDesativado = nullptr;
    QCheckBox* chkItemOs = nullptr;
    QCheckBox* chkDesconto = nullptr;
    QCheckBox* chbNaoUtilizarEmParticular = nullptr;
    QCheckBox* chbNaoComissionar = nullptr;
    QCheckBox* chkNotifica = nullptr;
    QCheckBox* chkPossuiSegundoComponente = nullptr;
    QCheckBox* chkPacote = nullptr;
    QCheckBox* chkDescontoValor = nullptr;
    QCheckBox* chkValorLivre = nullptr;
    QCheckBox* chkSalaVelorio = nullptr;
    QCheckBox* chkUnico = nullptr;
    QCheckBox* chkCustoComissao = nullptr;
    QCheckBox* chkLimitaTraslado = nullptr;
    TIntegerEdt* edtDe = nullptr;
    TIntegerEdt* edtAte = nullptr;

    // The detail tabs, in browse state on the component shown (ChaveID).
    QWidget* tbsSubComponentes = nullptr;
    QTreeWidget* lsvSubComponentes = nullptr;
    QPushButton* btnIncluirSubComponente = nullptr;
    QPushButton* btnExcluirSubComponente = nullptr;
    QPushButton* btnImportarPacotes = nullptr;
    QWidget* tbsDescontos = nullptr;
    QTreeWidget* lsvDescontos = nullptr;
    QPushButton* btnIncluirDesconto = nullptr;
    QPushButton* btnExcluirDesconto = nullptr;
    QWidget* tbsSegundoComponente = nullptr;
    QTreeWidget* lsvSegundoComponente = nullptr;
    QPushButton* btnIncluirSegundo = nullptr;
    QPushButton* btnExcluirSegundo = nullptr;
    QWidget* tbsDescontoParceiro = nullptr;
    QTreeWidget* lsvDescontoParceiro = nullptr;
    QPushButton* btnIncluirParceiro = nullptr;
    QPushButton* btnExcluirParceiro = nullptr;

    // The stock-item or plan-service key chosen in cmbComponente (not a component key).
    int idComponente = 0;
    // The item-or-service key of the record loaded into the data tab (0 after "Inclui").
    int idItemServico = 0;
    bool flItem = true;
    bool opHistoricoInserindo = false;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override {}

    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtGravaClick() override;
    void tbtCancelaClick() override;
    void tbsDadosShow() override;

    // The item-or-service list of the chosen type, keeping the loaded record's own item or
    // service even when the list's rule leaves it out, with that entry selected.
    void MontaComponente();
    // The "Limita Translado " rule: the limits are enabled only when it is ticked.
    void AplicaLimiteTranslado();
    void tbtImprimirClick();
    // The list's print: its template, the rows the list holds now and the report variables.
    void PreparaImpressao(exq::report::Report& relatorio);
    void Duplicar1Click();
    void Mltiplo1Click();
    void Histrico1Click();
    // Runs the duplication of a component onto an item or service; the new component's key,
    // 0 when the procedure refused.
    int DuplicaSubComponente(int idComponenteOrigem, int idItemServicoNovo, bool flServico);
    void ImportarDescontos1Click();
    void DescontoPlanoPorComponentes1Click();

    // Each tab's list, refilled whenever the tab is shown.
    void MontaSubComponente();
    void MontaDescontoComponente();
    void MontaSegundoComponentes();
    void MontaDescontoParceiro();
    // One discount of the shown component by plan service or, with Particular, by wake room.
    // Throws when the database refuses it.
    void InsereDesconto(int idServico, bool Particular, double Desconto);
    // Removes one discount row; true when it was removed.
    bool RemoveDesconto(int idDescontoComponente);
    void btnIncluirSubComponenteClick();
    void btnExcluirSubComponenteClick();
    void btnImportarPacotesClick();
    void btnIncluirDescontoClick();
    void btnExcluirDescontoClick();
    void btnIncluirSegundoClick();
    void btnExcluirSegundoClick();
    void btnIncluirParceiroClick();
    void btnExcluirParceiroClick();

    // Adds one line to the component's history.
    static void GravaHistorico(int idComponente, const QString& texto);

protected:
    void FormShow() override;
    void AposGravar() override;

private:
    // The tab "2º Componente" shows only for a component with "Possui Segundo Componente".
    void MostraAbaSegundoComponente();
    // Runs a removal procedure; on success writes the history line, else says "Erro Ao Remover".
    bool Remove(const QString& procedimento, const QString& parametro, int chave, const QString& historico);
    void ParametrosComponente(exq::db::StoredProc& sp) const;
    bool Servico() const;
    bool gravou_ = false;
};
