/*
 * Parses report expressions into trees of nodes and evaluates them against a Scope, either alone
 * or embedded in bracketed text. A recursive-descent parser builds the nodes, with a method for
 * each precedence level. The tree must then be resolved, which turns names into slot and column
 * numbers, before eval may index the scope with them. Aggregates are gathered from the tree, reset
 * and fed row by row through accumulate; their eval only reads the running totals. Slots and
 * totals live in the nodes themselves, so whoever shares a node shares that state.
 */
#include "platform/report/Expression.h"

#include "platform/report/ReportError.h"
#include "platform/report/Value.h"

#include <algorithm>

namespace exq::report {

namespace {

// ---- nodes -------------------------------------------------------------------------------

class Literal : public Expr {
public:
    explicit Literal(QVariant v) : v_(std::move(v)) {}
    QVariant eval(const Scope&) const override { return v_; }
    void resolve(const Resolver&) override {}

private:
    QVariant v_;
};

// Reads one column of a dataset's current row. slot_ starts at -1 and indexes the scope unchecked,
// so resolve must have succeeded before eval runs.
class Field : public Expr {
public:
    Field(QString dataset, QString field) : dataset_(std::move(dataset)), field_(std::move(field)) {}
    QVariant eval(const Scope& scope) const override
    {
        const Row* row = scope.rows[size_t(slot_)];
        // A dataset without a current row gives Null. value() also gives Null when the row has
        // fewer cells than the column index, instead of failing.
        return row ? row->value(column_) : QVariant();
    }
    void resolve(const Resolver& r) override
    {
        slot_ = r.datasetSlot(dataset_);
        if (slot_ < 0)
            throw ReportError(
                QStringLiteral("O conjunto de dados \"%1\" não foi informado ao relatório.").arg(dataset_));
        // Columns are numbered within a dataset, so the slot has to be known and valid before this
        // lookup.
        column_ = r.column(slot_, field_);
        if (column_ < 0)
            throw ReportError(
                QStringLiteral("O campo \"%1\" não existe no conjunto de dados \"%2\".").arg(field_, dataset_));
    }
    void collectDatasets(std::vector<int>& out) const override { out.push_back(slot_); }

private:
    QString dataset_, field_;
    int slot_ = -1, column_ = -1;
};

// A name that is no function call, field or reserved word. Its value is read by slot, so the scope
// must hold its variables in the order the resolver numbers them.
class Variable : public Expr {
public:
    explicit Variable(QString name) : name_(std::move(name)) {}
    QVariant eval(const Scope& scope) const override { return scope.variables[size_t(slot_)]; }
    void resolve(const Resolver& r) override
    {
        slot_ = r.variableSlot(name_);
        if (slot_ < 0)
            throw ReportError(QStringLiteral("A variável \"%1\" do relatório não foi informada.").arg(name_));
    }

private:
    QString name_;
    int slot_ = -1;
};

class System : public Expr {
public:
    enum class Kind { Page, TotalPages, Line, Date, Time };
    explicit System(Kind k) : k_(k) {}
    QVariant eval(const Scope& s) const override
    {
        switch (k_) {
        case Kind::Page:
            return s.page;
        case Kind::TotalPages:
            return totalPagesMark();
        case Kind::Line:
            return s.line;
        case Kind::Date:
            // Date and time come out as text, not as date values, so Date + 1 joins strings
            // instead of adding a day. Both read the scope's now, not the clock, so they agree
            // within one scope.
            return s.now.date().toString(QStringLiteral("dd/MM/yyyy"));
        case Kind::Time:
            return s.now.time().toString(QStringLiteral("HH:mm:ss"));
        }
        return {};
    }
    void resolve(const Resolver&) override {}
    bool deferred() const override { return k_ == Kind::TotalPages; }

private:
    Kind k_;
};

class Unary : public Expr {
public:
    Unary(QChar op, ExprPtr a) : op_(op), a_(std::move(a)) {}
    QVariant eval(const Scope& s) const override
    {
        const QVariant v = a_->eval(s);
        if (op_ == QLatin1Char('!'))
            return !toBool(v);
        // Negating Null gives Null, not zero. Integers are negated as integers below, so -3 does
        // not turn into a real.
        if (v.isNull())
            return {};
        if (isInteger(v))
            return -v.toLongLong();
        return -toReal(v);
    }
    void resolve(const Resolver& r) override { a_->resolve(r); }
    void collectAggregates(std::vector<Aggregate*>& out) override { a_->collectAggregates(out); }
    void collectDatasets(std::vector<int>& out) const override { a_->collectDatasets(out); }
    bool deferred() const override { return a_->deferred(); }

private:
    QChar op_;
    ExprPtr a_;
};

class Binary : public Expr {
public:
    Binary(QString op, ExprPtr a, ExprPtr b) : op_(std::move(op)), a_(std::move(a)), b_(std::move(b)) {}
    QVariant eval(const Scope& s) const override
    {
        // The right side of and/or is evaluated only when the left has not settled the result; the
        // remaining operators evaluate both sides first.
        if (op_ == QLatin1String("and"))
            return toBool(a_->eval(s)) && toBool(b_->eval(s));
        if (op_ == QLatin1String("or"))
            return toBool(a_->eval(s)) || toBool(b_->eval(s));
        const QVariant x = a_->eval(s), y = b_->eval(s);
        if (op_ == QLatin1String("="))
            return sameValue(x, y);
        if (op_ == QLatin1String("<>"))
            return !sameValue(x, y);
        if (op_ == QLatin1String("<"))
            return compareValues(x, y) < 0;
        if (op_ == QLatin1String("<="))
            return compareValues(x, y) <= 0;
        if (op_ == QLatin1String(">"))
            return compareValues(x, y) > 0;
        if (op_ == QLatin1String(">="))
            return compareValues(x, y) >= 0;
        // One text operand is enough to make + a join, so 'Lote ' + 7 gives text. The other
        // arithmetic operators have no text case and go on to the numeric paths.
        const bool text = x.typeId() == QMetaType::QString || y.typeId() == QMetaType::QString;
        if (op_ == QLatin1String("+") && text)
            return toText(x) + toText(y);
        // Null does not force real arithmetic: Null + 2 takes the integer path, while 2 + 0.5
        // takes the real one. Two Nulls also count as integers.
        const bool ints = (isInteger(x) || x.isNull()) && (isInteger(y) || y.isNull());
        if (op_ == QLatin1String("+"))
            return ints ? QVariant(toInteger(x) + toInteger(y)) : QVariant(toReal(x) + toReal(y));
        if (op_ == QLatin1String("-"))
            return ints ? QVariant(toInteger(x) - toInteger(y)) : QVariant(toReal(x) - toReal(y));
        if (op_ == QLatin1String("*"))
            return ints ? QVariant(toInteger(x) * toInteger(y)) : QVariant(toReal(x) * toReal(y));
        if (op_ == QLatin1String("/")) {
            // This operator divides as reals even for integers, so 7 / 2 is 3.5 where 7 div 2 is
            // 3. A zero divisor gives Null, not infinity or an error.
            const double d = toReal(y);
            return d == 0 ? QVariant() : QVariant(toReal(x) / d);
        }
        const qlonglong d = toInteger(y);
        // Guards both mod and div, because integer division by zero is undefined in C++. Both
        // truncate toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
        if (d == 0)
            return {};
        if (op_ == QLatin1String("mod"))
            return toInteger(x) % d;
        return toInteger(x) / d; // div
    }
    void resolve(const Resolver& r) override
    {
        a_->resolve(r);
        b_->resolve(r);
    }
    void collectAggregates(std::vector<Aggregate*>& out) override
    {
        a_->collectAggregates(out);
        b_->collectAggregates(out);
    }
    void collectDatasets(std::vector<int>& out) const override
    {
        a_->collectDatasets(out);
        b_->collectDatasets(out);
    }
    bool deferred() const override { return a_->deferred() || b_->deferred(); }

private:
    QString op_;
    ExprPtr a_, b_;
};

// args_ is indexed without a size check, relying on the parser to have enforced three arguments
// for IIF and one for the others. Function names must arrive in upper case, and a name eval does
// not test for is handled as STR.
class Call : public Expr {
public:
    Call(QString fn, std::vector<ExprPtr> args) : fn_(std::move(fn)), args_(std::move(args)) {}
    QVariant eval(const Scope& s) const override
    {
        // Only the chosen branch is evaluated, yet resolve and the collectors visit all the
        // arguments, so an unknown field in the branch not taken still fails at resolve.
        if (fn_ == QLatin1String("IIF"))
            return toBool(args_[0]->eval(s)) ? args_[1]->eval(s) : args_[2]->eval(s);
        const QVariant v = args_[0]->eval(s);
        if (fn_ == QLatin1String("UPPER"))
            return toText(v).toUpper();
        if (fn_ == QLatin1String("LOWER"))
            return toText(v).toLower();
        if (fn_ == QLatin1String("TRIM"))
            return toText(v).trimmed();
        return toText(v); // STR
    }
    void resolve(const Resolver& r) override
    {
        for (auto& a : args_)
            a->resolve(r);
    }
    void collectAggregates(std::vector<Aggregate*>& out) override
    {
        for (auto& a : args_)
            a->collectAggregates(out);
    }
    void collectDatasets(std::vector<int>& out) const override
    {
        for (auto& a : args_)
            a->collectDatasets(out);
    }
    bool deferred() const override
    {
        return std::any_of(args_.begin(), args_.end(), [](const ExprPtr& a) { return a->deferred(); });
    }

private:
    QString fn_;
    std::vector<ExprPtr> args_;
};

// ---- parser ------------------------------------------------------------------------------

class Parser {
public:
    explicit Parser(const QString& text) : t_(text) {}

