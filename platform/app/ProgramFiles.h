#pragma once

#include <QString>
#include <QStringList>

namespace exq {

// The files the program reads at run time (the report templates, the demonstration
// deployment) are found from the program's own location, so that the same program runs from
// its build folder (the files beside it), from an installed prefix and from an unpacked
// package (the files in share/exequorio of the prefix the program is in, bin/ beside share/).
class ProgramFiles {
public:
    // Where `name` may be, in the order they are tried, for a program in `programFolder`.
    static QStringList candidates(const QString& name, const QString& programFolder);
    // The first candidate that exists; when none does, the first one (beside the program).
    static QString find(const QString& name, const QString& programFolder);
    // The same for the running program.
    static QString find(const QString& name);
    // The folder of the report templates.
    static QString reportTemplates();
};

} // namespace exq
