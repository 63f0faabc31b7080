// Password storage and rules: the salted derivation, the MD5 digest of older rows, the
// complexity level and random passwords.
#include "core/services/Senhas.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QByteArray>
#include <QRegularExpression>
#include <array>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace exq::senhas {

namespace {

const QString kPrefixo = QStringLiteral("pbkdf2-sha256");
// PBKDF2-SHA256 at the count current advice asks for; a stored form with fewer is
// accepted and derived again at that login.
constexpr int kIteracoes = 600000;
// Above this a stored form is refused unchecked: a row could otherwise make a login
// derive for minutes.
constexpr int kIteracoesMaximas = 10000000;
constexpr int kTamanhoSal = 16;
constexpr int kTamanhoChave = 32;

QByteArray aleatorios(int tamanho)
{
    QByteArray bytes(tamanho, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), tamanho) != 1)
        throw db::DbError(QStringLiteral("Não foi possível gerar números aleatórios."));
    return bytes;
}

// HMAC-SHA256 keyed by the password, with the hash states after the padded key kept, so that
// each of the derivation's HMACs starts from a copy of them. OpenSSL's own PBKDF2 sets up and
// frees a digest context for every HMAC, which cost more than the hashing itself, and every
// login waited for it. The key is the same, bit for bit. (OpenSSL 3 marks the plain SHA-256
// calls deprecated in favour of those contexts.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
class HmacSha256 {
public:
    static constexpr int kBloco = SHA256_CBLOCK;

    explicit HmacSha256(const QByteArray& chave)
    {
        std::array<unsigned char, kBloco> bloco{};
        if (chave.size() > kBloco)
            SHA256(reinterpret_cast<const unsigned char*>(chave.constData()), static_cast<size_t>(chave.size()),
                   bloco.data());
        else
            std::copy(chave.cbegin(), chave.cend(), bloco.begin());
        std::array<unsigned char, kBloco> pad{};
        for (int i = 0; i < kBloco; ++i)
            pad[i] = bloco[i] ^ 0x36;
        comeca(interno_, pad);
        for (int i = 0; i < kBloco; ++i)
            pad[i] = bloco[i] ^ 0x5c;
        comeca(externo_, pad);
        OPENSSL_cleanse(bloco.data(), bloco.size());
        OPENSSL_cleanse(pad.data(), pad.size());
    }
    ~HmacSha256()
    {
        OPENSSL_cleanse(&interno_, sizeof interno_);
        OPENSSL_cleanse(&externo_, sizeof externo_);
    }
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;

    void mac(const unsigned char* texto, size_t tamanho, unsigned char saida[SHA256_DIGEST_LENGTH]) const
    {
        SHA256_CTX estado = interno_;
        SHA256_Update(&estado, texto, tamanho);
        SHA256_Final(saida, &estado);
        estado = externo_;
        SHA256_Update(&estado, saida, SHA256_DIGEST_LENGTH);
        SHA256_Final(saida, &estado);
        OPENSSL_cleanse(&estado, sizeof estado);
    }

private:
    static void comeca(SHA256_CTX& estado, const std::array<unsigned char, kBloco>& pad)
    {
        SHA256_Init(&estado);
        SHA256_Update(&estado, pad.data(), pad.size());
    }

    SHA256_CTX interno_;
    SHA256_CTX externo_;
};

// PBKDF2-HMAC-SHA256 of one block: the stored key is as long as one digest.
QByteArray deriva(const QString& senha, const QByteArray& sal, int iteracoes)
{
    static_assert(kTamanhoChave == SHA256_DIGEST_LENGTH);
    QByteArray texto = senha.toUtf8();
    const HmacSha256 hmac(texto);
    OPENSSL_cleanse(texto.data(), static_cast<size_t>(texto.size()));
    QByteArray primeiro = sal;
    primeiro.append("\0\0\0\1", 4); // the block's number, big-endian
    std::array<unsigned char, SHA256_DIGEST_LENGTH> u{};
    hmac.mac(reinterpret_cast<const unsigned char*>(primeiro.constData()), static_cast<size_t>(primeiro.size()),
             u.data());
    std::array<unsigned char, SHA256_DIGEST_LENGTH> soma = u;
    for (int i = 1; i < iteracoes; ++i) {
        hmac.mac(u.data(), u.size(), u.data());
        for (size_t j = 0; j < soma.size(); ++j)
            soma[j] ^= u[j];
    }
    const QByteArray chave(reinterpret_cast<const char*>(soma.data()), kTamanhoChave);
    OPENSSL_cleanse(u.data(), u.size());
    OPENSSL_cleanse(soma.data(), soma.size());
    return chave;
}
#pragma GCC diagnostic pop

