#pragma once

#include "core/uClasses.h"
#include "core/widgets/PaginaAdiada.h"

#include <QObject>
#include <QString>

class QTabWidget;
class QWidget;

namespace exq::supervision::dispensa {
class DecisaoDaDispensa;
struct DispensaADecidir;
} // namespace exq::supervision::dispensa

// The keys of the waiver on screen, as loaded with it or chosen since.
struct EstadoDispensa {
    int idContrato = 0;
    int idStatusDispensa = 0;
    int idMotivo = 0;
    int idUsuario = 0;
    int idUsuarioComissao = 0;
    int idFuncionarioComissao = 0;
    int idUsuarioAprovouNegou = 0;
    int idUsuarioAutorizacaoEspecial = 0;
    bool AutorizadoEspecialmente = false;
    QString txtDsAutorizadoEspecialmente;
};

// What a page of the waiver screen may ask of the screen: the waiver's and its contract's keys,
// the screen's operation, whether the list shows a row, the window its dialogs belong to, and
// the screen's flag of an attachment being sent or deleted.
class HostDispensa {
public:
    virtual ~HostDispensa() = default;
    virtual int ChaveDaDispensa() const = 0;
    virtual EstadoDispensa& Estado() = 0;
    virtual TOperacao Operacao() const = 0;
    virtual bool ListaTemLinhas() const = 0;
    virtual QWidget* TelaDaDispensa() = 0;
    virtual bool& ArquivoEmProcesso() = 0;
    // The reason's rules and the checks of the decision, kept for the waiver on screen.
    virtual exq::supervision::dispensa::DecisaoDaDispensa& Decisao() = 0;
};

// One page of the waiver screen: it builds its controls inside the screen's page control (or
// on a page the frame made) and fills them when shown. A page of the waiver's details builds
// its controls when first shown or used (AdiaControles), not with the screen: the screen opens
// on its list.
class AbaDispensa : public PaginaAdiada {
    Q_OBJECT
public:
    AbaDispensa(QTabWidget* paginas, QWidget* pagina, const QString& nome, const QString& titulo, HostDispensa& host)
        : PaginaAdiada(paginas, pagina, nome, titulo), host_(host)
    {
    }

    // Fills the page for the waiver on screen; called each time the page is shown.
    virtual void Mostra() {}

protected:
    HostDispensa& host_;
};
