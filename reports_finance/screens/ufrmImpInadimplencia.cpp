/*
 * Reports overdue service orders in three models (detail, summary and ranking) and exports a
 * spreadsheet from the same filters. Company and coordinator narrow the administrative branches,
 * and these, with the regionals, narrow the branches; the city narrows neighbourhoods and
 * districts. Both outputs check the end date and read the days that make an order late, then
 * freeze the form in filtros_, from which the queries are built. That order matters because
 * Filtros copies the days the check stored. Printing goes through the base screen, while
 * btnExcelMonestClick walks the same steps itself.
 */
#include "reports_finance/screens/ufrmImpInadimplencia.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/ListServices.h"
#include "core/services/MaskedEdit.h"
#include "core/services/ReportWorkbook.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Dataset.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpInadimplencia)

namespace {

// Runs while the program's static objects are set up, so the right is registered even if the
// screen is never opened. The bool exists only to give the lambda something to initialise.
const bool registered = [] {
    exq::direitos::RegistraOperacao(exq::reports_finance::kDireitoInadimplencia5Anos,
                                    QStringLiteral("Inadimplência de OS: Incluir vencimentos > 5 anos"));
    return true;
}();

// A branch of the user's, in use, under the row being listed (`condicao` ties it to the row).
QString filialVisivel(const QString& condicao)
{
    // EXISTS keeps the listed row single however many of its branches the user sees, where a join
    // would repeat it. The caller must bind :usuario, and its own query must not call the outer
    // table F, as the condition would then see the inner one.
    return QStringLiteral("EXISTS (SELECT 1 FROM segVisibilidadeFilial VF JOIN tbgFilial F ON F.idFilial = "
                          "VF.idFilial WHERE VF.idUsuario = :usuario AND COALESCE(F.flDesativada, 0) = 0 AND ") +
           condicao + u')';
}

QCheckBox* novaCaixa(const char* nome, const QString& texto, QWidget* pai)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

// Ends the busy window when the step ends, however it ends.
struct FechaCarregando {
    ~FechaCarregando() { Local->CarregandoFechar(); }
};

QList<exq::excel::ReportColumn> colunasMonest()
{
    using K = exq::excel::ColumnKind;
    // The order here is the order of the columns in the sheet, and each first name has to be a
    // column of the statement ConsultaPlanilha gives.
    return {
        {QStringLiteral("nmPessoa"), QStringLiteral("Nome Completo"), K::Text},
        {QStringLiteral("cdCPF_CNPJ"), QStringLiteral("Documento: CPF ou CNPJ"), K::Code},
        {QStringLiteral("vlFatura"), QStringLiteral("Valor original parcela"), K::Money},
        {QStringLiteral("dtVencimento"), QStringLiteral("Vencimento"), K::Date},
        {QStringLiteral("cdReferencia"), QStringLiteral("Descrição da parcela"), K::Code},
        {QStringLiteral("cdIdentificado"), QStringLiteral("Identificado da parcela"), K::Text},
        {QStringLiteral("TelefoneUm"), QStringLiteral("Telefone 1"), K::Text},
        {QStringLiteral("TelefoneDois"), QStringLiteral("Telefone 2"), K::Text},
        {QStringLiteral("dsEmail"), QStringLiteral("E-mail 1"), K::Text},
        {QStringLiteral("dsEmailDois"), QStringLiteral("E-mail 2"), K::Text},
        {QStringLiteral("cdCEP"), QStringLiteral("CEP"), K::Code},
        {QStringLiteral("nmLogradouro"), QStringLiteral("Endereço"), K::Text},
        {QStringLiteral("nnEndereco"), QStringLiteral("Número"), K::Code},
        {QStringLiteral("dsComplemento"), QStringLiteral("Complemento"), K::Text},
        {QStringLiteral("nmBairro"), QStringLiteral("Bairro"), K::Text},
        {QStringLiteral("nmCidade"), QStringLiteral("Cidade"), K::Text},
        {QStringLiteral("sgEstado"), QStringLiteral("UF"), K::Text},
    };
}

} // namespace

