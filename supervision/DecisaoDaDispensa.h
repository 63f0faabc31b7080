#pragma once

// What a waiver's reason decides and how a waiver is decided: the reason's rules read when it is
// chosen, the invoices its delay bands choose by themselves, and the checks before executing or
// denying. The waiver screen calls it at each of those points; it reads through the connection
// it is given and keeps what it read for the screen.

#include "platform/db/Money.h"
#include "supervision/VariaveisDaDispensa.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace exq {
class DeploymentSettings;
}
namespace exq::db {
class Connection;
}

namespace exq::supervision::dispensa {

inline constexpr const char* kMsgMotivoForaDaVigencia =
    "Motivo desativado ou fora da vigência! Escolha outro motivo para a dispensa.";
inline constexpr const char* kMsgApenasCPD = "Apenas o CPD pode solicitar a PEA.";
inline constexpr const char* kMsgInformeOMotivo = "Informe o motivo da dispensa.";
inline constexpr const char* kMsgSemFaturas = "Esta dispensa não possui faturas! Não é possível efetuar a Dispensa.";
inline constexpr const char* kMsgFaturaPaga = "Esta dispensa possui fatura paga! Não é possível efetuar a Dispensa.";
inline constexpr const char* kMsgInformeORepresentante = "Informe o representante.";

// The rules of one reason (audMotivo); all false and 0 for no reason.
struct RegrasDoMotivo {
    int idMotivo = 0;
    QString nmMotivo;
    bool Comissiona = false;
    bool ApenasCPD = false;
    bool MotivoDesativado = false;
    bool ForaVigencia = false;
    bool Adiantamento = false;
    bool AlteraCarencia = false;
    bool AtualizarFaturas = false;
    bool DtBaixaDtAdesao = false;
    int QtdParcelasAbertas = 0;
};

// A delay band's counts: invoices to waive and invoices to be paid.
struct Faixa {
    int qtdDispensar = 0;
    int qtdReceber = 0;
};

// An invoice the bands chose.
struct FaturaEscolhida {
    int idFatura = 0;
    QString cdReferencia;
    Money vlFatura;
    QDate dtVencimento;
    bool vencida = false;
};

struct PapelDeAutorizacao;

// One item of the variable list.
struct ItemVariavel {
    int idVariavelMotivo = 0;
    int idVariavel = 0;
    QString nmVariavel;
    QString encontrado;
    QString operador;
    QString esperado;
    EstadoVariavel estado = EstadoVariavel::Reprovada;
};

// What the variables of a waiver are evaluated with.
struct ContextoDasVariaveis {
    int idDispensa = 0;
    int idContrato = 0;
    int idMotivo = 0;
    int idUsuario = 0;
    bool AutorizadoEspecialmente = false;
    int idUsuarioAutorizacaoEspecial = 0;
};

// The values bound to a command's parameters in their order: the first is the contract; then
// the first parameter the command names among ":idPessoa" (the first becomes the user),
// ":idContrato2" (the second is the contract), ":idDispensa" (the second is the waiver) and
// ":idMotivo" (the first becomes the reason) decides.
QList<QVariant> ValoresDoComando(const QString& dsComando, const ContextoDasVariaveis& contexto);

class DecisaoDaDispensa {
public:
    DecisaoDaDispensa(db::Connection& conexao, const DeploymentSettings& implantacao);

    // The rules of the reason chosen; the reason 0 (none chosen) has none.
    RegrasDoMotivo Regras;
    // Invoices of the waiver that stay to be paid: the reason's own number, or the band's when
    // the bands chose the invoices.
    int QtdParcelasAbertas = 0;
    // The overdue invoices among those the bands chose.
    int QtdParcelasVencidas = 0;

    // Reads the rules of a reason and keeps them. For a request (`pedindo`: insert or update),
    // a deactivated or out-of-validity reason, or one reserved to data processing asked by
    // somebody outside its groups, is refused: the rules are cleared and the message returned.
    QString EscolheMotivo(int idMotivo, int idUsuario, bool pedindo);
    void LimpaMotivo();
    // Whether the user belongs to a data-processing group.
    bool PodePedirPEA(int idUsuario) const;

    // Whether the reason chooses the invoices by delay bands.
    bool TemFaixas(int idMotivo) const;
    // The contract's unpaid, not deleted monthly plan invoices due by the end of this month.
    int QtdAtrasadas(int idContrato) const;
    // The band a number of overdue invoices falls in (first band of the reason in key order).
    std::optional<Faixa> FaixaDe(int idMotivo, int qtdAtrasadas) const;
    // The invoices the bands choose for a new waiver of the contract, and the counts that go
    // with them (QtdParcelasVencidas, QtdParcelasAbertas): an advance reason takes the next
    // unpaid plan invoices by due date, as many as its band gives, future ones included; another
    // reason every unpaid plan invoice due by the end of this month. Invoices already waived by
    // a done waiver are never offered.
    QList<FaturaEscolhida> EscolheFaturas(int idContrato);

    // The variable list: the stored outcomes of an executed waiver, or else the reason's
    // variables evaluated now. `VariaveisCompletas` is false when an evaluation stopped at a
    // command or value in error; the list then holds the variables evaluated before it.
    QList<ItemVariavel> Variaveis;
    bool VariaveisCompletas = false;
    // The keys of the role variables present among those awaiting special authorisation.
    QList<int> PapeisPresentes;
    // Evaluates the variables; gives the message of an error that stopped it, empty when none.
    QString AvaliaVariaveis(const ContextoDasVariaveis& contexto);
    bool VariavelManualPendente() const;
    bool ExistemVariaveisNegadas() const;
    // The keys of the failed variables in list order, joined by ", ".
    QString IDsNegados() const;
    // The first role present in the order of the roles, or nullptr.
    const PapelDeAutorizacao* PapelDaAutorizacao() const;

    // Checks before a decision.
    bool ExistemFaturas(int idDispensa, bool algumaMarcada) const;
    bool ExistemFaturasPagas(int idDispensa) const;

private:
    db::Connection& c_;
    const DeploymentSettings& implantacao_;
};

} // namespace exq::supervision::dispensa
