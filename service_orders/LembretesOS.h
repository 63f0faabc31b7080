#pragma once

// The reminders of service orders at the main window's first activation and the watch of
// claim documents, registered with the main window at start-up (core/ChecagensIniciais.h).
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

namespace exq::service_orders::lembretes {

// Deployment settings, seeded with the system's values: the orders above this key take part in
// the values check (seeded 66906: the orders registered before the check existed are left out),
// and the watch reads the orders of this date on (seeded 2018-09-04).
int PrimeiraOSConferida();
QDate InicioDocumentosSinistro();

// The codes of the user's orders whose launched instalments fall short of the net total, as
// one text "c1, c2, ..." (Null when there is none).
QString SqlOSValores(const exq::db::Connection& db);
exq::db::SqlParams ParametrosOSValores(int idUsuario);
// The codes of the branch's orders whose claim documents are incomplete, one a row.
QString SqlDocumentosSinistro();
exq::db::SqlParams ParametrosDocumentosSinistro(int idFilial, const QDate& hoje);
// The user's claims whose card waits for his confirmation, oldest update first.
QString SqlCartoesSinistro();
exq::db::Connection::Statement LeituraCartoesSinistro(int idUsuario);

// The checks, as the main window runs them (they use the session and its connection).
void VerificaOSValores();
void VerificaOSForadeAtuacao();
void VerificaOSSinstroConfirmacaoCartao();
// True while some order of the user's branch lacks claim documents (the message was shown).
bool VerificaDocumentosSinistro();

} // namespace exq::service_orders::lembretes
