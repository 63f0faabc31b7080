#pragma once

#include <QString>
#include <QStringList>

namespace exq::net {

// The deployment setting that lists the servers the program may send data to: host names
// separated by blanks (commas and semicolons too), written by the installer into the
// workstation's own Implantacao.ini. What an empty list permits is each client's rule.
inline constexpr const char* kPermittedHostsSetting = "Rede/ServidoresPermitidos";

// A host name as the list holds it: trimmed, lower case, without the final dot of a full name.
QString normalizedHost(QString host);
// The hosts the setting's text names, normalized, each once, in order.
QStringList permittedHostList(const QString& setting);
// A host that can be shown in a message: a plain name or address, never any of the data that
// a malformed address carried into it.
bool displayableHost(const QString& host);

} // namespace exq::net
