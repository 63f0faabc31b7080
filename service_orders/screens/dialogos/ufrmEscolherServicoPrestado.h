#pragma once

// "Serviços Prestados na OS": one performed service of an order, entered or changed, with an
// optional second vehicle that takes over the transfer. It checks the entry, fills the road
// distance when "De" or "Para" is left, warns about a vehicle already in use, lets a daily-rate
// service name the services it replaces, and computes the premiums. It writes nothing: the
// order's tab stores what it returns (Servico), the replaced services' marks with it.
#include "core/ufrmSimples.h"
#include "platform/db/Money.h"
#include "service_orders/ServicosPrestadosDaOS.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TIntegerEdt;
namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

namespace exq::service_orders {

class TfrmEscolherServicoPrestado : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmEscolherServicoPrestado(QWidget* parent = nullptr);

    // Inputs, set by the order's tab before showing (a sale's dialog sets idVenda instead of
    // idOS: the kinds done once and the staff already working are then the sale's).
    int idOS = 0;
    qint64 idVenda = 0;
    int idStatusOS = 0;
    QString nomeFilial; // the user's branch in upper case when adding; empty when changing
    int idServicoPrestadoOS = 0;
    int idServicoPrestado = 0;
    int idfilialPrestadora = 0;
    int idVeiculo = 0;
    int idExecutante = 0;
    int idAjudante = 0;

    // Working fields.
    Money vlTotalOS;
    Money vlTotalParcela;
    bool flServicoDiaria = false;
    int idPessoaDiaria = 0;
    bool flAlteraOS = false;

    // Results after OK.
    Money vlComissaoExecutante;
    Money vlComissaoAjudante;
    Money vlComissaoExecutanteSegundoVeiculo;
    Money vlComissaoAjudanteSegundoVeiculo;
    // The order's services a daily rate replaces: marked with the row that stores it.
    QList<int> Substituidos;
    // The chosen kind (nullptr for none).
    const TipoServicoPrestado* Tipo() const;
    // The vehicle's service to store (1: the first, 2: the second).
    ServicoPrestado Servico(int veiculo) const;

    // One vehicle's controls; the second's names end in "2".
    struct Veiculo {
        exq::QueryCombo* cmbPrestadora = nullptr;
        QLineEdit* edtTrasladoDe = nullptr;
        QLineEdit* edtTrasladoPara = nullptr;
        TIntegerEdt* edtKmTraslado = nullptr;
        exq::QueryCombo* cmbExecutante = nullptr;
        QLineEdit* edtExecutante = nullptr;
        exq::QueryCombo* cmbAjudante = nullptr;
        exq::MaskedEdit* EdtDtInicioVeiculo = nullptr;
        exq::MaskedEdit* EdtHrInicioVeiculo = nullptr;
        exq::MaskedEdit* EdtDtFimVeiculo = nullptr;
        exq::MaskedEdit* EdtHrFimVeiculo = nullptr;
        exq::QueryCombo* cmbVeiculo = nullptr;
        QCheckBox* chkIdaVinda = nullptr;
    };
    Veiculo V1;
    Veiculo V2;
    exq::QueryCombo* cmbServico = nullptr;
    QCheckBox* chkSegundoVeiculo = nullptr;
    QWidget* pnlLateral = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void MontaFilialPrestadora();
    void MontaServico();
    void MontaVeiculo();
    void VerificaValoresOS();
    void MontaPessoa();
    // `carregando`: the kind of the row being changed is put in place, the row's texts kept.
    void cmbServicoChange(bool carregando = false);
    void cmbExecutanteClick();
    void chkSegundoVeiculoClick();
    void edtTrasladoParaExit();
    void edtTrasladoPara2Exit();
    virtual void btnSalvarClick();
    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
    // Shows the refusal, puts the focus on `campo` when it can take it; false.
    bool recusa(const QString& mensagem, QWidget* campo, bool erro = true);
    // The date and hour typed in the two fields; nothing when either is not valid.
    std::optional<QDateTime> dataHora(const exq::MaskedEdit* campoData, const exq::MaskedEdit* campoHora) const;

private:
    Veiculo montaVeiculo(QWidget* pai, const QString& sufixo);
    void preencheEquipe(exq::QueryCombo* combo, const QString& prompt, int chave) const;
    void MontaDadosOrigemDestinoGoogle(const Veiculo& v);
    bool confereExecutante(const Veiculo& v);
    bool confereTraslado(const Veiculo& v);
    bool confereDatas(const Veiculo& v);
    bool calculaPremios(const Veiculo& v, Money& executante, Money& ajudante);

    std::vector<TipoServicoPrestado> tipos_;
    std::vector<PessoaDaEquipe> equipe_;
    int tipoAnterior_ = 0;
};

} // namespace exq::service_orders
