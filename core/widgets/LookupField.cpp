/*
 * Holds an integer key next to the read-only text that stands for it. The button runs Pesquisa,
 * which opens the lookup and hands a chosen key to setChave, and that reads the text from the
 * database. Escolhida follows a lookup choice, not a key set in code. mostrando_ tells the field's
 * own text changes from an outside clearing, which drops the key.
 */
#include "core/widgets/LookupField.h"

#include "core/Local.h"
#include "core/frames/LookupOpener.h"
#include "core/services/InputServices.h"
#include "core/uDM.h"
#include "platform/db/Query.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace exq {

LookupField::LookupField(QString classe, QString sqlTexto, QWidget* parent)
    : QWidget(parent), classe_(std::move(classe)), sqlTexto_(std::move(sqlTexto)), texto_(new QLineEdit(this)),
      botao_(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(texto_);
    texto_->setReadOnly(true);
    botao_->setText(QStringLiteral("..."));
    botao_->setToolTip(QStringLiteral("Pesquisar..."));
    // The button sits inside the edit, as the screens' search fields have it.
    exq::input::BtnEdit(texto_, botao_);
    connect(botao_, &QToolButton::clicked, this, [this] { Pesquisa(); });
    // Read-only stops typing, not clear() or setText() from code, so this still sees the text
    // being emptied.
    connect(texto_, &QLineEdit::textChanged, this, [this](const QString& texto) {
        if (!mostrando_ && texto.isEmpty())
            chave_ = QVariant();
    });
}

void LookupField::setChave(const QVariant& chave)
{
    chave_ = exq::db::isNull(chave) ? QVariant() : QVariant(chave.toInt());
    QString texto;
    if (!chave_.isNull()) {
        exq::db::Query consulta(DM->ADOConnection1, sqlTexto_, {{QStringLiteral(":id"), chave_}});
        if (consulta.next())
            texto = consulta.value(0).toString().trimmed();
    }
    // Without the flag a key with no row would be lost: setChave(7) over a shown text sets an
    // empty one, and the handler would reset chave_. With it, Chave() still answers 7.
    mostrando_ = true;
    texto_->setText(texto);
    mostrando_ = false;
}

bool LookupField::Pesquisa()
{
    const std::optional<int> chave = exq::frames::AbreConsulta(classe_,
                                                               [this](TfrmSimples& tela) {
                                                                   if (prepara)
                                                                       prepara(tela);
                                                               },
                                                               {.posicao = exq::frames::PosicaoDaConsulta(window())});
    if (!chave)
        return false;
    // Set first, so that a slot of Escolhida already reads the new key and text.
    setChave(*chave);
    Q_EMIT Escolhida(*chave);
    return true;
}

} // namespace exq
