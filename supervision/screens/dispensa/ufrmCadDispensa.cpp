/*
 * Runs the waiver screen: a searchable list, the record's pages and the decision to carry a waiver
 * out or deny it. The pages reach the screen through HostDispensa and share its state E, its key
 * ChaveID and the decision object decisao_. A save stores the waiver and then its invoices in one
 * transaction; a new waiver is next evaluated and, unless a variable needs a person or the
 * evaluation fails, decided on the spot. The buttons of the data page take the same Efetua and
 * Nega for waivers already stored. Op, the current operation, governs what is queried, checked and
 * allowed.
 */
#include "supervision/screens/dispensa/ufrmCadDispensa.h"

#include "contracts/Public.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/ListServices.h"
#include "core/services/RightsServices.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Procedures.h"
#include "supervision/DecisaoDaDispensa.h"
#include "supervision/Dispensas.h"
#include "supervision/screens/dispensa/AbaAnexosDispensa.h"
#include "supervision/screens/dispensa/AbaDadosDispensa.h"
#include "supervision/screens/dispensa/AbaFaturasDispensa.h"
#include "supervision/screens/dispensa/AbaVariaveisDispensa.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

EXQ_REGISTER_SCREEN(TfrmCadDispensa)

namespace {

const char* const kMsgOcupado = "O sistema está processando arquivos em anexo. Por favor aguarde.";

// The lambda runs while the program's statics are initialised, so the rights are registered
// without the screen being opened. The constant exists just to make it run; nothing reads its
// value.
const bool direitosUfrmCadDispensa = [] {
    exq::direitos::RegistraOperacao(TfrmCadDispensa::kDireitoAlterar, QStringLiteral("Cadastro de Dispensa: Alterar"));
    exq::direitos::RegistraOperacao(TfrmCadDispensa::kDireitoAlterarStatus,
                                    QStringLiteral("Cadastro de Dispensa: Alterar o Status da Dispensa"));
    exq::direitos::RegistraOperacao(AbaFaturasDispensa::kDireitoGravarFaturas,
                                    QStringLiteral("Cadastro de Dispensa: Gravar Faturas"));
    exq::direitos::RegistraOperacao(AbaDadosDispensa::kDireitoEfetuarDispensa,
                                    QStringLiteral("Cadastro de Dispensa: Efetuar ou Negar Dispensa"));
    exq::direitos::RegistraOperacao(TfrmAutorizacaoEspecialDispensa::kDireito,
                                    QStringLiteral("Autorização Especial da Dispensa"));
    // Each role that may give the special authorisation has a right of its own, registered under
    // the role's title.
    for (const auto& papel : exq::supervision::dispensa::kPapeisDeAutorizacao)
        exq::direitos::RegistraOperacao(papel.direito, QString::fromUtf8(papel.titulo));
    return true;
}();

// The names a waiver's row shows, after its waiver D and contract C: a waiver is listed whatever
// its contract's branch, regional or residence lack (the residence's names as vwEndereco gives
// them). The user's login is read from segUsuario itself: every user is a person (its key's
// reference), so vwUsuario would give the same login after joining the person for nothing.
const char* const kDetalhesDaDispensa = "LEFT JOIN audStatusDispensa S ON S.idStatusDispensa = D.idStatusDispensa\n"
                                        "LEFT JOIN audMotivo M ON M.idMotivo = D.idMotivo\n"
                                        "LEFT JOIN segUsuario U ON U.idPessoa = D.idUsuario\n"
                                        "LEFT JOIN tbgFilial F ON F.idFilial = C.idFilial\n"
                                        "LEFT JOIN tbgLogradouro L ON L.idLogradouro = C.idLogradouroReside\n"
                                        "LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro\n"
                                        "LEFT JOIN tbgCidade CI ON CI.idCidade = B.idCidade\n"
                                        "LEFT JOIN tbgEstado ES ON ES.idEstado = CI.idEstado";

// The list's status filter: "-- TODOS OS STATUS --" from the start, the statuses read when the
// user first opens it, steps through it by keyboard or wheel, or the screen picks one: a screen
// opened to look at its list reads no status.
class FiltroDeStatus final : public QComboBox {
public:
    // The first entry has key 0, so the filter can be read before any status is loaded.
    explicit FiltroDeStatus(QWidget* parent) : QComboBox(parent) { addItem(QString::fromUtf8(kTodosOsStatus), 0); }

    // Reads the statuses once. The flag is set before the fill, so a nested call does not start it
    // again.
    void Monta()
    {
        if (montado_)
            return;
        montado_ = true;
        exq::lists::MontaCbb(QString::fromUtf8(kTodosOsStatus), QStringLiteral("idStatusDispensa"),
                             QStringLiteral("nmStatusDispensa"), this,
                             QStringLiteral("SELECT S.idStatusDispensa, S.nmStatusDispensa FROM audStatusDispensa S "
                                            "ORDER BY S.nmStatusDispensa"));
    }

