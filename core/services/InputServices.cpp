#include "core/services/InputServices.h"

#include "core/DialogService.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>

namespace {

const QString kDicaPesquisa = QStringLiteral("Pressione Enter para pesquisar...");
constexpr int kLarguraBotao = 25;

// Keeps the search button at the right end of the edit, clicks it on Enter and shows the hint
// while the empty edit has the focus.
class SearchEditFilter final : public QObject {
public:
    SearchEditFilter(QLineEdit* edit, QAbstractButton* button) : QObject(edit), edit_(edit), button_(button) {}

    void place() const
    {
        // A button a layout took back into the edit's parent (a screen that sets the button
        // beside its field) is placed by that layout: the edit's own coordinates would put it
        // elsewhere in the parent, above the field.
        if (button_->parentWidget() != edit_)
            return;
        const QRect area = edit_->contentsRect();
        button_->setGeometry(area.right() + 1 - kLarguraBotao, area.top(), kLarguraBotao, area.height());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != edit_)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (button_ && button_->isEnabled())
                    button_->click();
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            if (edit_->text().isEmpty())
                edit_->setPlaceholderText(kDicaPesquisa);
            break;
        case QEvent::FocusOut:
            if (edit_->placeholderText() == kDicaPesquisa)
                edit_->setPlaceholderText(QString());
            break;
        case QEvent::Resize:
            if (button_)
                place();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit* edit_;
    QPointer<QAbstractButton> button_;
};

} // namespace

QString exq::input::RetornaPastaEspecialDoWindows(int folder)
{
    switch (folder) {
    case CSIDL_LOCAL_APPDATA:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case CSIDL_COMMON_APPDATA: {
        // The last of the shared data folders is the machine-wide one (/usr/share on Linux).
        const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        return folders.isEmpty() ? QString() : folders.last();
    }
    default:
        return {};
    }
}

bool exq::input::SelectDirectory(const QString& Title, const QString& Root, QString& Dir)
{
    const QString chosen = exq::DialogService::current().pickFolder(Title, Root);
    if (chosen.isEmpty() || !QDir(chosen).exists())
        return false;
    Dir = chosen;
    return true;
}

bool exq::input::InputComMascara(const QString& Titulo, const QString& Mensagem, QString& Valor, const QString& Mask)
{
    const auto typed = exq::DialogService::current().input(Titulo, Mensagem, QString(), Mask);
    if (!typed) {
        Valor.clear();
        return false;
    }
    Valor = *typed;
    return !Valor.trimmed().isEmpty();
}

void exq::input::BtnEdit(QLineEdit* Edit, QAbstractButton* Botao)
{
    // A button that sits right after the edit becomes part of it: the edit takes its room.
    if (Botao->parentWidget() == Edit->parentWidget() && Edit->x() + Edit->width() == Botao->x() + 1)
        Edit->resize(Edit->width() + Botao->width(), Edit->height());
    auto* filter = new SearchEditFilter(Edit, Botao);
    Botao->setParent(Edit);
    Botao->setToolTip(QStringLiteral("Pesquisar..."));
    Edit->setTextMargins(0, 0, kLarguraBotao, 0);
    filter->place();
    Botao->show();
    Edit->installEventFilter(filter);
}
