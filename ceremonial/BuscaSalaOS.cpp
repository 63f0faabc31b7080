/*
 * Builds the SQL and bound values for finding wakes, reading their visitors' messages and printing
 * attendance lists; nothing here runs a statement, the caller receives it ready to execute. The
 * searches pick their condition from the chosen search field and then add a common ordering. The
 * wake search and the lookup of a single occupation start from the same column text, so their rows
 * have the same shape. The connection passed to the searches serves only to build the name
 * condition.
 */
#include "ceremonial/BuscaSalaOS.h"

#include "core/frames/BuscaTexto.h"
#include "platform/db/Connection.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/SqlValue.h"

namespace exq::salas {

namespace {

// The order's number as typed; a text that is no number matches no order.
QVariant numeroDaOS(const QString& texto)
{
    // Surrounding spaces are dropped, so " 123 " gives 123, while "12a" or an empty text gives a
    // typed null. Comparing a column with null is never true in SQL, so that search runs normally
    // and returns no rows.
    bool numero = false;
    const qint64 valor = texto.trimmed().toLongLong(&numero);
    return numero ? QVariant(valor) : QVariant(QMetaType::fromType<qint64>());
}

// The text ends in WHERE, so whoever uses it must append a condition, written with the aliases set
// here. The applicant and the contract are left joins because an order may lack them; the inner
// joins on the deceased and the room drop orders without either.
const QString kColunasDaOcupacao =
    QStringLiteral("SELECT OS.idOS, OS.cdOS, OS.dtOS, C.cdContrato, S.nmPessoa AS nmSolicitante, "
                   "F.nmPessoa AS nmFalecido, SA.nnSala, FI.nmFilial, SO.idSalaOS, OS.idPessoaFalecida "
                   "FROM funOS OS "
                   "JOIN tbgPessoa F ON F.idPessoa = OS.idPessoaFalecida "
                   "LEFT JOIN tbgPessoa S ON S.idPessoa = OS.idPessoaSolicitante "
                   "LEFT JOIN cntContrato C ON C.idContrato = OS.idContrato "
                   "JOIN funSalaOS SO ON SO.idOS = OS.idOS "
                   "JOIN funSala SA ON SA.idSala = SO.idSala "
                   "JOIN tbgFilial FI ON FI.idFilial = SA.idFilial "
                   "WHERE ");

} // namespace

exq::reports::ComandoSql BuscaFalecidoSalaOS(exq::db::Connection& conexao, LocalizaFalecidoPor por,
                                             const QString& texto)
{
    exq::reports::ComandoSql c;
    switch (por) {
    case LocalizaFalecidoPor::NumeroOS:
        c.sql = kColunasDaOcupacao + QStringLiteral("OS.cdOS = :cdOS");
        c.params.add(QStringLiteral(":cdOS"), numeroDaOS(texto));
        break;
    case LocalizaFalecidoPor::NomeFalecido: {
        // tbgPessoa is joined twice in this statement, so the alias matters: F is the deceased,
        // while S would search the applicant's name.
        const exq::db::SqlCondition nome =
            exq::db::FoldedSearch::contains(conexao, {.table = QStringLiteral("tbgPessoa"),
                                                      .column = QStringLiteral("nmPessoa"),
                                                      .text = texto,
                                                      .alias = QStringLiteral("F"),
                                                      .parameter = QStringLiteral(":nome")});
        c.sql = kColunasDaOcupacao + nome.sql;
        c.params = nome.params;
        break;
    }
    case LocalizaFalecidoPor::Sala:
        // The room number is cast to text so that part of it can match: "1" finds rooms 1, 10 and
        // 21. Eleven characters hold a 32-bit number with its sign.
        c.sql = kColunasDaOcupacao +
                exq::frames::CondicaoContem(QStringLiteral("CAST(SA.nnSala AS VARCHAR(11))"), QStringLiteral(":sala"));
        c.params.add(QStringLiteral(":sala"), exq::frames::PadraoContem(texto));
        break;
    }
    // The leading space separates this from the condition before it. The two keys settle ties, so
    // orders of the same date and several rooms of one order keep a fixed sequence.
    c.sql += QStringLiteral(" ORDER BY OS.dtOS DESC, OS.idOS DESC, SO.idSalaOS");
    return c;
}

exq::reports::ComandoSql OcupacaoDoFalecido(int idOS, int idFalecido, int idSalaOS)
{
    // All three keys must agree: an occupation combined with another order or another deceased
    // gives no row.
    return {kColunasDaOcupacao + QStringLiteral("OS.idOS = :os AND OS.idPessoaFalecida = :falecido "
                                                "AND SO.idSalaOS = :ocupacao"),
            {{QStringLiteral(":os"), idOS},
             {QStringLiteral(":falecido"), idFalecido},
             {QStringLiteral(":ocupacao"), idSalaOS}}};
}

exq::reports::ComandoSql MensagensDaOcupacao(int idSalaOS)
{
    // Folding puts "José" and "jose" together; the name as written and then the key settle ties,
    // so the order is the same at each reading.
    return {QStringLiteral("SELECT idAutoAtendimento, nmPresente, dsContato, dsMsg FROM funAutoAtendimento "
                           "WHERE idSalaOS = :ocupacao ORDER BY fnFold(nmPresente), nmPresente, idAutoAtendimento"),
            {{QStringLiteral(":ocupacao"), idSalaOS}}};
}

exq::reports::ComandoSql MensagensDaOcupacao(int idSalaOS, const QList<int>& chaves)
{
    // The occupation is still tested beside the keys, so a key that belongs to another wake is
    // left out. Columns and ordering match the overload without keys, which lets a caller treat
    // both results alike.
    return {QStringLiteral("SELECT idAutoAtendimento, nmPresente, dsContato, dsMsg FROM funAutoAtendimento "
                           "WHERE idSalaOS = :ocupacao AND idAutoAtendimento IN (:chaves) "
                           "ORDER BY fnFold(nmPresente), nmPresente, idAutoAtendimento"),
            {{QStringLiteral(":ocupacao"), idSalaOS},
             {QStringLiteral(":chaves"), QVariant::fromValue(exq::db::SqlList::of(chaves))}}};
}

exq::reports::ComandoSql BuscaListaPresenca(exq::db::Connection& conexao, LocalizaPresencaPor por, const QString& texto)
{
    exq::reports::ComandoSql c;
    // This part stops before WHERE because the contract search has to add a join first. Keeping
    // that join out of the other two cases lets them find orders that have no contract.
    c.sql = QStringLiteral("SELECT OS.idOS, OS.cdOS, OS.dtOS, P.nmPessoa FROM funOS OS "
                           "JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaFalecida ");
    switch (por) {
    case LocalizaPresencaPor::NumeroOS:
        c.sql += QStringLiteral("WHERE OS.cdOS = :cdOS");
        c.params.add(QStringLiteral(":cdOS"), numeroDaOS(texto));
        break;
    case LocalizaPresencaPor::NomeFalecido: {
        const exq::db::SqlCondition nome =
            exq::db::FoldedSearch::contains(conexao, {.table = QStringLiteral("tbgPessoa"),
                                                      .column = QStringLiteral("nmPessoa"),
                                                      .text = texto,
                                                      .alias = QStringLiteral("P"),
                                                      .parameter = QStringLiteral(":nome")});
        // Here the deceased is aliased P, not F as in the wake search, and the condition must be
        // built with that alias.
        c.sql += QStringLiteral("WHERE ") + nome.sql;
        c.params = nome.params;
        break;
    }
    case LocalizaPresencaPor::NumeroContrato:
        c.sql += QStringLiteral("JOIN cntContrato C ON C.idContrato = OS.idContrato WHERE C.cdContrato = :contrato");
        // The contract number is compared whole and bound as text, without the conversion to a
        // number that the order's number goes through.
        c.params.add(QStringLiteral(":contrato"), texto.trimmed());
        break;
    }
    c.sql += QStringLiteral(" ORDER BY OS.dtOS DESC, OS.idOS DESC");
    return c;
}

exq::reports::ComandoSql ListaPresenca(int idOS)
{
    // The rows start from the visitors' entries, so an order nobody signed for gives an empty
    // result, without even the deceased's name. Otherwise the order's date and the deceased are
    // repeated on each row.
    return {QStringLiteral("SELECT A.nmPresente, A.dsContato, OS.dtOS, P.nmPessoa FROM funAutoAtendimento A "
                           "JOIN funSalaOS SO ON SO.idSalaOS = A.idSalaOS "
                           "JOIN funOS OS ON OS.idOS = SO.idOS "
                           "JOIN tbgPessoa P ON P.idPessoa = OS.idPessoaFalecida "
                           "WHERE SO.idOS = :os ORDER BY fnFold(A.nmPresente), A.nmPresente, A.idAutoAtendimento"),
            {{QStringLiteral(":os"), idOS}}};
}

} // namespace exq::salas
