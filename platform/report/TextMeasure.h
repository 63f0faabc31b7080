#pragma once

#include "platform/report/TemplateModel.h"

#include <QBuffer>
#include <QFont>
#include <QHash>
#include <QPdfWriter>
#include <QStringList>
#include <QTextDocument>
#include <memory>

namespace exq::report {

constexpr double kTextPadding = 0.5; // mm between a text box's side and its text

// The font of a report object at a point-size scale (1 on paper; the preview scales it).
QFont reportFont(const FontSpec& spec, double pointScale = 1.0);

// Rich text as Qt's text document renders it. It reads nothing from outside the report: an
// image or style sheet that a text names by address is left out.
class RichTextDocument : public QTextDocument {
public:
    RichTextDocument(const QString& html, const QFont& font, double width);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// Measures texts as the PDF export lays them out, so that a band grown for its text holds
// it on paper: word-wrapped at the object's width less its padding. Nothing is written.
class TextMeasure {
public:
    TextMeasure();
    // Height in mm the text needs, at least its line height.
    double height(const ReportObject& o, const QString& text);
    double richHeight(const ReportObject& o, const QString& html);
    // The text broken into the lines it prints as, and the height of one line in mm.
    QStringList lines(const ReportObject& o, const QString& text, double* lineHeight);

private:
    const QFont& fontFor(const ReportObject& o);
    double wrapWidth(const ReportObject& o) const; // device pixels

    QByteArray discarded_;
    QBuffer sink_;
    QPdfWriter device_; // measures with the very metrics the PDF export draws with
    double dotsPerMm_;
    QHash<const ReportObject*, QFont> fonts_;
};

} // namespace exq::report
