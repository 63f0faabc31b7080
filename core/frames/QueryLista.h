#pragma once

#include "platform/db/FoldedSearch.h"
#include "platform/db/SqlGridModel.h"

#include <QSqlRecord>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// The list query of a registry screen (QRY): the screen's MontaQry writes its SQL line by line
// and binds its values; the frame opens and closes it; the grid shows it and its current row
// is the row under the grid's cursor.
//
// A list reads only what it shows: LIMIT caps it at `Limite` rows, or at LimiteMaximo when
// the screen asked for no limit (a search over a large table). When the cap cuts a result,
// RecordCount() counts the whole result on the server.
class TQueryLista : public exq::db::SqlGridModel {
    Q_OBJECT
public:
    static constexpr int LimiteMaximo = 1000;

    explicit TQueryLista(QObject* parent = nullptr);
    ~TQueryLista() override;

    // --- written by MontaQry ---
    void Clear(); // SQL, parameters and limit
    void Add(const QString& linha);
    void Bind(const QString& nome, const QVariant& valor);
    // "AND <condition>" on a line of its own, with the condition's values bound
    // (exq::db::FoldedSearch::contains gives one).
    void AddCondition(const exq::db::SqlCondition& condition);
    // Rows to read; 0 asks for every row (read up to LimiteMaximo).
    void Limitar(int linhas) { limite_ = linhas; }
    // The statement that counts every row of the result, with the list's values, for a list
    // whose SQL reads only the page it shows (its keys first). Without it, the count wraps the
    // list's SQL.
    void ContarCom(const QString& sql) { contagem_ = sql; }
    // The same, with values of its own (a count read through another index than the list's).
    void ContarCom(const QString& sql, exq::db::SqlParams params)
    {
        contagem_ = sql;
        parametrosDaContagem_ = std::move(params);
    }
    // The SQL caps its rows itself at the list's limit (its page's keys read first under a
    // LIMIT of their own, joined one to one with their columns): Open adds no second LIMIT
    // around it, which would only cost PostgreSQL's planner time.
    void LimitadaPelaConsulta() { limitadaPelaConsulta_ = true; }
    // A list read up to LimiteMaximo (no limit asked) is read in two steps: its first
    // PrimeiraPagina rows at once, so that the grid shows them without waiting for the rest,
    // and the rows after them when the window thread is next idle, FatiaDoRestante rows each
    // turn so that no turn holds the window long (or all at once when the list is counted or
    // LerRestante is called), added after the page's. A count running in the background is
    // answered first: the rest starts once it is, or after EsperaPelaContagem at the latest.
    // The SQL's ORDER BY must be total (its key last): the second step reads the same statement
    // from the page on, and a tie across the page's end could otherwise show a row twice or not
    // at all.
    void EmEtapas() { emEtapas_ = true; }
    // For a list read in steps whose ORDER BY is `ordem` (one column, ascending; empty when the
    // key alone orders it) and then its key `chave`: the rest reads on from the page's last row,
    // its rows those whose (order, key) follow that row's, so a walk in that order starts where
    // the page ended instead of passing the page's rows again. Both are plain column names
    // (`P.nmPessoa`), their values read from the fields named after the last dot. Without them,
    // or with an order or a value the continuation cannot compare exactly, the rest skips the
    // page with OFFSET.
    void ContinuaApos(const QString& ordem, const QString& chave);
    // The list's ORDER BY, `ordem` (as for ContinuaApos; empty, or the key itself, when the key
    // alone orders it) then the key `chave`, and the list read in those steps: the order the rest
    // continues in is always the one the statement sorts by.
    void OrdenaEmEtapas(const QString& ordem, const QString& chave);
    static constexpr int PrimeiraPagina = 50;
    static constexpr int FatiaDoRestante = 200;
    static constexpr std::chrono::milliseconds EsperaPelaContagem{200};
    // The statement of the rows after a first page, given the page's last row, and its values.
    using Restante = std::function<std::pair<QString, exq::db::SqlParams>(const QSqlRecord& ultimaDaPagina)>;
    // For a list read up to LimiteMaximo whose SQL reads only its first page, PrimeiraPagina
    // rows and one more (to know whether any follows), and caps itself so: it is read in two
    // steps as EmEtapas reads a list, its rows after the page read by the statement `restante`
    // gives (which caps itself at LimiteMaximo - PrimeiraPagina rows). For a list whose statement
    // the rest cannot be written from (pages of several tables merged): each table then goes on
    // after the page's last row on its own.
    void PaginaComRestante(Restante restante) { restanteDaTela_ = std::move(restante); }
    // The statement of a page's rows given their keys (in the list's order; none for an empty
    // page: its columns without a row), and its values.
    using ColunasDasChaves = std::function<std::pair<QString, exq::db::SqlParams>(const QList<qlonglong>& chaves)>;
    // For a list read with PaginaComRestante whose SQL reads only the keys of its first page (the
    // first column, PrimeiraPagina keys and one more, in the list's order): the page's rows are
    // read by the statement `colunas` gives for the page's keys, its columns for those keys alone.
    // That statement, whose keys are found through their index whatever they are, keeps one plan
    // for every value (Generic): its joins, the dearest part of the page to plan, are planned once.
    void ChavesPrimeiro(ColunasDasChaves colunas) { colunasDasChaves_ = std::move(colunas); }
    // How PostgreSQL plans the list's statements (see exq::db::Connection::Plan): Generic for a
    // list whose statements are served as well by one plan for every value, which each run then
    // only binds and runs (the statements of its rest too). Clear sets it back to ForValues.
    void Planeja(exq::db::Connection::Plan plano) { plano_ = plano; }
    exq::db::Connection::Plan Plano() const { return plano_; }
    QString SQL() const { return linhas_.join(QLatin1Char('\n')); }
    const exq::db::SqlParams& Params() const { return params_; }

