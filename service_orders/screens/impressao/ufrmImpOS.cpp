/*
 * Turns a chosen order into a previewed report. The Monta steps store SQL statements with their
 * parameters in members, and Visualizar later binds them to the dataset names of the template and
 * opens the preview. The main statement also runs at once, because one of its columns decides
 * which component statement and which template follow, so it has to come before the component
 * choice. The functions at the end run the same steps on a screen that lives for one call.
 */
#include "service_orders/screens/impressao/ufrmImpOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/QueryLista.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"
#include "service_orders/ImpressaoOS.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpOS)
EXQ_REGISTER_SCREEN(TfrmImpFichaDeAtendimento)

namespace impressao = exq::service_orders::impressao;
using exq::report::Report;

namespace {

// A Boolean as the templates read it.
QString flag(bool valor)
{
    // True travels as the text -1 here, while ExibeValor and Unificado travel as 1 or 0, so this
    // helper does not suit those two.
    return Report::quoted(valor ? QStringLiteral("-1") : QStringLiteral("0"));
}

// "Aplicacao" and "Copyright" of the report frame; "Usuario" empty on these printouts.
void variaveisComuns(Report& relatorio)
{
    const QString titulo =
        QApplication::applicationName().isEmpty() ? QStringLiteral("Exequorio") : QApplication::applicationName();
    // The name, the separator and the version are joined first and quoted as one text. An unset
    // application name is replaced above, so the line does not start with the bare separator.
    relatorio.setVariable(QStringLiteral("Aplicacao"),
                          Report::quoted(titulo + QStringLiteral(" - Versão ") + Local->Versao));
    relatorio.setVariable(QStringLiteral("Copyright"), Report::quoted(Local->Copyright));
    relatorio.setVariable(QStringLiteral("Usuario"), Report::quoted(QString()));
}

// The dataset name has to match the one the template uses. Statement and parameters are passed on
// separately, so no value is pasted into the SQL text here.
void liga(Report& relatorio, const QString& dataset, const exq::reports::ComandoSql& comando)
{
    relatorio.bindQuery(dataset, DM->ADOConnection1, comando.sql, comando.params);
}

bool algum(const exq::reports::ComandoSql& comando)
{
    // Expects a statement whose single value is a number, such as a count: 2 gives true, 0 gives
    // false. A value that cannot be read as a number converts to 0 and also gives false.
    return DM->ADOConnection1.scalar(comando.sql, comando.params).toInt() > 0;
}

// The printing screens find orders only, and open among the main window's screens (the search
// dialog alone stays on top).
void SoOrdens(TfrmLocalizaOS& tela)
{
    // Qt hides a visible widget when its window flags change, so this is called from the
    // constructors, before the screen is shown.
    tela.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // The choice is fixed before the group is hidden. The group keeps its value unseen, and the
    // user can no longer change it.
    tela.rgExequorio->setItemIndex(0);
    tela.rgExequorio->hide();
}

} // namespace

// --- the order sheet ---

TfrmImpOS::TfrmImpOS(QWidget* parent) : TfrmLocalizaOS(parent)
{
    setWindowTitle(QStringLiteral("Impressão de OS"));
    SoOrdens(*this);
    chkOcultaValor =
        exq::service_orders::controles::Caixa(this, "chkOcultaValor", QStringLiteral("Não Exibir Valores"));
    botoes->insertWidget(0, chkOcultaValor);
}

// Defined here because the header only forward-declares Report, and unique_ptr needs the complete
// type to delete it.
TfrmImpOS::~TfrmImpOS() = default;

// Keeps the statement for the report and runs it once here to read the two values that steer the
// printout. When no row comes back, foraAtuacao_ is false and cdOS_ empty, so nothing is carried
// over from the order printed before.
void TfrmImpOS::MontaQryPrincipal(int idOS)
{
    qryPrincipal = impressao::PrincipalOS(idOS);
    exq::db::Query q(DM->ADOConnection1, qryPrincipal.sql, qryPrincipal.params);
    const bool linha = q.next();
    foraAtuacao_ = linha && exq::db::asBool(q.value(QStringLiteral("flOsForaAtuacao")));
    cdOS_ = linha ? q.text(QStringLiteral("cdOS")).trimmed() : QString();
}

