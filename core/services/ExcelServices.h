#pragma once

#include <QVariant>
#include <optional>

namespace exq::workbook {
class Sheet;
}

// A colour as the report screens give it: 24 bits in blue-green-red order (0x00BBGGRR).
using TColor = int;
constexpr TColor clNone = 0x1FFFFFFF; // "no colour": the cell keeps the sheet's default
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

// The spreadsheet cell writers (AddCabecalhoExcel, AddConteudoExcel, AddRodapeExcel): free
// functions, no session needed. Screens also reach them as Local->Name(...).
//
// The writers style one cell of a sheet of an exq::workbook::Workbook, so that headers,
// data rows and totals look the same in every export. Rows and columns count from 1.
// Creating the workbook and sheet, column widths, saving and opening the file are the
// calling screen's work. Money cells show as "R$ ###.##0,00", text cells as text ("@").
namespace exq::excel {

// Header cell: chosen font size, weight and colour; a fill unless corInterior is clNone.
void AddCabecalhoExcel(int Linha, int Coluna, const QVariant& Conteudo, exq::workbook::Sheet& Planilha, TColor corFonte,
                       TColor corInterior, bool Dinheiro, int TamanhoFonte, bool Negrito, bool ConteudoTexto);
// Data cell: font size 9 on white (odd rows) or light grey (even rows).
void AddConteudoExcel(int Linha, int Coluna, const QVariant& Conteudo, bool Dinheiro, exq::workbook::Sheet& Planilha,
                      bool ConteudoTexto, bool flFormula);
// Total cell: bold, font size 10, chosen font colour and fill. A formula may carry the value it
// gives (`Resultado`), kept in the file for a reader that does not recalculate.
void AddRodapeExcel(int Linha, int Coluna, const QVariant& Conteudo, bool Dinheiro, bool flFormula,
                    exq::workbook::Sheet& Planilha, TColor corFonte, TColor corInterior,
                    std::optional<double> Resultado = std::nullopt);

// The money format in the file's notation: a Brazilian Excel shows it as "R$ ###.##0,00".
inline const QString FormatoDinheiro = QStringLiteral("\"R$ \"###,##0.00");
inline const QString FormatoTexto = QStringLiteral("@");

} // namespace exq::excel
