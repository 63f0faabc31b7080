/*
 * Counts a person's unpaid, undeleted instalments per order in one query and shows them in a
 * single message, staying silent when there are none.
 */
#include "service_orders/screens/ordem/FaturasAbertas.h"

#include "core/Local.h"
#include "core/uDM.h"
#include "platform/db/Query.h"

namespace exq::service_orders {

void AvisaFaturasAbertas(int idPessoa)
{
    // Without a valid key there is nobody to look up, so the database is not asked.
    if (idPessoa <= 0)
        return;
    // The inner join to tbgPessoaFisica leaves out an applicant with no row there.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT OS.cdOS, COUNT(F.idFatura) AS qtdFaturas FROM funOS OS "
                                    "JOIN tbgPessoaFisica PF ON PF.idPessoa = OS.idPessoaSolicitante "
                                    "JOIN funFaturaOS FO ON FO.idOS = OS.idOS "
                                    "JOIN cntFatura F ON F.idFatura = FO.idFatura "
                                    "WHERE OS.idPessoaSolicitante = :p AND F.dtPago IS NULL AND F.flExcluida = 0 "
                                    "GROUP BY OS.cdOS ORDER BY OS.cdOS"),
                     {{QStringLiteral(":p"), idPessoa}});
    QString aviso;
    // Three open instalments on order 812 add one line with 3 and 812.
    while (q.next())
        aviso += QStringLiteral("O Solicitante possui %1 Faturas Abertas da OS %2\r\n")
                     .arg(q.integer(QStringLiteral("qtdFaturas")))
                     .arg(q.integer(QStringLiteral("cdOS")));
    if (!aviso.isEmpty())
        Local->MSG_OK(aviso, false);
}

} // namespace exq::service_orders
