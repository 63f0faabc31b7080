#pragma once

#include "platform/report/ReportError.h"

#include <QString>

// What every exporter does with its target file: one message when it cannot be written,
// and a file that appears whole or not at all.
namespace exq::report {

// "Não foi possível gravar o arquivo <name>.": the message names the file, not its folder.
ReportError cannotWriteError(const QString& path);

// The hidden temporary beside `path` that an export is written to before it takes its
// name, so that an existing file is replaced only by a complete one.
QString partFilePath(const QString& path);

} // namespace exq::report
