#pragma once

// The side-bar monitors: small screens along the right-hand edge of the main window's work
// area, each listing something about service orders and refreshing itself on a timer. This
// base holds what they share: the place of the window and its memory in Config.ini, the timer
// and its minutes control, the list with its sorting and status balls, the opening of the
// chosen order and Esc. Each monitor passes what sets it apart (ConfiguracaoDoMonitor) and
// builds its list in MontaQry.
#include "core/ufrmSimples.h"
#include "core/widgets/ListViewSort.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeView;
class QVBoxLayout;

namespace exq::db {
class Query;
}

namespace exq::supervision {

// The up-down arrows beside "Qtd minutos:": a position from 1 to 60 that each arrow steps.
class SetasMinutos : public QWidget {
    Q_OBJECT
public:
    explicit SetasMinutos(QWidget* parent = nullptr);
    int Position() const { return posicao_; }
    // One step up (+1) or down (-1), as a click on an arrow; nothing past the ends.
    void Passo(int sentido);

signals:
    // Before the position moves: `atual` is the position shown until now.
    void Mudando(int atual, int nova);

private:
    int posicao_ = 1;
};

// One column of a monitor's list.
struct ColunaDoMonitor {
    QString titulo;
    int largura = 100;
    SortKind ordem = SortKind::Text;
    bool aDireita = false;
    bool oculta = false;
    // The text shown, made from the value the column compares by when the row sets no text of
    // its own: made only for the rows the list draws. Null: the text as set, except that a date
    // column shows its moment as dd/MM/yyyy HH:mm.
    QString (*texto)(const QVariant& valor) = nullptr;
};

// A value read from a query as a list shows it: its text, Null as "". As a column's `texto`,
// the rows keep the value read (a number costs no text per row) and only the rows drawn or
// sorted by it make their text.
QString TextoDoValor(const QVariant& valor);

// The names of a small table by key (the branches, the statuses), read once per refresh: a
// column whose rows keep the key shows its name, and the rows keep no text of their own.
using NomesPorChave = QHash<qint64, QString>;

// What sets one monitor apart from the others.
struct ConfiguracaoDoMonitor {
    QString secao;        // Config.ini section
    QString chaveGravada; // its "position saved" flag
    bool larguraFixa;     // the saved width is not read: the window keeps larguraPosicaoPadrao
    int larguraPosicaoPadrao;
    // The width of the default placement from the main window's client width.
    std::function<int(int larguraCliente)> larguraPadrao;
    bool minutosAjustaveis; // the minutes control sets the timer's interval
    int alturaDoPainel;     // the top bar
    QList<ColunaDoMonitor> colunas;
    // The status balls by image index; empty: 2 green, 3 red, 4 yellow.
    QList<QColor> imagens = {};
};

// The open-orders and contingency monitors: the section "BarraLateral", a quarter of the main
// window's client width by default, the minutes control setting the interval, a bar of 25.
ConfiguracaoDoMonitor BarraLateral(int larguraPosicaoPadrao, QList<ColunaDoMonitor> colunas);

// A row of a monitor's list: the key a double click opens, the status image and the colour of
// its texts. Its texts and the values its columns compare by are kept by LinhasDoMonitor. Small:
// a refresh writes thousands of them.
struct LinhaDoMonitor {
    int chave = 0;
    qint16 imagem = -1;  // no ball
    bool temCor = false; // false: the list's own colour
    QRgb cor = 0;
};

// The rows of a monitor's list with one text per column and, where given, the value a column
// compares by when not its text (an invalid value compares by the text). A refresh lists
// thousands of rows, and what the rows keep weighs on the reading of the next ones: memory
// written over at each refresh pushes the database's own pages out of the processor's caches.
// So a row's cells are small and flat, side by side in one store: a number (a key, an amount,
// a moment kept as milliseconds) is held in its cell; a text and any other value sit in the
// refresh's own lists, which the cell points into. Cells have nothing to release: the next
// refresh writes its rows over them, and clears the lists once. A column given names
// (DefineNomes) keeps only keys, and shows their names.
class LinhasDoMonitor {
public:
    explicit LinhasDoMonitor(int colunas = 0) : colunas_(colunas) {}

    int Quantas() const { return quantas_; }
    const LinhaDoMonitor& Linha(int linha) const { return linhas_[static_cast<size_t>(linha)]; }
    // The text set on the cell ("" when none).
    const QString& Texto(int linha, int coluna) const;
    // The value the cell compares by; invalid when it has none (a text alone, or Null).
    QVariant Valor(int linha, int coluna) const;

