/*
 * Prints the attendants' premiums for a period, with a reducer that a user holding the right may
 * set to zero. The lists form a chain: the organisation lists decide the branches, and the
 * organisation and branches together decide the users. On a run, ConfereFiltros loads the premium
 * parameters or refuses, ColetaFiltros fixes the filter and the reducer, MontaConsultas joins the
 * filter's statement with the rules drawn from the parameters, and DefineVariaveis prints the
 * choices and the reducer. The members filtro_, parametros_, redutor_ and zerado_ carry the
 * results from one step to the next, so the order matters.
 */
#include "commissions/screens/ufrmImpComissaoAtendente.h"

#include "commissions/ChavesComissao.h"
#include "commissions/screens/TelaDePremiacao.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/Controles.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpComissaoAtendente)

namespace {

using exq::commissions::ChaveDaLista;
using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

// The initialiser runs once during static initialisation, so the right is registered without any
// window being opened. The bool exists only to give the lambda something to initialise. The
// right's number is constexpr, so it does not depend on the order in which other statics are set
// up.
const bool registered = [] {
    exq::direitos::RegistraOperacao(TfrmImpComissaoAtendente::kDireitoZerarRedutor,
                                    QStringLiteral("Premiação Atendente: Zerar Redutor"));
    return true;
}();

} // namespace

