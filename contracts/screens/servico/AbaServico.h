#pragma once

#include <QObject>
#include <QString>

class QTabWidget;
class QWidget;

// What a link page of the plan-service registry may ask of the screen: the saved service's key,
// its description, whether the list shows a row at all, the window its dialogs belong to, and
// the screen's flag of a file being sent or deleted with the time the web server may stay silent.
class HostServico {
public:
    virtual ~HostServico() = default;
    virtual int ChaveDoServico() const = 0;
    virtual QString DescricaoDoServico() const = 0;
    virtual bool ListaTemLinhas() const = 0;
    virtual QWidget* TelaDoServico() = 0;
    virtual bool& ArquivoEmProcesso() = 0;
    virtual int SegundosDeEspera() const = 0;
};

// One link page of the plan-service registry: it builds its page inside the screen's page
// control, fills it when shown and acts at once on the saved service.
class AbaServico : public QObject {
    Q_OBJECT
public:
    AbaServico(QTabWidget* paginas, const QString& nome, const QString& titulo, HostServico& host);

    QWidget* Pagina() const { return pagina_; }
    // Fills the page for the service on screen; called each time the page is shown.
    virtual void Mostra() {}

protected:
    QWidget* pagina_ = nullptr;
    HostServico& host_;
};
