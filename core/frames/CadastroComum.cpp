/*
 * Builds the widgets that registry screens share and holds their common checks and messages.
 * MontaBarra() gives the screen its layout and toolbar, MontaAbas() adds the list and data tabs to
 * a layout and ties the grid to the query, and MontaPaginasMestre() fills a data page with tabs of
 * its own. The structs returned hold plain pointers to objects that Qt parents own. Rights checks
 * and messages go through the global Local, which must be set before they run.
 */
#include "core/frames/CadastroComum.h"

#include "core/frames/QueryLista.h"
#include "platform/db/SearchText.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace exq::frames {

namespace {

// The style's icons, kept with it: the style reads each one from its image files, and every
// screen's bar would otherwise read them again.
class IconesDoEstilo final : public QObject {
public:
    // The cache is a child object of the style, so it is deleted with it and another style starts
    // its own.
    static QIcon icone(QStyle* estilo, QStyle::StandardPixmap imagem)
    {
        IconesDoEstilo* guardados = nullptr;
        // The class has no Q_OBJECT, so qobject_cast cannot be used: the name picks the child and
        // dynamic_cast confirms its type.
        for (QObject* filho : estilo->children())
            if (filho->objectName() == kNome)
                guardados = dynamic_cast<IconesDoEstilo*>(filho);
        if (!guardados)
            guardados = new IconesDoEstilo(estilo);
        auto achado = guardados->icones_.constFind(imagem);
        // standardIcon() runs at the first request for an image; later ones get a copy of the kept
        // QIcon.
        if (achado == guardados->icones_.constEnd())
            achado = guardados->icones_.insert(imagem, estilo->standardIcon(imagem));
        return *achado;
    }

private:
    static inline const QString kNome = QStringLiteral("exqIconesDoEstilo");

    explicit IconesDoEstilo(QStyle* estilo) : QObject(estilo) { setObjectName(kNome); }

    QHash<int, QIcon> icones_;
};

QToolButton* novoBotao(QToolBar* barra, const QString& name, const QString& caption, const QString& hint,
                       QStyle::StandardPixmap imagem)
{
    auto* button = new QToolButton(barra);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(IconeDoEstilo(barra->style(), imagem));
    // Copied once, so the bar's style must be set before its buttons are made, as MontaBarra()
    // does.
    button->setToolButtonStyle(barra->toolButtonStyle());
    button->setToolTip(hint);
    exq::direitos::SetTag(button, 0);
    barra->addWidget(button);
    return button;
}

} // namespace

QIcon IconeDoEstilo(QStyle* estilo, QStyle::StandardPixmap imagem)
{
    return IconesDoEstilo::icone(estilo, imagem);
}

