/*
 * Shows a side window whose list is read again from the database at a timer's pace. Atualiza
 * empties novos_ and runs a step such as MontaQry, which adds rows with NovoItem; the step must
 * end in MostraNovos for them to be seen, as Atualiza does not call it. The model then swaps its
 * rows with novos_ and hands the old storage back for the next refresh. Cells hold positions into
 * shared pools of texts and values, and texts not given are made when asked for. Moments travel as
 * milliseconds of wall clock since 1970.
 */
#include "supervision/screens/MonitorLateral.h"

#include "core/Application.h"
#include "core/BarrasDaJanelaPrincipal.h"
#include "core/Local.h"
#include "core/services/Colors.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "supervision/screens/AberturaDaOS.h"

#include <QBrush>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <utility>

namespace exq::supervision {

namespace {

// Both limits belong to the range: from 60 the up arrow would give 61, and Passo leaves the
// position alone.
constexpr int kMinutosMinimo = 1;
constexpr int kMinutosMaximo = 60;
// A filter field marked as holding no valid date or time.
constexpr const char* kMarcado = "exqCampoInvalido";
// The top bar's light blue, as the system stores colours.
constexpr const char* kCorDoPainel = "16041893";

// The circle starts one pixel in and is 11 wide on a 14 pixel image, which leaves room for the
// softened outline on all sides.
QIcon bola(const QColor& cor)
{
    QPixmap imagem(14, 14);
    imagem.fill(Qt::transparent);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(cor.darker(150));
    pintor.setBrush(cor);
    pintor.drawEllipse(1, 1, 11, 11);
    return QIcon(imagem);
}

// The list's first item becomes the current and selected one when the list takes the focus.
QString textoDoMomento(const QDateTime& momento)
{
    if (!momento.isValid())
        return {};
    // Written digit by digit: the locale's formatting cost more than the rest of the row.
    const QDate dia = momento.date();
    const QTime hora = momento.time();
    char texto[32];
    // A four-digit year gives 16 characters, as in "07/03/2024 09:05", well inside the buffer, so
    // the returned length is also the length written.
    const int tamanho = std::snprintf(texto, sizeof texto, "%02d/%02d/%04d %02d:%02d", dia.day(), dia.month(),
                                      dia.year(), hora.hour(), hora.minute());
    return QString::fromLatin1(texto, tamanho);
}

// Watches the list for the focus and passes it on to LSVEnter. The base class's answer is
// returned, so the list still handles the event itself. It is a child of the monitor it points to
// and is destroyed along with it.
class AoEntrar : public QObject {
public:
    AoEntrar(MonitorLateral* monitor) : QObject(monitor), monitor_(monitor) {}
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusIn)
            monitor_->LSVEnter();
        return QObject::eventFilter(objeto, evento);
    }

private:
    MonitorLateral* monitor_;
};

} // namespace

