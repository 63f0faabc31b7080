#pragma once

#include <QString>

namespace exq {
class MaskedEdit;
}

namespace exq::reports {

// The wordings of the report screens' date checks. Each screen names its row.
// M: as D, with the end date's capitals of the synthetic attendance list.
enum class LinhaDeDatas { A, B, C, D, E, F, G, H, I, J, K, L, M };

struct MensagensDeData {
    QString inicial;
    QString final_;
};
MensagensDeData mensagensDeData(LinhaDeDatas linha);

// A screen's date check: its wording, whether empty dates pass (screens that do not demand
// their dates) and whether the message shows the information icon instead of the error icon.
struct ChecagemDeDatas {
    LinhaDeDatas linha = LinhaDeDatas::A;
    bool aceitaVazia = false;
    bool iconeInformacao = false;
};

// The wordings of the hour checks.
enum class LinhaDeHoras {
    Padrao,   // "A Hora Inicial é inválida!"
    Digitada, // "A hora inicial Digitada é inválida!"
};

struct MensagensDeHora {
    QString inicial;
    QString final_;
};
MensagensDeHora mensagensDeHora(LinhaDeHoras linha);

// A date field holds a date when every position of its mask is typed and the day exists:
// a half-typed "12/03/20  " is not taken for 2020. With `aceitaVazia`, nothing typed passes.
bool DataValida(const exq::MaskedEdit& campo, bool aceitaVazia);
// An hour field holds a time of day ("08:00", " 8:00").
bool HoraValida(const exq::MaskedEdit& campo, bool aceitaVazia);

} // namespace exq::reports
