/*
 * Serves four allowance reports with one screen, the differences being held in a constant record
 * per report: titles, SQL fragments, template and an optional commission group. The constructor
 * lays out the form from the record and PrimeiraExibicao fills its lists. For a report,
 * ColetaFiltros copies the chosen keys and the reducer into members, MontaRelatorio joins the
 * record's fragments and those keys into one command, and DefineVariaveis hands the chosen texts
 * to the template. The reducer exists only for records that have a group.
 */
#include "commissions/screens/ufrmImpComissao.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/widgets/ComboCascade.h"
#include "core/widgets/Controles.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpComissaoExecutante)
EXQ_REGISTER_SCREEN(TfrmImpComissaoAuxiliar)
EXQ_REGISTER_SCREEN(TfrmImpComissaoTanatopraxista)
EXQ_REGISTER_SCREEN(TfrmImpComissaoDiaria)

namespace exq::commissions {

namespace {

// The constant exists to run the lambda during static initialisation, so the operations are
// registered without anyone calling for it. The three numbers must match those in the records
// below, which are the ones asked for when the right is tested.
const bool registered = [] {
    exq::direitos::RegistraOperacao(114000064, QStringLiteral("Ajuda de Custo por Execução: Zerar Redutor"));
    exq::direitos::RegistraOperacao(114000065, QStringLiteral("Ajuda de Custo Por Auxiliar: Zerar Redutor"));
    exq::direitos::RegistraOperacao(114000066, QStringLiteral("Ajuda de Custo Tanatopraxista: Zerar Redutor"));
    return true;
}();

// The death-certificate rule: a service of an order whose certificate flag is neither Null
// nor 1 earns nothing.
QString seCertidao(const QString& valor)
{
    // A flag of Null or 1 yields the value, a flag of 0 yields 0. The argument is pasted in as SQL
    // text, so it must be a complete expression, and the result carries no column name: callers
    // append their own AS.
    return QStringLiteral("CASE WHEN OS.flAnexoCertidao IS NULL OR OS.flAnexoCertidao = 1 THEN %1 ELSE 0 END")
        .arg(valor);
}

} // namespace

// The record is built on the first call and lives until the program ends, so the reference stays
// valid. Its values are given by position; a new field has to be inserted at the same place in all
// four records. The services condition appears twice because the list reads the table without an
// alias, while the report joins it as SP.
const MembroAjudaDeCusto& MembroExecutante()
{
    static const MembroAjudaDeCusto membro{
        QStringLiteral("frmImpComissaoExecutante"),
        QStringLiteral("Ajuda de Custo por Execução"),
        QStringLiteral("cmbExecutante"),
        QStringLiteral("Executante:"),
        QStringLiteral("flTanato = 0 AND flDiaria = 0"),
        QStringLiteral("SP.flTanato = 0 AND SP.flDiaria = 0"),
        // Only here a zeroed allowance earns nothing.
        seCertidao(QStringLiteral("CASE WHEN SPO.flComissaoZerada = 1 THEN 0 ELSE SPO.vlComissaoExecutante END")) +
            QStringLiteral(" AS vlComissaoExecutante"),
        QStringLiteral("SPO.idCarreiraExecutante"),
        QStringLiteral("idExecutante"),
        QStringLiteral("Executante"),
        QStringLiteral(", SPO.flDesconsideraRedutor"),
        false,
        true,
        GrupoComissao::Executantes,
        false,
        114000064,
        QStringLiteral("ComissaoExecutante.sql"),
        QStringLiteral("ComissaoExecutante.fr3"),
        QStringLiteral("Executor"),
    };
    return membro;
}

// Value and career both come from the assistant's columns of the performed service, so they must
// be changed together. The report asks for flAjudaDeCustoAuxiliar = 1, a condition the services
// list does not have.
const MembroAjudaDeCusto& MembroAuxiliar()
{
    // The assistants are listed under their own names: the person is the assistant's career.
    static const MembroAjudaDeCusto membro{
        QStringLiteral("frmImpComissaoAuxiliar"),
        QStringLiteral("Ajuda de Custo Por Auxiliar"),
        QStringLiteral("cmbAjudante"),
        QStringLiteral("Ajudante:"),
        QStringLiteral("flDiaria = 0"),
        QStringLiteral("SP.flAjudaDeCustoAuxiliar = 1 AND SP.flDiaria = 0"),
        seCertidao(QStringLiteral("SPO.vlComissaoAjudante")) + QStringLiteral(" AS vlComissaoAjudante"),
        QStringLiteral("SPO.idCarreiraAjudante"),
        QStringLiteral("idAuxilia"),
        QStringLiteral("Auxilia"),
        QString(),
        false,
        true,
        GrupoComissao::Auxiliares,
        false,
        114000065,
        QString(),
        QStringLiteral("ComissaoAuxiliar.fr3"),
        QStringLiteral("Ajudante"),
    };
    return membro;
}

// The extra column TOS.nmTipoOS works only while the record also asks for the join with the order
// types, since that is what brings the alias TOS into the query.
const MembroAjudaDeCusto& MembroTanatopraxista()
{
    static const MembroAjudaDeCusto membro{
        QStringLiteral("frmImpComissaoTanatopraxista"),
        QStringLiteral("Ajuda de Custo Tanatopraxista"),
        QStringLiteral("cmbExecutante"),
        QStringLiteral("Executante:"),
        QStringLiteral("flTanato = 1"),
        QStringLiteral("SP.flTanato = 1 AND SP.flAjudaDeCustoTanatopraxista = 1"),
        seCertidao(QStringLiteral("SPO.vlComissaoExecutante")) + QStringLiteral(" AS vlComissaoExecutante"),
        QStringLiteral("SPO.idCarreiraExecutante"),
        QStringLiteral("idExecutante"),
        QStringLiteral("Executante"),
        QStringLiteral(", TOS.nmTipoOS"),
        true,
        true,
        GrupoComissao::Tanatopraxistas,
        true,
        114000066,
        QString(),
        QStringLiteral("ComissaoTanatopraxista.fr3"),
        QStringLiteral("Executor"),
    };
    return membro;
}

// Without a group there is no reducer: the constructor makes no checkbox, LeRedutor returns at
// once and DefineVariaveis sets no Redutor. The 0 given as the right is therefore never looked up.
const MembroAjudaDeCusto& MembroDiaria()
{
    static const MembroAjudaDeCusto membro{
        QStringLiteral("frmImpComissaoDiaria"),
        QStringLiteral("Ajuda de Custo Serviços Diárias"),
        QStringLiteral("cmbExecutante"),
        QStringLiteral("Executante:"),
        QStringLiteral("flDiaria = 1"),
        QStringLiteral("SP.flDiaria = 1"),
        seCertidao(QStringLiteral("SPO.vlComissaoExecutante")) + QStringLiteral(" AS vlComissaoExecutante"),
        QStringLiteral("SPO.idCarreiraExecutante"),
        QStringLiteral("idExecutante"),
        QStringLiteral("Executante"),
        QStringLiteral(", TOS.nmTipoOS"),
        true,
        false,
        std::nullopt,
        false,
        0,
        QString(),
        QStringLiteral("ComissaoDiaria.fr3"),
        QStringLiteral("Diaria"),
    };
    return membro;
}

// Gives the reducer as printed: 1299 cents become "12" when whole units are asked for, otherwise
// the amount's own text with nothing cut.
QString TextoDoRedutor(Money redutor, bool inteiro)
{
    // The same text on every workstation; integer division cuts toward zero.
    if (inteiro)
        return QString::number(redutor.cents() / 100);
    return redutor.toString();
}

} // namespace exq::commissions

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

} // namespace

