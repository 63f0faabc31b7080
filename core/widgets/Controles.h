#pragma once

// Small builders of hand-written screens' controls: each gets the system's name as its
// objectName, by which the tests and the rights pass find it.
#include "core/services/MaskedEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>

namespace exq::controles {

template <class W> W* nomeado(W* w, const char* nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

// An edit of at most `tamanho` characters (0: any), read-only when asked.
QLineEdit* Edit(QWidget* pai, const char* nome, int tamanho = 0, bool somenteLeitura = false);
exq::MaskedEdit* Mascara(QWidget* pai, const char* nome, exq::MaskedEdit::Tipo tipo);
QLabel* Rotulo(QWidget* pai, const char* nome, const QString& texto);
// The heading at the top of a screen: bold, four points above the screen's font.
QLabel* Titulo(QWidget* pai, const char* nome, const QString& texto);
// A push button that Enter elsewhere on the screen does not press.
QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica = {});
QCheckBox* Caixa(QWidget* pai, const char* nome, const QString& texto);

// A read-only list of whole rows, one selected at a time, with its column captions.
QTreeWidget* ListaDeLinhas(QWidget* pai, const char* nome, const QStringList& colunas);
// Entering the list makes its first row current and selected, when it has rows.
QTreeWidget* SelecionaPrimeiraAoEntrar(QTreeWidget* lista);
// Entering the list selects its current row, or its first when none is current.
QTreeWidget* SelecionaAoEntrar(QTreeWidget* lista);

// Centres a dialog, at its present size, over the screen that opens it (none: left as it is).
void CentraNaTela(QWidget* dialogo, const QWidget* tela);

} // namespace exq::controles