    void showPopup() override
    {
        Monta();
        QComboBox::showPopup();
    }

protected:
    // Filled before the base class handles the key, so that the first press already finds statuses
    // to move to. The wheel works the same way.
    void keyPressEvent(QKeyEvent* event) override
    {
        Monta();
        QComboBox::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        Monta();
        QComboBox::wheelEvent(event);
    }

private:
    static constexpr const char* kTodosOsStatus = "-- TODOS OS STATUS --";
    bool montado_ = false;
};

} // namespace

TfrmCadDispensa::TfrmCadDispensa(QWidget* parent)
    : TfrmCad_SPMestreDetalhe(parent),
      decisao_(std::make_unique<exq::supervision::dispensa::DecisaoDaDispensa>(DM->ADOConnection1, *Local->Implantacao))
{
    setWindowTitle(QStringLiteral("Cadastro de Dispensa"));
    // Lets the decision hand its SQL to Local for saving without knowing the screen's services
    // itself.
    decisao_->SalvaTextoSQL = [](const QString& sql, const QString& arquivo, const exq::db::SqlParams& params) {
        Local->SalvaTextoSQL(sql, arquivo, QString(), params);
    };
    setProcedimentos(QStringLiteral("SPIaudDispensa"), QStringLiteral("SPUaudDispensa"),
                     QStringLiteral("SPDaudDispensa"));
    tbtAltera->setProperty("Tag", kDireitoAlterar);
    // The order is shared with the table kBuscas in MontaQry, which is read by this combo's index:
    // a new entry needs its row there at the same position.
    cmbLocalizaPor->addItems({QStringLiteral("Contrato"), QStringLiteral("Motivo"), QStringLiteral("Filial"),
                              QStringLiteral("Regional"), QStringLiteral("Login"), QStringLiteral("Usuário")});
    // The list's status filter.
    auto* barra = qobject_cast<QHBoxLayout*>(PNL->layout());
    CmbStatusPesquisa = new FiltroDeStatus(PNL);
    CmbStatusPesquisa->setObjectName(QStringLiteral("CmbStatusPesquisa"));
    if (barra) {
        barra->addWidget(new QLabel(QStringLiteral("Status:"), PNL));
        barra->addWidget(CmbStatusPesquisa);
    }
    // `activated` answers the user's choice and not setCurrentIndex, which is why VoltaALista
    // calls CmbStatusPesquisaChange itself.
    connect(CmbStatusPesquisa, &QComboBox::activated, this, [this] { CmbStatusPesquisaChange(); });
    // "Opções": the status change.
    btnOpcoes = new QToolButton(ToolBar1);
    btnOpcoes->setObjectName(QStringLiteral("btnOpcoes"));
    btnOpcoes->setText(QStringLiteral("Opções"));
    btnOpcoes->setPopupMode(QToolButton::InstantPopup);
    popOpcoes = new QMenu(btnOpcoes);
    popOpcoes->setObjectName(QStringLiteral("popOpcoes"));
    mniAlteraroStatus = popOpcoes->addAction(QStringLiteral("Alterar o Status da Dispensa"));
    mniAlteraroStatus->setObjectName(QStringLiteral("mniAlteraroStatus"));
    mniAlteraroStatus->setProperty("Tag", kDireitoAlterarStatus);
    btnOpcoes->setMenu(popOpcoes);
    ToolBar1->addWidget(btnOpcoes);
    connect(popOpcoes, &QMenu::aboutToShow, this, [this] { popOpcoesPopup(); });
    connect(mniAlteraroStatus, &QAction::triggered, this, [this] { mniAlteraroStatusClick(); });

    // The pages: the three of the record, then the attachments.
    Dados = new AbaDadosDispensa(pgcDados, tbsPrincipal, *this);
    Faturas = new AbaFaturasDispensa(pgcDados, *this);
    Variaveis = new AbaVariaveisDispensa(pgcDados, *this);
    Anexos = new AbaAnexosDispensa(pgcDados, *this);
    QtdAbasFixas = 3;
    // The data page waits for its first show, at the size it was first laid out at.
    Dados->MontaSeNaoMedida();
    connect(Dados, &AbaDadosDispensa::ContratoMudou, this, [this] {
        Faturas->MontaFaturas();
        // The variables of a request are evaluated once for each contract chosen.
        if ((Op == TOperacao::i || Op == TOperacao::u) && E.idContrato != contratoAvaliado) {
            contratoAvaliado = E.idContrato;
            Variaveis->Avalia();
        }
    });
    connect(Faturas, &AbaFaturasDispensa::GravarFaturas, this, [this] { btnGravaFaturasClick(); });
    connect(Dados, &AbaDadosDispensa::EfetuarDispensa, this, [this] { btnEfetuarDispensaClick(); });
    connect(Dados, &AbaDadosDispensa::NegarDispensa, this, [this] { btnNegarDispensaClick(); });
    // Connected after the four pages are made: MostraPagina reads their pointers, and adding tabs
    // can itself change the current one.
    connect(pgcDados, &QTabWidget::currentChanged, this, [this](int indice) { MostraPagina(indice); });
}

// Defined here, where DecisaoDaDispensa is a complete type, as the owning pointer needs in order
// to delete it.
TfrmCadDispensa::~TfrmCadDispensa() = default;

