#pragma once

// "Venda de Componentes": components and services sold to a client outside a service order, or
// tied to one, with the client's address and, for a future credit, the plan contract. The
// header is written once by its insert; the pages hold the components, the instalments and the
// details, each written at once by its own buttons. A sale is removed only by granting a
// request to delete it. Other screens open it as a sale picker (Secundaria).
#include "core/frames/ufrmCad_SPMestreDetalhe.h"
#include "sales/ListaVendas.h"
#include "sales/screens/HostVenda.h"

#include <optional>

class QAction;
class QMenu;
class QToolButton;
class AbaComponentesVenda;
class AbaDetalhamentoVenda;
class AbaParcelasVenda;
class AbaRegistroVenda;
class SolicitacoesVenda;

class TfrmCadVenda : public TfrmCad_SPMestreDetalhe, public HostVenda {
    Q_OBJECT
public:
    explicit TfrmCadVenda(QWidget* parent = nullptr);
    ~TfrmCadVenda() override;

    static constexpr qint64 kDireitoTela = 103130000;
    static constexpr qint64 kDireitoInclui = 103130001;
    static constexpr qint64 kDireitoAltera = 103130002;
    static constexpr qint64 kDireitoSolicitacao = 103130005;
    static constexpr qint64 kDireitoFichaDeVenda = 105300000;
    static constexpr qint64 kDireitoBoleto = 103110010;

    QToolButton* tbtImprimir = nullptr;
    QMenu* popImprimir = nullptr;
    QToolButton* tbtOpcoes = nullptr;
    QMenu* popOpcoes = nullptr;
    QMenu* PopSolicitacao = nullptr;
    QToolButton* tbtHistorico = nullptr;

    AbaRegistroVenda* Registro = nullptr;
    AbaComponentesVenda* Componentes = nullptr;
    AbaParcelasVenda* Parcelas = nullptr;
    AbaDetalhamentoVenda* Detalhamento = nullptr;
    SolicitacoesVenda* Solicitacoes = nullptr;

    EstadoVenda E;

    // HostVenda
    qint64 ChaveDaVenda() const override { return ChaveID; }
    EstadoVenda& Estado() override { return E; }
    TOperacao Operacao() const override { return Op; }
    const TQueryLista& Linha() const override { return *QRY; }
    bool ListaTemLinhas() const override;
    QWidget* TelaDaVenda() override { return this; }
    bool SomenteConsulta() const override { return Consulta; }
    bool InsereHistoricoVenda(const QString& Descricao) override;
    exq::Money TotalDaVenda() const override;
    void MostraComponentes() override;
    void AbaMontada(QWidget* pagina) override;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;

    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbtGravaClick() override;
    void tbtExcluiClick() override;
    void BtnLocalizaClick() override;
    void cmbLocalizaPorClick();
    void ImprimirRecibo1Click();
    void ImprimirFichaDeAtendimento1Click();

protected:
    void FormShow() override;

private:
    void HabilitaImprimirEOpcoes(bool habilita);
    // The list's criteria as the screen is now, for a run in operation `op`.
    exq::sales::CriteriosListaVendas CriteriosDaLista(TOperacao op, bool PreencherCampos) const;
    // The search's list, built once when the search button tested its text: the search's run
    // of MontaQry takes it instead of building it again (a name asks the index or the server
    // which form its page takes).
    std::optional<exq::sales::ListaVendasMontada> listaDaBusca_;
    // The rights pass ran over the screen's controls (its opening): a page built since gets it too.
    bool direitosAplicados_ = false;
};
