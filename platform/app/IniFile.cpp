#include "platform/app/IniFile.h"

#include "platform/db/DbError.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace exq {

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) {}

QList<TIniFile::Section> TIniFile::load() const
{
    QList<Section> sections;
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    Section* current = nullptr;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = find(sections, name);
            if (!current) {
                sections.append({name, {}});
                current = &sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq <= 0)
            continue;
        current->entries.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return sections;
}

void TIniFile::save(const QList<Section>& sections) const
{
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw db::DbError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(fileName_));
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    for (const Section& section : sections) {
        out << u'[' << section.name << "]\n";
        for (const Entry& entry : section.entries)
            out << entry.key << u'=' << entry.value << u'\n';
        out << u'\n';
    }
    out.flush();
    if (!file.commit())
        throw db::DbError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(fileName_));
}

TIniFile::Section* TIniFile::find(QList<Section>& sections, const QString& name)
{
    for (Section& section : sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    }
    return nullptr;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    QList<Section> sections = load();
    if (const Section* s = find(sections, section)) {
        for (const Entry& entry : s->entries) {
            if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
                return entry.value;
        }
    }
    return fallback;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int fallback) const
{
    bool ok = false;
    const int value = ReadString(section, key).toInt(&ok);
    return ok ? value : fallback;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool fallback) const
{
    const QString text = ReadString(section, key);
    return text.isEmpty() ? fallback : text != u"0";
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    QList<Section> sections = load();
    Section* s = find(sections, section);
    if (!s) {
        sections.append({section, {}});
        s = &sections.last();
    }
    QString clean = value;
    clean.replace(u'\n', u' ').replace(u'\r', u' ');
    for (Entry& entry : s->entries) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0) {
            entry.value = clean;
            save(sections);
            return;
        }
    }
    s->entries.append({key, clean});
    save(sections);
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
    for (const Section& section : load())
        names << section.name;
    return names;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    QList<Section> sections = load();
    if (const Section* s = find(sections, section)) {
        for (const Entry& entry : s->entries)
            keys << entry.key;
    }
    return keys;
}

bool TIniFile::SectionExists(const QString& section) const
{
    QList<Section> sections = load();
    return find(sections, section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    return ReadSection(section).contains(key, Qt::CaseInsensitive);
}

void TIniFile::EraseSection(const QString& section)
{
    QList<Section> sections = load();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (sections[i].name.compare(section, Qt::CaseInsensitive) == 0) {
            sections.removeAt(i);
            save(sections);
            return;
        }
    }
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    QList<Section> sections = load();
    if (Section* s = find(sections, section)) {
        s->entries.removeIf([&](const Entry& e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
        save(sections);
    }
}

} // namespace exq
