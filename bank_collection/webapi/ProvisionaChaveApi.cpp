/*
 * Checks a client certificate and its private key and stores them in the tbgTokenAPI row of the
 * configured client id. The command reads the settings and both PEM files, then hands the bytes to
 * ProvisionaChaveApi, which verifies the pair, seals the key and writes the row in one
 * transaction. Everything that can be refused is checked before the first statement, so a bad file
 * or setting leaves the table as it was. Failures travel as exceptions up to the command, which
 * turns them into a message and exit code 1.
 */
#include "bank_collection/webapi/ProvisionaChaveApi.h"

#include "bank_collection/webapi/BoletoPIX.h"
#include "bank_collection/webapi/TokenSeal.h"
#include "core/Local.h"
#include "core/services/PrimeiroAcesso.h"
#include "core/uDM.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>

namespace exq::boleto::webapi {

namespace {

// A PEM file of a few kilobytes; anything this large is not one.
constexpr qint64 kLargestPemBytes = 1024 * 1024;

// These deleters let unique_ptr release the OpenSSL objects on every way out, including the throws
// in checkPair.
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct X509Free {
    void operator()(X509* c) const { X509_free(c); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

// The BIO reads straight from the caller's bytes without copying them, so the array must outlive
// it and stay unchanged meanwhile.
std::unique_ptr<BIO, BioFree> memoryBio(const QByteArray& bytes)
{
    return std::unique_ptr<BIO, BioFree>(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
}

// Gives OpenSSL the pass phrase, never asking on the terminal; an empty one opens nothing.
int passPhrase(char* buffer, int size, int, void* data)
{
    // data is the phrase that checkPair passes as the last argument of PEM_read_bio_PrivateKey. A
    // phrase longer than OpenSSL's buffer gives 0, not a shortened phrase.
    const QByteArray* phrase = static_cast<const QByteArray*>(data);
    if (!phrase || phrase->isEmpty() || phrase->size() > size)
        return 0;
    std::memcpy(buffer, phrase->constData(), static_cast<size_t>(phrase->size()));
    return static_cast<int>(phrase->size());
}

// The certificate and the key as OpenSSL reads them; the key must be the certificate's.
void checkPair(const QByteArray& certificatePem, const QByteArray& keyPem, const QString& keyPassword)
{
    const auto certBio = memoryBio(certificatePem);
    std::unique_ptr<X509, X509Free> certificate(certBio ? PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr)
                                                        : nullptr);
    if (!certificate)
        throw BankApiError(QStringLiteral("O arquivo do certificado não traz um certificado PEM."));
    QByteArray phrase = keyPassword.toUtf8();
    const auto keyBio = memoryBio(keyPem);
    std::unique_ptr<EVP_PKEY, PkeyFree> key(
        keyBio ? PEM_read_bio_PrivateKey(keyBio.get(), nullptr, &passPhrase, &phrase) : nullptr);
    // The local copy of the pass phrase is overwritten before the result is looked at, so the
    // failing path clears it too.
    phrase.fill('\0');
    if (!key)
        throw BankApiError(QStringLiteral("O arquivo da chave não traz uma chave privada PEM que abra (com "
                                          "ApiItau/SenhaDaChave de Implantacao.ini, quando a chave tem senha)."));
    // Compares the public half of the key with the one in the certificate; a pair that does not
    // match could not complete a mutual TLS handshake.
    if (X509_check_private_key(certificate.get(), key.get()) != 1)
        throw BankApiError(QStringLiteral("A chave do arquivo da chave não é a do certificado."));
}

// A PEM file's bytes; throws BankApiError naming the file.
QByteArray readPem(const QString& path, const char* what)
{
    const QFileInfo info(path);
    if (path.isEmpty())
        throw BankApiError(QStringLiteral("Informe o arquivo %1 (%1=<arquivo PEM>).").arg(QLatin1String(what)));
    if (!info.isFile())
        throw BankApiError(QStringLiteral("O arquivo %1 não existe.").arg(path));
    // The size is tested before opening, so a huge file is not loaded into memory. A file of
    // exactly 1048576 bytes still passes.
    if (info.size() > kLargestPemBytes)
        throw BankApiError(QStringLiteral("O arquivo %1 passa de 1 MB: não é um arquivo PEM.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BankApiError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// The value of a "Nome=valor" argument (the name without regard to case).
QString argument(const QStringList& arguments, const QString& name)
{
    // The equals sign is part of the prefix, so "Chave" does not match an argument such as
    // "ChaveNova=x". The first match wins, and an absent argument gives an empty text, which
    // readPem reports as missing.
    const QString prefix = name + u'=';
    for (const QString& a : arguments)
        if (a.startsWith(prefix, Qt::CaseInsensitive))
            return a.mid(prefix.size()).trimmed();
    return {};
}

} // namespace

void ProvisionaChaveApi(db::Connection& connection, const BankApiSettings& settings, const QByteArray& certificatePem,
                        const QByteArray& keyPem)
{
    // Both values are needed further down: the client id selects the row and salts the sealing
    // key, and the secret is what that key is derived from.
    for (const auto& [value, key] :
         {std::pair{&settings.clientId, "ClientId"}, {&settings.clientSecret, "SegredoCliente"}})
        if (value->isEmpty())
            throw BankApiError(QStringLiteral("Falta ApiItau/%1 em Implantacao.ini.").arg(QLatin1String(key)));
    checkPair(certificatePem, keyPem, settings.keyPassword);
    // The file's bytes are sealed unchanged, so a key with a pass phrase keeps that protection
    // inside the seal and whoever opens it still needs the phrase.
    const QString sealed = sealKey(keyPem, settings.clientSecret, settings.clientId);
    const db::SqlParams values{
        {":id", settings.clientId}, {":cert", QString::fromUtf8(certificatePem)}, {":key", sealed}};
    // The UPDATE comes first because its row count tells whether the client id already has a row;
    // 0 leads to the INSERT. Updating just the two columns leaves the rest of an existing row
    // alone. An exception from either statement skips the commit.
    db::Transaction tx(connection);
    if (connection.exec(QStringLiteral("UPDATE tbgTokenAPI SET dsCertFile = :cert, dsKeyFile = :key "
                                       "WHERE client_id = :id"),
                        values) == 0)
        connection.exec(QStringLiteral("INSERT INTO tbgTokenAPI (client_id, dsCertFile, dsKeyFile) "
                                       "VALUES (:id, :cert, :key)"),
                        values);
    tx.commit();
}

int ProvisionaChaveApiPelaLinhaDeComando(const QStringList& argumentos, QTextStream& saida, QTextStream& erros)
{
    return ComandoPelaContaDoDono(argumentos, saida, erros, [&] {
        try {
            // A missing Local or Implantacao reads as empty settings, so an absent client id or
            // secret ends in the message of ProvisionaChaveApi and not in a null access.
            const BankApiSettings settings = BankApiSettings::read([](const QString& key) {
                return Local && Local->Implantacao ? Local->Implantacao->text(key) : QString();
            });
            const QByteArray certificate = readPem(argument(argumentos, QStringLiteral("Certificado")), "Certificado");
            // The destructor overwrites the key bytes when the block is left, whether normally or
            // by an exception. The certificate is public and needs no such care.
            struct Wiped {
                QByteArray bytes;
                ~Wiped() { bytes.fill('\0'); }
            } key{readPem(argument(argumentos, QStringLiteral("Chave")), "Chave")};
            ProvisionaChaveApi(DM->ADOConnection1, settings, certificate, key.bytes);
            saida << "Certificado e chave da API do banco gravados para o client id " << settings.clientId
                  << " (a chave selada com ApiItau/SegredoCliente)." << Qt::endl;
            return 0;
        } catch (const std::exception& e) {
            erros << "Não foi possível gravar o certificado e a chave da API do banco: " << QString::fromUtf8(e.what())
                  << Qt::endl;
            return 1;
        }
    });
}

} // namespace exq::boleto::webapi
