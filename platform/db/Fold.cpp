/*
 * Folds text to lower case without accents through one table that pairs each listed character with
 * an ASCII letter. The table is built on first use and then shared: fold() looks up every UTF-16
 * unit in it, foldLatinUtf8() flattens it once into an array indexed by character code, and the
 * last two functions expose the pairs as strings. A character outside the table passes through
 * unchanged.
 */
#include "platform/db/Fold.h"

#include <QHash>

#include <array>

namespace exq::db {

namespace {

struct FoldTable {
    QString from;
    QString to;
    QHash<char16_t, char16_t> map;

    FoldTable()
    {
        const QString accentedFrom = QStringLiteral("ÁÀÂÃÄÅáàâãäåÉÈÊËéèêëÍÌÎÏíìîïÓÒÔÕÖóòôõöÚÙÛÜúùûüÇçÑñÝýÿ");
        const QString accentedTo = QStringLiteral("aaaaaaaaaaaaeeeeeeeeiiiiiiiioooooooooouuuuuuuuccnnyyy");
        from = accentedFrom;
        to = accentedTo;
        for (char16_t c = u'A'; c <= u'Z'; ++c) {
            from += QChar(c);
            to += QChar(static_cast<char16_t>(c - u'A' + u'a'));
        }
        // Pairs are matched by position, so one letter missing on either side would shift every
        // pair after it.
        Q_ASSERT(from.size() == to.size());
        for (qsizetype i = 0; i < from.size(); ++i)
            map.insert(from[i].unicode(), to[i].unicode());
    }
};

const FoldTable& table()
{
    static const FoldTable instance;
    return instance;
}

} // namespace

QString fold(const QString& text)
{
    // One unit replaces one unit, so the length never changes; surrogate halves are not in the
    // table and stay intact.
    const auto& map = table().map;
    QString out = text;
    for (QChar& c : out) {
        const auto it = map.constFind(c.unicode());
        if (it != map.constEnd())
            c = QChar(*it);
    }
    return out;
}

qsizetype foldLatinUtf8(const char* text, qsizetype size, char* out)
{
    // By character below U+0100: 0 unchanged, -1 folded to more than one byte (then fold()),
    // otherwise the ASCII letter it folds to.
    static const std::array<short, 256> latin = [] {
        std::array<short, 256> a{};
        const auto& map = table().map;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            if (static_cast<std::size_t>(it.key()) < a.size())
                a[it.key()] = it.value() < 0x80 ? static_cast<short>(it.value()) : -1;
        return a;
    }();
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        unsigned code = lead;
        if (lead >= 0x80) {
            // Two bytes, C2 or C3 and a continuation byte, spell U+0080 to U+00FF; anything else
            // (longer sequences, invalid bytes, which QString replaces) goes to fold().
            if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= size)
                return -1;
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if ((next & 0xC0) != 0x80)
                return -1;
            // C3 81 gives (3 << 6) | 1 = 0xC1, "Á"; with only C2 and C3 let through, the code
            // stays within the array's 256 entries.
            code = ((lead & 0x1Fu) << 6) | (next & 0x3Fu);
        }
        const short folded = latin[code];
        if (folded < 0)
            return -1;
        if (folded > 0) {
            // Two bytes may shrink to one here, so n never passes the bytes read and `size` bytes
            // of room suffice.
            out[n++] = static_cast<char>(folded);
        } else {
            out[n++] = text[i];
            if (lead >= 0x80)
                out[n++] = text[i + 1];
        }
        // Skips the continuation byte already consumed with its lead.
        if (lead >= 0x80)
            ++i;
    }
    return n;
}

// Position i here pairs with position i of foldTableTo().
const QString& foldTableFrom()
{
    return table().from;
}
const QString& foldTableTo()
{
    return table().to;
}

} // namespace exq::db