SetasMinutos::SetasMinutos(QWidget* parent) : QWidget(parent)
{
    setToolTip(QStringLiteral("Tempo para atualizar a lista (em minutos)"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto seta = [this, layout](Qt::ArrowType tipo, int sentido) {
        auto* botao = new QToolButton(this);
        botao->setArrowType(tipo);
        botao->setAutoRaise(true);
        botao->setFixedSize(16, 11);
        connect(botao, &QToolButton::clicked, this, [this, sentido] { Passo(sentido); });
        layout->addWidget(botao);
    };
    seta(Qt::UpArrow, 1);
    seta(Qt::DownArrow, -1);
}

// The sign of sentido alone matters, so a step is one minute. Mudando goes out before posicao_
// changes, with the old and the new position; a step outside the range emits nothing.
void SetasMinutos::Passo(int sentido)
{
    const int nova = posicao_ + (sentido > 0 ? 1 : -1);
    if (nova < kMinutosMinimo || nova > kMinutosMaximo)
        return;
    emit Mudando(posicao_, nova);
    posicao_ = nova;
}

// Two widths are kept apart: larguraPadrao serves the first opening, when no position was saved (a
// client area of 1200 gives 300), while larguraPosicaoPadrao serves the button that restores the
// position.
ConfiguracaoDoMonitor BarraLateral(int larguraPosicaoPadrao, QList<ColunaDoMonitor> colunas)
{
    return {
        .secao = QStringLiteral("BarraLateral"),
        .chaveGravada = QStringLiteral("PosicaoGravada"),
        .larguraFixa = false,
        .larguraPosicaoPadrao = larguraPosicaoPadrao,
        .larguraPadrao = [](int larguraCliente) { return larguraCliente / 4; },
        .minutosAjustaveis = true,
        .alturaDoPainel = 25,
        .colunas = std::move(colunas),
    };
}

// Adds a row after the last one in use. Storage left by an earlier, longer list is written over
// before any is allocated, and linhas_ and celulas_ grow together so that there are always
// colunas_ cells per row. quantas_ is raised first because ultima() must already point into the
// new row. The reference returned may be lost at the next call, when the vector grows.
LinhaDoMonitor& LinhasDoMonitor::Nova(int chave)
{
    const auto linha = static_cast<size_t>(quantas_++);
    if (linha < linhas_.size()) {
        // A row out of use, written over: its cells hold nothing to release.
        linhas_[linha] = LinhaDoMonitor{};
        std::fill_n(celulas_.begin() + static_cast<std::ptrdiff_t>(ultima(0)), colunas_, Celula{});
    } else {
        celulas_.resize(celulas_.size() + static_cast<size_t>(colunas_));
        linhas_.emplace_back();
    }
    LinhaDoMonitor& nova = linhas_[linha];
    nova.chave = chave;
    return nova;
}

// The reference points into textos_ and holds until that pool changes. A cell without text gets
// the static empty string, which outlives the call.
const QString& LinhasDoMonitor::Texto(int linha, int coluna) const
{
    static const QString nenhum;
    const Celula& c = celulas_[celula(linha, coluna)];
    return c.texto == Celula::kSemTexto ? nenhum : textos_[c.texto];
}

// A cell holding nothing gives an invalid QVariant, which the model's sort and Texto take as "no
// value here".
QVariant LinhasDoMonitor::Valor(int linha, int coluna) const
{
    const Celula& c = celulas_[celula(linha, coluna)];
    switch (c.tipo) {
    case Celula::Inteiro:
        return QVariant(c.inteiro);
    case Celula::Real:
        return QVariant(c.real);
    case Celula::Outro:
        return outros_[c.posicao];
    case Celula::Nada:
        break;
    }
    return {};
}

namespace {

// Thousands of values a refresh: a whole number is taken straight from the value, without
// QVariant's general conversion. False when the value holds no whole number (nor a flag).
bool inteiroDoValor(const QVariant& valor, qint64& numero)
{
    // The data is read as exactly the type that typeId names, with no conversion. When the answer
    // is false, numero has not been touched.
    const void* dado = valor.constData();
    switch (valor.typeId()) {
    case QMetaType::LongLong:
        numero = *static_cast<const qlonglong*>(dado);
        return true;
    case QMetaType::Int:
        numero = *static_cast<const int*>(dado);
        return true;
    case QMetaType::UInt:
        numero = *static_cast<const uint*>(dado);
        return true;
    case QMetaType::Bool:
        numero = *static_cast<const bool*>(dado) ? 1 : 0;
        return true;
    default:
        return false;
    }
}

} // namespace

void LinhasDoMonitor::guardaValor(Celula& celula, const QVariant& valor)
{
    const int tipo = valor.typeId();
    // Nulls are sorted out first: a Null of a whole-number type would pass inteiroDoValor below
    // and be kept as a real 0.
    if (tipo == QMetaType::UnknownType || valor.isNull()) {
        celula.tipo = Celula::Nada;
        return;
    }
    if (inteiroDoValor(valor, celula.inteiro)) {
        celula.tipo = Celula::Inteiro;
    } else if (tipo == QMetaType::Double) {
        celula.tipo = Celula::Real;
        celula.real = *static_cast<const double*>(valor.constData());
    } else {
        // Values that are neither whole numbers nor doubles go to the pool, and the cell keeps
        // their position. Setting the same cell again adds another entry; the earlier one stays in
        // the pool until Limpa.
        celula.tipo = Celula::Outro;
        celula.posicao = outros_.size();
        outros_.push_back(valor);
    }
}

// Writes to the row added last, so a row has to be filled before the next one is added. Without a
// valid valor the cell holds text alone, and the model sorts it by that text.
void LinhasDoMonitor::Define(int coluna, QString texto, const QVariant& valor)
{
    Celula& c = celulas_[ultima(coluna)];
    c.texto = static_cast<quint32>(textos_.size());
    textos_.push_back(std::move(texto));
    if (valor.isValid())
        guardaValor(c, valor);
}

void LinhasDoMonitor::DefineValor(int coluna, const QVariant& valor)
{
    guardaValor(celulas_[ultima(coluna)], valor);
}

// Spares building a QVariant for a number already at hand. A text set for the same cell is kept,
// and the model shows that text rather than the number.
void LinhasDoMonitor::DefineInteiro(int coluna, qint64 valor)
{
    Celula& c = celulas_[ultima(coluna)];
    c.tipo = Celula::Inteiro;
    c.inteiro = valor;
}

// Names belong to the list of rows and move with it in Troca, while Limpa leaves them in place. A
// refresh therefore has to set them again: what comes back with the old storage is whatever the
// model used before.
void LinhasDoMonitor::DefineNomes(int coluna, NomesPorChave nomes)
{
    nomes_.resize(static_cast<size_t>(colunas_));
    nomes_[static_cast<size_t>(coluna)] = std::move(nomes);
}

// Null when the column shows no names, including when none were set and nomes_ is still empty. The
// pointer holds until the names are set again or swapped.
const NomesPorChave* LinhasDoMonitor::Nomes(int coluna) const
{
    const auto c = static_cast<size_t>(coluna);
    return c < nomes_.size() && nomes_[c] ? &*nomes_[c] : nullptr;
}

// posicoes lists, for each new row, the old row that goes there: {2, 0, 1} puts old row 2 first.
// It must hold each row in use once, since a row not listed is lost. Storage past quantas_ is
// dropped on the way.
void LinhasDoMonitor::Reordena(const std::vector<int>& posicoes)
{
    // The cells move; the texts and values they point to stay where they are.
    std::vector<LinhaDoMonitor> linhas;
    std::vector<Celula> celulas;
    linhas.reserve(posicoes.size());
    celulas.reserve(posicoes.size() * static_cast<size_t>(colunas_));
    for (const int antiga : posicoes) {
        linhas.push_back(linhas_[static_cast<size_t>(antiga)]);
        const auto inicio = celulas_.begin() + static_cast<std::ptrdiff_t>(celula(antiga, 0));
        celulas.insert(celulas.end(), inicio, inicio + colunas_);
    }
    linhas_.swap(linhas);
    celulas_.swap(celulas);
    quantas_ = static_cast<int>(posicoes.size());
}

// The rows and cells stay allocated for Nova to write over. Until it does, their positions refer
// to pools already emptied, so nothing at or past quantas_ may be read.
void LinhasDoMonitor::Limpa()
{
    quantas_ = 0;
    textos_.clear();
    outros_.clear();
}

// celula(quantas_, 0) is the position just past the last cell in use: with 3 rows of 4 columns, 12
// cells remain.
void LinhasDoMonitor::Encurta()
{
    linhas_.resize(static_cast<size_t>(quantas_));
    celulas_.resize(celula(quantas_, 0));
}

// Exchanges storage without copying cells or texts. Cells are just positions into textos_ and
// outros_, so these must change hands together with celulas_; a pool left behind would make the
// cells point at another list's texts.
void LinhasDoMonitor::Troca(LinhasDoMonitor& outras) noexcept
{
    std::swap(colunas_, outras.colunas_);
    std::swap(quantas_, outras.quantas_);
    linhas_.swap(outras.linhas_);
    celulas_.swap(outras.celulas_);
    textos_.swap(outras.textos_);
    outros_.swap(outras.outros_);
    nomes_.swap(outras.nomes_);
}

// linhas_ takes its width from colunas_, so colunas_ has to be declared before it in the class.
ModeloDoMonitor::ModeloDoMonitor(QList<ColunaDoMonitor> colunas, QList<QIcon> imagens, QObject* parent)
    : QAbstractTableModel(parent), colunas_(std::move(colunas)), imagens_(std::move(imagens)),
      linhas_(static_cast<int>(colunas_.size()))
{
    // A date column without a formatter of its own gets the usual one, so a step may store the
    // moment alone and leave the text to be made for the cells that are shown.
    for (ColunaDoMonitor& coluna : colunas_) {
        if (!coluna.texto && coluna.ordem == SortKind::DateTime)
            coluna.texto = [](const QVariant& valor) { return textoDoMomento(MonitorLateral::MomentoDaLinha(valor)); };
    }
}

// The list is flat: a row has no children, and answering 0 under a valid parent is what tells the
// tree view so.
int ModeloDoMonitor::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : linhas_.Quantas();
}

int ModeloDoMonitor::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(colunas_.size());
}

