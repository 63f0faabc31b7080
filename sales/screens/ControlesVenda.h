#pragma once

// Small builders of the sale screens' controls: each gets the system's name as objectName, by
// which the tests and the rights pass find it.
#include "core/services/MaskedEdit.h"
#include "core/widgets/Controles.h"
#include "sales/CamposDaParcela.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <optional>

namespace exq::sales::controles {

using exq::controles::Botao;
using exq::controles::Caixa;
using exq::controles::CentraNaTela;
using exq::controles::Edit;
using exq::controles::Mascara;
using exq::controles::nomeado;
using exq::controles::Rotulo;

// A read-only list of whole rows with its column captions; entering it selects its first row.
QTreeWidget* ListaDeLinhas(QWidget* pai, const char* nome, const QStringList& colunas);
// The rows "Excluir Parcela" deletes from a list of instalments with check boxes: every row from
// the last one up to the lowest ticked, the last first. Nothing, with the refusal shown, when no
// row is ticked, the ticks skip a row or do not reach the last, or a ticked row is paid (`paga`
// by row).
std::optional<QList<int>> LinhasAExcluirDoFim(const QTreeWidget* lista, const std::function<bool(int)>& paga);
// A line of an instalment list with its check box as `marca`: reference, due date, value,
// payment form and document number, then `extras` (the sale's boleto columns), then payment
// date, paid value, login and user name; a blank where there is nothing.
QTreeWidgetItem* LinhaDeParcela(QTreeWidget* lista, const CamposDaParcela& parcela, Qt::CheckState marca,
                                const QStringList& extras = {});
// "Marcar/Desmarcar todas": every line of the list takes `marca`.
void MarcaTodas(QTreeWidget* lista, Qt::CheckState marca);

// What the client's and the address's read-only fields show of a person or a street.
void MostraPessoaFisica(int idPessoa, QLineEdit* nome, exq::MaskedEdit* cpf, QLineEdit* rg, QLineEdit* telefone);
void MostraPessoaJuridica(int idPessoa, QLineEdit* nome, QLineEdit* razaoSocial, QLineEdit* cnpj);
void MostraLogradouro(int idLogradouro, QLineEdit* logradouro, QLineEdit* cep, QLineEdit* bairro, QLineEdit* cidade,
                      QLineEdit* estado);

// The search bar of the sale searches: "Localizar por:", the criterion, "Informação a ser
// pesquisada:", the text and the button.
QHBoxLayout* BarraDeBusca(QWidget* pai, QWidget* criterio, QLineEdit* texto, QPushButton* botao);
} // namespace exq::sales::controles
