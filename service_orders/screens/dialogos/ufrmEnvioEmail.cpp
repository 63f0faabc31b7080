/*
 * Builds links to the boleto and payment pages, puts them into HTML messages, and lets the user
 * mail a link or copy it to the clipboard. The base dialog builds its controls from a bundle of
 * texts plus a pointer to the message function, so each concrete dialog adds only its label
 * aliases and its own Endereco(). Both actions ask Endereco() for the link at the moment of the
 * click, so the public fields it reads must be filled before the user presses a button. An empty
 * link stops the action, because the user has by then been told the reason.
 */
#include "service_orders/screens/dialogos/ufrmEnvioEmail.h"

#include "core/Geral.h"
#include "core/Local.h"
#include "core/services/ServidorWeb.h"
#include "core/uClasses.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "supervision/Public.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace exq::service_orders {

namespace {

// Encodes one query value after trimming it, so its characters cannot end the parameter or start
// another: " 12&3 " becomes "12%263". The encoded bytes are plain ASCII, which makes the Latin-1
// conversion lossless.
QString valor(const QString& texto)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(texto.trimmed()));
}

// The address is escaped for the attribute, turning each "&" between parameters into "&amp;",
// while `texto` goes in as it stands and must already be valid HTML. Both values are passed to a
// single arg() call because it substitutes in one pass; percent sequences inside the address are
// then not read as placeholders.
QString ancora(const QString& endereco, const QString& texto)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(endereco.toHtmlEscaped(), texto);
}

} // namespace

QString EnderecoBoletos(const QString& enderecoServidorWeb, const QString& faturas)
{
    // "@" is exempt from the encoding because it separates the keys: "12@15" stays "12@15", while
    // other reserved characters are still encoded.
    return enderecoServidorWeb + QStringLiteral("/adm/Boletos.aspx?faturasOS=") +
           QString::fromLatin1(QUrl::toPercentEncoding(faturas.trimmed(), QByteArrayLiteral("@")));
}

// `venda` selects only the parameter's name, so the caller must pass the matching code. With
// `venda` false, code "881" and user 7 the link ends in "&OS=881&idUsuario=7"; with it true, the
// same code goes out as "&cdVendaExequorio=881".
QString EnderecoPagamentos(const QString& enderecoServidorWeb, const QString& cdCPF, bool venda, const QString& codigo,
                           int idUsuario)
{
    return enderecoServidorWeb + QStringLiteral("/Pagamentos/BuscaBoleto.aspx?CPF=") + valor(cdCPF) +
           (venda ? QStringLiteral("&cdVendaExequorio=") : QStringLiteral("&OS=")) + valor(codigo) +
           QStringLiteral("&idUsuario=") + QString::number(idUsuario);
}

// The body is declared as iso-8859-1, unlike the utf-8 of MensagemPagamentos, so new wording here
// has to stay within the characters of that set.
exq::net::MailMessage MensagemBoletos(const QString& remetente, const QString& para, const QString& endereco)
{
    return {.from = {remetente, QStringLiteral("Pagamento ORVELP!")},
            .replyTo = remetente,
            .to = {para},
            .subject = QStringLiteral("Serviço Exequorio - Lumivela!"),
            .body = QStringLiteral("Senhor(a) cliente, <br />\r\n"
                                   "Pensando em sua comodidade e segurança neste tempo de COVID-19 estamos "
                                   "disponibilizando seu boleto para pagamento bancário no link abaixo: <br />\r\n") +
                    ancora(endereco, QStringLiteral("Clique Aqui Para Visualizar os Boletos")) +
                    QStringLiteral("<br />\r\n<br />"),
            .bodyType = QByteArrayLiteral("text/html"),
            .charset = QByteArrayLiteral("iso-8859-1"),
            .attachments = {}};
}

