#pragma once

#include "core/ufrmSimples.h"
#include "platform/db/SqlValue.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace exq {

// A key chosen through a registry lookup, shown as read-only text with a search button
// inside it ("Pesquisar..."). The button opens the registry `classe` as a lookup
// (exq::frames::AbreConsulta); a key handed back becomes the field's key and its text is read
// with `sqlTexto`, a query binding the key as :id and giving one column (the text shown).
// Emptying the text (the frames' clearing) empties the key.
//   LookupField bairro(QStringLiteral("TfrmCadBairro"),
//                      QStringLiteral("SELECT RTRIM(nmBairro) FROM TbgBairro WHERE idBairro = :id"));
class LookupField : public QWidget {
    Q_OBJECT
public:
    LookupField(QString classe, QString sqlTexto, QWidget* parent = nullptr);

    QLineEdit* Texto() const { return texto_; }
    QToolButton* Botao() const { return botao_; }

    // Set before the lookup shows (the screen's public fields); optional.
    std::function<void(TfrmSimples&)> prepara;

    // The key; Null when none.
    QVariant Chave() const { return chave_; }
    // Sets the key and shows its text (empty for Null or a key without a row).
    void setChave(const QVariant& chave);
    // Opens the lookup; true when a key was chosen.
    bool Pesquisa();

Q_SIGNALS:
    void Escolhida(int chave);

private:
    QString classe_;
    QString sqlTexto_;
    QLineEdit* texto_;
    QToolButton* botao_;
    QVariant chave_;
    bool mostrando_ = false;
};

} // namespace exq
