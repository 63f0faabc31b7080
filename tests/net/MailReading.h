#pragma once

// A message as the SMTP stand-in keeps it, read back: its headers, its encoded words and its
// quoted-printable text.
#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>

namespace exq::test::mail {

// The headers of a message, unfolded, by lower-case name; and its body.
struct Parsed {
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
};

inline Parsed parse(const QByteArray& message)
{
    Parsed p;
    const qsizetype end = message.indexOf("\r\n\r\n");
    const QByteArray head = message.left(end).replace("\r\n ", " ").replace("\r\n\t", " ");
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            p.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    p.body = message.mid(end + 4);
    return p;
}

// "=?utf-8?B?...?=" words back to text (blanks between two words belong to neither).
inline QString decodeWords(const QByteArray& header)
{
    static const QRegularExpression between(QStringLiteral("\\?=\\s+=\\?"));
    static const QRegularExpression word(QStringLiteral("=\\?utf-8\\?B\\?([^?]*)\\?="),
                                         QRegularExpression::CaseInsensitiveOption);
    QString text = QString::fromLatin1(header);
    text.replace(between, QStringLiteral("?==?"));
    QString out;
    qsizetype at = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out +=
            text.mid(at, m.capturedStart() - at) + QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

inline QByteArray decodeQuotedPrintable(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == '=' && text.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else if (text.at(i) == '=') {
            out += char(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

} // namespace exq::test::mail
