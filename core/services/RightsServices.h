#pragma once

#include "platform/db/SqlValue.h"

#include <QSet>
#include <QString>
#include <utility>

class QObject;
class QWidget;

namespace exq::db {
class Connection;
}

namespace exq::direitos {

// Right codes sit on menu items (QAction), buttons and screens as the dynamic property
// "Tag"; 0 or no property means no right is needed.
inline constexpr const char* kPropriedadeTag = "Tag";
qint64 Tag(const QObject* object);
void SetTag(QObject* object, qint64 codigo);

// The program's operation codes, declared by the module that tags them:
//   exq::direitos::RegistraOperacao(103110000, "Ordens de Serviço");
// Each connection adds the missing ones to segOperacao, and every group flagged
// flTodasOperacoes (the administrators of a new database) receives every operation.
// Every code a menu item, a screen or a button carries must be registered this way, at
// start-up (a static registration of the module), or nobody can ever be granted it.
void RegistraOperacao(qint64 codigo, const QString& descricao);
// A registry's insert, edit and delete buttons, described as "<titulo>: Incluir" and so on;
// codes of 0 are skipped.
void RegistraOperacoesDeCadastro(const QString& titulo, qint64 inclui, qint64 altera, qint64 exclui);
// The codes registered so far.
QSet<qint64> OperacoesRegistradas();
void SincronizaOperacoes(db::Connection& connection);

} // namespace exq::direitos

class TGeral;

// Rights by operation code for the session's user, whose granted and denied codes the session
// holds (TGeral::Permissoes, TGeral::Negacoes). Screens call them as Local->Name(...).
namespace exq::direitos {

// Loads both sets of the session for its idUsuario, at each login: the codes the user's
// groups grant and deny. A code linked to a denying group (flExclusao 1) is denied to all its
// members. Nothing happens while nobody is logged in.
void SelecionaOperacoes(TGeral& sessao);
// What SelecionaOperacoes reads for the user (its SQL text and values), for a caller that sends
// it to the server with other reads (Connection::runTogether, ReadsAhead).
std::pair<QString, db::SqlParams> LeituraDasOperacoes(int idUsuario);
// Enables every menu item and control of the form by its code: tagged ones when
// TemDireito, untagged ones always. Nobody logged in (or the user named "ACESSO TOTAL"):
// tagged ones are disabled and untagged ones left as they are.
void DesabilitaOperacoes(const TGeral& sessao, QWidget* Form);

// The one rights test of the program: code 0 is always allowed; any other code needs a
// logged user whose groups grant it and none denies it.
bool TemDireito(const TGeral& sessao, qint64 cdOperacao);
// The same for a control's or menu item's own Tag; handlers test their button with it
// again before acting.
bool TemDireito(const TGeral& sessao, const QObject* controle);

} // namespace exq::direitos