// Asks whether the query is open first, so a list not yet loaded counts as empty.
bool TfrmCadDispensa::ListaTemLinhas() const
{
    return QRY->Active() && !QRY->IsEmpty();
}

// The data page has no branch: SetFields and tbtIncluiClick fill it when a waiver is opened or
// begun.
void TfrmCadDispensa::MostraPagina(int indice)
{
    QWidget* pagina = pgcDados->widget(indice);
    if (pagina == Faturas->Pagina())
        Faturas->Mostra();
    else if (pagina == Variaveis->Pagina())
        Variaveis->Mostra();
    else if (pagina == Anexos->Pagina())
        Anexos->Mostra();
}

// Tells the user as well as answering, so a caller just returns on true. It keeps the record from
// being changed, saved or left while an attachment is on its way.
bool TfrmCadDispensa::Ocupado()
{
    if (!FTPEmProcesso)
        return false;
    Local->MSG_OK(QString::fromUtf8(kMsgOcupado), true);
    return true;
}

// The cast relies on the constructor having made a FiltroDeStatus; it is not checked at run time.
void TfrmCadDispensa::MontaStatusPesquisa()
{
    static_cast<FiltroDeStatus*>(CmbStatusPesquisa)->Monta();
}

// Notes the chosen status, with a missing key turned into 0. The list is not read again here.
void TfrmCadDispensa::CmbStatusPesquisaChange()
{
    idStatusDispensaPesquisa = qMax(0, exq::lists::CbbChave(CmbStatusPesquisa));
}

// Writes the list's query into QRY without opening it. Op decides the reach: a search (l) filters
// by the typed text and may return up to LimiteMaximo rows; an insert, an update or
// PreencherCampos narrows it to the waiver ChaveID; otherwise the first kLinhasDaLista are listed.
// The status filter is added in all these cases.
void TfrmCadDispensa::MontaQry(bool PreencherCampos)
{
    // The page's waivers first, from audDispensa alone and in the list's order (its index),
    // then their names joined for those rows only: joined before the order they cost every
    // waiver's join. A search names the searched table's rows first (a handful of reasons,
    // branches or users) and reads their waivers by the waiver's key to them.
    QStringList filtros;
    exq::db::SqlParams params;
    if (CmbStatusPesquisa->currentIndex() > 0) {
        filtros << QStringLiteral("D.idStatusDispensa = :status");
        params.add(QStringLiteral(":status"), exq::lists::CbbChave(CmbStatusPesquisa));
    }
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        filtros << QStringLiteral("D.idDispensa = :chave");
        params.add(QStringLiteral(":chave"), ChaveID);
    }
    if (Op == TOperacao::l) {
        // Every waiver has its contract (its foreign key), so the keys read from the tables
        // are those the list's joins would keep.
        static const struct {
            const char* coluna; // of the waiver
            const char* chaves; // the keys of the rows searched; X the searched table
            const char* tabela;
            const char* campo;
        } kBuscas[] = {{"D.idContrato", "SELECT X.idContrato FROM cntContrato X", "cntContrato", "cdContrato"},
                       {"D.idMotivo", "SELECT X.idMotivo FROM audMotivo X", "audMotivo", "nmMotivo"},
                       {"D.idContrato",
                        "SELECT CF.idContrato FROM cntContrato CF JOIN tbgFilial X ON X.idFilial = CF.idFilial",
                        "tbgFilial", "nmFilial"},
                       {"D.idContrato",
                        "SELECT CF.idContrato FROM cntContrato CF JOIN tbgFilial FR ON FR.idFilial = CF.idFilial "
                        "JOIN tbgRegional X ON X.idRegional = FR.idRegional",
                        "tbgRegional", "nmRegional"},
                       {"D.idUsuario", "SELECT X.idUsuario FROM vwUsuario X", "segUsuario", "nmLogin"},
                       {"D.idUsuario", "SELECT X.idUsuario FROM vwUsuario X", "tbgPessoa", "nmUsuario"}};
        // The search kind indexes the table above; -1, with nothing selected, adds no text filter.
        const int tipo = cmbLocalizaPor->currentIndex();
        if (tipo >= 0 && tipo < int(std::size(kBuscas))) {
            const auto& busca = kBuscas[tipo];
            const exq::db::SqlCondition c =
                exq::db::FoldedSearch::contains(DM->ADOConnection1, {.table = QString::fromLatin1(busca.tabela),
                                                                     .column = QString::fromLatin1(busca.campo),
                                                                     .text = EdtTextoLocaliza->text().trimmed(),
                                                                     .alias = QStringLiteral("X"),
                                                                     .everyCandidate = true});
            // For kind 1, the reason, this gives "D.idMotivo IN (SELECT X.idMotivo FROM audMotivo
            // X WHERE ...)", with the folded text condition in place of the dots. The three texts
            // are passed to one arg call, which replaces them in a single pass, so a % inside the
            // condition is not taken for a place marker.
            filtros << QStringLiteral("%1 IN (%2 WHERE %3)")
                           .arg(QLatin1String(busca.coluna), QLatin1String(busca.chaves), c.sql);
            for (const auto& [nome, valor] : c.params.items())
                params.add(nome, valor);
        }
    }
    // Shared by the page's subquery and by the count below, so that both see the same rows. It
    // must keep the alias D, which the filters use.
    const QString dispensas =
        QStringLiteral("FROM audDispensa D") +
        (filtros.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filtros.join(QStringLiteral(" AND ")));
    // Used twice, inside the subquery to pick the rows and again outside, because a join does not
    // promise to keep the subquery's order. Within a status the latest date comes first, the
    // conclusion's if there is one: a waiver of 3 May concluded on 10 May stands before one of 8
    // May still without conclusion. The key settles ties, so the cap cuts at a definite row.
    const QString ordem =
        QStringLiteral("ORDER BY D.idStatusDispensa, COALESCE(D.dtConcluida, D.dtDispensa) DESC, D.idDispensa DESC");
    const int linhas = Op == TOperacao::l ? TQueryLista::LimiteMaximo : kLinhasDaLista;
    // The list carries what its grid shows, its key and its order: the record's other columns
    // are read for the waiver opened (SetFields). The waiver's own columns come out of the
    // subquery with its page: joined back to audDispensa by key, PostgreSQL hashed every waiver
    // to find a long search's thousand.
    const QString colunas = QStringLiteral("D.idDispensa, D.dtDispensa, D.dtConcluida, D.dsObservacao, D.idContrato,"
                                           " D.idStatusDispensa, D.idMotivo, D.idUsuario");
    QRY->Clear();
    // The grid's columns first, in its order: the grid shows them where they stand, no column moved.
    QRY->Add(QStringLiteral("SELECT D.dtDispensa, C.cdContrato, M.nmMotivo, U.nmLogin, S.nmStatusDispensa,"
                            " CI.nmCidade, F.nmFilial, ES.sgEstado, D.dsObservacao, D.idDispensa, D.dtConcluida,"
                            " D.idContrato, D.idStatusDispensa, D.idMotivo, D.idUsuario"));
    // The cap is a number of the program, never typed text.
    QRY->Add(QStringLiteral("FROM (SELECT %1 %2 %3 LIMIT %4) D").arg(colunas, dispensas, ordem).arg(linhas));
    // Has to come before kDetalhesDaDispensa, whose joins read the branch and the residence from
    // C.
    QRY->Add(QStringLiteral("JOIN cntContrato C ON C.idContrato = D.idContrato"));
    QRY->Add(QLatin1String(kDetalhesDaDispensa));
    QRY->Add(ordem);
    // The filters stand inside the subquery, but their parameters belong to the whole statement
    // and are bound on it.
    for (const auto& [nome, valor] : params.items())
        QRY->Bind(nome, valor);
    QRY->Limitar(Op == TOperacao::l ? 0 : kLinhasDaLista);
    // The subquery's LIMIT is the list's: no second one around the whole statement.
    QRY->LimitadaPelaConsulta();
    // Counts what the filters match, without the cap and without the joins for names.
    QRY->ContarCom(QStringLiteral("SELECT COUNT(*) ") + dispensas);
}

