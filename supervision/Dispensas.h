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
