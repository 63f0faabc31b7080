/*
 * Builds the plain widgets of hand-written screens, named and set up, and returns them for the
 * caller to lay out. Each builder creates its widget as a child of pai, which therefore owns it,
 * and passes it through nomeado. Two further helpers attach an event filter that picks a row when
 * a list gains focus, and CentraNaTela places a dialog.
 */
#include "core/widgets/Controles.h"

#include <QEvent>

namespace exq::controles {

namespace {

// The watched list is its parent, so the filter is deleted with the list and needs no other owner.
class PrimeiraAoEntrar final : public QObject {
public:
    PrimeiraAoEntrar(QTreeWidget* lista, bool guardaAtual) : QObject(lista), lista_(lista), guardaAtual_(guardaAtual) {}

    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusIn && lista_->topLevelItemCount() > 0) {
            // With guardaAtual_ a current row wins; otherwise row 0 is taken, which the count
            // check above guarantees to exist.
            QTreeWidgetItem* item =
                guardaAtual_ && lista_->currentItem() ? lista_->currentItem() : lista_->topLevelItem(0);
            lista_->setCurrentItem(item);
            item->setSelected(true);
        }
        // The base filter returns false, so the list still handles the focus event itself.
        return QObject::eventFilter(alvo, evento);
    }

private:
    QTreeWidget* lista_;
    bool guardaAtual_;
};

} // namespace

QLineEdit* Edit(QWidget* pai, const char* nome, int tamanho, bool somenteLeitura)
{
    auto* e = nomeado(new QLineEdit(pai), nome);
    // Zero keeps QLineEdit's own default limit.
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    e->setReadOnly(somenteLeitura);
    return e;
}

exq::MaskedEdit* Mascara(QWidget* pai, const char* nome, exq::MaskedEdit::Tipo tipo)
{
    return nomeado(new exq::MaskedEdit(tipo, pai), nome);
}

QLabel* Rotulo(QWidget* pai, const char* nome, const QString& texto)
{
    return nomeado(new QLabel(texto, pai), nome);
}

QLabel* Titulo(QWidget* pai, const char* nome, const QString& texto)
{
    auto* titulo = Rotulo(pai, nome, texto);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 4);
    titulo->setFont(fonte);
    return titulo;
}

QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica)
{
    auto* b = nomeado(new QPushButton(texto, pai), nome);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter could then
    // press one.
    b->setAutoDefault(false);
    if (!dica.isEmpty())
        b->setToolTip(dica);
    return b;
}

QCheckBox* Caixa(QWidget* pai, const char* nome, const QString& texto)
{
    return nomeado(new QCheckBox(texto, pai), nome);
}

QTreeWidget* ListaDeLinhas(QWidget* pai, const char* nome, const QStringList& colunas)
{
    auto* l = nomeado(new QTreeWidget(pai), nome);
    l->setHeaderLabels(colunas);
    l->setRootIsDecorated(false);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return l;
}

QTreeWidget* SelecionaPrimeiraAoEntrar(QTreeWidget* lista)
{
    lista->installEventFilter(new PrimeiraAoEntrar(lista, false));
    return lista;
}

QTreeWidget* SelecionaAoEntrar(QTreeWidget* lista)
{
    lista->installEventFilter(new PrimeiraAoEntrar(lista, true));
    return lista;
}

void CentraNaTela(QWidget* dialogo, const QWidget* tela)
{
    if (!tela)
        return;
    // move places the top-left corner, so half the dialog's size is taken off the centre: centre
    // (800, 500) and a 400 x 300 dialog give (600, 350).
    const QPoint centro = tela->mapToGlobal(tela->rect().center());
    dialogo->move(centro - QPoint(dialogo->width() / 2, dialogo->height() / 2));
}

} // namespace exq::controles
