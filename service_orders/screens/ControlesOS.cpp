#include "service_orders/screens/ControlesOS.h"

#include "core/Local.h"
#include "platform/db/SqlValue.h"

namespace exq::service_orders::controles {

QPushButton* BotaoBusca(QLineEdit* campo, const char* nome)
{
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

int Chave(const exq::QueryCombo* combo)
{
    const QVariant chave = combo->Chave();
    return exq::db::isNull(chave) ? 0 : chave.toInt();
}

} // namespace exq::service_orders::controles
