#pragma once

// "Cadastro de Dispensa": waivers of plan invoices requested for a contract, listed open ones
// first; a request names the contract, the reason, the employee to commission and the
// invoices concerned; an open one may be edited or deleted, and any may be given another
// status. Attachments are kept on the group's web server.
#include "core/frames/ufrmCad_SPMestreDetalhe.h"
#include "supervision/screens/dispensa/HostDispensa.h"

#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QToolButton;
class AbaAnexosDispensa;
class AbaDadosDispensa;
class AbaFaturasDispensa;
class AbaVariaveisDispensa;

class TfrmCadDispensa : public TfrmCad_SPMestreDetalhe, public HostDispensa {
    Q_OBJECT
public:
    explicit TfrmCadDispensa(QWidget* parent = nullptr);
    ~TfrmCadDispensa() override;

    static constexpr qint64 kDireitoAlterar = 103084000;
    static constexpr qint64 kDireitoAlterarStatus = 103027000;
    static constexpr int kLinhasDaLista = 30;

    QComboBox* CmbStatusPesquisa = nullptr;
    QToolButton* btnOpcoes = nullptr;
    QMenu* popOpcoes = nullptr;
    QAction* mniAlteraroStatus = nullptr;

    AbaDadosDispensa* Dados = nullptr;
    AbaFaturasDispensa* Faturas = nullptr;
    AbaVariaveisDispensa* Variaveis = nullptr;
    AbaAnexosDispensa* Anexos = nullptr;

    EstadoDispensa E;
    int idStatusDispensaPesquisa = 0;
    bool FTPEmProcesso = false;
    bool DispensaGravada = false;
    bool FaturasGravadas = false;

    // HostDispensa
    int ChaveDaDispensa() const override { return ChaveID; }
    EstadoDispensa& Estado() override { return E; }
    TOperacao Operacao() const override { return Op; }
    bool ListaTemLinhas() const override;
    QWidget* TelaDaDispensa() override { return this; }
    bool& ArquivoEmProcesso() override { return FTPEmProcesso; }
    exq::supervision::dispensa::DecisaoDaDispensa& Decisao() override { return *decisao_; }

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbtGravaClick() override;
    void tbtExcluiClick() override;
    // The status filter's statuses, read the first time they are needed (the filter opened or
    // stepped through, or a status picked by the screen).
    void MontaStatusPesquisa();
    void CmbStatusPesquisaChange();
    void mniAlteraroStatusClick();
    void popOpcoesPopup();
    void btnGravaFaturasClick();
    void btnEfetuarDispensaClick();
    // The waiver on screen as it is executed or denied.
    exq::supervision::dispensa::DispensaADecidir ADecidir() const;
    void btnNegarDispensaClick();

protected:
    void AposGravar() override;

private:
    // The guards a request must pass before it is written; false after showing the refusal.
    bool PodeGravar(bool inserindo);
    // The new waiver just written is decided at once: executed when every variable passes,
    // denied when one fails, else left open for the audit.
    void DecideAoIncluir();
    // Executes or denies; false after showing the failure. Done, the status, conclusion and
    // approver are shown.
    bool Efetua();
    bool Nega();
    // Executes (status done) or denies; on success shows the status, conclusion and approver.
    bool Decide(int status);
    // Back to the list, searched again; after a manual decision its status filter goes to the
    // first status by name.
    void VoltaALista(bool primeiroStatus);
    // The variables listed belong to the waiver on screen (evaluated now when they do not).
    void VariaveisDaDispensa();
    bool Ocupado();
    void MostraPagina(int indice);
    // Reads the whole record of the waiver ChaveID into registro_ (the list holds what it shows).
    void LeRegistro();

    std::unique_ptr<exq::supervision::dispensa::DecisaoDaDispensa> decisao_;
    // The contract whose variables were last evaluated for a request.
    int contratoAvaliado = 0;
    TQueryLista* registro_ = nullptr;
};
