#pragma once

#include "core/frames/DateChecks.h"
#include "core/frames/ReportFilter.h"
#include "core/ufrmSimples.h"
#include "platform/report/Export.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace exq {
class MaskedEdit;
}
namespace exq::db {
class BackgroundRows;
class Connection;
} // namespace exq::db
namespace exq::report {
class Dataset;
class Report;
} // namespace exq::report

namespace exq::reports {

// The rows of statements a screen that is no report screen reads (a list of a period), read as a
// report's are (ReportScreen::LeLinhas): off the window's thread with the progress line, held by
// `tela`, and "Cancelar". Empty when the user cancelled; a statement the database refuses throws
// its error.
std::optional<std::vector<std::shared_ptr<exq::report::Dataset>>> LeLinhasDaTela(QWidget* tela,
                                                                                 const QList<ComandoSql>& comandos);
// As LeLinhasDaTela, a statement the database refuses showing its error: empty then too.
std::optional<std::vector<std::shared_ptr<exq::report::Dataset>>>
LeLinhasDaTelaOuMostraErro(QWidget* tela, const QList<ComandoSql>& comandos);

// Work of a screen's own that reads the database as it goes (an export that writes each row as
// it is read, so that a year need not fit in memory), run as the frame's reading is: off the
// window's thread on a connection of its own, with the same progress line and "Cancelar". A
// cancel, or `tela` closed meanwhile, interrupts the work's statement in the database, and
// `cancelada` then says so to the work, which stops at its next row. Where no other connection
// reaches the database, the work runs on the program's connection as it comes (`cancelada`
// never says so). Gives false when the work was stopped, once it has ended; an error the work
// threw is thrown here, on the window's thread.
using TrabalhoNoBanco = std::function<void(exq::db::Connection& conexao, const std::function<bool()>& cancelada)>;
bool TrabalhaDaTela(QWidget* tela, const TrabalhoNoBanco& trabalho);

// The base of the report screens. The user sets a period and a few filters and presses
// "Visualizar"; the screen then, in this order: checks the start and end dates, runs its own
// checks, collects its key lists, builds each statement from the filters and dumps it, binds
// it under its dataset's name, loads its template, sets the variables (Aplicacao, Copyright,
// Usuario, then its own), hides pages and shows the modal preview. A failed check shows its
// message, puts the focus back in its field and stops the run.
//
// The busy window (TextoAguarde) covers the statements and the preparation of the report and
// closes before the preview opens. The statements run on a connection of their own, off the
// window's thread (as the lists' counts do); one that takes a while shows a progress line with
// "Cancelar", which interrupts it in the database and ends the run with the screen as it was.
// The report is laid out from the first rows while the rest are read: the preview shows its
// first page before the statement's last rows came, and stopping the layout stops the reading.
// A statement the database refuses ends the run with the program's error message; the screen
// stays as it was, ready for another run. A long report's pages are then laid out off the
// window's thread too: the preview opens at its first page, the rest coming while it shows.
//
// A screen states only what is its own: its defaults and lists, set when it is first shown
// (PrimeiraExibicao; a window brought back keeps what the user left in it), its period fields
// and their date check (DefineDatas), further checks, statements, template, variables, hidden
// pages and export formats. Esc closes it; one window per class comes from the screen opener.
class ReportScreen : public TfrmSimples {
    Q_OBJECT
public:
    // The variables every template of the system reads: "Aplicacao" (the program's title and
    // version), "Copyright" and "Usuario" (the user's name), each quoted.
    static void DefineVariaveisComuns(exq::report::Report& relatorio);
    // One statement of a run: the dataset the template reads it as, the dump's file name
    // (empty: not dumped). With `calcula`, the template reads instead what it works out of the
    // statement's rows (a summary): worked out off the window's thread, as the rows are read,
    // when the report is laid out there; it opens the rows when it reads them, so that one taking
    // its rows from elsewhere (its part of another's working of the same rows) reads none. Two of
    // one statement (the same text and values, not in parts) read it once off the window's
    // thread, each dataset reading the same rows; on the program's connection each reads it when
    // it opens it.
    //
    // With `partes`, the statement is read in parts (exq::db::RowsParts): `partes->chaves` gives
    // the parts' keys in the statement's leading order (its first column), and `comando` runs once
    // per key, the key bound to its parameter named `partes->parametro` (not among the
    // statement's own values). The template reads one dataset, every part's rows in order, as
    // if the statement had run once; its first page waits only for the first part's rows, each
    // part sorting only its own. A statement whose order no index gives (names across joins) is
    // read so: the keys say how its rows are sorted first (e.g. a branch's name, then its key),
    // each row belongs to the part of its key, and one snapshot of the database serves every
    // part. The dump shows the keys' statement, then the statement run for each key.
    // With `ultimo`, a part takes a run of keys (exq::db::RowsParts::lastKey): the run's first key
    // bound to `parametro`, its last to `ultimo`, the statement taking the keys between them.
    //
    // With `lidas`, the statement's rows were read already (LeLinhas, for a list the screen shows
    // and prints): the template reads those rows, the statement is only dumped.
    struct Partes {
        ComandoSql chaves;
        QString parametro;
        QString ultimo = {};
    };
    struct Consulta {
        QString dataset;
        QString arquivo;
        ComandoSql comando;
        std::function<std::shared_ptr<exq::report::Dataset>(exq::report::Dataset& linhas)> calcula = {};
        std::optional<Partes> partes = std::nullopt;
        std::shared_ptr<exq::report::Dataset> lidas = nullptr;
    };

