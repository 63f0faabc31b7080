/*
 * Seals short secrets into text that fits a database column and opens them again, with AES-256-GCM
 * under keys derived by HKDF. Sealing and opening derive the same key from the client secret, the
 * client id and a purpose text, so no key is stored. The public functions are thin wrappers that
 * fix the purpose, one for tokens and one for private keys. A value that does not open gives
 * nothing, while a failure of the cryptographic library during sealing or key derivation throws
 * std::runtime_error.
 */
#include "bank_collection/webapi/TokenSeal.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace exq::boleto::webapi {

namespace {

// The key length is that of AES-256. Twelve bytes is the nonce length GCM takes by default, which
// is why no call sets it. These sizes also fix the stored layout, so changing one makes existing
// values unreadable.
constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
// Marks the format; seal writes it, and open and isSealed look for it. The colon is not a base64
// character, so the prefix cannot run into the data.
const QByteArray kPrefix = QByteArrayLiteral("v1:");

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};

// What each sealed value is: a key derived for one never opens the other.
const QByteArray kTokenPurpose = QByteArrayLiteral("exequorio tbgTokenAPI token");
// Changing either purpose text changes the derived key, and values already stored would no longer
// open.
const QByteArray kKeyPurpose = QByteArrayLiteral("exequorio tbgTokenAPI dsKeyFile");

// HKDF-SHA256 of the secret, salted with the client id, for one purpose.
QByteArray deriveKey(const QString& clientSecret, const QString& clientId, const QByteArray& info)
{
    QByteArray secret = clientSecret.toUtf8();
    const QByteArray salt = clientId.toUtf8();
    QByteArray key(kKeyBytes, '\0');
    // Holds the room in the key buffer on entry to EVP_PKEY_derive and the number of bytes written
    // afterwards.
    size_t length = kKeyBytes;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    // The chain stops at the first failing step, starting with a context that could not be
    // created. The test is for values above 0 because these calls may also report errors as
    // negative numbers.
    const bool ok = ctx && EVP_PKEY_derive_init(ctx.get()) > 0 &&
                    EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) > 0 &&
                    EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), reinterpret_cast<const unsigned char*>(salt.constData()),
                                                static_cast<int>(salt.size())) > 0 &&
                    EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), reinterpret_cast<const unsigned char*>(secret.constData()),
                                               static_cast<int>(secret.size())) > 0 &&
                    EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), reinterpret_cast<const unsigned char*>(info.constData()),
                                                static_cast<int>(info.size())) > 0 &&
                    EVP_PKEY_derive(ctx.get(), reinterpret_cast<unsigned char*>(key.data()), &length) > 0;
    secret.fill('\0');
    if (!ok)
        throw std::runtime_error("HKDF");
    return key;
}

// The result is the prefix and the base64 of nonce, cipher text and tag. A 5-byte text gives 12 +
// 5 + 16 = 33 bytes, 44 base64 characters and 47 with the prefix.
QString seal(const QByteArray& plain, const QString& clientSecret, const QString& clientId, const QByteArray& purpose)
{
    QByteArray key = deriveKey(clientSecret, clientId, purpose);
    // Filled with fresh random bytes for each call, since GCM loses its protection when a nonce
    // repeats under one key. Sealing the same text twice therefore gives different results.
    QByteArray nonce(kNonceBytes, '\0');
    // GCM adds no padding, so the cipher text is as long as the plain text.
    QByteArray cipher(plain.size(), '\0');
    QByteArray tag(kTagBytes, '\0');
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    int last = 0;
    // The tag can be fetched only after EVP_EncryptFinal_ex has finished the message, so the order
    // of these calls matters.
    const bool ok =
        RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceBytes) == 1 && ctx &&
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()), &length,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()) + length, &last) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) == 1;
    key.fill('\0');
    if (!ok)
        throw std::runtime_error("AES-GCM");
    return QString::fromLatin1(kPrefix + (nonce + cipher + tag).toBase64());
}

// Undoes seal. A wrong prefix, bad base64, too few bytes and a tag that does not match all give
// the same empty result, so the caller cannot tell a wrong secret from an altered text.
std::optional<QByteArray> open(const QString& sealed, const QString& clientSecret, const QString& clientId,
                               const QByteArray& purpose)
{
    const QByteArray text = sealed.trimmed().toLatin1();
    if (!text.startsWith(kPrefix))
        return std::nullopt;
    // With this option a stray character makes the decoding fail; by default Qt would skip it.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.mid(kPrefix.size()), QByteArray::AbortOnBase64DecodingErrors);
    // At least 28 bytes are needed for the nonce and tag, which also keeps the length computed for
    // the cipher text from going negative.
    if (!decoded || decoded.decoded.size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const QByteArray& all = decoded.decoded;
    const QByteArray nonce = all.left(kNonceBytes);
    // Of 33 bytes, 0 to 11 are the nonce, 12 to 16 the cipher text and 17 to 32 the tag.
    const QByteArray cipher = all.mid(kNonceBytes, all.size() - kNonceBytes - kTagBytes);
    QByteArray tag = all.right(kTagBytes);
    QByteArray key = deriveKey(clientSecret, clientId, purpose);
    QByteArray plain(cipher.size(), '\0');
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    int last = 0;
    // EVP_DecryptUpdate already writes plain text before anything is verified. The tag has to be
    // set before EVP_DecryptFinal_ex, which is the call that compares it.
    const bool ok = ctx &&
                    EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                                       reinterpret_cast<const unsigned char*>(key.constData()),
                                       reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                                      reinterpret_cast<const unsigned char*>(cipher.constData()),
                                      static_cast<int>(cipher.size())) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
                    EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + length, &last) == 1;
    key.fill('\0');
    if (!ok) {
        // Without a matching tag the decrypted bytes are not authentic, so they are overwritten
        // and not handed out.
        plain.fill('\0');
        return std::nullopt;
    }
    return plain;
}

} // namespace

QString sealToken(const QString& token, const QString& clientSecret, const QString& clientId)
{
    return seal(token.toUtf8(), clientSecret, clientId, kTokenPurpose);
}

// An empty optional means the value did not open; a sealed empty token would come back as an empty
// string instead.
std::optional<QString> openToken(const QString& sealed, const QString& clientSecret, const QString& clientId)
{
    const std::optional<QByteArray> plain = open(sealed, clientSecret, clientId, kTokenPurpose);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

// Takes the PEM as bytes with no text conversion, so openKey returns exactly what was sealed.
QString sealKey(const QByteArray& pem, const QString& clientSecret, const QString& clientId)
{
    return seal(pem, clientSecret, clientId, kKeyPurpose);
}

std::optional<QByteArray> openKey(const QString& sealed, const QString& clientSecret, const QString& clientId)
{
    return open(sealed, clientSecret, clientId, kKeyPurpose);
}

// Looks at the prefix alone, ignoring surrounding white space as open does. True does not mean
// that the value will open; it lets a caller tell a plain PEM, which begins with dashes, from a
// sealed one.
bool isSealed(const QString& text)
{
    return text.trimmed().startsWith(QLatin1String(kPrefix));
}

} // namespace exq::boleto::webapi
