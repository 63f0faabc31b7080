#pragma once

// Rules of the waiver screen that need neither widgets nor the session: the name an attached
// file is listed under and the writes that turn one set of checked invoices into another.

#include <QList>
#include <QString>

namespace exq {
class DeploymentSettings;
}

namespace exq::supervision::dispensa {

// The employees a commissioning reason offers are narrowed by position for two reasons: one
// offers only a position, the other every position but one. The reasons and positions are
// registry keys a deployment numbers itself: settings seeded with the group's keys.
inline constexpr const char* kMotivoApenasDoCargo = "Dispensa/MotivoApenasDoCargo";
inline constexpr const char* kMotivoApenasDoCargoDoSistema = "19";
inline constexpr const char* kCargoDoMotivo = "Dispensa/CargoDoMotivo";
inline constexpr const char* kCargoDoMotivoDoSistema = "223";
inline constexpr const char* kMotivoExcetoCargo = "Dispensa/MotivoExcetoCargo";
inline constexpr const char* kMotivoExcetoCargoDoSistema = "46";
inline constexpr const char* kCargoExcluidoDoMotivo = "Dispensa/CargoExcluidoDoMotivo";
inline constexpr const char* kCargoExcluidoDoMotivoDoSistema = "153";

// Reasons reserved to data processing may be asked only by members of these user groups
// (keys a deployment numbers itself, comma-separated).
inline constexpr const char* kGruposDoCPD = "Dispensa/GruposDoCPD";
inline constexpr const char* kGruposDoCPDDoSistema = "14,41,79";

// The variables whose special authorisation belongs to a role, in the order the dialog looks for
// them: the variable's key (a setting seeded with the group's key), the right that lets a user
// act for the role, and the dialog's caption.
struct PapelDeAutorizacao {
    const char* chave;
    const char* doSistema;
    qint64 direito;
    const char* titulo;
};
inline constexpr PapelDeAutorizacao kPapeisDeAutorizacao[] = {
    {"Dispensa/VariavelDiretorAdministrativo", "15", 103082000,
     "Autorização Especial da Dispensa - Diretor Administrativo"},
    {"Dispensa/VariavelSuperintendente", "14", 103082100, "Autorização Especial da Dispensa - Superintendente"},
    {"Dispensa/VariavelGerenteComercial", "16", 103082200, "Autorização Especial da Dispensa - Gerente Comercial"},
    {"Dispensa/VariavelGerenteAdministrativo", "35", 103082300,
     "Autorização Especial da Dispensa - Gerente Administrativo"},
    {"Dispensa/VariavelCoordenadorCobranca", "69", 106400058, "Autorização Especial do Coordenador de Cobrança"},
};
int VariavelDoPapel(const DeploymentSettings& implantacao, const PapelDeAutorizacao& papel);

// How long a variable's command may run, in milliseconds.
inline constexpr const char* kTempoDaVariavel = "Dispensa/TempoMaximoDaVariavelMs";
inline constexpr const char* kTempoDaVariavelDoSistema = "10000";
int TempoDaVariavel(const DeploymentSettings& implantacao);

struct FiltroDeCargo {
    enum Tipo { Todos, Apenas, Exceto };
    Tipo tipo = Todos;
    int cargo = 0;
};
FiltroDeCargo FiltroDosFuncionarios(const DeploymentSettings& implantacao, int idMotivo);

// The name a stored attachment is listed under: the stored name without its time prefix
// (15 digits, or the 12 of older rows, and the "-" after them); a name without one as it is.
QString NomeListado(const QString& armazenado);

// What a save writes to move the invoices from those checked when the list was loaded
// (`antes`) to those checked now: the new ones inserted, the unchecked ones deleted, each once,
// in list order.
struct Diferenca {
    QList<int> inserir;
    QList<int> excluir;
    bool vazia() const { return inserir.isEmpty() && excluir.isEmpty(); }
};
struct ItemMarcado {
    int chave = 0;
    bool marcado = false;
};
Diferenca DiferencaDosMarcados(const QList<int>& antes, const QList<ItemMarcado>& itens);

} // namespace exq::supervision::dispensa
