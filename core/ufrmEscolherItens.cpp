/*
 * Lets the user pick rows of a list in one of two modes, kept in checkboxes_: ticking several rows
 * or selecting a single one. The caller fills the tree and then sets the mode, since the switch
 * works on the rows present at that moment. OK tests the choice by the current mode and closes
 * only when there is one. The ticks or the selection stay in the tree for the caller to read.
 */
#include "core/ufrmEscolherItens.h"

#include "core/Local.h"
#include "core/services/ListServices.h"
#include "core/uClasses.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmEscolherItens::TfrmEscolherItens(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmEscolherItens"));
    resize(520, 400);
    auto* layout = new QVBoxLayout(this);

    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setWordWrap(true);
    layout->addWidget(lblTitulo);

    lsvItens = new QTreeWidget(this);
    lsvItens->setObjectName(QStringLiteral("lsvItens"));
    lsvItens->setRootIsDecorated(false);
    lsvItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvItens->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvItens->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Descrição")});
    lsvItens->installEventFilter(this);
    layout->addWidget(lsvItens, 1);

    auto* rodape = new QHBoxLayout;
    chbMarcarTodos = new QCheckBox(QStringLiteral("Marcar todos"), this);
    chbMarcarTodos->setObjectName(QStringLiteral("chbMarcarTodos"));
    rodape->addWidget(chbMarcarTodos);
    rodape->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    rodape->addWidget(btnOK);
    layout->addLayout(rodape);

    // The clicked signal comes from a click and not from setChecked, so code can change this box
    // without altering the rows.
    connect(chbMarcarTodos, &QCheckBox::clicked, this, [this] { chbMarcarTodosClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TfrmEscolherItens::setCheckboxes(bool exibir)
{
    checkboxes_ = exibir;
    chbMarcarTodos->setVisible(exibir);
    for (int i = 0; i < lsvItens->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lsvItens->topLevelItem(i);
        if (exibir) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A row that already has a check state keeps it, so calling this twice does not lose
            // ticks.
            if (!item->data(0, Qt::CheckStateRole).isValid())
                item->setCheckState(0, Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            // Dropping the flag only stops the user from changing the box; it is drawn as long as
            // the role holds a value, so the value is cleared too.
            item->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
}

void TfrmEscolherItens::chbMarcarTodosClick()
{
    if (!checkboxes_)
        return;
    const Qt::CheckState estado = chbMarcarTodos->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lsvItens->topLevelItemCount(); ++i)
        lsvItens->topLevelItem(i)->setCheckState(0, estado);
}

// With boxes, one ticked row is enough and the search stops there. Without them the current row
// must also be selected, because Qt can keep a current item that is not selected. An empty list is
// refused in both modes, and a refusal leaves the window open.
void TfrmEscolherItens::btnOKClick()
{
    if (checkboxes_) {
        bool marcado = false;
        for (int i = 0; i < lsvItens->topLevelItemCount() && !marcado; ++i)
            marcado = lsvItens->topLevelItem(i)->checkState(0) == Qt::Checked;
        if (!marcado) {
            Local->MSG_OK(QStringLiteral("Para continuar é necessário marcar pelo menos um item da lista."), true);
            return;
        }
    } else if (!lsvItens->currentItem() || !lsvItens->currentItem()->isSelected()) {
        Local->MSG_OK(QStringLiteral("Para continuar é necessário selecionar um item da lista."), true);
        return;
    }
    setModalResult(mrOk);
}

bool TfrmEscolherItens::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

bool TfrmEscolherItens::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the list with nothing selected selects its first row.
    if (watched == lsvItens && event->type() == QEvent::FocusIn && lsvItens->topLevelItemCount() > 0 &&
        lsvItens->selectedItems().isEmpty())
        lsvItens->setCurrentItem(lsvItens->topLevelItem(0));
    // Selecting the row is only a side effect: the base class still decides whether the event
    // reaches the list.
    return TfrmSimples::eventFilter(watched, event);
}
