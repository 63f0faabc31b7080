#pragma once

#include "platform/report/TemplateModel.h"

#include <QByteArray>
#include <QString>

namespace exq::report {

// Reads the XML template format of TEMPLATE_FORMAT.md. Faults throw ReportError with a
// message in Portuguese naming the line.
class TemplateLoader {
public:
    // The folder of the report templates: "Relatorios" beside the program, or in the data
    // folder of the prefix the program is installed in (ProgramFiles).
    static QString templateFolder();
    // The file of a template name: only a base name inside the folder, ".xml" added when the
    // name has no suffix; empty when the name cannot be one (a path, "..").
    static QString pathFor(const QString& name);

    // `baseDir` resolves pictures' relative paths.
    static ReportTemplate fromXml(const QByteArray& xml, const QString& baseDir = {});
    static ReportTemplate fromFile(const QString& path);
};

} // namespace exq::report
