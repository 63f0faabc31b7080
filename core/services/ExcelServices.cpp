/*
 * Turns one value into one styled cell. Each public writer builds a fresh CellStyle from its
 * arguments, converting colours through rgb(), and hands it to put(), which picks the value or
 * formula call. A total that carries a computed result bypasses put() and writes its formula
 * directly. Nothing is kept between calls, so cells can be written in any order.
 */
#include "core/services/ExcelServices.h"

#include "platform/workbook/Workbook.h"

namespace {

constexpr TColor kBranco = 16777215;     // odd data rows
constexpr TColor kCinzaClaro = 14408151; // even data rows: $DBD9D7 in blue-green-red

// Blue-green-red to the file's red-green-blue; clNone (or any value beyond 24 bits) is no colour.
std::optional<quint32> rgb(TColor color)
{
    if (color < 0 || color > 0xFFFFFF)
        return std::nullopt;
    const auto c = static_cast<quint32>(color);
    // Swaps the outer bytes and leaves green in place: kCinzaClaro, 0xDBD9D7, comes out as
    // 0xD7D9DB.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

void put(exq::workbook::Sheet& sheet, int linha, int coluna, const QVariant& conteudo, bool formula,
         const exq::workbook::CellStyle& style)
{
    // Callers count from 1 and the sheet from 0, so row 1, column 1 is written at 0, 0.
    if (formula)
        sheet.writeFormula(linha - 1, coluna - 1, conteudo.toString(), style);
    else
        sheet.write(linha - 1, coluna - 1, conteudo, style);
}

} // namespace

void exq::excel::AddCabecalhoExcel(int Linha, int Coluna, const QVariant& Conteudo, exq::workbook::Sheet& Planilha,
                                   TColor corFonte, TColor corInterior, bool Dinheiro, int TamanhoFonte, bool Negrito,
                                   bool ConteudoTexto)
{
    exq::workbook::CellStyle style;
    if (Dinheiro)
        style.numberFormat = FormatoDinheiro;
    if (ConteudoTexto)
        style.numberFormat = FormatoTexto; // text wins when both are asked for
    style.fontSize = TamanhoFonte;
    style.bold = Negrito;
    style.fontColor = rgb(corFonte);
    style.fill = rgb(corInterior);
    put(Planilha, Linha, Coluna, Conteudo, false, style);
}

void exq::excel::AddConteudoExcel(int Linha, int Coluna, const QVariant& Conteudo, bool Dinheiro,
                                  exq::workbook::Sheet& Planilha, bool ConteudoTexto, bool flFormula)
{
    exq::workbook::CellStyle style;
    if (Dinheiro)
        style.numberFormat = FormatoDinheiro;
    // Tested after Dinheiro so that the text format replaces the money format when both are set.
    if (ConteudoTexto)
        style.numberFormat = FormatoTexto;
    style.fontSize = 9;
    style.fill = rgb(Linha % 2 != 0 ? kBranco : kCinzaClaro);
    put(Planilha, Linha, Coluna, Conteudo, flFormula, style);
}

void exq::excel::AddRodapeExcel(int Linha, int Coluna, const QVariant& Conteudo, bool Dinheiro, bool flFormula,
                                exq::workbook::Sheet& Planilha, TColor corFonte, TColor corInterior,
                                std::optional<double> Resultado)
{
    exq::workbook::CellStyle style;
    style.fontSize = 10;
    style.bold = true;
    style.fontColor = rgb(corFonte);
    style.fill = rgb(corInterior);
    if (Dinheiro)
        style.numberFormat = FormatoDinheiro;
    // Resultado counts only together with flFormula; without a formula it is ignored and Conteudo
    // is written as a plain value.
    if (flFormula && Resultado)
        Planilha.writeFormula(Linha - 1, Coluna - 1, Conteudo.toString(), style, *Resultado);
    else
        put(Planilha, Linha, Coluna, Conteudo, flFormula, style);
}