    // --- run by the frame ---
    void Open(); // throws exq::db::DbError; the current row becomes the first
    // Opens the list on rows already read (a statement that read them with other values), as
    // Open does on its statement's: the current row becomes the first. `como` says how the grid
    // gets them (SqlGridModel::showRows); rows put in place leave the grid's current row where
    // it was, so that the caller sets it to the first.
    void Mostra(exq::db::ReadRows linhas, Shown como = Shown::InOneReset);
    // The rows of `sql` (the list's columns) after the list's rows, the current row kept; for a
    // list read in steps, planned as `plano` says. Throws exq::db::DbError (nothing added).
    void Acrescenta(const QString& sql, const exq::db::SqlParams& params,
                    exq::db::Connection::Plan plano = exq::db::Connection::Plan::ForValues);
    void Close();
    // The second step now, when it is pending (throws exq::db::DbError).
    void LerRestante();
    // Rows beyond the first page are still to be read.
    bool RestantePendente() const { return restantePendente_; }
    // Lists whose rows beyond the first page are still to be read (tests wait for them).
    static int ListasComRestantePendente();
    // The statements the rest of a list read in steps runs, in order, each as it runs when no
    // statement before it found a row (empty when the page held every row). For plans.
    QList<std::pair<QString, exq::db::SqlParams>> StatementsDoRestante() const;
    bool Active() const { return active_; }
    bool IsEmpty() const { return rowCount() == 0; }
    // Rows of the whole result (beyond the cap too).
    int RecordCount();
    // The statement that counts the whole result, with its values, while the rows read may not
    // be all of it (a list read up to the cap that reached it, or whose rest is still to be
    // read); none when they are.
    std::optional<std::pair<QString, exq::db::SqlParams>> ContagemDoResultado() const;
    // The caption of a column, set only when it changes: a grid's header measures every caption
    // again after each one set, laying its text out anew. The captions stay from one run of the
    // list to the next (a failed run clears them).
    void DefineTitulo(int coluna, const QString& titulo);

    // The current row (-1 when the list is empty) and its fields.
    int RecNo() const { return row_; }
    void setRecNo(int row);
    QVariant FieldByName(const QString& campo) const;

Q_SIGNALS:
    void Aberta();

private:
    // One read of the rest: the list's statement with a condition, without its LIMIT.
    struct LeituraDoRestante {
        QString sql;
        exq::db::SqlParams params;
        int salto = 0;         // OFFSET
        bool limitada = false; // the statement caps its rows itself
    };
    QList<LeituraDoRestante> LeiturasDoRestante() const;
    // Shows the first page of a list read in steps; whether rows follow it.
    bool AbrePagina();
    // Reads FatiaDoRestante rows more of the rest, and asks for the next slice while rows may
    // follow them.
    void LerFatiaDoRestante();
    // The first slice waits for the counts running (EsperaPelaContagem at most).
    void AgendaFatiaDoRestante(bool primeira = false);
    void PoeRestantePendente(bool pendente);
    // A read of the rest as it runs for `faltam` rows more.
    static QString SqlDaLeitura(const LeituraDoRestante& leitura, int faltam);
    LeituraDoRestante ComCondicao(const QString& condicao, const exq::db::SqlParams& valores) const;

    QStringList linhas_;
    exq::db::SqlParams params_;
    QString contagem_;
    std::optional<exq::db::SqlParams> parametrosDaContagem_;
    int limite_ = 0;
    int limiteAplicado_ = 0;
    bool limitadaPelaConsulta_ = false;
    bool emEtapas_ = false;
    exq::db::Connection::Plan plano_ = exq::db::Connection::Plan::ForValues;
    bool restantePendente_ = false;
    QString ordemDoRestante_;
    QString chaveDoRestante_;
    Restante restanteDaTela_;
    ColunasDasChaves colunasDasChaves_;
    // The second step's statements, written when the page was read: each reads on after the
    // one before while rows are still missing.
    QList<LeituraDoRestante> restante_;
    // Counts the openings, so that a second step queued for an older one does nothing.
    quint64 abertura_ = 0;
    bool active_ = false;
    int row_ = -1;
};
