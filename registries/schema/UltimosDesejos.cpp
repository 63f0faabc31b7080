// Last wishes: at most one row per person, what the person wants for their own funeral, and
// when and to whom it was passed on (the service-order screen records that).
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <QStringList>

namespace {

using exq::db::ProcedureCall;

// The order of these names fixes the order of both lists in the INSERT, so a value cannot slip
// into a neighbouring column. Each name serves as the column, as the ":name" placeholder and as
// the "@name" parameter, so a new entry needs a column of the same name in the table.
const QStringList& respostas()
{
    static const QStringList colunas = {QStringLiteral("dsMusica"),    QStringLiteral("dsRoupa"),
                                        QStringLiteral("dsCemiterio"), QStringLiteral("dsPessoaVelorio"),
                                        QStringLiteral("dsPadre"),     QStringLiteral("dsFlores"),
                                        QStringLiteral("dsMensagem"),  QStringLiteral("dsVelorio"),
                                        QStringLiteral("dsOracao"),    QStringLiteral("dsOutros")};
    return colunas;
}

QVariant entrada(ProcedureCall& call, const QString& coluna)
{
    return call.in(QLatin1Char('@') + coluna, QVariant());
}

// A null parameter and one that gives no valid date both become an empty QVariant, so a date that
// cannot be read is written as no date and does not stop the save.
QVariant dataHora(ProcedureCall& call, const QString& coluna)
{
    const QVariant valor = entrada(call, coluna);
    if (exq::db::isNull(valor))
        return {};
    const QDateTime instante = exq::db::asDateTime(valor);
    return instante.isValid() ? QVariant(instante) : QVariant();
}

// Gives 0 for a null key; toInt() also gives 0 for text that is not a number. insere refuses that
// value and altera matches its rows by it.
int idPessoa(ProcedureCall& call)
{
    const QVariant valor = entrada(call, QStringLiteral("idPessoa"));
    return exq::db::isNull(valor) ? 0 : valor.toInt();
}

bool temLinha(ProcedureCall& call, int id)
{
    return call.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgUltimoDesejo WHERE idPessoa = :id"),
                       {{QStringLiteral(":id"), id}})
               .toInt() > 0;
}

// Binds what the INSERT and the UPDATE have in common. dtRegistro is left out because the INSERT
// takes it from fnDataServidor(); altera adds it on its own.
exq::db::SqlParams valores(ProcedureCall& call, int id)
{
    exq::db::SqlParams params;
    params.add(QStringLiteral(":idPessoa"), id);
    params.add(QStringLiteral(":dtAviso"), dataHora(call, QStringLiteral("dtAviso")));
    params.add(QStringLiteral(":nmPessoaAvisada"), entrada(call, QStringLiteral("nmPessoaAvisada")));
    for (const QString& coluna : respostas())
        params.add(QLatin1Char(':') + coluna, entrada(call, coluna));
    return params;
}

// The row of an existing person that has none yet, registered at the server's time.
void insere(ProcedureCall& call)
{
    const int id = idPessoa(call);
    // The comparison comes first, so a key of 0 or less is refused without a query.
    const bool pessoa = id > 0 && call.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgPessoa WHERE idPessoa = :id"),
                                              {{QStringLiteral(":id"), id}})
                                          .toInt() > 0;
    // Both cases would break a constraint of the table: the foreign key for an unknown person, the
    // primary key for a second row. They are answered with -1 before anything is written.
    if (!pessoa || temLinha(call, id)) {
        call.setRetorno(-1);
        return;
    }
    // The text already has the colon before %2 and the join supplies the others, so the list reads
    // ":dsMusica, :dsRoupa, ..." in step with the column names in %1.
    call.exec(QStringLiteral("INSERT INTO tbgUltimoDesejo (idPessoa, dtRegistro, dtAviso, nmPessoaAvisada, %1) "
                             "VALUES (:idPessoa, fnDataServidor(), :dtAviso, :nmPessoaAvisada, :%2)")
                  .arg(respostas().join(QStringLiteral(", ")), respostas().join(QStringLiteral(", :"))),
              valores(call, id));
    call.setRetorno(1);
}

// Writes every parameter: the registry screen sends the stored dates back, the service-order
// screen the notice.
void altera(ProcedureCall& call)
{
    const int id = idPessoa(call);
    // Every column is assigned on each call, so a parameter that arrives null clears what was
    // stored. A caller must send the whole record, dtRegistro included.
    QStringList atribuicoes{QStringLiteral("dtRegistro = :dtRegistro"), QStringLiteral("dtAviso = :dtAviso"),
                            QStringLiteral("nmPessoaAvisada = :nmPessoaAvisada")};
    for (const QString& coluna : respostas())
        atribuicoes << coluna + QStringLiteral(" = :") + coluna;
    exq::db::SqlParams params = valores(call, id);
    params.add(QStringLiteral(":dtRegistro"), dataHora(call, QStringLiteral("dtRegistro")));
    const int linhas = call.exec(QStringLiteral("UPDATE tbgUltimoDesejo SET %1 WHERE idPessoa = :idPessoa")
                                     .arg(atribuicoes.join(QStringLiteral(", "))),
                                 params);
    // No row is looked up beforehand: a person without a row simply matches nothing, and the count
    // of 0 becomes -1.
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// The constant exists for the side effect of its initializer, which registers the table and the
// two procedures during static initialization. The procedures rely on idPessoa being the primary
// key.
const bool registeredUltimosDesejos = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_1850_registries_ultimo_desejo"),
        QStringLiteral("CREATE TABLE tbgUltimoDesejo ("
                       " idPessoa INTEGER PRIMARY KEY REFERENCES tbgPessoa (idPessoa),"
                       " dsMusica TEXT, dsRoupa TEXT, dsCemiterio TEXT, dsPessoaVelorio TEXT, dsPadre TEXT,"
                       " dsFlores TEXT, dsMensagem TEXT, dsVelorio TEXT, dsOracao TEXT, dsOutros TEXT,"
                       " nmPessoaAvisada VARCHAR(100),"
                       " dtRegistro {{DATETIME}},"
                       " dtAviso {{DATETIME}})"),
    });
    exq::db::ProcedureRegistry::add({QStringLiteral("SPItbgUltimoDesejo"), insere});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUtbgUltimoDesejo"), altera});
    return true;
}();

} // namespace
