/*
 * Asks the user what to do when a city, district or street name being saved resembles existing
 * ones. The three functions at the end are the entry points; each runs pergunta with its own
 * dialog class, which differs from the others only in the level and the texts it gives the shared
 * base. pergunta sets the inputs, lets VerificaSemelhantes run the query and fill the list, and
 * opens the dialog only when there are rows. The buttons store the answer in idEscolhido, which
 * pergunta reads before the dialog is destroyed.
 */
#include "registries/screens/ufrmSemelhantes.h"

#include "core/Local.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "registries/Public.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using exq::registries::NivelSemelhante;
using exq::registries::TextosSemelhantes;

namespace {

// A wrapped label in nine tenths of its default font size, for the explanations under the two
// buttons: 10 points become 9.
QLabel* nota(const QString& texto, QWidget* pai)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setWordWrap(true);
    QFont fonte = rotulo->font();
    fonte.setPointSizeF(fonte.pointSizeF() * 0.9);
    rotulo->setFont(fonte);
    return rotulo;
}

} // namespace

// nivel_ is kept as a reference, so the level passed in must outlive the dialog. The no-selection
// message is copied because textos is a temporary in the derived constructors and is gone when a
// button is pressed.
TfrmSemelhantes::TfrmSemelhantes(const NivelSemelhante& nivel, const TextosSemelhantes& textos)
    : TfrmSimples(nullptr), nivel_(nivel), selecione_(textos.selecione)
{
    setWindowTitle(textos.titulo);
    auto* layout = new QVBoxLayout(this);
    auto* cabecalho = new QLabel(textos.cabecalho, this);
    cabecalho->setObjectName(QStringLiteral("lblCabecalho"));
    layout->addWidget(cabecalho);

    lsvSemelhantes = new QTreeWidget(this);
    lsvSemelhantes->setObjectName(QStringLiteral("lsvSemelhantes"));
    lsvSemelhantes->setRootIsDecorated(false);
    lsvSemelhantes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvSemelhantes->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvSemelhantes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvSemelhantes->setHeaderLabels(textos.colunas);
    // The entry's name, then the parents' names, the state's abbreviation last and narrow.
    lsvSemelhantes->setColumnWidth(0, 220);
    // The test picks the last column. With the three city headings, column 1 gets 130 and column 2
    // gets 40, as 2 + 1 equals 3; with the five street headings, columns 1 to 3 get 130 and column
    // 4 gets 40.
    for (int coluna = 1; coluna < textos.colunas.size(); ++coluna)
        lsvSemelhantes->setColumnWidth(coluna, coluna + 1 == textos.colunas.size() ? 40 : 130);
    layout->addWidget(lsvSemelhantes, 1);

    layout->addWidget(new QLabel(QStringLiteral("O que você deseja fazer?"), this));
    auto* botoes = new QHBoxLayout;
    auto* lista = new QVBoxLayout;
    btnUsarDaLista = new QPushButton(textos.botaoLista, this);
    btnUsarDaLista->setObjectName(QStringLiteral("btnUsarDaLista"));
    btnUsarDaLista->setAutoDefault(false);
    lista->addWidget(btnUsarDaLista);
    lista->addWidget(nota(textos.notaLista, this));
    auto* manter = new QVBoxLayout;
    btnUsarCadastrado = new QPushButton(textos.botaoManter, this);
    btnUsarCadastrado->setObjectName(QStringLiteral("btnUsarCadastrado"));
    btnUsarCadastrado->setAutoDefault(false);
    manter->addWidget(btnUsarCadastrado);
    manter->addWidget(nota(textos.notaManter, this));
    botoes->addLayout(lista);
    botoes->addLayout(manter);
    layout->addLayout(botoes);

    connect(btnUsarDaLista, &QPushButton::clicked, this, [this] { btnUsarDaListaClick(); });
    connect(btnUsarCadastrado, &QPushButton::clicked, this, [this] { btnUsarCadastradoClick(); });
    // The first click of a double click selects the row, so the button's handler finds it as the
    // selection.
    connect(lsvSemelhantes, &QTreeWidget::itemDoubleClicked, this, [this] { btnUsarDaListaClick(); });
    resize(620, 380);
    setFixedSize(size());
}

// Nome, idPai and idEditado must be set before the call, as the query is built from them. The list
// is cleared first, so a repeated call does not mix old and new rows.
bool TfrmSemelhantes::VerificaSemelhantes()
{
    lsvSemelhantes->clear();
    const exq::registries::ConsultaSemelhante consulta =
        exq::registries::MontaConsultaSemelhantes(nivel_, Nome, idPai, idEditado);
    // The builder reports that there is nothing to search for; no query is run and the result is
    // the same as for no match.
    if (consulta.vazia)
        return false;
    QSet<int> listadas;
    QList<QTreeWidgetItem*> itens;
    exq::db::Query q(DM->ADOConnection1, consulta.sql, consulta.params);
    // The column headings fix how many parent names are read from each row, so they must agree
    // with the columns the level's query returns.
    const int colunasPai = lsvSemelhantes->columnCount() - 1;
    while (q.next()) {
        const int chave = static_cast<int>(q.integer("Chave"));
        // An entry may come back in several rows; only the first row for a key is shown, which
        // keeps the query's order.
        if (listadas.contains(chave))
            continue;
        listadas.insert(chave);
        auto* item = new QTreeWidgetItem;
        item->setText(0, q.text("Nome").trimmed());
        // Parent names are read by position, starting at the query's column 2. For a district,
        // with four headings, i runs from 0 to 2 and copies query columns 2, 3 and 4 into list
        // columns 1, 2 and 3. Changing the order of the query's columns would put names under the
        // wrong headings.
        for (int i = 0; i < colunasPai; ++i)
            item->setText(i + 1, q.value(i + 2).toString());
        // The key travels with the row, out of sight, and btnUsarDaListaClick reads it back from
        // the same column and role.
        item->setData(0, Qt::UserRole, chave);
        itens.append(item);
    }
    // Added at once into columns of fixed widths: a list of thousands of streets stays quick.
    lsvSemelhantes->addTopLevelItems(itens);
    return lsvSemelhantes->topLevelItemCount() > 0;
}

