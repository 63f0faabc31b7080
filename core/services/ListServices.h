#pragma once

#include "platform/db/SqlValue.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;
class QTableView;

namespace exq {
// The item data role that holds an item's integer database key in combo boxes, check lists
// and list boxes; the text is what the user sees.
inline constexpr int KeyRole = Qt::UserRole;
} // namespace exq

// The display format AdicionaColuna gives a grid column, in ordinal order.
enum TFormatoColunaDbGrid {
    TSemFormato = 0,
    TFloatColumn = 1,    // "#,##0.00"
    TDateColumn = 2,     // "dd/mm/yyyy"
    TDateTimeColumn = 3, // "dd/mm/yyyy hh:nn"
    TTimeColumn = 4,     // "hh:nn"
    TBooleanColumn = 5,  // "Sim" / "Não"
};

// The shared list fillers: combo boxes, check lists, list boxes and grid columns filled from
// queries (MontaCbb, ChavesClb, AdicionaColuna...). Screens also reach them as Local->Name(...).
//
// Every item keeps its integer key under exq::KeyRole. Check lists are QListWidgets whose
// items are user-checkable. The fill helpers run their SQL text with bound parameters on DM's
// connection; a failing query throws exq::db::DbError and leaves the box as it was.
namespace exq::lists {

// Refills the combo box: `TextoPadrao` (when not empty) first with key 0, then one item per
// row (text trimmed, key = CampoChave), and selects the first item. No signals are emitted
// while it fills, as for any selection made in code.
void MontaCbb(const QString& TextoPadrao, const QString& CampoChave, const QString& CampoTexto, QComboBox* CBB,
              const QString& sql, const exq::db::SqlParams& params = {});
// The same, its rows kept for the session while the program writes none of the tables the
// statement reads (core/services/LeiturasDaSessao.h).
void MontaCbbDaSessao(const QString& TextoPadrao, const QString& CampoChave, const QString& CampoTexto, QComboBox* CBB,
                      const QString& sql, const exq::db::SqlParams& params = {});
// Adds one unchecked item per row; clears the box first only when asked, so several
// queries can be appended into one box.
void MontaClb(const QString& CampoChave, const QString& CampoTexto, QListWidget* CLB, const QString& sql,
              const exq::db::SqlParams& params = {}, bool LimpaCheckListAntesAdicionar = true);
// Refills the list box; texts upper-cased for the letters a-z only ("josé" shows "JOSé").
void MontaListBox(const QString& CampoChave, const QString& CampoTexto, QListWidget* LB, const QString& sql,
                  const exq::db::SqlParams& params = {});

// Key of the selected item; -1 when nothing is selected (a default first item gives 0).
int CbbChave(const QComboBox* CBB);
QString CbbChaveStr(const QComboBox* CBB);
// Index of the first item whose key is ItemID; 0 when no item has it.
int RetornaIndexComboBox(const QComboBox* CBB, int ItemID);

// Keys of the checked items joined by ", " ("3, 7"; empty when none): for captions and
// report variables only. SQL binds ChavesClbLista instead (IN (:ids) with an SqlList).
QString ChavesClb(const QListWidget* CLB);
// Keys of the checked items, in order, for binding.
QList<int> ChavesClbLista(const QListWidget* CLB);
// Texts of the checked items, in order, for binding (line 3 of RetornaValoresCheckList is
// for captions).
QStringList TextosClbLista(const QListWidget* CLB);
// Four lines over the checked items from `Indice` on: 0 the keys joined by ", ", 1 the texts
// joined by ", ", 2 "1" when nothing or everything is checked (no restriction) else "0",
// 3 the texts each in single quotes joined by ", ".
QStringList RetornaValoresCheckList(const QListWidget* clb, int Indice = 0);

// Shows the model's column `Campo` in the grid with the title, width in pixels and format
// given. Once a grid has columns added, it shows only those, in the order they were added;
// titles, widths and order are applied again whenever the grid's query is run again. The
// grid's model must be an exq::db::SqlGridModel. A format asks for the query to have run
// already with a column named `Campo`; otherwise exq::db::DbError.
void AdicionaColuna(const QString& Campo, const QString& Titulo, int Tamanho, QTableView* Grid,
                    TFormatoColunaDbGrid Formato);
void AdicionaColuna(const QString& Campo, const QString& Titulo, int Tamanho, QTableView* Grid, int TipoFormato);

} // namespace exq::lists
