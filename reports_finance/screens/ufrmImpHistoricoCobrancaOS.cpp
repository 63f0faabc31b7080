/*
 * Prints the collection notes of a period, narrowed by administrative branch, receiving branch and
 * user. The three lists form a chain: the administrative branch narrows the receiving branches,
 * and both narrow the users, so a change upstream reloads what lies below it. A run checks the
 * order of the dates, then passes the form's choices to ConsultaHistoricoCobranca, which writes
 * the statement.
 */
#include "reports_finance/screens/ufrmImpHistoricoCobrancaOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "reports_finance/Inadimplencia.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpHistoricoCobrancaOS)

TfrmImpHistoricoCobrancaOS::TfrmImpHistoricoCobrancaOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpHistoricoCobrancaOS"));
    setWindowTitle(QStringLiteral("Histórico de Cobrança de OS"));
    exq::reports::FormularioDeFiltros(this)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa"),
               QStringLiteral("-- SEM FILTRO POR FILIAL ADMINISTRATIVA --"), 320)
        .lista(CmbFilialRecebedora, "CmbFilialRecebedora", QStringLiteral("Filial Recebedora"),
               QStringLiteral("-- SEM FILTRO POR FILIAL --"), 320)
        .lista(CmbUsuario, "CmbUsuario", QStringLiteral("Usuário"), QStringLiteral("-- SEM FILTRO POR USUÁRIO --"), 320)
        .periodo(edtDe, "edtDe", QStringLiteral("Do Dia"), edtAte, "edtAte", QStringLiteral("Ao Dia"))
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar"))
        .Monta();

    DefineDatas(edtDe, edtAte, {exq::reports::LinhaDeDatas::D});
    // The activated signal comes only from the user's choice, so refilling a combo in code does
    // not set off the others. The reloads are therefore called by hand, branches before users,
    // because MontaUsuarios reads the branch left selected after the refill.
    connect(cbbFilialAdm, &QComboBox::activated, this, [this] {
        MontaFiliais();
        MontaUsuarios();
    });
    connect(CmbFilialRecebedora, &QComboBox::activated, this, [this] { MontaUsuarios(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpHistoricoCobrancaOS::PrimeiraExibicao()
{
    DatasDeHoje();
    cbbFilialAdm->Preenche(QStringLiteral("SELECT F.idFilialAdministrativa, F.nmFilialAdministrativa"
                                          " FROM tbgFilialAdministrativa F ORDER BY F.nmFilialAdministrativa"),
                           {}, QStringLiteral("idFilialAdministrativa"), QStringLiteral("nmFilialAdministrativa"));
    MontaFiliais();
    MontaUsuarios();
    cbbFilialAdm->setFocus();
}

void TfrmImpHistoricoCobrancaOS::MontaFiliais()
{
    QString sql = QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F");
    exq::db::SqlParams params;
    // A key of 0 means no choice and skips both the condition and its parameter, leaving every
    // branch in the list.
    if (const int adm = cbbFilialAdm->ChaveOuZero()) {
        sql += QStringLiteral(" WHERE F.idFilialAdministrativa = :adm");
        params.add(QStringLiteral(":adm"), adm);
    }
    CmbFilialRecebedora->Preenche(sql + QStringLiteral(" ORDER BY F.nmFilial"), params, QStringLiteral("idFilial"),
                                  QStringLiteral("nmFilial"));
}

// Two independent conditions may follow, so the text ends in WHERE 1 = 1 and each can start with
// AND. The branch comes through an inner join, so a user without one is not listed.
void TfrmImpHistoricoCobrancaOS::MontaUsuarios()
{
    // Inactive users stay: their notes are still in the history.
    QString sql = QStringLiteral("SELECT U.idPessoa, TRIM(U.nmLogin) || ' - ' || TRIM(P.nmPessoa) AS Usuario"
                                 " FROM segUsuario U JOIN tbgPessoa P ON U.idPessoa = P.idPessoa"
                                 " JOIN tbgFilial F ON U.idFilial = F.idFilial WHERE 1 = 1");
    exq::db::SqlParams params;
    if (const int adm = cbbFilialAdm->ChaveOuZero()) {
        sql += QStringLiteral(" AND F.idFilialAdministrativa = :adm");
        params.add(QStringLiteral(":adm"), adm);
    }
    if (const int filial = CmbFilialRecebedora->ChaveOuZero()) {
        sql += QStringLiteral(" AND U.idFilial = :filial");
        params.add(QStringLiteral(":filial"), filial);
    }
    CmbUsuario->Preenche(sql + QStringLiteral(" ORDER BY U.nmLogin"), params, QStringLiteral("idPessoa"),
                         QStringLiteral("Usuario"));
}

bool TfrmImpHistoricoCobrancaOS::ConfereFiltros()
{
    // Equal dates pass, which allows a report of a single day.
    if (DataInicial() > DataFinal()) {
        Recusa(edtDe, QStringLiteral("A data inicial não pode ser maior que a final."), true);
        return false;
    }
    return true;
}

exq::reports::ComandoSql TfrmImpHistoricoCobrancaOS::MontaHistorico() const
{
    // The receiving branch goes before the administrative one, the reverse of the form. All three
    // keys are passed as plain integers, so the compiler would not notice a swap.
    return exq::reports_finance::ConsultaHistoricoCobranca(DataInicial(), DataFinal(),
                                                           CmbFilialRecebedora->ChaveOuZero(),
                                                           cbbFilialAdm->ChaveOuZero(), CmbUsuario->ChaveOuZero());
}

QList<TfrmImpHistoricoCobrancaOS::Consulta> TfrmImpHistoricoCobrancaOS::MontaConsultas()
{
    return {{QStringLiteral("frxDBDataset1_HistoricoCobranca"),
             QStringLiteral("Histórico de Cobrança de OS - qryHistoricoCobranca.sql"), MontaHistorico()}};
}

void TfrmImpHistoricoCobrancaOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // Only the receiving branch and the period are handed to the template; the administrative
    // branch and the user narrow the rows without being passed as variables.
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(CmbFilialRecebedora->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("Período: De  ") + edtDe->Texto() +
                                                                    QStringLiteral(" até ") + edtAte->Texto()));
}
