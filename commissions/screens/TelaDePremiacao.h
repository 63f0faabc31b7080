#pragma once

// What the premium report screens share: the period fields, the place and user lists under their
// captions, the "Visualizar" button, the coordinators, companies and regionals they list, and the
// branches of the chosen ones.
#include "core/frames/ReportFilter.h"

#include <QString>
#include <initializer_list>
#include <utility>

class QPushButton;
class QWidget;
namespace exq {
class MaskedEdit;
class QueryCombo;
} // namespace exq
namespace exq::reports {
class FormularioDeFiltros;
} // namespace exq::reports

namespace exq::commissions {

// A list of the screen's named `nome`, whose first item (`todos`, no key) filters nothing.
exq::QueryCombo* NovaListaDePremiacao(QWidget* tela, const char* nome, const char* todos);
// The key of the chosen item; 0 for the first.
int ChaveDaLista(const exq::QueryCombo* lista);

struct CamposDePremiacao {
    exq::MaskedEdit* inicio = nullptr; // "edtDtIni"
    exq::MaskedEdit* fim = nullptr;    // "edtDtFim"
    QPushButton* visualizar = nullptr; // "btnVisualizar"
};
// States on `formulario` the period under `rotuloPeriodo`, the lists under their captions and
// "Visualizar" below them. The lists are made before (NovaListaDePremiacao), so the user tabs
// through them first; a screen states its own fields after, then lays the form out (Monta).
CamposDePremiacao FormularioDePremiacao(exq::reports::FormularioDeFiltros& formulario, const QString& rotuloPeriodo,
                                        std::initializer_list<std::pair<const char*, exq::QueryCombo*>> listas);

// The coordinators, the companies in use and the regionals, by name.
void PreencheOrganizacao(exq::QueryCombo* coordenadores, exq::QueryCombo* empresas, exq::QueryCombo* regionais);
// The branches of the coordinator, the company and the regional chosen (0: any), by name.
exq::reports::ComandoSql FiliaisDaOrganizacao(int idCoordenador, int idEmpresa, int idRegional);

} // namespace exq::commissions
