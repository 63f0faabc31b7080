#include "service_orders/screens/ordem/CascataEndereco.h"

#include "core/services/LeiturasDaSessao.h"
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

// Each level's rows for the key chosen above it (bound as :pai), kept for the session.
const QString kEstados = QStringLiteral("SELECT idEstado, sgEstado FROM tbgEstado ORDER BY sgEstado");
const QString kCidades =
    QStringLiteral("SELECT idCidade, nmCidade FROM tbgCidade WHERE idEstado = :pai ORDER BY nmCidade");
const QString kBairros =
    QStringLiteral("SELECT idBairro, nmBairro FROM tbgBairro WHERE idCidade = :pai ORDER BY nmBairro");
const QString kLogradouros =
    QStringLiteral("SELECT idLogradouro, nmLogradouro FROM tbgLogradouro WHERE idBairro = :pai ORDER BY nmLogradouro");

// The lists a cascade reads to show these streets (each given by its levels' keys from the top),
// read together beforehand where the session does not keep them yet: a street whose city or
// neighbourhood the session has not shown costs one round trip for all its levels, and the
// streets of one order one for all, instead of one a level. The keys are bound as the cascade
// binds its levels' (the chosen key, an int), so that its reads find them kept.
void leNiveisJuntos(const QList<QList<QVariant>>& ruas)
{
    const QList<QString> abaixo{kCidades, kBairros, kLogradouros};
    QList<exq::db::Connection::Statement> leituras;
    for (const QList<QVariant>& chaves : ruas) {
        for (qsizetype nivel = 0; nivel < abaixo.size() && nivel < chaves.size(); ++nivel) {
            if (exq::db::isNull(chaves.at(nivel)))
                break;
            leituras << exq::db::Connection::Statement{abaixo.at(nivel),
                                                       {{QStringLiteral(":pai"), QVariant(chaves.at(nivel).toInt())}}};
        }
    }
    exq::lists::LeJuntasDaSessao(DM->ADOConnection1, leituras);
}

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
        QList<QList<QVariant>> niveis;
        for (const auto& rua : std::as_const(lidos_))
            niveis << rua.first;
        leNiveisJuntos(niveis);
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
    cascata_.adiciona(estado, kEstados, QStringLiteral("idEstado"), QStringLiteral("sgEstado"));
    cidade = combo(pai, nomes.cidade, prompts.cidade);
    cascata_.adiciona(cidade, kCidades, QStringLiteral("idCidade"), QStringLiteral("nmCidade"));
    if (nomes.bairro == nullptr || nomes.logradouro == nullptr)
        return;
    bairro = combo(pai, nomes.bairro, prompts.bairro);
    cascata_.adiciona(bairro, kBairros, QStringLiteral("idBairro"), QStringLiteral("nmBairro"));
    logradouro = combo(pai, nomes.logradouro, prompts.logradouro);
    cascata_.adiciona(logradouro, kLogradouros, QStringLiteral("idLogradouro"), QStringLiteral("nmLogradouro"));
}

CascataEndereco::CascataEndereco(QWidget* pai, const Nomes& nomes) : CascataEndereco(pai, nomes, Prompts()) {}

exq::db::Connection::Statement CascataEndereco::LeituraDosEstados()
{
    return {kEstados, {}};
}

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
    // A cascade with its street levels reads them all; one of state and city only its cities.
    if (!chaves.isEmpty())
        leNiveisJuntos({logradouro ? chaves : chaves.mid(0, 1)});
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
