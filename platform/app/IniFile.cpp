/*
 * Reads and writes INI files through a cache shared by path. Reads and writes both start at
 * contentsOf, which parses the file when it is new or has changed on disk; reads then look
 * sections up by their folded name, while writes edit the cached lines and save the whole file.
 * Section and key names match without regard to case, and sections that repeat a name act as one,
 * the first match giving the value. Code that adds or removes sections must rebuild the name index
 * before the next look-up.
 */
#include "platform/app/IniFile.h"

#include "platform/db/DbError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace exq {

// The file's lines are kept as they were read, so that a write changes only the line it
// writes: comments, blank lines and lines that are not keys survive. Each file is read once,
// in one pass (a name index makes each section one look-up), and again only when its size or
// time on disk changed; the contents are shared by every TIniFile of that file.
namespace {

constexpr QFileDevice::Permissions kIniFileOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr qint64 kMaxBytes = 1024 * 1024;

QString folded(const QString& name)
{
    return name.toLower();
}

// A line of the file: a key and its value, or any other text kept as it was.
struct FileLine {
    bool entry = false;
    QString key;   // entries
    QString value; // entries
    QString raw;   // any other line, as it was
    bool isEntry() const { return entry; }
    bool isBlank() const { return !entry && raw.trimmed().isEmpty(); }
};

struct FileSection {
    QString name;
    QString header; // the section's line as written
    QList<FileLine> lines;

    // When a key is repeated the first line wins; null when there is none. The pointer holds only
    // until lines are added or removed.
    const FileLine* entry(const QString& key) const
    {
        for (const FileLine& line : lines) {
            if (line.isEntry() && line.key.compare(key, Qt::CaseInsensitive) == 0)
                return &line;
        }
        return nullptr;
    }
    // The cast is sound because this overload is called on a non-const section, whose lines are
    // not const either.
    FileLine* entry(const QString& key) { return const_cast<FileLine*>(std::as_const(*this).entry(key)); }
};

struct FileContents {
    QList<FileLine> preamble; // before the first section
    QList<FileSection> sections;
    QHash<QString, QList<qsizetype>> positions; // lower-case name -> its sections, in order
    bool loaded = false;
    QDateTime stamp;
    // -1 stands for a missing file, so its appearing later counts as a change.
    qint64 size = -1;
};

// The positions are indexes into the sections, so adding or removing one makes them stale.
// Sections Db, Log and db give db -> 0, 2 and log -> 1.
void reindex(FileContents& contents)
{
    contents.positions.clear();
    for (qsizetype i = 0; i < contents.sections.size(); ++i)
        contents.positions[folded(contents.sections[i].name)].append(i);
}

// A missing file gives empty contents, which lets the first write create it; a folder of that name
// or a file over the limit throws before anything is read.
FileContents parse(const QString& fileName)
{
    FileContents contents;
    const QFileInfo info(fileName);
    if (info.isDir())
        throw db::DbError(QStringLiteral("%1 é uma pasta, não um arquivo de configuração. Renomeie ou remova a pasta.")
                              .arg(fileName));
    if (!info.exists())
        return contents;
    if (info.size() > kMaxBytes)
        throw db::DbError(QStringLiteral("O arquivo de configuração %1 tem mais de %2 MB e não foi lido. "
                                         "Verifique o arquivo ou remova-o para começar um novo.")
                              .arg(fileName)
                              .arg(kMaxBytes / (1024 * 1024)));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return contents;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    // The list that takes the next line: the preamble, then the newest section's lines. It is set
    // again after each append to the sections, which may move them.
    QList<FileLine>* current = &contents.preamble;
    while (!in.atEnd()) {
        const QString original = in.readLine();
        const QString line = original.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // The name is trimmed for look-ups while the header stays as written: "[ Db ]" gives
            // the name "Db".
            contents.sections.append({line.mid(1, line.size() - 2).trimmed(), original, {}});
            current = &contents.sections.last().lines;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        const bool comment = line.startsWith(u';') || line.startsWith(u'#');
        // An = at 0 leaves no key, and -1 means there is no = at all. Before the first section
        // even key=value stays plain text, so no look-up finds it.
        if (current == &contents.preamble || comment || eq <= 0) {
            current->append({false, {}, {}, original});
            continue;
        }
        // Only the first = splits the line: "url = a=b" gives the key "url" and the value "a=b".
        current->append({true, line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), {}});
    }
    reindex(contents);
    return contents;
}

// The file's contents, read again when it changed on disk.
FileContents& contentsOf(const QString& fileName)
{
    // Lives for the whole run. The reference returned points into this table, and asking for
    // another file may move its entries, so finish with it before that.
    static QHash<QString, FileContents> files;
    FileContents& cached = files[fileName];
    const QFileInfo info(fileName);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime stamp = info.exists() ? info.lastModified() : QDateTime();
    if (!cached.loaded || size != cached.size || stamp != cached.stamp) {
        // When parse throws, the size and time noted below stay as they were, so the next call
        // tries the file again.
        cached = parse(fileName);
        cached.loaded = true;
        cached.size = size;
        cached.stamp = stamp;
    }
    return cached;
}

