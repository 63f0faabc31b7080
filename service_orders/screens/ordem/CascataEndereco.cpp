#include "service_orders/screens/ordem/CascataEndereco.h"

#include "core/uDM.h"
#include "platform/db/Query.h"
#include "registries/Public.h"

namespace exq::service_orders {

namespace {

exq::QueryCombo* combo(QWidget* pai, const char* nome, const QString& prompt)
{
    auto* c = new exq::QueryCombo(pai);
    c->setObjectName(QLatin1String(nome));
    c->setEntradaNula(prompt);
    c->Esvazia();
    return c;
}

} // namespace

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
        exq::db::Query q(DM->ADOConnection1,
                         QStringLiteral("SELECT idLogradouro, idBairro, idCidade, idEstado, cdCEP FROM %1 "
                                        "WHERE idLogradouro = :id")
                             .arg(QLatin1String(exq::registries::kVwEndereco)),
                         {{QStringLiteral(":id"), idLogradouro}});
        if (q.next()) {
            chaves = {q.value(QStringLiteral("idEstado")), q.value(QStringLiteral("idCidade")),
                      q.value(QStringLiteral("idBairro")), q.value(QStringLiteral("idLogradouro"))};
            cep = q.text(QStringLiteral("cdCEP")).trimmed();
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
