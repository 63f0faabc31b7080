#include "supervision/screens/MonitorLateral.h"

#include "core/Application.h"
#include "core/BarrasDaJanelaPrincipal.h"
#include "core/Local.h"
#include "core/services/Colors.h"
#include "platform/db/SqlValue.h"
#include "supervision/screens/AberturaDaOS.h"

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
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <utility>

namespace exq::supervision {

namespace {

constexpr int kMinutosMinimo = 1;
constexpr int kMinutosMaximo = 60;
// A filter field marked as holding no valid date or time.
constexpr const char* kMarcado = "exqCampoInvalido";
// The top bar's light blue, as the system stores colours.
constexpr const char* kCorDoPainel = "16041893";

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

void SetasMinutos::Passo(int sentido)
{
    const int nova = posicao_ + (sentido > 0 ? 1 : -1);
    if (nova < kMinutosMinimo || nova > kMinutosMaximo)
        return;
    emit Mudando(posicao_, nova);
    posicao_ = nova;
}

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

ItemDoMonitor::ItemDoMonitor(const QList<ColunaDoMonitor>& colunas) : colunas_(colunas) {}

bool ItemDoMonitor::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* lista = treeWidget();
    const int coluna = lista ? lista->sortColumn() : 0;
    const SortKind tipo = coluna >= 0 && coluna < colunas_.size() ? colunas_[coluna].ordem : SortKind::Text;
    const auto valor = [coluna](const QTreeWidgetItem& item) {
        const QVariant v = item.data(coluna, MonitorLateral::kPapelOrdem);
        return v.isValid() ? v : QVariant(item.text(coluna));
    };
    return CompareSortValues(tipo, valor(*this), valor(other)) < 0;
}

MonitorLateral::MonitorLateral(ConfiguracaoDoMonitor configuracao, QWidget* parent)
    : TfrmSimples(parent), cfg_(std::move(configuracao))
{
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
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

    LSV = new QTreeWidget(this);
    LSV->setObjectName(QStringLiteral("LSV"));
    LSV->setRootIsDecorated(false);
    LSV->setSelectionMode(QAbstractItemView::SingleSelection);
    LSV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LSV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LSV->setSortingEnabled(false);
    QStringList titulos;
    for (const ColunaDoMonitor& coluna : cfg_.colunas)
        titulos << coluna.titulo;
    LSV->setHeaderLabels(titulos);
    for (int i = 0; i < cfg_.colunas.size(); ++i) {
        const ColunaDoMonitor& coluna = cfg_.colunas[i];
        LSV->header()->resizeSection(i, coluna.largura);
        if (coluna.oculta)
            LSV->setColumnHidden(i, true);
        if (coluna.aDireita)
            LSV->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    LSV->header()->setSectionsClickable(true);
    connect(LSV->header(), &QHeaderView::sectionClicked, this, [this](int coluna) { LSVColumnClick(coluna); });
    connect(LSV, &QTreeWidget::itemDoubleClicked, this, [this] { LSVDblClick(); });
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

MonitorLateral::~MonitorLateral()
{
    // The rows compare by the columns of this screen: none outlives it.
    qDeleteAll(novos_);
    LSV->clear();
}

QWidget* MonitorLateral::Janela()
{
    if (QMdiSubWindow* moldura = mdiSubWindow())
        return moldura;
    return this;
}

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
    AntesDaPrimeiraAtualizacao();
    Timer1Timer();
}

void MonitorLateral::FormClose(TCloseAction& action)
{
    Q_UNUSED(action);
    Timer1->stop();
    if (Local && Local->Ini) {
        const QRect lugar = Janela()->geometry();
        TIniFile& ini = *Local->Ini;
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

bool MonitorLateral::Atualiza(const std::function<void()>& passo)
{
    if (mostrandoErro_)
        return false;
    try {
        passo();
        return true;
    } catch (const std::exception& erro) {
        // One message per failure: the timer waits while it is on screen.
        const bool ativo = Timer1->isActive();
        Timer1->stop();
        mostrandoErro_ = true;
        TExequorioApplication::MostraErro(QString::fromUtf8(erro.what()));
        mostrandoErro_ = false;
        if (ativo)
            Timer1->start();
        return false;
    }
}

ItemDoMonitor* MonitorLateral::NovoItem(int chave)
{
    auto* item = new ItemDoMonitor(cfg_.colunas);
    novos_ << item;
    item->setData(0, kPapelChave, chave);
    for (int i = 0; i < cfg_.colunas.size(); ++i)
        if (cfg_.colunas[i].aDireita)
            item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

void MonitorLateral::MostraNovos()
{
    LSV->setUpdatesEnabled(false);
    LSV->clear();
    LSV->addTopLevelItems(novos_);
    novos_.clear();
    LSV->setUpdatesEnabled(true);
}

void MonitorLateral::DefineImagem(QTreeWidgetItem* item, int imagem) const
{
    item->setData(0, kPapelImagem, imagem);
    if (imagem >= 0 && imagem < imagens_.size())
        item->setIcon(0, imagens_[imagem]);
}

bool MonitorLateral::Marcado(const QWidget* campo)
{
    return campo->property(kMarcado).toBool();
}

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

QDateTime MonitorLateral::MomentoDaLinha(const QVariant& valor)
{
    if (db::isNull(valor))
        return {};
    if (valor.typeId() == QMetaType::QDateTime) {
        const QDateTime lido = valor.toDateTime();
        return QDateTime(lido.date(), lido.time(), Qt::UTC);
    }
    // The stored text: the day, then the time when there is one.
    const QDate dia = db::asDate(valor);
    if (!dia.isValid())
        return {};
    const QString texto = valor.toString().trimmed();
    const QTime hora = texto.size() > 11 ? QTime::fromString(QStringView(texto).mid(11), Qt::ISODate) : QTime(0, 0);
    return QDateTime(dia, hora.isValid() ? hora : QTime(0, 0), Qt::UTC);
}

QString MonitorLateral::TextoDoMomento(const QDateTime& momento)
{
    if (!momento.isValid())
        return {};
    // Written digit by digit: the locale's formatting cost more than the rest of the row.
    const QDate dia = momento.date();
    const QTime hora = momento.time();
    char texto[32];
    const int tamanho = std::snprintf(texto, sizeof texto, "%02d/%02d/%04d %02d:%02d", dia.day(), dia.month(),
                                      dia.year(), hora.hour(), hora.minute());
    return QString::fromLatin1(texto, tamanho);
}

void MonitorLateral::LSVColumnClick(int coluna)
{
    OrdenarPelaColuna = coluna;
    // Always ascending, whichever column was sorted before.
    LSV->sortItems(coluna, Qt::AscendingOrder);
}

void MonitorLateral::LSVEnter()
{
    if (LSV->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* primeiro = LSV->topLevelItem(0);
    LSV->setCurrentItem(primeiro);
    primeiro->setSelected(true);
}

void MonitorLateral::LSVDblClick()
{
    QTreeWidgetItem* item = LSV->currentItem();
    if (!item || !item->isSelected())
        return;
    AbreItem(item->data(0, kPapelChave).toInt());
}

void MonitorLateral::AbreItem(int chave)
{
    AbreOSNaLista(chave);
}

} // namespace exq::supervision
