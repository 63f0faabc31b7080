#pragma once

// The road-distance web service: the driving distance between two addresses of Brazil, and the
// addresses as the service understood them. One HTTPS POST of an empty JSON object to the
// service's address with the addresses and the key in the query; the reply is JSON.
//
// Its address and its key are deployment settings ("DistanciaRodoviaria/Servico" and
// "DistanciaRodoviaria/Chave"), with an extra trust anchor "DistanciaRodoviaria/CertificadoCA"
// and the time limit in seconds "DistanciaRodoviaria/TempoLimite". The key travels only in the
// request: no text this client gives back holds it.
#include <QByteArray>
#include <QString>
#include <optional>

namespace exq {
class DeploymentSettings;
}

namespace exq::net {

struct RoadDistanceSettings {
    QString address; // "https://host[:port]"; empty: nothing is asked
    QString key;
    QString caFile;
    int timeoutSeconds = 15;

    static const QString kAddressKey; // "DistanciaRodoviaria/Servico"
    static RoadDistanceSettings fromDeployment(const exq::DeploymentSettings& settings);
};

struct RoadDistance {
    enum class Outcome {
        NotAsked, // an empty or equal pair of addresses, or no service configured
        Answered,
        Failed,
    };
    Outcome outcome = Outcome::NotAsked;
    // The addresses as the service read them (the first of each list), when it gave them.
    std::optional<QString> origin;
    std::optional<QString> destination;
    // The distance of the last element of the last row, in metres, when there is one.
    std::optional<qint64> metres;
    QString error; // Failed: why, in Portuguese, without the key

    // Whole kilometres, rounded up; doubled for a trip there and back.
    std::optional<int> kilometres(bool roundTrip) const;
};

class RoadDistanceClient {
public:
    explicit RoadDistanceClient(RoadDistanceSettings settings);

    // Origin and destination trimmed; nothing asked when either is empty or both are equal.
    RoadDistance lookup(const QString& origin, const QString& destination) const;

    // The request's address: path and query after the service's address, each value
    // percent-encoded on its own (", Brasil" appended to the addresses).
    QString requestUrl(const QString& origin, const QString& destination) const;
    // Reads a reply; a text that is not a JSON object fails.
    static RoadDistance readReply(const QByteArray& json);

private:
    QString withoutKey(QString text) const;
    RoadDistanceSettings settings_;
};

} // namespace exq::net
