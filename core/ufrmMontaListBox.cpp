/*
 * Offers texts for choosing one and hands back its integer key. setLinhas keeps the rows beside a
 * folded copy of each text, and preenche rebuilds the visible list from the two. Typing either
 * rebuilds that list or jumps to an equal row, depending on flFilterQry. The buttons, the
 * double-click and the keys handled here end in Confirma or in a cancel.
 */
#include "core/ufrmMontaListBox.h"

#include "core/Local.h"
#include "core/services/ListServices.h"
#include "core/uClasses.h"
#include "core/widgets/BotoesOkCancelar.h"
#include "platform/db/Fold.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// As the list boxes show their texts: the letters a-z upper-cased, the others as they are.
QString maiusculasAscii(const QString& texto)
{
    QString s = texto;
    for (QChar& c : s) {
        // Only this range moves, by the fixed distance of 32: 'a' (97) becomes 'A' (65), while 'ç'
        // stays as it is.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return s;
}

} // namespace

TfrmMontaListBox::TfrmMontaListBox(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmMontaListBox"));
    setWindowTitle(QStringLiteral("Listagem"));
    resize(420, 460);
    auto* layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    layout->addWidget(lblTitulo);
    layout->addWidget(new QLabel(QStringLiteral("Digite o texto para filtrar o item desejado"), this));
    edtLocaliza = new QLineEdit(this);
    edtLocaliza->setObjectName(QStringLiteral("edtLocaliza"));
    layout->addWidget(edtLocaliza);
    lsbLista = new QListWidget(this);
    lsbLista->setObjectName(QStringLiteral("lsbLista"));
    lsbLista->setUniformItemSizes(true);
    layout->addWidget(lsbLista, 1);
    const exq::BotoesOkCancelar botoes = exq::AdicionaBotoesOkCancelar(this, layout);
    btnOK = botoes.ok;
    btnCancelar = botoes.cancelar;

    // textEdited is emitted for the user's typing but not for setText, so writing the capitals
    // back does not call this again. setText also sends the cursor to the end, hence the saved
    // position.
    connect(edtLocaliza, &QLineEdit::textEdited, this, [this] {
        // The search edit shows what is typed in capitals.
        const int cursor = edtLocaliza->cursorPosition();
        edtLocaliza->setText(edtLocaliza->text().toUpper());
        edtLocaliza->setCursorPosition(cursor);
        edtLocalizaChange();
    });
    connect(lsbLista, &QListWidget::itemDoubleClicked, this, [this] { Confirma(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

void TfrmMontaListBox::setLinhas(QList<exq::lists::ItemEscolhido> linhas)
{
    linhas_ = std::move(linhas);
    dobrados_.clear();
    dobrados_.reserve(linhas_.size());
    // dobrados_ must match linhas_ index for index; folding once here spares refolding the rows at
    // each keystroke.
    for (const auto& linha : std::as_const(linhas_))
        dobrados_.append(exq::db::fold(linha.texto));
    preenche(QString());
}

void TfrmMontaListBox::preenche(const QString& filtro)
{
    const QString procurado = exq::db::fold(filtro);
    lsbLista->setUpdatesEnabled(false);
    // Clearing also drops the selection, so Confirma refuses until a row is selected again.
    lsbLista->clear();
    for (int i = 0; i < linhas_.size(); ++i) {
        if (!procurado.isEmpty() && !dobrados_.at(i).contains(procurado))
            continue;
        auto* item = new QListWidgetItem(maiusculasAscii(linhas_.at(i).texto));
        // After filtering, a row's position no longer matches its index in linhas_, so the key
        // travels on the item: of keys 7 "ANA" and 9 "BIA", the filter "BI" leaves row 0 with key
        // 9.
        item->setData(exq::KeyRole, linhas_.at(i).chave);
        lsbLista->addItem(item);
    }
    lsbLista->setUpdatesEnabled(true);
}

void TfrmMontaListBox::FormShow()
{
    edtLocaliza->setFocus();
}

void TfrmMontaListBox::edtLocalizaChange()
{
    const QString texto = edtLocaliza->text();
    if (flFilterQry) {
        preenche(texto);
        return;
    }
    // The whole text must equal what the row shows, case included. Among equal rows the first is
    // taken, and with no match the selection stays.
    const QList<QListWidgetItem*> iguais = lsbLista->findItems(texto, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (!iguais.isEmpty()) {
        lsbLista->setCurrentItem(iguais.front());
        lsbLista->setFocus();
    }
}

void TfrmMontaListBox::Confirma()
{
    QListWidgetItem* item = lsbLista->currentItem();
    if (!item || !item->isSelected()) {
        Local->MSG_OK(QStringLiteral("Não Foi selecionado Nenhum Item!"), true);
        lsbLista->setFocus();
        return;
    }
    chave_ = item->data(exq::KeyRole).toInt();
    setModalResult(mrOk);
}

bool TfrmMontaListBox::FormKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        setModalResult(mrCancel);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With the focus elsewhere, as on the Cancel button, Enter does not confirm here and goes
        // to the base class.
        if (edtLocaliza->hasFocus() || lsbLista->hasFocus()) {
            Confirma();
            return true;
        }
        break;
    default:
        break;
    }
    return TfrmSimples::FormKeyDown(event);
}
