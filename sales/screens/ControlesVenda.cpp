#include "sales/screens/ControlesVenda.h"

#include <QEvent>
#include <QHeaderView>

namespace exq::sales::controles {

namespace {

// Entering a list without a current row makes its first row current and selected.
class PrimeiraAoEntrar final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        auto* lista = qobject_cast<QTreeWidget*>(alvo);
        if (evento->type() == QEvent::FocusIn && lista && lista->topLevelItemCount() > 0) {
            QTreeWidgetItem* item = lista->currentItem() ? lista->currentItem() : lista->topLevelItem(0);
            lista->setCurrentItem(item);
            item->setSelected(true);
        }
        return false;
    }
};

} // namespace

QLineEdit* Edit(QWidget* pai, const char* nome, int tamanho, bool somenteLeitura)
{
    auto* e = nomeado(new QLineEdit(pai), nome);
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

QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = nomeado(new QPushButton(texto, pai), nome);
    b->setAutoDefault(false);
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
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->installEventFilter(new PrimeiraAoEntrar(l));
    return l;
}

void CentraNaTela(QWidget* dialogo, const QWidget* tela)
{
    if (!tela)
        return;
    const QPoint centro = tela->mapToGlobal(tela->rect().center());
    dialogo->move(centro - QPoint(dialogo->width() / 2, dialogo->height() / 2));
}

} // namespace exq::sales::controles
