/*
 * Builds the order screen's search buttons and row lists, and adds list focus, dialog placement
 * and combo key reading.
 */
#include "service_orders/screens/ControlesOS.h"

#include "core/Local.h"
#include "platform/db/SqlValue.h"

#include <QEvent>

namespace exq::service_orders::controles {

QPushButton* BotaoBusca(QLineEdit* campo, const char* nome)
{
    // The button becomes a sibling of the field, so the field needs its parent before this call.
    auto* b = Botao(campo->parentWidget(), nome, QStringLiteral("..."));
    b->setMaximumWidth(28);
    Local->BtnEdit(campo, b);
    return b;
}

QTreeWidget* ListaDeLinhas(QWidget* pai, const char* nome, const QStringList& colunas)
{
    auto* l = nomeado(new QTreeWidget(pai), nome);
    l->setHeaderLabels(colunas);
    l->setRootIsDecorated(false);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return l;
}

namespace {

// The list is this filter's QObject parent, so the filter is destroyed with it.
class PrimeiraAoEntrar final : public QObject {
public:
    explicit PrimeiraAoEntrar(QTreeWidget* lista) : QObject(lista), lista_(lista) {}

    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() == QEvent::FocusIn && lista_->topLevelItemCount() > 0) {
            QTreeWidgetItem* primeira = lista_->topLevelItem(0);
            lista_->setCurrentItem(primeira);
            primeira->setSelected(true);
        }
        // The base returns false, so the list still handles the focus event itself.
        return QObject::eventFilter(alvo, evento);
    }

private:
    QTreeWidget* lista_;
};

} // namespace

QTreeWidget* SelecionaPrimeiraAoEntrar(QTreeWidget* lista)
{
    lista->installEventFilter(new PrimeiraAoEntrar(lista));
    return lista;
}

void CentraNaTela(QWidget* dialogo, const QWidget* tela)
{
    // The size must be settled before the arithmetic: a 300 wide dialog over an 800 wide screen at
    // x 100 goes to 100 + 250 = 350.
    dialogo->adjustSize();
    const QPoint origem = tela->mapToGlobal(QPoint(0, 0));
    dialogo->move(origem.x() + (tela->width() - dialogo->width()) / 2,
                  origem.y() + (tela->height() - dialogo->height()) / 2);
}

int Chave(const exq::QueryCombo* combo)
{
    const QVariant chave = combo->Chave();
    // A null key becomes 0, so callers can test one integer.
    return exq::db::isNull(chave) ? 0 : chave.toInt();
}

} // namespace exq::service_orders::controles
