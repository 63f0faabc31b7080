#pragma once

// Sizes of files as the lists of attached documents show them (orders, sales, requests).
#include <QString>

namespace exq::text {

// The file's size in bytes, -1 when there is no such file.
qint64 TamanhoDoArquivo(const QString& caminho);
// The size as text with up to two decimals ("1,5 GB", "12 MB", "3,25 KB", "900 bytes"). Sizes
// are 64-bit: files of 2 GiB and more keep their size.
QString FormataTamanhoArquivo(qint64 tamanho);

} // namespace exq::text