// Reads the one waiver ChaveID with the columns the list leaves out. The query object is made at
// first use, belongs to the screen and is reused; it ends up empty when the waiver no longer
// exists.
void TfrmCadDispensa::LeRegistro()
{
    if (!registro_)
        registro_ = new TQueryLista(this);
    registro_->Clear();
    registro_->Add(QStringLiteral(
        "SELECT D.idDispensa, D.dtDispensa, D.dtConcluida, D.dtAdesao, D.dsObservacao, D.dsObservacaoAuditoria,"
        " D.idContrato, D.idStatusDispensa, D.idMotivo, D.idUsuario, D.idUsuarioComissao, D.idFuncionarioComissao,"
        " D.dsObservacaoAutorizacaoEspecial, D.idUsuarioAutorizacaoEspecial, D.idUsuarioAprovouNegou,"
        " D.flAutorizacaoEspecial, C.cdContrato, TRIM(C.nmPessoa) AS nmPessoa, F.nmFilial, M.nmMotivo, U.nmLogin,"
        " S.nmStatusDispensa, CI.nmCidade, ES.sgEstado"));
    registro_->Add(QStringLiteral("FROM audDispensa D"));
    registro_->Add(QStringLiteral("JOIN vwContrato C ON C.idContrato = D.idContrato"));
    registro_->Add(QLatin1String(kDetalhesDaDispensa));
    registro_->Add(QStringLiteral("WHERE D.idDispensa = :chave"));
    registro_->Bind(QStringLiteral(":chave"), ChaveID);
    registro_->Limitar(1);
    registro_->Open();
}

// These names and their order are those of the first nine columns selected in MontaQry; change
// both together. It is called again after each reopening of the list.
void TfrmCadDispensa::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("dtDispensa"), QStringLiteral("Data"), 65, dbg, TDateColumn);
    Local->AdicionaColuna(QStringLiteral("cdContrato"), QStringLiteral("Contrato"), 50, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmMotivo"), QStringLiteral("Motivo"), 195, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmLogin"), QStringLiteral("Usuário"), 100, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmStatusDispensa"), QStringLiteral("Status"), 60, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmCidade"), QStringLiteral("Cidade"), 100, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmFilial"), QStringLiteral("Filial"), 100, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("sgEstado"), QStringLiteral("Estado"), 50, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dsObservacao"), QStringLiteral("Observação"), 250, dbg, TSemFormato);
}

