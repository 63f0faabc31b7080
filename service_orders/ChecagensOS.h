#pragma once

// The checks an order passes before it is stored, as one table over a snapshot of the screen:
// each row is a condition that refuses the order, its message and icon, and where the screen
// goes to show it (tab, inner page, field, label painted red, by the controls' objectName).
// The first row that refuses wins. Without widgets or SQL: the tabs fill the snapshot.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace exq::service_orders {

// The limits of the date of death around the order's date, in whole days (the parameter row
// of the limits; an empty value counts as 0): later than the order's date plus `acima`,
// earlier than the order's date minus `retroativo`, and for an out-of-area order earlier than
// the order's date minus `foraAtuacao`.
struct DiasLimiteFalecimento {
    int acima = 0;
    int retroativo = 0;
    int foraAtuacao = 0;
};

// The limits' dates for an order's date.
struct LimitesFalecimento {
    QDate superior, retroativo, foraAtuacao;
};
LimitesFalecimento CalculaLimites(const QDate& dataOS, const DiasLimiteFalecimento& dias);

// The order as the screen shows it when "Grava" is pressed. Texts are the fields' texts (a
// masked field's as its mask gives it); a list gives the key of its chosen item (0: nothing
// chosen, or an item that stands for no choice), the cause of death its index (its prompt's
// key is a real cause's number, so only its place tells it apart).
struct RetratoOS {
    // "Ordem de Servico".
    QString dataOS, horaOS;
    bool tipoAtendimentoEscolhido = false;
    bool foraAtuacao = false;
    int idIntermediador = 0;
    int idTipoOS = 0;
    bool doacao = false;
    QString justificativa;
    bool associado = false;
    QString contrato;
    // "Solicitante".
    int idSolicitante = 0;
    bool paginaPessoaFisica = true;
    int idMaeSolicitante = 0;
    QString cpf, rg, telefone;
    int idLogradouroSolicitante = 0;
    QString numeroSolicitante, complementoSolicitante, nomeContato1, telefoneContato1;
    // "Registro de Óbito".
    bool membro = false;
    int idPessoaFalecida = 0;
    QString dataFalecimento, horaFalecimento, dataNascimento;
    double peso = 0, altura = 0;
    int idReligiao = 0, idProfissao = 0, idEstadoCivil = 0;
    int indiceCausaMorte = -1;
    QString localCorpo;
    int idEstadoCorpo = 0, idCidadeCorpo = 0, idTipoAposentadoria = 0;
    int idLogradouroVelorio = 0;
    QString numeroVelorio, complementoVelorio, pontoReferencia, membroCorpo;
    int idCemiterio = 0;
    QString dataSepultamento, horaSepultamento;
    // The limits of the date of death; none when the parameter row is missing (then no limit
    // applies).
    std::optional<DiasLimiteFalecimento> limites;
};

struct ChecagemOS {
    int numero = 0;
    // True when the check refuses the order (its own skips included).
    bool (*recusa)(const RetratoOS&) = nullptr;
    const char* mensagem = nullptr;
    // A text that follows the message (the limit's date), when the check has one.
    QString (*complemento)(const RetratoOS&) = nullptr;
    bool erro = false;
    const char* aba = nullptr;    // the data tab's page
    const char* pagina = nullptr; // an inner page of it, when one
    const char* campo = nullptr;  // the field focused
    const char* rotulo = nullptr; // the label painted red, when one
    // The field is enabled with the window's colour before it takes the focus.
    bool habilitaCampo = false;
};

// The table, in the order the checks run.
const std::vector<ChecagemOS>& ChecagensOS();

struct FalhaOS {
    const ChecagemOS* checagem = nullptr;
    QString mensagem;
};
// The first check that refuses the order; none when all pass.
std::optional<FalhaOS> PrimeiraFalha(const RetratoOS& retrato);

// Two roles of the order that name the same person, as the save refuses them in this order:
// applicant and deceased, guarantor and deceased, applicant and mother, applicant and guarantor.
// The refusal's message; none when every role names another person (or nobody).
std::optional<QString> PessoaRepetida(int idSolicitante, int idFalecido, int idAvalista, int idMaeSolicitante);

// The claim flag of a new order: never for a private order or a body part; else when the
// deceased is insured, or is a dependant of one of the kinships given, and the contract is
// insured (`contratoComSeguro` is asked only then).
template <class ContratoComSeguro>
bool FlagSinistro(bool associado, bool membro, bool seguradoFalecido, int idParentescoFalecido,
                  const QList<int>& parentescosSinistro, ContratoComSeguro contratoComSeguro)
{
    if (!associado || membro)
        return false;
    if (seguradoFalecido || parentescosSinistro.contains(idParentescoFalecido))
        return contratoComSeguro();
    return false;
}

} // namespace exq::service_orders