// Three sources in order: the text stored for the cell, the name its key has in the column's
// names, and the column's formatter. A column with names does not reach the formatter, even when
// the key has no name or the value is Null.
QString ModeloDoMonitor::Texto(int linha, int coluna) const
{
    const QString& texto = linhas_.Texto(linha, coluna);
    if (!texto.isEmpty())
        return texto;
    const QVariant valor = linhas_.Valor(linha, coluna);
    if (const NomesPorChave* nomes = linhas_.Nomes(coluna))
        return db::isNull(valor) ? texto : nomes->value(valor.toLongLong());
    const auto formato = colunas_[coluna].texto;
    return formato && valor.isValid() ? formato(valor) : texto;
}

QVariant ModeloDoMonitor::data(const QModelIndex& index, int role) const
{
    // An index past the present rows or columns is answered with nothing, because the storage
    // below is read without a check of its own.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const LinhaDoMonitor& linha = Linha(index.row());
    const int coluna = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return Texto(index.row(), coluna);
    case Qt::DecorationRole:
        // An image number past the known icons shows no icon, though kPapelImagem still reports
        // it.
        if (coluna == 0 && linha.imagem >= 0 && linha.imagem < imagens_.size())
            return imagens_[linha.imagem];
        return {};
    case Qt::ForegroundRole:
        // An invalid answer leaves the view its own text colour, so black can be a colour chosen
        // for a row.
        return linha.temCor ? QVariant(QBrush(QColor::fromRgb(linha.cor))) : QVariant();
    case Qt::TextAlignmentRole:
        return colunas_[coluna].aDireita ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case MonitorLateral::kPapelChave:
        return linha.chave;
    case MonitorLateral::kPapelImagem:
        return coluna == 0 && linha.imagem >= 0 ? QVariant(int(linha.imagem)) : QVariant();
    case MonitorLateral::kPapelOrdem:
        return linhas_.Valor(index.row(), coluna);
    default:
        return {};
    }
}

QVariant ModeloDoMonitor::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return colunas_[section].titulo;
    if (role == Qt::TextAlignmentRole && colunas_[section].aDireita)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

