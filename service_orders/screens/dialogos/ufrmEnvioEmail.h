#pragma once

// The payment links of instalments, mailed to the client from the group's payments mailbox or
// copied to the clipboard: "Envio E-mail" links the boletos of a list of invoices, "Enviar
// E-mail - OS" the payment page of an order or a sale. The order, sale and agreement screens
// open them modally.
//
// The mail goes through the account of the section "EmailPagamentos" of Implantacao.ini
// (server, port, user, password, the mailbox's address; exq::net::mailAccountFrom), the pages are
// on the group's web server ("ServidorWeb/Endereco", https unless it names another scheme).
#include "core/ufrmSimples.h"
#include "platform/net/Mailer.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace exq::service_orders {

// The boleto page of the invoices `faturas` (their keys joined by "@", as the page reads them).
QString EnderecoBoletos(const QString& enderecoServidorWeb, const QString& faturas);
// The payment page of an order (cdOS) or a sale (cdVenda, when `venda`) for the client's
// document `cdCPF`, opened in the name of the user `idUsuario`.
QString EnderecoPagamentos(const QString& enderecoServidorWeb, const QString& cdCPF, bool venda, const QString& codigo,
                           int idUsuario);

// The two messages: HTML with the link escaped, from the mailbox, replying to it, to `para`.
exq::net::MailMessage MensagemBoletos(const QString& remetente, const QString& para, const QString& endereco);
exq::net::MailMessage MensagemPagamentos(const QString& remetente, const QString& para, const QString& endereco);

} // namespace exq::service_orders

// What the two dialogs share: the recipient's field, the three buttons and the sending.
class TfrmEnvioEmailBase : public TfrmSimples {
    Q_OBJECT
public:
    QLineEdit* edtEmail = nullptr;
    QPushButton* btnEnviar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnCopiar = nullptr;

    void btnEnviarClick();
    void btnCopiarClick();

protected:
    // What sets one dialog apart: its two labels above the address, the clipboard's text
    // around the address, the notices and the message.
    struct Textos {
        const char* nome1;
        QString rotulo1;
        const char* nome2;
        QString rotulo2;
        QString copiaAntes, copiaDepois;
        QString avisoCopiado, avisoEnviado;
        exq::net::MailMessage (*mensagem)(const QString& remetente, const QString& para, const QString& endereco);
    };
    TfrmEnvioEmailBase(QWidget* parent, Textos textos);

    // The page's address; empty after telling the user that the web server is not set.
    virtual QString Endereco() const = 0;
    // The web server's address; empty after telling the user it is not set.
    QString ServidorWeb() const;

    QLabel* primeiro_ = nullptr;
    QLabel* segundo_ = nullptr;

private:
    Textos textos_;
};

// "Envio E-mail": the boletos of `Faturas`.
class TfrmEnvioEmail : public TfrmEnvioEmailBase {
    Q_OBJECT
public:
    explicit TfrmEnvioEmail(QWidget* parent = nullptr);

    QLabel* lblContrato = nullptr;
    QLabel* lblCliente = nullptr;
    // The invoices' keys joined by "@".
    QString Faturas;

protected:
    QString Endereco() const override;
};

// "Enviar E-mail - OS": the payment page of an order, or of a sale with flVenda.
class TfrmEnvioEmailOS : public TfrmEnvioEmailBase {
    Q_OBJECT
public:
    explicit TfrmEnvioEmailOS(QWidget* parent = nullptr);

    QLabel* lblOS = nullptr;
    QLabel* lblCliente = nullptr;
    // Always true: both buttons give the payment page.
    bool flPagamentos = true;
    bool flVenda = false;
    QString cdOS;
    QString cdVendaExequorio;
    // The client's CPF or CNPJ.
    QString cdCPF;

protected:
    QString Endereco() const override;
};
