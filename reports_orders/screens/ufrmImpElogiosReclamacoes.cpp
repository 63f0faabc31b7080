/*
 * Runs a report screen that counts or lists the notes in funInformacaoExtra by the date of their
 * order. When first shown it fixes what the user may see and fills the lists, which then refill
 * one another from regional down to branch. A click on the button checks the dates, copies the
 * choices from the widgets into members, probes for a row and then hands the mode's statements to
 * the base class. The statement builders read those members and not the widgets, so ColetaFiltros
 * has to run before them. Each statement takes its conditions from Filtros, where the choices and
 * the user's scope meet.
 */
#include "reports_orders/screens/ufrmImpElogiosReclamacoes.h"

#include "ceremonial/Public.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Dataset.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QPushButton>
#include <QRadioButton>

EXQ_REGISTER_SCREEN(TfrmImpElogiosReclamacoes)

namespace {

// The lambda runs once while the program's static objects are initialized, for its side effect of
// registering the two rights; the bool merely gives it something to initialize. The keys are
// constexpr members of the class, so they do not depend on the order in which other static objects
// are set up.
const bool registered = [] {
    exq::direitos::RegistraOperacao(TfrmImpElogiosReclamacoes::kDireitoTodasFiliais,
                                    QStringLiteral("Elogios e Reclamações: Todas as Filiais"));
    exq::direitos::RegistraOperacao(TfrmImpElogiosReclamacoes::kDireitoApenasRegional,
                                    QStringLiteral("Elogios e Reclamações: Apenas a Regional"));
    return true;
}();

// The notes with their order and the place of their branch; a note's regional is that of its
// branch's administrative branch.
const QString kNotasElogios = QStringLiteral("FROM funInformacaoExtra IE\n"
                                             "JOIN funOS OS ON OS.idOS = IE.idOS\n"
                                             "LEFT JOIN tbgFilial FI ON FI.idFilial = IE.idFilial\n"
                                             "LEFT JOIN tbgFilialAdministrativa FA"
                                             " ON FA.idFilialAdministrativa = FI.idFilialAdministrativa\n"
                                             "LEFT JOIN tbgRegional RE ON RE.idRegional = FA.idRegional\n");

// The place columns of the statements over the notes above.
const QString kElogiosFI = QStringLiteral("FI.idFilial");
// FA and RE exist only in statements that join those tables. A filter on this column or the next
// needs kNotasElogios in the FROM, which Notas() supplies as soon as a place or the scope calls
// for it.
const QString kElogiosFA = QStringLiteral("FA.idFilialAdministrativa");
const QString kElogiosRE = QStringLiteral("RE.idRegional");

} // namespace