void ModeloDoMonitor::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    const SortKind tipo = colunas_[column].ordem;
    // Each row's value read once, then the rows compared by it; a text column compares the
    // texts shown, made here once per row when the rows keep values, and a date column the
    // moments of the values as read.
    const int linhas = rowCount();
    std::vector<QVariant> valores;
    valores.reserve(static_cast<size_t>(linhas));
    for (int linha = 0; linha < linhas; ++linha) {
        // A cell without a value falls back to its text, whatever the column's kind.
        const QVariant v = linhas_.Valor(linha, column);
        if (!v.isValid() || tipo == SortKind::Text)
            valores.emplace_back(Texto(linha, column));
        else if (tipo == SortKind::DateTime)
            valores.emplace_back(MonitorLateral::MomentoDaLinha(v));
        else
            valores.push_back(v);
    }
    // Positions are sorted instead of rows, so cells move once, in Reordena, and the same order
    // can tell where each row went.
    std::vector<int> posicoes(static_cast<size_t>(linhas));
    std::iota(posicoes.begin(), posicoes.end(), 0);
    // The sort is stable and a descending one turns the comparison round instead of the result, so
    // equal rows keep their present order either way. Sorting by one column and then by another
    // leaves the first as the order within ties.
    std::stable_sort(posicoes.begin(), posicoes.end(), [&](int a, int b) {
        const int comparacao = CompareSortValues(tipo, valores[a], valores[b]);
        return order == Qt::AscendingOrder ? comparacao < 0 : comparacao > 0;
    });

    // Has to go out before the rows move: views may turn what they remember into persistent
    // indexes on this signal, and the list of those is read further down.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of posicoes, from old row to new. For {2, 0, 1} it is {1, 2, 0}, so a selection
    // on old row 2 ends on row 0.
    std::vector<int> novaPosicao(posicoes.size());
    for (size_t i = 0; i < posicoes.size(); ++i)
        novaPosicao[static_cast<size_t>(posicoes[i])] = static_cast<int>(i);
    linhas_.Reordena(posicoes);
    // The current row and the selection follow their rows.
    const QModelIndexList antes = persistentIndexList();
    QModelIndexList depois;
    depois.reserve(antes.size());
    for (const QModelIndex& indice : antes)
        depois << index(novaPosicao[static_cast<size_t>(indice.row())], indice.column());
    changePersistentIndexList(antes, depois);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ModeloDoMonitor::Substitui(LinhasDoMonitor& linhas)
{
    // Rows a longer list before left out of use go now; the rest are written over.
    linhas.Encurta();
    // The swap must happen between the two reset calls, as views count the rows again at the end.
    // A reset also clears the current row and the selection. The rows appear in the order in which
    // they were added; no sort is repeated here.
    beginResetModel();
    linhas_.Troca(linhas);
    endResetModel();
    // The old rows stay, out of use, for the next refresh to write over.
    linhas.Limpa();
}

