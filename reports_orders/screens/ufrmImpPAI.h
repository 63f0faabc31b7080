#pragma once

#include "core/frames/ReportScreen.h"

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

    // The result page shown.
    void MostraDados();
    // Where the screens lay out their filters, their list, and the result page's buttons
    // (after "Voltar").
    QVBoxLayout* areaFiltros;
    QVBoxLayout* areaDados;
    QHBoxLayout* botoesDados;
};
