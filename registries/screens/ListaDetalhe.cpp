/*
 * Builds the widgets of detail lists and small dialogs, and reads rows back by key or by tick.
 * AdicionaLinha stores the database key in column 0 and ChaveDaLinha fetches it from there, so a
 * row created some other way has to set the same role. Widgets are handed to Qt parents, which
 * delete them.
 */
#include "registries/screens/ListaDetalhe.h"

#include "core/services/ListServices.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace exq::registries {

QCheckBox* CriaCaixa(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* chk = new QCheckBox(legenda, pai);
    chk->setObjectName(QLatin1String(nome));
    return chk;
}

// The list and buttons arrive already created and are reparented to the new page, which then owns
// them. Callers connect the buttons themselves.
QWidget* CriaAbaDetalhe(QTabWidget* paginas, const char* nome, const QString& aba, const QString& titulo,
                        QTreeWidget* lista, const QList<QPushButton*>& botoes)
{
    auto* pagina = new QWidget;
    pagina->setObjectName(QLatin1String(nome));
    auto* layout = new QVBoxLayout(pagina);
    auto* rotulo = new QLabel(titulo, pagina);
    QFont fonte = rotulo->font();
    fonte.setBold(true);
    rotulo->setFont(fonte);
    layout->addWidget(rotulo);
    lista->setParent(pagina);
    // Stretch 1 gives the list the spare height; the title and the button row keep their own.
    layout->addWidget(lista, 1);
    auto* linha = new QHBoxLayout;
    for (QPushButton* btn : botoes) {
        btn->setParent(pagina);
        linha->addWidget(btn);
    }
    linha->addStretch(1);
    layout->addLayout(linha);
    paginas->addTab(pagina, aba);
    return pagina;
}

QTreeWidget* CriaListaDetalhe(QWidget* parent, const QString& nome, const QStringList& titulos)
{
    auto* lista = new QTreeWidget(parent);
    lista->setObjectName(nome);
    lista->setColumnCount(static_cast<int>(titulos.size()));
    lista->setHeaderLabels(titulos);
    lista->setRootIsDecorated(false);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The last column fills the leftover width, overriding its fit to the contents.
    lista->header()->setStretchLastSection(true);
    return lista;
}

QTreeWidgetItem* AdicionaLinha(QTreeWidget* lista, int chave, const QStringList& textos)
{
    auto* linha = new QTreeWidgetItem(lista, textos);
    linha->setData(0, exq::KeyRole, chave);
    return linha;
}

// A null row gives 0, the same answer as a row without a key, so 0 cannot serve as a real key.
int ChaveDaLinha(const QTreeWidgetItem* linha)
{
    return linha ? linha->data(0, exq::KeyRole).toInt() : 0;
}

int ChaveSelecionada(const QTreeWidget* lista)
{
    const QList<QTreeWidgetItem*> selecionadas = lista->selectedItems();
    return selecionadas.isEmpty() ? 0 : ChaveDaLinha(selecionadas.first());
}

// Visits top-level rows only. Setting a state also makes a check box appear on a row that had
// none.
void MarcaTodas(QTreeWidget* lista, bool marcada)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        lista->topLevelItem(i)->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
}

// A row that never had a check state reads as unchecked. The pointers still belong to the list and
// die when it is cleared.
QList<QTreeWidgetItem*> LinhasMarcadas(const QTreeWidget* lista)
{
    QList<QTreeWidgetItem*> marcadas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->checkState(0) == Qt::Checked)
            marcadas << lista->topLevelItem(i);
    return marcadas;
}

BotoesOkCancelar AdicionaBotoesOkCancelar(QWidget* dialogo, QBoxLayout* layout, const QString& textoOk,
                                          const QString& nomeOk)
{
    BotoesOkCancelar botoes;
    botoes.ok = new QPushButton(textoOk, dialogo);
    botoes.ok->setObjectName(nomeOk);
    botoes.ok->setDefault(true);
    botoes.cancelar = new QPushButton(QStringLiteral("Cancelar"), dialogo);
    botoes.cancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Without this, Enter with the focus on Cancelar would press it; now Enter goes to the default
    // button.
    botoes.cancelar->setAutoDefault(false);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    linha->addWidget(botoes.ok);
    linha->addWidget(botoes.cancelar);
    layout->addLayout(linha);
    return botoes;
}

} // namespace exq::registries