void TfrmImpOS::MontaQryComponentes(int idOS)
{
    qryComponentes = impressao::ComponentesOS(idOS);
}

// Fills the same member as MontaQryComponentes, so the last of the two to run decides what the
// report lists. The choice has to agree with foraAtuacao_, which picks the template.
void TfrmImpOS::MontaQryComponentesForaAtuacao(int idOS)
{
    qryComponentes = impressao::ComponentesForaAtuacao(idOS);
}

void TfrmImpOS::MontaQryProcedimento(int idOS)
{
    qryProcedimentos = impressao::Procedimentos(idOS);
}

void TfrmImpOS::MontaQryObsDetalhamento(int idOS)
{
    qryObs = impressao::ObsDetalhamento(idOS);
}

// Runs its statement immediately and keeps just the answer, which Visualizar passes on as a
// variable. The gratidao check below differs in the second argument alone.
void TfrmImpOS::VerificaServicoSalaVelorio(int idOS)
{
    MensagemCafe = algum(impressao::SalasDeVelorio(idOS, false));
}

void TfrmImpOS::VerificaServicoSalaVelorioGratidao(int idOS)
{
    MensagemCafeGratidao = algum(impressao::SalasDeVelorio(idOS, true));
}

// Needs the Monta steps done and idOS_ set, since the Parcelas statement is built here from idOS_.
// The report is assembled in a local pointer, so if loading the template throws, relatorio_ still
// holds the previous one.
void TfrmImpOS::Visualizar()
{
    auto relatorio = std::make_unique<Report>();
    relatorio->load(foraAtuacao_ ? QStringLiteral("OSForaAtuacao.fr3") : QStringLiteral("OS.fr3"),
                    exq::report::MissingTemplate::Error);
    relatorio->setRecordNumber(cdOS_);
    liga(*relatorio, QStringLiteral("Principal"), qryPrincipal);
    liga(*relatorio, QStringLiteral("Componentes"), qryComponentes);
    liga(*relatorio, QStringLiteral("Procedimentos"), qryProcedimentos);
    liga(*relatorio, QStringLiteral("ObsDetalhamento"), qryObs);
    // The instalments the order was invoiced in, below its total.
    liga(*relatorio, QStringLiteral("Parcelas"), impressao::Parcelas(idOS_));
    // The templates read "ExibeValor" always: '0' hides the values.
    relatorio->setVariable(QStringLiteral("ExibeValor"),
                           Report::quoted(chkOcultaValor->isChecked() ? QStringLiteral("0") : QStringLiteral("1")));
    variaveisComuns(*relatorio);
    relatorio->setVariable(QStringLiteral("MensagemCafe"), flag(MensagemCafe));
    relatorio->setVariable(QStringLiteral("MensagemCafeGratidao"), flag(MensagemCafeGratidao));
    // The member takes over the report before the preview opens, which drops the previous report
    // and lets relatorio() return this one afterwards.
    relatorio_ = std::move(relatorio);
    relatorio_->showPreview(this);
}

// MontaQryPrincipal has to run before the branch because it sets foraAtuacao_. With
// flOsForaAtuacao true, the out-of-area components are chosen here and Visualizar loads
// OSForaAtuacao.fr3; with false, both take the ordinary variant.
void TfrmImpOS::Imprime(int idOS)
{
    idOS_ = idOS;
    MontaQryPrincipal(idOS);
    if (foraAtuacao_)
        MontaQryComponentesForaAtuacao(idOS);
    else
        MontaQryComponentes(idOS);
    MontaQryProcedimento(idOS);
    MontaQryObsDetalhamento(idOS);
    VerificaServicoSalaVelorio(idOS);
    VerificaServicoSalaVelorioGratidao(idOS);
    Visualizar();
}

void TfrmImpOS::BtnOKClick()
{
    // Does nothing until a search has run and found at least one order.
    if (!qry->Active() || qry->IsEmpty())
        return;
    // A negative RecNo means no row is current, so the first row is taken. This must come before
    // FieldByName, which reads the current row.
    if (qry->RecNo() < 0)
        qry->setRecNo(0);
    Imprime(qry->FieldByName(QStringLiteral("idOS")).toInt());
}

