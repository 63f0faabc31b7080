#pragma once

#include <QString>

class QFocusEvent;
class QWidget;

// The postal code (CEP) as the screens keep it: "99999-999", hyphen included; a field left
// blank reads as the blank pattern "     -   ".
namespace exq::registries {

// Eight digits with the hyphen in place.
bool CepCompleto(const QString& texto);
// No digit typed (an empty text or the blank pattern).
bool CepEmBranco(const QString& texto);
// What a street may store: a complete CEP other than "00000-000", or none at all.
bool CepAceitoNoLogradouro(const QString& texto);

// The focus left a CEP field for another field of its window: the field is checked then, not
// when the window itself loses the focus (a message box, another window, closing) nor when a
// button (Cancel, close) takes it.
bool SaidaDoCampo(const QFocusEvent& event, const QWidget& campo);

} // namespace exq::registries
