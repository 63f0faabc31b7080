#pragma once

// The plan contract of an order on the first tab: the checks when the contract number is left,
// the credit of the chosen type, the order type decided from the deceased's waiting period or
// the sale's promotion (with the deceased picked among the contract's holder and dependants),
// the credit of an accidental death, the contract's messages and the warnings shown after a save.
// The first tab owns it and gives it its controls; what it asks of that tab goes through the
// actions the tab gives; what the deceased's tab must hear travels as signals.
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "service_orders/EstadoOS.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq

namespace exq::service_orders {

class HostOS;

class ContratoOS : public QObject {
    Q_OBJECT
public:
    // The first tab's controls this controller reads and writes.
    struct Campos {
        QLineEdit* edtCdContrato = nullptr;
        exq::QueryCombo* cmbTipoOS = nullptr;
        QLabel* LblTipoOS1 = nullptr;
        QLineEdit* EdtVlCredito = nullptr;
        QCheckBox* chbFlAssociado = nullptr;
        exq::MaskedEdit* EdtDtOS = nullptr;
    };
    // What the first tab does for it.
    struct Acoes {
        std::function<void()> cmbTipoOSClick;      // the whole rule of choosing a type
        std::function<void()> DefineFilialDestino; // the branch and contract key from the number
        std::function<void()> TornaParticular;     // unticks "OS de Associado", empties the number, runs its rule
    };

    ContratoOS(HostOS& host, const TEstadoOS& estado, EstadoOrdem& ordem, Campos campos, Acoes acoes,
               QObject* parent = nullptr);

    // Leaving "Nº do Contrato": the contract found, its status and overdue invoices, the type's
    // rule, the pending change, the branch, the messages and the sale's promotion.
    void edtCdContratoExit();
    // The contract's invoices of the current month: a warning when there is none.
    void AvisoCompetenciaAtual();
    // The credit of the chosen type, for an order of this year or the last being typed.
    void AtualizaCreditoDoTipo();
    // The credit of a type for the contract: see Carencia.h; moves the type list in the two
    // halved cases.
    exq::Money CalculaCredito(const QString& cdContrato, int idTipoOS);
    bool ContratoInadimplenteNaCarencia(const QString& cdContrato, bool FalecidoEhTitular) const;
    bool DependenteComDispensaCarencia(const QString& cdContrato) const;
    bool DependenteComDispensaMotivo37(const QString& cdContrato) const;
    // The rule by the deceased's age on the server's day; 0 when none.
    int CarenciaPorIdade(int idContrato, const QDate& dtNascimento) const;
    // Asks the birth date and finds the rule by age; false (with its message) when cancelled or
    // no rule covers the age.
    bool SolicitaNascimento(int idContrato, int& idCarencia, QDate& dtNascimento);
    bool DefineTipoOSPorCarencia(int idCarencia, const QDate& dtCarencia);
    bool DefineTipoOSPorPromocao(int idPromocao, const QDate& dtCarencia);
    // The rule and the birth date stored together; false, with a message, when either fails.
    bool AtualizaCarenciaENascimento(int idCarencia, int idContrato, bool ehTitular, int idPessoa,
                                     const QDate& dtNascimento);
    // The deceased of a plan member's order, picked among the contract's holder and dependants.
    void EscolheFalecido();
    // The credit by the cause of death: an accidental death gets the full credit.
    void cmbCausaMorteChange();
    void VerificaAlteracaoContratual();
    void ExibeMensagensContrato();

    // What the warnings after a save read, those that need no answer of another read first: a
    // caller sends them together and the warnings take their rows.
    QList<exq::db::Connection::Statement> LeiturasAposGravar(const QString& documento) const;
    // The warnings after a save, in this order.
    void VerificaContrato();
    void VerificaLocacaoFalecido();
    // `documento`: the applicant's CPF (digits) or CNPJ as typed.
    void VerificaOSAbertas(const QString& documento);

Q_SIGNALS:
    // The person picked as the deceased (its data set before the type is decided).
    void FalecidoDoContrato(int idPessoa, bool titular, bool segurado, int idParentesco);
    // The type decision failed: the deceased is cleared.
    void FalecidoRecusado();
    // The type decision succeeded: the deceased's data is loaded.
    void FalecidoConfirmado();
    // A rule chose the order's type: the tabs that show its name follow.
    void TipoDecidido(const QString& nome);

private:
    QString Numero() const;
    // The type found by a rule into the list, its name, the credit and the message; false when
    // the list does not hold the type.
    bool AplicaTipoDecidido(int idTipoOS, const QString& erro);
    void MostraCredito(exq::Money credito);

    HostOS& Host;
    const TEstadoOS& E;
    EstadoOrdem& Estado;
    Campos C;
    Acoes A;
};

} // namespace exq::service_orders
