#pragma once

#include <QFrame>
#include <QList>
#include <QScrollArea>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A scrolling column of white cards, each with a title, a word-wrapped text and optional
// widgets below it (links, buttons). Cards are as wide as the visible area less 16 pixels,
// as tall as their wrapped text needs, and 16 pixels apart; they follow every change of width.
namespace exq {

class Card : public QFrame {
    Q_OBJECT
public:
    // Height of the title row and of the empty band that closes the card.
    static constexpr int kTitleHeight = 41;
    static constexpr int kBottomGap = 18;

    Card(const QString& title, const QString& text, int textIndent, QWidget* parent = nullptr);

    // The title row: its label comes first; more widgets may be added to its layout
    // (a date on the right, for instance).
    QWidget* header() const { return header_; }
    QHBoxLayout* headerLayout() const { return headerLayout_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* textLabel() const { return text_; }
    // Adds a widget below the text, at its own height.
    void addExtra(QWidget* extra);

    // The card's height for a width: the title, the wrapped text, the extras and the gap.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

private:
    QWidget* header_;
    QHBoxLayout* headerLayout_;
    QLabel* title_;
    QLabel* text_;
    QVBoxLayout* layout_;
};

class CardStack : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kSpacing = 16;

    explicit CardStack(QWidget* parent = nullptr);

    // Left margin of every new card's text (the title starts at the card's edge).
    void setTextIndent(int pixels) { textIndent_ = pixels; }

    // A new card at the bottom of the column. The stack owns it; extras become its children.
    Card* addCard(const QString& title, const QString& text, const QList<QWidget*>& extras = {});
    // Removes every card. Safe from a handler of a card's own widget: the cards are hidden at
    // once and destroyed when control returns to the event loop.
    void clear();
    const QList<Card*>& cards() const { return cards_; }

    // Places the cards for the current width (run on resize and after every change).
    void relayout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* content_;
    QList<Card*> cards_;
    int textIndent_ = 0;
};

} // namespace exq
