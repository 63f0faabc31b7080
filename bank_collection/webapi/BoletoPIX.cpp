/*
 * Registers an Itaú boleto with PIX through the bank's web API in two calls made in order:
 * GetTokenPIX() loads or requests an access token into Token_PIX, and PostBoletoPIX() uses it to
 * send the boleto held in the object's fields. Both check the address and then read the client
 * certificate and key from tbgTokenAPI for that one request. A successful registration overwrites
 * fields of the same object with the bank's values. Missing configuration, refused addresses,
 * transport failures and unusable 200 replies throw BankApiError; other statuses and rejected
 * fields go to the error strings.
 */
#include "bank_collection/webapi/BoletoPIX.h"

#include "bank_collection/webapi/OrderedJson.h"
#include "bank_collection/webapi/ProvisionaChaveApi.h"
#include "bank_collection/webapi/TokenSeal.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

namespace exq::boleto {

namespace {

using net::HttpClient;
using net::HttpOptions;
using net::HttpResponse;

// The user agent the bank's gateway has always seen from this program.
const QByteArray kUserAgent =
    QByteArrayLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0");

// How long before its expiry a cached token stops being used.
constexpr int kTokenMarginSeconds = 10;
// The lifetimes a token reply may give: the bank's are minutes; anything outside these is
// a broken reply, not a token to keep.
constexpr double kLongestTokenSeconds = 30.0 * 24 * 60 * 60;
// The bank's replies are a few kilobytes.
constexpr qint64 kLargestReplyBytes = 1024 * 1024;

// Filled before it is cleared, because clear() only lets go of the buffer and would leave its
// bytes in memory. A QByteArray sharing the buffer keeps its content, as fill() detaches first.
void wipe(QByteArray& secret)
{
    secret.fill('\0');
    secret.clear();
}

// The access token of a token reply replaced by asterisks.
QString maskAccessToken(const QString& body)
{
    // Works on the raw text, so the body need not be valid JSON. The value pattern steps over
    // escaped quotes: {"access_token": "a\"b","expires_in":300} becomes {"access_token":
    // "***","expires_in":300}.
    static const QRegularExpression member(QStringLiteral(R"re(("access_token"\s*:\s*)"(?:[^"\\]|\\.)*")re"));
    QString masked = body;
    masked.replace(member, QStringLiteral(R"re(\1"***")re"));
    return masked;
}

// The parsed reply of a 200 status; anything but a JSON object is an error.
QJsonObject replyObject(const QByteArray& body, const QString& what)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw BankApiError(QStringLiteral("Erro: a resposta do banco ao %1 não é um objeto JSON.").arg(what));
    return document.object();
}

// Cents with zeros on the left to nine digits: R$ 1.234,56 gives "000123456". A longer number is
// not cut, so PostBoletoPIX() checks the limit first.
QString amountText(Money value)
{
    return QString::number(value.cents()).rightJustified(9, u'0');
}

} // namespace

// The PEM bytes for one request. The destructor blanks them however the scope is left, by an
// exception too.
struct TBoletoPIX::Credentials {
    QByteArray certificate;
    QByteArray key;
    ~Credentials()
    {
        wipe(key);
        wipe(certificate);
    }
};

TBoletoPIX::TBoletoPIX(db::Connection& connection, webapi::BankApiSettings settings)
    : connection_(connection), settings_(std::move(settings))
{
}

TBoletoPIX::~TBoletoPIX()
{
    Token_PIX.fill(u'\0');
}

// Secrets under four characters are skipped: replacing an empty string would put asterisks between
// all characters, and a very short one would blot out ordinary words.
QString TBoletoPIX::Masked(QString text) const
{
    for (const QString& secret : {Token_PIX, settings_.clientSecret, settings_.keyPassword}) {
        if (secret.size() >= 4)
            text.replace(secret, QStringLiteral("***"));
    }
    return text;
}

// Loads the cached token into Token_PIX or leaves it empty, which makes GetTokenPIX() ask the bank
// for a new one. A seal that does not open counts as no token, not as an error.
void TBoletoPIX::ConsultaParametrosToken(const QString& Client_id, bool /*flPIX*/)
{
    Token_PIX.clear();
    db::Query q(connection_, QStringLiteral("SELECT token, dtToken FROM tbgTokenAPI WHERE client_id = :id"),
                {{":id", Client_id}});
    if (!q.next())
        return;
    const QDateTime expires = q.dateTime(QStringLiteral("dtToken"));
    const QString sealed = q.text(QStringLiteral("token"));
    // The expiry was written from the server's clock, so that clock is asked here too. With the
    // margin, a token expiring at 12:05:00 is used at 12:04:49 but no longer at 12:04:50.
    if (sealed.isEmpty() || !expires.isValid() || expires <= connection_.serverNow().addSecs(kTokenMarginSeconds))
        return;
    Token_PIX = webapi::openToken(sealed, settings_.clientSecret, Client_id).value_or(QString());
}

// Seals the token before it reaches the database, with the same secret and client id
// ConsultaParametrosToken() opens it with. qtdValidade is in seconds.
void TBoletoPIX::UpdateParametrosToken(const QString& Token, const QString& Client_id, int qtdValidade)
{
    db::StoredProc sp(connection_, QStringLiteral("SP_AtualizaToken"));
    sp.setParam(QStringLiteral("@client_id"), Client_id)
        .setParam(QStringLiteral("@token"), webapi::sealToken(Token, settings_.clientSecret, Client_id))
        .setParam(QStringLiteral("@qtdValidade"), qtdValidade);
    sp.ExecProc();
    if (sp.Retorno() != 1)
        throw BankApiError(QStringLiteral("Erro: o token obtido não pôde ser guardado (client id sem cadastro em "
                                          "tbgTokenAPI)."));
}

// Returns the PEM text of the key (flChave true) or of the certificate, ending in a newline. A
// missing row and a blank column give different messages, so the administrator can tell an unknown
// client id from incomplete provisioning.
QByteArray TBoletoPIX::GeraCertificadoChave(const QString& Client_id, bool flChave)
{
    const QString column = flChave ? QStringLiteral("dsKeyFile") : QStringLiteral("dsCertFile");
    // A column name cannot be a bound parameter, so one of the two literals above is put into the
    // text; the client id stays bound.
    db::Query q(connection_, QStringLiteral("SELECT %1 AS pem FROM tbgTokenAPI WHERE client_id = :id").arg(column),
                {{":id", Client_id}});
    if (!q.next())
        throw BankApiError(QStringLiteral("Erro: não há credenciais da API do banco cadastradas para o client id "
                                          "configurado (tabela tbgTokenAPI)."));
    const QString stored = q.text(QStringLiteral("pem"));
    if (stored.trimmed().isEmpty())
        throw BankApiError(flChave ? QStringLiteral("Erro: a chave privada do certificado da API do banco não está "
                                                    "cadastrada (tbgTokenAPI).")
                                   : QStringLiteral("Erro: o certificado da API do banco não está cadastrado "
                                                    "(tbgTokenAPI)."));
    QByteArray pem = flChave ? OpenKey(stored, Client_id) : stored.toUtf8();
    if (!pem.endsWith('\n'))
        pem += '\n';
    return pem;
}

// Throws unless the permitted servers include the address; recusa() answers with the reason, or
// empty text for none. Callers run it before the credentials are read, so a refused address never
// gets as far as opening the key.
void TBoletoPIX::CheckAddress(const QString& url, const char* key) const
{
    const QString refusal =
        settings_.servers.recusa(url, QStringLiteral("ApiItau/%1 em Implantacao.ini").arg(QLatin1String(key)));
    if (!refusal.isEmpty())
        throw BankApiError(QStringLiteral("Erro: ") + refusal);
}

// An unsealed key is refused even if it would work. A sealed one that does not open gets its own
// message, because there the secret or the stored text has changed.
QByteArray TBoletoPIX::OpenKey(const QString& stored, const QString& Client_id) const
{
    if (!webapi::isSealed(stored))
        throw BankApiError(QStringLiteral("Erro: a chave privada da API do banco está gravada sem selo em tbgTokenAPI "
                                          "e não foi usada. Grave-a selada com exequorio %1.")
                               .arg(QLatin1String(webapi::kOpcaoProvisionaChaveApi)));
    std::optional<QByteArray> key = webapi::openKey(stored, settings_.clientSecret, Client_id);
    if (!key)
        throw BankApiError(QStringLiteral("Erro: a chave privada da API do banco em tbgTokenAPI não abre com o "
                                          "ApiItau/SegredoCliente de Implantacao.ini (o segredo mudou ou a chave foi "
                                          "alterada). Grave-a de novo com exequorio %1.")
                               .arg(QLatin1String(webapi::kOpcaoProvisionaChaveApi)));
    return *std::move(key);
}

TBoletoPIX::Credentials TBoletoPIX::ReadCredentials()
{
    // Checked before the database is read, so an incomplete Implantacao.ini is not reported as a
    // missing tbgTokenAPI row.
    const QString absent = settings_.missing();
    if (!absent.isEmpty())
        throw BankApiError(
            QStringLiteral("Erro: a configuração da API do banco está incompleta: falta %1 em Implantacao.ini.")
                .arg(absent));
    Credentials c;
    c.certificate = GeraCertificadoChave(settings_.clientId, false);
    c.key = GeraCertificadoChave(settings_.clientId, true);
    return c;
}

namespace {

// Sets what both requests share; PostBoletoPIX() adds its own headers to the result. The assigned
// byte arrays share their buffers with the caller's Credentials.
HttpOptions requestOptions(const webapi::BankApiSettings& settings, const QByteArray& certificate,
                           const QByteArray& key)
{
    HttpOptions options;
    options.tls.caFile = settings.caFile;
    options.tls.clientCertificatePem = certificate;
    options.tls.clientKeyPem = key;
    options.tls.clientKeyPassword = settings.keyPassword.toUtf8();
    options.connectTimeoutSeconds = settings.connectTimeoutSeconds;
    options.timeoutSeconds = settings.timeoutSeconds;
    options.followRedirects = false; // the requests carry a secret or a bearer token
    options.maxReplyBytes = kLargestReplyBytes;
    options.headers.append({QByteArrayLiteral("User-Agent"), kUserAgent});
    return options;
}

// Blanks the options after a request, so they cannot serve another. All header values are covered
// because one may carry the bearer token; kUserAgent keeps its text, as filling a shared array
// detaches it. The certificate is left to the destructor of Credentials.
void wipe(HttpOptions& options)
{
    wipe(options.tls.clientKeyPem);
    wipe(options.tls.clientKeyPassword);
    for (auto& header : options.headers)
        wipe(header.second);
}

} // namespace

// Takes the token from the cache when possible, otherwise from the bank, and then stores it for
// later calls. An error status from the bank does not throw but is put in GetTokenError.
void TBoletoPIX::GetTokenPIX()
{
    GetResponseError.clear();
    ConsultaParametrosToken(settings_.clientId, true);
    if (!Token_PIX.isEmpty()) {
        GetTokenResult = true;
        return;
    }
    const QString address = settings_.tokenAddress + kTokenPath;
    CheckAddress(address, "EnderecoToken");
    HttpResponse reply;
    {
        // This scope ends before the reply is judged, so the credentials are already blanked when
        // a check below throws. options is declared second and destroyed first, which leaves
        // credentials the last of the two to hold the shared buffers it overwrites.
        Credentials credentials = ReadCredentials();
        HttpOptions options = requestOptions(settings_, credentials.certificate, credentials.key);
        reply = HttpClient(options).postForm(address,
                                             {{QStringLiteral("client_id"), settings_.clientId},
                                              {QStringLiteral("client_secret"), settings_.clientSecret},
                                              {QStringLiteral("grant_type"), QStringLiteral("client_credentials")}});
        wipe(options);
    }
    // Failure::Status means the bank did answer, and its status is handled below. With any other
    // failure there is no answer to interpret.
    if (!reply.ok() && reply.failure != HttpResponse::Failure::Status)
        throw BankApiError(Masked(QStringLiteral("Erro: não foi possível obter o token do banco: ") + reply.text));
    // The new token is not in Token_PIX yet, so Masked() alone would let it through;
    // maskAccessToken() takes it out of the body.
    GetResponseError = Masked(maskAccessToken(QString::fromUtf8(reply.body)));
    if (reply.status == 200) {
        const QJsonObject answer = replyObject(reply.body, QStringLiteral("pedido de token"));
        const QString token = json::textAt(answer, QStringLiteral("access_token"));
        bool numeric = false;
        const double lifetime = json::textAt(answer, QStringLiteral("expires_in")).toDouble(&numeric);
        if (token.isEmpty() || !numeric)
            throw BankApiError(QStringLiteral("Erro: a resposta do banco ao pedido de token não traz access_token e "
                                              "expires_in."));
        // The token goes into a header: a line break there would add a header of its own.
        static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
        if (token.contains(control))
            throw BankApiError(QStringLiteral("Erro: o access_token da resposta do banco tem caracteres de controle; "
                                              "o token não foi usado."));
        if (!(lifetime >= 1 && lifetime <= kLongestTokenSeconds))
            throw BankApiError(QStringLiteral("Erro: a resposta do banco ao pedido de token traz expires_in fora do "
                                              "intervalo aceito (de 1 a %1 segundos).")
                                   .arg(static_cast<qint64>(kLongestTokenSeconds)));
        Token_PIX = token;
        UpdateParametrosToken(Token_PIX, settings_.clientId, static_cast<int>(lifetime));
        GetTokenResult = true;
    } else if (reply.status >= 400) {
        GetTokenError = Masked(QStringLiteral("Erro: ") + reply.statusLine + QStringLiteral(" - ") + GetResponseError);
    } else {
        // Statuses below 400 other than 200 come here, such as a redirect, since redirects are not
        // followed.
        GetTokenError = Masked(QStringLiteral("Erro: ") + reply.statusLine);
    }
}

// Builds the JSON from the object's fields, inner objects first; each is moved into its parent and
// must not be used afterwards. hoje is passed in so that the issue date is the server date the due
// date was checked against, even across midnight.
QByteArray TBoletoPIX::CorpoDoRegistro(const QDate& hoje) const
{
    using json::OrderedJson;
    const QString valor = amountText(ValorNominal);
    const QString dataFormat = QStringLiteral("yyyy-MM-dd");

    OrderedJson tipoPessoa = OrderedJson::object();
    tipoPessoa.add(QStringLiteral("codigo_tipo_pessoa"), TipoPessoa);
    tipoPessoa.add(TipoPessoa == u"F" ? QStringLiteral("numero_cadastro_pessoa_fisica")
                                      : QStringLiteral("numero_cadastro_nacional_pessoa_juridica"),
                   CpfCnpj);
    OrderedJson pessoa = OrderedJson::object();
    // Cleaned first and cut second, as the replacements can change the length and the limit has to
    // hold for the text sent.
    pessoa.add(QStringLiteral("nome_pessoa"), CortaString(SubstituirCaracteres(Nome), 50, false));
    pessoa.add(QStringLiteral("tipo_pessoa"), std::move(tipoPessoa));
    OrderedJson endereco = OrderedJson::object();
    // The comma is added after the cleaning, which would have made it a space: "Rua A" and "10"
    // give "Rua A, 10".
    endereco.add(
        QStringLiteral("nome_logradouro"),
        CortaString(SubstituirCaracteres(Endereco) + QStringLiteral(", ") + SubstituirCaracteres(Numero), 45, false));
    endereco.add(QStringLiteral("nome_bairro"), CortaString(SubstituirCaracteres(Bairro), 15, false));
    endereco.add(QStringLiteral("nome_cidade"), CortaString(SubstituirCaracteres(Cidade), 20, false));
    endereco.add(QStringLiteral("sigla_UF"), UF);
    endereco.add(QStringLiteral("numero_CEP"), CEP);
    OrderedJson pagador = OrderedJson::object();
    pagador.add(QStringLiteral("pessoa"), std::move(pessoa));
    pagador.add(QStringLiteral("endereco"), std::move(endereco));

    OrderedJson individual = OrderedJson::object();
    individual.add(QStringLiteral("numero_nosso_numero"), NossoNumero);
    individual.add(QStringLiteral("data_vencimento"), DataVencimento.toString(dataFormat));
    individual.add(QStringLiteral("texto_uso_beneficiario"), IdBoleto);
    individual.add(QStringLiteral("valor_titulo"), valor);
    // "4821" becomes "0000004821"; an id longer than ten characters passes whole.
    individual.add(QStringLiteral("texto_seu_numero"), IdFatura.rightJustified(10, u'0'));
    // Qt's addMonths ends on the target month's last day when the day does not exist there.
    individual.add(QStringLiteral("data_limite_pagamento"), DataVencimento.addMonths(6).toString(dataFormat));
    // One message object with "mensagem" twice: the bank reads both lines from it.
    OrderedJson mensagem = OrderedJson::object();
    mensagem.add(QStringLiteral("mensagem"), Linha1);
    mensagem.add(QStringLiteral("mensagem"), Linha2);

    OrderedJson dadoBoleto = OrderedJson::object();
    dadoBoleto.add(QStringLiteral("tipo_boleto"), QStringLiteral("a vista"));
    dadoBoleto.add(QStringLiteral("codigo_carteira"), CdCarteira);
    dadoBoleto.add(QStringLiteral("valor_total_titulo"), valor);
    dadoBoleto.add(QStringLiteral("codigo_especie"), CdEspecie);
    dadoBoleto.add(QStringLiteral("data_emissao"), hoje.toString(dataFormat));
    dadoBoleto.add(QStringLiteral("pagador"), std::move(pagador));
    dadoBoleto.add(QStringLiteral("dados_individuais_boleto"),
                   std::move(OrderedJson::array().append(std::move(individual))));
    dadoBoleto.add(QStringLiteral("lista_mensagem_cobranca"),
                   std::move(OrderedJson::array().append(std::move(mensagem))));

    OrderedJson beneficiario = OrderedJson::object();
    beneficiario.add(QStringLiteral("id_beneficiario"), IdBeneficiario);
    OrderedJson qrcode = OrderedJson::object();
    qrcode.add(QStringLiteral("chave"), CdChavePIX);

    OrderedJson body = OrderedJson::object();
    body.add(QStringLiteral("etapa_processo_boleto"),
             flSimulacao ? QStringLiteral("simulacao") : QStringLiteral("efetivacao"));
    body.add(QStringLiteral("beneficiario"), std::move(beneficiario));
    body.add(QStringLiteral("dado_boleto"), std::move(dadoBoleto));
    body.add(QStringLiteral("dados_qrcode"), std::move(qrcode));
    return body.toCompact();
}

// Needs the token GetTokenPIX() left and does not fetch one itself. Rejected fields and HTTP
// statuses do not throw, so the caller has to look at PostBoletoPIXResult as well as catch
// BankApiError.
void TBoletoPIX::PostBoletoPIX()
{
    // Cleared before any early return, so the QR code or reply of an earlier boleto is not taken
    // for this one's.
    CodQrcode.clear();
    GetResponseError.clear();
    PostBoletoPIXResult = false;
    if (Token_PIX.isEmpty()) {
        PostBoletoPIXError = QStringLiteral("Erro: Token OAuth não gerado ou venceu!");
        return;
    }
    const QDate hoje = connection_.serverNow().date();
    // A boleto due today by the server's date is still accepted; zero and negative amounts are
    // refused.
    if (SeuNumero.isEmpty() || ValorNominal.cents() <= 0 || !DataVencimento.isValid() || DataVencimento < hoje) {
        PostBoletoPIXError = QStringLiteral("Erro: Informe todos os campos obrigatórios!");
        return;
    }
    if (ValorNominal.cents() >= kLimiteCentavos) {
        PostBoletoPIXError = QStringLiteral("Erro: o valor do boleto passa do limite do registro com PIX "
                                            "(R$ 9.999.999,99).");
        return;
    }
    const QString correlation = GerarUUID();
    // Changes the UF field itself, and has to come before the body is built: a payer with the
    // default CEP goes out with state CE. With CepPadrao empty nothing changes.
    if (!CepPadrao.isEmpty() && CEP == CepPadrao && UF != u"CE")
        UF = QStringLiteral("CE");
    const QByteArray body = CorpoDoRegistro(hoje) + "\r\n";
    const QString address = settings_.registrationAddress + kRegistrationPath;
    CheckAddress(address, "EnderecoRegistro");

    HttpResponse reply;
    {
        Credentials credentials = ReadCredentials();
        HttpOptions options = requestOptions(settings_, credentials.certificate, credentials.key);
        options.headers.append(
            {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=UTF-8")});
        options.headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")});
        options.headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + Token_PIX.toUtf8()});
        options.headers.append({QByteArrayLiteral("x-itau-apikey"), settings_.clientId.toUtf8()});
        options.headers.append({QByteArrayLiteral("x-itau-flowID"), settings_.flowId.toUtf8()});
        options.headers.append({QByteArrayLiteral("x-itau-correlationID"), correlation.toUtf8()});
        reply = HttpClient(options).postJson(address, body);
        wipe(options);
    }
    if (!reply.ok() && reply.failure != HttpResponse::Failure::Status)
        throw BankApiError(Masked(QStringLiteral("Erro: não foi possível registrar o boleto no banco: ") + reply.text));
    GetResponseError = Masked(QString::fromUtf8(reply.body));
    if (reply.status == 200) {
        const QJsonObject answer = replyObject(reply.body, QStringLiteral("registro do boleto"));
        const QString individual = QStringLiteral("data.dado_boleto.dados_individuais_boleto[0].");
        // From here on the object holds the bank's SeuNumero and NossoNumero in place of those it
        // was given.
        SeuNumero = json::textAt(answer, individual + QStringLiteral("texto_seu_numero"));
        NossoNumero = json::textAt(answer, individual + QStringLiteral("numero_nosso_numero"));
        LinhaDigitavelNumerica = json::textAt(answer, individual + QStringLiteral("numero_linha_digitavel"));
        CodigoBarras = json::textAt(answer, individual + QStringLiteral("codigo_barras"));
        CodQrcode = json::textAt(answer, QStringLiteral("data.dados_qrcode.emv"));
        CodUrlQrCode = json::textAt(answer, QStringLiteral("data.dados_qrcode.location"));
        LinhaDigitavelFormatada = FormatarLinhaDigitavel(LinhaDigitavelNumerica);
        PostBoletoPIXResult = true;
    } else if (reply.status >= 400) {
        PostBoletoPIXError =
            Masked(QStringLiteral("Erro: ") + reply.statusLine + QStringLiteral(" - ") + GetResponseError);
    } else {
        PostBoletoPIXError =
            Masked(QStringLiteral("Erro: ") + QString::number(reply.status) + QStringLiteral(" - ") + GetResponseError);
    }
}

// Gives 36 upper-case characters, a new value for each registration call.
QString TBoletoPIX::GerarUUID()
{
    const QUuid uuid = QUuid::createUuid();
    return uuid.isNull() ? QString() : uuid.toString(QUuid::WithoutBraces).toUpper();
}

// Punctuation becomes a space rather than nothing, so words stay apart: "Rua A/B" gives "Rua A B".
// Line breaks are removed as the pair \r\n; a lone \n passes.
QString TBoletoPIX::SubstituirCaracteres(QString Texto)
{
    // Applied one after the other, in this order.
    static const std::pair<QString, QString> replacements[] = {
        {QStringLiteral("\r\n"), QString()},
        {QStringLiteral("'"), QString()},
        {QStringLiteral("\u201D"), QStringLiteral(" ")},
        {QStringLiteral("\""), QStringLiteral(" ")},
        {QStringLiteral("¡"), QStringLiteral(" ")},
        {QStringLiteral("/"), QStringLiteral(" ")},
        {QStringLiteral(":"), QStringLiteral(" ")},
        {QStringLiteral(";"), QStringLiteral(" ")},
        {QStringLiteral("?"), QStringLiteral(" ")},
        {QStringLiteral("&"), QStringLiteral(" ")},
        {QStringLiteral("="), QStringLiteral(" ")},
        {QStringLiteral("+"), QStringLiteral(" ")},
        {QStringLiteral(","), QStringLiteral(" ")},
        {QStringLiteral("´"), QStringLiteral(" ")},
        {QStringLiteral("`"), QStringLiteral(" ")},
        {QStringLiteral("-"), QStringLiteral(" ")},
        {QStringLiteral("ª"), QStringLiteral("a")},
        {QStringLiteral("º"), QStringLiteral("o")},
        {QStringLiteral("°"), QStringLiteral("o")},
        {QStringLiteral("<"), QStringLiteral(" ")},
        {QStringLiteral(">"), QStringLiteral(" ")},
        {QStringLiteral("("), QStringLiteral(" ")},
        {QStringLiteral(")"), QStringLiteral(" ")},
        {QStringLiteral("["), QStringLiteral(" ")},
        {QStringLiteral("]"), QStringLiteral(" ")},
        {QStringLiteral("#"), QStringLiteral(" ")},
        {QStringLiteral("|"), QStringLiteral(" ")},
        {QStringLiteral("ü"), QStringLiteral(" ")},
        {QStringLiteral("*"), QStringLiteral(" ")},
        {QStringLiteral("@@SEPARADOR"), QStringLiteral(",")},
    };
    // The last pair has to stay last: commas have become spaces by then, so "Centro@@SEPARADOR
    // A,B" ends as "Centro, A B". Moved up, its own comma would be lost too.
    for (const auto& [found, by] : replacements)
        Texto.replace(found, by);
    return Texto;
}

// "ABCDE" cut to 3 gives "ABC", or "CDE" with Direita. The length counts UTF-16 units, not bytes.
QString TBoletoPIX::CortaString(const QString& Texto, int Tamanho, bool Direita)
{
    if (Texto.size() <= Tamanho)
        return Texto;
    return Direita ? Texto.right(Tamanho) : Texto.left(Tamanho);
}

// Sets 47 digits in groups of 5.5 5.6 5.6 1 14. Three dots and four spaces bring the result to 54
// characters, the width atualizaPix() cuts dsLinhaDigitavel to. The input is not checked: mid()
// gives less or nothing past the end, so short input still gets all the separators.
QString TBoletoPIX::FormatarLinhaDigitavel(const QString& LinhaDigitavelApenasNumeros)
{
    const QString& d = LinhaDigitavelApenasNumeros;
    return d.mid(0, 5) + u'.' + d.mid(5, 5) + u' ' + d.mid(10, 5) + u'.' + d.mid(15, 6) + u' ' + d.mid(21, 5) + u'.' +
           d.mid(26, 6) + u' ' + d.mid(32, 1) + u' ' + d.mid(33, 14);
}

} // namespace exq::boleto
