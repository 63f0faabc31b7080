/*
 * Wires a "..." button to its field, sizes and centres dialogs, and reads a combo's key as a
 * number.
 */
#include "service_orders/screens/ordem/ControlesOS.h"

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

void CentraNaTela(QWidget* dialogo, const QWidget* tela)
{
    // Sized first, because the centring depends on the final size.
    dialogo->adjustSize();
    exq::controles::CentraNaTela(dialogo, tela);
}

int Chave(const exq::QueryCombo* combo)
{
    const QVariant chave = combo->Chave();
    // A null key becomes 0, the same value a prompt carries.
    return exq::db::isNull(chave) ? 0 : chave.toInt();
}

} // namespace exq::service_orders::controles