TfrmImpComissaoAtendente::TfrmImpComissaoAtendente(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpComissaoAtendente"));
    setWindowTitle(QStringLiteral("Premiação por Atendente "));

    using exq::commissions::NovaListaDePremiacao;
    CmbCoordenador = NovaListaDePremiacao(this, "CmbCoordenador", "-- TODOS OS COORDENADORES");
    CmbEmpresa = NovaListaDePremiacao(this, "CmbEmpresa", "-- TODAS AS EMPRESAS");
    CmbRegional = NovaListaDePremiacao(this, "CmbRegional", "-- TODAS AS REGIONAIS");
    cmbFilial = NovaListaDePremiacao(this, "cmbFilial", "-- TODAS AS FILIAIS");
    cmbFilialAtendente = NovaListaDePremiacao(this, "cmbFilialAtendente", "-- TODAS AS FILIAIS");
    cmbUsuario = NovaListaDePremiacao(this, "cmbUsuario", "-- TODOS OS USUÁRIOS");
    exq::reports::FormularioDeFiltros formulario(this);
    const exq::commissions::CamposDePremiacao campos =
        exq::commissions::FormularioDePremiacao(formulario, QStringLiteral("Período de:"),
                                                {{"Coordenador:", CmbCoordenador},
                                                 {"Empresa:", CmbEmpresa},
                                                 {"Regional:", CmbRegional},
                                                 {"Filial Prestadora da OS:", cmbFilial},
                                                 {"Filial do Atendente:", cmbFilialAtendente},
                                                 {"Usuário:", cmbUsuario}});
    edtDtIni = campos.inicio;
    edtDtFim = campos.fim;
    btnVisualizar = campos.visualizar;
    // The shared premium form does not include this box, so it is made here and added as one more
    // field without a label. Monta has to come after it, once the form has its last field.
    chkRedutor = exq::controles::Caixa(this, "chkRedutor", QStringLiteral("Zerar Redutor"));
    formulario.campo(QString(), chkRedutor).Monta();

    DefineDatas(edtDtIni, edtDtFim, {.linha = exq::reports::LinhaDeDatas::B, .iconeInformacao = true});
    // A coordinator, a company or a regional narrows the branches; a branch narrows the users.
    for (exq::QueryCombo* acima : {CmbCoordenador, CmbEmpresa, CmbRegional})
        connect(acima, &QComboBox::activated, this, [this] { MontaFiliais(); });
    // Both branch lists lead to the same method because it reads the two keys itself; the index
    // that the signal carries is not used.
    for (exq::QueryCombo* filial : {cmbFilial, cmbFilialAtendente})
        connect(filial, &QComboBox::activated, this, [this] { MontaUsuarios(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpComissaoAtendente::PrimeiraExibicao()
{
    // The day comes from Local->dtServidor and not from the workstation's clock. In Qt's format
    // the capital MM is the month; a lower-case mm would print minutes.
    const QString hoje = Local->dtServidor.date().toString(QStringLiteral("dd/MM/yyyy"));
    edtDtIni->setTexto(hoje);
    edtDtFim->setTexto(hoje);
    // Granted and not denied.
    chkRedutor->setEnabled(exq::direitos::TemDireito(*Local, kDireitoZerarRedutor));
    // Fills the top lists before MontaFiliais reads their keys. The explicit call is needed
    // because activated is emitted only for a choice made by the user, not for one set by code.
    exq::commissions::PreencheOrganizacao(CmbCoordenador, CmbEmpresa, CmbRegional);
    MontaFiliais();
    edtDtIni->setFocus();
}

// Runs one statement's text and parameters into both branch lists, so they offer the same branches
// while each keeps its own choice. The users come last because their query reads the keys of the
// lists refilled here.
void TfrmImpComissaoAtendente::MontaFiliais()
{
    const ComandoSql c = exq::commissions::FiliaisDaOrganizacao(ChaveDaLista(CmbCoordenador), ChaveDaLista(CmbEmpresa),
                                                                ChaveDaLista(CmbRegional));
    for (exq::QueryCombo* lista : {cmbFilial, cmbFilialAtendente})
        lista->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    MontaUsuarios();
}

// Takes the organisation columns straight from vwUsuario, with no join to the branch table. The
// item key is idUsuario, which ColetaFiltros passes on in the filter.
void TfrmImpComissaoAtendente::MontaUsuarios()
{
    ReportFilter filtro;
    filtro.condicao({QStringLiteral("U.dtInativo IS NULL"), {}})
        .escolha(QStringLiteral("U.idCoordenador"), ChaveDaLista(CmbCoordenador))
        .escolha(QStringLiteral("U.idEmpresa"), ChaveDaLista(CmbEmpresa))
        .escolha(QStringLiteral("U.idRegional"), ChaveDaLista(CmbRegional))
        .escolha(QStringLiteral("U.idFilial"), ChaveDaLista(cmbFilial))
        .escolha(QStringLiteral("U.idFilial"), ChaveDaLista(cmbFilialAtendente));
    const ComandoSql c = filtro.comando(QStringLiteral("SELECT U.idUsuario, U.Usuario FROM vwUsuario U"),
                                        QStringLiteral("ORDER BY U.nmLogin"));
    cmbUsuario->Preenche(c.sql, c.params, QStringLiteral("idUsuario"), QStringLiteral("Usuario"));
}

bool TfrmImpComissaoAtendente::ConfereFiltros()
{
    using namespace exq::commissions;
    // The parameters are read again on each check, so a change made in the database while the
    // window is open counts in the next run. They stay in parametros_ for MontaConsultas, which
    // takes its rules from this same reading.
    parametros_ = LeParametrosPremiacao(DM->ADOConnection1, {kParametroPremioAvista, kParametroPremioOutras}, true);
    if (!parametros_.recusa.isEmpty()) {
        Recusa(edtDtIni, parametros_.recusa, false);
        return false;
    }
    return true;
}

void TfrmImpComissaoAtendente::ColetaFiltros()
{
    // Replaces the whole filter, so no key of an earlier run survives. MontaConsultas works from
    // this copy and not from the lists.
    filtro_ = {.inicio = DataInicial(),
               .fim = DataFinal(),
               .idCoordenador = ChaveDaLista(CmbCoordenador),
               .idEmpresa = ChaveDaLista(CmbEmpresa),
               .idRegional = ChaveDaLista(CmbRegional),
               .idFilial = ChaveDaLista(cmbFilial),
               .idFilialAtendente = ChaveDaLista(cmbFilialAtendente),
               .idUsuario = ChaveDaLista(cmbUsuario)};
    // The right is asked again: the box may have been ticked before it was taken away.
    zerado_ = chkRedutor->isChecked() && exq::direitos::TemDireito(*Local, kDireitoZerarRedutor);
    // A zeroed run sets the text to "0" and returns before the query, so the group's stored
    // reducer is not read at all.
    if (zerado_) {
        redutor_ = QStringLiteral("0");
        return;
    }
    // Otherwise the reducer is the one stored for the attendants' group, read at each run and
    // turned into text through Money.
    const QVariant valor = Local->Volte(
        QStringLiteral("SELECT vlRedutor FROM funGrupoComissao WHERE idGrupoComissao = :g"),
        QStringLiteral("vlRedutor"),
        {{QStringLiteral(":g"), exq::commissions::ChaveGrupoComissao(exq::commissions::GrupoComissao::Atendentes)}});
    redutor_ = exq::db::asMoney(valor).toString();
}

QList<TfrmImpComissaoAtendente::Consulta> TfrmImpComissaoAtendente::MontaConsultas()
{
    // The statement's rows as the frame reads them (off the window's thread), each completed by
    // the premium rules as the report reads it.
    const exq::commissions::ComandoPremiacao comando =
        exq::commissions::ComandoPremiacaoAtendente(DM->ADOConnection1, filtro_);
    // The rules are worked out here and captured by value, because the calculation runs later and
    // on another thread. It then depends on its own copy and not on parametros_, which the next
    // check overwrites.
    const exq::commissions::RegrasAtendente regras = parametros_.regrasAtendente();
    return {{.dataset = QStringLiteral("Relatorio"),
             .arquivo = QStringLiteral("ComissaoAtendente.sql"),
             .comando = {comando.sql, comando.params},
             .calcula = [regras](exq::report::Dataset& linhas) {
                 return exq::commissions::PremiosDasLinhas(linhas, regras);
             }}};
}

void TfrmImpComissaoAtendente::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The first item of each pair is the variable's name as the report receives it, so a rename
    // here has to be matched in ComissaoAtendente.fr3.
    for (const auto& [nome, lista] :
         std::initializer_list<std::pair<const char*, exq::QueryCombo*>>{{"Coordenador", CmbCoordenador},
                                                                         {"Empresa", CmbEmpresa},
                                                                         {"Regional", CmbRegional},
                                                                         {"Filial", cmbFilial},
                                                                         {"FilialAtendente", cmbFilialAtendente}})
        relatorio.setVariable(QString::fromLatin1(nome), Report::quoted(lista->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(QStringLiteral("Período: De  ") + edtDtIni->Texto() + QStringLiteral(" até ") +
                                         edtDtFim->Texto()));
    // Two variables carry the reducer. In a zeroed run Redutor is "0" and nmRedutor is "Sem
    // Redutor"; in any other run both hold the same text, the stored value.
    relatorio.setVariable(QStringLiteral("Redutor"), Report::quoted(redutor_));
    relatorio.setVariable(QStringLiteral("nmRedutor"),
                          Report::quoted(zerado_ ? QStringLiteral("Sem Redutor") : redutor_));
}
