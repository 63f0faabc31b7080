#pragma once

// The people of an order read by their keys: what the first three tabs show of each.
#include "platform/db/Connection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace exq::service_orders {

struct PessoaOS {
    bool achou = false;
    QString nome, apelido, cpf, rg, telefones, email, celular, razaoSocial, cnpj;
    QDate nascimento, falecimento;
};

// The refusal of a lookup that chose a person who already has a death date.
inline constexpr const char* kJaFalecida = "Esta pessoa já está falecida.";

// One person (natural or legal) from the registries' person view; `achou` false when the key
// names nobody (0 included).
PessoaOS LePessoa(int idPessoa);
// While it lives, LePessoa answers the keys given from one reading of them all: an order's
// people (applicant, mother, guarantor, deceased) cost one statement instead of one each.
// Scopes do not nest; a key not given is read as before.
class PessoasLidasJuntas {
public:
    explicit PessoasLidasJuntas(const QList<int>& chaves);
    // The statement it reads the keys with, for reads sent together (db::ReadsAhead); nothing
    // when no key names a person.
    static std::optional<exq::db::Connection::Statement> Leitura(const QList<int>& chaves);
    ~PessoasLidasJuntas();
    PessoasLidasJuntas(const PessoasLidasJuntas&) = delete;
    PessoasLidasJuntas& operator=(const PessoasLidasJuntas&) = delete;

private:
    QHash<int, PessoaOS> lidas_;
    const QHash<int, PessoaOS>* anterior_;
};
// The person already has a death date.
bool PessoaJaFalecida(int idPessoa);
// The name as the deceased's field shows it: "<name> - <nickname>" when there is a nickname.
QString NomeComApelido(const QString& nome, const QString& apelido);

} // namespace exq::service_orders
