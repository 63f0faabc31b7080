#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace exq::report {

using Row = QVector<QVariant>;

// What an expression reads while the report is laid out: the current row of each dataset
// (by slot), the variables' values (by slot) and the page counters.
struct Scope {
    std::vector<const Row*> rows;
    std::vector<QVariant> variables;
    int page = 0;
    qlonglong line = 0;
    QDateTime now;
};

// Binds names to slots once the datasets are open; throws ReportError for unknown names.
class Resolver {
public:
    virtual ~Resolver() = default;
    virtual int datasetSlot(const QString& dataset) const = 0; // -1 when no such dataset
    virtual int column(int datasetSlot, const QString& field) const = 0;
    virtual int variableSlot(const QString& name) const = 0;
};

class Aggregate;

// One parsed report expression. Grammar and functions: TEMPLATE_FORMAT.md.
class Expr {
public:
    virtual ~Expr() = default;
    virtual QVariant eval(const Scope& scope) const = 0;
    virtual void resolve(const Resolver& resolver) = 0;
    virtual void collectAggregates(std::vector<Aggregate*>& out) { (void)out; }
    virtual void collectDatasets(std::vector<int>& out) const { (void)out; }
    // True when the value is known only once every page is laid out (TotalPages#).
    virtual bool deferred() const { return false; }
};
using ExprPtr = std::shared_ptr<Expr>;

// SUM, COUNT, AVG, MIN and MAX over the rows of one dataset, reset by the band that prints it.
class Aggregate : public Expr {
public:
    enum class Fn { Sum, Count, Avg, Min, Max };
    Aggregate(Fn fn, ExprPtr arg, QString countedDataset);
    QVariant eval(const Scope& scope) const override;
    void resolve(const Resolver& resolver) override;
    void collectAggregates(std::vector<Aggregate*>& out) override;
    void reset();
    void accumulate(const Scope& scope);
    // The dataset whose rows feed it; -1 when it names none (the enclosing data block's).
    int datasetSlot() const { return datasetSlot_; }
    void setDatasetSlot(int slot) { datasetSlot_ = slot; }

private:
    Fn fn_;
    ExprPtr arg_;
    QString countedDataset_;
    int datasetSlot_ = -1;
    qlonglong count_ = 0;
    qlonglong intSum_ = 0;
    double realSum_ = 0;
    bool allInteger_ = true;
    QVariant min_, max_;
};

// Parses one expression; throws ReportError with the text and the position of the fault.
ExprPtr parseExpression(const QString& text);

// Text with embedded expressions in brackets: "Página [Page#] de [TotalPages#]".
class TextTemplate {
public:
    TextTemplate() = default;
    static TextTemplate parse(const QString& text);
    void resolve(const Resolver& resolver);
    void collectAggregates(std::vector<Aggregate*>& out);
    void collectDatasets(std::vector<int>& out) const;
    bool deferred() const;
    bool constant() const { return exprs_.empty(); }
    QString evaluate(const Scope& scope, const QString& format) const;

private:
    struct Segment {
        QString literal;
        ExprPtr expr;
    };
    std::vector<Segment> segments_;
    std::vector<ExprPtr> exprs_;
};

// The placeholder a deferred value prints until the painter knows the page count.
inline const QString& totalPagesMark()
{
    static const QString mark = QStringLiteral("\x01TP\x01");
    return mark;
}

} // namespace exq::report
