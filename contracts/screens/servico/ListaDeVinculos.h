#pragma once

#include "platform/db/SqlValue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QTreeWidget;
class QWidget;

namespace exq::db {
class Query;
class StoredProc;
} // namespace exq::db

// The lists of the plan-service registry's link pages: one row per link, each item keeping the
// key of its link row, refilled from the database after every change.
namespace exq::contracts::vinculos {

// A list of `colunas` (with check boxes when `marcavel`; several rows selectable when `varios`);
// its texts cannot be edited.
QTreeWidget* CriaLista(QWidget* pai, const char* nome, const QStringList& colunas, bool marcavel, bool varios = false);

// Refills the list from the query: `chave` names the column whose integer the item keeps, and
// `textos` gives the item's column texts from the current row. Items start ticked as `marcado`
// says, or, when `colunaMarcado` names a column, where it holds more than 0 (lists without
// check boxes ignore both).
void Preenche(QTreeWidget* lista, const QString& sql, const exq::db::SqlParams& params, const QString& chave,
              const std::function<QStringList(const exq::db::Query&)>& textos, bool marcado = false,
              const QString& colunaMarcado = {});

// The keys of the ticked items, and of the selected ones, in list order.
QList<int> Marcados(const QTreeWidget* lista);
QList<int> Selecionados(const QTreeWidget* lista);
// Ticks or unticks every item.
void MarcaTodos(QTreeWidget* lista, bool marcado);

// One call of `procedimento` per key, all in one transaction: `parametros` fills each call.
// A call that answers anything but Retorno 1 undoes them all and throws exq::db::DbError
// naming the procedure (with its reason when it gave one); so does a database error.
void GravaTodos(const QString& procedimento, const QList<int>& chaves,
                const std::function<void(exq::db::StoredProc&, int)>& parametros);

// Runs `passos` in one transaction: any error undoes everything it wrote and passes on.
void EmTransacao(const std::function<void()>& passos);
// Runs the prepared call and throws exq::db::DbError when it answers anything but Retorno 1.
void ExigeSucesso(exq::db::StoredProc& sp);

// An amount kept in ten-thousandths of a real, with two decimals ("1234,50"): rounded half
// away from zero to the centavo.
QString DuasCasas(qint64 decimilesimos);

} // namespace exq::contracts::vinculos
