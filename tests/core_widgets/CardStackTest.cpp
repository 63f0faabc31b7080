// The card stack: cards as wide as the visible area less 16 pixels, 16 pixels apart, as tall
// as their wrapped text; clearing from a card's own handler is safe.
#include "core/widgets/CardStack.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Lays out real cards in a shown stack and checks their geometry, then rebuilds the stack from a
// click inside one of its cards. Adding a card or resizing the stack must place every card at
// once, since the tests read positions without running an event loop. Removal has two stages: a
// cleared card leaves the list immediately, but its memory goes only when deferred deletions are
// delivered.
TEST(CardStack, CardsWrapTheirTextAndStack16PixelsApart)
{
    exq::CardStack pilha;
    pilha.setTextIndent(56);
    pilha.resize(420, 300);
    // Shown before cards are added, because a hidden widget gets its resize event only on showing.
    pilha.show();
    const QString curto = QStringLiteral("Urna");
    QString longo;
    for (int i = 0; i < 60; ++i)
        longo += QStringLiteral("cobertura de traslado ");

    exq::Card* a = pilha.addCard(QStringLiteral("Urna"), curto);
    exq::Card* b = pilha.addCard(QStringLiteral("Traslado"), longo);
    exq::Card* c = pilha.addCard(QStringLiteral("Flores"), curto);
    ASSERT_EQ(pilha.cards().size(), 3);

    // Measured on the viewport after the last card, since a vertical scroll bar may take part of
    // the width.
    const int largura = pilha.viewport()->width() - exq::CardStack::kSpacing;
    for (exq::Card* card : {a, b, c}) {
        EXPECT_EQ(card->x(), 0);
        EXPECT_EQ(card->width(), largura);
        EXPECT_GE(card->height(), exq::Card::kTitleHeight + exq::Card::kBottomGap);
        EXPECT_FALSE(card->isHidden());
    }
    EXPECT_EQ(a->y(), 0);
    EXPECT_EQ(b->y(), a->y() + a->height() + 16);
    EXPECT_EQ(c->y(), b->y() + b->height() + 16);
    // Compared in font line heights, so the check holds whatever font the machine has.
    EXPECT_GT(b->height(), a->height() + 3 * b->textLabel()->fontMetrics().height())
        << "a long text wraps into a taller card";
    EXPECT_EQ(a->height(), c->height());
    EXPECT_EQ(b->textLabel()->contentsMargins().left(), 56);
    EXPECT_EQ(b->titleLabel()->text(), QStringLiteral("Traslado"));
    EXPECT_GT(pilha.verticalScrollBar()->maximum(), 0) << "cards beyond the visible area scroll";

    // Narrower: the long text takes more lines, the cards below move down with it.
    const int antes = b->height();
    pilha.resize(260, 300);
    EXPECT_GT(b->height(), antes);
    EXPECT_EQ(b->width(), pilha.viewport()->width() - 16);
    EXPECT_EQ(c->y(), b->y() + b->height() + 16);
}

TEST(CardStack, ExtrasSitBelowTheTextAndClearEmptiesTheStack)
{
    exq::CardStack pilha;
    pilha.resize(400, 300);
    pilha.show();
    auto* link = new QPushButton(QStringLiteral("Desativar mensagem"));
    exq::Card* card = pilha.addCard(QStringLiteral("USUÁRIO:  Ana"), QStringLiteral("Ligar antes"), {link});
    // The same text without a button gives the base height that the extra must add to.
    const int semExtra = pilha.addCard(QStringLiteral("x"), QStringLiteral("Ligar antes"))->height();
    EXPECT_EQ(link->parentWidget(), card);
    EXPECT_GE(card->height(), semExtra + link->sizeHint().height());
    EXPECT_GE(link->y(), card->textLabel()->geometry().bottom());

    // A card's own button rebuilds the stack: the card must outlive its handler.
    QPointer<exq::Card> guardado(card);
    // The click arrives through a child of the card being cleared; deleting that card here would
    // destroy the button while its own signal is still running.
    QObject::connect(link, &QPushButton::clicked, &pilha, [&pilha] {
        pilha.clear();
        pilha.addCard(QStringLiteral("nova"), QStringLiteral("texto"));
    });
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(pilha.cards().size(), 1);
    // The old card may still exist, but it must not take up room.
    EXPECT_EQ(pilha.cards().front()->y(), 0);
    EXPECT_TRUE(guardado.isNull() || guardado->isHidden());
    // Deferred deletions wait for an event loop, which the test lacks, so they are delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guardado.isNull()) << "cleared cards are released";

    pilha.clear();
    EXPECT_TRUE(pilha.cards().isEmpty());
    EXPECT_EQ(pilha.widget()->height(), 0);
}

} // namespace
