/*
 * Turns the name of an attached file into the one it is stored under, and that stored name back
 * into display text and a web address. The name goes through a letter-by-letter replacement first
 * and a character filter second, so an accented letter keeps its base letter instead of turning
 * into "_". The display side relies on the fixed length of the prefix that the storing side
 * writes, so the two have to change together.
 */
#include "supervision/ArquivosProtocolo.h"

#include <QFileInfo>
#include <QUrl>
#include <QVariant>

namespace exq::supervision::protocolos {

namespace {

// Letters that lose no mark but are written with two ASCII letters, or with another one.
QString semAcento(QChar c)
{
    switch (c.unicode()) {
    case 0x00DF:
        return QStringLiteral("ss"); // ß
    case 0x00C6:
        return QStringLiteral("AE");
    case 0x00E6:
        return QStringLiteral("ae");
    case 0x0152:
        return QStringLiteral("OE");
    case 0x0153:
        return QStringLiteral("oe");
    case 0x00D8:
        return QStringLiteral("O");
    case 0x00F8:
        return QStringLiteral("o");
    case 0x0110:
        return QStringLiteral("D");
    case 0x0111:
        return QStringLiteral("d");
    case 0x0141:
        return QStringLiteral("L");
    case 0x0142:
        return QStringLiteral("l");
    case 0x00DE:
        return QStringLiteral("TH");
    case 0x00FE:
        return QStringLiteral("th");
    default:
        break;
    }
    // A letter with marks: its base letter when that is plain ASCII.
    const QString decomposta = QString(c).normalized(QString::NormalizationForm_D);
    // Canonical decomposition puts the base letter first: "ã" becomes "a" plus a combining tilde
    // and gives "a". The letters in the switch have no such decomposition, which is why they are
    // listed by hand.
    if (decomposta.size() > 1 && decomposta.at(0).unicode() < 0x80 && decomposta.at(0).isLetter())
        return decomposta.left(1);
    return QString(c);
}

bool proibido(char32_t c)
{
    static const QString kProibidos = QStringLiteral("\\/:*?\"<>|");
    // The range test comes first, so the narrowing cast only sees values up to 0x7E.
    return c < 0x20 || c > 0x7E || kProibidos.contains(QChar(static_cast<char16_t>(c)));
}

} // namespace

QString ConverteNomeArquivo(const QString& nome)
{
    QString saida;
    const QList<uint> pontos = nome.toUcs4();
    for (uint ponto : pontos) {
        // A character beyond U+FFFF does not fit one QChar and becomes a single "_". "Ação: 1.pdf"
        // gives "Acao_ 1.pdf"; blanks stay.
        const QString letras = ponto <= 0xFFFF ? semAcento(QChar(static_cast<char16_t>(ponto))) : QStringLiteral("_");
        for (QChar c : letras)
            saida += proibido(c.unicode()) ? QChar(u'_') : c;
    }
    return saida;
}

QString NomeArmazenado(const QDateTime& instante, const QString& arquivoLocal)
{
    return instante.toString(QStringLiteral("ddMMyyHHmmss")) + u'-' +
           ConverteNomeArquivo(QFileInfo(arquivoLocal).fileName());
}

QString NomeMostrado(const QString& nmArquivo)
{
    // Twelve digits and the "-" make 13 characters to skip; a shorter name gives an empty text.
    return nmArquivo.mid(13).trimmed();
}

QString EnderecoDoAnexo(const QString& urlServidorHTTP, const QString& nmArquivo)
{
    // No slash is added after the web folder, so the setting has to end with one.
    return urlServidorHTTP.trimmed() + QStringLiteral("Arquivos/") +
           QString::fromLatin1(QUrl::toPercentEncoding(nmArquivo.trimmed()));
}

QString NumeroFormatado(const QVariant& nnProtocolo)
{
    if (nnProtocolo.isNull() || !nnProtocolo.isValid())
        return QString();
    const QString numero = QString::number(nnProtocolo.toLongLong());
    return numero.size() >= 6 ? numero : numero.rightJustified(6, u'0');
}

} // namespace exq::supervision::protocolos