MonitorLateral::MonitorLateral(ConfiguracaoDoMonitor configuracao, QWidget* parent)
    : TfrmSimples(parent), cfg_(std::move(configuracao)), novos_(static_cast<int>(cfg_.colunas.size()))
{
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    // A row's image number is a position in this list. In the default one, 0 and 1 have an invalid
    // colour and so an empty icon, 2 is green, 3 red and 4 yellow.
    const QList<QColor> cores = cfg_.imagens.isEmpty() ? QList<QColor>{QColor(), QColor(), QColor(0, 170, 0),
                                                                       QColor(220, 0, 0), QColor(240, 210, 0)}
                                                       : cfg_.imagens;
    for (const QColor& cor : cores)
        imagens_ << (cor.isValid() ? bola(cor) : QIcon());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(cfg_.alturaDoPainel);
    Panel1->setAutoFillBackground(true);
    QPalette fundo = Panel1->palette();
    fundo.setColor(QPalette::Window, StringToColor(QString::fromLatin1(kCorDoPainel)));
    Panel1->setPalette(fundo);
    LinhasDoPainel = new QVBoxLayout(Panel1);
    LinhasDoPainel->setContentsMargins(4, 1, 4, 1);
    LinhasDoPainel->setSpacing(2);
    LinhaDoPainel = new QHBoxLayout;
    LinhasDoPainel->addLayout(LinhaDoPainel);

    btnAtualizar = new QToolButton(Panel1);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnAtualizar->setAutoRaise(true);
    btnAtualizar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnAtualizar->setToolTip(QStringLiteral("Atualizar a lista"));
    connect(btnAtualizar, &QToolButton::clicked, this, [this] { btnAtualizarClick(); });
    LinhaDoPainel->addWidget(btnAtualizar);
    LinhaDoPainel->addWidget(new QLabel(QStringLiteral("Qtd minutos:"), Panel1));
    EdtMinutos = new QLineEdit(QStringLiteral("1"), Panel1);
    EdtMinutos->setObjectName(QStringLiteral("EdtMinutos"));
    EdtMinutos->setFixedWidth(30);
    LinhaDoPainel->addWidget(EdtMinutos);
    UpDown1 = new SetasMinutos(Panel1);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    connect(UpDown1, &SetasMinutos::Mudando, this, [this](int atual, int nova) {
        UpDown1Changing(atual);
        EdtMinutos->setText(QString::number(nova));
    });
    LinhaDoPainel->addWidget(UpDown1);
    // Where the interval cannot be chosen the control is shown, and says so by being disabled.
    EdtMinutos->setEnabled(cfg_.minutosAjustaveis);
    UpDown1->setEnabled(cfg_.minutosAjustaveis);
    btnPosicaoPadrao = new QPushButton(QStringLiteral("Posição padrão"), Panel1);
    btnPosicaoPadrao->setObjectName(QStringLiteral("btnPosicaoPadrao"));
    btnPosicaoPadrao->setAutoDefault(false);
    connect(btnPosicaoPadrao, &QPushButton::clicked, this, [this] { btnPosicaoPadraoClick(); });
    LinhaDoPainel->addWidget(btnPosicaoPadrao);
    LinhaDoPainel->addStretch(1);
    layout->addWidget(Panel1);

    Corpo = new QVBoxLayout;
    Corpo->setContentsMargins(8, 0, 8, 0);
    layout->addLayout(Corpo);

    // The model takes its own copy of the icons, so imagens_ has to be filled before this.
    Modelo = new ModeloDoMonitor(cfg_.colunas, imagens_, this);
    LSV = new QTreeView(this);
    LSV->setObjectName(QStringLiteral("LSV"));
    LSV->setRootIsDecorated(false);
    LSV->setItemsExpandable(false);
    LSV->setUniformRowHeights(true);
    LSV->setSelectionMode(QAbstractItemView::SingleSelection);
    LSV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LSV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's own sorting stays off because a click on the header goes to LSVColumnClick, which
    // sorts in one direction, where the view would alternate between two.
    LSV->setSortingEnabled(false);
    LSV->setModel(Modelo);
    // The header has no sections until the model is set, so widths and hidden columns can be
    // applied just after that.
    for (int i = 0; i < cfg_.colunas.size(); ++i) {
        const ColunaDoMonitor& coluna = cfg_.colunas[i];
        LSV->header()->resizeSection(i, coluna.largura);
        if (coluna.oculta)
            LSV->setColumnHidden(i, true);
    }
    LSV->header()->setSectionsClickable(true);
    connect(LSV->header(), &QHeaderView::sectionClicked, this, [this](int coluna) { LSVColumnClick(coluna); });
    connect(LSV, &QTreeView::doubleClicked, this, [this] { LSVDblClick(); });
    LSV->installEventFilter(new AoEntrar(this));
    auto* lista = new QHBoxLayout;
    lista->setContentsMargins(8, 0, 8, 0);
    lista->addWidget(LSV);
    layout->addLayout(lista, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kIntervaloMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

MonitorLateral::~MonitorLateral() = default;

// Inside the MDI area it is the frame that has a place and a size, and the widget fills it.
// Reading and writing the geometry both go through here, so that what FormClose saves is what
// FormShow can restore.
QWidget* MonitorLateral::Janela()
{
    if (QMdiSubWindow* moldura = mdiSubWindow())
        return moldura;
    return this;
}

// Places the window at the right edge, 10 pixels short of the work area's height. With a viewport
// of 1000 by 700, bars of 40 and 20, and a main window 16 wider than the area, a width of 250
// gives a height of 760 - 40 - 20 - 10 = 690 and a left of 1000 - 250 - 16 = 734. Without an MDI
// area it goes to the top left with its present height.
QRect MonitorLateral::PosicaoPadrao(int largura) const
{
    const QMdiArea* area = Local ? Local->AreaMDI.data() : nullptr;
    if (!area)
        return QRect(0, 0, largura, height());
    // The main window's client area as the system measures it: the work area with the tool
    // bar above and the status bar below.
    const principal::Barras barras = principal::AlturaDasBarras();
    const int larguraCliente = area->viewport()->width();
    const int alturaCliente = area->viewport()->height() + barras.ferramentas + barras.status;
    const int altura = alturaCliente - barras.ferramentas - barras.status - 10;
    // A gap as wide as the main window's frame stays at the right.
    const int moldura = std::max(0, area->window()->frameGeometry().width() - area->width());
    return QRect(larguraCliente - largura - moldura, 0, largura, altura);
}

// Local->Ini must exist; FormShow checks it before coming here. A value not saved reads as 0, and
// a monitor of fixed width ignores the saved width.
QRect MonitorLateral::PosicaoGravada() const
{
    const TIniFile& ini = *Local->Ini;
    const int largura =
        cfg_.larguraFixa ? cfg_.larguraPosicaoPadrao : ini.ReadInteger(cfg_.secao, QStringLiteral("Width"), 0);
    return QRect(ini.ReadInteger(cfg_.secao, QStringLiteral("Left"), 0),
                 ini.ReadInteger(cfg_.secao, QStringLiteral("Top"), 0), largura,
                 ini.ReadInteger(cfg_.secao, QStringLiteral("Height"), 0));
}

void MonitorLateral::FormShow()
{
    const QMdiArea* area = Local->AreaMDI.data();
    const bool gravada = Local->Ini && Local->Ini->ReadBool(cfg_.secao, cfg_.chaveGravada, false);
    const QRect lugar =
        gravada ? PosicaoGravada()
                : PosicaoPadrao(cfg_.larguraPadrao(area ? area->viewport()->width() : cfg_.larguraPosicaoPadrao));
    Janela()->setGeometry(lugar);
    OrdenarPelaColuna = 0;
    // Runs once the window has its place and before any row is read. The refresh after it is made
    // at once, without waiting for the timer's first interval.
    AntesDaPrimeiraAtualizacao();
    Timer1Timer();
}

void MonitorLateral::FormClose(TCloseAction& action)
{
    Q_UNUSED(action);
    // Stopped first, so that no refresh starts in a window that is closing.
    Timer1->stop();
    if (Local && Local->Ini) {
        const QRect lugar = Janela()->geometry();
        TIniFile& ini = *Local->Ini;
        // This flag is what makes the next FormShow take the saved position, so it is written
        // along with the four measures.
        ini.WriteBool(cfg_.secao, cfg_.chaveGravada, true);
        ini.WriteInteger(cfg_.secao, QStringLiteral("Width"), lugar.width());
        ini.WriteInteger(cfg_.secao, QStringLiteral("Height"), lugar.height());
        ini.WriteInteger(cfg_.secao, QStringLiteral("Left"), lugar.x());
        ini.WriteInteger(cfg_.secao, QStringLiteral("Top"), lugar.y());
    }
}

bool MonitorLateral::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

void MonitorLateral::Timer1Timer()
{
    btnAtualizarClick();
}

void MonitorLateral::btnAtualizarClick()
{
    Atualiza([this] { MontaQry(); });
}

void MonitorLateral::btnPosicaoPadraoClick()
{
    Janela()->setGeometry(PosicaoPadrao(cfg_.larguraPosicaoPadrao));
}

void MonitorLateral::UpDown1Changing(int atual)
{
    if (cfg_.minutosAjustaveis)
        Timer1->setInterval(kIntervaloMs * atual);
}

// Runs one refresh step and tells whether it ended without an error. On a failure the message is
// shown here and the model keeps the rows it had, unless the step had already called MostraNovos.
bool MonitorLateral::Atualiza(const std::function<void()>& passo)
{
    // The message below may let events through, and a click on the refresh button would then come
    // back here. It is turned away before novos_ is touched.
    if (mostrandoErro_)
        return false;
    novos_.Limpa();
    try {
        passo();
        return true;
    } catch (const std::exception& erro) {
        // The rows read before the failure are not shown.
        novos_.Limpa();
        // One message per failure: the timer waits while it is on screen.
        const bool ativo = Timer1->isActive();
        Timer1->stop();
        mostrandoErro_ = true;
        TExequorioApplication::MostraErro(QString::fromUtf8(erro.what()));
        mostrandoErro_ = false;
        // A timer that was stopped before the failure stays stopped. One that ran starts a whole
        // new interval from the moment the message is closed.
        if (ativo)
            Timer1->start();
        return false;
    }
}

LinhaNova MonitorLateral::NovoItem(int chave)
{
    return LinhaNova(novos_, novos_.Nova(chave));
}

void MonitorLateral::NomesDaColuna(int coluna, const NomesPorChave& nomes)
{
    novos_.DefineNomes(coluna, nomes);
}

// Columns are taken by position: the query must give the key first and the name second.
NomesPorChave MonitorLateral::Nomes(const QString& sql)
{
    NomesPorChave nomes;
    db::Query q(DM->ADOConnection1, sql);
    while (q.next())
        nomes.insert(q.value(0).toLongLong(), Texto(q.value(1)));
    return nomes;
}

// novos_ is empty afterwards, so a second call without new rows in between would empty the list on
// screen.
void MonitorLateral::MostraNovos()
{
    Modelo->Substitui(novos_);
}

bool MonitorLateral::Marcado(const QWidget* campo)
{
    return campo->property(kMarcado).toBool();
}

// The mark lives in a property of the field itself, and a field never marked reads as valid.
// Taking the mark off clears the field's whole style sheet, so such a field cannot carry one of
// its own.
void MonitorLateral::Marca(QWidget* campo, bool invalido)
{
    // Restyling a field is costly: only when its state changes.
    if (campo->property(kMarcado).toBool() == invalido)
        return;
    campo->setProperty(kMarcado, invalido);
    campo->setStyleSheet(invalido ? QStringLiteral("background-color: #ffc8c8;") : QString());
}

QLabel* MonitorLateral::RotuloNegrito(const QString& texto, QWidget* pai)
{
    auto* rotulo = new QLabel(texto, pai);
    QFont fonte = rotulo->font();
    fonte.setBold(true);
    rotulo->setFont(fonte);
    return rotulo;
}

namespace {

// The digits of `texto` from `inicio`, `quantos` of them; -1 when one is not a digit.
int digitos(QStringView texto, qsizetype inicio, qsizetype quantos)
{
    // Digits give zero or more, so -1 cannot be mistaken for a number. The caller makes sure that
    // the text reaches inicio + quantos.
    int numero = 0;
    for (qsizetype i = inicio; i < inicio + quantos; ++i) {
        const char16_t c = texto[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        numero = numero * 10 + (c - u'0');
    }
    return numero;
}

constexpr qint64 kMsPorDia = 86400000;
// The Julian day of 1970-01-01, where the kept milliseconds start.
constexpr qint64 kDiaJulianoDe1970 = 2440588;

// The days from 1970-01-01 to a day of the Gregorian calendar (a valid one), by arithmetic alone.
qint64 diasDesde1970(int ano, int mes, int dia)
{
    // Years are counted from March, which puts the leap day at the end of the year; January and
    // February belong to the year before.
    const qint64 a = ano - (mes <= 2 ? 1 : 0);
    // Division rounds toward zero, so negative years are shifted first to round down.
    const qint64 era = (a >= 0 ? a : a - 399) / 400;
    const qint64 anoDaEra = a - era * 400;
    // Days before the month, in a year that starts in March: 0 for March, (153 + 2) / 5 = 31 for
    // April, 306 for January.
    const qint64 diaDoAno = (153 * (mes + (mes > 2 ? -3 : 9)) + 2) / 5 + dia - 1;
    const qint64 diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
    // 400 years have 146097 days, and 719468 is the count at 1970-01-01. For that day a is 1969,
    // era 4, anoDaEra 369 and diaDoAno 306, so diaDaEra is 135080 and 584388 + 135080 - 719468 =
    // 0.
    return era * 146097 + diaDaEra - 719468;
}

bool diaExiste(int ano, int mes, int dia)
{
    static constexpr int kDiasDoMes[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it is used as a position in the table. The -1 that digitos gives
    // for a bad digit is refused here too.
    if (ano < 1 || mes < 1 || mes > 12 || dia < 1)
        return false;
    // 2000 is a leap year, being divisible by 400, and 1900 is not.
    const bool bissexto = ano % 4 == 0 && (ano % 100 != 0 || ano % 400 == 0);
    return dia <= kDiasDoMes[mes - 1] + (mes == 2 && bissexto ? 1 : 0);
}

// The wall clock a text holds as the database stores it, "yyyy-MM-dd HH:mm:ss" with or without
// ".zzz", as milliseconds since 1970-01-01 00:00, straight from its digits (thousands of rows a
// refresh); false for any other text, or a day or time that does not exist.
bool milissegundosDoTexto(QStringView texto, qint64& ms)
{
    // The length is settled first, because the separators and digits below are read at fixed
    // positions without another check.
    if (texto.size() != 19 && texto.size() != 23)
        return false;
    if (texto[4] != u'-' || texto[7] != u'-' || (texto[10] != u' ' && texto[10] != u'T') || texto[13] != u':' ||
        texto[16] != u':' || (texto.size() == 23 && texto[19] != u'.'))
        return false;
    const int ano = digitos(texto, 0, 4);
    const int mes = digitos(texto, 5, 2);
    const int dia = digitos(texto, 8, 2);
    const int hora = digitos(texto, 11, 2);
    const int minuto = digitos(texto, 14, 2);
    const int segundo = digitos(texto, 17, 2);
    const int milesimo = texto.size() == 23 ? digitos(texto, 20, 3) : 0;
    if (!diaExiste(ano, mes, dia) || hora < 0 || hora > 23 || minuto < 0 || minuto > 59 || segundo < 0 ||
        segundo > 59 || milesimo < 0)
        return false;
    // "1970-01-02 01:00:00" gives 1 * 86400000 + 3600000 = 90000000. The part within the day stays
    // below 86400000 and fits an int.
    ms = diasDesde1970(ano, mes, dia) * kMsPorDia + ((hora * 60 + minuto) * 60 + segundo) * 1000 + milesimo;
    return true;
}

// The days since 1970-01-01 of kept milliseconds (before 1970, negative).
qint64 diasDosMilissegundos(qint64 ms)
{
    // Rounds down also before 1970, where plain division would round toward zero: -1 belongs to
    // day -1, not 0. What is left over the day is then never negative; for -1 it is 86399999, or
    // 23:59:59.999.
    return ms >= 0 ? ms / kMsPorDia : -((-ms + kMsPorDia - 1) / kMsPorDia);
}

// The day and the time a text holds as the database stores it (milissegundosDoTexto).
bool partesGuardadas(QStringView texto, QDate& dia, QTime& hora)
{
    qint64 ms = 0;
    if (!milissegundosDoTexto(texto, ms))
        return false;
    const qint64 dias = diasDosMilissegundos(ms);
    dia = QDate::fromJulianDay(dias + kDiaJulianoDe1970);
    hora = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - dias * kMsPorDia));
    return true;
}

// The moment a text holds as the database stores it; invalid for any other text.
QDateTime momentoGuardado(QStringView texto)
{
    QDate dia;
    QTime hora;
    // UTC serves here as a clock without daylight saving, so an hour that local time skips is
    // still kept as written.
    return partesGuardadas(texto, dia, hora) ? QDateTime(dia, hora, Qt::UTC) : QDateTime();
}

} // namespace

// Tries the cheap ways first: the digits of a stored text, then a whole number, which is taken to
// be kept milliseconds already. Other values go through MomentoDaLinha, so both give the same
// moment. Null, or a value with no valid day, gives no value.
std::optional<qint64> MonitorLateral::MilissegundosGuardados(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::QString) {
        // A Null text holds no digits: it goes the general way, to no value.
        qint64 ms = 0;
        if (milissegundosDoTexto(QStringView(*static_cast<const QString*>(valor.constData())), ms))
            return ms;
    }
    if (db::isNull(valor))
        return std::nullopt;
    if (valor.typeId() == QMetaType::LongLong)
        return *static_cast<const qlonglong*>(valor.constData());
    const QDateTime momento = MomentoDaLinha(valor);
    if (!momento.isValid())
        return std::nullopt;
    return NumeroDoDia(momento.date()) * kMsPorDia + momento.time().msecsSinceStartOfDay();
}

// The result is a LongLong, the type that MomentoDaLinha and DiaDaLinha read as kept milliseconds.
// An invalid QVariant leaves the cell without a value.
QVariant MonitorLateral::MomentoGuardado(const QVariant& valor)
{
    const std::optional<qint64> ms = MilissegundosGuardados(valor);
    return ms ? QVariant(*ms) : QVariant();
}

qint64 MonitorLateral::DiaDosMilissegundos(qint64 ms)
{
    return diasDosMilissegundos(ms);
}

qint64 MonitorLateral::NumeroDoDia(const QDate& dia)
{
    return dia.toJulianDay() - kDiaJulianoDe1970;
}

// Null counts as 0, and so does a text that is no number; a text such as "12" is converted.
qint64 MonitorLateral::Inteiro(const QVariant& valor)
{
    qint64 numero = 0;
    if (inteiroDoValor(valor, numero))
        return numero;
    return db::isNull(valor) ? 0 : valor.toLongLong();
}

QDateTime MonitorLateral::MomentoDaLinha(const QVariant& valor)
{
    if (db::isNull(valor))
        return {};
    if (valor.typeId() == QMetaType::LongLong)
        return QDateTime::fromMSecsSinceEpoch(valor.toLongLong(), Qt::UTC);
    if (valor.typeId() == QMetaType::QDateTime) {
        // The date and time are relabelled, not converted: 14:00 in local time becomes 14:00 UTC.
        // Moments read from texts and from QDateTime values can thus be compared with each other.
        const QDateTime lido = valor.toDateTime();
        return QDateTime(lido.date(), lido.time(), Qt::UTC);
    }
    if (valor.typeId() == QMetaType::QString) {
        // The stored shape is read digit by digit; any other goes the general way below.
        const QDateTime momento = momentoGuardado(QStringView(valor.toString()));
        if (momento.isValid())
            return momento;
    }
    // The stored text: the day, then the time when there is one.
    const QDate dia = db::asDate(valor);
    if (!dia.isValid())
        return {};
    const QString texto = valor.toString().trimmed();
    // The time starts after the ten characters of the day and one separator. A missing or
    // unreadable time counts as midnight, so the day is not lost.
    const QTime hora = texto.size() > 11 ? QTime::fromString(QStringView(texto).mid(11), Qt::ISODate) : QTime(0, 0);
    return QDateTime(dia, hora.isValid() ? hora : QTime(0, 0), Qt::UTC);
}

// Gives the same day as MomentoDaLinha, but gets it from the number or the digits without building
// a QDateTime where it can. A Null ends in the last line and gives an invalid date.
QDate MonitorLateral::DiaDaLinha(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::LongLong && !valor.isNull())
        return QDate::fromJulianDay(diasDosMilissegundos(valor.toLongLong()) + kDiaJulianoDe1970);
    if (valor.typeId() == QMetaType::QString) {
        QDate dia;
        QTime hora;
        if (partesGuardadas(QStringView(*static_cast<const QString*>(valor.constData())), dia, hora))
            return dia;
    }
    return MomentoDaLinha(valor).date();
}

