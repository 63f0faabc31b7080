/*
 * Lays a translucent grey panel with a centred message box over another window; the constructor
 * builds the nested frames and the other two methods write and read the label's text.
 */
#include "core/ufrmCarregando.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

TfrmCarregando::TfrmCarregando(QWidget* over) : QWidget(over, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmCarregando"));
    // close() deletes the object, so it must be created with new, and a pointer kept by the caller
    // is dead afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowOpacity(220.0 / 255.0);
    // Position and size are copied once, so later moves of the covered window are not followed.
    if (over)
        setGeometry(over->geometry());

    auto* pnlBack = new QFrame(this);
    pnlBack->setObjectName(QStringLiteral("pnlBack"));
    pnlBack->setStyleSheet(QStringLiteral("#pnlBack { background: #808080; }"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pnlBack);

    auto* pnlMsg = new QFrame(pnlBack);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    pnlMsg->setFixedSize(435, 172);
    pnlMsg->setStyleSheet(QStringLiteral("#pnlMsg { background: palette(window); }"));
    auto* center = new QVBoxLayout(pnlBack);
    center->addWidget(pnlMsg, 0, Qt::AlignCenter);

    lblMensagem = new QLabel(pnlMsg);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setAlignment(Qt::AlignCenter);
    lblMensagem->setWordWrap(true);
    auto* inner = new QVBoxLayout(pnlMsg);
    inner->addWidget(lblMensagem);
}

void TfrmCarregando::SetMensagem(const QString& text)
{
    lblMensagem->setText(text);
}

QString TfrmCarregando::Mensagem() const
{
    return lblMensagem->text();
}
