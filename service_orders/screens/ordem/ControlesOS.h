#pragma once

// Small builders of the order screen's controls: each gets its objectName (the system's name,
// by which the tests and the rights pass find it).
#include "core/services/MaskedEdit.h"
#include "core/widgets/Controles.h"
#include "core/widgets/QueryCombo.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace exq::service_orders::controles {

using exq::controles::Botao;
using exq::controles::Caixa;
using exq::controles::Edit;
using exq::controles::ListaDeLinhas;
using exq::controles::Mascara;
using exq::controles::nomeado;
using exq::controles::Rotulo;
using exq::controles::SelecionaPrimeiraAoEntrar;
using exq::controles::Titulo;

// A search button beside a field ("..."): Enter in the field clicks it.
QPushButton* BotaoBusca(QLineEdit* campo, const char* nome);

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

// Centres a dialog, sized to its content, over the screen that opens it.
void CentraNaTela(QWidget* dialogo, const QWidget* tela);

} // namespace exq::service_orders::controles