void TfrmCadDispensa::RetornaDados()
{
    // The screen opens on its list: the lists of the data page are read when it is shown.
    Dados->AdiaListas();
}

void TfrmCadDispensa::SetInsert()
{
    Dados->ParametrosInsert(*SPI);
}

void TfrmCadDispensa::SetUpdate()
{
    Dados->ParametrosUpdate(*SPU);
}

void TfrmCadDispensa::SetDelete()
{
    SPD->setParam(QStringLiteral("@idDispensa"), ChaveID);
}

// Takes the key the insert procedure returned. AposGravar writes the invoices under ChaveID, so
// without this they would go to key 0.
void TfrmCadDispensa::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("@idDispensa")).toInt();
}

// Takes ChaveID from the list's current row and loads the data page. With an empty list nothing is
// loaded, and just the enabling of the controls is brought up to date.
void TfrmCadDispensa::SetFields()
{
    if (ListaTemLinhas()) {
        ChaveID = QRY->FieldByName(QStringLiteral("idDispensa")).toInt();
        // The whole record of the waiver on the list's current row; the list's row itself when
        // the waiver is gone since the list was read.
        LeRegistro();
        Dados->Carrega(registro_->IsEmpty() ? *QRY : *registro_);
        Dados->MontaListas();
    }
    Dados->Habilita();
}

void TfrmCadDispensa::Foco()
{
    Dados->Foco();
}

// GravaEscolhas throws when an invoice is refused, so the base class's step is then not reached.
void TfrmCadDispensa::AposGravar()
{
    // Inside the save's transaction: the waiver and its invoices are stored together or not at all.
    Faturas->GravaEscolhas(ChaveID);
    TfrmCad_SPMestreDetalhe::AposGravar();
}

void TfrmCadDispensa::tbtIncluiClick()
{
    if (Ocupado())
        return;
    // The base class checks and starts the insert first. If it did not, NaoInclui or Op shows it,
    // and the record on screen is left untouched.
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    if (NaoInclui || Op != TOperacao::i)
        return;
    // Key 0 marks a waiver not yet stored. Clearing contratoAvaliado makes the first contract
    // chosen be evaluated even if it is the one the previous waiver had.
    ChaveID = 0;
    contratoAvaliado = 0;
    DispensaGravada = false;
    FaturasGravadas = false;
    Dados->PreparaInclusao();
    Faturas->Limpa();
    Dados->MontaListas();
    Dados->Habilita();
}

void TfrmCadDispensa::tbtAlteraClick()
{
    if (Ocupado())
        return;
    TfrmCad_SPMestreDetalhe::tbtAlteraClick();
}

void TfrmCadDispensa::tbtCancelaClick()
{
    if (Ocupado())
        return;
    TfrmCad_SPMestreDetalhe::tbtCancelaClick();
}

// Checks, asks, saves through the base class and, for a new waiver, decides it. An update is
// neither asked about nor decided here.
void TfrmCadDispensa::tbtGravaClick()
{
    if (Ocupado())
        return;
    const bool inserindo = Op == TOperacao::i;
    if (!PodeGravar(inserindo))
        return;
    if (inserindo && Local->MSG_SIM_NAO(QStringLiteral("Deseja EFETUAR a Dispensa?")) != mrYes) {
        FaturasGravadas = true;
        DispensaGravada = false;
        return;
    }
    // Kept because the save changes Op. A return to b from i or u is the sign that the record was
    // stored; when the save fails, nothing below runs.
    const TOperacao antes = Op;
    // What the bands left to be paid, as the invoices were chosen (the save reloads the reason).
    const int abertas = decisao_->QtdParcelasAbertas;
    TfrmCad_SPMestreDetalhe::tbtGravaClick();
    const bool gravou = (antes == TOperacao::i || antes == TOperacao::u) && Op == TOperacao::b;
    if (gravou) {
        DispensaGravada = true;
        if (inserindo) {
            FaturasGravadas = true;
            // Put back before deciding, since the decision works with the count that was valid
            // when the invoices were chosen.
            decisao_->QtdParcelasAbertas = abertas;
            DecideAoIncluir();
        }
    }
}

