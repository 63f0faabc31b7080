#pragma once

// The fair floor of opening a screen on its list: a bare Qt dialog holding the widgets the
// screen shows once open (the same tree of the same Qt classes, with their texts, icons, combo
// items, tab pages, frames, the margins and spacing of their layouts and the list's visible
// columns), its table showing the same rows through Qt's own query model, built, shown, its
// posted events run, and let go. Laid out alike, its table has the room of the screen's and
// shows as many rows. What the screen costs beyond it is the program's own: pages and menus
// built before anyone looks at them, rights passes, statements written, columns formatted.
#include "platform/db/Connection.h"
#include "platform/db/SqlValue.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace exq::bench {

class BareScreen {
public:
    // Reads what `screen` shows. It must be shown and its posted events run: the content of a
    // page put into a scrolled page as the screen opens is shown only by a posted event.
    explicit BareScreen(const QWidget& screen) : root_(read(screen)), size_(screen.size()) {}

    // The widgets read, the screen itself among them.
    int widgets() const { return count(root_); }

    // The widgets read by Qt class, e.g. "QLabel 3, QLineEdit 1".
    QString classes() const
    {
        QMap<QString, int> kinds;
        tally(root_, kinds);
        QStringList parts;
        for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
            parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        return parts.join(QStringLiteral(", "));
    }

    // The tree read, one class a widget, children in brackets: equal for two windows that show
    // the same widgets in the same places.
    QString shape() const { return shapeOf(root_); }

    // The rows in view (whole or in part) in the screen's first table.
    int rowsInView() const { return rowsInViewOf(root_); }

    // Builds the twin, its first table showing every row of `sql` through QSqlQueryModel, shows
    // it, runs its posted events and lets it go; gives the rows its table held. When `twinShape`
    // is given, it receives the shape of the twin as shown, read as the screen was, and
    // `twinRowsInView` the rows in view in its first table.
    int open(db::Connection& c, const QString& sql, const db::SqlParams& params, QString* twinShape = nullptr,
             int* twinRowsInView = nullptr) const
    {
        Twin twin{c, sql, params};
        std::unique_ptr<QWidget> window(make(root_, nullptr, twin));
        window->resize(size_);
        window->show();
        QApplication::processEvents();
        if (twinShape || twinRowsInView) {
            const Node shown = read(*window);
            if (twinShape)
                *twinShape = shapeOf(shown);
            if (twinRowsInView)
                *twinRowsInView = rowsInViewOf(shown);
        }
        return twin.rows;
    }

private:
    struct Column {
        QString field; // the model's field shown
        QString title;
        int width = 0;
    };

    struct Node {
        const QMetaObject* kind = nullptr;
        QString text;      // its "text" or "title", when it has one
        QStringList items; // a combo's items, a tab widget's tab titles
        int current = -1;  // a tab widget's page shown
        bool horizontal = false;
        bool separator = false;      // a toolbar's separator
        bool rowHeaders = true;      // a table's vertical header shown
        std::vector<Column> columns; // a table's columns shown
        int rowsInView = -1;         // a table's rows in view
        QIcon icon;                  // a button's
        int toolButtonStyle = -1;    // a tool button's
        int frameShape = -1;         // a frame's
        bool laidOut = false;        // it has a layout of its own, with these margins and spacing
        QMargins margins;
        int spacing = -1;
        std::vector<Node> children;
    };

    // The statement of the twin's first table, and the rows it read.
    struct Twin {
        db::Connection& c;
        const QString& sql;
        const db::SqlParams& params;
        bool tableFilled = false;
        int rows = 0;
    };

    using Maker = std::function<QWidget*(QWidget*)>;

    template <class W> static std::pair<const QMetaObject*, Maker> maker()
    {
        return {&W::staticMetaObject, [](QWidget* parent) -> QWidget* { return new W(parent); }};
    }

    // The Qt classes a twin is made of; any other widget is made as the nearest of them it
    // derives from.
    static const std::vector<std::pair<const QMetaObject*, Maker>>& makers()
    {
        static const std::vector<std::pair<const QMetaObject*, Maker>> all = {
            maker<QDialog>(),        maker<QLabel>(),         maker<QLineEdit>(),      maker<QComboBox>(),
            maker<QPushButton>(),    maker<QToolButton>(),    maker<QCheckBox>(),      maker<QRadioButton>(),
            maker<QGroupBox>(),      maker<QTabWidget>(),     maker<QTableView>(),     maker<QTreeView>(),
            maker<QListView>(),      maker<QScrollArea>(),    maker<QPlainTextEdit>(), maker<QTextEdit>(),
            maker<QToolBar>(),       maker<QStackedWidget>(), maker<QSplitter>(),      maker<QDateTimeEdit>(),
            maker<QDoubleSpinBox>(), maker<QSpinBox>(),       maker<QFrame>(),         maker<QWidget>(),
        };
        return all;
    }

