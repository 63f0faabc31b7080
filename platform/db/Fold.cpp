#include "platform/db/Fold.h"

#include <QHash>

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
    const auto& map = table().map;
    QString out = text;
    for (QChar& c : out) {
        const auto it = map.constFind(c.unicode());
        if (it != map.constEnd())
            c = QChar(*it);
    }
    return out;
}

const QString& foldTableFrom()
{
    return table().from;
}
const QString& foldTableTo()
{
    return table().to;
}

} // namespace exq::db
