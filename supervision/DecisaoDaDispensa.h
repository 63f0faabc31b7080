#pragma once

// What a waiver's reason decides and how a waiver is decided: the reason's rules read when it is
// chosen, the invoices its delay bands choose by themselves, and the checks before executing or
// denying. The waiver screen calls it at each of those points; it reads through the connection
// it is given and keeps what it read for the screen.

#include "platform/db/Money.h"
#include "platform/db/SqlValue.h"
#include "supervision/VariaveisDaDispensa.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace exq {
class DeploymentSettings;
class TIniFile;
} // namespace exq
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

// A waiver as it is executed or denied: its fields on screen and who acts.
struct DispensaADecidir {
    int idDispensa = 0;
    QVariant dtDispensa;
    QVariant dtAdesao;
    QString dsObservacao;
    QString dsObservacaoAuditoria;
    int idContrato = 0;
    int idMotivo = 0;
    int idUsuarioSolicitante = 0;
    int idFuncionarioComissao = 0;
    // The session.
    int idUsuario = 0;
    int idFilialUsuario = 0;
    QString nmLogin;
};

// A step of an execution or denial failed: nothing of it stays; the text tells which step.
class ErroDaDecisao : public std::runtime_error {
public:
    explicit ErroDaDecisao(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};

inline constexpr const char* kMsgErroAoEfetuar = "ERRO ao efetuar a Dispensa!";
inline constexpr const char* kMsgErroAoNegar = "ERRO ao negar a Dispensa!";
inline constexpr const char* kMsgErroNasVariaveis = "ERRO ao Inserir as Variáveis da Dispensa!";
inline constexpr const char* kMsgErroNasFaturas = "ERRO ao dispensar as Faturas!";
// The stored waiver is already done (another auditor executed it meanwhile): nothing is written.
inline constexpr const char* kMsgDispensaJaRealizada = "Esta Dispensa já foi REALIZADA! Nada foi alterado.";
inline constexpr const char* kMsgNaoNegaRealizada = "Não é possível negar a Dispensa porque esta já foi REALIZADA.";

// What the regeneration of a contract's open plan invoices came to.
enum class Regeneracao { SemFaturas, Feita, Falhou };

class DecisaoDaDispensa {
public:
    DecisaoDaDispensa(db::Connection& conexao, const DeploymentSettings& implantacao);

    // Receives a copy of the queries that choose the invoices, list the variables, waive the
    // invoices and regenerate the contract's invoices, each under its diagnosis file's name
    // (the screen passes them to the session's SalvaTextoSQL); none when empty.
    std::function<void(const QString& sql, const QString& arquivo, const db::SqlParams& params)> SalvaTextoSQL;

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
    // The band a number of overdue invoices falls in (first band of the reason in key order);
    // its query is copied under `diagnostico` when one is named.
    std::optional<Faixa> FaixaDe(int idMotivo, int qtdAtrasadas, const char* diagnostico = nullptr) const;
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
    // The waiver the list was evaluated for.
    int idDispensaAvaliada = -1;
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

    // Executes the waiver in one transaction: the status done with the conclusion and the
    // approver, the variables' outcomes as listed, the invoices settled with 0 (all but the
    // QtdParcelasAbertas latest-due) with their service lines, their latest boleto and direct
    // debit cancelled, the contract's grace for a reason that changes it, and a collection
    // note for the reason that asks for one. Every result is read; a failure throws
    // ErroDaDecisao and leaves nothing written. A waiver found done when its row is taken
    // (executed meanwhile elsewhere) is refused. Gives the conclusion's instant.
    QDateTime Efetua(const DispensaADecidir& d);
    // Denies the waiver: status, conclusion and approver only; a waiver found done is refused.
    // Throws ErroDaDecisao.
    QDateTime Nega(const DispensaADecidir& d);
    // Regenerates the contract's open plan invoices from the month of the earliest to that of the
    // latest, in a transaction of its own; `geraBoleto` tells whether the contract has boletos.
    Regeneracao AtualizaFaturas(int idContrato, const QString& nmLogin, TIniFile* ini, bool* geraBoleto);

    // Checks before a decision.
    bool ExistemFaturas(int idDispensa, bool algumaMarcada) const;
    bool ExistemFaturasPagas(int idDispensa) const;

private:
    // Hands the query to SalvaTextoSQL, when there is one.
    void Diagnostico(const QString& sql, const char* arquivo, const db::SqlParams& params) const;
    void TravaDecisao(const DispensaADecidir& d, const char* jaRealizada);
    void GravaStatus(const DispensaADecidir& d, int status, const QDateTime& concluida, const char* erro);
    void DispensaFaturas(const DispensaADecidir& d);

    db::Connection& c_;
    const DeploymentSettings& implantacao_;
};

} // namespace exq::supervision::dispensa
