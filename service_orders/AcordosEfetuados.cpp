/*
 * Reads the debt agreements made for an order and deletes one of them through a stored procedure.
 * Each reader runs one statement on the caller's connection and copies the columns by name into
 * plain structs, so an alias in the SQL and the name read below it must change together. The
 * idAcordo that MontaAcordos lists is the key the header, the invoices, the count of paid invoices
 * and the deletion take. Nothing is kept between calls. Only ExcluiAcordoOS writes, and it opens
 * its own transaction.
 */
#include "service_orders/AcordosEfetuados.h"

#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

namespace exq::service_orders {

QString CodigoDaOS(db::Connection& conexao, int idOS)
{
    // idOS is the whole filter, so one value is expected. It is trimmed here, and callers can put
    // the code straight into a caption.
    return conexao.scalar(QStringLiteral("SELECT cdOS FROM funOS WHERE idOS = :os"), {{QStringLiteral(":os"), idOS}})
        .toString()
        .trimmed();
}

// The executor may be stored as a person or as an employee, in two separate columns. COALESCE
// takes the person's name first here, while LePropriedadesAcordo takes the employee's first; an
// agreement with both columns filled can therefore show a different name in each. The idAcordo in
// the ORDER BY keeps agreements of the same date and time in a fixed order.
QList<AcordoEfetuado> MontaAcordos(db::Connection& conexao, int idOS)
{
    // Who registered an agreement is joined as the others: an agreement whose author is not a
    // person any more is still listed (and can still be deleted).
    db::Query q(conexao,
                QStringLiteral("SELECT A.idAcordo, A.dtAcordo, A.dsAcordo,"
                               " COALESCE(PE.nmPessoa, FE.nmFuncionario) AS nmPessoaExecutante,"
                               " PC.nmPessoa AS nmPessoaCadastro, COALESCE(SA.dsStatus, 'Ativo') AS dsStatus"
                               " FROM funAcordoOS A"
                               " LEFT JOIN funStatusAcordo SA ON SA.idStatusAcordo = A.idStatusAcordo"
                               " LEFT JOIN tbgPessoa PE ON PE.idPessoa = A.idUsuarioExecutante"
                               " LEFT JOIN dbFolha.folFuncionario FE ON FE.idFuncionario = A.idFuncionarioExecutante"
                               " LEFT JOIN tbgPessoa PC ON PC.idPessoa = A.idUsuario"
                               " WHERE A.idOS = :os ORDER BY A.dtAcordo, A.idAcordo"),
                {{QStringLiteral(":os"), idOS}});
    QList<AcordoEfetuado> acordos;
    while (q.next())
        acordos.append({.idAcordo = static_cast<int>(q.integer(QStringLiteral("idAcordo"))),
                        .dtAcordo = q.dateTime(QStringLiteral("dtAcordo")),
                        .dsAcordo = q.text(QStringLiteral("dsAcordo")),
                        .nmPessoaExecutante = q.text(QStringLiteral("nmPessoaExecutante")),
                        .nmPessoaCadastro = q.text(QStringLiteral("nmPessoaCadastro")),
                        .dsStatus = q.text(QStringLiteral("dsStatus"))});
    return acordos;
}

// Looks the agreement up by its key and takes the first row alone. No row gives nullopt, which
// tells a missing agreement from one whose roles are merely empty. A null discount is read as 0 by
// the COALESCE, so vlDesconto needs no null test.
std::optional<PropriedadesAcordo> LePropriedadesAcordo(db::Connection& conexao, int idAcordo)
{
    // The roles an agreement leaves empty (every agreement this program makes has no GEARE nor
    // superintendent) must not hide its header.
    db::Query q(conexao,
                QStringLiteral("SELECT A.idAcordo, A.dtAcordo, A.dsAcordo,"
                               " COALESCE(FE.nmFuncionario, PE.nmPessoa) AS nmExecutante,"
                               " PGE.nmPessoa AS nmGerente, PGA.nmPessoa AS nmGeare,"
                               " PGS.nmPessoa AS nmSuperintendente, COALESCE(A.vlDesconto, 0) AS vlDesconto"
                               " FROM funAcordoOS A"
                               " LEFT JOIN tbgPessoa PE ON PE.idPessoa = A.idUsuarioExecutante"
                               " LEFT JOIN dbFolha.folFuncionario FE ON FE.idFuncionario = A.idFuncionarioExecutante"
                               " LEFT JOIN tbgPessoa PGE ON PGE.idPessoa = A.idUsuarioGerente"
                               " LEFT JOIN tbgPessoa PGA ON PGA.idPessoa = A.idUsuarioGeare"
                               " LEFT JOIN tbgPessoa PGS ON PGS.idPessoa = A.idUsuarioSuperintendente"
                               " WHERE A.idAcordo = :acordo"),
                {{QStringLiteral(":acordo"), idAcordo}});
    if (!q.next())
        return std::nullopt;
    // Reads from the row q stands on, so it may be used only after next() has succeeded. It trims
    // every text of the header, which MontaAcordos does not do for its list.
    const auto texto = [&q](const char* coluna) { return q.text(QLatin1String(coluna)).trimmed(); };
    return PropriedadesAcordo{.idAcordo = static_cast<int>(q.integer(QStringLiteral("idAcordo"))),
                              .dtAcordo = q.dateTime(QStringLiteral("dtAcordo")),
                              .dsAcordo = texto("dsAcordo"),
                              .nmExecutante = texto("nmExecutante"),
                              .nmGerente = texto("nmGerente"),
                              .nmGeare = texto("nmGeare"),
                              .nmSuperintendente = texto("nmSuperintendente"),
                              .vlDesconto = q.money(QStringLiteral("vlDesconto"))};
}

QList<FaturaDoAcordo> FaturasDoAcordo(db::Connection& conexao, int idAcordo)
{
    // Both tables have a dtVencimento: the agreed one keeps the name and the invoice's own is
    // renamed dtVencimentoOriginal, because the columns are read by name below. The inner join
    // leaves out a link whose invoice does not exist. Cancelled invoices are not filtered: they
    // come with flExcluida set, and the caller decides how to show them.
    db::Query q(conexao,
                QStringLiteral("SELECT F.idFatura, F.cdReferencia, FA.dtVencimento, FA.vlFaturaAcordo,"
                               " F.dtVencimento AS dtVencimentoOriginal, F.vlFatura, F.dtPago, F.vlPago,"
                               " FA.dsJustificativa, F.flExcluida"
                               " FROM cntFatura F JOIN funFaturaAcordoOS FA ON FA.idFatura = F.idFatura"
                               " WHERE FA.idAcordo = :acordo ORDER BY F.cdReferencia, F.idFatura"),
                {{QStringLiteral(":acordo"), idAcordo}});
    QList<FaturaDoAcordo> faturas;
    while (q.next()) {
        FaturaDoAcordo f;
        f.idFatura = static_cast<int>(q.integer(QStringLiteral("idFatura")));
        f.cdReferencia = q.text(QStringLiteral("cdReferencia")).trimmed();
        f.dtVencimento = q.date(QStringLiteral("dtVencimento"));
        f.vlFaturaAcordo = q.money(QStringLiteral("vlFaturaAcordo"));
        f.dtVencimentoOriginal = q.date(QStringLiteral("dtVencimentoOriginal"));
        f.vlFatura = q.money(QStringLiteral("vlFatura"));
        f.dtPago = q.dateTime(QStringLiteral("dtPago"));
        // A null leaves the optional empty, which keeps an unpaid invoice apart from one paid with
        // 0,00.
        if (!q.isNull(QStringLiteral("vlPago")))
            f.vlPago = q.money(QStringLiteral("vlPago"));
        f.dsJustificativa = q.text(QStringLiteral("dsJustificativa"));
        f.flExcluida = q.flag(QStringLiteral("flExcluida"));
        faturas.append(f);
    }
    return faturas;
}

int FaturasPagasDoAcordo(db::Connection& conexao, int idAcordo)
{
    // The test is on vlPago being present, not on its amount, so a payment of 0,00 counts. It
    // matches the rule by which FaturasDoAcordo fills vlPago.
    return conexao
        .scalar(QStringLiteral("SELECT COUNT(F.idFatura) FROM funFaturaAcordoOS FA JOIN cntFatura F"
                               " ON F.idFatura = FA.idFatura WHERE F.vlPago IS NOT NULL AND FA.idAcordo = :acordo"),
                {{QStringLiteral(":acordo"), idAcordo}})
        .toInt();
}

QString ExcluiAcordoOS(db::Connection& conexao, int idOS, int idAcordo, int idPessoa, const QString& nmLogin,
                       const QString& procedimento)
{
    const QString erro = QStringLiteral("ERRO AO EXCLUIR O ACORDO: \n");
    // The transaction is opened inside the try, so a failure to begin, to run the procedure or to
    // commit comes back as text and does not reach the caller as an exception.
    try {
        db::Transaction tx(conexao);
        db::StoredProc sp(conexao, procedimento);
        sp.setParam(QStringLiteral("@idOS"), idOS);
        sp.setParam(QStringLiteral("@idAcordo"), idAcordo);
        sp.setParam(QStringLiteral("@idPessoa"), idPessoa);
        // At most the first 20 characters of the login are sent; a shorter one goes whole.
        sp.setParam(QStringLiteral("@nmLoginConectado"), nmLogin.left(20));
        sp.ExecProc();
        // The answer is read after ExecProc, and only 1 reaches commit(). Every other path returns
        // with tx uncommitted, so whatever the procedure had already done goes with it. An answer
        // of -3, for example, gives the common heading and the history message; an answer of 0 has
        // no case of its own and falls to the default, which shows the number.
        switch (sp.Retorno()) {
        case 1:
            tx.commit();
            return {};
        case -1:
            return erro + QStringLiteral("Não foi possível remover as faturas do acordo.");
        case -2:
            return erro + QStringLiteral("Não foi possível excluir o Acordo.");
        case -3:
            return erro + QStringLiteral("Não foi possível incluir histórico de exclusão na OS.");
        case -4:
            return erro + QStringLiteral("Não foi possível alterar o idAcordo nas faturas.");
        default:
            return erro + QStringLiteral("Resultado inesperado da exclusão: %1.").arg(sp.Retorno());
        }
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what()); // the transaction is undone
    }
}

} // namespace exq::service_orders
