#pragma once

#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTimer>
#include <functional>

namespace exq::test {

// While it lives, closes every report preview as soon as it is up with all its pages (a report
// laid out in the background opens before its last page), after handing it to `aoAbrir`;
// counts the previews and keeps the page count of the last one. A preview that should not open
// is then seen instead of waiting for a user.
class FechaPrevias {
public:
    explicit FechaPrevias(std::function<void(exq::report::ReportPreview&)> aoAbrir = {}) : aoAbrir_(std::move(aoAbrir))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* previa = qobject_cast<exq::report::ReportPreview*>(w);
                    previa && previa->isVisible() && previa->laidOut()) {
                    ++abertas;
                    paginas = previa->pageCount();
                    if (aoAbrir_)
                        aoAbrir_(*previa);
                    previa->reject();
                }
        });
        timer_.start();
    }

    int abertas = 0;
    int paginas = -1;

private:
    std::function<void(exq::report::ReportPreview&)> aoAbrir_;
    QTimer timer_;
};

// The figures a document prints (amounts and counts), page after page: what two layouts of the
// same rows share, whatever their captions and variables.
inline QStringList FigurasDoDocumento(const exq::report::RenderedDocument& documento)
{
    static const QRegularExpression figura(QStringLiteral("^-?[0-9.]*[0-9](,[0-9]+)?$"));
    QStringList figuras;
    for (const exq::report::RenderedPage& pagina : documento.pages)
        for (const exq::report::RenderedItem& item : pagina.items)
            if (const QString texto = documento.textOf(item).trimmed(); figura.match(texto).hasMatch())
                figuras << texto;
    return figuras;
}

} // namespace exq::test