BarraCadastro MontaBarra(QWidget* tela, const LegendasBarra& legendas)
{
    BarraCadastro b;
    // Changing a window flag hides a window already on screen, so the bar has to be built before
    // the screen is shown.
    tela->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // tela must come without a layout: Qt refuses a second one.
    b.layout = new QVBoxLayout(tela);
    b.layout->setContentsMargins(4, 4, 4, 4);
    b.barra = new QToolBar(tela);
    b.barra->setObjectName(QStringLiteral("ToolBar1"));
    b.barra->setToolButtonStyle(legendas.textoSobIcone ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    b.inclui = novoBotao(b.barra, QStringLiteral("tbtInclui"), legendas.inclui,
                         QStringLiteral("Inclui um Novo Cadastro"), QStyle::SP_FileDialogNewFolder);
    b.altera = novoBotao(b.barra, QStringLiteral("tbtAltera"), legendas.altera,
                         QStringLiteral("Altera o Cadastro Selecionado"), QStyle::SP_FileDialogDetailedView);
    b.cancela = novoBotao(b.barra, QStringLiteral("tbtCancela"), legendas.cancela,
                          QStringLiteral("Cancela a Alteração/Digitação Atual"), QStyle::SP_DialogCancelButton);
    b.grava = novoBotao(b.barra, QStringLiteral("tbtGrava"), legendas.grava,
                        QStringLiteral("Grava a Alteração/Digitação Atual"), QStyle::SP_DialogSaveButton);
    b.separador = b.barra->addSeparator();
    b.separador->setObjectName(QStringLiteral("tbtSeparador"));
    b.exclui = novoBotao(b.barra, QStringLiteral("tbtExclui"), legendas.exclui,
                         QStringLiteral("Exclui o Cadastro Selecionado"), QStyle::SP_TrashIcon);
    b.layout->addWidget(b.barra);
    return b;
}

// A refusal is told to the user here, so the caller just stops; acao completes the sentence, as in
// "Sem permissão para incluir nesta janela!".
bool PodeExecutar(const QObject* botao, const QString& acao)
{
    if (Local->TemDireito(botao))
        return true;
    Local->MSG_OK(QStringLiteral("Sem permissão para %1 nesta janela!").arg(acao), false);
    return false;
}

AbasCadastro MontaAbas(QWidget* tela, QVBoxLayout* layout, TQueryLista* qry, const NomesAbas& nomes)
{
    AbasCadastro a;
    a.PGC = new QTabWidget(tela);
    a.PGC->setObjectName(QStringLiteral("PGC"));
    // The pages start without a parent; addTab() makes them part of the tab widget, which then
    // owns them.
    a.tbsLista = new QWidget;
    a.tbsLista->setObjectName(QStringLiteral("tbsLista"));
    a.tbsDados = new QWidget;
    a.tbsDados->setObjectName(QStringLiteral("tbsDados"));
    a.PGC->addTab(a.tbsLista, QStringLiteral("&Lista"));
    a.PGC->addTab(a.tbsDados, QStringLiteral("&Dados"));
    layout->addWidget(a.PGC, 1);

    auto* lista = new QVBoxLayout(a.tbsLista);
    a.PNL = new QWidget(a.tbsLista);
    a.PNL->setObjectName(QStringLiteral("PNL"));
    auto* barra = new QHBoxLayout(a.PNL);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->addWidget(new QLabel(QStringLiteral("Localizar por:"), a.PNL));
    a.cmbLocalizaPor = new QComboBox(a.PNL);
    a.cmbLocalizaPor->setObjectName(QStringLiteral("cmbLocalizaPor"));
    // Sets how many entries the open list shows before scrolling, not its contents; 0 or less
    // keeps Qt's default.
    if (nomes.itensLocalizaPor > 0)
        a.cmbLocalizaPor->setMaxVisibleItems(nomes.itensLocalizaPor);
    barra->addWidget(a.cmbLocalizaPor);
    barra->addWidget(new QLabel(QStringLiteral("Informação a ser pesquisada:"), a.PNL));
    a.busca = new QLineEdit(a.PNL);
    a.busca->setObjectName(nomes.busca);
    a.busca->setToolTip(QStringLiteral("Deve se Informar o que se deseja Pesquisar"));
    barra->addWidget(a.busca, 1);
    a.botaoBusca = new QPushButton(nomes.legendaBusca, a.PNL);
    a.botaoBusca->setObjectName(nomes.botaoBusca);
    // In a QDialog push buttons are auto-default, and Enter in the search field could press one of
    // them.
    a.botaoBusca->setAutoDefault(false);
    barra->addWidget(a.botaoBusca);
    if (nomes.comQuantidade) {
        a.quantidade = new QLabel(QStringLiteral("Qtd:"), a.PNL);
        a.quantidade->setObjectName(QStringLiteral("lblQtdResultado"));
        barra->addWidget(a.quantidade);
    }
    lista->addWidget(a.PNL);

    a.grade = new QTableView(a.tbsLista);
    a.grade->setObjectName(nomes.grade);
    a.grade->setModel(qry);
    a.grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    a.grade->setSelectionMode(QAbstractItemView::SingleSelection);
    a.grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    a.grade->verticalHeader()->hide();
    lista->addWidget(a.grade, 1);

    a.pnlBaixo = new QWidget(a.tbsLista);
    a.pnlBaixo->setObjectName(QStringLiteral("pnlBaixo"));
    auto* baixo = new QHBoxLayout(a.pnlBaixo);
    baixo->addStretch(1);
    a.btnOK = new QPushButton(QStringLiteral("OK"), a.pnlBaixo);
    a.btnOK->setObjectName(QStringLiteral("btnOK"));
    a.btnOK->setAutoDefault(false);
    baixo->addWidget(a.btnOK);
    a.pnlBaixo->hide();
    lista->addWidget(a.pnlBaixo);

    // setModel() gives the grid a new selection model, so this must follow it, and a later change
    // of model would lose the connection. With no current row, row() is -1 and goes to setRecNo()
    // as such.
    QObject::connect(a.grade->selectionModel(), &QItemSelectionModel::currentRowChanged, qry,
                     [qry](const QModelIndex& current) { qry->setRecNo(current.row()); });
    return a;
}

// A screen with its own tag is judged as a whole: consulta becomes true when the right is missing.
// With tag 0, consulta keeps its value and the screen is handed to DesabilitaOperacoes().
void AplicaDireitoDaTela(QWidget* tela, bool& consulta)
{
    const qint64 direitoDaTela = exq::direitos::Tag(tela);
    if (direitoDaTela != 0)
        consulta = !Local->TemDireito(direitoDaTela);
    else
        Local->DesabilitaOperacoes(tela);
}

QString TituloLocalizar(const QString& titulo)
{
    if (!titulo.contains(QStringLiteral("Cadastro de"), Qt::CaseInsensitive))
        return titulo;
    // The check above has no trailing space, so a title ending in "Cadastro de" gets this far and
    // is returned unchanged.
    const int onde = titulo.indexOf(QStringLiteral("Cadastro de "), 0, Qt::CaseInsensitive);
    if (onde < 0)
        return titulo;
    QString novo = titulo;
    // 12 is the length of "Cadastro de " with its last space: "Cadastro de Cemitérios" becomes
    // "Localizar Cemitérios".
    return novo.replace(onde, 12, QStringLiteral("Localizar "));
}

void MostraErroAoGravar(const std::exception& erro)
{
    // fromStdString() reads the bytes as UTF-8, so what() must be UTF-8 for accents to show.
    Local->MSG_OK(QStringLiteral("Aconteceu um erro ao tentar gravar: \n\n") + QString::fromStdString(erro.what()),
                  true);
}

QString MensagemDeFalha(const QString& falha, const QString& motivo)
{
    return motivo.isEmpty() ? falha : falha + QStringLiteral("\n\n") + motivo;
}

bool PodeDescartarEdicao(TOperacao op)
{
    // Operations other than i and u go on without a question.
    if (op != TOperacao::i && op != TOperacao::u)
        return true;
    return ConfirmaDescarteDasAlteracoes();
}

bool ConfirmaDescarteDasAlteracoes()
{
    return Local->MSG_SIM_NAO(QStringLiteral("Deseja cancelar as alterações?")) == mrYes;
}

bool BuscaInformada(const QLineEdit* busca)
{
    if (busca->text().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Informe o que se desejar Pesquisar."), false);
        return false;
    }
    // An empty refusal means the text is accepted. A text of spaces passes the first check and is
    // judged here.
    const QString recusa = exq::db::searchTextRefusal(busca->text());
    if (!recusa.isEmpty()) {
        Local->MSG_OK(recusa, false);
        return false;
    }
    return true;
}

PaginasMestre MontaPaginasMestre(QWidget* tbsDados)
{
    PaginasMestre p;
    // tbsDados must have no layout yet, which is how MontaAbas() leaves it; tbsPrincipal in turn
    // is left bare for the screen to fill.
    auto* dados = new QVBoxLayout(tbsDados);
    dados->setContentsMargins(0, 0, 0, 0);
    p.pgcDados = new QTabWidget(tbsDados);
    p.pgcDados->setObjectName(QStringLiteral("pgcDados"));
    p.pgcDados->setTabPosition(QTabWidget::South);
    p.tbsPrincipal = new QWidget;
    p.tbsPrincipal->setObjectName(QStringLiteral("tbsPrincipal"));
    p.pgcDados->addTab(p.tbsPrincipal, QStringLiteral("Principal"));
    dados->addWidget(p.pgcDados);
    return p;
}

} // namespace exq::frames
