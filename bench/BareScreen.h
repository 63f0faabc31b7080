#pragma once

// The honest floor of opening a screen on its list: a bare Qt dialog holding the widgets the
// screen shows (as many, of the same Qt classes, with the same texts, the tab widgets with as
// many tabs) and the list's rows in Qt's own query model, built, shown and let go. What the
// screen costs beyond it is the program's own: pages built before anyone looks at them, rights
// passes, statements written, columns set.
#include "platform/db/Connection.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <memory>
#include <vector>

namespace exq::bench {

class BareScreen {
public:
    // Reads the visible widgets of `screen`, which is shown.
    explicit BareScreen(const QWidget& screen) : size_(screen.size()) { read(screen); }

    int widgets() const { return int(widgets_.size()); }
    int kinds() const
    {
        QSet<const QMetaObject*> classes;
        for (const Widget& w : widgets_)
            classes.insert(w.kind);
        return int(classes.size());
    }

    // Builds the twin, its first table showing the rows of `sql` through QSqlQueryModel, shows
    // it and lets it go.
    void open(db::Connection& c, const QString& sql, const db::SqlParams& params) const
    {
        QDialog twin;
        auto* layout = new QGridLayout(&twin);
        QSqlQueryModel model;
        bool tableFilled = false;
        int at = 0;
        for (const Widget& w : widgets_) {
            QWidget* made = make(w, &twin);
            if (auto* table = qobject_cast<QTableView*>(made); table && !tableFilled) {
                QSqlQuery q(c.database());
                q.prepare(sql);
                for (const auto& [name, value] : params.items())
                    q.bindValue(name, db::toBindable(value));
                q.exec();
                model.setQuery(std::move(q));
                table->setModel(&model);
                tableFilled = true;
            }
            layout->addWidget(made, at / 8, at % 8);
            ++at;
        }
        twin.resize(size_);
        twin.show();
    }

private:
    struct Widget {
        const QMetaObject* kind;
        QString text; // its "text" or "title", when it has one
        int tabs = 0; // of a tab widget
    };

    // The Qt classes a twin is made of; any other widget is made as the nearest of them it
    // derives from.
    static const std::vector<std::pair<const QMetaObject*, std::function<QWidget*(QWidget*)>>>& makers()
    {
        static const std::vector<std::pair<const QMetaObject*, std::function<QWidget*(QWidget*)>>> k = {
            {&QLabel::staticMetaObject, [](QWidget* p) { return new QLabel(p); }},
            {&QLineEdit::staticMetaObject, [](QWidget* p) { return new QLineEdit(p); }},
            {&QComboBox::staticMetaObject, [](QWidget* p) { return new QComboBox(p); }},
            {&QPushButton::staticMetaObject, [](QWidget* p) { return new QPushButton(p); }},
            {&QToolButton::staticMetaObject, [](QWidget* p) { return new QToolButton(p); }},
            {&QCheckBox::staticMetaObject, [](QWidget* p) { return new QCheckBox(p); }},
            {&QRadioButton::staticMetaObject, [](QWidget* p) { return new QRadioButton(p); }},
            {&QGroupBox::staticMetaObject, [](QWidget* p) { return new QGroupBox(p); }},
            {&QTabWidget::staticMetaObject, [](QWidget* p) { return new QTabWidget(p); }},
            {&QTableView::staticMetaObject, [](QWidget* p) { return new QTableView(p); }},
            {&QTreeView::staticMetaObject, [](QWidget* p) { return new QTreeView(p); }},
            {&QListView::staticMetaObject, [](QWidget* p) { return new QListView(p); }},
            {&QScrollArea::staticMetaObject, [](QWidget* p) { return new QScrollArea(p); }},
            {&QPlainTextEdit::staticMetaObject, [](QWidget* p) { return new QPlainTextEdit(p); }},
            {&QTextEdit::staticMetaObject, [](QWidget* p) { return new QTextEdit(p); }},
            {&QToolBar::staticMetaObject, [](QWidget* p) { return new QToolBar(p); }},
            {&QStackedWidget::staticMetaObject, [](QWidget* p) { return new QStackedWidget(p); }},
            {&QFrame::staticMetaObject, [](QWidget* p) { return new QFrame(p); }},
            {&QWidget::staticMetaObject, [](QWidget* p) { return new QWidget(p); }},
        };
        return k;
    }

    static const QMetaObject* nearest(const QWidget& w)
    {
        for (const QMetaObject* m = w.metaObject(); m; m = m->superClass())
            for (const auto& [kind, make] : makers())
                if (kind == m)
                    return kind;
        return &QWidget::staticMetaObject;
    }

    static QWidget* make(const Widget& w, QWidget* parent)
    {
        QWidget* made = nullptr;
        for (const auto& [kind, maker] : makers())
            if (kind == w.kind)
                made = maker(parent);
        if (!w.text.isEmpty())
            made->setProperty(made->metaObject()->indexOfProperty("text") >= 0 ? "text" : "title", w.text);
        if (auto* tabs = qobject_cast<QTabWidget*>(made))
            for (int i = 0; i < w.tabs; ++i)
                tabs->addTab(new QWidget, QStringLiteral("Página %1").arg(i + 1));
        return made;
    }

    void add(const QWidget& w)
    {
        Widget seen{nearest(w), {}, 0};
        for (const char* name : {"text", "title"})
            if (const int index = w.metaObject()->indexOfProperty(name); index >= 0 && seen.text.isEmpty())
                seen.text = w.metaObject()->property(index).read(&w).toString();
        if (const auto* tabs = qobject_cast<const QTabWidget*>(&w))
            seen.tabs = tabs->count();
        widgets_.push_back(seen);
    }

    // The widgets the screen made and shows; the parts a Qt widget makes of itself (a table's
    // headers and scroll bars, a tab widget's bar, a combo's list) come with its twin.
    void read(const QWidget& parent)
    {
        if (const auto* area = qobject_cast<const QScrollArea*>(&parent)) {
            if (area->widget() && area->widget()->isVisible()) {
                add(*area->widget());
                read(*area->widget());
            }
            return;
        }
        if (qobject_cast<const QAbstractScrollArea*>(&parent) || qobject_cast<const QComboBox*>(&parent) ||
            qobject_cast<const QAbstractSpinBox*>(&parent))
            return;
        if (const auto* tabs = qobject_cast<const QTabWidget*>(&parent)) {
            if (QWidget* page = tabs->currentWidget(); page && page->isVisible()) {
                add(*page);
                read(*page);
            }
            return;
        }
        for (const QObject* child : parent.children()) {
            const auto* w = qobject_cast<const QWidget*>(child);
            if (!w || w->isWindow() || !w->isVisible() || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            add(*w);
            read(*w);
        }
    }

    QSize size_;
    std::vector<Widget> widgets_;
};

} // namespace exq::bench