    ExprPtr parseAll()
    {
        ExprPtr e = parseOr();
        skipSpace();
        // Each level stops at the first token it cannot use, so leftovers surface only here: 1 2
        // is read as 1 and then fails on the 2.
        if (pos_ < t_.size())
            fail(QStringLiteral("texto inesperado"));
        return e;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        // Positions are shown counting from one. The expression text goes in last, so a percent
        // sign followed by a digit in it is not mistaken for a placeholder.
        throw ReportError(
            QStringLiteral("Expressão inválida no relatório (%1, posição %2): %3").arg(what).arg(pos_ + 1).arg(t_));
    }
    void skipSpace()
    {
        while (pos_ < t_.size() && t_[pos_].isSpace())
            ++pos_;
    }
    bool peekWord(const char* word)
    {
        skipSpace();
        const QLatin1String w(word);
        if (t_.mid(pos_, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = pos_ + w.size();
        // The word must end here, so that or is not found at the start of order. The end of the
        // text counts as such an end.
        return end >= t_.size() || !(t_[end].isLetterOrNumber() || t_[end] == QLatin1Char('_'));
    }
    bool takeWord(const char* word)
    {
        if (!peekWord(word))
            return false;
        pos_ += qsizetype(qstrlen(word));
        return true;
    }
    bool take(const char* symbol)
    {
        skipSpace();
        const QLatin1String s(symbol);
        if (!t_.mid(pos_).startsWith(s))
            return false;
        pos_ += s.size();
        return true;
    }

    // Precedence comes from the nesting of these methods: or binds loosest, then and, not, a
    // comparison, + and -, then * / mod div, unary minus and the primaries. So 1 + 2 * 3 = 7 is
    // read as (1 + (2 * 3)) = 7.
    ExprPtr parseOr()
    {
        ExprPtr e = parseAnd();
        while (takeWord("or"))
            e = std::make_shared<Binary>(QStringLiteral("or"), e, parseAnd());
        return e;
    }
    ExprPtr parseAnd()
    {
        ExprPtr e = parseNot();
        while (takeWord("and"))
            e = std::make_shared<Binary>(QStringLiteral("and"), e, parseNot());
        return e;
    }
    ExprPtr parseNot()
    {
        // The operand is a whole comparison, so not a = b means not (a = b). Recursing into
        // parseNot also accepts not not x.
        if (takeWord("not"))
            return std::make_shared<Unary>(QLatin1Char('!'), parseNot());
        return parseCompare();
    }
    ExprPtr parseCompare()
    {
        ExprPtr e = parseAdd();
        // take matches by prefix, so the two-character operators must come first: with < tried
        // before <=, a <= b would leave the = behind. At most one comparison is read, so 1 < 2 < 3
        // leaves < 3 over and is rejected.
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (take(op))
                return std::make_shared<Binary>(QLatin1String(op), e, parseAdd());
        }
        return e;
    }
    ExprPtr parseAdd()
    {
        ExprPtr e = parseMul();
        // Making the result so far the left operand groups to the left: 10 - 3 - 2 is (10 - 3) -
        // 2, which is 5. Recursing on the right side instead would give 9.
        for (;;) {
            if (take("+"))
                e = std::make_shared<Binary>(QStringLiteral("+"), e, parseMul());
            else if (take("-"))
                e = std::make_shared<Binary>(QStringLiteral("-"), e, parseMul());
            else
                return e;
        }
    }
    ExprPtr parseMul()
    {
        ExprPtr e = parseUnary();
        for (;;) {
            if (take("*"))
                e = std::make_shared<Binary>(QStringLiteral("*"), e, parseUnary());
            else if (take("/"))
                e = std::make_shared<Binary>(QStringLiteral("/"), e, parseUnary());
            else if (takeWord("mod"))
                e = std::make_shared<Binary>(QStringLiteral("mod"), e, parseUnary());
            else if (takeWord("div"))
                e = std::make_shared<Binary>(QStringLiteral("div"), e, parseUnary());
            else
                return e;
        }
    }
    ExprPtr parseUnary()
    {
        // Minus binds tighter than multiplication, so -2 * 3 is (-2) * 3, and repeated signs nest.
        if (take("-"))
            return std::make_shared<Unary>(QLatin1Char('-'), parseUnary());
        return parsePrimary();
    }

    QString identifier()
    {
        skipSpace();
        const qsizetype start = pos_;
        while (pos_ < t_.size() && (t_[pos_].isLetterOrNumber() || t_[pos_] == QLatin1Char('_')))
            ++pos_;
        // One # may close a name, as in Page#, and nothing after it is absorbed. When no name
        // stands here the result is empty, and the caller decides what that means.
        if (pos_ < t_.size() && t_[pos_] == QLatin1Char('#'))
            ++pos_;
        return t_.mid(start, pos_ - start);
    }

    ExprPtr parsePrimary()
    {
        skipSpace();
        if (pos_ >= t_.size())
            fail(QStringLiteral("fim inesperado"));
        const QChar c = t_[pos_];
        if (c == QLatin1Char('(')) {
            ++pos_;
            ExprPtr e = parseOr();
            if (!take(")"))
                fail(QStringLiteral("falta \")\""));
            return e;
        }
        if (c == QLatin1Char('\''))
            return std::make_shared<Literal>(stringLiteral());
        if (c.isDigit())
            return number();
        if (!(c.isLetter() || c == QLatin1Char('_')))
            fail(QStringLiteral("caractere inesperado"));
        const QString name = identifier();
        skipSpace();
        // The parenthesis and the dot are tested before the reserved words below, so those words
        // still work as dataset names: Date.Total is a field, while Date alone is the current
        // date.
        if (pos_ < t_.size() && t_[pos_] == QLatin1Char('('))
            return call(name);
        if (pos_ < t_.size() && t_[pos_] == QLatin1Char('.')) {
            ++pos_;
            skipSpace();
            QString field;
            if (pos_ < t_.size() && t_[pos_] == QLatin1Char('"')) {
                // Quotes admit field names that identifier() would cut short, such as "Valor
                // Total". The name runs to the next double quote.
                const qsizetype end = t_.indexOf(QLatin1Char('"'), pos_ + 1);
                if (end < 0)
                    fail(QStringLiteral("falta '\"'"));
                field = t_.mid(pos_ + 1, end - pos_ - 1);
                pos_ = end + 1;
            } else {
                field = identifier();
            }
            if (field.isEmpty())
                fail(QStringLiteral("falta o nome do campo"));
            return std::make_shared<Field>(name, field);
        }
        const QString upper = name.toUpper();
        if (upper == QLatin1String("PAGE#"))
            return std::make_shared<System>(System::Kind::Page);
        if (upper == QLatin1String("TOTALPAGES#"))
            return std::make_shared<System>(System::Kind::TotalPages);
        if (upper == QLatin1String("LINE#"))
            return std::make_shared<System>(System::Kind::Line);
        if (upper == QLatin1String("DATE"))
            return std::make_shared<System>(System::Kind::Date);
        if (upper == QLatin1String("TIME"))
            return std::make_shared<System>(System::Kind::Time);
        if (upper == QLatin1String("TRUE"))
            return std::make_shared<Literal>(true);
        if (upper == QLatin1String("FALSE"))
            return std::make_shared<Literal>(false);
        if (upper == QLatin1String("NULL"))
            return std::make_shared<Literal>(QVariant());
        // Names ending in # belong to the built-in values, so a mistyped one fails while parsing
        // instead of surfacing at resolve as a missing variable.
        if (name.endsWith(QLatin1Char('#')))
            fail(QStringLiteral("nome desconhecido"));
        return std::make_shared<Variable>(name);
    }

    QString stringLiteral()
    {
        QString out;
        ++pos_;
        for (;;) {
            if (pos_ >= t_.size())
                fail(QStringLiteral("texto sem aspa final"));
            if (t_[pos_] == QLatin1Char('\'')) {
                // A doubled quote stands for one quote inside the text, so 'D''Or' gives D'Or; a
                // single one ends it.
                if (pos_ + 1 < t_.size() && t_[pos_ + 1] == QLatin1Char('\'')) {
                    out += QLatin1Char('\'');
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return out;
            }
            out += t_[pos_++];
        }
    }

    ExprPtr number()
    {
        const qsizetype start = pos_;
        while (pos_ < t_.size() && t_[pos_].isDigit())
            ++pos_;
        bool real = false;
        // The point belongs to the number only when a digit follows, so 1.5 is real while 1. stops
        // after the 1. The literal's type matters later, when Binary picks integer or real
        // arithmetic by it.
        if (pos_ + 1 < t_.size() && t_[pos_] == QLatin1Char('.') && t_[pos_ + 1].isDigit()) {
            real = true;
            ++pos_;
            while (pos_ < t_.size() && t_[pos_].isDigit())
                ++pos_;
        }
        const QString digits = t_.mid(start, pos_ - start);
        if (real)
            return std::make_shared<Literal>(digits.toDouble());
        return std::make_shared<Literal>(digits.toLongLong());
    }

    ExprPtr call(const QString& name)
    {
        ++pos_; // "("
        const QString fn = name.toUpper();
        std::vector<ExprPtr> args;
        QString countedDataset;
        skipSpace();
        if (fn == QLatin1String("COUNT")) {
            // COUNT() counts the rows of the enclosing data block, COUNT(Dataset) those of Dataset.
            countedDataset = identifier();
            // For COUNT() the name is empty, which leaves the aggregate's slot at -1. Only a bare
            // name is accepted, so COUNT(A.x) fails here at the dot.
            if (!take(")"))
                fail(QStringLiteral("COUNT recebe só o nome de um conjunto de dados"));
            return std::make_shared<Aggregate>(Aggregate::Fn::Count, nullptr, countedDataset);
        }
        // An immediate closing parenthesis means no arguments. Catching it first lets the count
        // check report SUM(), instead of parseOr failing on the parenthesis.
        if (!take(")")) {
            do
                args.push_back(parseOr());
            while (take(","));
            if (!take(")"))
                fail(QStringLiteral("falta \")\""));
        }
        auto want = [&](size_t n) {
            if (args.size() != n)
                fail(QStringLiteral("%1 recebe %2 argumento(s)").arg(fn).arg(n));
        };
        static const QStringList aggregates{QStringLiteral("SUM"), QStringLiteral("AVG"), QStringLiteral("MIN"),
                                            QStringLiteral("MAX")};
        const qsizetype agg = aggregates.indexOf(fn);
        if (agg >= 0) {
            want(1);
            // Must keep the order of the names in aggregates, since agg indexes both.
            const Aggregate::Fn kinds[] = {Aggregate::Fn::Sum, Aggregate::Fn::Avg, Aggregate::Fn::Min,
                                           Aggregate::Fn::Max};
            return std::make_shared<Aggregate>(kinds[agg], args[0], QString());
        }
        if (fn == QLatin1String("IIF"))
            want(3);
        else if (fn == QLatin1String("UPPER") || fn == QLatin1String("LOWER") || fn == QLatin1String("TRIM") ||
                 fn == QLatin1String("STR"))
            want(1);
        else
            fail(QStringLiteral("função desconhecida %1").arg(name));
        return std::make_shared<Call>(fn, std::move(args));
    }

    // A reference, not a copy: the text must outlive the parser, as it does within
    // parseExpression.
    const QString& t_;
    qsizetype pos_ = 0;
};

} // namespace

// ---- aggregates --------------------------------------------------------------------------

Aggregate::Aggregate(Fn fn, ExprPtr arg, QString countedDataset)
    : fn_(fn), arg_(std::move(arg)), countedDataset_(std::move(countedDataset))
{
}

void Aggregate::resolve(const Resolver& resolver)
{
    if (arg_) {
        arg_->resolve(resolver);
        std::vector<int> used;
        arg_->collectDatasets(used);
        // The first dataset named in the argument feeds the aggregate, so SUM(A.x * B.y) runs over
        // A's rows. An argument without fields leaves the slot as it was.
        if (!used.empty())
            datasetSlot_ = used.front();
    } else if (!countedDataset_.isEmpty()) {
        datasetSlot_ = resolver.datasetSlot(countedDataset_);
        if (datasetSlot_ < 0)
            throw ReportError(
                QStringLiteral("O conjunto de dados \"%1\" não foi informado ao relatório.").arg(countedDataset_));
    }
}

void Aggregate::collectAggregates(std::vector<Aggregate*>& out)
{
    // Adds itself without looking into arg_. The pointer does not own the node, so the expression
    // tree must outlive the list.
    out.push_back(this);
}

void Aggregate::reset()
{
    count_ = 0;
    intSum_ = 0;
    realSum_ = 0;
    // Has to be restored along with the sums: left false, a group of integers following one with
    // reals would be summed as reals.
    allInteger_ = true;
    min_ = max_ = QVariant();
}

void Aggregate::accumulate(const Scope& scope)
{
    if (!arg_) {
        // No argument means COUNT, which counts rows whatever they hold.
        ++count_;
        return;
    }
    const QVariant v = arg_->eval(scope);
    // Nulls leave before the count goes up, so AVG over 10, Null, 20 is 30 / 2 = 15, not 10.
    if (v.isNull())
        return;
    ++count_;
    if (fn_ == Fn::Min) {
        if (min_.isNull() || compareValues(v, min_) < 0)
            min_ = v;
    } else if (fn_ == Fn::Max) {
        if (max_.isNull() || compareValues(v, max_) > 0)
            max_ = v;
    } else if (isInteger(v) && allInteger_) {
        intSum_ += v.toLongLong();
    } else {
        // At the first non-integer the integer sum moves into the real one, and later values,
        // integers included, are added there. For 2, 3, 1.5, 4 the running sum goes 2, 5, 6.5,
        // 10.5.
        if (allInteger_) {
            realSum_ = double(intSum_);
            allInteger_ = false;
        }
        realSum_ += toReal(v);
    }
}

QVariant Aggregate::eval(const Scope&) const
{
    switch (fn_) {
    case Fn::Count:
        return count_;
    case Fn::Sum:
        // With no values fed, SUM gives integer 0, while AVG, MIN and MAX give Null.
        return allInteger_ ? QVariant(intSum_) : QVariant(realSum_);
    case Fn::Avg:
        if (count_ == 0)
            return {};
        return (allInteger_ ? double(intSum_) : realSum_) / double(count_);
    case Fn::Min:
        return min_;
    case Fn::Max:
        return max_;
    }
    return {};
}

ExprPtr parseExpression(const QString& text)
{
    return Parser(text).parseAll();
}

// ---- text templates ----------------------------------------------------------------------

TextTemplate TextTemplate::parse(const QString& text)
{
    TextTemplate t;
    qsizetype pos = 0;
    QString literal;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), pos);
        if (open < 0) {
            literal += text.mid(pos);
            break;
        }
        literal += text.mid(pos, open - pos);
        // The closing bracket outside string literals ends the expression.
        qsizetype i = open + 1;
        // A doubled quote toggles this twice and so leaves it unchanged, which suits the parser's
        // escape. In ['a]b'] the first ] is inside the string and the second one ends the
        // expression.
        bool inString = false;
        for (; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('\''))
                inString = !inString;
            else if (text[i] == QLatin1Char(']') && !inString)
                break;
        }
        if (i >= text.size())
            throw ReportError(QStringLiteral("Texto do relatório com \"[\" sem \"]\": %1").arg(text));
        // The text before the bracket goes in first to keep the printing order. Empty text is
        // dropped, so [A.x][A.y] makes two segments.
        if (!literal.isEmpty())
            t.segments_.push_back({literal, nullptr});
        literal.clear();
        ExprPtr e = parseExpression(text.mid(open + 1, i - open - 1));
        t.segments_.push_back({QString(), e});
        // The same node is held by the segment, so resolving through exprs_ also readies what
        // evaluate reaches through segments_.
        t.exprs_.push_back(e);
        pos = i + 1;
    }
    if (!literal.isEmpty())
        t.segments_.push_back({literal, nullptr});
    return t;
}

void TextTemplate::resolve(const Resolver& resolver)
{
    for (auto& e : exprs_)
        e->resolve(resolver);
}

void TextTemplate::collectAggregates(std::vector<Aggregate*>& out)
{
    for (auto& e : exprs_)
        e->collectAggregates(out);
}

void TextTemplate::collectDatasets(std::vector<int>& out) const
{
    for (auto& e : exprs_)
        e->collectDatasets(out);
}

bool TextTemplate::deferred() const
{
    return std::any_of(exprs_.begin(), exprs_.end(), [](const ExprPtr& e) { return e->deferred(); });
}

QString TextTemplate::evaluate(const Scope& scope, const QString& format) const
{
    if (segments_.size() == 1) {
        const Segment& s = segments_.front();
        return s.expr ? formatValue(s.expr->eval(scope), format) : s.literal;
    }
    QString out;
    // The format applies to each expression's value, not to the literal text around it. A template
    // without segments gives an empty string.
    for (const Segment& s : segments_)
        out += s.expr ? formatValue(s.expr->eval(scope), format) : s.literal;
    return out;
}

} // namespace exq::report
