#pragma once

// "Monitoramento de Contingência": per branch the user watches, the services counted in a window
// of days against the branch's capacity and alert count, with a green, orange or red ball.
#include "supervision/screens/MonitorLateral.h"

#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
namespace exq {
class MaskedEdit;
}

class TfrmMonitoraOSAbertas : public exq::supervision::MonitorLateral {
    Q_OBJECT
public:
    explicit TfrmMonitoraOSAbertas(QWidget* parent = nullptr);

    QComboBox* cmbFilialPrestadora = nullptr;
    exq::MaskedEdit* EdtDtInicio = nullptr;
    exq::MaskedEdit* EdtDtFim = nullptr;
    QPushButton* btVisualizar = nullptr;
    QLabel* lblTitulo = nullptr;

    // The user watches every branch (a member of the groups the deployment names).
    bool AcessaTodasFiliais = false;
    // The keys of the branches the last refresh counted.
    QList<int> idFiliaisPrestadoras;

    void VerificaAcessoFiliais();
    void MontaFilialPrestadora();
    void povoaFiliais();
    void btVisualizarClick();
    // Leaving "Dt. Início": a date moves "Dt. Fim" to the next day; an empty field changes
    // nothing; anything else is refused and the focus goes back.
    void EdtDtInicioExit();
    // The refresh of the timer, "Atualizar" and "Visualizar": with a date field that holds no
    // date, the list stays as it was and the field is marked.
    void MontaQry() override;

    // The registry the double click opens on the branch's row.
    static constexpr const char* kTelaDoCadastro = "TfrmCadContingencia";

protected:
    void AntesDaPrimeiraAtualizacao() override;
    void AbreItem(int chave) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