void TfrmSemelhantes::btnUsarDaListaClick()
{
    const QList<QTreeWidgetItem*> escolhidos = lsvSemelhantes->selectedItems();
    if (escolhidos.isEmpty()) {
        Local->MSG_OK(selecione_, true);
        lsvSemelhantes->setFocus();
        return;
    }
    // The list allows a single selection, so the first item is the only one.
    idEscolhido = escolhidos.first()->data(0, Qt::UserRole).toInt();
    setModalResult(mrYes);
}

void TfrmSemelhantes::btnUsarCadastradoClick()
{
    // 0 stands for keeping the typed name and is the same answer pergunta gives when nothing
    // similar was found, so callers handle both cases alike.
    idEscolhido = 0;
    setModalResult(mrNo);
}

bool TfrmSemelhantes::FormKeyDown(QKeyEvent* event)
{
    // Leaves with a result that is neither mrYes nor mrNo, which pergunta turns into -1.
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

// The texts are matched to TextosSemelhantes by position, so their order must follow the struct's
// fields. The class's own names, such as nmCidade and idEstado, are references to the base's
// fields, so a value set through either name reaches the query.
TfrmCidadesSemelhantes::TfrmCidadesSemelhantes()
    : TfrmSemelhantes(exq::registries::NivelCidade(),
                      {QStringLiteral("Cidades Semelhantes"),
                       QStringLiteral("Foram encontradas Cidades semelhantes:"),
                       QStringLiteral("Usar uma cidade da lista"),
                       QStringLiteral("(A cidade que você estava cadastrando será descartada)"),
                       QStringLiteral("Usar a cidade cadastrada"),
                       QStringLiteral("(A cidade que você estava cadastrando será salvo e utilizada)"),
                       QStringLiteral("Selecione uma cidade na lista."),
                       {QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("UF")}})
{
}

// The parent here is the city, and the list has one more heading than the city dialog because the
// city's name comes before the state's.
TfrmBairrosSemelhantes::TfrmBairrosSemelhantes()
    : TfrmSemelhantes(
          exq::registries::NivelBairro(),
          {QStringLiteral("Bairros Semelhantes"),
           QStringLiteral("Foram encontrados Bairros semelhantes:"),
           QStringLiteral("Usar um bairro da lista"),
           QStringLiteral("(O bairro que você estava cadastrando será descartado)"),
           QStringLiteral("Usar o bairro cadastrado"),
           QStringLiteral("(O bairro que você estava cadastrando será salvo e utilizado)"),
           QStringLiteral("Selecione um bairro na lista."),
           {QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("UF")}})
{
}

// The deepest level: four parent columns follow the street's name, taken from query columns 2 to
// 5.
TfrmLogradourosSemelhantes::TfrmLogradourosSemelhantes()
    : TfrmSemelhantes(exq::registries::NivelLogradouro(),
                      {QStringLiteral("Logradouros Semelhantes"),
                       QStringLiteral("Foram encontrados Logradouros semelhantes:"),
                       QStringLiteral("Usar um logradouro da lista"),
                       QStringLiteral("(O logradouro que você estava cadastrando será descartado)"),
                       QStringLiteral("Usar o logradouro cadastrado"),
                       QStringLiteral("(O logradouro que você estava cadastrando será salvo e utilizado)"),
                       QStringLiteral("Selecione um logradouro na lista."),
                       {QStringLiteral("Logradouro"), QStringLiteral("Bairro"), QStringLiteral("Cidade"),
                        QStringLiteral("Estado"), QStringLiteral("UF")}})
{
}

namespace exq::registries {

namespace {

// Nothing similar: save the typed name. Otherwise the user's answer.
template <class Dialogo> int pergunta(const QString& nome, int idPai, int idEditado)
{
    // Dialogo must be one of the classes derived from TfrmSemelhantes and have a default
    // constructor. The dialog is a local object, so it must not be set to delete itself on
    // closing.
    Dialogo dialogo;
    dialogo.Nome = nome;
    dialogo.idPai = idPai;
    dialogo.idEditado = idEditado;
    if (!dialogo.VerificaSemelhantes())
        return 0;
    const int resultado = dialogo.exec();
    // The result has three meanings: the key of the entry taken from the list, 0 to save the typed
    // name, or -1 when the dialog was left without an answer. A caller must test for -1 before
    // using the value as a key.
    return resultado == mrYes || resultado == mrNo ? dialogo.idEscolhido : -1;
}

} // namespace

// The parent key is the state's. An idCidadeEditada of 0 means a new city; otherwise it names the
// record being changed, so that it is not offered as similar to itself.
int CidadeSemelhante(const QString& nmCidade, int idEstado, int idCidadeEditada)
{
    return pergunta<TfrmCidadesSemelhantes>(nmCidade, idEstado, idCidadeEditada);
}

int BairroSemelhante(const QString& nmBairro, int idCidade, int idBairroEditado)
{
    return pergunta<TfrmBairrosSemelhantes>(nmBairro, idCidade, idBairroEditado);
}

int LogradouroSemelhante(const QString& nmLogradouro, int idBairro, int idLogradouroEditado)
{
    return pergunta<TfrmLogradourosSemelhantes>(nmLogradouro, idBairro, idLogradouroEditado);
}

} // namespace exq::registries
