#pragma once

// Wake rooms: the numbered rooms of each branch (funSala), the room an order's wake occupies
// (funSalaOS) and the visitors' entries of a wake (funAutoAtendimento), which reach the database
// from outside the program and are only read here.
namespace exq::salas {

inline constexpr const char* kFunSala = "funSala";
inline constexpr const char* kFunSalaOS = "funSalaOS";
inline constexpr const char* kFunAutoAtendimento = "funAutoAtendimento";

inline constexpr const char* kSPIfunSala = "SPIfunSala";
inline constexpr const char* kSPUfunSala = "SPUfunSala";
inline constexpr const char* kSPDfunSala = "SPDfunSala";
inline constexpr const char* kSPIfunSalaOS = "SPIfunSalaOS";
inline constexpr const char* kSPUfunSalaOS = "SPUfunSalaOS";
inline constexpr const char* kSPDfunSalaOS = "SPDfunSalaOS";

// The room's description as the registry keeps it.
inline constexpr int kTamanhoDescricaoSala = 100;

// The refusals the screens and the procedures share.
inline constexpr const char* kNumeroSalaInvalido = "O número da sala deve ser maior que zero!";
inline constexpr const char* kInformeFilialSala = "Informe a filial da sala!";
inline constexpr const char* kSalaRepetida = "Já existe uma sala com este número nesta filial!";
inline constexpr const char* kInformeSala = "Informe a sala!";
inline constexpr const char* kInformeOS = "Informe a OS!";
inline constexpr const char* kInformeData = "Informe a data!";

} // namespace exq::salas
