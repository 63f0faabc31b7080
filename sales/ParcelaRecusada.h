#pragma once

// A new instalment refused at its write: what the screen read before its dialog (the sale's
// instalments and total, a redemption's references) is no longer so, or nothing is left to lay
// out. The write checks again under the owner's row lock, so of two workstations on one sale or
// redemption the second is refused here and nothing of it is stored. The text is the message
// for the user as it stands; the screen shows it and reads its list again.

#include "platform/db/DbError.h"

#include <QString>

namespace exq::sales {

class ParcelaRecusada : public db::DbError {
public:
    using db::DbError::DbError;
};

// Another workstation changed the instalments since they were listed.
inline const QString kMsgParcelaAlterada =
    QStringLiteral("A parcela foi alterada por outro usuário; a lista foi atualizada.");

} // namespace exq::sales
