/*
 * Builds the filter window of the ceremonialists' commission report and turns its choices into
 * statements, variables and page visibility. The ticked regionals decide which branches can be
 * ticked, while the component and ceremonialist lists stand apart from them. ColetaFiltros copies
 * the period and the ticked keys into filtro_, which MontaConsultas and DefineVariaveis read, so
 * it has to run before both. The three summary boxes are not part of filtro_: MontaConsultas and
 * OcultaPaginas each read them directly and must agree on which box belongs to which dataset and
 * page.
 */
#include "commissions/screens/ufrmImpComissaoCerimonialista.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/ListServices.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

EXQ_REGISTER_SCREEN(TfrmImpComissaoCerimonialista)

namespace {

using exq::reports::ComandoSql;

} // namespace

TfrmImpComissaoCerimonialista::TfrmImpComissaoCerimonialista(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpComissaoCerimonialista"));
    setWindowTitle(QStringLiteral("Premiação Cerimonial"));

    // The builder creates the lists and boxes and stores them in the members given to it, so the
    // connections further down can use them. Each list comes before its mark-all box, because that
    // box is handed the list it governs.
    exq::reports::FormularioDeFiltros formulario(this);
    const QSize quadro(220, 220);
    formulario.quadros(0, true)
        .marcavel(clbRegionais, "clbRegionais", QStringLiteral("REGIONAL"), quadro)
        .marcaTodos(chbMarcaTodasRegionais, "chbMarcaTodasRegionais", QStringLiteral("Marca Todas"), clbRegionais)
        .marcavel(clbFiliais, "clbFiliais", QStringLiteral("FILIAL"), quadro)
        .marcaTodos(chbMarcaTodasFiliais, "chbMarcaTodasFiliais", QStringLiteral("Marca todas"), clbFiliais)
        .marcavel(clbComponente, "clbComponente", QStringLiteral("COMPONENTE"), quadro)
        .marcaTodos(chkComponente, "chkComponente", QStringLiteral("Marca Todas"), clbComponente)
        .marcavel(clbCerimoniasta, "clbCerimoniasta", QStringLiteral("CERIMONIALISTA"), quadro)
        .marcaTodos(chkCerimonialista, "chkCerimonialista", QStringLiteral("Marca todas"), clbCerimoniasta);

    // The period and the summaries, framed together at the left of the button.
    auto* demais = new QGroupBox(QStringLiteral("DEMAIS FILTROS"), this);
    // These fields are made by hand with the group box as parent, so Qt deletes them together with
    // it. They exist before the builder's second call, which takes the whole group box as one
    // ready field.
    edtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, demais);
    edtDtIni->setObjectName(QStringLiteral("edtDtIni"));
    edtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, demais);
    edtDtFim->setObjectName(QStringLiteral("edtDtFim"));
    // The caption is read as UTF-8 because it may hold accents, as in "Função"; the object name is
    // plain ASCII, so Latin-1 is enough for it.
    const auto caixa = [demais](const char* texto, const char* nome) {
        auto* c = new QCheckBox(QString::fromUtf8(texto), demais);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    chkResumoCerimonialista = caixa("Resumo por Cerimonialistas", "chkResumoCerimonialista");
    chkResumoFuncao = caixa("Resumo por Função", "chkResumoFuncao");
    chkResumoServico = caixa("Resumo por Componente", "chkResumoServico");
    auto* campos = new QGridLayout(demais);
    campos->addWidget(new QLabel(QStringLiteral("Período de:"), demais), 0, 0);
    campos->addWidget(edtDtIni, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("a"), demais), 0, 2);
    campos->addWidget(edtDtFim, 0, 3);
    // Each summary box spans the four columns that the period row above takes up: caption, first
    // date, "a" and last date.
    campos->addWidget(chkResumoCerimonialista, 1, 0, 1, 4);
    campos->addWidget(chkResumoFuncao, 2, 0, 1, 4);
    campos->addWidget(chkResumoServico, 3, 0, 1, 4);

    formulario.quadros()
        .campo(QString(), demais)
        .botoesAoLado(true)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar"))
        .Monta();

    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::C});
    // A tick or untick of a regional refills the branches, which lose their ticks.
    connect(clbRegionais, &QListWidget::itemChanged, this, [this] { MontaFilial(); });
    // The clicked signal comes from the user's click and not from setChecked, so code that changes
    // this box would also have to mark the regionals and refill the branches itself.
    connect(chbMarcaTodasRegionais, &QCheckBox::clicked, this, [this](bool marcado) {
        {
            // Without the blocker, each regional that changes would emit itemChanged and run
            // MontaFilial: ticking 12 regionals would query the branches 12 times. The inner
            // braces end the blocking before the single MontaFilial call that follows.
            const QSignalBlocker semCascata(clbRegionais);
            clbRegionais->MarcaTodos(marcado);
        }
        MontaFilial();
    });
    // These three connect straight to MarcaTodos, which receives the box's new state as its
    // argument. They need no blocker, since no itemChanged handler is connected to these lists
    // here.
    connect(chbMarcaTodasFiliais, &QCheckBox::clicked, clbFiliais, &exq::CheckList::MarcaTodos);
    connect(chkComponente, &QCheckBox::clicked, clbComponente, &exq::CheckList::MarcaTodos);
    connect(chkCerimonialista, &QCheckBox::clicked, clbCerimoniasta, &exq::CheckList::MarcaTodos);
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

