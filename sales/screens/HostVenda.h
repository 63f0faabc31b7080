#pragma once

// What a page or toolbar group of the sale screen may ask of the screen, and the keys of the
// sale on screen as loaded with it or chosen since.
#include "core/uClasses.h"
#include "core/widgets/PaginaAdiada.h"
#include "platform/db/Money.h"

#include <QObject>
#include <QString>

class QTabWidget;
class QWidget;
class TQueryLista;

struct EstadoVenda {
    int idOS = 0;
    int idContrato = 0;
    int idPessoa = 0;
    int idLogradouroReside = 0;
    int idEmpresa = 0;
    bool flPessoaFisica = true;
};

class HostVenda {
public:
    virtual ~HostVenda() = default;
    // The saved sale on screen (0 while a new one is typed).
    virtual qint64 ChaveDaVenda() const = 0;
    virtual EstadoVenda& Estado() = 0;
    virtual TOperacao Operacao() const = 0;
    // The list's query, on its current row, and whether it shows one.
    virtual const TQueryLista& Linha() const = 0;
    virtual bool ListaTemLinhas() const = 0;
    virtual QWidget* TelaDaVenda() = 0;
    virtual bool SomenteConsulta() const = 0;
    // The one writer of the sale's history: true when the line was written; a failure is shown.
    virtual bool InsereHistoricoVenda(const QString& descricao) = 0;
    // The sale's total (its component lines), and its component list shown and focused.
    virtual exq::Money TotalDaVenda() const = 0;
    virtual void MostraComponentes() = 0;
    // A page has just built its controls: the screen applies to them what it applied to its
    // own when shown (the rights pass).
    virtual void AbaMontada(QWidget* pagina) = 0;
};

// One page of the sale screen: it builds its controls inside the screen's page control (or on
// a page the frame made) and fills them when shown. The screen opens on its list, so a page
// builds its controls (MontaControles) the first time it is shown or code needs them, not
// with the screen: each entry that touches a control calls Monta first.
class AbaVenda : public PaginaAdiada {
    Q_OBJECT
public:
    AbaVenda(QTabWidget* paginas, QWidget* pagina, const QString& nome, const QString& titulo, HostVenda& host);

protected:
    void MontaControles() override = 0;
    void AposMontar() override;

    HostVenda& host_;
};
