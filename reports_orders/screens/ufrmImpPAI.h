#pragma once

#include "core/frames/FormularioDeFiltros.h"
#include "core/frames/ReportScreen.h"

#include <memory>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

// The base of the report screens that show their result in a list on the screen instead of a
// preview: a filter page and a result page, their tabs hidden. "Visualizar" builds the list and
// shows the result page; "Voltar" brings the filters back, the list and the filters as they
// were. The window opens centred in the main window's work area; Esc closes it. The date checks
// and the statement builder are the report frame's; there is no template.
//
// The filter page is a report form: its title, the screen's filters, "Visualizar" at the bottom
// right. A screen states its filters into Filtros() in its constructor, then lays the page out
// with MontaFiltros():
//
//     Filtros().lista(cmbRegional, "cmbRegional", QStringLiteral("Regional"), QStringLiteral("-- TODAS"), 280);
//     MontaFiltros();
class TfrmImpPAI : public exq::reports::ReportScreen {
    Q_OBJECT
public:
    explicit TfrmImpPAI(QWidget* parent = nullptr);

    QTabWidget* pgcPrincipal;
    QWidget* tbsFiltros;
    QWidget* tbsDados;
    QLabel* lblTitulo;
    QPushButton* btnVisualizar;
    QPushButton* btnVoltar;

    // Builds the list (each screen its own) and shows the result page.
    virtual void btnVisualizarClick();
    void btnVoltarClick();

protected:
    // Centres the window; the screens fill their lists after it.
    void PrimeiraExibicao() override;
    QString Modelo() const override { return {}; }
    QList<Consulta> MontaConsultas() override { return {}; }

    // The filter page's form, its title and "Visualizar" already stated; the screen's
    // statements go between them.
    exq::reports::FormularioDeFiltros& Filtros() { return *filtros_; }
    // Lays the filter page out once the screen stated its filters; the page grows with the
    // window.
    void MontaFiltros();

    // The result page shown.
    void MostraDados();
    // Where the screens lay out their list, and the result page's buttons (after "Voltar").
    QVBoxLayout* areaDados;
    QHBoxLayout* botoesDados;

private:
    std::unique_ptr<exq::reports::FormularioDeFiltros> filtros_;
};
