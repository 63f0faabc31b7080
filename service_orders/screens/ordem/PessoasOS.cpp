/*
 * Reads people by key from the registries' view into trimmed PessoaOS values, one at a time or
 * several in one statement. A PessoasLidasJuntas object reads its keys on construction and
 * publishes them through a file-wide pointer; LePessoa looks there first and queries the database
 * for a key it does not find. The destructor puts the previous pointer back.
 */
#include "service_orders/screens/ordem/PessoasOS.h"

#include "core/uDM.h"
#include "platform/db/Query.h"
#include "registries/Public.h"

namespace exq::service_orders {

namespace {

QString colunasDaPessoa()
{
    // Both the single and the joint reading start from this text, so pessoaDaLinha finds the same
    // columns in either. The trailing space lets the WHERE be appended.
    return QStringLiteral("SELECT idPessoa, nmPessoa, dsApelido, cdCPF, cdRG, cdTelefones, dsEmail, cdFoneSMS, "
                          "nmRazaoSocial, cdCNPJ, dtNascimento, dtFalecimento FROM %1 ")
        .arg(QLatin1String(exq::registries::kVwPessoa));
}

PessoaOS pessoaDaLinha(const exq::db::Query& q)
{
    PessoaOS p;
    p.achou = true;
    p.nome = q.text(QStringLiteral("nmPessoa")).trimmed();
    p.apelido = q.text(QStringLiteral("dsApelido")).trimmed();
    p.cpf = q.text(QStringLiteral("cdCPF")).trimmed();
    p.rg = q.text(QStringLiteral("cdRG")).trimmed();
    p.telefones = q.text(QStringLiteral("cdTelefones")).trimmed();
    p.email = q.text(QStringLiteral("dsEmail")).trimmed();
    p.celular = q.text(QStringLiteral("cdFoneSMS")).trimmed();
    p.razaoSocial = q.text(QStringLiteral("nmRazaoSocial")).trimmed();
    p.cnpj = q.text(QStringLiteral("cdCNPJ")).trimmed();
    p.nascimento = q.date(QStringLiteral("dtNascimento"));
    p.falecimento = q.date(QStringLiteral("dtFalecimento"));
    return p;
}

// The people of the open scope, by key (a key read and not found maps to a person not found).
const QHash<int, PessoaOS>* pessoasJuntas = nullptr;

// The keys that name someone, each once.
QList<int> chavesValidas(const QList<int>& chaves)
{
    // Keys keep the order of their first appearance: 5, 0, 5, 9 becomes 5, 9.
    QList<int> validas;
    for (const int chave : chaves)
        if (chave > 0 && !validas.contains(chave))
            validas << chave;
    return validas;
}

} // namespace

std::optional<exq::db::Connection::Statement> PessoasLidasJuntas::Leitura(const QList<int>& chaves)
{
    const QList<int> validas = chavesValidas(chaves);
    if (validas.isEmpty())
        return std::nullopt;
    // The constructor runs this same statement, so a reading sent ahead with the same keys in the
    // same order has the same text and parameters.
    return exq::db::Connection::Statement{
        colunasDaPessoa() + QStringLiteral("WHERE idPessoa IN (:ids)"),
        {{QStringLiteral(":ids"), QVariant::fromValue(exq::db::SqlList::of(validas))}}};
}

PessoasLidasJuntas::PessoasLidasJuntas(const QList<int>& chaves) : anterior_(pessoasJuntas)
{
    const QList<int> validas = chavesValidas(chaves);
    if (const auto leitura = Leitura(validas)) {
        exq::db::Query q(DM->ADOConnection1, leitura->sql, leitura->params);
        while (q.next())
            lidas_.insert(static_cast<int>(q.integer(QStringLiteral("idPessoa"))), pessoaDaLinha(q));
        // Keys without a row are stored with `achou` false, so that LePessoa answers them from
        // here and does not ask the server again.
        for (const int chave : validas)
            if (!lidas_.contains(chave))
                lidas_.insert(chave, PessoaOS());
    }
    // Published even when no key was valid; LePessoa then misses in the empty hash and reads
    // singly.
    pessoasJuntas = &lidas_;
}

PessoasLidasJuntas::~PessoasLidasJuntas()
{
    pessoasJuntas = anterior_;
}

PessoaOS LePessoa(int idPessoa)
{
    if (idPessoa <= 0)
        return {};
    // The answer is a copy of what was read when the scope opened; a change made to the person
    // since then does not show here.
    if (pessoasJuntas) {
        const auto it = pessoasJuntas->constFind(idPessoa);
        if (it != pessoasJuntas->cend())
            return *it;
    }
    exq::db::Query q(DM->ADOConnection1, colunasDaPessoa() + QStringLiteral("WHERE idPessoa = :id"),
                     {{QStringLiteral(":id"), idPessoa}});
    if (!q.next())
        return {};
    return pessoaDaLinha(q);
}

bool PessoaJaFalecida(int idPessoa)
{
    // Asks the table directly and not the open scope, so a death date recorded after the joint
    // reading counts.
    return !DM->ADOConnection1
                .scalar(QStringLiteral("SELECT dtFalecimento FROM tbgPessoaFisica WHERE idPessoa = :id"),
                        {{QStringLiteral(":id"), idPessoa}})
                .isNull();
}

QString NomeComApelido(const QString& nome, const QString& apelido)
{
    // "Maria" with " Lia " gives "Maria - Lia"; a nickname of blanks counts as none. The name
    // itself is not trimmed.
    return apelido.trimmed().isEmpty() ? nome : nome + QStringLiteral(" - ") + apelido.trimmed();
}

} // namespace exq::service_orders