// Pointers into the contents, in the file's order; they hold only until the sections change. An
// unknown name gives an empty list.
QList<const FileSection*> sectionsNamed(const FileContents& c, const QString& name)
{
    QList<const FileSection*> found;
    for (const qsizetype at : c.positions.value(folded(name)))
        found.append(&c.sections[at]);
    return found;
}

void write(const QString& fileName, FileContents& contents)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw db::DbError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(fileName));
    // Set before any text goes out, so that the values are not open to other users while the save
    // is under way.
    file.setPermissions(kIniFileOwnerOnly);
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    const auto writeLines = [&out](const QList<FileLine>& lines) {
        for (const FileLine& line : lines) {
            if (line.isEntry())
                out << line.key << u'=' << line.value << u'\n';
            else
                out << line.raw << u'\n';
        }
    };
    writeLines(contents.preamble);
    for (const FileSection& section : contents.sections) {
        out << section.header << u'\n';
        writeLines(section.lines);
    }
    // The stream's buffer must reach the file before commit, which puts the new file in the old
    // one's place. When the commit fails, the old file stays.
    out.flush();
    if (!file.commit())
        throw db::DbError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(fileName));
    QFile::setPermissions(fileName, kIniFileOwnerOnly);
    const QFileInfo info(fileName);
    // Noted so that the program's own write is not taken for a change on disk and parsed again.
    contents.size = info.size();
    contents.stamp = info.lastModified();
}

} // namespace

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    // A key absent from the first section of this name is looked for in the next one. A key with
    // an empty value counts as found and does not give the fallback.
    for (const FileSection* s : sectionsNamed(contentsOf(fileName_), section)) {
        if (const FileLine* line = s->entry(key))
            return line->value;
    }
    return fallback;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int fallback) const
{
    bool ok = false;
    // A missing key reads as empty text, which does not convert, so it ends in the fallback just
    // as "12x" does.
    const int value = ReadString(section, key).toInt(&ok);
    return ok ? value : fallback;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool fallback) const
{
    const QString text = ReadString(section, key);
    // A missing or empty value gives the fallback; other text counts as true unless it is exactly
    // 0.
    return text.isEmpty() ? fallback : text != u"0";
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    FileContents& c = contentsOf(fileName_);
    QString clean = value;
    // A line break inside the value would split the entry in two at the next parse.
    clean.replace(u'\n', u' ').replace(u'\r', u' ');
    // The first section of this name, kept while later ones are still searched for the key; it
    // takes the new line only when none of them has it.
    FileSection* target = nullptr;
    for (FileSection& s : c.sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        if (FileLine* line = s.entry(key)) {
            line->value = clean;
            write(fileName_, c);
            return;
        }
        if (!target)
            target = &s;
    }
    if (!target) {
        // A blank line between sections, as the program has always written them.
        if (!c.sections.isEmpty() || !c.preamble.isEmpty()) {
            QList<FileLine>& previous = c.sections.isEmpty() ? c.preamble : c.sections.last().lines;
            if (previous.isEmpty() || !previous.last().isBlank())
                previous.append({false, {}, {}, QString()});
        }
        c.sections.append({section, u'[' + section + u']', {}});
        reindex(c);
        // Taken after the append, which may have moved the sections.
        target = &c.sections.last();
    }
    // After the section's last key, before the blank lines and comments that close it.
    qsizetype at = target->lines.size();
    // With the lines "a=1", "b=2" and a blank one, this goes from 3 to 2 and the new key lands
    // before the blank. In a section without keys it ends at 0, right below the header.
    while (at > 0 && !target->lines[at - 1].isEntry())
        --at;
    target->lines.insert(at, {true, key, clean, {}});
    write(fileName_, c);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    const FileContents& c = contentsOf(fileName_);
    for (qsizetype i = 0; i < c.sections.size(); ++i) {
        // A repeated name is listed once, at its first place and in its first spelling.
        if (c.positions.value(folded(c.sections[i].name)).constFirst() == i)
            names << c.sections[i].name;
    }
    return names;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    // The keys of sections that share the name are joined; a repeated key is listed each time it
    // occurs.
    for (const FileSection* s : sectionsNamed(contentsOf(fileName_), section)) {
        for (const FileLine& line : s->lines) {
            if (line.isEntry())
                keys << line.key;
        }
    }
    return keys;
}

bool TIniFile::SectionExists(const QString& section) const
{
    return !sectionsNamed(contentsOf(fileName_), section).isEmpty();
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    return ReadSection(section).contains(key, Qt::CaseInsensitive);
}

void TIniFile::EraseSection(const QString& section)
{
    FileContents& c = contentsOf(fileName_);
    const qsizetype before = c.sections.size();
    c.sections.removeIf([&](const FileSection& s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
    // Nothing matched, so the file is not rewritten.
    if (c.sections.size() == before)
        return;
    reindex(c);
    write(fileName_, c);
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    FileContents& c = contentsOf(fileName_);
    bool removed = false;
    for (FileSection& s : c.sections) {
        // Each occurrence goes, since a duplicate left behind would become the value read. A
        // section stays even when emptied, so the index still holds.
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            removed |= s.lines.removeIf([&](const FileLine& l) {
                return l.isEntry() && l.key.compare(key, Qt::CaseInsensitive) == 0;
            }) > 0;
    }
    if (removed)
        write(fileName_, c);
}

} // namespace exq