TfrmImpComissao::TfrmImpComissao(const exq::commissions::MembroAjudaDeCusto& membro, QWidget* parent)
    : ReportScreen(parent), membro_(membro)
{
    setObjectName(membro_.objeto);
    setWindowTitle(membro_.titulo);

    exq::reports::FormularioDeFiltros formulario(this);
    formulario.titulo(QStringLiteral("Informe o período:"))
        .periodo(edtDtIni, "edtDtIni", QStringLiteral("Do Dia"), edtDtFim, "edtDtFim", QStringLiteral("Ao Dia"))
        .campo(membro_.rotuloPessoa,
               cmbPessoa = exq::QueryCombo::DeFiltro(membro_.comboPessoa, QStringLiteral("-- TODOS"), 300, this))
        .lista(CmbRegional, "CmbRegional", QStringLiteral("Regional:"), QStringLiteral("-- TODAS AS REGIONAIS"), 300)
        .lista(cbbFilialAdm, "cbbFilialAdm", QStringLiteral("Filial Administrativa:"),
               QStringLiteral("-- SEM FILTRO POR FILIAL ADM"), 300)
        .lista(cmbFilial, "cmbFilial", QStringLiteral("Filial:"), QStringLiteral("-- SEM FILTRO POR FILIAL"), 300)
        .lista(cbbServicoPrestado, "cbbServicoPrestado", QStringLiteral("Serviços Prestado:"),
               QStringLiteral("-- SEM FILTRO POR SERVIÇO"), 300);
    // Null marks a screen without a reducer, and PrimeiraExibicao tests for it before touching the
    // box.
    chkRedutor = nullptr;
    if (membro_.grupo) {
        chkRedutor = exq::controles::Caixa(this, "chkRedutor", QStringLiteral("Zerar Redutor"));
        formulario.campo(QString(), chkRedutor);
    }
    // The button and Monta come last so that the optional checkbox row is already in the form,
    // between the lists and the button.
    formulario.botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar")).Monta();

    // A regional narrows the administrative branches and the branches; an administrative
    // branch narrows the branches.
    lugares_ = new exq::ComboCascade(this);
    // The order of these additions matters: the keys handed to a lower list follow it, the
    // regional at position 0 and the administrative branch at position 1.
    lugares_->adiciona(CmbRegional,
                       QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"),
                       QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    // QList::value gives an invalid QVariant for a missing position, and toInt turns that into 0,
    // so a key that is absent reads as 0 instead of failing.
    lugares_->adiciona(
        cbbFilialAdm,
        [](const QList<QVariant>& acima) {
            ReportFilter filtro;
            filtro.escolha(QStringLiteral("idRegional"), acima.value(0).toInt());
            const ComandoSql c = filtro.comando(
                QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa FROM tbgFilialAdministrativa"),
                QStringLiteral("ORDER BY nmFilialAdministrativa"));
            return exq::ComboCascade::Consulta{c.sql, c.params};
        },
        QStringLiteral("idFilialAdministrativa"), QStringLiteral("nmFilialAdministrativa"));
    lugares_->adiciona(
        cmbFilial,
        [](const QList<QVariant>& acima) {
            ReportFilter filtro;
            // With regional 3 and administrative branch 7 chosen, the list above hands over 3 and
            // 7 and the branches must match both. The regional still counts when no administrative
            // branch is chosen.
            filtro.escolha(QStringLiteral("idRegional"), acima.value(0).toInt())
                .escolha(QStringLiteral("idFilialAdministrativa"), acima.value(1).toInt());
            const ComandoSql c = filtro.comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"),
                                                QStringLiteral("ORDER BY nmFilial"));
            return exq::ComboCascade::Consulta{c.sql, c.params};
        },
        QStringLiteral("idFilial"), QStringLiteral("nmFilial"));

    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::C});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpComissao::PrimeiraExibicao()
{
    // An employee with two open careers is listed twice.
    cmbPessoa->Preenche(QStringLiteral("SELECT F.idFuncionario, F.nmFuncionario FROM dbFolha.folCarreira C"
                                       " JOIN dbFolha.folFuncionario F ON F.idFuncionario = C.idFuncionario"
                                       " WHERE C.dtFim IS NULL ORDER BY F.nmFuncionario"),
                        {}, QStringLiteral("idFuncionario"), QStringLiteral("nmFuncionario"));
    lugares_->inicia();
    // Offers the services by the record's unaliased condition; the fragment is constant text from
    // this file and is joined in directly, with no parameters.
    cbbServicoPrestado->Preenche(QStringLiteral("SELECT idServicoPrestado, nmServicoPrestado FROM funServicoPrestado"
                                                " WHERE ") +
                                     membro_.servicosLista + QStringLiteral(" ORDER BY nmServicoPrestado"),
                                 {}, QStringLiteral("idServicoPrestado"), QStringLiteral("nmServicoPrestado"));
    // The default period runs from the first of the month to the current day, by the date held in
    // Local: on the 17th of March it is 01/03 to 17/03.
    const QDate hoje = Local->dtServidor.date();
    edtDtIni->setTexto(QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
    edtDtFim->setTexto(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    // Granted and not denied.
    if (chkRedutor)
        chkRedutor->setEnabled(exq::direitos::TemDireito(*Local, membro_.direitoZerar));
    edtDtIni->setFocus();
}

// Takes the keys and the reducer in one go, so the query is built from members and not from the
// lists. The dates are not copied here; MontaRelatorio reads them itself.
void TfrmImpComissao::ColetaFiltros()
{
    pessoa_ = cmbPessoa->ChaveOuZero();
    regional_ = CmbRegional->ChaveOuZero();
    filialAdm_ = cbbFilialAdm->ChaveOuZero();
    filial_ = cmbFilial->ChaveOuZero();
    servico_ = cbbServicoPrestado->ChaveOuZero();
    redutor_ = LeRedutor();
}

// Three outcomes: empty text without a group, "0" when the box is ticked and the right still held,
// otherwise the value stored for the group. The query does not subtract it from the rows; it
// reaches the report as a variable beside them.
QString TfrmImpComissao::LeRedutor() const
{
    if (!membro_.grupo)
        return {};
    // The right is asked again: the box may have been ticked before it was taken away.
    if (chkRedutor->isChecked() && exq::direitos::TemDireito(*Local, membro_.direitoZerar))
        return QStringLiteral("0");
    const QVariant valor = Local->Volte(
        QStringLiteral("SELECT vlRedutor FROM funGrupoComissao WHERE idGrupoComissao = :g"),
        QStringLiteral("vlRedutor"), {{QStringLiteral(":g"), exq::commissions::ChaveGrupoComissao(*membro_.grupo)}});
    return exq::commissions::TextoDoRedutor(exq::db::asMoney(valor), membro_.redutorInteiro);
}

// Builds the command in three layers: the period's services (SPO), one job name per level (CN),
// then the joins that add order, person and branch. Each arg call fills only the literal it is
// attached to, so %1 is the services condition in the first part and the extra columns in the
// second.
ComandoSql TfrmImpComissao::MontaRelatorio() const
{
    // The services of the period are read first, by their registration date, each with its
    // kind's name, and the job levels' names grouped once apart from the joins: left to itself,
    // SQLite's planner walks the employees by name (the report's order) through every service
    // each one performed, and with the kinds or the levels joined outside it walks every level
    // and kind, reading the period's services again for each.
    ReportFilter periodo(QStringLiteral("p"));
    // This filter is kept apart because its text belongs inside SPO, after WHERE 1 = 1, while the
    // other conditions go at the end of the statement. Moving it outside would make SPO
    // materialise services of every date.
    periodo.periodo(QStringLiteral("S.dtCadastro"), DataInicial(), DataFinal());
    ReportFilter filtro;
    // The places filter by the branch where the order was registered (F), whereas the branch
    // printed is that of the person's career (FF), so the two may differ in a row. The person is
    // matched by employee and not by career, which brings in the services done under any of that
    // employee's careers.
    filtro.escolha(QStringLiteral("F.idRegional"), regional_)
        .escolha(QStringLiteral("F.idFilialAdministrativa"), filialAdm_)
        .escolha(QStringLiteral("OS.idFilialCadastro"), filial_)
        .escolha(QStringLiteral("SPO.idServicoPrestado"), servico_)
        .escolha(QStringLiteral("CE.idFuncionario"), pessoa_);
    // A performed service without its person's career, or whose career lacks a job level or a
    // branch, is not listed.
    QString sql = QStringLiteral("WITH SPO AS MATERIALIZED (\n"
                                 "    SELECT S.*, SP.nmServicoPrestado, SP.flDesconsideraRedutor\n"
                                 "    FROM funServicoPrestadoOS S\n"
                                 "    JOIN funServicoPrestado SP ON SP.idServicoPrestado = S.idServicoPrestado\n"
                                 "         AND %1\n"
                                 "    WHERE 1 = 1\n")
                      .arg(membro_.servicosRelatorio) +
                  periodo.texto() +
                  QStringLiteral("),\n"
                                 "CN AS MATERIALIZED (\n"
                                 "    SELECT C.idCargoNivel, MIN(CG.nmCargo) AS Cargo\n"
                                 "    FROM dbFolha.folCarreira C\n"
                                 "    JOIN dbFolha.folCargo CG ON CG.idCargo = C.idCargo\n"
                                 "    WHERE C.idCargoNivel IS NOT NULL\n"
                                 "    GROUP BY C.idCargoNivel)\n"
                                 "SELECT OS.cdOS, SPO.dtCadastro, SPO.idServicoPrestadoOS, SPO.nmServicoPrestado%1,\n"
                                 "       %2,\n"
                                 "       CE.idCarreira AS %3, FE.nmFuncionario AS %4, CN.Cargo, FF.nmFilial\n"
                                 "FROM SPO\n"
                                 "JOIN funOS OS ON OS.idOS = SPO.idOS\n"
                                 "JOIN tbgFilial F ON F.idFilial = OS.idFilialCadastro\n")
                      .arg(membro_.colunasExtras, membro_.valor, membro_.idPessoa, membro_.nomePessoa);
    // Joined only for records whose extra columns name TOS. It is an inner join, so an order
    // without a matching type is left out of those reports.
    if (membro_.tipoOS)
        sql += QStringLiteral("JOIN funTipoOS TOS ON TOS.idTipoOS = OS.idTipoOS\n");
    sql += QStringLiteral("JOIN dbFolha.folCarreira CE ON CE.idCarreira = %1\n").arg(membro_.carreira);
    // A left join, so that a career without a matching scale keeps its rows.
    if (membro_.escala)
        sql += QStringLiteral("LEFT JOIN dbFolha.folEscalaPonto E ON E.idEscala = CE.idEscala\n");
    // CN holds a single row per level, so this join cannot multiply the services. When careers of
    // one level have different jobs, MIN picks the first name in sort order: of "Agente" and
    // "Motorista", "Agente" is shown.
    sql += QStringLiteral("JOIN dbFolha.folFuncionario FE ON FE.idFuncionario = CE.idFuncionario\n"
                          "JOIN CN ON CN.idCargoNivel = CE.idCargoNivel\n"
                          "JOIN tbgFilial FF ON FF.idFilial = CE.idFilial\n");
    // The service's key closes the ordering, so services of one person with the same date come out
    // in the same order each time.
    ComandoSql comando = filtro.comando(
        sql, QStringLiteral("ORDER BY %1, SPO.dtCadastro, SPO.idServicoPrestadoOS\n").arg(membro_.nomePessoa));
    // The period's condition went into the statement as plain text, so filtro knows nothing of its
    // parameters. Without this loop its placeholders would remain unbound.
    for (const auto& [nome, valor] : periodo.parametros().items())
        comando.params.add(nome, valor);
    return comando;
}

QList<TfrmImpComissao::Consulta> TfrmImpComissao::MontaConsultas()
{
    return {{membro_.dataset, membro_.dump, MontaRelatorio()}};
}

void TfrmImpComissao::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // The variable is called Executante in all four reports, including the one that lists
    // assistants. With nobody chosen it carries the list's own text for everyone.
    relatorio.setVariable(QStringLiteral("Executante"), Report::quoted(cmbPessoa->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(DataInicial().toString(formato), DataFinal().toString(formato))));
    // Uses the text stored by ColetaFiltros, so the printed reducer is the one read when the
    // filters were taken, even if the box has been changed since.
    if (membro_.grupo)
        relatorio.setVariable(QStringLiteral("Redutor"), Report::quoted(redutor_));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(CmbRegional->currentText()));
    relatorio.setVariable(QStringLiteral("FilialAdm"), Report::quoted(cbbFilialAdm->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(cmbFilial->currentText()));
    relatorio.setVariable(QStringLiteral("Servico"), Report::quoted(cbbServicoPrestado->currentText()));
}
