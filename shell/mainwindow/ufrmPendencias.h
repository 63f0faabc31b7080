#pragma once

#include "core/ufrmSimples.h"

#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace exq::db {
class Connection;
class Query;
} // namespace exq::db

namespace exq::mainwindow {

// What sets one kind of pending acceptance apart from the others: its texts, its list's
// columns and the query that finds the user's pending items.
struct MembroPendencia {
    int idTipoAviso = 0;
    QString caption;
    QString titulo;
    QStringList colunas;
    QString textoUmItem;      // lblMensagem with exactly one item
    QString caudaVariosItens; // lblMensagem after "Existem <n>"
    QString textoFechamento;  // error shown before the program ends; empty: never ends it
    // The query with the parameters :idUsuario and :hoje (the server's date, midnight) and
    // the columns idBloqueio, qtVisto, qtBloqueia and qtBloqueiaParametro besides the list's.
    QString (*sql)(const exq::db::Connection& db) = nullptr;
    // One list row from the query's current row.
    QStringList (*linha)(const exq::db::Query& q) = nullptr;
};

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

// The kinds of warning rows, in the order their screens are shown (there is no kind 7).
const QList<int>& TiposDeAviso();
// A new screen of that kind without owner; nullptr for an unknown kind.
TfrmPendenciaBase* CriaTelaDePendencia(int idTipoAviso);

} // namespace exq::mainwindow
