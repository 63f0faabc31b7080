/*
 * Two choice widgets that turn a column's value into chosen items and back. The radio group keeps
 * its values in a list whose positions equal the button ids, so one index serves both. The check
 * list stores an integer key on each item; its setValor marks just the items already present, so
 * the list has to be filled first.
 */
#include "core/widgets/BoundChoices.h"

#include "core/services/ListServices.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

namespace exq {

RadioGroup::RadioGroup(const QString& titulo, const Itens& itens, QWidget* parent)
    : QGroupBox(titulo, parent), grupo_(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    int indice = 0;
    for (const auto& [texto, valor] : itens) {
        // Direct children of the box, so the frames' clearing finds them.
        auto* botao = new QRadioButton(texto, this);
        layout->addWidget(botao);
        grupo_->addButton(botao, indice++);
        valores_ << valor;
    }
    // A change of choice toggles two buttons, the old one off and the new one on. Passing on the
    // second alone gives one Alterado per change, and none when the choice is cleared.
    connect(grupo_, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
        if (marcado)
            Q_EMIT Alterado();
    });
}

int RadioGroup::ItemIndex() const
{
    // The group answers -1 when no button is checked, which Valor turns into Null.
    return grupo_->checkedId();
}

void RadioGroup::setItemIndex(int indice)
{
    // No button has the id -1 or one past the end, so either index falls through to the clearing
    // below.
    if (QAbstractButton* botao = grupo_->button(indice)) {
        botao->setChecked(true);
        return;
    }
    // None chosen: the group has to let go of its button first.
    if (QAbstractButton* marcado = grupo_->checkedButton()) {
        grupo_->setExclusive(false);
        marcado->setChecked(false);
        grupo_->setExclusive(true);
    }
}

QVariant RadioGroup::Valor() const
{
    const int indice = ItemIndex();
    return indice < 0 ? QVariant() : valores_.at(indice);
}

bool RadioGroup::setValor(const QVariant& valor)
{
    if (!exq::db::isNull(valor)) {
        for (int i = 0; i < valores_.size(); ++i) {
            // Compared as text, so an integer 1 in the item matches a "1" read from a text column;
            // the first match wins.
            if (valores_.at(i).toString() == valor.toString()) {
                setItemIndex(i);
                return true;
            }
        }
    }
    setItemIndex(-1);
    return false;
}

CheckList::CheckList(QWidget* parent) : QListWidget(parent) {}

void CheckList::Preenche(const QString& sql, const exq::db::SqlParams& params, const QString& campoChave,
                         const QString& campoTexto)
{
    exq::lists::MontaClb(campoChave, campoTexto, this, sql, params, true);
}

void CheckList::Adiciona(const QString& texto, int chave)
{
    auto* item = new QListWidgetItem(texto, this);
    item->setData(exq::KeyRole, chave);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

QVariant CheckList::Valor() const
{
    const QString chaves = exq::lists::ChavesClb(this);
    return chaves.isEmpty() ? QVariant() : QVariant(chaves);
}

void CheckList::setValor(const QVariant& valor)
{
    QSet<int> marcadas;
    // "3, 7" splits into "3" and " 7", hence the trim. Null leaves the set empty, which unticks
    // the whole list.
    if (!exq::db::isNull(valor))
        for (const QString& parte : valor.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
            marcadas.insert(parte.trimmed().toInt());
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(marcadas.contains(item(i)->data(exq::KeyRole).toInt()) ? Qt::Checked : Qt::Unchecked);
}

void CheckList::MarcaTodos(bool marcados)
{
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(marcados ? Qt::Checked : Qt::Unchecked);
}

} // namespace exq
