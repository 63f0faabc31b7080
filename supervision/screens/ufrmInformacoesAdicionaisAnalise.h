#pragma once

// "Informações Adicionais Para Análise": what the superintendency reads before deciding a request
// of analysis of an out-of-area order: the plan contract, the order with its out-of-area
// components, the contract's invoices with the paid totals, and the order's files, which open in
// the cloud-files viewer. Each tab reads its data when it is shown; nothing is written.
#include "core/ufrmSimples.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class TfrmInformacoesAdicionaisAnalise : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmInformacoesAdicionaisAnalise(QWidget* parent = nullptr);

    // Set before the screen is shown: the order's contract (0: none), the request and the order.
    int idContrato = 0;
    int idAnalise = 0;
    int idOS = 0;

    // The invoices of this type are the membership cards' ("Total Pago Carteirinhas:").
    static constexpr int kTipoFaturaCarteirinha = 3;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsContrato = nullptr;
    QWidget* tsOS = nullptr;
    QWidget* tsFaturas = nullptr;
    QWidget* tsArquivos = nullptr;

    QLineEdit* lblContrato = nullptr;
    QLineEdit* lblTitular = nullptr;
    QLineEdit* lblServicos = nullptr;
    QLineEdit* lblAdesao = nullptr;
    QLineEdit* lblNovaAdesao = nullptr;
    QLineEdit* lblAssinatura = nullptr;
    QLineEdit* lblStatus = nullptr;
    QLineEdit* lblFilial = nullptr;
    QLineEdit* lblGrupo = nullptr;

    QLabel* lblOS = nullptr;
    QLabel* lblFalecido = nullptr;
    QLabel* lblQtd = nullptr;
    QLabel* lblData = nullptr;
    QLabel* lblDtFalecido = nullptr;
    QLabel* lblTipo = nullptr;
    QLabel* lblIntermediador = nullptr;
    QLabel* lblLocal = nullptr;
    QLabel* lblTipoSolicitado = nullptr;
    QLabel* lblSubTotalForaAtuacao = nullptr;
    QLabel* lblPagamentolForaAtuacao = nullptr;
    QLabel* lblTotalForaAtuacao = nullptr;
    QTreeWidget* lvServicosForaAtuacao = nullptr;

    QTreeWidget* LsvParcelas = nullptr;
    QLabel* lblCarteira = nullptr;
    QLabel* lblPlano = nullptr;
    QLabel* lblTotal = nullptr;

    QTreeWidget* lvAnexos = nullptr;
    QPushButton* btnVisualizarAnexos = nullptr;

    void MontaContrato();
    void MontaOS();
    void MontaComponentesOSForaAtuacao();
    void MontaFaturas();
    void MontaArquivosAnexos();
    void btnVisualizarAnexosClick();

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MostraAba(int indice);
};
