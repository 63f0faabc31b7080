// The wake rooms of each branch (funSala), the rooms orders' wakes occupy (funSalaOS) and the
// visitors' entries of each wake (funAutoAtendimento). The registry screens write the first two
// through the procedures below; the visitors' entries are written by the wake rooms' own
// service, outside the program, and only read here.
#include "ceremonial/SalasVelorio.h"
#include "core/TabelasDaOS.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

namespace {

using exq::db::ProcedureCall;
using namespace exq::salas;

// Absent, null and non-numeric values all come back as 0, which the procedures below treat as "not
// given". A caller can therefore test for a positive number without looking at nulls.
qint64 chaveDe(ProcedureCall& call, const QString& parametro)
{
    const QVariant valor = call.in(parametro, QVariant());
    return exq::db::isNull(valor) ? 0 : valor.toLongLong();
}

// The statement must be a COUNT with one placeholder named :c. A key of 0 or less answers false
// without a query.
bool existe(ProcedureCall& call, const QString& sql, qint64 chave)
{
    return chave > 0 && call.scalar(sql, {{QStringLiteral(":c"), chave}}).toInt() > 0;
}

// --- rooms ---

// Refuses what the room registry must not keep; true when the call was refused. `chave` is the
// room being changed (0 for a new one).
bool recusaSala(ProcedureCall& call, qint64 chave)
{
    // The room number is read with the key's rule: a missing or unreadable one becomes 0 and is
    // refused together with negative numbers.
    const qint64 numero = chaveDe(call, QStringLiteral("@nnSala"));
    if (numero <= 0) {
        exq::db::refuse(call, QString::fromUtf8(kNumeroSalaInvalido));
        return true;
    }
    const qint64 filial = chaveDe(call, QStringLiteral("@idFilial"));
    if (!existe(call, QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE idFilial = :c"), filial)) {
        exq::db::refuse(call, QString::fromUtf8(kInformeFilialSala));
        return true;
    }
    // The length is taken before the write, so a long text gets this message instead of the
    // database's error. The constant has to stay within dsSala's VARCHAR(100).
    if (call.in(QStringLiteral("@dsSala"), QVariant()).toString().size() > kTamanhoDescricaoSala) {
        exq::db::refuse(call,
                        QStringLiteral("A descrição da sala aceita até %1 caracteres!").arg(kTamanhoDescricaoSala));
        return true;
    }
    // The room list of the occupations shows branch, number and description: one number names
    // one room of its branch.
    if (call.scalar(QStringLiteral("SELECT COUNT(*) FROM funSala WHERE idFilial = :f AND nnSala = :n "
                                   "AND idSala <> :c"),
                    {{QStringLiteral(":f"), filial}, {QStringLiteral(":n"), numero}, {QStringLiteral(":c"), chave}})
            .toInt() > 0) {
        // The room being changed is left out of the count. If room 4 is number 2 of branch 1,
        // saving room 4 with number 2 passes, a new room 2 in branch 1 is refused, and a room 2 in
        // branch 5 passes. No lock is taken here: when two stations pass the count together, the
        // unique index uxFunSala_FilialNumero stops the second write.
        exq::db::refuse(call, QString::fromUtf8(kSalaRepetida));
        return true;
    }
    return false;
}

// Meant to run after recusaSala has let the call pass: the number and branch are then positive,
// and a 0 from chaveDe cannot reach the table. An empty description is stored as NULL; one made of
// spaces is kept as typed.
exq::db::SqlParams valoresSala(ProcedureCall& call)
{
    const QString descricao = call.in(QStringLiteral("@dsSala"), QVariant()).toString();
    return {{QStringLiteral(":nnSala"), chaveDe(call, QStringLiteral("@nnSala"))},
            {QStringLiteral(":dsSala"), descricao.isEmpty() ? QVariant() : QVariant(descricao)},
            {QStringLiteral(":idFilial"), chaveDe(call, QStringLiteral("@idFilial"))}};
}

void insereSala(ProcedureCall& call)
{
    // Key 0 stands for a room that does not exist yet, so the repeated number is searched among
    // all rooms.
    if (recusaSala(call, 0))
        return;
    // The output is named without the "@" that the inputs carry; callers must read it as "idSala".
    call.out(QStringLiteral("idSala"),
             call.scalar(QStringLiteral("INSERT INTO funSala (nnSala, dsSala, idFilial) "
                                        "VALUES (:nnSala, :dsSala, :idFilial) RETURNING idSala"),
                         valoresSala(call)));
    call.setRetorno(1);
}

void alteraSala(ProcedureCall& call)
{
    // A missing key becomes 0: the values are still checked, then the UPDATE matches no room and
    // Retorno is -1.
    const qint64 chave = chaveDe(call, QStringLiteral("@idSala"));
    if (recusaSala(call, chave))
        return;
    exq::db::SqlParams params = valoresSala(call);
    // The INSERT shares valoresSala and has no such placeholder, so the key is added here alone.
    params.add(QStringLiteral(":chave"), chave);
    const int linhas = call.exec(QStringLiteral("UPDATE funSala SET nnSala = :nnSala, dsSala = :dsSala, "
                                                "idFilial = :idFilial WHERE idSala = :chave"),
                                 params);
    call.setRetorno(linhas > 0 ? 1 : -1);
}

void excluiSala(ProcedureCall& call)
{
    const qint64 chave = chaveDe(call, QStringLiteral("@idSala"));
    // A room that held wakes keeps them: the occupations and their visitors' entries name it.
    if (existe(call, QStringLiteral("SELECT COUNT(*) FROM funSalaOS WHERE idSala = :c"), chave)) {
        // The foreign key of funSalaOS would stop this delete too, but with a database error
        // instead of a sentence for the user.
        exq::db::refuse(call, QStringLiteral("A sala possui ocupações e não pode ser excluída!"));
        return;
    }
    // An unknown or missing key passes the check above, as it has no occupations, and ends here
    // with no row deleted and Retorno -1.
    const int linhas =
        call.exec(QStringLiteral("DELETE FROM funSala WHERE idSala = :c"), {{QStringLiteral(":c"), chave}});
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// --- occupations ---

bool recusaOcupacao(ProcedureCall& call)
{
    // The checks go room, order, date, and the first failure is the message shown. The insert and
    // the change of an occupation both pass through here before anything is written.
    if (!existe(call, QStringLiteral("SELECT COUNT(*) FROM funSala WHERE idSala = :c"),
                chaveDe(call, QStringLiteral("@idSala")))) {
        exq::db::refuse(call, QString::fromUtf8(kInformeSala));
        return true;
    }
    // funSalaOS has no foreign key on idOS, so this check is what keeps an occupation from naming
    // an order that does not exist.
    if (!existe(call, QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS = :c"),
                chaveDe(call, QStringLiteral("@idOS")))) {
        exq::db::refuse(call, QString::fromUtf8(kInformeOS));
        return true;
    }
    // The wake's date is mandatory in the table; a missing or unreadable one is refused here,
    // before momento would turn it into NULL and the write would fail.
    if (!exq::db::asDateTime(call.in(QStringLiteral("@dtVelorio"), QVariant())).isValid()) {
        exq::db::refuse(call, QString::fromUtf8(kInformeData));
        return true;
    }
    return false;
}

// A date bound as the stored timestamp, so that dates and timestamps compare alike.
QVariant momento(ProcedureCall& call, const QString& parametro)
{
    const QDateTime valor = exq::db::asDateTime(call.in(parametro, QVariant()));
    // An invalid date becomes NULL. For dtDesocupada, which is not checked before, this means a
    // missing or unreadable value leaves the room without a vacated date.
    return valor.isValid() ? QVariant(valor) : QVariant();
}

// Shared by the insert and the update, after recusaOcupacao has made sure that room, order and
// wake date are present; dtDesocupada alone may be NULL.
exq::db::SqlParams valoresOcupacao(ProcedureCall& call)
{
    return {{QStringLiteral(":idSala"), chaveDe(call, QStringLiteral("@idSala"))},
            {QStringLiteral(":idOS"), chaveDe(call, QStringLiteral("@idOS"))},
            {QStringLiteral(":dtVelorio"), momento(call, QStringLiteral("@dtVelorio"))},
            {QStringLiteral(":dtDesocupada"), momento(call, QStringLiteral("@dtDesocupada"))}};
}

void insereOcupacao(ProcedureCall& call)
{
    if (recusaOcupacao(call))
        return;
    // As with the rooms, the new key comes from RETURNING and goes out under a name without "@".
    call.out(QStringLiteral("idSalaOS"),
             call.scalar(QStringLiteral("INSERT INTO funSalaOS (idSala, idOS, dtVelorio, dtDesocupada) "
                                        "VALUES (:idSala, :idOS, :dtVelorio, :dtDesocupada) RETURNING idSalaOS"),
                         valoresOcupacao(call)));
    call.setRetorno(1);
}

void alteraOcupacao(ProcedureCall& call)
{
    if (recusaOcupacao(call))
        return;
    exq::db::SqlParams params = valoresOcupacao(call);
    // The occupation's own key is not checked beforehand: a missing one is bound as 0, matches no
    // row and gives -1.
    params.add(QStringLiteral(":chave"), chaveDe(call, QStringLiteral("@idSalaOS")));
    const int linhas = call.exec(QStringLiteral("UPDATE funSalaOS SET idSala = :idSala, idOS = :idOS, "
                                                "dtVelorio = :dtVelorio, dtDesocupada = :dtDesocupada "
                                                "WHERE idSalaOS = :chave"),
                                 params);
    // A change that matched no row, such as an occupation deleted at another station, is told by
    // -1 and not by a message.
    call.setRetorno(linhas > 0 ? 1 : -1);
}

void excluiOcupacao(ProcedureCall& call)
{
    const qint64 chave = chaveDe(call, QStringLiteral("@idSalaOS"));
    // The visitors' entries of a wake are the family's: none is left without its wake.
    if (existe(call, QStringLiteral("SELECT COUNT(*) FROM funAutoAtendimento WHERE idSalaOS = :c"), chave)) {
        // Deleting the entries first would let the row go, but they would be lost; the user is
        // told why the occupation stays.
        exq::db::refuse(call, QStringLiteral("A ocupação possui mensagens de visitantes e não pode ser excluída!"));
        return;
    }
    const int linhas =
        call.exec(QStringLiteral("DELETE FROM funSalaOS WHERE idSalaOS = :c"), {{QStringLiteral(":c"), chave}});
    // A second delete of the same occupation finds no row and returns -1.
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// Runs during static initialisation; the value itself carries no information.
const bool registeredSalasVelorio = [] {
    // The tables are created parent first, because each REFERENCES needs its target: funSala, then
    // funSalaOS, then funAutoAtendimento. A change to this order would break the step on Postgres.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1110_ceremonial_salas_velorio"),
        QStringLiteral("CREATE TABLE funSala ("
                       " idSala {{ID}},"
                       " nnSala INTEGER NOT NULL,"
                       " dsSala VARCHAR(100),"
                       " idFilial INTEGER NOT NULL REFERENCES tbgFilial (idFilial));"
                       "CREATE UNIQUE INDEX uxFunSala_FilialNumero ON funSala (idFilial, nnSala);"
                       "CREATE TABLE funSalaOS ("
                       " idSalaOS {{ID}},"
                       " idSala INTEGER NOT NULL REFERENCES funSala (idSala),"
                       " idOS INTEGER NOT NULL,"
                       " dtVelorio {{DATETIME}} NOT NULL,"
                       " dtDesocupada {{DATETIME}});"
                       "CREATE INDEX ixFunSalaOS_OS ON funSalaOS (idOS, idSalaOS);"
                       "CREATE INDEX ixFunSalaOS_Sala ON funSalaOS (idSala, dtVelorio);"
                       "CREATE INDEX ixFunSalaOS_Velorio ON funSalaOS (dtVelorio, idSalaOS);"
                       // Written from outside the program: the visitor's name, contact and
                       // message, tied to the wake's occupation.
                       "CREATE TABLE funAutoAtendimento ("
                       " idAutoAtendimento {{ID}},"
                       " idSalaOS INTEGER NOT NULL REFERENCES funSalaOS (idSalaOS),"
                       " nmPresente VARCHAR(100),"
                       " dsContato VARCHAR(100),"
                       " dsMsg TEXT);"
                       "CREATE INDEX ixFunAutoAtendimento_SalaOS ON funAutoAtendimento (idSalaOS, idAutoAtendimento)"),
    });
    // The names come from constants of the shared header, so a caller using the same constant
    // cannot drift from the name registered here.
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunSala), insereSala});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPUfunSala), alteraSala});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPDfunSala), excluiSala});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunSalaOS), insereOcupacao});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPUfunSalaOS), alteraOcupacao});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPDfunSalaOS), excluiOcupacao});
    // An order's wakes go with it, and the visitors' entries with their wake.
    exq::ordens::RegistraTabelaDaOS(QString::fromLatin1(kFunSalaOS));
    // The entries have no idOS column, so the registration gives the path to the order:
    // funAutoAtendimento.idSalaOS matches funSalaOS.idSalaOS. For order 50 with occupation 8, its
    // entries are those with idSalaOS 8. Without this path they would keep pointing to the
    // occupation, and their foreign key would stop its removal.
    exq::ordens::RegistraTabelaDaOS({.tabela = QString::fromLatin1(kFunAutoAtendimento),
                                     .coluna = QStringLiteral("idSalaOS"),
                                     .origem = QString::fromLatin1(kFunSalaOS),
                                     .chaveOrigem = QStringLiteral("idSalaOS")});
    return true;
}();

} // namespace
