/*
 * Shows a list of upcoming ceremonies that were found elsewhere; it runs no query itself. Whoever
 * opens the window must fill qryLista before it is shown, because FormShow calls ListaOS, which
 * turns the rows into list items and then empties qryLista. When the list gains focus its first
 * row is selected, and Escape closes the window.
 */
#include "ceremonial/screens/ufrmListaOSCerimoniais.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmListaOsCerimoniais::TfrmListaOsCerimoniais(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmListaOsCerimoniais"));
    setWindowTitle(QStringLiteral("OS's / Cerimoniais"));
    // CustomizeWindowHint turns off the default title bar buttons, so only those named here appear
    // and there is no maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(735, 330);
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("LISTA DE CERIMONIAIS PRÓXIMOS DE ACONTECER"), this);
    titulo->setObjectName(QStringLiteral("pnlTitulo"));
    titulo->setAlignment(Qt::AlignCenter);
    // A label doesn't paint its background by default; without this the white set in the palette
    // would not show.
    titulo->setAutoFillBackground(true);
    QPalette paleta = titulo->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    titulo->setPalette(paleta);
    titulo->setMinimumHeight(36);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    titulo->setFont(fonte);
    layout->addWidget(titulo);
    lsvLista = new QTreeWidget(this);
    lsvLista->setObjectName(QStringLiteral("lsvLista"));
    lsvLista->setRootIsDecorated(false);
    lsvLista->setHeaderLabels({QStringLiteral("OS"), QStringLiteral("Falecido"), QStringLiteral("Cerimonial"),
                               QStringLiteral("Falecimento"), QStringLiteral("Cerimônia"),
                               QStringLiteral("Qtd. Dias")});
    // One width per heading, 715 pixels in all within a window of 735. A new column needs a
    // heading, a width, a higher loop limit and a text in ListaOS.
    const int larguras[] = {60, 155, 300, 70, 70, 60};
    for (int i = 0; i < 6; ++i)
        lsvLista->header()->resizeSection(i, larguras[i]);
    lsvLista->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvLista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvLista->installEventFilter(this);
    layout->addWidget(lsvLista, 1);
}

void TfrmListaOsCerimoniais::FormShow()
{
    TfrmSimples::FormShow();
    ListaOS();
}

void TfrmListaOsCerimoniais::ListaOS()
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    lsvLista->clear();
    // Rows keep the order they were handed in; nothing is sorted here. An invalid date gives an
    // empty cell.
    for (const exq::ceremonial::CerimonialProximo& l : qryLista) {
        auto* item = new QTreeWidgetItem(lsvLista);
        item->setText(0, l.cdOS.trimmed());
        item->setText(1, l.nmPessoa.trimmed());
        item->setText(2, l.nmComponente.trimmed());
        item->setText(3, l.dtFalecimento.toString(formato));
        item->setText(4, l.dtCerimonial.toString(formato));
        item->setText(5, QString::number(l.QtdDias));
    }
    // The items hold their own texts, so the rows can go. Calling ListaOS again without new rows
    // leaves the list empty.
    qryLista.clear();
}

void TfrmListaOsCerimoniais::lsvListaEnter()
{
    // An empty list has no first item: topLevelItem(0) would be null and setSelected would crash.
    if (lsvLista->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* primeiro = lsvLista->topLevelItem(0);
    lsvLista->setCurrentItem(primeiro);
    primeiro->setSelected(true);
}

bool TfrmListaOsCerimoniais::eventFilter(QObject* objeto, QEvent* evento)
{
    // The focus event is only observed; it still goes on to the base class, so the list handles it
    // as usual.
    if (objeto == lsvLista && evento->type() == QEvent::FocusIn)
        lsvListaEnter();
    return TfrmSimples::eventFilter(objeto, evento);
}

bool TfrmListaOsCerimoniais::FormKeyDown(QKeyEvent* event)
{
    // Returning true reports the key as handled; other keys are left to the base class.
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