// Shares its signature with MensagemBoletos because the dialogs hold either one through the
// pointer Textos::mensagem; a change of parameters must be made in both and in that pointer type.
exq::net::MailMessage MensagemPagamentos(const QString& remetente, const QString& para, const QString& endereco)
{
    const QString titulo = QStringLiteral("Pagamentos ORVELP/QUELMIRA");
    return {.from = {remetente, titulo},
            .replyTo = remetente,
            .to = {para},
            .subject = titulo,
            .body = QStringLiteral("Senhor(a) Cliente, <br />\r\n"
                                   "Pensando em sua comodidade e segurança neste tempo de COVID-19 estamos "
                                   "disponibilizando o link abaixo para efetuar o seu pagamento. <br />\r\n"
                                   "Você pode pagar através de Boleto ou Cartão de Crédito à vista! <br />\r\n") +
                    ancora(endereco, QStringLiteral("Clique aqui para acessar as opções de pagamentos")) +
                    QStringLiteral("<br />"),
            .bodyType = QByteArrayLiteral("text/html"),
            .charset = QByteArrayLiteral("utf-8"),
            .attachments = {}};
}

} // namespace exq::service_orders

using namespace exq::service_orders::controles;

// The body reads textos_ and not the parameter, which has already been moved from. Endereco() must
// not be called here: it is pure virtual and the derived part does not exist yet.
TfrmEnvioEmailBase::TfrmEnvioEmailBase(QWidget* parent, Textos textos) : TfrmSimples(parent), textos_(std::move(textos))
{
    primeiro_ = Rotulo(this, textos_.nome1, textos_.rotulo1);
    segundo_ = Rotulo(this, textos_.nome2, textos_.rotulo2);
    edtEmail = Edit(this, "edtEmail", 100);
    btnEnviar = Botao(this, "btnEnviar", QStringLiteral("Enviar E-mail"));
    btnCancelar = Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    btnCopiar = Botao(this, "btnCopiar", QStringLiteral("Copiar Link P / Envio"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(primeiro_);
    layout->addWidget(segundo_);
    auto* rotulo = new QLabel(QStringLiteral("E-mail"), this);
    rotulo->setBuddy(edtEmail);
    layout->addWidget(rotulo);
    layout->addWidget(edtEmail);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnEnviar);
    botoes->addWidget(btnCancelar);
    botoes->addWidget(btnCopiar);
    layout->addLayout(botoes);
    // The height is taken after the layout is filled, since the minimum size hint depends on the
    // controls in it.
    resize(420, minimumSizeHint().height());
    connect(btnEnviar, &QPushButton::clicked, this, [this] { btnEnviarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
    connect(btnCopiar, &QPushButton::clicked, this, [this] { btnCopiarClick(); });
}

// Shows the error itself and then returns the empty string, so callers only test for empty and
// leave without a second message.
QString TfrmEnvioEmailBase::ServidorWeb() const
{
    const QString endereco = EnderecoServidorWeb(*Local);
    if (endereco.isEmpty())
        Local->MSG_OK(QStringLiteral("ERRO: O endereço do servidor web não está configurado "
                                     "(ServidorWeb/Endereco em Implantacao.ini)."),
                      true);
    return endereco;
}

// Needs no recipient, so the e-mail field is not checked. The dialog closes with mrCancel, which
// means the code that opened it cannot tell a copied link from a plain cancel.
void TfrmEnvioEmailBase::btnCopiarClick()
{
    const QString endereco = Endereco();
    if (endereco.isEmpty())
        return;
    QApplication::clipboard()->setText(textos_.copiaAntes + endereco + textos_.copiaDepois);
    Local->MSG_OK(textos_.avisoCopiado, false);
    setModalResult(mrCancel);
}

void TfrmEnvioEmailBase::btnEnviarClick()
{
    // One address, checked whole: nothing with a line break or a second address goes out.
    const QString para = edtEmail->text().trimmed();
    // The text is trimmed first, so a field holding only spaces gets this request for an address
    // and not the "invalid" notice. Both refusals keep the dialog open with the focus on the
    // field.
    if (para.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Informe o Email"), true);
        edtEmail->setFocus();
        return;
    }
    if (!TGeral::ValidaEmail(para)) {
        Local->MSG_OK(QStringLiteral("E-mail Inválido!"), true);
        edtEmail->setFocus();
        return;
    }
    // Asked for only once the recipient is valid, so a missing web server is reported after the
    // errors the user can correct in the dialog.
    const QString endereco = Endereco();
    if (endereco.isEmpty())
        return;
    // The account is read again for each sending, and its own address becomes the sender that the
    // message function receives.
    const exq::net::MailAccount conta =
        exq::net::mailAccountFrom(*Local->Implantacao, QLatin1String(exq::supervision::kContaPagamentos));
    const exq::net::MailMessage mensagem = textos_.mensagem(conta.address, para, endereco);
    // Override cursors form a stack, so this call needs exactly one restore. It comes before the
    // result is examined, so that the notices below appear with the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const exq::net::MailResult r = exq::net::Mailer(conta.server).send(mensagem);
    QApplication::restoreOverrideCursor();
    // Success and a failed connection both close with mrOk, so that result says the attempt is
    // over and not that the mail went out. Other failures leave the dialog open.
    if (r.ok()) {
        Local->MSG_OK(textos_.avisoEnviado, false);
        setModalResult(mrOk);
    } else if (r.failedAt == exq::net::MailResult::Step::Connect) {
        Local->MSG_OK(QStringLiteral("Erro na conexão ou autenticação: ") + r.text, true);
        setModalResult(mrOk);
    } else {
        // Refused by the server: the user may correct the address and send again.
        Local->MSG_OK(QStringLiteral("Erro ao Enviar Email: ") + r.text, true);
    }
}

// The designated initializers have to follow the order in which Textos declares its fields. The
// label names passed here become the names of the widgets the base creates.
TfrmEnvioEmail::TfrmEnvioEmail(QWidget* parent)
    : TfrmEnvioEmailBase(parent,
                         {.nome1 = "lblContrato",
                          .rotulo1 = QStringLiteral("OS:"),
                          .nome2 = "lblCliente",
                          .rotulo2 = QStringLiteral("Solicitante:"),
                          .copiaAntes = QStringLiteral("Olá, seu boleto bancário está disponível para pagamento.\n"
                                                       "Acesse: "),
                          .copiaDepois = QStringLiteral("\nbaixe seu boleto atualizado e pague onde quiser!"),
                          .avisoCopiado = QStringLiteral("Texto Copiado Para Área de Transferência"),
                          .avisoEnviado = QStringLiteral("Email Enviada com Sucesso!"),
                          .mensagem = &exq::service_orders::MensagemBoletos})
{
    setWindowTitle(QStringLiteral("Envio E-mail"));
    // These are second names for the base's labels, not new widgets; they can be assigned only
    // after the base constructor has created them.
    lblContrato = primeiro_;
    lblCliente = segundo_;
}

// Reads Faturas at each call, so a list assigned after construction is the one used.
QString TfrmEnvioEmail::Endereco() const
{
    const QString servidor = ServidorWeb();
    return servidor.isEmpty() ? QString() : exq::service_orders::EnderecoBoletos(servidor, Faturas);
}

TfrmEnvioEmailOS::TfrmEnvioEmailOS(QWidget* parent)
    : TfrmEnvioEmailBase(parent,
                         {.nome1 = "lblOS",
                          .rotulo1 = QStringLiteral("OS:"),
                          .nome2 = "lblCliente",
                          .rotulo2 = QStringLiteral("Cliente:"),
                          .copiaAntes = QStringLiteral("Olá, sua parcela está disponível para pagamento\nAcesse: "),
                          .copiaDepois = QStringLiteral("\nPague através de Boleto ou Cartão de Crédito à vista!"),
                          .avisoCopiado = QStringLiteral("Texto copiado para a Área de Transferência"),
                          .avisoEnviado = QStringLiteral("Email Enviado com Sucesso!"),
                          .mensagem = &exq::service_orders::MensagemPagamentos})
{
    setWindowTitle(QStringLiteral("Enviar E-mail - OS"));
    lblOS = primeiro_;
    lblCliente = segundo_;
}

// flVenda decides both the parameter and the key: when it is true cdVendaExequorio is sent and
// cdOS is ignored, otherwise the reverse. The user in the link is the one held by Local, not a
// field of the dialog.
QString TfrmEnvioEmailOS::Endereco() const
{
    const QString servidor = ServidorWeb();
    if (servidor.isEmpty())
        return {};
    return exq::service_orders::EnderecoPagamentos(servidor, cdCPF, flVenda, flVenda ? cdVendaExequorio : cdOS,
                                                   Local->idUsuario);
}