    // A new last row with its key, empty texts and no values; Define and DefineValor write on it.
    LinhaDoMonitor& Nova(int chave);
    // The last row's text of the column, and the value it compares by when given.
    void Define(int coluna, QString texto, const QVariant& valor = {});
    // The value alone: the column shows the text its ColunaDoMonitor::texto makes from it.
    void DefineValor(int coluna, const QVariant& valor);
    // A whole number as the value alone, without making a QVariant for it.
    void DefineInteiro(int coluna, qint64 valor);
    // The names the keys kept as the column's values show (and sort by); a key without a name,
    // or Null, shows "".
    void DefineNomes(int coluna, NomesPorChave nomes);
    // The column's names; null when it shows its texts.
    const NomesPorChave* Nomes(int coluna) const;
    // The rows in a new order: posicoes[i] is the row that comes i-th.
    void Reordena(const std::vector<int>& posicoes);
    // No rows; the room of those there were stays for the next rows to be written over.
    void Limpa();
    // Releases the room of rows out of use.
    void Encurta();
    void Troca(LinhasDoMonitor& outras) noexcept;

private:
    // One cell: a number held in place, or the position of its value in outros_; and the
    // position of its text in textos_, when it has one.
    struct Celula {
        enum Tipo : quint8 { Nada, Inteiro, Real, Outro };
        static constexpr quint32 kSemTexto = 0xffffffffu;
        union {
            qint64 inteiro = 0;
            double real;
            quint64 posicao;
        };
        quint32 texto = kSemTexto;
        Tipo tipo = Nada;
    };

    size_t celula(int linha, int coluna) const
    {
        return static_cast<size_t>(linha) * static_cast<size_t>(colunas_) + static_cast<size_t>(coluna);
    }
    size_t ultima(int coluna) const { return celula(quantas_ - 1, coluna); }
    void guardaValor(Celula& celula, const QVariant& valor);

    int colunas_;
    int quantas_ = 0; // rows in use, the first of linhas_
    std::vector<LinhaDoMonitor> linhas_;
    std::vector<Celula> celulas_;
    // The texts and the other values of the rows in use, in the order they were set.
    std::vector<QString> textos_;
    std::vector<QVariant> outros_;
    std::vector<std::optional<NomesPorChave>> nomes_; // by column, when given
};

// The row a monitor's MontaQry has just added, to fill: valid until it adds the next.
class LinhaNova {
public:
    LinhaNova(LinhasDoMonitor& linhas, LinhaDoMonitor& linha) : linhas_(linhas), linha_(linha) {}
    void Define(int coluna, QString texto, const QVariant& valor = {})
    {
        linhas_.Define(coluna, std::move(texto), valor);
    }
    void DefineValor(int coluna, const QVariant& valor) { linhas_.DefineValor(coluna, valor); }
    void DefineInteiro(int coluna, qint64 valor) { linhas_.DefineInteiro(coluna, valor); }
    // The status ball by image index (MonitorLateral::Imagem); -1: none.
    void DefineImagem(int imagem) { linha_.imagem = static_cast<qint16>(imagem); }
    // The colour of the row's texts.
    void DefineCor(QRgb cor)
    {
        linha_.cor = cor;
        linha_.temCor = true;
    }

private:
    LinhasDoMonitor& linhas_;
    LinhaDoMonitor& linha_;
};

// The rows a monitor shows, replaced whole at each refresh. The roles give what the list
// draws (texts, the status ball in the first column, the row's colour, the alignment) and
// what the screen reads back (MonitorLateral::kPapelChave, kPapelImagem, kPapelOrdem).
class ModeloDoMonitor : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloDoMonitor(QList<ColunaDoMonitor> colunas, QList<QIcon> imagens, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Sorts by the column's kind; rows that compare equal keep their order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The new rows in place of the old, in one reset; `linhas` is left empty, the old rows kept
    // in it out of use for the next refresh to write over.
    void Substitui(LinhasDoMonitor& linhas);
    const LinhaDoMonitor& Linha(int linha) const { return linhas_.Linha(linha); }
    // The text the list shows in the cell.
    QString Texto(int linha, int coluna) const;

private:
    QList<ColunaDoMonitor> colunas_;
    QList<QIcon> imagens_;
    LinhasDoMonitor linhas_;
};

class MonitorLateral : public TfrmSimples {
    Q_OBJECT
public:
    // Where the key a double click opens and the status image are kept on the row.
    static constexpr int kPapelChave = Qt::UserRole + 1;
    static constexpr int kPapelImagem = Qt::UserRole + 2;
    // The value a column compares by, when it is not the text shown.
    static constexpr int kPapelOrdem = Qt::UserRole + 3;
    // The status images: index 2 green, 3 red, 4 yellow.
    enum Imagem { kVerde = 2, kVermelha = 3, kAmarela = 4 };
    static constexpr int kIntervaloMs = 60000;

    explicit MonitorLateral(ConfiguracaoDoMonitor configuracao, QWidget* parent = nullptr);
    ~MonitorLateral() override;

