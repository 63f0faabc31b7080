/*
 * Fills a combo from a query and translates between its selected entry and an integer key.
 * Preenche lets the list service load the rows, then insereEntradaNula puts the optional Null
 * entry on top and selects index 0; Esvazia does the same over an emptied list. Chave and setChave
 * work by exq::KeyRole, so callers need not know whether index 0 is a row or the Null entry.
 */
#include "core/widgets/QueryCombo.h"

#include "core/services/ListServices.h"

#include <QSignalBlocker>

namespace exq {

QueryCombo::QueryCombo(QWidget* parent) : QComboBox(parent) {}

QueryCombo* QueryCombo::DeFiltro(const QString& nome, const QString& todos, int largura, QWidget* pai)
{
    auto* combo = new QueryCombo(pai);
    combo->setObjectName(nome);
    combo->setEntradaNula(todos);
    combo->setMinimumWidth(largura);
    return combo;
}

void QueryCombo::setEntradaNula(const QString& texto)
{
    entradaNula_ = true;
    textoNulo_ = texto;
}

void QueryCombo::semEntradaNula()
{
    // Only the flag changes: an entry already in the list stays until the next fill.
    entradaNula_ = false;
}

void QueryCombo::insereEntradaNula()
{
    if (entradaNula_)
        insertItem(0, textoNulo_, QVariant());
    // An empty list without a Null entry ends with nothing selected.
    setCurrentIndex(count() > 0 ? 0 : -1);
}

void QueryCombo::Preenche(const QString& sql, const exq::db::SqlParams& params, const QString& campoChave,
                          const QString& campoTexto)
{
    if (daSessao_)
        exq::lists::MontaCbbDaSessao(QString(), campoChave, campoTexto, this, sql, params);
    else
        exq::lists::MontaCbb(QString(), campoChave, campoTexto, this, sql, params);
    {
        // Signals are blocked only within these braces: the selection change stays silent, while
        // Preenchida below still goes out.
        const QSignalBlocker quieto(this);
        insereEntradaNula();
    }
    Q_EMIT Preenchida();
}

void QueryCombo::Esvazia()
{
    {
        const QSignalBlocker quieto(this);
        clear();
        insereEntradaNula();
    }
    Q_EMIT Preenchida();
}

QVariant QueryCombo::Chave() const
{
    if (currentIndex() < 0)
        return {};
    const QVariant chave = currentData(exq::KeyRole);
    return exq::db::isNull(chave) ? QVariant() : QVariant(chave.toInt());
}

int QueryCombo::ChaveOuZero() const
{
    // A row whose key is 0 gives the same answer as no choice.
    const QVariant chave = Chave();
    return chave.isNull() ? 0 : chave.toInt();
}

bool QueryCombo::contemChave(int chave) const
{
    for (int i = 0; i < count(); ++i) {
        const QVariant k = itemData(i, exq::KeyRole);
        if (!exq::db::isNull(k) && k.toInt() == chave)
            return true;
    }
    return false;
}

bool QueryCombo::setChave(const QVariant& chave)
{
    if (!exq::db::isNull(chave)) {
        // The first match wins. Signals are not blocked here, so currentIndexChanged fires when
        // the index moves.
        for (int i = 0; i < count(); ++i) {
            const QVariant k = itemData(i, exq::KeyRole);
            if (!exq::db::isNull(k) && k.toInt() == chave.toInt()) {
                setCurrentIndex(i);
                return true;
            }
        }
    }
    setCurrentIndex(entradaNula_ && count() > 0 ? 0 : -1);
    return false;
}

} // namespace exq