// Sets the starting period and fills the four lists. The period runs from the first day of the
// server's current month to its current day: on the 17th, from the 1st to the 17th. The
// workstation's clock plays no part.
void TfrmImpComissaoCerimonialista::PrimeiraExibicao()
{
    const QDate hoje = Local->dtServidor.date();
    edtDtIni->setTexto(QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
    edtDtFim->setTexto(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    {
        // Keeps the fill from setting off the itemChanged handler item by item; the branches are
        // filled once, by the explicit call after this block.
        const QSignalBlocker semCascata(clbRegionais);
        // The inner join leaves out a regional that has no row in cerGerenteServico.
        clbRegionais->Preenche(QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R"
                                              " JOIN cerGerenteServico GS ON GS.idRegional = R.idRegional"
                                              " ORDER BY R.nmRegional"),
                               {}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    }
    MontaFilial();
    // A component can have several rows in cerComissaoComponente, so DISTINCT lists it once.
    // Components without such a row are not offered.
    clbComponente->Preenche(
        QStringLiteral("SELECT DISTINCT C.idComponente, CO.nmComponente FROM cerComissaoComponente C"
                       " JOIN vwComponente CO ON CO.idComponente = C.idComponente"
                       " ORDER BY CO.nmComponente"),
        {}, QStringLiteral("idComponente"), QStringLiteral("nmComponente"));
    // An entry stands for a ceremonialist record and not for a person: someone registered under
    // two functions shows up twice, told apart by the function after the bar and kept together by
    // the order. The key is idCerimonialista, so each can be ticked alone.
    clbCerimoniasta->Preenche(QStringLiteral("SELECT C.idCerimonialista, P.nmPessoa || ' | ' || T.nmTipoFuncao AS "
                                             "nmCerimonialista FROM cerCerimonialista C"
                                             " JOIN tbgPessoa P ON P.idPessoa = C.idPessoa"
                                             " JOIN cerTipoFuncao T ON T.idTipoFuncao = C.idTipoFuncao"
                                             " ORDER BY P.nmPessoa, T.nmTipoFuncao"),
                              {}, QStringLiteral("idCerimonialista"), QStringLiteral("nmCerimonialista"));
}

// Reads the regionals' ticks at the moment of the call, so it must run after they have changed.
// The regional is matched on the service manager's record, which means a branch is listed only
// when cerGerenteServicoFilial links it to a manager.
void TfrmImpComissaoCerimonialista::MontaFilial()
{
    exq::reports::ReportFilter filtro;
    filtro.chaves(QStringLiteral("GS.idRegional"), exq::lists::ChavesClbLista(clbRegionais));
    const ComandoSql c =
        filtro.comando(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F"
                                      " JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = F.idFilial"
                                      " JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico"),
                       QStringLiteral("ORDER BY F.nmFilial"));
    clbFiliais->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpComissaoCerimonialista::ColetaFiltros()
{
    // A copy of the choices, taken so that the statements and the printed period rest on the same
    // values. Designated initializers must follow the order in which the struct declares its
    // fields, so a new filter has to be placed accordingly.
    filtro_ = {.inicio = DataInicial(),
               .fim = DataFinal(),
               .regionais = exq::lists::ChavesClbLista(clbRegionais),
               .filiais = exq::lists::ChavesClbLista(clbFiliais),
               .componentes = exq::lists::ChavesClbLista(clbComponente),
               .cerimonialistas = exq::lists::ChavesClbLista(clbCerimoniasta)};
}

QList<TfrmImpComissaoCerimonialista::Consulta> TfrmImpComissaoCerimonialista::MontaConsultas()
{
    using namespace exq::commissions;
    // The detail is read in parts, by regional and branch name pairs: its order by names comes
    // from no index, and the first page waits only for the first pair's rows. PostgreSQL reads the
    // pairs in runs (a statement planned anew per part costs tens of milliseconds there), SQLite
    // one pair a part. The summaries group the whole period after that page.
    const bool emSequencias = DM->ADOConnection1.engine() == exq::db::Engine::Postgres;
    // The statement and its parts go in matched pairs: the statement by pairs takes the bounds of
    // a run, kPrimeiroPar and kUltimoPar, while the statement by branch takes the single
    // kChaveDaFilial. Changing one side of a choice without the other would leave the statement's
    // parameters without their values.
    QList<Consulta> consultas{
        {.dataset = QStringLiteral("Relatorio"),
         .arquivo = QStringLiteral("ComissaoCerimonialistas.sql"),
         .comando = emSequencias ? ComandoComissaoCerimonialistaDosPares(filtro_)
                                 : ComandoComissaoCerimonialistaDaFilial(filtro_),
         .partes = emSequencias ? Partes{ComandoParesDaComissaoCerimonialista(filtro_), kPrimeiroPar, kUltimoPar}
                                : Partes{ComandoFiliaisDaComissaoCerimonialista(filtro_), kChaveDaFilial}}};
    // A summary's dataset is added only when its box is ticked, under the same test that
    // OcultaPaginas uses to keep the page. A page kept without its dataset would have nothing
    // bound to it.
    if (chkResumoCerimonialista->isChecked())
        consultas.append({QStringLiteral("Resumo"), QString(), ComandoResumoCerimonialista(filtro_)});
    if (chkResumoServico->isChecked())
        consultas.append({QStringLiteral("Componentes"), QString(), ComandoResumoComponente(filtro_)});
    if (chkResumoFuncao->isChecked())
        consultas.append({QStringLiteral("Funcoes"), QString(), ComandoResumoFuncao(filtro_)});
    return consultas;
}

void TfrmImpComissaoCerimonialista::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(QString()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(QString()));
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // The period is written from filtro_ and not from the date fields, so the heading shows the
    // dates the statements were given.
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(TextoPeriodo(filtro_.inicio.toString(formato),
                                                                                 filtro_.fim.toString(formato))));
}

void TfrmImpComissaoCerimonialista::OcultaPaginas(exq::report::Report& relatorio)
{
    // A summary not ticked leaves its page out, and its dataset unbound.
    const std::pair<QCheckBox*, int> paginas[] = {{chkResumoCerimonialista, kPaginaResumo},
                                                  {chkResumoServico, kPaginaComponentes},
                                                  {chkResumoFuncao, kPaginaFuncoes}};
    // With only chkResumoServico ticked, positions 2 and 4 are hidden and position 3 stays. The
    // positions are those of the template, so moving a page there means changing the constants in
    // the header.
    for (const auto& [caixa, pagina] : paginas)
        if (!caixa->isChecked())
            relatorio.hidePage(pagina);
}
