#pragma once

// What other subsystems use of the registries.

#include <QString>

namespace exq::registries {

// One row per street with its neighbourhood, district, city, state and region: keys, names,
// cdCEP, nmCidadeUF ("city - UF") and the district's own city and state (CidadeDistrito,
// EstadoDistrito, SiglaEstadoDistrito).
inline constexpr const char* kVwEndereco = "vwEndereco";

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

} // namespace exq::registries
