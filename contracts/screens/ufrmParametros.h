#pragma once

#include "contracts/screens/ufrmParametrosPai.h"

#include <array>

class QComboBox;
class QLineEdit;
class QWidget;
class TIntegerEdt;

namespace exq {
class MaskedEdit;
class MoneyEdit;
} // namespace exq

// "Parâmetros": the collection settings. Two tabs hold the Bradesco boleto data of service
// orders of plan members and of private customers (read by no boleto generator: those read
// the 'BOLETO ADM' keys), the third the boleto limits per order and per debt agreement.
// Each tab is read every time it is shown, and "Salvar" writes the tab on show only.
class TfrmParametros : public TfrmParametrosPai {
    Q_OBJECT
public:
    explicit TfrmParametros(QWidget* parent = nullptr);

    // The controls of one Bradesco tab; the private-customer tab's names end in "_Particular".
    struct AbaBoleto {
        QString prefixo; // of its parameter names
        QWidget* tbs = nullptr;
        TIntegerEdt* edtCdEmpresa = nullptr;
        QLineEdit* edtDsLocalPagamento = nullptr;
        QLineEdit* edtNmCedente = nullptr;
        QLineEdit* edtDsEnderecoBeneficiario = nullptr;
        exq::MaskedEdit* edtCdCedente = nullptr;
        exq::MaskedEdit* edtCdCNPJCedente = nullptr;
        exq::MaskedEdit* edtCdAgencia = nullptr;
        exq::MaskedEdit* edtCdConta = nullptr;
        exq::MaskedEdit* edtCdCarteira = nullptr;
        QComboBox* cmbEspecieDoc = nullptr;
        QComboBox* cmbCdAceite = nullptr;
        std::array<QLineEdit*, 6> edtDsInstrucoes{};
    };
    AbaBoleto Associado;
    AbaBoleto Particular;

    QWidget* tbsLimitesParaBoletos = nullptr;
    exq::MoneyEdit* edtVlMinimoBoletoAssociado = nullptr;
    TIntegerEdt* edtQtMaximaBoletosPorOSAssociado = nullptr;
    exq::MoneyEdit* edtVlMinimoBoletoAssociadoAcordo = nullptr;
    TIntegerEdt* edtQtMaximaBoletosAssociadoAcordo = nullptr;
    exq::MoneyEdit* edtVlMinimoBoletoParticular = nullptr;
    TIntegerEdt* edtQtMaximaBoletosPorOSParticular = nullptr;
    exq::MoneyEdit* edtVlMinimoBoletoParticularAcordo = nullptr;
    TIntegerEdt* edtQtMaximaBoletosParticularAcordo = nullptr;

    static constexpr int kAbaAssociado = 0;
    static constexpr int kAbaParticular = 1;
    static constexpr int kAbaLimites = 2;

protected:
    void FormShow() override;
    bool SalvaAba(int indice) override;

private:
    void MontaAbaBoleto(AbaBoleto& aba, const QString& sufixo, const QString& titulo);
    void MontaAbaLimites();
    void LeAba(int indice);
    void LeAbaBoleto(AbaBoleto& aba);
    void LeAbaLimites();
    bool SalvaAbaBoleto(const AbaBoleto& aba);
    bool SalvaAbaLimites();
};
