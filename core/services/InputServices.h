#pragma once

#include <QString>

class QAbstractButton;
class QLineEdit;

// The shared input helpers: masked prompts, folder pickers, search buttons in edits
// (InputComMascara, BtnEdit...). Screens also reach them as Local->Name(...).
// Prompts and pickers go through exq::DialogService, so tests read and answer them.
namespace exq::input {

// The folder numbers the program asks for; other numbers give an empty text.
constexpr int CSIDL_LOCAL_APPDATA = 28;  // the user's own application data
constexpr int CSIDL_COMMON_APPDATA = 35; // application data shared by the machine's users

// The path of a special folder (QStandardPaths); empty when there is none.
QString RetornaPastaEspecialDoWindows(int folder);
// The folder picker; true with `Dir` = the chosen folder, false (Dir unchanged) when the
// user gave up or chose something that is not an existing folder.
bool SelectDirectory(const QString& Title, const QString& Root, QString& Dir);
// A one-line prompt with an input mask (QLineEdit syntax). OK: `Valor` = the text typed and
// true when it is not blank. Cancel: `Valor` empty and false.
bool InputComMascara(const QString& Titulo, const QString& Mensagem, QString& Valor, const QString& Mask);
// Turns `Botao` into a search button inside `Edit` (hint "Pesquisar..."): Enter in the edit
// clicks it when it is enabled, and an empty edit shows "Pressione Enter para pesquisar..."
// as a placeholder while it has the focus. The placeholder is never the edit's text, so a
// search never runs on it.
void BtnEdit(QLineEdit* Edit, QAbstractButton* Botao);

} // namespace exq::input
