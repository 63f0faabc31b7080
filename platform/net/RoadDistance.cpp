/*
 * Builds the distance query, posts it and turns the JSON reply into a RoadDistance. Settings come
 * from fromDeployment; lookup checks the pair of addresses, sends what requestUrl builds and
 * passes a successful body to readReply, and kilometres rounds the result afterwards. An outcome
 * of Answered does not promise a distance, so metres must be tested too.
 */
#include "platform/net/RoadDistance.h"

#include "platform/app/DeploymentSettings.h"
#include "platform/net/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <cmath>
#include <limits>

namespace exq::net {

namespace {

const QString kSection = QStringLiteral("DistanciaRodoviaria/");
// The key the program was first given; each deployment replaces it in its settings file.
const char* const kChaveInicial = "Pw4kRn8tZx2mLq7vBc5hJd9sFg3yTe6aUo1iWnX";

// Runs during static initialization, in order of definition within the file: kSection has to stay
// above it, and above kAddressKey.
const bool seeded = [] {
    exq::DeploymentSettings::seed(kSection + QStringLiteral("Servico"), QString());
    exq::DeploymentSettings::seed(kSection + QStringLiteral("Chave"), QString::fromLatin1(kChaveInicial));
    exq::DeploymentSettings::seed(kSection + QStringLiteral("CertificadoCA"), QString());
    exq::DeploymentSettings::seed(kSection + QStringLiteral("TempoLimite"), 15);
    return true;
}();

QString encoded(const QString& value)
{
    // The encoded form is plain ASCII, so Latin-1 loses nothing: "ã" has already become "%C3%A3".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The first text of a list of addresses; nothing when the list is empty or its first entry is
// not a text or is blank (an address the service did not find).
std::optional<QString> firstText(const QJsonValue& value)
{
    // A missing value or one of another type gives an empty array, so it ends as nullopt too.
    const QJsonArray list = value.toArray();
    if (list.isEmpty() || !list.first().isString() || list.first().toString().trimmed().isEmpty())
        return std::nullopt;
    return list.first().toString();
}

} // namespace

const QString RoadDistanceSettings::kAddressKey = kSection + QStringLiteral("Servico");

RoadDistanceSettings RoadDistanceSettings::fromDeployment(const exq::DeploymentSettings& ini)
{
    RoadDistanceSettings s;
    s.address = ini.text(kAddressKey).trimmed();
    while (s.address.endsWith(QLatin1Char('/')))
        s.address.chop(1);
    s.key = ini.text(kSection + QStringLiteral("Chave")).trimmed();
    s.caFile = ini.text(kSection + QStringLiteral("CertificadoCA")).trimmed();
    bool number = false;
    const int seconds = ini.value(kSection + QStringLiteral("TempoLimite")).toInt(&number);
    // Text that is not a number, zero and negatives leave the default of the struct in place.
    if (number && seconds > 0)
        s.timeoutSeconds = seconds;
    return s;
}

std::optional<int> RoadDistance::kilometres(bool roundTrip) const
{
    if (!metres || *metres < 0)
        return std::nullopt;
    // Rounds up in integers: 1000 m gives 1999 / 1000 = 1, and 1001 m gives 2.
    const qint64 km = (*metres + 999) / 1000;
    // One way is rounded before doubling: 1200 m is 2 km, so the round trip is 4 km, not 3.
    const qint64 total = roundTrip ? 2 * km : km;
    // A total beyond int gives no answer rather than a wrapped number.
    if (total > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(total);
}

RoadDistanceClient::RoadDistanceClient(RoadDistanceSettings settings) : settings_(std::move(settings)) {}

QString RoadDistanceClient::requestUrl(const QString& origin, const QString& destination) const
{
    const QString brasil = QStringLiteral(",Brasil");
    // Encoding each value separately keeps an "&" or "#" typed in an address from ending its
    // parameter.
    return settings_.address + QStringLiteral("/maps/api/distancematrix/json?origins=") +
           encoded(origin.trimmed() + brasil) + QStringLiteral("&destinations=") +
           encoded(destination.trimmed() + brasil) + QStringLiteral("&mode=CAR&language=pt-BR&sensor=false&key=") +
           encoded(settings_.key);
}

RoadDistance RoadDistanceClient::readReply(const QByteArray& json)
{
    RoadDistance r;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        r.outcome = RoadDistance::Outcome::Failed;
        r.error = QStringLiteral("a resposta do serviço não é um objeto JSON");
        return r;
    }
    // Set before the parts are looked for: an object without rows is still an answer, with metres
    // left empty.
    r.outcome = RoadDistance::Outcome::Answered;
    const QJsonObject reply = document.object();
    r.origin = firstText(reply.value(QLatin1String("origin_addresses")));
    r.destination = firstText(reply.value(QLatin1String("destination_addresses")));
    // The last row's elements, the last one that carries a distance.
    const QJsonArray rows = reply.value(QLatin1String("rows")).toArray();
    if (rows.isEmpty())
        return r;
    const QJsonArray elements = rows.last().toObject().value(QLatin1String("elements")).toArray();
    for (const QJsonValue& element : elements) {
        const QJsonValue value =
            element.toObject().value(QLatin1String("distance")).toObject().value(QLatin1String("value"));
        // The upper bound keeps the cast within qint64. An element that fails the test leaves the
        // earlier distance standing; 1234.2 is stored as 1235.
        if (value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() >= 0 && value.toDouble() < 1e15)
            r.metres = static_cast<qint64>(std::ceil(value.toDouble()));
    }
    return r;
}

QString RoadDistanceClient::withoutKey(QString text) const
{
    // An empty search text would match between all characters and fill the message with asterisks.
    if (!settings_.key.isEmpty()) {
        text.replace(settings_.key, QStringLiteral("***"));
        // The request's address carries the key in this form, which differs from the plain one
        // when the key has reserved characters.
        text.replace(encoded(settings_.key), QStringLiteral("***"));
    }
    return text;
}

RoadDistance RoadDistanceClient::lookup(const QString& origin, const QString& destination) const
{
    RoadDistance r;
    const QString de = origin.trimmed();
    const QString para = destination.trimmed();
    // Compared after trimming and with case significant; r goes back as NotAsked, before any
    // request is made.
    if (settings_.address.isEmpty() || de.isEmpty() || para.isEmpty() || de == para)
        return r;
    HttpOptions options;
    options.tls.caFile = settings_.caFile;
    options.connectTimeoutSeconds = settings_.timeoutSeconds;
    options.timeoutSeconds = settings_.timeoutSeconds;
    // The key is in the address: never carried to another server.
    options.followRedirects = false;
    options.maxReplyBytes = 1024 * 1024;

    // The service's request names an idempotency key and a bearer without a value of their own
    // ("Name;" sends a header with nothing after its colon).
    const HttpResponse response = HttpClient(options).request(
        QByteArrayLiteral("POST"), requestUrl(de, para), QByteArrayLiteral("{}"),
        {QByteArrayLiteral("X-Idempotency-Key;"), QByteArrayLiteral("Authorization: Bearer"),
         QByteArrayLiteral("Content-Type: application/json")});
    if (!response.ok()) {
        r.outcome = RoadDistance::Outcome::Failed;
        r.error = withoutKey(response.text);
        return r;
    }
    r = readReply(response.body);
    r.error = withoutKey(r.error);
    return r;
}

} // namespace exq::net
