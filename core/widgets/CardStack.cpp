/*
 * Stacks cards in a scroll area and places them by hand. The method relayout asks each card for
 * its height at the current width, sets its geometry and then sizes the content widget, which
 * gives the scroll range. Adding, clearing and resizing all end there; changing a label's text or
 * adding an extra to an existing card does not, so whoever does that has to call it.
 */
#include "core/widgets/CardStack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace exq {

Card::Card(const QString& title, const QString& text, int textIndent, QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, kBottomGap);
    layout_->setSpacing(0);

    header_ = new QWidget(this);
    header_->setFixedHeight(kTitleHeight);
    headerLayout_ = new QHBoxLayout(header_);
    headerLayout_->setContentsMargins(8, 0, 8, 0);
    title_ = new QLabel(title, header_);
    QFont negrito = title_->font();
    negrito.setBold(true);
    title_->setFont(negrito);
    headerLayout_->addWidget(title_, 1);
    layout_->addWidget(header_);

    text_ = new QLabel(text, this);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Angle brackets in the text show as typed, not as markup.
    text_->setTextFormat(Qt::PlainText);
    text_->setContentsMargins(textIndent, 0, 8, 0);
    layout_->addWidget(text_);
}

void Card::addExtra(QWidget* extra)
{
    extra->setParent(this);
    layout_->addWidget(extra);
}

int Card::heightForWidth(int width) const
{
    return layout_->totalHeightForWidth(width);
}

CardStack::CardStack(QWidget* parent) : QScrollArea(parent), content_(new QWidget)
{
    // Otherwise the scroll area would resize the content itself and override the size relayout
    // gives it.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went would change the viewport's width, and with it the wrapping and the
    // heights.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidget(content_);
}

Card* CardStack::addCard(const QString& title, const QString& text, const QList<QWidget*>& extras)
{
    auto* card = new Card(title, text, textIndent_, content_);
    for (QWidget* extra : extras)
        card->addExtra(extra);
    cards_.append(card);
    // A child added to a parent already on screen stays hidden until shown.
    card->show();
    relayout();
    return card;
}

void CardStack::clear()
{
    for (Card* card : std::as_const(cards_)) {
        card->hide();
        card->deleteLater();
    }
    // Emptied before relayout, so the cards awaiting deletion take up no room.
    cards_.clear();
    relayout();
}

void CardStack::relayout()
{
    const int largura = qMax(0, viewport()->width() - kSpacing);
    int topo = 0;
    for (Card* card : std::as_const(cards_)) {
        const int altura = card->heightForWidth(largura);
        card->setGeometry(0, topo, largura, altura);
        topo += altura + kSpacing;
    }
    // The gap after the last card is taken off: heights 100 and 50 put the tops at 0 and 116, topo
    // ends at 182 and the content is 166 high.
    content_->resize(viewport()->width(), qMax(0, topo - (cards_.isEmpty() ? 0 : kSpacing)));
}

void CardStack::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

} // namespace exq