bool iguais(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

QByteArray md5(const QByteArray& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_md5(), nullptr) != 1)
        throw db::DbError(QStringLiteral("Não foi possível calcular o MD5."));
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(length));
}

} // namespace

QString Gera(const QString& senha)
{
    const QByteArray sal = aleatorios(kTamanhoSal);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kPrefixo)
        .arg(kIteracoes)
        .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(deriva(senha, sal, kIteracoes).toBase64()));
}

Verificacao Verifica(const QString& senha, const QString& armazenada)
{
    Verificacao result;
    const QString stored = armazenada.trimmed();
    if (stored.isEmpty() || senha.isEmpty())
        return result;
    const QStringList parts = stored.split(u'$');
    if (parts.size() == 4 && parts[0] == kPrefixo) {
        bool ok = false;
        const int iteracoes = parts[1].toInt(&ok);
        const QByteArray sal = QByteArray::fromBase64(parts[2].toLatin1());
        const QByteArray chave = QByteArray::fromBase64(parts[3].toLatin1());
        if (!ok || iteracoes < 1 || iteracoes > kIteracoesMaximas || sal.isEmpty() || chave.size() != kTamanhoChave)
            return result;
        result.confere = iguais(deriva(senha, sal, iteracoes), chave);
        result.precisaAtualizar = result.confere && iteracoes < kIteracoes;
        return result;
    }
    // An MD5 digest of older rows, compared without regard to case. Older workstations
    // hashed the text in their 8-bit code page, so that form is accepted as well.
    static const QRegularExpression hex32(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    if (!hex32.match(stored).hasMatch())
        return result;
    const QByteArray digest = QByteArray::fromHex(stored.toLatin1());
    bool confere = iguais(md5(senha.toUtf8()), digest);
    if (!confere) {
        const QByteArray latin1 = senha.toLatin1();
        confere = latin1 != senha.toUtf8() && iguais(md5(latin1), digest);
    }
    result.confere = confere;
    result.precisaAtualizar = confere;
    return result;
}

int NivelDeComplexidade(const QString& senha)
{
    bool letras = false, digitos = false, outros = false;
    for (const QChar c : senha) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            letras = true;
        else if (u >= u'0' && u <= u'9')
            digitos = true;
        else
            outros = true;
    }
    return int(letras) + int(digitos) + int(outros);
}

QString NomeDoNivel(int nivel)
{
    switch (nivel) {
    case 1:
        return QStringLiteral("FÁCIL");
    case 2:
        return QStringLiteral("MÉDIO");
    case 3:
        return QStringLiteral("DIFÍCIL");
    default:
        return {};
    }
}

QString Aleatoria(int tamanho)
{
    // No look-alike characters (0/O, 1/l/I), so that a password read off the screen is typed right.
    static const QString letras = QStringLiteral("ABCDEFGHJKMNPQRSTUVWXYZabcdefghjkmnpqrstuvwxyz");
    static const QString digitos = QStringLiteral("23456789");
    static const QString outros = QStringLiteral("#%+=@*!?");
    const QString todos = letras + digitos + outros;
    tamanho = std::max(tamanho, 3);
    for (;;) {
        const QByteArray bytes = aleatorios(tamanho * 2);
        QString senha;
        for (int i = 0; i < tamanho; ++i) {
            // Two bytes per character keep the bias of the modulo negligible.
            const auto valor =
                static_cast<quint16>((static_cast<quint8>(bytes[2 * i]) << 8) | static_cast<quint8>(bytes[2 * i + 1]));
            senha += todos[valor % todos.size()];
        }
        if (NivelDeComplexidade(senha) == 3)
            return senha;
    }
}

Regras LeRegras(db::Connection& connection)
{
    auto le = [&](const char* nome) {
        const QVariant valor = connection.scalar(QStringLiteral("SELECT vlInteger FROM cntParametro WHERE "
                                                                "nmParametro = :nm ORDER BY idParametro LIMIT 1"),
                                                 {{":nm", QString::fromUtf8(nome)}});
        return db::isNull(valor) ? -1 : valor.toInt();
    };
    return {le("SENHA - Tamanho Minimo"), le("SENHA - Nivel de Complexidade")};
}

QString RecusaPelasRegras(const QString& senha, const Regras& regras)
{
    if (senha.size() < regras.tamanhoMinimo)
        return QStringLiteral("ERRO: A senha deve conter no mínimo %1 caracteres.").arg(regras.tamanhoMinimo);
    const int nivel = NivelDeComplexidade(senha);
    if (nivel < regras.nivelMinimo)
        return QStringLiteral("A senha deve ter no mínimo o nível ") + NomeDoNivel(regras.nivelMinimo) +
               QStringLiteral(" de complexidade. Foi digitada uma senha de nível ") + NomeDoNivel(nivel) + u'.';
    return {};
}

} // namespace exq::senhas
