#pragma once

#include "platform/report/ReportError.h"

#include <QFileDevice>
#include <QString>

// What every exporter does with its target file: one message when it cannot be written,
// and a file that appears whole or not at all.
namespace exq::report {

// "Não foi possível gravar o arquivo <name>.": the message names the file, not its folder.
ReportError cannotWriteError(const QString& path);

// The hidden temporary beside `path` that an export is written to before it takes its
// name, so that an existing file is replaced only by a complete one.
QString partFilePath(const QString& path);

// Exports hold personal data (names, CPFs, addresses): every file an export writes can be read
// by its owner alone, as the program's other files.
inline constexpr QFileDevice::Permissions kExportPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Creates `part` empty with those permissions, for a writer that opens it by name and fills it
// (opening an existing file keeps its mode); a failure is `target`'s cannotWriteError.
void createOwnerOnly(const QString& part, const QString& target);

} // namespace exq::report
