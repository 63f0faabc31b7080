/*
 * Lets the user filter service orders and sales, runs one query over them and fills a report with
 * its rows and with captions naming the filters. The constructor builds the controls and wires
 * their signals; PrimeiraExibicao then loads the lists, and the providing branches are reloaded at
 * each pick of a coordinator, company or regional. No filter is kept in a field: Filtros gathers
 * the query's values from the controls, and DefineVariaveis reads the same controls again for the
 * captions, so both must see the screen in the same state.
 */
#include "reports_finance/screens/ufrmImpSinteticoDasOS.h"

#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/ListServices.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpSinteticoDasOS)

namespace {

// The caption of a check list: its ticked texts, or `todos` when none or every one is ticked.
QString legenda(const exq::CheckList* lista, const QString& todos)
{
    // Entry 1 of the returned list is the text of the ticked items and entry 2 is "1" when the
    // selection amounts to all. value() gives an empty string for a missing entry, so a shorter
    // list yields an empty caption and not an out-of-range access.
    const QStringList valores = exq::lists::RetornaValoresCheckList(lista, 0);
    return valores.value(2) == QStringLiteral("1") ? todos : valores.value(1);
}

} // namespace

// The widget pointers have no initial value; the builder's calls set them as each field is added.
// Anything that uses a control, such as the height limit, the connections and DefineDatas, must
// therefore come after the chain that creates it.
TfrmImpSinteticoDasOS::TfrmImpSinteticoDasOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpSinteticoDasOS"));
    setWindowTitle(QStringLiteral("Relatório Sintético das OS / Venda"));

    // Two columns: the period and the check lists beside the place lists and options, so that
    // the window fits a small monitor.
    exq::reports::FormularioDeFiltros formulario(this);
    // Both option groups number their items from 0 in display order, and Filtros casts the chosen
    // index straight to an enum. Adding or moving an option here means changing Atendimento or
    // TipoOSVenda in the same way.
    formulario
        .periodoEmGrupo(QStringLiteral("Data da OS/Venda:"), edtDe, "edtDe", QStringLiteral("Do Dia"), edtAte, "edtAte",
                        QStringLiteral("Ao Dia"), true)
        .quadros()
        .marcavel(clbStatusOS, "clbStatusOS", QStringLiteral("Status da OS"))
        .marcavel(clbTipoOS, "clbTipoOS", QStringLiteral("Tipo de OS"))
        .coluna()
        .lista(CmbCoordenador, "CmbCoordenador", QStringLiteral("Coordenador (da filial prestadora):"),
               QStringLiteral("-- TODOS OS COORDENADORES"), 320)
        .lista(CmbEmpresa, "CmbEmpresa", QStringLiteral("Empresa (da filial prestadora):"),
               QStringLiteral("-- TODAS AS EMPRESAS"), 320)
        .lista(CmbRegional, "CmbRegional", QStringLiteral("Regional (da filial prestadora):"),
               QStringLiteral("-- TODAS AS REGIONAIS"), 320)
        .lista(CmbFilialOrigem, "CmbFilialOrigem",
               QStringLiteral("Filial Prestadora (filial onde foi feito o cadastro da OS)"),
               QStringLiteral("-- TODAS AS FILIAIS PRESTADORA"), 320)
        .lista(CmbFilialDestino, "CmbFilialDestino", QStringLiteral("Filial Recebedora"),
               QStringLiteral("-- TODAS AS FILIAIS RECEBEDORA"), 320)
        .marca(cbRecebedora, "cbRecebedora", QStringLiteral("Exibir Prestadora = Recebedora"), true, true)
        .quadros()
        .opcoes(rdgTipoAtendimento, "rdgTipoAtendimento", QStringLiteral("Tipo de Atendimento"),
                {{QStringLiteral("Presencial"), 0}, {QStringLiteral("Por Telefone"), 1}, {QStringLiteral("Ambos"), 2}},
                2)
        .opcoes(rgTipo, "rgTipo", QStringLiteral("Tipo"),
                {{QStringLiteral("Todos"), 0}, {QStringLiteral("OS"), 1}, {QStringLiteral("Venda"), 2}}, 0)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"));
    for (exq::CheckList* lista : {clbStatusOS, clbTipoOS})
        lista->setMaximumHeight(160);
    formulario.Monta();

    // The user's choice of coordinator, company or regional refills the providing branches;
    // the receiving branches never change.
    for (exq::QueryCombo* acima : {CmbCoordenador, CmbEmpresa, CmbRegional})
        connect(acima, &QComboBox::activated, this, [this] { MontaFilialOrigem(); });
    // Registers the two edits as the report's period; Filtros later gets the dates through
    // DataInicial and DataFinal instead of parsing the edits itself.
    DefineDatas(edtDe, edtAte, {exq::reports::LinhaDeDatas::E, false, false});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

