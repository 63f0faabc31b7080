#pragma once

// A change of the payment of one instalment of an order or of a sale, made from two desks at
// once: each checks what it relies on and writes in one transaction, under the locks of
// TravaParcela, so that the second waits for the first and then sees its result.
#include "platform/db/DbError.h"
#include "platform/db/Money.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace exq::db {
class Connection;
}

namespace exq::service_orders {

// What two desks changing the payment of one invoice wait for, taken inside the caller's
// transaction: on PostgreSQL the row of its order or sale (the rules on its other instalments,
// "the last paid one" and "none open before it", read them) and then the invoice's own row.
// SQLite's transactions hold the writer lock from their begin.
void TravaParcela(db::Connection& conexao, int idFatura);

// The instalment changed at another desk since the list was read: settled, reversed, removed,
// moved or repriced. The text is the one the user reads.
class ParcelaAlterada : public db::DbError {
public:
    ParcelaAlterada();
};

inline constexpr const char* kParcelaAlterada = "A parcela foi alterada por outro usuário; a lista foi atualizada.";
inline constexpr const char* kAnterioresAbertas = "Não é possível baixar faturas deixando anteriores abertas";

// One open instalment settled on a chosen moment in the name of a chosen user ("Baixa
// Retroativa"), with the values the list showed.
struct BaixaRetroativaDaParcela {
    int idFatura = 0;
    bool venda = false;  // an instalment of a sale, else of an order
    qint64 idOrigem = 0; // the order's idOS or the sale's idVenda
    Money vlFatura;      // as listed: another value is a change
    QDateTime momento;   // the payment's moment
    int idPessoaBaixa = 0;
    QVariant idFilialBaixa;
    QString nmLogin; // the author of the change
};

enum class ResultadoBaixaRetroativa {
    Baixada,
    Alterada,       // no longer open, live, of its order or sale, or of the listed value
    AnteriorAberta, // an older instalment of its order or sale is open (reversed meanwhile)
};

// Settles the invoice and its lines (each line at its plan service's current value) in one
// transaction of its own; nothing is written unless Baixada. A refusal of a procedure or a
// database error throws DbError, with nothing written.
ResultadoBaixaRetroativa BaixaParcelaRetroativa(db::Connection& conexao, const BaixaRetroativaDaParcela& baixa);

} // namespace exq::service_orders