// Builds and wires the widgets without filling the lists; that waits for PrimeiraExibicao, when
// the user's scope is known.
TfrmImpElogiosReclamacoes::TfrmImpElogiosReclamacoes(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpElogiosReclamacoes"));
    setWindowTitle(QStringLiteral("Elogios e Reclamações"));

    // The widget pointers have no value until this chain has run, so the date setup and the
    // connections below must stay after it.
    exq::reports::FormularioDeFiltros(this)
        .periodo(medtDtIni, "medtDtIni", QStringLiteral("Do dia:"), medtDtFim, "medtDtFim",
                 QStringLiteral("Até o dia:"))
        .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS AS REGIONAIS --"), 300)
        .lista(cbbFilialAdministrativa, "cbbFilialAdministrativa", QStringLiteral("Filial Administrativa:"),
               QStringLiteral("-- TODAS AS FILIAIS ADM--"), 300)
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial:"), QStringLiteral("-- TODAS AS FILIAIS --"), 300)
        .lista(cbbTipo, "cbbTipo", QStringLiteral("Tipo:"), QStringLiteral("-- TODOS OS TIPOS --"), 300)
        .lista(cbbAssunto, "cbbAssunto", QStringLiteral("Assunto:"), QStringLiteral("-- TODOS OS ASSUNTOS --"), 300)
        .quadros()
        .opcao(rbAnalitico, "rbAnalitico", QStringLiteral("Analítico"), true)
        .opcao(rbSintetico, "rbSintetico", QStringLiteral("Sintético"))
        .botoesAoLado()
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar"))
        .Monta();

    DefineDatas(medtDtIni, medtDtFim, {exq::reports::LinhaDeDatas::B});
    // A regional refills the administrative branches and then the branches; an administrative
    // branch the branches.
    connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] {
        // The administrative branches come first because MontaFiliais reads the key selected in
        // their list.
        MontaFiliaisAdministrativas();
        // Called directly rather than left to the other list's signal: QComboBox does not emit
        // currentIndexChanged when the index ends where it was, and the branches would then still
        // belong to the previous regional.
        MontaFiliais();
    });
    connect(cbbFilialAdministrativa, &QComboBox::currentIndexChanged, this, [this] { MontaFiliais(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

// Sets the scope before any list is filled, since MontaRegionais and MontaFiliais both read
// escopo_ and idFilialUsuario_. Moved after them, the lists would be built with the defaults, own
// branch and branch 0.
void TfrmImpElogiosReclamacoes::PrimeiraExibicao()
{
    // The scope is read once: a change of rights counts the next time the screen opens.
    idFilialUsuario_ = Local->idFilialUsuario;
    // The wider right is tested first, so a user holding both sees every branch, and one holding
    // neither falls to the narrowest scope.
    if (exq::direitos::TemDireito(*Local, kDireitoTodasFiliais))
        escopo_ = Escopo::Todas;
    else if (exq::direitos::TemDireito(*Local, kDireitoApenasRegional))
        escopo_ = Escopo::Regional;
    else
        escopo_ = Escopo::PropriaFilial;
    DatasDeHoje();
    // From the widest place to the narrowest, as each fill reads the keys selected in the lists
    // before it.
    MontaRegionais();
    MontaFiliaisAdministrativas();
    MontaFiliais();
    MontaTipos();
    MontaAssuntos();
}

void TfrmImpElogiosReclamacoes::MontaRegionais()
{
    // Every regional that has a branch; the user's own alone unless he sees every branch.
    exq::reports::ReportFilter filtro(QStringLiteral("r"));
    // Applies to the regional scope and the own-branch scope alike: both are offered the regional
    // of the user's branch.
    filtro.se(escopo_ != Escopo::Todas, {QStringLiteral("F.idFilial = ?"), {idFilialUsuario_}});
    // The join gives one row per branch, and DISTINCT folds them: a regional with three branches
    // is listed once. The same join supplies F.idFilial for the condition above.
    const exq::reports::ComandoSql c = filtro.comando(QStringLiteral("SELECT DISTINCT R.idRegional, R.nmRegional\n"
                                                                     "FROM tbgRegional R\n"
                                                                     "JOIN tbgFilial F ON F.idRegional = R.idRegional"),
                                                      QStringLiteral("\nORDER BY R.nmRegional"));
    cbbRegional->Preenche(c.sql, c.params, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TfrmImpElogiosReclamacoes::MontaFiliaisAdministrativas()
{
    // Never narrowed by the scope.
    exq::reports::ReportFilter filtro(QStringLiteral("a"));
    // With no regional chosen the key is 0 and the list is meant to hold all of them. What is
    // offered here does not widen the report, because Filtros adds the scope to the statements
    // whatever is picked.
    filtro.escolha(QStringLiteral("idRegional"), cbbRegional->ChaveOuZero());
    const exq::reports::ComandoSql c = filtro.comando(
        QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa FROM tbgFilialAdministrativa"),
        QStringLiteral("\nORDER BY nmFilialAdministrativa"));
    cbbFilialAdministrativa->Preenche(c.sql, c.params, QStringLiteral("idFilialAdministrativa"),
                                      QStringLiteral("nmFilialAdministrativa"));
}

// Narrows the branches by both lists above it, so it has to run after either of them changes. The
// scope shortens this list only for a user limited to his own branch; for the regional scope the
// rows are limited later, in Filtros.
void TfrmImpElogiosReclamacoes::MontaFiliais()
{
    exq::reports::ReportFilter filtro(QStringLiteral("b"));
    filtro.escolha(QStringLiteral("F.idRegional"), cbbRegional->ChaveOuZero())
        .escolha(QStringLiteral("F.idFilialAdministrativa"), cbbFilialAdministrativa->ChaveOuZero())
        .se(escopo_ == Escopo::PropriaFilial, {QStringLiteral("F.idFilial = ?"), {idFilialUsuario_}});
    const exq::reports::ComandoSql c = filtro.comando(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F"),
                                                      QStringLiteral("\nORDER BY F.nmFilial"));
    cbbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

// Kinds and subjects do not depend on the place lists, so they are filled once at the first
// showing and the cascade leaves them alone.
void TfrmImpElogiosReclamacoes::MontaTipos()
{
    cbbTipo->Preenche(
        QStringLiteral("SELECT idTipoInclusao, nmTipoInclusao FROM funTipoInclusao ORDER BY idTipoInclusao"), {},
        QStringLiteral("idTipoInclusao"), QStringLiteral("nmTipoInclusao"));
}

void TfrmImpElogiosReclamacoes::MontaAssuntos()
{
    cbbAssunto->Preenche(
        QStringLiteral("SELECT idTipoAssunto, nmTipoAssunto FROM funTipoAssunto ORDER BY idTipoAssunto"), {},
        QStringLiteral("idTipoAssunto"), QStringLiteral("nmTipoAssunto"));
}

// Nothing is collected or read until the dates pass, and the report is presented only once a row
// is known to exist. The answer of TemLinhas has three states: no value ends the run silently,
// false shows the message, true goes on.
void TfrmImpElogiosReclamacoes::btnVisualizarClick()
{
    if (!ConfereDatas())
        return;
    // Must precede TemLinhas, whose statement is built from the collected members; otherwise the
    // probe would use the filters of the previous run.
    ColetaFiltros();
    const std::optional<bool> temLinhas = TemLinhas();
    if (!temLinhas)
        return; // cancelled or refused: the screen as it was
    // This tests the value inside the optional, while the test above asks whether there is one;
    // swapping them would report a cancelled run as an empty period.
    if (!*temLinhas) {
        Local->MSG_OK(QStringLiteral("Sem OS para os filtros selecionados"), true);
        return;
    }
    // Passed as a function, so the statements are built when Apresenta calls it, from the same
    // members the probe used.
    Apresenta([this] { return MontaConsultas(); });
}

// Takes one snapshot of the choices so that the probe, the template and the statements of a run
// agree. The dates are not copied here: Filtros asks DataInicial and DataFinal for them. A key of
// 0 stands for no choice.
void TfrmImpElogiosReclamacoes::ColetaFiltros()
{
    analitico_ = rbAnalitico->isChecked();
    regional_ = cbbRegional->ChaveOuZero();
    filialAdministrativa_ = cbbFilialAdministrativa->ChaveOuZero();
    filial_ = cbbFilial->ChaveOuZero();
    tipo_ = cbbTipo->ChaveOuZero();
    assunto_ = cbbAssunto->ChaveOuZero();
}

// Puts together the conditions shared by the statements. The caller names the place columns
// because the statements reach the administrative branch and the regional by different aliases.
// The fixed condition is passed with an empty parameter list, so it has to be complete SQL without
// placeholders; the chosen values travel as parameters.
exq::reports::ReportFilter TfrmImpElogiosReclamacoes::Filtros(const Colunas& colunas, const QString& fixa,
                                                              const QString& prefixo) const
{
    exq::reports::ReportFilter filtro(prefixo);
    filtro.condicao({fixa, {}})
        .periodo(QStringLiteral("OS.dtOS"), DataInicial(), DataFinal())
        .escolha(colunas.regional, regional_)
        .escolha(colunas.filialAdministrativa, filialAdministrativa_)
        .escolha(colunas.filial, filial_)
        .escolha(QStringLiteral("IE.idTipoInclusao"), tipo_)
        .escolha(QStringLiteral("IE.idTipoAssunto"), assunto_);
    // The scope comes on top of the chosen places, so picking a place outside it gives no rows
    // instead of widening the report. There is no default case: a new scope without its own case
    // would leave the rows unrestricted.
    switch (escopo_) {
    case Escopo::Todas:
        break;
    case Escopo::Regional:
        // The regional is looked up from the user's branch inside the statement. If that branch
        // has no regional the subquery yields NULL, which IN never matches, and no row comes back.
        filtro.condicao({colunas.regional + QStringLiteral(" IN (SELECT FF.idRegional FROM tbgFilial FF"
                                                           " WHERE FF.idFilial = ?)"),
                         {idFilialUsuario_}});
        break;
    case Escopo::PropriaFilial:
        // A note without a branch fails this comparison with NULL, so it is not shown to a user
        // limited to his own branch.
        filtro.condicao({colunas.filial + QStringLiteral(" = ?"), {idFilialUsuario_}});
        break;
    }
    return filtro;
}

// Serves three callers: MontaRelatorio with the order, MontaPosOS and TemLinhas without it, since
// they wrap the statement in a subquery where sorting would be wasted. An order without a call
// drops out at the join with segUsuario, because its PO.idUsuario is NULL. Notes and calls of one
// order multiply: two notes and two calls give four rows. An ungraded note keeps a NULL vlNota and
// shows '-' as vlNotaString. The last two sort keys, call and note, keep the sequence fixed when
// the names and date are equal.
exq::reports::ComandoSql TfrmImpElogiosReclamacoes::Lista(bool ordenada) const
{
    // One row per note on an order whose after-service call was made by a known user.
    // The user's name from his tables, not vwUsuario: the view's joins made the statement more
    // tables than PostgreSQL orders as a whole.
    return Filtros({kElogiosFI, QStringLiteral("FI.idFilialAdministrativa"), kElogiosRE},
                   QStringLiteral("IE.idFilial IS NOT NULL"))
        .comando(QStringLiteral("SELECT TRIM(RE.nmRegional) AS nmRegional,"
                                " TRIM(FA.nmFilialAdministrativa) AS nmFilialAdministrativa,\n"
                                "       TRIM(FI.nmFilial) AS nmFilial, TRIM(TI.nmTipoInclusao) AS nmTipoInclusao,"
                                " TRIM(TA.nmTipoAssunto) AS nmTipoAssunto,\n"
                                "       TRIM(IE.nmCliente) AS nmCliente, TRIM(IE.dsInformacao) AS dsInformacao,"
                                " OS.idOS, OS.cdOS,\n"
                                "       fnFormataData(OS.dtOS, 'dd/MM/yyyy') AS dtOS,"
                                " fnFormataData(IE.dtRegistro, 'dd/MM/yyyy') AS dtRegistro,\n"
                                "       PU.nmPessoa AS nmUsuario, IE.vlNota,"
                                " COALESCE(CAST(IE.vlNota AS VARCHAR(20)), '-') AS vlNotaString, PO.idPosOS\n"
                                "FROM funOS OS\n"
                                "LEFT JOIN funPosOS PO ON PO.idOS = OS.idOS\n"
                                "JOIN funInformacaoExtra IE ON IE.idOS = OS.idOS\n"
                                "JOIN funTipoInclusao TI ON TI.idTipoInclusao = IE.idTipoInclusao\n"
                                "JOIN funTipoAssunto TA ON TA.idTipoAssunto = IE.idTipoAssunto\n"
                                "JOIN segUsuario U ON U.idPessoa = PO.idUsuario\n"
                                "JOIN tbgPessoa PU ON PU.idPessoa = U.idPessoa\n"
                                "LEFT JOIN tbgFilial FI ON FI.idFilial = IE.idFilial\n"
                                "LEFT JOIN tbgFilialAdministrativa FA"
                                " ON FA.idFilialAdministrativa = FI.idFilialAdministrativa\n"
                                "LEFT JOIN tbgRegional RE ON RE.idRegional = FA.idRegional"),
                 ordenada ? QStringLiteral("\nORDER BY RE.nmRegional, FI.nmFilial, TI.nmTipoInclusao, IE.dtRegistro,"
                                           " PO.idPosOS, IE.idInforExtra")
                          : QString());
}

exq::reports::ComandoSql TfrmImpElogiosReclamacoes::MontaRelatorio() const
{
    return Lista(true);
}

exq::reports::ComandoSql TfrmImpElogiosReclamacoes::MontaPosOS() const
{
    // The answers with a written observation of the calls the list shows, each once per call
    // however many notes its order has; a call without such an answer gives one row without one.
    const exq::reports::ComandoSql lista = Lista(false);
    // The test for a written observation sits in the ON clause: in a WHERE it would remove the
    // calls that have none. For those calls the answer columns are NULL and vlNota is -1, the same
    // -1 an ungraded answer gets. DISTINCT undoes the repetition of a call per note, so three
    // notes on an order do not triple its answers. The placeholders all lie inside the list's
    // text, which is why its parameters can be passed on unchanged; a new placeholder outside it
    // needs its value inserted at the matching position.
    return {QStringLiteral("SELECT PO.idOS, PO.idPosOS, RP.idPerguntaPosOS, RP.flResposta, RP.dsObservacao,"
                           " COALESCE(RP.vlNota, -1) AS vlNota, P.dsPergunta\n"
                           "FROM funPosOS PO\n"
                           "LEFT JOIN funRespostaPosOS RP ON RP.idPosOS = PO.idPosOS AND TRIM(RP.dsObservacao) <> ''\n"
                           "LEFT JOIN funPerguntaPosOS P ON P.idPerguntaPosOS = RP.idPerguntaPosOS\n"
                           "JOIN (SELECT DISTINCT L.idPosOS FROM (\n") +
                lista.sql +
                QStringLiteral("\n) L) X ON X.idPosOS = PO.idPosOS\n"
                               "ORDER BY PO.idPosOS, RP.idPerguntaPosOS"),
            lista.params, lista.plano};
}

// CASE without ELSE gives NULL for other kinds and COUNT skips NULL, so each column counts its own
// kind. Grades 4 and none average (4 + 5) / 2 = 4.5, and the cast keeps the division from being
// done in whole numbers. Without a GROUP BY there is one row even when no note matches, with
// counts of 0 and a NULL average. No call is joined, so the quantity can differ from the number of
// rows in the list.
exq::reports::ComandoSql TfrmImpElogiosReclamacoes::MontaResumo() const
{
    // Every note of the period, also those of orders without a call; an ungraded note counts
    // as 5 in the average. Compliments and complaints are the inclusion types the deployment's
    // after-service calls write (whole numbers read from its settings).
    return Filtros({kElogiosFI, kElogiosFA, kElogiosRE}, QStringLiteral("IE.idFilial IS NOT NULL"))
        .comando(QStringLiteral("SELECT COUNT(IE.idOS) AS quantidade,"
                                " AVG(CAST(COALESCE(IE.vlNota, 5) AS DOUBLE PRECISION)) AS notaMedia,\n"
                                "       COUNT(CASE IE.idTipoInclusao WHEN %1 THEN 1 END) AS elogios,"
                                " COUNT(CASE IE.idTipoInclusao WHEN %2 THEN 1 END) AS reclamacoes\n")
                     .arg(exq::ceremonial::TipoInclusaoElogio())
                     .arg(exq::ceremonial::TipoInclusaoReclamacao()) +
                 Notas());
}

// Counts the notes per kind name; two kinds with the same name would share a row. TemLinhas also
// uses this statement as the probe of the synthetic mode and relies on the GROUP BY: with no notes
// there are no groups and so no rows, while a plain COUNT would return a row holding 0.
exq::reports::ComandoSql TfrmImpElogiosReclamacoes::MontaSintER() const
{
    return Filtros({kElogiosFI, kElogiosFA, kElogiosRE}, QStringLiteral("IE.idFilial IS NOT NULL"))
        .comando(QStringLiteral("SELECT TI.nmTipoInclusao, COUNT(IE.idInforExtra) AS quantidade\n") + Notas() +
                     QStringLiteral("JOIN funTipoInclusao TI ON TI.idTipoInclusao = IE.idTipoInclusao"),
                 QStringLiteral("\nGROUP BY TI.nmTipoInclusao\nORDER BY TI.nmTipoInclusao"));
}

// Grades 5, 5 and 3 give two rows: 3 with one note and 5 with two. Ungraded notes are left out
// here, unlike in MontaResumo, where they weigh as 5.
exq::reports::ComandoSql TfrmImpElogiosReclamacoes::MontaSintNota() const
{
    // Graded notes; those without a branch count unless a branch or the scope narrows them.
    return Filtros({kElogiosFI, kElogiosFA, kElogiosRE}, QStringLiteral("IE.vlNota IS NOT NULL"))
        .comando(QStringLiteral("SELECT IE.vlNota, COUNT(IE.idInforExtra) AS quantidade\n") + Notas(),
                 QStringLiteral("\nGROUP BY IE.vlNota\nORDER BY IE.vlNota"));
}

// Joins the places through kNotasElogios even when nothing narrows them, because it selects and
// groups by their columns, which the short form of Notas() lacks.
exq::reports::ComandoSql TfrmImpElogiosReclamacoes::MontaSintLocal() const
{
    // One row per regional, per administrative branch once a regional is chosen, per branch
    // once an administrative branch is chosen too.
    QString chave = QStringLiteral("RE.idRegional");
    QString nome = QStringLiteral("RE.nmRegional");
    // Regional 2 alone gives its administrative branches; regional 2 with administrative branch 9
    // gives the branches of 9. An administrative branch chosen without a regional matches neither
    // case, and the rows stay per regional.
    if (regional_ > 0 && filialAdministrativa_ <= 0) {
        chave = QStringLiteral("FA.idFilialAdministrativa");
        nome = QStringLiteral("FA.nmFilialAdministrativa");
    } else if (regional_ > 0) {
        chave = QStringLiteral("FI.idFilial");
        nome = QStringLiteral("FI.nmFilial");
    }
    // The key is grouped along with the name so that two places sharing a name stay separate rows,
    // and it breaks their tie in the order.
    return Filtros({kElogiosFI, kElogiosFA, kElogiosRE}, QStringLiteral("IE.idFilial IS NOT NULL"))
        .comando(QStringLiteral("SELECT %1 AS nmLocal, COUNT(IE.idInforExtra) AS quantidade\n").arg(nome) +
                     kNotasElogios,
                 QStringLiteral("\nGROUP BY %1, %2\nORDER BY nmLocal, %1").arg(chave, nome));
}

// A compliment on an order with calls by two users counts once for each of them; with two calls by
// the same user it counts twice for that user.
exq::reports::ComandoSql TfrmImpElogiosReclamacoes::MontaSintUsuario() const
{
    // Each compliment or complaint once per after-service call of its order, for the call's
    // user; notes of orders without a call are not counted. Counted per user's key in one pass
    // over the notes, then named: users are told apart by their key.
    const int elogio = exq::ceremonial::TipoInclusaoElogio();
    const int reclamacao = exq::ceremonial::TipoInclusaoReclamacao();
    // The kinds are whole numbers written into the text, so the fixed condition needs no
    // parameters. The same two numbers limit the rows and split the counts, which lets the outer
    // statement get the total by adding the two columns.
    const exq::reports::ComandoSql porUsuario =
        Filtros({kElogiosFI, kElogiosFA, kElogiosRE},
                QStringLiteral("IE.idFilial IS NOT NULL AND IE.idTipoInclusao IN (%1, %2)").arg(elogio).arg(reclamacao))
            .comando(QStringLiteral("SELECT POS.idUsuario, COUNT(CASE IE.idTipoInclusao WHEN %1 THEN 1 END) AS "
                                    "qtdElogio,\n"
                                    "       COUNT(CASE IE.idTipoInclusao WHEN %2 THEN 1 END) AS qtdReclamacao\n")
                             .arg(elogio)
                             .arg(reclamacao) +
                         Notas() +
                         QStringLiteral("JOIN funPosOS POS ON POS.idOS = OS.idOS\n"
                                        "JOIN funTipoInclusao TI ON TI.idTipoInclusao = IE.idTipoInclusao"),
                     QStringLiteral("\nGROUP BY POS.idUsuario"));
    // The inner join with vwUsuario drops a group whose user key is NULL or not in the view.
    // Sorting by key after name keeps users of the same name in a fixed sequence.
    return exq::reports::envolve(
        porUsuario, {QStringLiteral("SELECT U.nmUsuario, X.qtdElogio, X.qtdReclamacao, X.qtdElogio + X.qtdReclamacao "
                                    "AS qtdTotal"),
                     QStringLiteral("X"),
                     QStringLiteral("\nJOIN vwUsuario U ON U.idUsuario = X.idUsuario\n"
                                    "ORDER BY U.nmUsuario, U.idUsuario"),
                     {}});
}

// FI supplies all three place columns, so neither FA nor RE is needed. The regional is the
// branch's own idRegional here, whereas the other statements reach it through the administrative
// branch.
exq::reports::ComandoSql TfrmImpElogiosReclamacoes::MontaSintAssunto() const
{
    // Only the branch is joined: its own administrative branch and regional narrow the rows.
    return Filtros({kElogiosFI, QStringLiteral("FI.idFilialAdministrativa"), QStringLiteral("FI.idRegional")},
                   QStringLiteral("IE.idFilial IS NOT NULL"))
        .comando(QStringLiteral("SELECT TA.nmTipoAssunto, COUNT(IE.idInforExtra) AS Qtd\n"
                                "FROM funInformacaoExtra IE\n"
                                "JOIN funOS OS ON OS.idOS = IE.idOS\n"
                                "LEFT JOIN tbgFilial FI ON FI.idFilial = IE.idFilial\n"
                                "JOIN funTipoAssunto TA ON TA.idTipoAssunto = IE.idTipoAssunto"),
                 QStringLiteral("\nGROUP BY TA.nmTipoAssunto\nORDER BY TA.nmTipoAssunto"));
}

// This test must cover each case in which Filtros names FI, FA or RE. A new place filter added
// there but not here would produce a statement naming a table it does not join. Kind and subject
// are absent because their columns are on the note itself. Both forms end with a line break, as
// callers append further joins directly.
QString TfrmImpElogiosReclamacoes::Notas() const
{
    // Each place is looked up by its key and never drops a note: unless a place narrows them, the
    // counts read the notes and their orders alone (with a million orders, a year's grades took
    // SQLite 1.6x as long with the three lookups a note).
    if (regional_ > 0 || filialAdministrativa_ > 0 || filial_ > 0 || escopo_ != Escopo::Todas)
        return kNotasElogios;
    return QStringLiteral("FROM funInformacaoExtra IE\n"
                          "JOIN funOS OS ON OS.idOS = IE.idOS\n");
}

std::optional<bool> TfrmImpElogiosReclamacoes::TemLinhas()
{
    // One statement stands for the whole mode. In the synthetic mode a note of some kind is enough
    // to go on, though the counts per grade or per user may still be empty.
    const exq::reports::ComandoSql primeira = analitico_ ? Lista(false) : MontaSintER();
    // The wrapper asks for at most one row and selects a constant, so the list's columns are not
    // carried over. The inner parameters fit unchanged because the wrapper adds no placeholder.
    const auto lidas = LeLinhasOuMostraErro(
        {{QStringLiteral("SELECT 1 AS existe FROM (\n") + primeira.sql + QStringLiteral("\n) X LIMIT 1"),
          primeira.params}});
    if (!lidas)
        return std::nullopt;
    exq::report::Dataset& linhas = *lidas->front();
    linhas.open();
    exq::report::Row linha;
    // Whether a row could be read is the whole answer; its content is not looked at.
    return linhas.next(linha);
}

// Chosen by the collected flag and not by the radio button, so the template matches the datasets
// of MontaConsultas even if the button is switched after the collection.
QString TfrmImpElogiosReclamacoes::Modelo() const
{
    return analitico_ ? QStringLiteral("ElogiosReclamacoes.fr3") : QStringLiteral("ElogiosReclamacoesSintetico.fr3");
}

// Branches on the same flag as Modelo: the two must change together, since each template goes with
// its own set of named datasets.
QList<TfrmImpElogiosReclamacoes::Consulta> TfrmImpElogiosReclamacoes::MontaConsultas()
{
    if (analitico_)
        return {
            {QStringLiteral("Relatorio"), QStringLiteral("ElogiosReclamacoes_MontaQry.SQL"), MontaRelatorio()},
            {QStringLiteral("PosOS"), QStringLiteral("ElogiosReclamacoes_MontaQry_PosOS.SQL"), MontaPosOS()},
            {QStringLiteral("Resumo"), QStringLiteral("qryResumoElogiosReclamacoes_Resumo.SQL"), MontaResumo()},
        };
    // The totals of these five need not agree: SinNota leaves out ungraded notes, and SinUsuario
    // takes compliments and complaints alone and counts them per call.
    return {
        {QStringLiteral("SinER"), QStringLiteral("qrySintER_Relatorio.SQL"), MontaSintER()},
        {QStringLiteral("SinNota"), QStringLiteral("qrySinteticoNota_Relatorio.SQL"), MontaSintNota()},
        {QStringLiteral("SinLocal"), QStringLiteral("qrySinteticoLocal_Relatorio.SQL"), MontaSintLocal()},
        {QStringLiteral("SinUsuario"), QStringLiteral("qrySinteticoUsuario_Relatorio.SQL"), MontaSintUsuario()},
        {QStringLiteral("SintAssunto"), QStringLiteral("qrySinteticoAssunto_Relatorio.SQL"), MontaSintAssunto()},
    };
}

// Hands over the texts shown in the widgets, not the collected keys, so the values are those on
// screen at the moment of the call. Each goes through Report::quoted to be passed as a text value.
void TfrmImpElogiosReclamacoes::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(cbbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("FilialAdministrativa"),
                          Report::quoted(cbbFilialAdministrativa->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(cbbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Tipo"), Report::quoted(cbbTipo->currentText()));
    relatorio.setVariable(QStringLiteral("txtDtInicial"), Report::quoted(medtDtIni->Texto()));
    relatorio.setVariable(QStringLiteral("txtDtFinal"), Report::quoted(medtDtFim->Texto()));
}

// Starts from the default settings and replaces just the creator names of the PDF and RTF exports.
exq::report::ExportSettings TfrmImpElogiosReclamacoes::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    s.pdfCreator = QStringLiteral("Exequorio");
    s.rtfCreator = QStringLiteral("Exequorio");
    return s;
}