    static const QMetaObject* nearest(const QWidget& w)
    {
        for (const QMetaObject* m = w.metaObject(); m; m = m->superClass())
            for (const auto& [kind, make] : makers())
                if (kind == m)
                    return kind;
        return &QWidget::staticMetaObject;
    }

    static Node describe(const QWidget& w)
    {
        Node n;
        n.kind = nearest(w);
        n.separator = w.parentWidget() && qobject_cast<const QToolBar*>(w.parentWidget()) &&
                      QLatin1String(w.metaObject()->className()) == QLatin1String("QToolBarSeparator");
        for (const char* name : {"text", "title"})
            if (const int index = w.metaObject()->indexOfProperty(name); index >= 0 && n.text.isEmpty())
                n.text = w.metaObject()->property(index).read(&w).toString();
        if (const auto* combo = qobject_cast<const QComboBox*>(&w))
            for (int i = 0; i < combo->count(); ++i)
                n.items << combo->itemText(i);
        if (const auto* tabs = qobject_cast<const QTabWidget*>(&w)) {
            for (int i = 0; i < tabs->count(); ++i)
                n.items << tabs->tabText(i);
            n.current = tabs->currentIndex();
        }
        n.horizontal = qobject_cast<const QHBoxLayout*>(w.layout()) != nullptr;
        if (const QLayout* layout = w.layout()) {
            n.laidOut = true;
            n.margins = layout->contentsMargins();
            n.spacing = layout->spacing();
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
            n.icon = button->icon();
        if (const auto* tool = qobject_cast<const QToolButton*>(&w))
            n.toolButtonStyle = tool->toolButtonStyle();
        if (const auto* frame = qobject_cast<const QFrame*>(&w))
            n.frameShape = frame->frameShape();
        if (const auto* table = qobject_cast<const QTableView*>(&w)) {
            n.rowHeaders = table->verticalHeader()->isVisible();
            if (table->model()) {
                const int last = table->rowAt(table->viewport()->height() - 1);
                n.rowsInView = last >= 0 ? last + 1 : table->model()->rowCount();
            }
            const QHeaderView* header = table->horizontalHeader();
            const auto* model = qobject_cast<const QSqlQueryModel*>(table->model());
            for (int visual = 0; model && visual < header->count(); ++visual) {
                const int logical = header->logicalIndex(visual);
                if (!header->isSectionHidden(logical))
                    n.columns.push_back({model->record().fieldName(logical),
                                         model->headerData(logical, Qt::Horizontal).toString(),
                                         header->sectionSize(logical)});
            }
        }
        return n;
    }

    // The widget and those it shows; the parts a Qt widget makes of itself (a table's headers
    // and scroll bars, a tab widget's bar, a combo's list, a toolbar's extension) come with its
    // twin.
    static Node read(const QWidget& w)
    {
        Node n = describe(w);
        if (const auto* area = qobject_cast<const QScrollArea*>(&w)) {
            if (area->widget() && area->widget()->isVisible())
                n.children.push_back(read(*area->widget()));
            return n;
        }
        if (qobject_cast<const QAbstractScrollArea*>(&w) || qobject_cast<const QComboBox*>(&w) ||
            qobject_cast<const QAbstractSpinBox*>(&w))
            return n;
        if (const auto* tabs = qobject_cast<const QTabWidget*>(&w)) {
            if (QWidget* page = tabs->currentWidget(); page && page->isVisible())
                n.children.push_back(read(*page));
            return n;
        }
        for (const QObject* child : w.children()) {
            const auto* cw = qobject_cast<const QWidget*>(child);
            if (cw && !cw->isWindow() && cw->isVisible() && !cw->objectName().startsWith(QLatin1String("qt_")))
                n.children.push_back(read(*cw));
        }
        return n;
    }

    static QWidget* make(const Node& n, QWidget* parent, Twin& twin)
    {
        QWidget* made = nullptr;
        for (const auto& [kind, maker] : makers())
            if (kind == n.kind)
                made = maker(parent);
        if (!n.text.isEmpty())
            made->setProperty(made->metaObject()->indexOfProperty("text") >= 0 ? "text" : "title", n.text);
        if (auto* button = qobject_cast<QAbstractButton*>(made); button && !n.icon.isNull())
            button->setIcon(n.icon);
        if (auto* tool = qobject_cast<QToolButton*>(made); tool && n.toolButtonStyle >= 0)
            tool->setToolButtonStyle(static_cast<Qt::ToolButtonStyle>(n.toolButtonStyle));
        if (auto* frame = qobject_cast<QFrame*>(made); frame && n.frameShape >= 0)
            frame->setFrameShape(static_cast<QFrame::Shape>(n.frameShape));
        if (auto* combo = qobject_cast<QComboBox*>(made))
            combo->addItems(n.items);
        if (auto* tabs = qobject_cast<QTabWidget*>(made)) {
            for (int i = 0; i < n.items.size(); ++i)
                tabs->addTab(i == n.current && !n.children.empty() ? make(n.children.front(), nullptr, twin)
                                                                   : new QWidget,
                             n.items[i]);
            tabs->setCurrentIndex(n.current);
        } else if (auto* area = qobject_cast<QScrollArea*>(made)) {
            area->setWidgetResizable(true);
            if (!n.children.empty())
                area->setWidget(make(n.children.front(), nullptr, twin));
        } else if (auto* bar = qobject_cast<QToolBar*>(made)) {
            for (const Node& child : n.children) {
                if (child.separator)
                    bar->addSeparator();
                else
                    bar->addWidget(make(child, bar, twin));
            }
        } else if (auto* table = qobject_cast<QTableView*>(made)) {
            fill(*table, n, twin);
        } else if (!n.children.empty()) {
            QBoxLayout* layout = n.horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(made))
                                              : static_cast<QBoxLayout*>(new QVBoxLayout(made));
            if (n.laidOut) {
                layout->setContentsMargins(n.margins);
                layout->setSpacing(n.spacing);
            }
            for (const Node& child : n.children)
                layout->addWidget(make(child, made, twin));
        }
        return made;
    }

