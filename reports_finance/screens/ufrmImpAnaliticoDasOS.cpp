/*
 * Builds the filter form of an analytical report on orders and sales, and supplies its query,
 * variables and export formats. The administrative branch, branch and user lists are filled in
 * that order, because each narrowed query reads the keys of the lists before it. Filtros gathers
 * the current choices and MontaConsultas passes them to the query builder, whereas DefineVariaveis
 * reads the texts on screen. The lists are first filled at the first showing, not in the
 * constructor.
 */
#include "reports_finance/screens/ufrmImpAnaliticoDasOS.h"

#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpAnaliticoDasOS)

TfrmImpAnaliticoDasOS::TfrmImpAnaliticoDasOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpAnaliticoDasOS"));
    setWindowTitle(QStringLiteral("Analítico das OS/Venda"));

    exq::reports::FormularioDeFiltros(this)
        .periodoEmGrupo(QStringLiteral("Data das OS/Venda"), edtOSDe, "edtOSDe", QStringLiteral("Do Dia"), edtOSAte,
                        "edtOSAte", QStringLiteral("Ao Dia"), true)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa"),
               QStringLiteral("-- SEM FILTRO POR FILIAL ADM"), 320)
        .lista(CmbFilial, "CmbFilial", QStringLiteral("Filial "), QStringLiteral("-- SEM FILTRO POR FILIAL"), 320)
        .lista(cmbUsuario, "cmbUsuario", QStringLiteral("Usuário:"), QStringLiteral("-- SEM FILTRO POR USUARIO"), 320)
        .quadros()
        .opcoes(rdgTipoAtendimento, "rdgTipoAtendimento", QStringLiteral("Tipo de Atendimento"),
                {{QStringLiteral("Presencial"), 0}, {QStringLiteral("Por Telefone"), 1}, {QStringLiteral("Ambos"), 2}},
                2)
        .opcoes(rgTipo, "rgTipo", QStringLiteral("Tipo"),
                {{QStringLiteral("Todos"), 0}, {QStringLiteral("OS"), 1}, {QStringLiteral("Venda"), 2}}, 0)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    // The administrative branch narrows the branches and the users, the branch the users.
    connect(cbbFilialAdm, &QComboBox::activated, this, [this] {
        // The branches must be refilled first: MontaUsuario reads the branch key, and in the
        // opposite order it would filter by the branch chosen under the previous administrative
        // branch.
        MontaFilial();
        MontaUsuario();
    });
    // Qt emits activated only for the user's own choice, so a refill by MontaFilial does not start
    // this handler; that is why the one above calls MontaUsuario itself.
    connect(CmbFilial, &QComboBox::activated, this, [this] { MontaUsuario(); });
    DefineDatas(edtOSDe, edtOSAte, {exq::reports::LinhaDeDatas::E, false, false});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpAnaliticoDasOS::PrimeiraExibicao()
{
    cbbFilialAdm->Preenche(QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa"
                                          " FROM tbgFilialAdministrativa ORDER BY nmFilialAdministrativa"),
                           {}, QStringLiteral("idFilialAdministrativa"), QStringLiteral("nmFilialAdministrativa"));
    MontaFilial();
    MontaUsuario();
    edtOSDe->setFocus();
}

void TfrmImpAnaliticoDasOS::MontaFilial()
{
    QString sql = QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F");
    exq::db::SqlParams params;
    // A key of 0, which toInt also gives for a null key, adds no condition, so every branch is
    // listed. The condition can open with WHERE because it is the only one in this query.
    if (const int adm = cbbFilialAdm->Chave().toInt(); adm > 0) {
        sql += QStringLiteral(" WHERE F.idFilialAdministrativa = :adm");
        params.add(QStringLiteral(":adm"), adm);
    }
    CmbFilial->Preenche(sql + QStringLiteral(" ORDER BY F.nmFilial"), params, QStringLiteral("idFilial"),
                        QStringLiteral("nmFilial"));
}

void TfrmImpAnaliticoDasOS::MontaUsuario()
{
    // Login and name are joined into one text: "caixa1" and "Caixa Central" read "caixa1 - Caixa
    // Central". Users with an inactivation date are left out, as are those without a matching
    // person or branch.
    QString sql =
        QStringLiteral("SELECT U.idPessoa, U.nmLogin || ' - ' || P.nmPessoa AS nmUsuario FROM segUsuario U"
                       " JOIN tbgPessoa P ON U.idPessoa = P.idPessoa JOIN tbgFilial F ON U.idFilial = F.idFilial"
                       " WHERE U.dtInativo IS NULL");
    exq::db::SqlParams params;
    // Both filters apply when both are chosen: branch 7 under administrative branch 2 adds "AND
    // U.idFilial = :filial AND F.idFilialAdministrativa = :adm", bound to 7 and 2.
    if (const int filial = CmbFilial->Chave().toInt(); filial > 0) {
        sql += QStringLiteral(" AND U.idFilial = :filial");
        params.add(QStringLiteral(":filial"), filial);
    }
    if (const int adm = cbbFilialAdm->Chave().toInt(); adm > 0) {
        sql += QStringLiteral(" AND F.idFilialAdministrativa = :adm");
        params.add(QStringLiteral(":adm"), adm);
    }
    cmbUsuario->Preenche(sql + QStringLiteral(" ORDER BY U.nmLogin"), params, QStringLiteral("idPessoa"),
                         QStringLiteral("nmUsuario"));
}

exq::reports_finance::FiltrosAnaliticoDasOS TfrmImpAnaliticoDasOS::Filtros() const
{
    exq::reports_finance::FiltrosAnaliticoDasOS f;
    f.de = DataInicial();
    f.ate = DataFinal();
    f.filialAdministrativa = cbbFilialAdm->Chave().toInt();
    f.filial = CmbFilial->Chave().toInt();
    f.usuario = cmbUsuario->Chave().toInt();
    // The chosen item's index is cast straight to the enum, so the options in the constructor and
    // the enum's values must change together; "Por Telefone", for one, is listed with 1.
    f.atendimento = static_cast<exq::reports_finance::Atendimento>(rdgTipoAtendimento->ItemIndex());
    f.tipo = static_cast<exq::reports_finance::TipoOSVenda>(rgTipo->ItemIndex());
    return f;
}

QList<TfrmImpAnaliticoDasOS::Consulta> TfrmImpAnaliticoDasOS::MontaConsultas()
{
    // The filters are read when the query is built, so changes made on the form since the last run
    // are included.
    return {{QStringLiteral("frxDBDataset1"), QString(), exq::reports_finance::ConsultaAnaliticoDasOS(Filtros())}};
}

void TfrmImpAnaliticoDasOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(CmbFilial->currentText()));
    // The period is put together from the fields' own text, not from the date values that go into
    // the filters.
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("De:  ") + edtOSDe->Texto() +
                                                                    QStringLiteral("   até   ") + edtOSAte->Texto()));
    // After the frame's value: the report reads the user filter's caption here.
    relatorio.setVariable(QStringLiteral("Usuario"),
                          Report::quoted(QStringLiteral("Usuário: ") + cmbUsuario->currentText()));
}

QList<exq::report::ExportFormat> TfrmImpAnaliticoDasOS::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Jpeg};
}
