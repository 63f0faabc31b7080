#pragma once

#include <QString>
#include <QStringList>

namespace exq {

// An INI file read and written in place, keeping the order of its sections and keys (the
// login lists the connections in the file's order, which QSettings would sort). Each
// write saves the file at once; a missing file reads as empty and is created by the
// first write.
class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return fileName_; }
    QString ReadString(const QString& section, const QString& key, const QString& fallback = {}) const;
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const; // the keys, in order
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    QList<Section> load() const;
    void save(const QList<Section>& sections) const;
    static Section* find(QList<Section>& sections, const QString& name);

    QString fileName_;
};

} // namespace exq
