#pragma once

// What other subsystems use of the registries.

#include "registries/DiasDaSemana.h"

#include <QPoint>
#include <QString>
#include <optional>

namespace exq::registries {

// One row per street with its neighbourhood, district, city, state and region: keys, names,
// cdCEP, nmCidadeUF ("city - UF") and the district's own city and state (CidadeDistrito,
// EstadoDistrito, SiglaEstadoDistrito).
inline constexpr const char* kVwEndereco = "vwEndereco";

// Every person, natural and legal (flPessoaFisica tells them apart), with the columns of its
// kind: idPessoa, nmPessoa, nmPessoaOriginal, cdTelefones, cdFoneSMS, dsEmail, dsNomeSocial,
// dsApelido, idGenero, flMasculino, dtNascimento, dtFalecimento, cdCPF, cdRG, idEstadoCivil,
// idProfissao, idTipoAposentadoria, idCidadeNascimento, idReligiao, nmRazaoSocial, cdCNPJ, and
// nmPessoaDobrado (the name folded, what the name searches compare).
inline constexpr const char* kVwPessoa = "vwPessoa";
// (idPessoa, nmPessoa, nmPessoaDobrado) of every person: what the search by name runs against.
inline constexpr const char* kVwPessoaChar = "vwPessoaChar";

// A column of another table that holds a person's key: a person that any such column names
// is not deleted (the delete procedures answer Retorno -1). Register it beside the table.
void RegistraColunaDePessoa(const QString& tabela, const QString& coluna);

// Registries whose rows other records point at: addresses, cemeteries and the lists an order
// chooses from. A module whose table holds such a key registers the column beside its table;
// the registry's delete refuses a row that any registered column still names (Retorno -1,
// "in use"), as for persons.
inline constexpr const char* kTbgEstado = "tbgEstado";
inline constexpr const char* kTbgCidade = "tbgCidade";
inline constexpr const char* kTbgLogradouro = "tbgLogradouro";
inline constexpr const char* kFunCemiterio = "FunCemiterio";
inline constexpr const char* kFunTipoOS = "funTipoOS";
inline constexpr const char* kFunStatusOS = "FunStatusOS";
inline constexpr const char* kFunTipoFalecido = "funTipoFalecido";
inline constexpr const char* kFunCausaMorte = "FunCausaMorte";
inline constexpr const char* kTbgParentesco = "TbgParentesco";
inline constexpr const char* kTbgReligiao = "TbgReligiao";
inline constexpr const char* kFunMedico = "FunMedico";                   // keyed by the doctor's idPessoa
inline constexpr const char* kFunServicoPrestado = "funServicoPrestado"; // kinds of performed service
void RegistraColunaDeReferencia(const QString& tabelaReferida, const QString& tabela, const QString& coluna);

// The component catalog: one row per component with what its stock item or plan service
// supplies (nmComponente, vlComponente in cents, idServico, flCerimonial, the rules, ...).
// Discount numbers of the catalog (funDescontoComponente.pcrDesconto, funDescontoGrupo and
// funSegundoComponente prDesconto) are stored as BIGINT hundredths: 12,5 % or R$ 12,50 is 1250.
inline constexpr const char* kVwComponente = "vwComponente";

// Sets one cause of death's DPVAT flag (@idCausaMorte, @flDPVAT); Retorno -1 when the cause
// no longer exists. Registered in schema/CausaMorteDpvat.cpp, run by the DPVAT screen.
inline constexpr const char* kSPUfunCausaMorteDpvat = "SPUfunCausaMorteDpvat";

// The right that stores new address rows (states down to streets) as approved.
inline constexpr qint64 kDireitoHomologaEndereco = 102014010;

// The similar-name checks run before a new name is saved (or an existing one changed). Each
// looks inside one parent (by its key) for names sharing words or leading word groups with
// the typed one, leaving out the record being edited (0 when inserting), and when it finds
// some asks the user in its dialog. The answer:
//   0  nothing similar, or the user keeps the typed name: save it;
//   >0 the key of the listed entry the user took instead;
//   -1 the dialog was closed otherwise (Esc, close box).
int CidadeSemelhante(const QString& nmCidade, int idEstado, int idCidadeEditada = 0);
int BairroSemelhante(const QString& nmBairro, int idCidade, int idBairroEditado = 0);
int LogradouroSemelhante(const QString& nmLogradouro, int idBairro, int idLogradouroEditado = 0);

// The postal-code dialog for a street whose CEP is missing: the service suggests the street's
// CEP, the user picks or types one and it is stored on the street (which then waits for
// approval again). The CEP stored ("99999-999"), or nothing when the user gave up.
std::optional<QString> CadastraCep(int idLogradouro);

// A person registry opened by another screen to choose a person: modal, as a lookup. The key
// of the person chosen (or saved in it), nothing when it closed otherwise.
struct ConsultaDePessoa {
    int idPessoa = 0;                // above 0: the list opens on that person alone
    bool incluir = false;            // opens ready for a new person
    bool bloqueiaIdentidade = false; // natural persons: name, CPF, RG and death date locked
    bool consulta = false;           // search only
    bool cpfObrigatorio = false;     // natural persons: one saved there must carry a valid CPF
    std::optional<QPoint> posicao;
};
std::optional<int> ConsultaPessoaFisica(const ConsultaDePessoa& consulta);
std::optional<int> ConsultaPessoaJuridica(const ConsultaDePessoa& consulta);

} // namespace exq::registries
