// Sizes of files as the lists of attached documents show them.
#include "core/services/TamanhoArquivo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Pins the text a byte count is shown as and the count a path gives. The two meet at -1: the
// lookup returns it when the path is no regular file, and the formatter prints it as plain bytes.
TEST(TamanhoArquivo, SizesShowInTheirUnitWithUpToTwoDecimals)
{
    struct Caso {
        qint64 bytes;
        const char* texto;
    };
    // A unit starts one byte past its power of 1024, so 1024 stays in bytes and 1025 becomes 1 KB
    // (1,00098 rounded, zeros dropped).
    const Caso casos[] = {
        {-1, "-1 bytes"}, // no such file
        {0, "0 bytes"},
        {500, "500 bytes"},
        {1024, "1024 bytes"},
        {1025, "1 KB"},
        {1536, "1,5 KB"},
        {1048576, "1024 KB"},
        {1048577, "1 MB"},
        {1572864, "1,5 MB"},
        {1073741824, "1024 MB"},
        {1073741825, "1 GB"},
        // Beyond 32 bits: 3 GiB and 5 GiB keep their size.
        {3221225472LL, "3 GB"},
        {5637144576LL, "5,25 GB"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(exq::text::FormataTamanhoArquivo(c.bytes), QString::fromUtf8(c.texto)) << c.bytes;
}

TEST(TamanhoArquivo, TheSizeOfAFileOrMinusOneWithoutIt)
{
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(QStringLiteral("certidao.pdf")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(QByteArray(2048, 'x'));
    // Closing flushes buffered bytes, so the size on disk is the full 2048.
    arquivo.close();
    EXPECT_EQ(exq::text::TamanhoDoArquivo(arquivo.fileName()), 2048);
    EXPECT_EQ(exq::text::TamanhoDoArquivo(pasta.filePath(QStringLiteral("nada.pdf"))), -1);
    // A folder counts as no file.
    EXPECT_EQ(exq::text::TamanhoDoArquivo(pasta.path()), -1);
}

} // namespace
