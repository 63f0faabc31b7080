#pragma once

#include <QString>

namespace exq::test {

// Where a test program keeps what its test processes share (CTest runs each test in a process
// of its own, so what one test made would otherwise be made again in every one): a folder of
// its own beside the program, one entry per build of the program. Entries are named by the
// program file's size and time ("<size>-<time>_..."), so a rebuilt program makes new ones.
struct ProgramCache {
    QString root;      // this program's folder of one kind of entries
    QString thisBuild; // the start of the names of this build's entries

    static ProgramCache of(const QString& kind);
    // Removes the entries of other builds of the program.
    void removeOtherBuilds() const;
};

} // namespace exq::test
