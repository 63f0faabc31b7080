#pragma once

// Small builders of the order screen's controls: each gets its objectName (the system's name,
// by which the tests and the rights pass find it).
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace exq::service_orders::controles {

template <class W> W* nomeado(W* w, const char* nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

inline QLineEdit* Edit(QWidget* pai, const char* nome, int tamanho = 0, bool somenteLeitura = false)
{
    auto* e = nomeado(new QLineEdit(pai), nome);
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    e->setReadOnly(somenteLeitura);
    return e;
}

inline exq::MaskedEdit* Mascara(QWidget* pai, const char* nome, exq::MaskedEdit::Tipo tipo)
{
    return nomeado(new exq::MaskedEdit(tipo, pai), nome);
}

inline QLabel* Rotulo(QWidget* pai, const char* nome, const QString& texto)
{
    return nomeado(new QLabel(texto, pai), nome);
}

inline QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = nomeado(new QPushButton(texto, pai), nome);
    b->setAutoDefault(false);
    return b;
}

// A search button beside a field ("..."): Enter in the field clicks it.
QPushButton* BotaoBusca(QLineEdit* campo, const char* nome);

inline QCheckBox* Caixa(QWidget* pai, const char* nome, const QString& texto)
{
    return nomeado(new QCheckBox(texto, pai), nome);
}

// A combo of keyed rows; with a prompt its first entry carries key 0.
inline exq::QueryCombo* Lista(QWidget* pai, const char* nome, const QString& prompt = {}, bool comPrompt = false)
{
    auto* c = nomeado(new exq::QueryCombo(pai), nome);
    if (comPrompt)
        c->setEntradaNula(prompt);
    else
        c->semEntradaNula();
    c->Esvazia();
    return c;
}

// A list view with its column captions; its rows' captions cannot be edited.
QTreeWidget* ListaDeLinhas(QWidget* pai, const char* nome, const QStringList& colunas);
// Entering the list makes its first row the current, selected one, when it has rows.
QTreeWidget* SelecionaPrimeiraAoEntrar(QTreeWidget* lista);

// The key of a keyed combo: 0 for a prompt or no choice.
int Chave(const exq::QueryCombo* combo);

// A label's text colour: a refused check of the save paints it red, a save black again.
inline void PintaRotulo(QWidget* rotulo, const QColor& cor)
{
    QPalette paleta = rotulo->palette();
    paleta.setColor(QPalette::WindowText, cor);
    rotulo->setPalette(paleta);
}

} // namespace exq::service_orders::controles

namespace exq::service_orders::controles {

// Centres a dialog over the screen that opens it.
void CentraNaTela(QWidget* dialogo, const QWidget* tela);

} // namespace exq::service_orders::controles