    // The first table of the twin shows every row of the statement, the screen's columns only.
    static void fill(QTableView& table, const Node& n, Twin& twin)
    {
        table.verticalHeader()->setVisible(n.rowHeaders);
        if (twin.tableFilled)
            return;
        twin.tableFilled = true;
        auto* model = new QSqlQueryModel(&table);
        QSqlQuery q(twin.c.database());
        q.prepare(twin.sql);
        for (const auto& [name, value] : twin.params.items())
            q.bindValue(name, db::toBindable(value));
        q.exec();
        model->setQuery(std::move(q));
        while (model->canFetchMore())
            model->fetchMore();
        twin.rows = model->rowCount();
        table.setModel(model);
        const QSqlRecord fields = model->record();
        for (int column = 0; column < fields.count(); ++column) {
            const auto shown = std::find_if(n.columns.begin(), n.columns.end(), [&](const Column& c) {
                return c.field.compare(fields.fieldName(column), Qt::CaseInsensitive) == 0;
            });
            if (shown == n.columns.end()) {
                table.hideColumn(column);
                continue;
            }
            model->setHeaderData(column, Qt::Horizontal, shown->title);
            table.setColumnWidth(column, shown->width);
        }
    }

    static int rowsInViewOf(const Node& n)
    {
        if (n.kind == &QTableView::staticMetaObject)
            return n.rowsInView;
        for (const Node& child : n.children)
            if (const int rows = rowsInViewOf(child); rows >= 0)
                return rows;
        return -1;
    }

    static int count(const Node& n)
    {
        int total = 1;
        for (const Node& child : n.children)
            total += count(child);
        return total;
    }

    static void tally(const Node& n, QMap<QString, int>& kinds)
    {
        ++kinds[QLatin1String(n.kind->className())];
        for (const Node& child : n.children)
            tally(child, kinds);
    }

    static QString shapeOf(const Node& n)
    {
        QString text = QLatin1String(n.kind->className());
        if (n.kind == &QTabWidget::staticMetaObject)
            text += QStringLiteral("/%1").arg(n.items.size());
        if (n.kind == &QTableView::staticMetaObject)
            text += QStringLiteral("/%1 columns").arg(n.columns.size());
        if (!n.children.empty()) {
            QStringList inner;
            for (const Node& child : n.children)
                inner << shapeOf(child);
            text += QStringLiteral("[") + inner.join(QStringLiteral(" ")) + QStringLiteral("]");
        }
        return text;
    }

    Node root_;
    QSize size_;
};

} // namespace exq::bench
