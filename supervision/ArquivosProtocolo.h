#pragma once

// Names and addresses of the protocols' attachments, and the protocol number as shown.
// Pure rules: no widget, no session, no SQL.
#include <QDateTime>
#include <QString>

namespace exq::supervision::protocolos {

// A file's own name as the server stores it: accented letters lose their accents ("ß" becomes
// "ss", "æ" "ae"...), then every character outside printable ASCII and each of \ / : * ? " < > |
// becomes "_".
QString ConverteNomeArquivo(const QString& nome);
// "ddMMyyHHmmss-" followed by the converted base name of `arquivoLocal`.
QString NomeArmazenado(const QDateTime& instante, const QString& arquivoLocal);
// The shown part of a stored name: from its 14th character.
QString NomeMostrado(const QString& nmArquivo);
// The web address of a stored attachment: the web folder + "Arquivos/" + the name with every
// character an address cannot carry as it stands (blanks, "#", "%"...) percent-encoded.
QString EnderecoDoAnexo(const QString& urlServidorHTTP, const QString& nmArquivo);
// The protocol number with zeros in front up to six digits; longer numbers as they are.
QString NumeroFormatado(const QVariant& nnProtocolo);

} // namespace exq::supervision::protocolos
