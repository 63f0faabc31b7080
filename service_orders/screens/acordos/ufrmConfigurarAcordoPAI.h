#pragma once

#include "core/ufrmSimples.h"
#include "platform/db/Money.h"
#include "service_orders/AcordoOS.h"

#include <QDateTime>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TIntegerEdt;
namespace exq {
class MaskedEdit;
class MoneyEdit;
class QueryCombo;
} // namespace exq

// "Configurar Acordo": re-schedules the open debt of one service order into new instalments.
// The user picks an order, sees its open instalments and their total, chooses the executor
// and the manager, a down payment, a discount within the ceiling of the discount table, the
// count, the first due date and the payment methods, and "&Lançar Faturas" lists the proposed
// instalments. An MDI child; Esc closes it, asking first when a proposal was changed and not saved.
class TfrmConfigurarAcordoPAI : public TfrmSimples {
    Q_OBJECT
public:
    // The right that shows the discount.
    static constexpr qint64 kDireitoDesconto = 103083001;

    explicit TfrmConfigurarAcordoPAI(QWidget* parent = nullptr);

    // --- fields of the loaded order ---
    int idOS = 0;
    int idAcordo = 0;
    QDateTime dtAcordo;
    int idUsuarioAcordo = 0;
    int idUsuarioGerente = 0;
    int idPessoaSolicitante = 0;
    int idLogradouroSolicitante = 0;
    QString nnEnderecoSolicitante;
    QString cdCPFCNPJSolicitante;
    QString EmailSolicitante;
    bool flPessoaFisica = true;
    int idFilialDestino = 0;
    int idFilialAdmDestino = 0;
    int qtdContrato = 0;
    exq::Money vlTotalAberto;
    exq::Money prDescontoAcordo; // hundredths of a percent
    exq::Money vlTotalDesconto;  // the ceiling
    exq::Money vlTotalAcordo;
    // The proposed instalments are listed and may be saved.
    bool Listado = false;

    static constexpr int IndexColunaValor = 0;
    static constexpr int IndexColunaPagamento = 1;
    static constexpr int IndexColunaBoleto = 2;

    // --- controls ---
    QLabel* LblOS = nullptr;
    QLabel* LblCliente = nullptr;
    QLabel* LblTelefone = nullptr;
    QLabel* LblEndereco = nullptr;
    QLabel* LblBairroCidade = nullptr;
    QLabel* LblCEP = nullptr;
    QLabel* lblContrato = nullptr;
    exq::QueryCombo* CmbFiliais = nullptr;
    exq::QueryCombo* CmbExecutante = nullptr;
    exq::QueryCombo* CmbGerente = nullptr;
    QLineEdit* EdtDsAcordo = nullptr;
    QLineEdit* EdtDsObservacao = nullptr;
    exq::MaskedEdit* EdtDtAcordo = nullptr;
    exq::MaskedEdit* EdtPrimeiroVencimento = nullptr;
    exq::MaskedEdit* EdtDataEntrada = nullptr;
    exq::MoneyEdit* EdtValorEntrada = nullptr;
    QLabel* lblValorDesconto = nullptr;
    exq::MoneyEdit* EdtValorDesconto = nullptr;
    TIntegerEdt* EdtQtParcelas = nullptr;
    exq::MoneyEdit* EdtValorParcelas = nullptr;
    exq::QueryCombo* CmbFormaPagamentoEntrada = nullptr;
    exq::QueryCombo* CmbFormaPagamento = nullptr;
    QTreeWidget* LSV = nullptr;
    QTreeWidget* LSVFaturasDoAcordo = nullptr;
    QPushButton* btnLancarFaturas = nullptr;
    QPushButton* BtnGravar = nullptr;
    QPushButton* btnOutraOS = nullptr;
    QPushButton* btnImprimirBoleto = nullptr;
    QPushButton* btnLink = nullptr;
    QLabel* lblValorTotalAberto = nullptr;
    QLabel* lblValorTotalAcordo = nullptr;
    QLabel* lblDiferencaValores = nullptr;

    // --- methods ---
    void btnOutraOSClick();
    // Loads the order as choosing it in the search does.
    void CarregaOS(int idOSEscolhida);
    void HabilitaComponentes(bool Habilita);
    void MontaDados();
    void PreparaJanela();
    void MontaFiliais();
    void MontaGerente();
    void MontaExecutante(exq::QueryCombo* ComboBox, int idFilial);
    void MontaFormaPagamento();
    void MontaFaturas();
    void CalculaValorParcela();
    void EdtValorEntradaChange();
    void EdtValorDescontoExit();
    void CmbFormaPagamentoChange();
    void CmbFiliaisClick();
    void btnLancarFaturasClick();
    void InsereFaturaNaLista(const QList<exq::contracts::TParcela>& parcelas);
    // "&Gravar": the executor, the manager, a listed instalment, the agreement's date and the
    // listing's checks again, then the save; once it committed, the screen shows the agreement's
    // instalments as written, for printing and the payment link. A refused save leaves the
    // proposal as it was, to be mended and saved again.
    void BtnGravarClick();
    // The applicant's postal code (asked for when it has not 8 digits) and CPF or CNPJ.
    bool ValidaDadosCobranca();
    // The billing check, the agreement written in one transaction, then its boletos. True once
    // the agreement is committed; false, with the reason shown, when nothing was written.
    bool GravaAcordo();
    // The agreement's instalments as written, each with its invoice and boleto.
    void MontaFaturasDoAcordo();
    // Its query, of the order (:os) and the agreement (:acordo), the boletos sought at `bancos`;
    // the banks that may hold the order's boletos (every one that does, and one whose boleto of
    // them was since deleted, which adds no line), which it is given.
    static QString SqlFaturasDoAcordo(const QList<int>& bancos);
    static QList<int> BancosDosBoletosDaOS(int idOS);
    // Its query over the one bank `idBanco` (an id without boleto tables: empty), its lines only
    // when no other bank may hold a boleto of the order: the list is first read so, over the bank
    // of the order listed before, and over the order's banks when that reads no line.
    static QString SqlFaturasNoBancoPresumido(int idBanco);
    // Its query, of the order (:os).
    static QString SqlBancosDosBoletosDaOS();
    void btnImprimirBoletoClick();
    void btnLinkClick();
    bool FormKeyDown(QKeyEvent* event) override;

    // The hidden column of a written instalment's boleto key (0: none); its bank in the item's
    // data of that column.
    static constexpr int IndexColunaIdBoleto = 3;

protected:
    void FormShow() override;
    // A changed proposal not yet saved is thrown away only when the user says so.
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // What the user proposed, read from the controls.
    exq::service_orders::PropostaAcordo Proposta() const;
    // The proposed instalments are no longer listed (a change of what they came from).
    void DesfazLista();
    // Shows a refusal of the listing's checks and takes the user to its field.
    void MostraRecusa(const exq::service_orders::RecusaAcordo& recusa);
    // What the user may type or choose for the proposal, as it stands now.
    QStringList ValoresDaProposta() const;
    // The proposal differs from the one the order was loaded with, and is not saved.
    bool PropostaAlterada() const;
    // The instalments listed, as computed: what the save writes.
    QList<exq::contracts::TParcela> parcelasListadas_;
    // The proposal's values just after the order was loaded.
    QStringList propostaCarregada_;
    bool carregando_ = false;
    bool habilitado_ = false; // an order is loaded
};