TfrmImpInadimplencia::TfrmImpInadimplencia(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpInadimplencia"));
    setWindowTitle(QStringLiteral("Relatório de Inadimplência"));

    // Made in the tab order; the two lists of the first row, the address lists (two of whose
    // captions are the screen's) and two of the phone boxes by the screen, between the statements.
    CmbEmpresas = exq::QueryCombo::DeFiltro("CmbEmpresas", QStringLiteral("--TODAS AS EMPRESAS"), 260, this);
    CmbCoordenadores =
        exq::QueryCombo::DeFiltro("CmbCoordenadores", QStringLiteral("--TODOS OS COORDENADORES"), 260, this);
    const QString marcar = QStringLiteral("Marcar todas");
    // Named because the form is built over several statements, with widgets made in between, and
    // finished by Monta().
    exq::reports::FormularioDeFiltros formulario(this);
    formulario.dupla(QStringLiteral("Empresa:"), CmbEmpresas, QStringLiteral("Geare:"), CmbCoordenadores)
        .quadros()
        .marcavel(clbRegional, "clbRegional", QStringLiteral("Regional"), QSize(220, 110))
        .marcaTodos(chkTodasRegionais, "chkTodasRegionais", marcar, clbRegional)
        .marcavel(clbFilialAdm, "clbFilialAdm", QStringLiteral("Filial Administrativa"), QSize(220, 110))
        .marcaTodos(chkTodasFiliaisAdm, "chkTodasFiliaisAdm", marcar, clbFilialAdm)
        .marcavel(clbFilial, "clbFilial", QStringLiteral("Filial"), QSize(220, 110))
        .marcaTodos(chkTodasFiliais, "chkTodasFiliais", marcar, clbFilial);
    for (exq::CheckList* lista : {clbRegional, clbFilialAdm, clbFilial})
        lista->setMaximumHeight(140);
    CmbCidades = exq::QueryCombo::DeFiltro("CmbCidades", QStringLiteral("-- TODAS AS CIDADES"), 260, this);
    CmbBairros = exq::QueryCombo::DeFiltro("CmbBairros", QStringLiteral("-- TODOS OS BAIRROS"), 260, this);
    cmbDistrito = exq::QueryCombo::DeFiltro("cmbDistrito", QStringLiteral("-- TODOS OS DISTRITOS"), 260, this);
    cbbUsuario = exq::QueryCombo::DeFiltro("cbbUsuario", QStringLiteral("-- TODOS OS ATENDENTES"), 260, this);
    // MontaBairrosEDistritos finds these two labels by object name to enable or disable them, so
    // the names must stay the same in both places.
    auto* rotuloBairro = new QLabel(QStringLiteral("Bairro"), this);
    rotuloBairro->setObjectName(QStringLiteral("lblBairro"));
    auto* rotuloDistrito = new QLabel(QStringLiteral("Distrito"), this);
    rotuloDistrito->setObjectName(QStringLiteral("lblDistrito"));
    formulario.grade()
        .dupla(QStringLiteral("Cidade"), CmbCidades, rotuloBairro, CmbBairros)
        .dupla(QStringLiteral("Atendente"), cbbUsuario, rotuloDistrito, cmbDistrito)
        .grade()
        .titulo(QStringLiteral("Filtrar Vencimentos"))
        .periodo(edtDe, "edtDe", QStringLiteral("Do Dia"), edtAte, "edtAte", QStringLiteral("Ao Dia (Opcional)"))
        .marca(chbInadimplencia5anos, "chbInadimplencia5anos", QStringLiteral("Incluir vencimentos > 5 anos"))
        .aoLado()
        .quadros()
        .marca(chkComFoneSMS, "chkComFoneSMS", QStringLiteral("Com Fone SMS"), true);
    // Stays disabled until PrimeiraExibicao has looked up the user's right.
    chbInadimplencia5anos->setEnabled(false);
    chkSemFoneSMS = novaCaixa("chkSemFoneSMS", QStringLiteral("Sem Fone SMS"), this);
    chkComTelefone = novaCaixa("chkComTelefone", QStringLiteral("Com Telefone"), this);
    formulario.abaixo(chkSemFoneSMS, chkComFoneSMS)
        .abaixo(chkComTelefone, chkSemFoneSMS)
        .opcoes(rg1, "rg1", QStringLiteral("Modelo"),
                {{QStringLiteral("Analítico"), 0}, {QStringLiteral("Sintético"), 1}, {QStringLiteral("Ranking"), 2}}, 0)
        .marca(chbRankingAlfabetico, "chbRankingAlfabetico", QStringLiteral("Ranking por ordem alfabética"))
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("&Visualizar"))
        .botaoAEsquerda(btnExcelMonest, "btnExcelMonest", QStringLiteral("Excel Monest"))
        .Monta();

    // The start date is required; the end date is checked with the parameter, as it may stay
    // empty.
    DefineDatas(edtDe, nullptr, {exq::reports::LinhaDeDatas::D});

    // The activated signal comes only from the user, so filling the combo does not reload
    // anything. The administrative branches go first, since MontaFilial filters by their ticks.
    connect(CmbCoordenadores, &QComboBox::activated, this, [this] {
        MontaFilialAdm();
        MontaFilial();
    });
    connect(CmbEmpresas, &QComboBox::activated, this, [this] {
        MontaFilialAdm();
        MontaFilial();
    });
    for (exq::CheckList* lista : {clbRegional, clbFilialAdm})
        connect(lista, &QListWidget::itemChanged, this, [this] { MontaFilial(); });
    const std::pair<QCheckBox*, exq::CheckList*> todas[] = {
        {chkTodasRegionais, clbRegional}, {chkTodasFiliaisAdm, clbFilialAdm}, {chkTodasFiliais, clbFilial}};
    // The clicked signal answers the user alone, unlike toggled. The pair is copied into the
    // lambda because the array ends with the constructor, while the connection lives on.
    for (const auto& [caixa, lista] : todas)
        connect(caixa, &QCheckBox::clicked, this, [this, caixa = caixa, lista = lista] {
            // Without the block each item marked would reload the branches; one reload follows
            // instead.
            const QSignalBlocker quieto(lista);
            lista->MarcaTodos(caixa->isChecked());
            // The branches are the end of the chain. Reloading them here would wipe the ticks just
            // set.
            if (lista != clbFilial)
                MontaFilial();
        });
    connect(CmbCidades, &QComboBox::currentIndexChanged, this, [this] { MontaBairrosEDistritos(); });
    // The two boxes exclude each other, but both may be off. Only switching on acts, so the other
    // box going off does not bounce back.
    connect(chkComFoneSMS, &QCheckBox::toggled, this, [this](bool ligado) {
        if (ligado)
            chkSemFoneSMS->setChecked(false);
    });
    connect(chkSemFoneSMS, &QCheckBox::toggled, this, [this](bool ligado) {
        if (ligado)
            chkComFoneSMS->setChecked(false);
    });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
    connect(btnExcelMonest, &QPushButton::clicked, this, [this] { btnExcelMonestClick(); });
}