    QFrame* Panel1 = nullptr;
    QToolButton* btnAtualizar = nullptr;
    QLineEdit* EdtMinutos = nullptr;
    SetasMinutos* UpDown1 = nullptr;
    QPushButton* btnPosicaoPadrao = nullptr;
    QTimer* Timer1 = nullptr;
    QTreeView* LSV = nullptr;
    ModeloDoMonitor* Modelo = nullptr;
    // The column the rows were last sorted by; 0 at every show.
    int OrdenarPelaColuna = 0;

    // The timer's handler; tests call it to make the timer fire.
    void Timer1Timer();
    virtual void btnAtualizarClick();
    void btnPosicaoPadraoClick();
    void LSVColumnClick(int coluna);
    void LSVDblClick();
    void LSVEnter();
    void UpDown1Changing(int atual);
    // The refresh; it throws on a database error and leaves the list as it was.
    virtual void MontaQry() = 0;
    bool FormKeyDown(QKeyEvent* event) override;

    // Whether a filter field is marked as holding no valid date or time.
    static bool Marcado(const QWidget* campo);
    // A row's date and time as stored (its wall clock), to show, colour and sort among the rows
    // of one list; invalid when null. Read without the local time zone: a local date and time
    // asks the system for the zone's rules, a file look-up for every row. A date column keeps
    // the value as read: the list makes its moment only for the rows it draws or sorts.
    static QDateTime MomentoDaLinha(const QVariant& valor);
    // The day of MomentoDaLinha, read from the stored text without making the moment.
    static QDate DiaDaLinha(const QVariant& valor);
    // A date and time read, as a list keeps it: the milliseconds of its wall clock since
    // 1970-01-01 00:00, a number held inside the value (no text kept, nor released a refresh
    // later), the text parsed here once; invalid when null. MomentoDaLinha and DiaDaLinha read
    // it back, and a date column shows and sorts it as the moment.
    static QVariant MomentoGuardado(const QVariant& valor);
    // The milliseconds MomentoGuardado keeps, without a QVariant around them; none when null.
    static std::optional<qint64> MilissegundosGuardados(const QVariant& valor);
    // The day of kept milliseconds, and of a date, as a number of days since 1970-01-01: the
    // difference of two is the number of days between them.
    static qint64 DiaDosMilissegundos(qint64 ms);
    static qint64 NumeroDoDia(const QDate& dia);
    // A whole number read (a key, a flag), taken straight from the value when it holds one,
    // without QVariant's general conversion; 0 for Null.
    static qint64 Inteiro(const QVariant& valor);

    // The window the monitor's place belongs to: its MDI frame, or itself.
    QWidget* Janela();
    // The default placement in the main window's work area, with the given width.
    QRect PosicaoPadrao(int largura) const;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    // Filled by the monitor's constructor between the top bar and the list.
    QVBoxLayout* Corpo = nullptr;
    // A new row, with the key a double click opens and an empty text per column; the caller
    // sets its texts. The new rows replace the list's at once in MostraNovos.
    LinhaNova NovoItem(int chave);
    // The names the keys of a column of the new rows show.
    void NomesDaColuna(int coluna, const NomesPorChave& nomes);
    // The names of a small table by key, from a query that reads the key and then the name.
    static NomesPorChave Nomes(const QString& sql);
    void MostraNovos();
    // Marks a filter field that holds no valid date or time (a refresh then keeps the list).
    static void Marca(QWidget* campo, bool invalido);
    // A bold caption of the screen.
    static QLabel* RotuloNegrito(const QString& texto, QWidget* pai);
    // The moment as the lists show it, dd/MM/yyyy HH:mm; empty when invalid.
    static QString TextoDoMomento(const QDateTime& momento);
    // The position of a result column by name, without regard to case, looked up once per
    // refresh instead of once per row; an error naming the column when there is none.
    static int Coluna(const db::Query& consulta, const QString& nome);
    // A value read by position as text; Null reads as "".
    static QString Texto(const QVariant& valor);
    // The same, for a value just read: its text is taken over, not shared and let go again.
    static QString Texto(QVariant&& valor);
    // The top bar's rows: the first holds the shared controls; a monitor adds to it or below.
    QVBoxLayout* LinhasDoPainel = nullptr;
    QHBoxLayout* LinhaDoPainel = nullptr;
    // Runs `passo` (a refresh): an error is shown once, with the timer paused while it is on
    // screen; the list keeps its rows. True when it ran to its end.
    bool Atualiza(const std::function<void()>& passo);
    // Before the first refresh of a show: the monitor's filters.
    virtual void AntesDaPrimeiraAtualizacao() {}
    // What a double click opens (the service order by default).
    virtual void AbreItem(int chave);

private:
    QRect PosicaoGravada() const;
    ConfiguracaoDoMonitor cfg_;
    QList<QIcon> imagens_;
    // The rows of the refresh under way; between refreshes, empty with the room of the rows
    // shown before.
    LinhasDoMonitor novos_;
    bool mostrandoErro_ = false;
};

} // namespace exq::supervision