// Collects the waiver as it stands on screen, not as stored, so texts just typed or set by
// DecideAoIncluir take part in the decision. Monta comes first because the fields may not have
// been built yet.
exq::supervision::dispensa::DispensaADecidir TfrmCadDispensa::ADecidir() const
{
    Dados->Monta();
    exq::supervision::dispensa::DispensaADecidir d;
    d.idDispensa = ChaveID;
    // Turns a date field into a value for the database. A blank day, as in a mask left empty,
    // gives null, and so does a date that does not exist: "31/02/2024" is null, "05/03/2024" is 5
    // March 2024.
    const auto dia = [](const QLineEdit* edit) -> QVariant {
        if (edit->text().left(2).trimmed().isEmpty())
            return {};
        const QDate lido = QDate::fromString(edit->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        return lido.isValid() ? QVariant(lido) : QVariant();
    };
    d.dtDispensa = dia(Dados->EdtDtDispensa);
    d.dtAdesao = dia(Dados->edtDtAdesao);
    d.dsObservacao = Dados->EdtDsObservacao->text();
    // Just the first 200 characters of the audit note go on to the decision.
    d.dsObservacaoAuditoria = Dados->EdtDsObservacaoAuditoria->text().left(200);
    d.idContrato = E.idContrato;
    d.idMotivo = qMax(0, exq::lists::CbbChave(Dados->CmbMotivo));
    // The requester is the waiver's own user and falls back to the one logged in when there is
    // none. The user who decides, idUsuario below, is the one logged in.
    d.idUsuarioSolicitante = E.idUsuario > 0 ? E.idUsuario : Local->idUsuario;
    d.idFuncionarioComissao = qMax(0, exq::lists::CbbChave(Dados->CmbFuncionarioComissao));
    d.idUsuario = Local->idUsuario;
    d.idFilialUsuario = Local->idFilialUsuario;
    d.nmLogin = Local->nmLogin;
    return d;
}

// Reuses an evaluation that is complete and belongs to this waiver. The manual approvals given on
// the variables page are held in it, so it is not repeated without need.
void TfrmCadDispensa::VariaveisDaDispensa()
{
    if (decisao_->idDispensaAvaliada != ChaveID || !decisao_->VariaveisCompletas)
        Variaveis->Avalia();
}

// Decides first and then brings the contract's invoices up to date if the reason asks for it. By
// then the waiver is already carried out: a failed update is told to the user but the method still
// returns true, and false means that the decision itself was refused.
bool TfrmCadDispensa::Efetua()
{
    namespace dispensa = exq::supervision::dispensa;
    if (!Decide(exq::contracts::kStatusDispensaRealizada))
        return false;
    Local->MSG_OK(QStringLiteral("Dispensa efetuada com sucesso!"), false);
    if (decisao_->Regras.AtualizarFaturas) {
        bool geraBoleto = false;
        switch (decisao_->AtualizaFaturas(E.idContrato, Local->nmLogin, Local->Ini.get(), &geraBoleto)) {
        case dispensa::Regeneracao::SemFaturas:
            break;
        case dispensa::Regeneracao::Feita:
            Local->MSG_OK(QStringLiteral("Faturas atualizadas com sucesso!"), false);
            // The reminder about payment slips appears just when AtualizaFaturas raised the flag.
            if (geraBoleto)
                Local->MSG_OK(
                    QStringLiteral("Caso os valores tenham sido atualizados, lembre-se de atualizar os Boletos!"),
                    false);
            break;
        case dispensa::Regeneracao::Falhou:
            Local->MSG_OK(QStringLiteral("Não foi possível atualizar as faturas do contrato."), true);
            break;
        }
    }
    return true;
}

bool TfrmCadDispensa::Nega()
{
    if (!Decide(exq::contracts::kStatusDispensaNegada))
        return false;
    Local->MSG_OK(QStringLiteral("Dispensa negada!"), true);
    return true;
}

// Common path of Efetua and Nega. The decision writes the waiver and returns when it was
// concluded. On ErroDaDecisao its text is shown and the method returns before E or a field is
// touched, so the screen goes on showing the earlier status.
bool TfrmCadDispensa::Decide(int status)
{
    QDateTime concluida;
    try {
        concluida = status == exq::contracts::kStatusDispensaRealizada ? decisao_->Efetua(ADecidir())
                                                                       : decisao_->Nega(ADecidir());
    } catch (const exq::supervision::dispensa::ErroDaDecisao& e) {
        Local->MSG_OK(e.texto(), true);
        return false;
    }
    E.idStatusDispensa = status;
    E.idUsuarioAprovouNegou = Local->idUsuario;
    Dados->Monta();
    // The status text is taken from the combo, so the combo must be moved to the new status first.
    Dados->CmbStatus->setCurrentIndex(exq::lists::RetornaIndexComboBox(Dados->CmbStatus, E.idStatusDispensa));
    Dados->EdtStatus->setText(Dados->CmbStatus->currentText());
    Dados->EdtDtConcluida->setText(exq::formatDate(concluida.date()));
    return true;
}

void TfrmCadDispensa::DecideAoIncluir()
{
    // The variables of the new waiver, evaluated with its key; an evaluation stopped by an
    // error leaves it open for the audit.
    const bool avaliadas = Variaveis->Avalia();
    // A variable waiting for manual approval leaves the waiver open, just as a failed evaluation
    // does. Otherwise no failed variable means approval and a single one means denial.
    if (avaliadas && !decisao_->VariavelManualPendente()) {
        Dados->Monta();
        const QString nota = Dados->EdtDsObservacaoAuditoria->text();
        if (!decisao_->ExistemVariaveisNegadas()) {
            // Set before Efetua, since ADecidir reads the note from this field: a note "ok" is
            // decided as "Aprovação automática - ok".
            Dados->EdtDsObservacaoAuditoria->setText(QStringLiteral("Aprovação automática - ") + nota);
            Efetua();
        } else {
            // The failing variables go after the user's note. The prefix takes 24 of the 200
            // characters ADecidir keeps, so with a long note the IDs at the end are what is cut.
            Dados->EdtDsObservacaoAuditoria->setText(QStringLiteral("Reprovação automática - ") + nota +
                                                     QStringLiteral(" (IDs: ") + decisao_->IDsNegados() +
                                                     QStringLiteral(")"));
            Nega();
        }
    }
    // Runs whether or not the decision went through: the waiver is stored by now, and the list
    // shows the status it ended with.
    VoltaALista(false);
}

void TfrmCadDispensa::VoltaALista(bool primeiroStatus)
{
    if (primeiroStatus)
        MontaStatusPesquisa();
    // Asked after the statuses are loaded: before that the combo has one entry, and index 1 would
    // not exist.
    if (primeiroStatus && CmbStatusPesquisa->count() > 1) {
        CmbStatusPesquisa->setCurrentIndex(1);
        CmbStatusPesquisaChange();
    }
    PGC->setCurrentWidget(tbsLista);
    ReabreLista(false);
    MostraQuantidade();
    SetVisible();
}

// Refuses at the first condition not met and asks the user just after all of them hold. The order
// matters: what is wrong with the record or its invoices is told before the variables are
// evaluated, and a variable's state is asked about only once the evaluation is known to be
// complete.
void TfrmCadDispensa::btnEfetuarDispensaClick()
{
    namespace dispensa = exq::supervision::dispensa;
    if (!Local->TemDireito(AbaDadosDispensa::kDireitoEfetuarDispensa)) {
        Local->MSG_OK(QStringLiteral("Você não possui permissão para EFETUAR Dispensa!"), true);
        return;
    }
    if (ChaveID < 1 || Op == TOperacao::i) {
        Local->MSG_OK(QStringLiteral("Grave a dispensa antes de EFETUÁ-LA."), true);
        return;
    }
    // False, because just the invoices stored with the waiver count here, not checks still unsaved
    // on the invoices page. PodeGravar passes the checks instead.
    if (!decisao_->ExistemFaturas(ChaveID, false)) {
        Local->MSG_OK(QString::fromUtf8(dispensa::kMsgSemFaturas), true);
        return;
    }
    if (decisao_->ExistemFaturasPagas(ChaveID)) {
        Local->MSG_OK(QString::fromUtf8(dispensa::kMsgFaturaPaga), true);
        return;
    }
    VariaveisDaDispensa();
    // An evaluation cut short by an error may hold just part of the variables, so finding none
    // failed in it would prove nothing.
    if (!decisao_->VariaveisCompletas) {
        Local->MSG_OK(QStringLiteral("As variáveis da dispensa não puderam ser analisadas; a dispensa não pode ser "
                                     "efetuada."),
                      true);
        return;
    }
    if (decisao_->VariavelManualPendente()) {
        Local->MSG_OK(QStringLiteral("Esta dispensa possui variável de aprovação manual pendente! Efetue a aprovação "
                                     "manual da variável!"),
                      false);
        return;
    }
    if (decisao_->ExistemVariaveisNegadas()) {
        Local->MSG_OK(QStringLiteral("Esta dispensa possui variável reprovada!"), true);
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente EFETUAR a Dispensa?")) != mrYes)
        return;
    if (!Efetua())
        return;
    // Calls the base class's cancel to leave the edit, without the attachment check of this
    // class's own method. The decision is already written and is not undone by it.
    if (Op == TOperacao::u)
        TfrmCad_SPMestreDetalhe::tbtCancelaClick();
    VoltaALista(true);
}

// Denying needs neither invoices nor evaluated variables, unlike carrying out. A waiver already
// carried out cannot be denied.
void TfrmCadDispensa::btnNegarDispensaClick()
{
    if (!Local->TemDireito(AbaDadosDispensa::kDireitoEfetuarDispensa)) {
        Local->MSG_OK(QStringLiteral("Você não possui permissão para NEGAR Dispensa!"), false);
        return;
    }
    if (ChaveID < 1 || Op == TOperacao::i) {
        Local->MSG_OK(QStringLiteral("Grave a dispensa antes de NEGÁ-LA."), true);
        return;
    }
    if (E.idStatusDispensa == exq::contracts::kStatusDispensaRealizada) {
        Local->MSG_OK(QString::fromUtf8(exq::supervision::dispensa::kMsgNaoNegaRealizada), false);
        return;
    }
    // The question is asked just while the waiver is being edited; from another state the denial
    // goes ahead at once.
    if (Op == TOperacao::u && Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente NEGAR a Dispensa?")) != mrYes)
        return;
    if (!Nega())
        return;
    if (Op == TOperacao::u)
        TfrmCad_SPMestreDetalhe::tbtCancelaClick();
    VoltaALista(true);
}

// An update has to have a contract and a reason; the remaining checks are for a new waiver. The
// first one to fail shows its message and ends the save.
bool TfrmCadDispensa::PodeGravar(bool inserindo)
{
    namespace dispensa = exq::supervision::dispensa;
    Dados->Monta();
    if (Dados->EdtCdContrato->text().trimmed().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Nenhum contrato selecionado!"), false);
        return false;
    }
    if ((Op == TOperacao::i || Op == TOperacao::u) && exq::lists::CbbChave(Dados->CmbMotivo) < 1) {
        Local->MSG_OK(QString::fromUtf8(dispensa::kMsgInformeOMotivo), true);
        return false;
    }
    if (!inserindo)
        return true;
    // A contract may have one open waiver at a time. The new one is not stored yet, so a count
    // above 0 is always another waiver.
    const int abertas = DM->ADOConnection1
                            .scalar(QStringLiteral("SELECT COUNT(*) FROM audDispensa WHERE idContrato = :contrato AND "
                                                   "idStatusDispensa = :aberta"),
                                    {{":contrato", E.idContrato}, {":aberta", exq::contracts::kStatusDispensaAberta}})
                            .toInt();
    if (abertas > 0) {
        Local->MSG_OK(QString::fromUtf8(exq::contracts::kMsgDispensaAberta), true);
        return false;
    }
    // The new waiver has no stored invoices, so the checks on the page are passed along;
    // AposGravar stores them after the waiver.
    if (!decisao_->ExistemFaturas(ChaveID, Faturas->AlgumaMarcada())) {
        Local->MSG_OK(QString::fromUtf8(dispensa::kMsgSemFaturas), true);
        return false;
    }
    if (decisao_->ExistemFaturasPagas(ChaveID)) {
        Local->MSG_OK(QString::fromUtf8(dispensa::kMsgFaturaPaga), true);
        return false;
    }
    // A reason that pays commission needs the representative who is to receive it.
    if (decisao_->Regras.Comissiona && exq::lists::CbbChave(Dados->CmbFuncionarioComissao) < 1) {
        Local->MSG_OK(QString::fromUtf8(dispensa::kMsgInformeORepresentante), true);
        return false;
    }
    return true;
}

// Saves the whole waiver with all its checks and questions, not the invoices alone. Outside an
// insert or an edit the button does nothing.
void TfrmCadDispensa::btnGravaFaturasClick()
{
    if (Op == TOperacao::i || Op == TOperacao::u)
        tbtGravaClick();
}

void TfrmCadDispensa::tbtExcluiClick()
{
    // Reads the status from the list's row, since a deletion can start from the list without the
    // waiver being opened.
    if (ListaTemLinhas() &&
        QRY->FieldByName(QStringLiteral("idStatusDispensa")).toInt() == exq::contracts::kStatusDispensaRealizada) {
        Local->MSG_OK(QStringLiteral("Não é possível excluir porque a dispensa já foi REALIZADA pela Auditoria."),
                      false);
        return;
    }
    TfrmCad_SPMestreDetalhe::tbtExcluiClick();
}

// Set each time the menu opens, because the list may have been emptied or filled since.
void TfrmCadDispensa::popOpcoesPopup()
{
    mniAlteraroStatus->setEnabled(ListaTemLinhas());
}

void TfrmCadDispensa::mniAlteraroStatusClick()
{
    if (!Local->TemDireito(kDireitoAlterarStatus)) {
        Local->MSG_OK(QStringLiteral("Usuário sem permissão para alterar Status da Dispensa."), true);
        return;
    }
    if (!ListaTemLinhas())
        return;
    // The key comes from the list's current row and not from ChaveID, which stays with the waiver
    // last opened.
    const int chave = QRY->FieldByName(QStringLiteral("idDispensa")).toInt();
    TfrmEscolherStatusDispensa escolha(this);
    // Centres the dialog on the screen. For a screen of 1000 by 600 and a dialog of 300 by 200,
    // the centre is 499, 299 and the dialog's corner goes to 349, 199, then turned into global
    // coordinates.
    escolha.move(mapToGlobal(rect().center()) - QPoint(escolha.width() / 2, escolha.height() / 2));
    if (escolha.exec() != mrOk || escolha.Chave() < 1)
        return;
    exq::db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPUaudDispensa_idStatus"));
    sp.setParam(QStringLiteral("@idDispensa"), chave);
    sp.setParam(QStringLiteral("@idStatusDispensa"), escolha.Chave());
    sp.ExecProc();
    // The procedure refuses by its return value and does not throw. For -2 the message is the one
    // PodeGravar gives when the contract already has an open waiver; -1 is a general failure. Both
    // return before E and the list are changed.
    if (sp.Retorno() == -2) {
        Local->MSG_OK(QString::fromUtf8(exq::contracts::kMsgDispensaAberta), true);
        return;
    }
    if (sp.Retorno() == -1) {
        Local->MSG_OK(QStringLiteral("Não foi possível alterar o Status da Dispensa."), true);
        return;
    }
    // From here on the change is stored: the state and the data page follow it, and the list is
    // read again because its filter and its order depend on the status.
    E.idStatusDispensa = escolha.Chave();
    Dados->Monta();
    Dados->EdtStatus->setText(escolha.Texto());
    ReabreLista(false);
    MostraQuantidade();
    SetVisible();
    Local->MSG_OK(QStringLiteral("Status alterado com sucesso!"), false);
}
