#pragma once

// Login passwords: their stored form, their strength and the database's rules for them.
#include <QString>

namespace exq::db {
class Connection;
}

namespace exq::senhas {

// Stored form of a login password: "pbkdf2-sha256$<iterations>$<salt>$<key>" (salt and key
// in base64), a salted, slow derivation (600,000 iterations). Older rows hold the MD5 digest in hexadecimal;
// those are accepted once and replaced at that login.
QString Gera(const QString& senha);

struct Verificacao {
    bool confere = false; // the password matches the stored form
    // It matched an MD5 digest or a derivation with fewer iterations than Gera() uses: the
    // login replaces it with Gera().
    bool precisaAtualizar = false;
};
// An empty or unknown stored form never matches: a user without a password cannot log in,
// and neither does a stored form asking for an absurd number of iterations.
Verificacao Verifica(const QString& senha, const QString& armazenada);

// Number of character kinds in a password, 0 to 3: letters (A-Z, a-z only), digits (0-9)
// and anything else (accented letters, punctuation and spaces count as "other").
int NivelDeComplexidade(const QString& senha);
// "FÁCIL", "MÉDIO", "DIFÍCIL" for 1, 2, 3; empty otherwise.
QString NomeDoNivel(int nivel);

// A random password of the given length holding the three kinds of characters.
QString Aleatoria(int tamanho = 16);

// The database's password rules, from cntParametro ('SENHA - Tamanho Minimo',
// 'SENHA - Nivel de Complexidade'); -1 where the parameter is missing.
struct Regras {
    int tamanhoMinimo = -1;
    int nivelMinimo = -1;
};
Regras LeRegras(db::Connection& connection);
// Why a new password breaks the rules (the sentence shown to the user), or empty when it
// keeps them; a missing rule asks nothing.
QString RecusaPelasRegras(const QString& senha, const Regras& regras);

} // namespace exq::senhas
