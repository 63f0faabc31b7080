// Password storage and rules, working hours of the day, the command line and the colours
// of the login: pure functions, no database.
#include "core/Geral.h"

#include "core/services/Senhas.h"
#include "platform/db/DbError.h"
#include "shell/ufrmAlteraSenha.h"
#include "shell/ufrmLogin.h"
#include "tests/support/QtPrinters.h"
#include <QElapsedTimer>
#include <openssl/evp.h>

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace exq;

namespace {

// The expected level counts the kinds of characters present, from 0 to 3, and nome is the label
// shown for that level. Both strings are UTF-8 bytes and must go through fromUtf8 before use, or
// the accented cases would be split into wrong characters.
struct NivelCase {
    const char* senha;
    int nivel;
    const char* nome;
};

class Complexidade : public ::testing::TestWithParam<NivelCase> {};

TEST_P(Complexidade, CountsKindsOfCharacters)
{
    const NivelCase& c = GetParam();
    const QString senha = QString::fromUtf8(c.senha);
    // The kinds are letters, digits and everything else. Upper and lower case are one kind, so
    // "ABCxyz" gives 1, while "abc12!" holds all three and gives 3.
    EXPECT_EQ(TfrmAlteraSenha::VerificaComplexidade(senha), c.nivel) << c.senha;
    EXPECT_EQ(senhas::NomeDoNivel(c.nivel), QString::fromUtf8(c.nome));
}

// The empty password has level 0 and an empty label. A space counts as another character, which is
// why "abc def" reaches 2 without a digit.
INSTANTIATE_TEST_SUITE_P(Niveis, Complexidade,
                         ::testing::Values(NivelCase{"", 0, ""}, NivelCase{"abcdef", 1, "FÁCIL"},
                                           NivelCase{"ABCxyz", 1, "FÁCIL"}, NivelCase{"123456", 1, "FÁCIL"},
                                           NivelCase{"+*{%#&", 1, "FÁCIL"}, NivelCase{"abc123", 2, "MÉDIO"},
                                           NivelCase{"abc def", 2, "MÉDIO"}, NivelCase{"abc12!", 3, "DIFÍCIL"},
                                           // an accented letter counts as another character, not as a letter
                                           NivelCase{"joão12", 3, "DIFÍCIL"}, NivelCase{"ção", 2, "MÉDIO"}));

TEST(SenhaArmazenada, DerivationIsSaltedAndChecksOnlyTheRightPassword)
{
    // The same password is derived twice on purpose: a different text each time shows that equal
    // passwords cannot be spotted by comparing stored rows.
    const QString a = senhas::Gera(QStringLiteral("Segredo#1"));
    const QString b = senhas::Gera(QStringLiteral("Segredo#1"));
    EXPECT_NE(a, b) << "each derivation has its own salt";
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_LE(a.size(), 100) << "fits the password parameter of the procedure";
    EXPECT_FALSE(a.contains(QStringLiteral("Segredo")));
    // Verifica answers two questions at once: whether the password matches, and whether the caller
    // should store a fresh derivation. A form just made by Gera matches and needs no renewal.
    const auto ok = senhas::Verifica(QStringLiteral("Segredo#1"), a);
    EXPECT_TRUE(ok.confere);
    EXPECT_FALSE(ok.precisaAtualizar);
    // Near misses must fail: a change of case, one character short, and a null password.
    EXPECT_FALSE(senhas::Verifica(QStringLiteral("segredo#1"), a).confere);
    EXPECT_FALSE(senhas::Verifica(QStringLiteral("Segredo#"), a).confere);
    EXPECT_FALSE(senhas::Verifica(QString(), a).confere);
}

// A stored form derived with fewer iterations than today's default is accepted and asked to
// be derived again; an absurd count is refused before any work is done.
TEST(SenhaArmazenada, IterationCountsBelowTheDefaultAreRaisedAndAbsurdOnesRefused)
{
    const QString atual = senhas::Gera(QStringLiteral("Segredo#1"));
    EXPECT_EQ(atual.section(u'$', 1, 1), QStringLiteral("600000"));
    // The stored form has four fields parted by '$': scheme, iteration count, salt in Base64 and
    // key in Base64. Section 2 is therefore the salt.
    const QString sal = atual.section(u'$', 2, 2);
    // Builds a stored form for "Segredo#1" with a chosen iteration count, calling OpenSSL directly
    // because Gera, as used here, takes no count. The salt of the current form is reused, so the
    // count is what makes the key differ.
    auto comIteracoes = [&](int iteracoes) {
        // The buffer must hold the 32 bytes requested from OpenSSL below, which is the output size
        // of SHA-256; the call writes through a raw pointer and does not grow the array.
        QByteArray derivada(32, '\0');
        const QByteArray senha = QByteArrayLiteral("Segredo#1");
        // The derivation works on the decoded salt bytes, while the stored text keeps the Base64
        // form. Feeding the Base64 text to the derivation would give another key.
        const QByteArray salBytes = QByteArray::fromBase64(sal.toLatin1());
        PKCS5_PBKDF2_HMAC(senha.constData(), static_cast<int>(senha.size()),
                          reinterpret_cast<const unsigned char*>(salBytes.constData()),
                          static_cast<int>(salBytes.size()), iteracoes, EVP_sha256(), 32,
                          reinterpret_cast<unsigned char*>(derivada.data()));
        // The first arg fills %1 and the second fills %2 and %3. Base64 contains neither '%' nor
        // '$', so the salt cannot disturb the placeholders or the field separators.
        return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
            .arg(iteracoes)
            .arg(sal, QString::fromLatin1(derivada.toBase64()));
    };
    const auto antiga = senhas::Verifica(QStringLiteral("Segredo#1"), comIteracoes(1000));
    EXPECT_TRUE(antiga.confere);
    EXPECT_TRUE(antiga.precisaAtualizar);
    // Renewal is asked for only together with a match: a wrong password against the same
    // 1000-iteration form must not cause the stored value to be replaced.
    EXPECT_FALSE(senhas::Verifica(QStringLiteral("errada"), comIteracoes(1000)).precisaAtualizar);
    EXPECT_FALSE(senhas::Verifica(QStringLiteral("Segredo#1"), atual).precisaAtualizar);
    // A row asking for a billion iterations would hold the login for minutes: refused at once.
    const QString absurda = QStringLiteral("pbkdf2-sha256$1000000000$") + atual.section(u'$', 2);
    // The time limit proves that the count is rejected before deriving. A billion iterations is
    // about 1667 times the 600000 of the current form, so really running them could not finish
    // within the 1000 ms allowed below.
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(senhas::Verifica(QStringLiteral("Segredo#1"), absurda).confere);
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST(SenhaArmazenada, Md5DigestIsAcceptedInEitherCaseAndAskedToBeReplaced)
{
    const QString md5 = TGeral::GeraMD5(QStringLiteral("abc"));
    EXPECT_EQ(md5, QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(TGeral::GeraMD5(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    // The hexadecimal digits of the stored digest may be in either case, but the password itself
    // stays case sensitive, as the "ABC" check shows.
    for (const QString& stored : {md5, md5.toUpper()}) {
        const auto v = senhas::Verifica(QStringLiteral("abc"), stored);
        EXPECT_TRUE(v.confere) << stored.toStdString();
        EXPECT_TRUE(v.precisaAtualizar);
        EXPECT_FALSE(senhas::Verifica(QStringLiteral("ABC"), stored).confere);
    }
    // A digest made by an 8-bit workstation of a password with an accent.
    const QString latin1 = QString::fromLatin1(
        QCryptographicHash::hash(QStringLiteral("maçã").toLatin1(), QCryptographicHash::Md5).toHex());
    // In Latin-1 "ç" is one byte and in UTF-8 it is two, so the same password has two different
    // digests. Both must be accepted, or users with accents in an older digest could not log in.
    EXPECT_TRUE(senhas::Verifica(QStringLiteral("maçã"), latin1).confere);
    EXPECT_TRUE(senhas::Verifica(QStringLiteral("maçã"), TGeral::GeraMD5(QStringLiteral("maçã"))).confere);
}

TEST(SenhaArmazenada, NoStoredPasswordOrAnUnknownFormNeverMatches)
{
    // In order: null, blanks, plain text equal to the typed password, a count that is not a
    // number, empty salt and key, and 32 characters that are not all hexadecimal. Each must give a
    // plain mismatch, including the third, so a password stored as clear text never works.
    for (const QString& stored :
         {QString(), QStringLiteral("   "), QStringLiteral("abc"), QStringLiteral("pbkdf2-sha256$x$AAAA$BBBB"),
          QStringLiteral("pbkdf2-sha256$1000$$"), QStringLiteral("zz0150983cd24fb0d6963f7d28e17f72")})
        EXPECT_FALSE(senhas::Verifica(QStringLiteral("abc"), stored).confere) << stored.toStdString();
}

// The derivation is PBKDF2-HMAC-SHA256 bit for bit: the published vectors of RFC 7914, a
// password longer than the hash's block (HMAC hashes it first) with letters outside ASCII
// (hashed in UTF-8), and today's iteration count; one changed bit of the key never matches.
TEST(SenhaArmazenada, DerivationGivesTheStandardKeys)
{
    // The salt is kept as raw bytes and the key as hexadecimal; both are turned into Base64 when
    // the stored form is built.
    struct Vetor {
        QString senha;
        QByteArray sal;
        int iteracoes;
        const char* chave;
    };
    // The third password takes 105 bytes in UTF-8: 100 for the x's, 2 each for "ç" and "ã", and 1
    // for "o". That exceeds the 64-byte block of SHA-256. Counts as low as 1 are accepted here, so
    // a minimum count in Verifica would break these cases.
    const Vetor vetores[] = {
        {QStringLiteral("passwd"), "salt", 1, "55a1fa4ae808556f7f2768adb58865222bdc39ffaea92a38ec66276b6d81d7a5"},
        {QStringLiteral("Password"), "NaCl", 80000, "4ddc1f9a8753e5b38e315758593ec76038f07aaabca1c6f932638d0b67bc52f2"},
        {QString(100, u'x') + QStringLiteral("ção"), "sal de dezesseis", 2,
         "83e140921ec6cb136918c3909d53d63021a42b6ebf9185cf246f3779174b6e89"},
        {QStringLiteral("Segredo#1"), "0123456789abcdef", 600000,
         "6a5e5817090dffa6b24aa2d38511e958d8bbe835a38b2cfe6993529a83c842d9"},
    };
    for (const Vetor& v : vetores) {
        const QByteArray chave = QByteArray::fromHex(v.chave);
        auto armazenada = [&](const QByteArray& k) {
            return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                .arg(v.iteracoes)
                .arg(QString::fromLatin1(v.sal.toBase64()), QString::fromLatin1(k.toBase64()));
        };
        EXPECT_TRUE(senhas::Verifica(v.senha, armazenada(chave)).confere) << v.chave;
        QByteArray trocada = chave;
        // Flips the lowest bit of the last of the 32 bytes, for example 0xbc to 0xbd, so a
        // comparison that stopped early would be caught. Writing to the copy detaches it and
        // leaves chave unchanged.
        trocada[31] = static_cast<char>(trocada[31] ^ 1);
        EXPECT_FALSE(senhas::Verifica(v.senha, armazenada(trocada)).confere) << v.chave;
    }
}

TEST(SenhaArmazenada, RandomPasswordsHoldTheThreeKindsAndDiffer)
{
    QSet<QString> seen;
    // Twenty draws make it likely that a generator which merely happens to include all three kinds
    // would fail sometimes; the set then shows that no two draws were equal.
    for (int i = 0; i < 20; ++i) {
        const QString s = senhas::Aleatoria();
        EXPECT_EQ(s.size(), 16);
        EXPECT_EQ(senhas::NivelDeComplexidade(s), 3) << s.toStdString();
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 20);
}

// Working hours: a schedule from 08:00 to 18:00 on every day but Sunday.
HorarioSemanal semana(const QString& ini, const QString& fim)
{
    HorarioSemanal h;
    for (int d = 0; d < 7; ++d) {
        // Index 0 is Sunday. Its times are filled in like the others, so the flag alone has to
        // mark the day as having no rule.
        h.dia[d] = d != 0;
        h.inicio[d] = ini;
        h.fim[d] = fim;
    }
    return h;
}

// The first four fields name the case and give the input; the last four are the expected result.
// The cases are filled by position, so reordering the fields would silently swap the two expected
// flags or the two expected times.
struct ExpedienteCase {
    const char* nome;
    std::optional<HorarioSemanal> horario;
    bool burla;
    QDateTime agora;
    bool temHorario;
    bool regra;
    QDateTime inicio;
    QDateTime fim;
};

class Expediente : public ::testing::TestWithParam<ExpedienteCase> {};

TEST_P(Expediente, GivesTodaysStartAndEnd)
{
    const ExpedienteCase& c = GetParam();
    const ExpedienteDoDia e = CalculaExpediente(c.horario, c.burla, c.agora);
    EXPECT_EQ(e.FuncionarioTemHorario, c.temHorario);
    EXPECT_EQ(e.DiaComRegraDefinida, c.regra);
    EXPECT_EQ(e.inicio, c.inicio);
    EXPECT_EQ(e.fim, c.fim);
}

// Fixed dates, a Monday and a Sunday, keep the weekday, and so the schedule entry chosen,
// independent of the day the tests run.
const QDate segunda(2025, 3, 10);
const QDate domingo(2025, 3, 9);

// Without a rule the day runs from 00:00:00 to 23:59:59. With a rule, a blank start becomes 00:00
// and an empty end becomes 23:59:00, without the 59 seconds. The bypass flag makes a supplied
// schedule count as none, so both flags are false. A one-digit hour such as "7:15" is read too.
INSTANTIATE_TEST_SUITE_P(
    Casos, Expediente,
    ::testing::Values(ExpedienteCase{"SemHorario", std::nullopt, false, QDateTime(segunda, QTime(9, 0)), false, false,
                                     QDateTime(segunda, QTime(0, 0)), QDateTime(segunda, QTime(23, 59, 59))},
                      ExpedienteCase{"DiaUtil", semana("08:00", "18:00"), false, QDateTime(segunda, QTime(9, 0)), true,
                                     true, QDateTime(segunda, QTime(8, 0)), QDateTime(segunda, QTime(18, 0))},
                      ExpedienteCase{"DomingoSemRegra", semana("08:00", "18:00"), false,
                                     QDateTime(domingo, QTime(9, 0)), true, false, QDateTime(domingo, QTime(0, 0)),
                                     QDateTime(domingo, QTime(23, 59, 59))},
                      ExpedienteCase{"BurlaLimite", semana("08:00", "18:00"), true, QDateTime(segunda, QTime(9, 0)),
                                     false, false, QDateTime(segunda, QTime(0, 0)),
                                     QDateTime(segunda, QTime(23, 59, 59))},
                      ExpedienteCase{"InicioEmBranco", semana("  :  ", "17:30"), false, QDateTime(segunda, QTime(9, 0)),
                                     true, true, QDateTime(segunda, QTime(0, 0)), QDateTime(segunda, QTime(17, 30))},
                      ExpedienteCase{"FimVazio", semana("7:15", ""), false, QDateTime(segunda, QTime(9, 0)), true, true,
                                     QDateTime(segunda, QTime(7, 15)), QDateTime(segunda, QTime(23, 59))}),
    [](const auto& p) { return std::string(p.param.nome); });

TEST(ExpedienteInvalido, NamesTheBadTime)
{
    try {
        // A malformed time is an error, unlike a blank one, which falls back to the limit of the
        // day. The message must quote the offending text so that the bad record can be found.
        CalculaExpediente(semana("08:00", "25:99"), false, QDateTime(segunda, QTime(9, 0)));
        FAIL() << "expected an error";
    } catch (const exq::db::DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("25:99"))) << e.text().toStdString();
    }
}

TEST(LinhaDeComando, ReadsTheFiveValues)
{
    // Names match in any case and the first occurrence wins, so "login=ana" beats the later
    // "Login=outra". The value starts after the first '=', which lets a password contain that
    // sign. An unknown option is ignored.
    const ParametrosDeLogin p =
        LeParametrosDeLogin({QStringLiteral("login=ana"), QStringLiteral("Senha=a=b"), QStringLiteral("Servidor="),
                             QStringLiteral("Database=dbTeste"), QStringLiteral("Filial=7"),
                             QStringLiteral("Login=outra"), QStringLiteral("--outra-opcao")});
    EXPECT_EQ(p.Login, QStringLiteral("ana"));
    EXPECT_EQ(p.Senha, QStringLiteral("a=b"));
    // Given but empty differs from not given: temServidor records that the name was on the command
    // line although its value is empty.
    EXPECT_TRUE(p.temServidor);
    EXPECT_TRUE(p.Servidor.isEmpty());
    EXPECT_EQ(p.Database, QStringLiteral("dbTeste"));
    EXPECT_EQ(p.Filial, 7);
    // A branch that is not a number, or is negative, becomes 0 rather than an error.
    EXPECT_EQ(LeParametrosDeLogin({QStringLiteral("Filial=x")}).Filial, 0);
    EXPECT_EQ(LeParametrosDeLogin({QStringLiteral("Filial=-3")}).Filial, 0);
}

TEST(CorDoEntrar, LightensEachChannelRoundingHalvesToEven)
{
    // 0x95 = 149: 149 * 1.3 = 193.7 -> 194; 0xDD = 221 * 1.3 = 287.3 -> 255.
    EXPECT_EQ(TfrmLogin::ClareiaCor(QColor(0x00, 0x95, 0xDD), 0.3), QColor(0, 194, 255));
    // 5 * 1.5 = 7.5 -> 8 (even); 7 * 1.5 = 10.5 -> 10 (even).
    EXPECT_EQ(TfrmLogin::ClareiaCor(QColor(5, 7, 0), 0.5), QColor(8, 10, 0));
}

} // namespace
