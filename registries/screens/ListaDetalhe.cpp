#include "registries/screens/ListaDetalhe.h"

#include "core/services/ListServices.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace exq::registries {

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
    lista->header()->setStretchLastSection(true);
    return lista;
}

QTreeWidgetItem* AdicionaLinha(QTreeWidget* lista, int chave, const QStringList& textos)
{
    auto* linha = new QTreeWidgetItem(lista, textos);
    linha->setData(0, exq::KeyRole, chave);
    return linha;
}

int ChaveDaLinha(const QTreeWidgetItem* linha)
{
    return linha ? linha->data(0, exq::KeyRole).toInt() : 0;
}

int ChaveSelecionada(const QTreeWidget* lista)
{
    const QList<QTreeWidgetItem*> selecionadas = lista->selectedItems();
    return selecionadas.isEmpty() ? 0 : ChaveDaLinha(selecionadas.first());
}

void MarcaTodas(QTreeWidget* lista, bool marcada)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        lista->topLevelItem(i)->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
}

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
    botoes.cancelar->setAutoDefault(false);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    linha->addWidget(botoes.ok);
    linha->addWidget(botoes.cancelar);
    layout->addLayout(linha);
    return botoes;
}

} // namespace exq::registries