// --- the service sheet ---

TfrmImpFichaDeAtendimento::TfrmImpFichaDeAtendimento(QWidget* parent) : TfrmLocalizaOS(parent)
{
    setWindowTitle(QStringLiteral("Imprimir Ficha de Atendimento"));
    SoOrdens(*this);
    BtnOK->setText(QStringLiteral("Visualizar"));
}

TfrmImpFichaDeAtendimento::~TfrmImpFichaDeAtendimento() = default;

// Parses the keys with the same function as MontaComponentesSelecionados, so the components left
// out of the main rows are the ones listed separately.
void TfrmImpFichaDeAtendimento::MontaQryPrincipal(int idOS, const QString& componentes)
{
    idOS_ = idOS;
    qryPrincipal = impressao::PrincipalFicha(idOS, impressao::ChavesDeComponentes(componentes));
    // The expanded form goes to the saved text alone; the query below and the report use
    // qryPrincipal as it is. Saving comes before running, so the text is already written if the
    // query fails.
    const exq::reports::ComandoSql dump = qryPrincipal->expandido();
    Local->SalvaTextoSQL(dump.sql, QStringLiteral("Ficha de Atendimento - Principal.sql"), QString(), dump.params);
    exq::db::Query q(DM->ADOConnection1, qryPrincipal->sql, qryPrincipal->params);
    const bool linha = q.next();
    // Trimming lets a padded "CE " match as well. Any other state, or an order without a row,
    // gives false.
    MensagemCovid = linha && q.text(QStringLiteral("sgEstadoFilial")).trimmed() == QStringLiteral("CE");
    foraAtuacao_ = linha && exq::db::asBool(q.value(QStringLiteral("flOsForaAtuacao")));
    cdOS_ = linha ? q.text(QStringLiteral("cdOS")).trimmed() : QString();
}

void TfrmImpFichaDeAtendimento::MontaQryParcelas(int idOS)
{
    qryParcelas = impressao::Parcelas(idOS);
}

void TfrmImpFichaDeAtendimento::MontaQryObsDetalhamento(int idOS)
{
    qryObs = impressao::ObsDetalhamento(idOS);
}

void TfrmImpFichaDeAtendimento::MontaQryComponentes(int idOS)
{
    qryComponentesOS = impressao::ComponentesOS(idOS);
}

void TfrmImpFichaDeAtendimento::MontaQryComponentesForaAtuacao(int idOS)
{
    qryComponentesOS = impressao::ComponentesForaAtuacao(idOS);
}

// Reads flFichaUnificada while building the statement, so the caller has to set that flag first.
void TfrmImpFichaDeAtendimento::MontaComponentesSelecionados(int idOS, const QString& componentes)
{
    qryComponentesSelecionados =
        impressao::ComponentesSelecionados(idOS, impressao::ChavesDeComponentes(componentes), flFichaUnificada);
}

void TfrmImpFichaDeAtendimento::Visualizar()
{
    // Out of area wins over the other two conditions: a unified sheet, or one with ticked
    // components, still gets the out-of-area template when foraAtuacao_ is true.
    QString modelo = QStringLiteral("FichaDeAtendimento.fr3");
    if (foraAtuacao_)
        modelo = QStringLiteral("FichaDeAtendimentoForaAtuacao.fr3");
    else if (flComponentesSelecionados || flFichaUnificada)
        modelo = QStringLiteral("FichaDeAtendimentoPersonalizado.fr3");
    auto relatorio = std::make_unique<Report>();
    relatorio->load(modelo, exq::report::MissingTemplate::Error);
    relatorio->setRecordNumber(cdOS_);
    // A dataset this run did not fill reads as empty (the statement of an order that does not
    // exist, with the columns the template knows).
    const auto ou = [](const std::optional<exq::reports::ComandoSql>& c, const exq::reports::ComandoSql& vazio) {
        return c ? *c : vazio;
    };
    liga(*relatorio, QStringLiteral("Principal"), ou(qryPrincipal, impressao::PrincipalFicha(0, {})));
    // Imprime leaves this one unset for an order out of the area, so the statement for order 0 is
    // bound then.
    liga(*relatorio, QStringLiteral("Parcelas"), ou(qryParcelas, impressao::Parcelas(0)));
    liga(*relatorio, QStringLiteral("ObsDetalhamento"), ou(qryObs, impressao::ObsDetalhamento(0)));
    liga(*relatorio, QStringLiteral("ComponentesSelecionados"),
         ou(qryComponentesSelecionados, impressao::ComponentesSelecionados(0, {}, flFichaUnificada)));
    // The substitute follows foraAtuacao_, as the template does. ImprimeUnificada does not fill
    // qryComponentesOS, so its sheets take this path.
    liga(*relatorio, QStringLiteral("ComponentesOS"),
         ou(qryComponentesOS, foraAtuacao_ ? impressao::ComponentesForaAtuacao(0) : impressao::ComponentesOS(0)));
    variaveisComuns(*relatorio);
    relatorio->setVariable(QStringLiteral("Unificado"),
                           Report::quoted(flFichaUnificada ? QStringLiteral("1") : QStringLiteral("0")));
    relatorio->setVariable(QStringLiteral("MensagemCovid"), flag(MensagemCovid));
    relatorio_ = std::move(relatorio);
    relatorio_->showPreview(this);
}

