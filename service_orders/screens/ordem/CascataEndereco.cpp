#include "service_orders/screens/ordem/CascataEndereco.h"

#include "core/uDM.h"
#include "platform/db/Query.h"
#include "registries/Public.h"

#include <tuple>

namespace exq::service_orders {

namespace {

exq::QueryCombo* combo(QWidget* pai, const char* nome, const QString& prompt)
{
    auto* c = new exq::QueryCombo(pai);
    c->setObjectName(QLatin1String(nome));
    c->setEntradaNula(prompt);
    // States, cities, neighbourhoods and streets are filled again for every order shown.
    c->setDaSessao(true);
    c->Esvazia();
    return c;
}

QString ruasDoEndereco()
{
    return QStringLiteral("SELECT idLogradouro, idBairro, idCidade, idEstado, cdCEP FROM %1 ")
        .arg(QLatin1String(exq::registries::kVwEndereco));
}

// A street's levels from the top (state, city, neighbourhood, street) and its CEP.
QPair<QList<QVariant>, QString> ruaDaLinha(const exq::db::Query& q)
{
    return {{q.value(QStringLiteral("idEstado")), q.value(QStringLiteral("idCidade")),
             q.value(QStringLiteral("idBairro")), q.value(QStringLiteral("idLogradouro"))},
            q.text(QStringLiteral("cdCEP")).trimmed()};
}

const QHash<int, QPair<QList<QVariant>, QString>>* ruasJuntas = nullptr;

// The keys that name a street, each once.
QList<int> ruasValidas(const QList<int>& chaves)
{
    QList<int> validas;
    for (const int chave : chaves)
        if (chave > 0 && !validas.contains(chave))
            validas << chave;
    return validas;
}

} // namespace

std::optional<exq::db::Connection::Statement> CascataEndereco::LogradourosLidosJuntos::Leitura(const QList<int>& chaves)
{
    const QList<int> validas = ruasValidas(chaves);
    if (validas.isEmpty())
        return std::nullopt;
    return exq::db::Connection::Statement{
        ruasDoEndereco() + QStringLiteral("WHERE idLogradouro IN (:ids)"),
        {{QStringLiteral(":ids"), QVariant::fromValue(exq::db::SqlList::of(validas))}}};
}

CascataEndereco::LogradourosLidosJuntos::LogradourosLidosJuntos(const QList<int>& chaves) : anterior_(ruasJuntas)
{
    const QList<int> validas = ruasValidas(chaves);
    if (const auto leitura = Leitura(validas)) {
        exq::db::Query q(DM->ADOConnection1, leitura->sql, leitura->params);
        while (q.next())
            lidos_.insert(static_cast<int>(q.integer(QStringLiteral("idLogradouro"))), ruaDaLinha(q));
        // A street the view does not know leaves every level on its prompt, as when read alone.
        for (const int chave : validas)
            if (!lidos_.contains(chave))
                lidos_.insert(chave, {});
    }
    ruasJuntas = &lidos_;
}

CascataEndereco::LogradourosLidosJuntos::~LogradourosLidosJuntos()
{
    ruasJuntas = anterior_;
}

CascataEndereco::CascataEndereco(QWidget* pai, const Nomes& nomes, const Prompts& prompts) : QObject(pai)
{
    estado = combo(pai, nomes.estado, prompts.estado);
    cascata_.adiciona(estado, QStringLiteral("SELECT idEstado, sgEstado FROM tbgEstado ORDER BY sgEstado"),
                      QStringLiteral("idEstado"), QStringLiteral("sgEstado"));
    cidade = combo(pai, nomes.cidade, prompts.cidade);
    cascata_.adiciona(
        cidade, QStringLiteral("SELECT idCidade, nmCidade FROM tbgCidade WHERE idEstado = :pai ORDER BY nmCidade"),
        QStringLiteral("idCidade"), QStringLiteral("nmCidade"));
    if (nomes.bairro == nullptr || nomes.logradouro == nullptr)
        return;
    bairro = combo(pai, nomes.bairro, prompts.bairro);
    cascata_.adiciona(
        bairro, QStringLiteral("SELECT idBairro, nmBairro FROM tbgBairro WHERE idCidade = :pai ORDER BY nmBairro"),
        QStringLiteral("idBairro"), QStringLiteral("nmBairro"));
    logradouro = combo(pai, nomes.logradouro, prompts.logradouro);
    cascata_.adiciona(logradouro,
                      QStringLiteral("SELECT idLogradouro, nmLogradouro FROM tbgLogradouro WHERE idBairro = :pai "
                                     "ORDER BY nmLogradouro"),
                      QStringLiteral("idLogradouro"), QStringLiteral("nmLogradouro"));
}

CascataEndereco::CascataEndereco(QWidget* pai, const Nomes& nomes) : CascataEndereco(pai, nomes, Prompts()) {}

void CascataEndereco::Inicia()
{
    cascata_.inicia();
}

QString CascataEndereco::PosicionaLogradouro(int idLogradouro)
{
    QList<QVariant> chaves;
    QString cep;
    if (idLogradouro > 0) {
        if (ruasJuntas && ruasJuntas->contains(idLogradouro)) {
            std::tie(chaves, cep) = ruasJuntas->value(idLogradouro);
        } else {
            exq::db::Query q(DM->ADOConnection1, ruasDoEndereco() + QStringLiteral("WHERE idLogradouro = :id"),
                             {{QStringLiteral(":id"), idLogradouro}});
            if (q.next())
                std::tie(chaves, cep) = ruaDaLinha(q);
        }
    }
    // Without a street every level stays on its prompt.
    cascata_.posiciona(chaves.isEmpty() ? QList<QVariant>{QVariant()} : chaves);
    return cep;
}

void CascataEndereco::PosicionaEstadoCidade(int idEstado, int idCidade)
{
    cascata_.posiciona(
        {idEstado > 0 ? QVariant(idEstado) : QVariant(), idCidade > 0 ? QVariant(idCidade) : QVariant()});
}

int CascataEndereco::ChaveDe(const exq::QueryCombo* combo)
{
    const QVariant chave = combo->Chave();
    return exq::db::isNull(chave) ? 0 : chave.toInt();
}

QString CascataEndereco::CepDoLogradouro(int idLogradouro)
{
    if (idLogradouro <= 0)
        return {};
    return DM->ADOConnection1
        .scalar(QStringLiteral("SELECT cdCEP FROM tbgLogradouro WHERE idLogradouro = :id"),
                {{QStringLiteral(":id"), idLogradouro}})
        .toString();
}

} // namespace exq::service_orders