// The order matters in one place: coordinator, company and regional are loaded before
// MontaFilialOrigem, which reads their keys to narrow the providing branches.
void TfrmImpSinteticoDasOS::PrimeiraExibicao()
{
    clbStatusOS->Preenche(QStringLiteral("SELECT idStatusOS, nmStatusOS FROM funStatusOS ORDER BY nmStatusOS"), {},
                          QStringLiteral("idStatusOS"), QStringLiteral("nmStatusOS"));
    clbTipoOS->Preenche(QStringLiteral("SELECT idTipoOS, nmTipoOS FROM funTipoOS ORDER BY nmTipoOS"), {},
                        QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"));
    // The name comes from the person's row, but the key kept is idCoordenador, since that is what
    // MontaFilialOrigem compares with the branch's own column.
    CmbCoordenador->Preenche(QStringLiteral("SELECT C.idCoordenador, P.nmPessoa FROM tbgCoordenador C"
                                            " JOIN tbgPessoa P ON C.idPessoaFisica = P.idPessoa ORDER BY P.nmPessoa"),
                             {}, QStringLiteral("idCoordenador"), QStringLiteral("nmPessoa"));
    // COALESCE makes a null flag count as active, so only companies expressly marked as
    // deactivated are left out.
    CmbEmpresa->Preenche(QStringLiteral("SELECT E.idEmpresa, E.nmRazaoSocial FROM tbgEmpresa E"
                                        " WHERE COALESCE(E.flDesativado, 0) = 0 ORDER BY E.nmRazaoSocial"),
                         {}, QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"));
    CmbRegional->Preenche(QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R ORDER BY R.nmRegional"),
                          {}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    // Called directly because activated is emitted only when the user picks an item, not when code
    // fills or changes a combo. With nothing chosen above, it lists every active branch that
    // provides services.
    MontaFilialOrigem();
    // Any active branch can receive an order, so this list does not ask for
    // flFilialPrestadoraServico as the providing one does.
    CmbFilialDestino->Preenche(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F"
                                              " WHERE COALESCE(F.flDesativada, 0) = 0 ORDER BY F.nmFilial"),
                               {}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    edtDe->setFocus();
}

// Builds the query from a fixed base plus one condition for each of the three upper lists that has
// a choice. The conditions are joined by AND, so a branch must match all the choices at once.
void TfrmImpSinteticoDasOS::MontaFilialOrigem()
{
    QString sql = QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F"
                                 " WHERE F.flFilialPrestadoraServico = 1 AND COALESCE(F.flDesativada, 0) = 0");
    exq::db::SqlParams params;
    // Each text is both the column of tbgFilial and, with a colon before it, the name of its
    // parameter. Only these fixed names are written into the SQL; the chosen keys are bound as
    // values.
    const std::pair<const char*, exq::QueryCombo*> acima[] = {
        {"idCoordenador", CmbCoordenador}, {"idEmpresa", CmbEmpresa}, {"idRegional", CmbRegional}};
    // A list without a choice gives a key that converts to 0 and adds nothing. With coordinator 7
    // and regional 3, the text gains "AND F.idCoordenador = :idCoordenador AND F.idRegional =
    // :idRegional", with 7 and 3 bound and no condition on the company.
    for (const auto& [coluna, lista] : acima)
        if (const int chave = lista->Chave().toInt(); chave > 0) {
            const QString nome = QStringLiteral(":") + QLatin1String(coluna);
            sql += QStringLiteral(" AND F.%1 = %2").arg(QLatin1String(coluna), nome);
            params.add(nome, chave);
        }
    // The ordering is joined last because the loop is still adding to the WHERE clause.
    CmbFilialOrigem->Preenche(sql + QStringLiteral(" ORDER BY F.nmFilial"), params, QStringLiteral("idFilial"),
                              QStringLiteral("nmFilial"));
}

// A combo with no usable key yields 0 here, as toInt() does for an empty value. Nothing is checked
// or changed on the way: the struct is a plain copy of the controls at the moment of the call.
exq::reports_finance::FiltrosSinteticoDasOS TfrmImpSinteticoDasOS::Filtros() const
{
    exq::reports_finance::FiltrosSinteticoDasOS f;
    f.de = DataInicial();
    f.ate = DataFinal();
    f.status = exq::lists::ChavesClbLista(clbStatusOS);
    f.tipos = exq::lists::ChavesClbLista(clbTipoOS);
    f.coordenador = CmbCoordenador->Chave().toInt();
    f.empresa = CmbEmpresa->Chave().toInt();
    f.regional = CmbRegional->Chave().toInt();
    f.prestadora = CmbFilialOrigem->Chave().toInt();
    f.recebedora = CmbFilialDestino->Chave().toInt();
    f.prestadoraIgualRecebedora = cbRecebedora->isChecked();
    // The casts do no range check; they rely on each group having an item selected and on its
    // indexes following the enum.
    f.atendimento = static_cast<exq::reports_finance::Atendimento>(rdgTipoAtendimento->ItemIndex());
    f.tipo = static_cast<exq::reports_finance::TipoOSVenda>(rgTipo->ItemIndex());
    return f;
}

QString TfrmImpSinteticoDasOS::TextoStatus() const
{
    return legenda(clbStatusOS, QStringLiteral("TODOS OS STATUS"));
}

QString TfrmImpSinteticoDasOS::TextoTipoOS() const
{
    return legenda(clbTipoOS, QStringLiteral("TODOS OS TIPOS DE OS"));
}

QList<TfrmImpSinteticoDasOS::Consulta> TfrmImpSinteticoDasOS::MontaConsultas()
{
    // The filters are read here, when the query is built, so a change on the screen counts for the
    // next run without any further step.
    return {{QStringLiteral("frxDBDataset1"), QStringLiteral("SinteticoDasOS_MontaQry.sql"),
             exq::reports_finance::ConsultaSinteticoDasOS(Filtros())}};
}

void TfrmImpSinteticoDasOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // Each caption passes through Report::quoted so that the report takes it as literal text and
    // not as an expression to evaluate.
    const auto define = [&](const char* nome, const QString& valor) {
        relatorio.setVariable(QString::fromLatin1(nome), Report::quoted(valor));
    };
    // The combo captions repeat the text on display, so a list left on its "all" entry prints that
    // entry's wording.
    define("Coordenador", QStringLiteral("Coordenador: ") + CmbCoordenador->currentText());
    define("FilialPrestadora", QStringLiteral("Filial Prestadora: ") + CmbFilialOrigem->currentText());
    define("FilialRecebedora", QStringLiteral("Filial Recebedora: ") + CmbFilialDestino->currentText());
    define("Empresa", QStringLiteral("Empresa: ") + CmbEmpresa->currentText());
    define("Regional", QStringLiteral("Regional: ") + CmbRegional->currentText());
    // The period is printed as it stands in the edits, while the query uses the dates obtained
    // from them.
    define("Periodo", QStringLiteral("De:  ") + edtDe->Texto() + QStringLiteral("   até   ") + edtAte->Texto());
    define("Status", QStringLiteral("Status: ") + TextoStatus());
    define("TipoOS", QStringLiteral("Tipos de Os: ") + TextoTipoOS());
}

QList<exq::report::ExportFormat> TfrmImpSinteticoDasOS::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}
