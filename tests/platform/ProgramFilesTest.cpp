// The program's run-time files are found from its own folder: beside it in the build folder,
// or in share/exequorio of the prefix it is installed or unpacked in.
#include "platform/app/ProgramFiles.h"

#include "tests/support/QtPrinters.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using exq::ProgramFiles;

// Builds throwaway install trees and checks where ProgramFiles looks for a run-time file, given
// the folder the program is in. The candidates are the program's own folder and then
// share/exequorio of the prefix above it, listed in that order whether or not they exist. The
// search takes the first one that exists and falls back to the place beside the program when
// neither does.
TEST(ProgramFiles, TheTemplatesAreFoundBesideTheProgramOrInItsPrefix)
{
    const struct {
        const char* caso;
        bool beside;
        bool installed;
        const char* expected; // relative to the prefix
    } casos[] = {
        {"build folder", true, false, "bin/Relatorios"},
        {"installed prefix or unpacked package", false, true, "share/exequorio/Relatorios"},
        {"both: the build folder's own copy first", true, true, "bin/Relatorios"},
        {"neither: beside the program, named in the message", false, false, "bin/Relatorios"},
    };
    for (const auto& c : casos) {
        // A new prefix for each case keeps the folders made for an earlier one from being found.
        QTemporaryDir prefix;
        ASSERT_TRUE(prefix.isValid());
        const QDir root(prefix.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
        if (c.beside) {
            ASSERT_TRUE(root.mkpath(QStringLiteral("bin/Relatorios")));
        }
        if (c.installed) {
            ASSERT_TRUE(root.mkpath(QStringLiteral("share/exequorio/Relatorios")));
        }
        // This is the folder that holds the program, not the program itself, so the prefix is one
        // level up.
        const QString program = root.filePath(QStringLiteral("bin"));
        EXPECT_EQ(ProgramFiles::find(QStringLiteral("Relatorios"), program),
                  root.filePath(QString::fromLatin1(c.expected)))
            << c.caso;
        EXPECT_EQ(ProgramFiles::candidates(QStringLiteral("Relatorios"), program),
                  (QStringList{root.filePath(QStringLiteral("bin/Relatorios")),
                               root.filePath(QStringLiteral("share/exequorio/Relatorios"))}))
            << c.caso;
    }
}

// A single file (the demonstration deployment) is found the same way.
TEST(ProgramFiles, AFileInTheInstalledDataFolder)
{
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    // Nothing is put beside the program, so the first candidate misses and the search has to go on
    // to the second.
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("share/exequorio")));
    const QString file = root.filePath(QStringLiteral("share/exequorio/implantacao-demonstracao.sql"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An empty file is enough, since the search depends on the file being there and not on its
    // content.
    f.close();
    EXPECT_EQ(ProgramFiles::find(QStringLiteral("implantacao-demonstracao.sql"), root.filePath(QStringLiteral("bin"))),
              file);
}
