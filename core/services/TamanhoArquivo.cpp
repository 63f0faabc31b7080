/*
 * Reads a file's size and writes a byte count in the largest unit it exceeds. The -1 for no file
 * would come out as "-1 bytes", so it has to be tested before formatting.
 */
#include "core/services/TamanhoArquivo.h"

#include <QFileInfo>
#include <cmath>

namespace exq::text {

namespace {

// "#.##": up to two decimals, none when they are zero, with the decimal comma.
QString ateDuasCasas(double valor)
{
    // The fixed two decimals guarantee a point, so whole-number zeros survive the cutting: 100
    // goes "100.00", "100.", "100".
    QString texto = QString::number(std::round(valor * 100.0) / 100.0, 'f', 2);
    while (texto.endsWith(u'0'))
        texto.chop(1);
    if (texto.endsWith(u'.'))
        texto.chop(1);
    return texto.replace(u'.', u',');
}

} // namespace

qint64 TamanhoDoArquivo(const QString& caminho)
{
    const QFileInfo arquivo(caminho);
    return arquivo.exists() && arquivo.isFile() ? arquivo.size() : -1;
}

QString FormataTamanhoArquivo(qint64 tamanho)
{
    constexpr qint64 kGB = 1073741824;
    constexpr qint64 kMB = 1048576;
    constexpr qint64 kKB = 1024;
    // The comparisons are strict: 1024 stays "1024 bytes", while 1025 becomes "1 KB".
    if (tamanho > kGB)
        return ateDuasCasas(static_cast<double>(tamanho) / kGB) + QStringLiteral(" GB");
    if (tamanho > kMB)
        return ateDuasCasas(static_cast<double>(tamanho) / kMB) + QStringLiteral(" MB");
    if (tamanho > kKB)
        return ateDuasCasas(static_cast<double>(tamanho) / kKB) + QStringLiteral(" KB");
    return QString::number(tamanho) + QStringLiteral(" bytes");
}

} // namespace exq::text