QString MonitorLateral::TextoDoMomento(const QDateTime& momento)
{
    return textoDoMomento(momento);
}

// A missing column stops the reading with its name, so the caller can use the result as a position
// without testing it.
int MonitorLateral::Coluna(const db::Query& consulta, const QString& nome)
{
    const int coluna = consulta.record().indexOf(nome);
    if (coluna < 0)
        throw db::DbError(QStringLiteral("A consulta não tem a coluna %1.").arg(nome));
    return coluna;
}

QString TextoDoValor(const QVariant& valor)
{
    return db::isNull(valor) ? QString() : valor.toString();
}

QString MonitorLateral::Texto(const QVariant& valor)
{
    return TextoDoValor(valor);
}

// Takes the text out of a value about to go away instead of copying it. A caller that passes a
// variable with std::move must not expect its text to be there afterwards.
QString MonitorLateral::Texto(QVariant&& valor)
{
    // A text column read Null holds a null text, which is what a Null shows.
    if (valor.typeId() == QMetaType::QString)
        return std::move(*static_cast<QString*>(valor.data()));
    return TextoDoValor(valor);
}

void MonitorLateral::LSVColumnClick(int coluna)
{
    OrdenarPelaColuna = coluna;
    // Always ascending, whichever column was sorted before.
    Modelo->sort(coluna, Qt::AscendingOrder);
}

void MonitorLateral::LSVEnter()
{
    // An empty list has no first index to select.
    if (Modelo->rowCount() == 0)
        return;
    const QModelIndex primeira = Modelo->index(0, 0);
    LSV->setCurrentIndex(primeira);
    LSV->selectionModel()->select(primeira, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void MonitorLateral::LSVDblClick()
{
    // The current row can outlive its selection, so both are asked for. The model is sorted in
    // place, which means that the row on screen is the row in the model and its key can be read
    // directly.
    const QModelIndex atual = LSV->currentIndex();
    if (!atual.isValid() || !LSV->selectionModel()->isRowSelected(atual.row()))
        return;
    AbreItem(Modelo->Linha(atual.row()).chave);
}

// The key given to NovoItem is taken here as the order's idOS, and the order screen opens on it.
void MonitorLateral::AbreItem(int chave)
{
    AbreOSNaLista(chave);
}

} // namespace exq::supervision
