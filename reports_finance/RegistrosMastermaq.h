#pragma once

// The three fixed-width records the outside accounting system (Mastermaq) imports for each
// service order: the client record of SRC.txt (301 characters), the movement record of
// FMVIM.txt (343) and the complement record of FMVI2.txt (9). Every position, width and
// padding is that system's import layout. Pure functions: no database, no widgets.

#include "platform/db/Money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace exq::reports_finance {

inline constexpr int kTamanhoSRC = 301;
inline constexpr int kTamanhoFMVIM = 343;
inline constexpr int kTamanhoFMVI2 = 9;
// The widest order code the movement and complement records hold.
inline constexpr int kDigitosDoCodigo = 8;
// The width of an amount field.
inline constexpr int kLarguraDoValor = 13;

// One order as the export reads it.
struct OrdemExportada {
    QString cdOS; // the order's number as text; empty when the order has none
    QString dsNotaFiscal;
    // The stored instant of the order, its day and its time of day; no day: blanks in their place.
    QDate dtOS;
    QTime hrOS;
    QString nmPessoa;
    QString nmLogradouro;
    QString nmCidade;
    QString cdCEP;
    QString sgEstado;
    bool temPessoaFisica = false; // the requester has a natural-person row: the CPF goes
    QString cdCPF;
    QString cdCNPJ;
    exq::Money vlTotalOS;
    exq::Money vlTotalAvista;
};

// Why an order cannot be written as the layout demands, in the user's words; empty when it
// can. The code must be 1 to 8 digits (a longer one cut to 8 would name another order), and
// each amount must fit its 13 characters.
std::optional<QString> RecusaDaOrdem(const OrdemExportada& ordem);

// The records, without the line end. Texts are trimmed, then padded or cut to their width.
QString RegistroSRC(const OrdemExportada& ordem);
QString RegistroFMVIM(const OrdemExportada& ordem);
QString RegistroFMVI2(const OrdemExportada& ordem);

// An amount as "0.00" (a minus sign when negative, "." as the decimal point), right-justified
// with blanks to 13 characters.
QString ValorMastermaq(exq::Money valor);

// A line as the files store it: one Windows-1252 byte per UTF-16 unit (a character outside the
// code page becomes "?", a control character a blank, so that no text breaks the line), then
// CR LF. The byte count is the character count plus two.
QByteArray LinhaWindows1252(const QString& registro);

} // namespace exq::reports_finance