void TfrmImpFichaDeAtendimento::Imprime(int idOS, const QString& componentesMarcados)
{
    // The screen can print several orders in a row, so the statements that are not rebuilt on
    // every path are dropped first. The main and observation statements need no reset because both
    // are set again below.
    qryParcelas.reset();
    qryComponentesOS.reset();
    qryComponentesSelecionados.reset();
    flFichaUnificada = false;
    MontaQryPrincipal(idOS, componentesMarcados);
    MontaQryObsDetalhamento(idOS);
    if (foraAtuacao_) {
        MontaQryComponentesForaAtuacao(idOS);
    } else {
        MontaQryComponentes(idOS);
        MontaQryParcelas(idOS);
    }
    // The parsed keys are tested, not the raw text. With ticked keys the flag is true, the
    // selected components are built and an order within the area gets the Personalizado template;
    // without keys that dataset stays unset.
    flComponentesSelecionados = !impressao::ChavesDeComponentes(componentesMarcados).isEmpty();
    if (flComponentesSelecionados)
        MontaComponentesSelecionados(idOS, componentesMarcados);
    Visualizar();
}

// The flags are set before the first Monta step because MontaComponentesSelecionados reads
// flFichaUnificada. Empty key texts mean that no component is left out of the main rows and none
// is singled out.
void TfrmImpFichaDeAtendimento::ImprimeUnificada(int idOS)
{
    qryParcelas.reset();
    qryComponentesOS.reset();
    qryComponentesSelecionados.reset();
    flComponentesSelecionados = false;
    flFichaUnificada = true;
    MontaComponentesSelecionados(idOS, QString());
    MontaQryPrincipal(idOS, QString());
    MontaQryParcelas(idOS);
    MontaQryObsDetalhamento(idOS);
    Visualizar();
}

void TfrmImpFichaDeAtendimento::BtnOKClick()
{
    if (!qry->Active() || qry->IsEmpty())
        return;
    if (qry->RecNo() < 0)
        qry->setRecNo(0);
    // Nothing can be ticked on this screen, so the component text is empty.
    Imprime(qry->FieldByName(QStringLiteral("idOS")).toInt(), QString());
}

// --- what the order screen calls ---

namespace exq::service_orders::impressao {

// The box is set before Imprime because Visualizar reads it. The screen and the report it owns are
// destroyed on return, so nothing may keep a pointer to either.
void ImprimeOrdemDeServico(int idOS, bool ocultaValores, QWidget* parent)
{
    TfrmImpOS tela(parent);
    tela.chkOcultaValor->setChecked(ocultaValores);
    tela.Imprime(idOS);
}

void ImprimeFichaDeAtendimento(int idOS, const QString& componentesMarcados, QWidget* parent)
{
    TfrmImpFichaDeAtendimento tela(parent);
    tela.Imprime(idOS, componentesMarcados);
}

void ImprimeFichaDeAtendimentoUnificada(int idOS, QWidget* parent)
{
    TfrmImpFichaDeAtendimento tela(parent);
    tela.ImprimeUnificada(idOS);
}

} // namespace exq::service_orders::impressao