    ~ReportScreen() override;

    // "Visualizar".
    void Visualizar();
    // The report of the last run, as the preview showed it; nullptr before the first.
    const exq::report::Report* relatorio() const { return relatorio_.get(); }
    // The formats the preview offers for export.
    QList<exq::report::ExportFormat> FormatosOferecidos() const { return FormatosDeExportacao(); }

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    explicit ReportScreen(QWidget* parent = nullptr);

    // Runs PrimeiraExibicao the first time the window is shown, never again.
    void FormShow() final;

    // --- what each screen states ---
    // The defaults of the filters and the lists, filled from the database.
    virtual void PrimeiraExibicao() {}
    // The template's name, as "Falecidos.fr3".
    virtual QString Modelo() const = 0;
    // A screen whose template must be there: a missing one stops the run with its message
    // ("O modelo de relatório ... não foi encontrado.") instead of an empty preview.
    virtual bool ModeloExigido() const { return false; }
    // Checks after the dates, in the screen's order: a failure calls Recusa and gives false.
    virtual bool ConfereFiltros() { return true; }
    // Copies the ticked keys of the check lists into the screen's fields.
    virtual void ColetaFiltros() {}
    virtual QList<Consulta> MontaConsultas() = 0;
    // The screen's variables after Aplicacao, Copyright and Usuario (captions, Periodo).
    virtual void DefineVariaveis(exq::report::Report& relatorio);
    virtual void OcultaPaginas(exq::report::Report& relatorio);
    // The busy window's text while the statements run; empty for none.
    virtual QString TextoAguarde() const { return {}; }
    virtual QList<exq::report::ExportFormat> FormatosDeExportacao() const;
    virtual exq::report::ExportSettings ConfiguracaoDeExportacao() const { return {}; }

    // --- helpers ---
    // The period fields and their check, run first by Visualizar.
    void DefineDatas(exq::MaskedEdit* inicio, exq::MaskedEdit* fim, ChecagemDeDatas checagem);
    // Both period fields on the server's date, the focus in the first.
    void DatasDeHoje();
    QDate DataInicial() const;
    QDate DataFinal() const;
    // Both hour fields hold a time, else the row's message (and focus) and false.
    bool ConfereHoras(exq::MaskedEdit* inicio, exq::MaskedEdit* fim, LinhaDeHoras linha, bool iconeDeErro);
    // The hour fields follow their switch: usable in the window's colour, or locked in the
    // menu's.
    static void HabilitaHoras(bool ligado, exq::MaskedEdit* inicio, exq::MaskedEdit* fim);
    // "Período: de <inicio> a <fim>".
    static QString TextoPeriodo(const QString& inicio, const QString& fim);
    // A refused field: the message, then the focus back in it.
    void Recusa(QWidget* campo, const QString& mensagem, bool iconeDeErro);
    // The period fields' check, as Visualizar runs it first: a screen whose lists are built
    // on the screen (and printed from them) runs it before it builds one.
    bool ConfereDatas();
    // The run's second half, from the statements on: dumps and binds them, loads the template,
    // sets the variables, hides pages and shows the preview. A screen that prints what it
    // listed before passes that list's statement.
    void Apresenta(const std::function<QList<Consulta>()>& consultas);
    // The rows of a screen's own statements (a workbook it writes), read as a run's are: off the
    // window's thread where another connection reaches the database, with the same progress
    // line and "Cancelar"; else read from the program's connection as they are used. One
    // dataset per statement, in order; empty when the user cancelled. A statement the database
    // refuses throws its error, as on the program's connection.
    std::optional<std::vector<std::shared_ptr<exq::report::Dataset>>> LeLinhas(const QList<ComandoSql>& comandos);
    // As LeLinhas, a statement the database refuses ending the run with its error shown, as a
    // report's does: nothing when the user cancelled or the database refused.
    std::optional<std::vector<std::shared_ptr<exq::report::Dataset>>>
    LeLinhasOuMostraErro(const QList<ComandoSql>& comandos);

private:
    // Binds each statement to its dataset, its rows read off the window's thread where another
    // connection reaches the database (else read by the report as it is laid out): it returns
    // once the first rows came, the rest coming while the report is laid out from them. False
    // when the user cancelled the reading. `enquantoLe` runs once the reading has started (the
    // template loaded meanwhile), before its first rows are waited for.
    bool VinculaConsultas(exq::report::Report& relatorio, const QList<Consulta>& consultas,
                          const std::function<void()>& enquantoLe);

    exq::MaskedEdit* dtInicio_ = nullptr;
    exq::MaskedEdit* dtFim_ = nullptr;
    ChecagemDeDatas checagem_;
    bool mostrada_ = false;
    // The reading of the last run's rows (it may go on while its report is laid out).
    std::unique_ptr<exq::db::BackgroundRows> leitura_;
    std::unique_ptr<exq::report::Report> relatorio_;
};

} // namespace exq::reports
