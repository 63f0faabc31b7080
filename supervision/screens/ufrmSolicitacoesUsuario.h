#pragma once

// "Solicitações Enviadas do Usuário": the requests of analysis of out-of-area orders registered
// in the branches the user sees, whoever sent them, with what the superintendency decided. A
// double click carries the decision out: a refused order opens in "Cadastro de Ordens de
// Serviço" to be corrected and sent again; a granted waiver opens "Cadastro de Dispensa" and a
// granted payment prints the receipt "ReciboOSForaAtuacao", once finance released the payment.
#include "core/ufrmSimples.h"

#include <QDate>
#include <QString>
#include <vector>

class QComboBox;
class QLabel;
class QTreeWidget;
namespace exq {
class MaskedEdit;
}

class TfrmSolicitacoesUsuario : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmSolicitacoesUsuario(QWidget* parent = nullptr);

    // The financial status of a request whose payment finance released (funStatusFinanceiro).
    static constexpr int kPagamentoLiberado = 3;

    // The filters of cbbFiltrarPor, in its order.
    enum Filtro { NaoAtendidas, Atendidas, PorOS };
    // The list's columns.
    enum Coluna { DtSolicitacao, DtAtendida, NumeroOS, Filial, Status, StatusFinanceiro, Descricao };

    QLabel* lblNota = nullptr;
    QComboBox* cbbFiltrarPor = nullptr;
    exq::MaskedEdit* medtFiltro = nullptr;
    QTreeWidget* LSV = nullptr;

    // Lists the requests of the chosen filter; with "OS", the order whose number is typed (none
    // while the edit is empty; text that is not a number is refused with a message).
    void MontaLista();
    void cbbFiltrarPorClick();
    // Enter refreshes.
    bool medtFiltroKeyDown(QKeyEvent* event);
    void LSVDblClick();
    // A line in the order's history; a failure is shown, not passed on. False when it failed.
    bool InsereHistoricoOS(int idOS, const QString& texto);
    // The receipt for payment of the order, previewed; its history line is written once the
    // receipt is built, just before the preview. False when it could not be built.
    bool MontaRecibo(int idOS);

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    // The receipt's template, as screens name reports.
    virtual QString ModeloRecibo() const;
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A listed request, as the double click reads it.
    struct Solicitacao {
        int idAnalise = 0;
        int idOS = 0;
        int idStatus = 0;
        int idStatusFinanceiro = 0;
        QDate dtSolicitacao, dtAtendida;
        QString cdOS, nmFilial, nmStatusAnalise, nmStatusFinanceiro, dsSUPER;
    };
    std::vector<Solicitacao> lista_;
    // The request of the selected row; nullptr when no row is selected.
    const Solicitacao* Selecionada() const;
    // "Opção de Análise Familiar" with the granted option locked; true on "Ok".
    bool ConfirmaOpcao(const QString& opcao);
    void PreencheLista();
};
