#pragma once

#include "core/PendenciasDeAceite.h"
#include "core/ufrmSimples.h"

#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace exq::mainwindow {

// One kind of pending acceptance, registered by the module whose tables it reads.
using MembroPendencia = exq::pendencias::MembroPendencia;

// The pending-acceptance blocker: lists the user's pending items of one kind, counts the
// showings and, once the allowed number is exceeded, ends the program when it is closed.
// The creator sets flApenasNotifica from the warning row, calls VerificaPendencias() (which
// shows the screen modally when there is something pending) and releases the screen.
class TfrmPendenciaBase : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmPendenciaBase(const MembroPendencia& membro, QWidget* parent = nullptr);

    bool flApenasNotifica = false;
    int qtVisto = 0;    // this showing's number; 0 when only notifying
    int qtBloqueia = 0; // showings allowed; 0 when only notifying

    QLabel* Image1;
    QLabel* lblTitulo;
    QLabel* lblMensagem;
    QLabel* lblAviso;
    QPushButton* btnOK;
    QTreeWidget* lsvPendencias;

    const MembroPendencia& Membro() const { return membro_; }
    // Fills the list and the counters; True when there were pending items. Shows nothing.
    bool CarregaPendencias();
    // CarregaPendencias, then the screen modally when there are pending items.
    void VerificaPendencias();
    // True once closing the screen is to end the program.
    bool EncerraAoFechar() const;

    void btnOKClick();

private:
    // Runs however the screen was closed (button, Esc, window frame).
    void AoFechar();

    const MembroPendencia& membro_;
};

class TfrmPendenciaTransferenciaEstoque : public TfrmPendenciaBase {
    Q_OBJECT
public:
    explicit TfrmPendenciaTransferenciaEstoque(QWidget* parent = nullptr);
};
class TfrmPendenciaTransferenciaVeiculo : public TfrmPendenciaBase {
    Q_OBJECT
public:
    explicit TfrmPendenciaTransferenciaVeiculo(QWidget* parent = nullptr);
};
class TfrmPendenciaTransferenciaPatrimonio : public TfrmPendenciaBase {
    Q_OBJECT
public:
    explicit TfrmPendenciaTransferenciaPatrimonio(QWidget* parent = nullptr);
};
class TfrmPendenciaTransferenciaFardamento : public TfrmPendenciaBase {
    Q_OBJECT
public:
    explicit TfrmPendenciaTransferenciaFardamento(QWidget* parent = nullptr);
};
class TfrmPendenciaBaixaItensOS : public TfrmPendenciaBase {
    Q_OBJECT
public:
    explicit TfrmPendenciaBaixaItensOS(QWidget* parent = nullptr);
};
class TfrmPendenciaOSAbertas : public TfrmPendenciaBase {
    Q_OBJECT
public:
    explicit TfrmPendenciaOSAbertas(QWidget* parent = nullptr);
};
class TfrmPendenciapedidoRozorizevuzi : public TfrmPendenciaBase {
    Q_OBJECT
public:
    explicit TfrmPendenciapedidoRozorizevuzi(QWidget* parent = nullptr);
};

// The registered kinds of warning rows, in the order their screens are shown (there is no
// kind 7; kinds 5 and 6 are the service orders').
QList<int> TiposDeAviso();
// A new screen of that kind without owner; nullptr for a kind no module registered.
TfrmPendenciaBase* CriaTelaDePendencia(int idTipoAviso);

} // namespace exq::mainwindow