void TfrmImpInadimplencia::PrimeiraExibicao()
{
    // Only the start date is filled; the end stays empty, which leaves the period open.
    edtDe->setValor(Local->dtServidor.date());
    // Each of the next three queries contains filialVisivel, hence the shared :usuario.
    const exq::db::SqlParams usuario{{QStringLiteral(":usuario"), Local->idUsuario}};
    CmbCoordenadores->Preenche(QStringLiteral("SELECT C.idCoordenador, P.nmPessoa FROM tbgCoordenador C JOIN tbgPessoa "
                                              "P ON C.idPessoaFisica = P.idPessoa WHERE ") +
                                   filialVisivel(QStringLiteral("F.idCoordenador = C.idCoordenador")) +
                                   QStringLiteral(" ORDER BY P.nmPessoa"),
                               usuario, QStringLiteral("idCoordenador"), QStringLiteral("nmPessoa"));
    CmbEmpresas->Preenche(QStringLiteral("SELECT E.idEmpresa, E.nmRazaoSocial FROM tbgEmpresa E"
                                         " WHERE COALESCE(E.flDesativado, 0) = 0 AND ") +
                              filialVisivel(QStringLiteral("F.idEmpresa = E.idEmpresa")) +
                              QStringLiteral(" ORDER BY E.nmRazaoSocial"),
                          usuario, QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"));
    clbRegional->Preenche(QStringLiteral("SELECT R.idRegional, R.nmRegional FROM tbgRegional R"
                                         " WHERE COALESCE(R.flDesativada, 0) = 0 AND ") +
                              filialVisivel(QStringLiteral("F.idRegional = R.idRegional")) +
                              QStringLiteral(" ORDER BY R.nmRegional"),
                          usuario, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    // These two read the combos and the regionals' ticks, so they run after those lists are
    // filled.
    MontaFilialAdm();
    MontaFilial();
    CmbCidades->Preenche(QStringLiteral("SELECT C.idCidade, TRIM(C.nmCidade) || ' - ' || E.sgEstado AS nmCidade"
                                        " FROM tbgCidade C JOIN tbgEstado E ON E.idEstado = C.idEstado"
                                        " ORDER BY C.nmCidade"),
                         {}, QStringLiteral("idCidade"), QStringLiteral("nmCidade"));
    MontaBairrosEDistritos();
    cbbUsuario->Preenche(QStringLiteral("SELECT idPessoa, Usuario FROM vwUsuario WHERE dtInativo IS NULL"
                                        " ORDER BY nmLogin"),
                         {}, QStringLiteral("idPessoa"), QStringLiteral("Usuario"));
    chbInadimplencia5anos->setEnabled(
        exq::direitos::TemDireito(*Local, exq::reports_finance::kDireitoInadimplencia5Anos));
    CmbCoordenadores->setFocus();
}

// Gives 0 for a null key, so callers can test the result directly and treat 0 as no filter.
int TfrmImpInadimplencia::Chave(const exq::QueryCombo* combo)
{
    const QVariant chave = combo->Chave();
    return exq::db::isNull(chave) ? 0 : chave.toInt();
}

// Lists the administrative branches in use that have at least one active branch the user may see.
// Coordinator and company are compared with the administrative branch's own columns; the regionals
// play no part here.
void TfrmImpInadimplencia::MontaFilialAdm()
{
    QString sql = QStringLiteral("SELECT FA.idFilialAdministrativa, FA.nmFilialAdministrativa"
                                 " FROM tbgFilialAdministrativa FA WHERE COALESCE(FA.flDesativada, 0) = 0");
    exq::db::SqlParams params{{QStringLiteral(":usuario"), Local->idUsuario}};
    if (const int c = Chave(CmbCoordenadores)) {
        sql += QStringLiteral(" AND FA.idCoordenador = :coordenador");
        params.add(QStringLiteral(":coordenador"), c);
    }
    if (const int e = Chave(CmbEmpresas)) {
        sql += QStringLiteral(" AND FA.idEmpresa = :empresa");
        params.add(QStringLiteral(":empresa"), e);
    }
    sql += QStringLiteral(" AND ") +
           filialVisivel(QStringLiteral("F.idFilialAdministrativa = FA.idFilialAdministrativa")) +
           QStringLiteral(" ORDER BY FA.nmFilialAdministrativa");
    // Filling would otherwise signal changes to the items and reload the branches. Every caller
    // runs MontaFilial straight afterwards, so nothing is missed.
    const QSignalBlocker quieto(clbFilialAdm);
    clbFilialAdm->Preenche(sql, params, QStringLiteral("idFilialAdministrativa"),
                           QStringLiteral("nmFilialAdministrativa"));
}

// Joins the visibility table directly instead of using filialVisivel, because here the listed row
// is the branch itself. The conditions add up: a branch must match the coordinator, the company,
// one ticked regional and one ticked administrative branch, as far as each was chosen.
void TfrmImpInadimplencia::MontaFilial()
{
    QString sql = QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F JOIN segVisibilidadeFilial VF"
                                 " ON VF.idFilial = F.idFilial AND VF.idUsuario = :usuario"
                                 " WHERE COALESCE(F.flDesativada, 0) = 0");
    exq::db::SqlParams params{{QStringLiteral(":usuario"), Local->idUsuario}};
    if (const int c = Chave(CmbCoordenadores)) {
        sql += QStringLiteral(" AND F.idCoordenador = :coordenador");
        params.add(QStringLiteral(":coordenador"), c);
    }
    if (const int e = Chave(CmbEmpresas)) {
        sql += QStringLiteral(" AND F.idEmpresa = :empresa");
        params.add(QStringLiteral(":empresa"), e);
    }
    // An empty list adds no condition, as nothing ticked means no restriction. The one parameter
    // carries the whole list: ticking regionals 2 and 5 filters by IN with those two keys.
    if (const QList<int> r = Local->ChavesClbLista(clbRegional); !r.isEmpty()) {
        sql += QStringLiteral(" AND F.idRegional IN (:regionais)");
        params.add(QStringLiteral(":regionais"), QVariant::fromValue(exq::db::SqlList::of(r)));
    }
    if (const QList<int> a = Local->ChavesClbLista(clbFilialAdm); !a.isEmpty()) {
        sql += QStringLiteral(" AND F.idFilialAdministrativa IN (:administrativas)");
        params.add(QStringLiteral(":administrativas"), QVariant::fromValue(exq::db::SqlList::of(a)));
    }
    sql += QStringLiteral(" ORDER BY F.nmFilial");
    // The list is built anew, so earlier ticks on branches are lost, even those for branches still
    // listed.
    clbFilial->Preenche(sql, params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpInadimplencia::MontaBairrosEDistritos()
{
    // Without a city the key is 0, so the two lists are queried for that key rather than for all
    // cities, and the combos and their labels are disabled.
    const int cidade = Chave(CmbCidades);
    const exq::db::SqlParams params{{QStringLiteral(":cidade"), cidade}};
    CmbBairros->Preenche(
        QStringLiteral("SELECT idBairro, nmBairro FROM tbgBairro WHERE idCidade = :cidade ORDER BY nmBairro"), params,
        QStringLiteral("idBairro"), QStringLiteral("nmBairro"));
    cmbDistrito->Preenche(
        QStringLiteral("SELECT idDistrito, nmDistrito FROM tbgDistrito WHERE idCidade = :cidade ORDER BY nmDistrito"),
        params, QStringLiteral("idDistrito"), QStringLiteral("nmDistrito"));
    for (QWidget* w :
         {static_cast<QWidget*>(CmbBairros), static_cast<QWidget*>(cmbDistrito),
          findChild<QWidget*>(QStringLiteral("lblBairro")), findChild<QWidget*>(QStringLiteral("lblDistrito"))})
        w->setEnabled(cidade > 0);
}

QString TfrmImpInadimplencia::Modelo() const
{
    // The same index picks the datasets in MontaConsultas, so a new model needs a case in both.
    // Anything other than 1 or 2 prints the detail.
    switch (rg1->ItemIndex()) {
    case 1:
        return QStringLiteral("InadimplenciaOS_Sintetico.fr3");
    case 2:
        return QStringLiteral("InadimplenciaOS_Ranking.fr3");
    default:
        return QStringLiteral("InadimplenciaOS_Analitico.fr3");
    }
}

bool TfrmImpInadimplencia::ConfereFimEParametro()
{
    // Shared by the print run and the spreadsheet. True in DataValida lets the end date stay
    // empty, while a filled one must be a date.
    if (!exq::reports::DataValida(*edtAte, true)) {
        Recusa(edtAte, exq::reports::mensagensDeData(exq::reports::LinhaDeDatas::D).final_, true);
        return false;
    }
    // A new database holds the parameter's row without a value: no instalment of an order
    // could be judged late, so the run stops and says which parameter to set.
    const std::optional<int> dias = exq::reports_finance::DiasVencidos(DM->ADOConnection1);
    if (!dias) {
        Local->MSG_OK(QStringLiteral("O parâmetro 741 (ACORDO OS - Qtd. Dias Vencidos) não tem valor. Informe os "
                                     "dias de atraso a partir dos quais uma OS fica inadimplente."),
                      true);
        return false;
    }
    // Kept for Filtros, which is why this check has to precede ColetaFiltros.
    diasVencidos_ = *dias;
    return true;
}

bool TfrmImpInadimplencia::ConfereFiltros()
{
    return ConfereFimEParametro();
}

void TfrmImpInadimplencia::ColetaFiltros()
{
    filtros_ = Filtros();
}

exq::reports_finance::FiltrosInadimplencia TfrmImpInadimplencia::Filtros() const
{
    exq::reports_finance::FiltrosInadimplencia f;
    // Read once for each collection, so every query built from these filters judges lateness
    // against the same day.
    f.hoje = DM->ADOConnection1.serverNow().date();
    f.diasVencidos = diasVencidos_;
    // The box counts only for a user who holds its right, whatever state it was left in.
    f.incluir5Anos = chbInadimplencia5anos->isChecked() &&
                     exq::direitos::TemDireito(*Local, exq::reports_finance::kDireitoInadimplencia5Anos);
    // In these keys 0 stands for no choice, as an empty list does for the ticks.
    f.empresa = Chave(CmbEmpresas);
    f.coordenador = Chave(CmbCoordenadores);
    f.regionais = Local->ChavesClbLista(clbRegional);
    f.filiaisAdministrativas = Local->ChavesClbLista(clbFilialAdm);
    f.filiais = Local->ChavesClbLista(clbFilial);
    f.usuario = Local->idUsuario;
    f.cidade = Chave(CmbCidades);
    f.bairro = Chave(CmbBairros);
    f.distrito = Chave(cmbDistrito);
    f.atendente = Chave(cbbUsuario);
    // Where the field holds no date, toDate gives an invalid QDate; that is how an open end
    // reaches the queries.
    f.de = edtDe->Valor().toDate();
    f.ate = edtAte->Valor().toDate();
    f.comFoneSMS = chkComFoneSMS->isChecked();
    f.semFoneSMS = chkSemFoneSMS->isChecked();
    f.comTelefone = chkComTelefone->isChecked();
    f.rankingAlfabetico = chbRankingAlfabetico->isChecked();
    return f;
}

QList<TfrmImpInadimplencia::Consulta> TfrmImpInadimplencia::MontaConsultas()
{
    const exq::db::Dialect& d = DM->ADOConnection1.dialect();
    const QString dados = QStringLiteral("frxDBDataset1_Maior90");
    // The ranking has a statement of its own and no second dataset. It uses the same dataset name
    // as the other two models.
    if (rg1->ItemIndex() == 2)
        return {{dados, QStringLiteral("Relatório de Inadimplência - Ranking.sql"),
                 exq::reports_finance::ConsultaRanking(d, filtros_)}};
    QList<Consulta> consultas{{dados, QStringLiteral("Relatório de Inadimplência - QRY_Maior90.sql"),
                               exq::reports_finance::ConsultaRelatorio(d, filtros_)}};
    // Only the detail model gets the notes as a second dataset; the summary shares the main query
    // with it and stops there.
    if (rg1->ItemIndex() == 0)
        consultas << Consulta{QStringLiteral("frxDBDataset1_HistoricoCobranca"),
                              QStringLiteral("Relatório de Inadimplência - HistoricoCobranca.sql"),
                              exq::reports_finance::ConsultaNotasDaOS()};
    return consultas;
}

void TfrmImpInadimplencia::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The variable Filial receives the names of the ticked administrative branches, joined by
    // commas, and not those in clbFilial. With none ticked it is empty.
    QStringList administrativas;
    for (int i = 0; i < clbFilialAdm->count(); ++i)
        if (clbFilialAdm->item(i)->checkState() == Qt::Checked)
            administrativas << clbFilialAdm->item(i)->text();
    // Most values are the form's text, but the last two come from filtros_. Exibe5Anos therefore
    // prints NÃO for a user without the right, even if the box is ticked.
    const std::pair<const char*, QString> variaveis[] = {
        {"Coordenador", CmbCoordenadores->currentText()},
        {"Empresa", CmbEmpresas->currentText()},
        {"Filial", administrativas.join(QStringLiteral(", "))},
        {"Cidade", CmbCidades->currentText()},
        {"Bairro", CmbBairros->currentText()},
        {"Distrito", cmbDistrito->currentText()},
        {"Periodo", QStringLiteral("De ") + edtDe->Texto() + QStringLiteral(" até ") + edtAte->Texto()},
        {"Exibe5Anos", filtros_.incluir5Anos ? QStringLiteral("SIM") : QStringLiteral("NÃO")},
        // The ranking prints positions only when it ranks by debt, not in alphabetical order.
        {"PorPosicao", filtros_.rankingAlfabetico ? QStringLiteral("NÃO") : QStringLiteral("SIM")},
    };
    for (const auto& [nome, valor] : variaveis)
        relatorio.setVariable(QString::fromLatin1(nome), Report::quoted(valor));
}

// Walks the run by itself instead of through Visualizar: check, collect, read, export. It returns
// what exportReportSheet gives, or an empty string when a check refuses or the read is cancelled.
QString TfrmImpInadimplencia::btnExcelMonestClick()
{
    // This button does not pass through Visualizar, so the start date is tested here; false means
    // that it may not be empty.
    if (!exq::reports::DataValida(*edtDe, false)) {
        Recusa(edtDe, exq::reports::mensagensDeData(exq::reports::LinhaDeDatas::D).inicial, true);
        return {};
    }
    if (!ConfereFimEParametro())
        return {};
    // Comes after the checks, as it copies diasVencidos_ and reads the server's day.
    ColetaFiltros();
    Local->MSG_Carregando(QStringLiteral("Gerando Relatorio e Excel\rAguarde..."));
    // Declared right after the window opens, so each way out below closes it, including a
    // cancelled read or an exception.
    const FechaCarregando fecha;
    const exq::reports::ComandoSql c = exq::reports_finance::ConsultaPlanilha(DM->ADOConnection1.dialect(), filtros_);
    // The expanded form is only for the saved text; the read below runs c itself. Saving first
    // leaves the statement on record even if the read fails.
    const exq::reports::ComandoSql dump = c.expandido();
    Local->SalvaTextoSQL(dump.sql, QStringLiteral("Relatório de Inadimplência - Excel Monest.sql"), QString(),
                         dump.params);
    const auto lidas = LeLinhas({c});
    if (!lidas)
        return {}; // cancelled: no file
    // One command was passed, so there is one dataset. The reference points into lidas, which has
    // to live until the export is done.
    exq::report::Dataset& linhas = *lidas->front();
    const exq::excel::ReportSheet folha{.name = QStringLiteral("Importador Monest"),
                                        .columns = colunasMonest(),
                                        .headerRow = 12,
                                        .paper = exq::workbook::Paper::A4,
                                        .fontName = QStringLiteral("Tahoma"),
                                        .alignment = exq::workbook::Alignment::Left};
    return exq::excel::exportReportSheet(QStringLiteral("Importador Monest"), folha, linhas,
                                         exq::excel::WhenEmpty{QStringLiteral("Nenhum Registro localizado!"), false});
}
