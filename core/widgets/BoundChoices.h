#pragma once

#include "platform/db/SqlValue.h"

#include <QGroupBox>
#include <QList>
#include <QListWidget>
#include <QPair>
#include <QString>
#include <QVariant>

class QButtonGroup;

namespace exq {

// A radio group bound to one column: each item stores its own value (an integer code or a
// text). A value no item has chooses none; the registry frames' clearing chooses the first.
//   RadioGroup tipo(QStringLiteral("Tipo de Atendimento"),
//                   {{QStringLiteral("Presencial"), 0}, {QStringLiteral("Por Telefone"), 1}});
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    using Itens = QList<QPair<QString, QVariant>>; // caption, stored value
    RadioGroup(const QString& titulo, const Itens& itens, QWidget* parent = nullptr);

    // The chosen item's value; Null when none is chosen.
    QVariant Valor() const;
    // Chooses the item of that value; true when one has it (otherwise none is chosen).
    bool setValor(const QVariant& valor);
    int ItemIndex() const;
    void setItemIndex(int indice);

Q_SIGNALS:
    void Alterado();

private:
    QButtonGroup* grupo_;
    QList<QVariant> valores_;
};

// A check list bound to one column, which holds the keys of the ticked items joined by ", "
// ("3, 7"), in the list's order; Null when nothing is ticked. Its items come from a query
// (exq::lists::MontaClb) or are added with their keys.
class CheckList : public QListWidget {
    Q_OBJECT
public:
    explicit CheckList(QWidget* parent = nullptr);

    void Preenche(const QString& sql, const exq::db::SqlParams& params, const QString& campoChave,
                  const QString& campoTexto);
    void Adiciona(const QString& texto, int chave);

    QVariant Valor() const;
    // Ticks the items whose keys the text lists and unticks the others; keys the list does not
    // hold are ignored.
    void setValor(const QVariant& valor);
    void MarcaTodos(bool marcados);
};

} // namespace exq
