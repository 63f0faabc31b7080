/*
 * Finds the ceremonies coming up at the user's branch and shows them in a dialog, when there are
 * any. The check takes the branch and the server's date and works in two reads. The component
 * catalog first gives a range of death dates, and the main query then runs with that range bound,
 * so it doesn't work through every order. The range is only a coarse filter: the day count in the
 * main query decides each row. Both reads share one condition on the components, so a change to
 * which components warn reaches both. The check and the statements it depends on are registered
 * during static initialisation.
 */
#include "ceremonial/AlertaCerimonial.h"

#include "ceremonial/screens/ufrmListaOSCerimoniais.h"
#include "core/ChecagensIniciais.h"
#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

namespace exq::ceremonial {

namespace {

// The ceremonial components that warn ahead.
const QString kComponenteQueAvisa = QStringLiteral("C.flCerimonial = 1 AND C.qtdDiasRestanteAviso > 0");

// The widest execution time and lead of the components that warn (see FaixaDeFalecimento).
exq::db::Connection::Statement leituraDaFaixa()
{
    // The second maximum is taken over each component's own difference, not as one maximum minus
    // another. With components of execution 7 and lead 3, and execution 30 and lead 10, the
    // results are 30 and -4 (from 3 - 7), where subtracting the maxima would give 10 - 30 = -20
    // and lose deaths that the first component needs.
    return {QStringLiteral("SELECT MAX(C.qtdTempoExecucao) AS qtMaiorExecucao, "
                           "MAX(C.qtdDiasRestanteAviso - C.qtdTempoExecucao) AS qtMaiorFolga "
                           "FROM vwComponente C WHERE ") +
                kComponenteQueAvisa,
            {}};
}

// The constant exists so that its initialiser runs the registration; its value carries no
// information.
const bool registeredAlertaCerimonial = [] {
    exq::checagens::Registra(exq::checagens::kAlertaCerimonial, VerificaAlertaCerimonial);
    // The server's date and the range of deaths; the alert's rows depend on both.
    exq::checagens::RegistraLeitura(exq::checagens::kAlertaCerimonial, [] {
        return QList<exq::db::Connection::Statement>{TGeral::LeituraDataServidor(), leituraDaFaixa()};
    });
    return true;
}();

} // namespace

std::optional<FaixaFalecimento> FaixaDeFalecimento(exq::db::Connection& db, const QDate& hoje)
{
    // A row needs 0 <= (death + execution - 1) - today <= lead, so the death falls between
    // today - (execution - 1) and today - (execution - 1) + lead; the widest of these over the
    // catalog bounds the deaths read.
    const exq::db::Connection::Statement leitura = leituraDaFaixa();
    exq::db::Query q(db, leitura.sql, leitura.params);
    // An aggregate without GROUP BY returns a row even when no component matches, with both
    // columns null, so the null tests are what detect a catalog without warnings.
    if (!q.next() || q.isNull(QStringLiteral("qtMaiorExecucao")) || q.isNull(QStringLiteral("qtMaiorFolga")))
        return std::nullopt;
    // With maxima of 30 and -4, the range runs from today - 29 to today - 3. The second component
    // needs the early end, and the first, whose ceremony is 6 days after the death, needs the late
    // one.
    return FaixaFalecimento{hoje.addDays(1 - q.integer(QStringLiteral("qtMaiorExecucao"))),
                            hoje.addDays(1 + q.integer(QStringLiteral("qtMaiorFolga")))};
}

QString SqlCerimoniaisProximos(const exq::db::Connection& db)
{
    // Days left until the ceremony: a death 3 days ago with an execution time of 7 gives -3 + 7 -
    // 1 = 3. The same text is used in the column and in both limits, so the number shown is the
    // one tested.
    const QString qtdDias = db.dialect().daysBetween(QStringLiteral(":hoje"), QStringLiteral("R.dtFalecimento")) +
                            QStringLiteral(" + C.qtdTempoExecucao - 1");
    // The branch's orders whose deceased died within the range (R), then the components of
    // their lines, of their lines' sub-components and of the sales tied to them (K).
    return QStringLiteral("WITH R AS (SELECT O.idOS, O.cdOS, P.nmPessoa, PF.dtFalecimento FROM tbgPessoaFisica PF "
                          "JOIN funOS O ON O.idPessoaFalecida = PF.idPessoa "
                          "JOIN tbgPessoa P ON P.idPessoa = PF.idPessoa "
                          "WHERE PF.dtFalecimento BETWEEN :desde AND :ate "
                          "AND (O.idFilialCadastro = :filial OR O.idFilialDestino = :filial)), "
                          "K AS (SELECT CO.idOS, CO.idComponente FROM R JOIN funComponenteOs CO ON CO.idOS = R.idOS "
                          "UNION ALL SELECT CO.idOS, SCO.idSubComponente FROM R "
                          "JOIN funComponenteOs CO ON CO.idOS = R.idOS "
                          "JOIN funSubComponenteOs SCO ON SCO.idComponenteOs = CO.idComponenteOs "
                          "UNION ALL SELECT V.idOS, CV.idComponente FROM R JOIN funVenda V ON V.idOS = R.idOS "
                          "JOIN funComponenteVenda CV ON CV.idVenda = V.idVenda) "
                          "SELECT DISTINCT R.cdOS, R.nmPessoa, C.nmComponente, R.dtFalecimento, ") +
           qtdDias +
           QStringLiteral(" AS QtdDias FROM R JOIN K ON K.idOS = R.idOS "
                          "JOIN vwComponente C ON C.idComponente = K.idComponente WHERE ") +
           kComponenteQueAvisa + QStringLiteral(" AND ") + qtdDias + QStringLiteral(" >= 0 AND ") + qtdDias +
           QStringLiteral(" <= C.qtdDiasRestanteAviso ORDER BY QtdDias, R.cdOS, C.nmComponente");
}

exq::db::SqlParams ParametrosCerimoniaisProximos(int idFilial, const QDate& hoje, const FaixaFalecimento& faixa)
{
    // Each name is bound once although the query repeats :filial and :hoje.
    return {{":filial", idFilial}, {":hoje", hoje}, {":desde", faixa.desde}, {":ate", faixa.ate}};
}

QList<CerimonialProximo> CerimoniaisProximos(exq::db::Connection& db, int idFilial, const QDate& hoje)
{
    QList<CerimonialProximo> linhas;
    const std::optional<FaixaFalecimento> faixa = FaixaDeFalecimento(db, hoje);
    // Without a range no component can warn, so the main query is not run.
    if (!faixa)
        return linhas;
    exq::db::Query q(db, SqlCerimoniaisProximos(db), ParametrosCerimoniaisProximos(idFilial, hoje, *faixa));
    while (q.next()) {
        const int dias = static_cast<int>(q.integer(QStringLiteral("QtdDias")));
        // The ceremony's date is rebuilt from the day count: if today is the 10th and the count is
        // 3, it is the 13th, which matches a death on the 7th plus 7 - 1 days.
        linhas.append({q.text(QStringLiteral("cdOS")), q.text(QStringLiteral("nmPessoa")),
                       q.text(QStringLiteral("nmComponente")), q.date(QStringLiteral("dtFalecimento")),
                       hoje.addDays(dias), dias});
    }
    return linhas;
}

void VerificaAlertaCerimonial()
{
    const QList<CerimonialProximo> linhas =
        CerimoniaisProximos(DM->ADOConnection1, Local->idFilialUsuario, Local->DataServidor().date());
    if (linhas.isEmpty())
        return;
    TfrmListaOsCerimoniais frm;
    // The rows must be handed over before exec(), which doesn't return until the dialog is closed.
    frm.qryLista = linhas;
    frm.exec();
}

} // namespace exq::ceremonial
