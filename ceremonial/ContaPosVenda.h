#pragma once

#include "platform/app/DeploymentSettings.h"
#include "platform/net/Mailer.h"

#include <QString>

namespace exq::ceremonial {

// The after-sales mail settings of a company row (tbgEmpresa: dsHost, dsPorta,
// dsEmailPosVenda), trimmed. Any workstation account can write that row, so it only chooses
// among the servers and logins the deployment's own settings name; it never takes a password
// anywhere else.
struct EmpresaPosVenda {
    int idEmpresa = 0;
    QString dsHost;
    int dsPorta = 0; // 0: none given
    QString dsEmailPosVenda;
};

// The account a company's complaint e-mails go through: the company's own section of
// Implantacao.ini ("EmailPosVenda<idEmpresa>") when it names a server or holds a password, else
// the deployment's after-sales account ("EmailPosVenda"). Each section's password goes only to
// that section's server (Servidor and Porta) under its login (Usuario, else Endereco): a company
// row that names another server, port or sender is refused with a text naming the company's
// section, and nothing is sent.
struct ContaPosVenda {
    exq::net::MailServer servidor{}; // the chosen section's server, login and password
    QString remetente{};             // the row's sender, else the section's Endereco, else its login
    QString secao{};                 // the section chosen
    QString recusa{};                // not empty: nothing may be sent; the text for the user
};
ContaPosVenda EscolheContaPosVenda(const EmpresaPosVenda& empresa, const exq::DeploymentSettings& implantacao);

} // namespace exq::ceremonial
