#pragma once

#include "core/services/ServidoresPermitidos.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <stdexcept>

class TGeral;

// The public postal-code web service: addresses by state, city and a word of the street's
// name, or the address of one CEP. Replies are XML. The service's address and the postal
// search page's are deployment settings ("CEP/Servico", "CEP/PaginaDeBusca"), an extra trust
// anchor for a private authority "CEP/CertificadoCA", the time limit of each request in
// seconds "CEP/TempoLimite".
namespace exq::registries {

// One address the service gave.
struct TEndereco {
    QString Logradouro;
    QString Bairro;
    QString Cidade;
    QString UF;
    QString Complemento;
    QString CEP;
};

// The service could not be asked, did not answer in time, or answered something unreadable.
class FalhaNaConsultaCep : public std::runtime_error {
public:
    explicit FalhaNaConsultaCep(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

struct ConfiguracaoCep {
    QString servico;       // "https://viacep.com.br"; empty: the service is unreachable
    QString paginaDeBusca; // where the postal search page's path is appended
    QString certificadoCA; // extra trust anchors (PEM file); empty: the system's
    int tempoLimite = 8;   // seconds for each request, the connection included
    // The servers the service's address may name ("CEP/Servico" is https on one of them).
    exq::ServidoresPermitidos servidores;

    static ConfiguracaoCep DaImplantacao(const TGeral& sessao);
};

// What one request found: `naoEncontrado` when the service said so (its `erro` element).
struct RespostaCep {
    bool naoEncontrado = false;
    QList<TEndereco> enderecos;
};

class ConsultaCep {
public:
    explicit ConsultaCep(ConfiguracaoCep configuracao);

    // The paths, every name a percent-encoded UTF-8 segment (blanks as %20), so no name can
    // change the request. The service expects three blanks after the word.
    static QString CaminhoPorLogradouro(const QString& uf, const QString& cidade, const QString& palavra);
    static QString CaminhoPorCep(const QString& cep);
    // The search page of the postal service.
    QUrl PaginaDeBusca() const;

    // Both throw FalhaNaConsultaCep. Addresses whose CEP is not "99999-999" are left out.
    RespostaCep PorLogradouro(const QString& uf, const QString& cidade, const QString& palavra) const;
    RespostaCep PorCep(const QString& cep) const;

    // The readers of the two replies (throw FalhaNaConsultaCep on malformed XML).
    static RespostaCep LeLista(const QByteArray& xml);
    static RespostaCep LeEndereco(const QByteArray& xml);

private:
    QByteArray Busca(const QString& caminho) const;
    ConfiguracaoCep configuracao_;
};

// Opens a web page in the desktop's browser; tests put their own in place.
using AbridorDeLinks = std::function<bool(const QUrl&)>;
void setAbridorDeLinks(AbridorDeLinks abridor); // empty: the desktop's again
bool AbreLink(const QUrl& url);

} // namespace exq::registries
