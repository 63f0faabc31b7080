/*
 * Lets the user filter service orders that have no contract and lists them, with their value, in
 * an accounting report. The constructor builds the widgets and connects them, and the first
 * showing fills the lists from the database. A run takes two steps that share members:
 * ColetaFiltros copies the choices out of the widgets, then MontaQRY builds the statement from
 * those copies and the base class's dates. MontaQRY doesn't look at the widgets, so it gives the
 * choices of the last collection.
 */
#include "reports_orders/screens/ufrmImpContabilOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "registries/Public.h"
#include "service_orders/Public.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpContabilOS)

namespace {

// Both lists of the form come from here, so they get the same size limits: at least 220 wide and
// between 110 and 150 high. The parent owns the list, and the name is read as Latin-1, so keep it
// plain ASCII.
exq::CheckList* novaListaContabilOS(const char* nome, QWidget* pai)
{
    auto* lista = new exq::CheckList(pai);
    lista->setObjectName(QString::fromLatin1(nome));
    lista->setMinimumSize(220, 110);
    lista->setMaximumHeight(150);
    return lista;
}

} // namespace

TfrmImpContabilOS::TfrmImpContabilOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpContabilOS"));
    setWindowTitle(QStringLiteral("Relatório Contábil das OS"));

    edtDe = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDe->setObjectName(QStringLiteral("edtDe"));
    edtAte = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtAte->setObjectName(QStringLiteral("edtAte"));
    clbStatusOS = novaListaContabilOS("clbStatusOS", this);
    clbTipoOS = novaListaContabilOS("clbTipoOS", this);
    CmbCoordenador = exq::QueryCombo::DeFiltro("CmbCoordenador", "TODO OS COORDENADORES", 300, this);
    CmbEmpresa = exq::QueryCombo::DeFiltro("CmbEmpresa", "TODAS AS EMPRESAS", 300, this);
    CmbRegional = exq::QueryCombo::DeFiltro("CmbRegional", "-- SEM FILTRO POR REGIONAL --", 300, this);
    CmbFilialOrigem = exq::QueryCombo::DeFiltro("CmbFilialOrigem", "-- SEM FILTRO POR FILIAL PRESTADORA --", 300, this);
    CmbFilialDestino =
        exq::QueryCombo::DeFiltro("CmbFilialDestino", "-- SEM FILTRO POR FILIAL RECEBEDORA --", 300, this);
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    // In a QDialog, Enter typed in another field presses an auto-default button; switching that
    // off keeps Enter in a date from starting the report.
    btnVisualizar->setAutoDefault(false);

    // The chain takes the widget pointers, so every widget must exist before it starts. The calls
    // follow the order of the form, and the two captions given to metades go with the two lists
    // given to the next metades.
    exq::reports::FormularioDeFiltros(this)
        .titulo(QStringLiteral("Data da OS:"))
        .periodo(QStringLiteral("Do Dia"), edtDe, QStringLiteral("Ao Dia"), edtAte)
        .metades(QStringLiteral("Status da OS"), QStringLiteral("Tipo de OS"))
        .metades(clbStatusOS, clbTipoOS)
        .titulo(QStringLiteral("Coordenador (da filial prestadora):"))
        .inteiro(CmbCoordenador)
        .titulo(QStringLiteral("Empresa (da filial prestadora):"))
        .inteiro(CmbEmpresa)
        .titulo(QStringLiteral("Regional (da filial prestadora):"))
        .inteiro(CmbRegional)
        .titulo(QStringLiteral("Filial Prestadora (filial onde foi feito o cadastro da OS)"))
        .inteiro(CmbFilialOrigem)
        .titulo(QStringLiteral("Filial Recebedora"))
        .inteiro(CmbFilialDestino)
        .botao(btnVisualizar)
        .Monta();

    // MontaQRY takes its period from DataInicial() and DataFinal() of the base class, not from the
    // edits, so the base class has to be given the two edits here.
    DefineDatas(edtDe, edtAte, {exq::reports::LinhaDeDatas::D});
    // Coordinator, company and regional narrow the providing branches only: the report reads
    // the branch chosen there.
    for (exq::QueryCombo* acima : {CmbCoordenador, CmbEmpresa, CmbRegional})
        connect(acima, &QComboBox::currentIndexChanged, this, [this] { MontaFiliaisOrigem(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

// The coordinator, company and regional lists are filled before MontaFiliaisOrigem is called,
// because it reads the choice of each of them. Their signals are already connected by now, so an
// index that changes while they are filled rebuilds the branches as well.
void TfrmImpContabilOS::PrimeiraExibicao()
{
    // The dates start empty.
    clbStatusOS->Preenche(QStringLiteral("SELECT idStatusOS, nmStatusOS FROM ") +
                              QLatin1String(exq::registries::kFunStatusOS) + QStringLiteral(" ORDER BY nmStatusOS"),
                          {}, QStringLiteral("idStatusOS"), QStringLiteral("nmStatusOS"));
    // The last two arguments name the key column and the text column, so they must match the names
    // in the SELECT.
    clbTipoOS->Preenche(QStringLiteral("SELECT idTipoOS, nmTipoOS FROM funTipoOS ORDER BY nmTipoOS"), {},
                        QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"));
    // Every coordinator, active or not.
    CmbCoordenador->Preenche(QStringLiteral("SELECT C.idCoordenador, P.nmPessoa FROM tbgCoordenador C"
                                            " JOIN tbgPessoa P ON C.idPessoaFisica = P.idPessoa ORDER BY P.nmPessoa"),
                             {}, QStringLiteral("idCoordenador"), QStringLiteral("nmPessoa"));
    // Unlike the coordinators and the branches, deactivated companies are left out of this list.
    CmbEmpresa->Preenche(QStringLiteral("SELECT E.idEmpresa, E.nmRazaoSocial FROM tbgEmpresa E"
                                        " WHERE E.flDesativado = 0 ORDER BY E.nmRazaoSocial"),
                         {}, QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"));
    CmbRegional->Preenche(QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R ORDER BY R.nmRegional"),
                          {}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    // Called outright, since the branch list must be filled even if filling the lists above
    // changed no index.
    MontaFiliaisOrigem();
    // Receiving branches depend on no other list, so they are read once here and stay the same
    // whatever is chosen above them.
    CmbFilialDestino->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                               QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    edtDe->setFocus();
}

// Runs at the first showing and again at each change of the three lists above the branches. The
// choices add up: with coordinator 7 and regional 3 chosen, only branches that have both keys are
// offered.
void TfrmImpContabilOS::MontaFiliaisOrigem()
{
    // Deactivated branches are listed too: their orders stay in the books.
    exq::reports::ReportFilter filtro;
    filtro.escolha(QStringLiteral("idCoordenador"), CmbCoordenador->ChaveOuZero())
        .escolha(QStringLiteral("idEmpresa"), CmbEmpresa->ChaveOuZero())
        .escolha(QStringLiteral("idRegional"), CmbRegional->ChaveOuZero());
    // The chosen keys travel in c.params and not in the text, so sql and params have to be passed
    // on together.
    const exq::reports::ComandoSql c =
        filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"), QStringLiteral("ORDER BY nmFilial"));
    CmbFilialOrigem->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpContabilOS::btnVisualizarClick()
{
    Visualizar();
}

// Takes a copy of the choices for one run. The ticked entries become lists of keys, and a branch
// list without a choice gives 0.
void TfrmImpContabilOS::ColetaFiltros()
{
    StatusOS = Local->ChavesClbLista(clbStatusOS);
    TipoOS = Local->ChavesClbLista(clbTipoOS);
    origem_ = CmbFilialOrigem->ChaveOuZero();
    destino_ = CmbFilialDestino->ChaveOuZero();
}

exq::reports::ComandoSql TfrmImpContabilOS::MontaQRY() const
{
    // The value is the order's lines (quantity times unit value, less the line's discount), as
    // the order keeps their sum; an order without lines shows none.
    exq::reports::ReportFilter filtro;
    // The contract test takes no value, so its parameter list is empty. It applies to every run,
    // whatever the user chooses.
    filtro.condicao({QStringLiteral("O.idContrato IS NULL"), {}})
        .periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        .chaves(QStringLiteral("O.idStatusOS"), StatusOS)
        .chaves(QStringLiteral("O.idTipoOS"), TipoOS)
        .escolha(QStringLiteral("O.idFilialCadastro"), origem_)
        .escolha(QStringLiteral("O.idFilialDestino"), destino_);
    // The CASE has no ELSE, so an order without component lines gets NULL instead of a sum of 0.
    // Both joins are inner: an order that finds no deceased person or no receiving branch is not
    // listed. Orders of the same date are sorted by idOS, the highest first, which keeps their
    // sequence the same from run to run.
    return filtro.comando(QStringLiteral("SELECT O.cdOS, O.dtOS, P.nmPessoa AS nmFalecido, F.nmFilial AS "
                                         "FilialRecebedora,\n"
                                         "       CASE WHEN EXISTS (SELECT 1 FROM funComponenteOS C WHERE C.idOS = "
                                         "O.idOS) THEN O.vlSomaComponentes END AS vlServicoOS\n"
                                         "FROM ") +
                              QLatin1String(exq::service_orders::kFunOS) +
                              QStringLiteral(" O\n"
                                             "JOIN tbgPessoa P ON O.idPessoaFalecida = P.idPessoa\n"
                                             "JOIN tbgFilial F ON O.idFilialDestino = F.idFilial\n"),
                          QStringLiteral("ORDER BY O.dtOS DESC, O.idOS DESC\n"));
}

// The statement is built at this call, so the filters must have been collected before it.
QList<TfrmImpContabilOS::Consulta> TfrmImpContabilOS::MontaConsultas()
{
    return {{QStringLiteral("Principal"), QStringLiteral("Relatório Contábil das OS - MontaQRY.sql"), MontaQRY()}};
}

QList<exq::report::ExportFormat> TfrmImpContabilOS::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Xlsx};
}

// Only the PDF author is set; the other settings keep the defaults of ExportSettings.
exq::report::ExportSettings TfrmImpContabilOS::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    s.pdfAuthor = QStringLiteral("Exequorio");
    return s;
}
