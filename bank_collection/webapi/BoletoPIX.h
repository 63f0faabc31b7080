#pragma once

#include "bank_collection/webapi/BankApiSettings.h"
#include "platform/db/Money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <stdexcept>

namespace exq::db {
class Connection;
}

namespace exq::boleto {

// A failure of the bank's web API that is neither a refusal nor a missing input: no
// answer, a broken TLS session, a reply that cannot be read, missing credentials, the
// token cache that cannot be written. Its text never holds a secret.
class BankApiError : public std::runtime_error {
public:
    explicit BankApiError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// The client of the bank's collection web API: obtains an OAuth2 access token with the
// client-credentials grant over mutual TLS, cached in tbgTokenAPI for every workstation,
// and registers one boleto with its PIX charge. One instance serves one boleto:
// inputs, GetTokenPIX, PostBoletoPIX, outputs.
//
// The client certificate and key come from the client id's tbgTokenAPI row into memory and
// go to libcurl from there; no file is written. The key is kept there sealed with the client
// secret (see ProvisionaChaveApi.h); a plain one is refused. The bank's certificate and host name are
// verified. Refusals by the bank set the Result/Error pairs; other failures throw
// BankApiError. Token, secret and key appear in no text this class produces.
class TBoletoPIX {
public:
    static inline const QString kTokenPath = QStringLiteral("/api/oauth/token");
    static inline const QString kRegistrationPath = QStringLiteral("/pix_recebimentos_conciliacoes/v2/boletos_pix");

    TBoletoPIX(db::Connection& connection, webapi::BankApiSettings settings);
    ~TBoletoPIX();
    TBoletoPIX(const TBoletoPIX&) = delete;
    TBoletoPIX& operator=(const TBoletoPIX&) = delete;

    // --- inputs ---
    QString IdBeneficiario; // agency followed by the account with its check digit
    QString TipoPessoa;     // "F" natural person, anything else a company
    QString CpfCnpj;
    QString Nome;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString UF; // becomes "CE" with the default postal code
    QString CEP;
    QString NossoNumero; // eight digits; the bank's value after a registration
    QString IdBoleto;
    QString IdFatura;
    QString SeuNumero; // required; the bank's value after a registration
    Money ValorNominal;
    QDate DataVencimento;
    QString Linha1;
    QString Linha2;
    QString CdCarteira;
    QString CdEspecie;
    QString CdChavePIX;
    bool flSimulacao = false;
    // The family's default postal code (stored when a payer has none); with it the state
    // sent is always "CE".
    QString CepPadrao;

    // --- outputs ---
    QString Token_PIX;
    bool GetTokenResult = false;
    QString GetTokenError;
    bool PostBoletoPIXResult = false;
    QString PostBoletoPIXError;
    QString GetResponseError; // the last reply's body; a token reply's access_token masked
    QString CodigoBarras;
    QString LinhaDigitavelNumerica;
    QString LinhaDigitavelFormatada;
    QString CodQrcode;
    QString CodUrlQrCode;

    // Makes Token_PIX hold a valid token: the cached one while it has more than 10 s left by
    // the database server's clock, else a new one from the bank, stored for everyone.
    void GetTokenPIX();
    // Registers the boleto with Token_PIX.
    void PostBoletoPIX();

    // The cached token of the client id (empty when none is valid) into Token_PIX.
    void ConsultaParametrosToken(const QString& Client_id, bool flPIX = true);
    // Stores a token with its lifetime through SP_AtualizaToken (sealed, see TokenSeal.h).
    void UpdateParametrosToken(const QString& Token, const QString& Client_id, int qtdValidade);
    // The client id's certificate (flChave false) or key (true) as PEM, read into memory; the
    // key is stored sealed (TokenSeal.h) and opened here with the client secret.
    QByteArray GeraCertificadoChave(const QString& Client_id, bool flChave);

    static QString GerarUUID();
    static QString SubstituirCaracteres(QString Texto);
    static QString CortaString(const QString& Texto, int Tamanho, bool Direita);
    static QString FormatarLinhaDigitavel(const QString& LinhaDigitavelApenasNumeros);

    // The registration body as it is sent (without the final line break); `hoje` is the
    // database server's date.
    QByteArray CorpoDoRegistro(const QDate& hoje) const;
    // Amounts of 10.000.000,00 and more do not fit the bank's nine digits.
    static constexpr qint64 kLimiteCentavos = 1'000'000'000;

private:
    struct Credentials;
    Credentials ReadCredentials();
    // Throws BankApiError, before anything is read or sent, when `url` (from the setting
    // `key` of [ApiItau]) is not https on a permitted server.
    void CheckAddress(const QString& url, const char* key) const;
    // The stored key opened; throws BankApiError for a plain or unopenable one.
    QByteArray OpenKey(const QString& stored, const QString& Client_id) const;
    QString Masked(QString text) const;

    db::Connection& connection_;
    webapi::BankApiSettings settings_;
};

} // namespace exq::boleto
