/*
 * Shows one waiver on its page and turns the page back into stored procedure parameters. Carrega
 * or PreparaInclusao first writes the state shared through host_.Estado(), then MontaListas fills
 * the combos and selects the keys held in that state, so the two must run in that order. Choosing
 * a reason passes through CmbMotivoChange, which asks the host's decision object for the rules,
 * stores the accepted reason in the state and rebuilds the employee list. On saving,
 * ParametrosInsert and ParametrosUpdate gather texts from the edits, keys from the combos and the
 * remaining ids from the state.
 */
#include "supervision/screens/dispensa/AbaDadosDispensa.h"

#include "contracts/Public.h"
#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/services/ListServices.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "supervision/DecisaoDaDispensa.h"
#include "supervision/Dispensas.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// The parent owns the edit and deletes it with itself, so the pointers kept by the page must not
// be deleted. The object name lets the widget be found by findChild.
QLineEdit* edit(QWidget* pai, const char* nome, bool somenteLeitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(somenteLeitura);
    return e;
}

QLabel* rotulo(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// A null or invalid date becomes an empty text, which DataDoEdit later turns back into a null
// parameter, so a missing date survives loading and saving.
QString data(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? exq::formatDate(d) : QString();
}

// The statement must name its parameter :id and select a single value. Each call is a separate
// query, which is why Carrega asks only for ids above zero.
QString nomeDe(const QString& sql, int id)
{
    return DM->ADOConnection1.scalar(sql, {{":id", id}}).toString().trimmed();
}

// A key below 1 means "none" and selects row 0, which in the reason and employee lists is the "--
// SELECIONE" entry. An empty combo has no row 0, so it gets -1 instead.
void seleciona(QComboBox* combo, int chave)
{
    combo->setCurrentIndex(chave >= 1 ? exq::lists::RetornaIndexComboBox(combo, chave) : (combo->count() ? 0 : -1));
}

} // namespace

AbaDadosDispensa::AbaDadosDispensa(QTabWidget* paginas, QWidget* pagina, HostDispensa& host)
    : AbaDispensa(paginas, pagina, QStringLiteral("tbsPrincipal"), QStringLiteral("Dados da Dispensa"), host)
{
    AdiaControles();
}

// The grid uses two rows per line of fields, the caption above and the control below, which is why
// linha advances by 2 after each line.
void AbaDadosDispensa::MontaControles()
{
    auto* layout = new QVBoxLayout(corpo_);
    auto* g = new QGridLayout;
    int linha = 0;
    // linha is captured by reference, so the caller's current value counts at each call. For the
    // contract, linha is 2: the caption goes to row 2, the edit to row 3 across columns 0 and 1,
    // and the search button beside it in row 3, column 2.
    const auto campo = [&](const QString& titulo, QWidget* w, int coluna = 0, int largura = 1) {
        g->addWidget(new QLabel(titulo, corpo_), linha, coluna);
        g->addWidget(w, linha + 1, coluna, 1, largura);
    };
    EdtDtDispensa = edit(corpo_, "EdtDtDispensa", true);
    edtDtAdesao = edit(corpo_, "edtDtAdesao", true);
    EdtStatus = edit(corpo_, "EdtStatus", true);
    // Starting text for a waiver without a status; MontaListas replaces it once the state holds a
    // status key found in the list.
    EdtStatus->setText(QStringLiteral("Aberta"));
    campo(QStringLiteral("Data da Dispensa"), EdtDtDispensa, 0);
    campo(QStringLiteral("Data de Adesão"), edtDtAdesao, 1);
    campo(QStringLiteral("Status da Dispensa"), EdtStatus, 2);
    linha += 2;
    EdtCdContrato = edit(corpo_, "EdtCdContrato", true);
    btnLocalizarContrato = new QPushButton(QStringLiteral("..."), corpo_);
    btnLocalizarContrato->setObjectName(QStringLiteral("btnLocalizarContrato"));
    btnLocalizarContrato->setToolTip(QStringLiteral("Localizar/cadastrar Avalista"));
    campo(QStringLiteral("Contrato"), EdtCdContrato, 0, 2);
    g->addWidget(btnLocalizarContrato, linha + 1, 2);
    linha += 2;
    edtCidade = edit(corpo_, "edtCidade", true);
    edtFilial = edit(corpo_, "edtFilial", true);
    campo(QStringLiteral("Cidade do Contrato (Residência)"), edtCidade, 0, 2);
    campo(QStringLiteral("Filial do Contrato"), edtFilial, 2);
    linha += 2;
    CmbMotivo = new QComboBox(corpo_);
    CmbMotivo->setObjectName(QStringLiteral("CmbMotivo"));
    campo(QStringLiteral("Motivo da Dispensa"), CmbMotivo, 0, 3);
    linha += 2;
    lblFuncionarioComissao = new QLabel(QStringLiteral("Funcionário para Comissionar:"), corpo_);
    lblFuncionarioComissao->setObjectName(QStringLiteral("lblFuncionarioComissao"));
    CmbFuncionarioComissao = new QComboBox(corpo_);
    CmbFuncionarioComissao->setObjectName(QStringLiteral("CmbFuncionarioComissao"));
    g->addWidget(lblFuncionarioComissao, linha, 0);
    g->addWidget(CmbFuncionarioComissao, linha + 1, 0, 1, 3);
    linha += 2;
    EdtDsObservacao = edit(corpo_, "EdtDsObservacao", false);
    EdtDsObservacao->setMaxLength(200);
    campo(QStringLiteral("Observação"), EdtDsObservacao, 0, 3);
    linha += 2;
    // Not placed in the layout. It translates the status key into the name shown in EdtStatus and
    // supplies the key that ParametrosUpdate sends.
    CmbStatus = new QComboBox(corpo_);
    CmbStatus->setObjectName(QStringLiteral("CmbStatus"));
    CmbStatus->hide();
    lblUsuarioComissao = rotulo(corpo_, "lblUsuarioComissao");
    lblUsuarioSolicitante = rotulo(corpo_, "lblUsuarioSolicitante");
    g->addWidget(lblUsuarioComissao, linha, 0, 1, 3);
    g->addWidget(lblUsuarioSolicitante, linha + 1, 0, 1, 3);
    layout->addLayout(g);
    grpAuditoria = new QGroupBox(QStringLiteral("Auditoria"), corpo_);
    grpAuditoria->setObjectName(QStringLiteral("grpAuditoria"));
    auto* a = new QGridLayout(grpAuditoria);
    a->addWidget(new QLabel(QStringLiteral("Observação da auditoria (Máximo de 200 caracteres)"), grpAuditoria), 0, 0);
    EdtDsObservacaoAuditoria = edit(grpAuditoria, "EdtDsObservacaoAuditoria", false);
    EdtDsObservacaoAuditoria->setMaxLength(200);
    a->addWidget(EdtDsObservacaoAuditoria, 1, 0);
    a->addWidget(new QLabel(QStringLiteral("Data de concluída"), grpAuditoria), 0, 1);
    EdtDtConcluida = edit(grpAuditoria, "EdtDtConcluida", true);
    a->addWidget(EdtDtConcluida, 1, 1);
    lblUsuarioAprovouNegou = rotulo(grpAuditoria, "lblUsuarioAprovouNegou");
    lblUsuarioAutorizacaoEspecial = rotulo(grpAuditoria, "lblUsuarioAutorizacaoEspecial");
    a->addWidget(lblUsuarioAprovouNegou, 2, 0, 1, 2);
    a->addWidget(lblUsuarioAutorizacaoEspecial, 3, 0, 1, 2);
    btnEfetuarDispensa = new QPushButton(QStringLiteral("Efetuar Dispensa"), grpAuditoria);
    btnEfetuarDispensa->setObjectName(QStringLiteral("btnEfetuarDispensa"));
    btnNegarDispensa = new QPushButton(QStringLiteral("Negar Dispensa"), grpAuditoria);
    btnNegarDispensa->setObjectName(QStringLiteral("btnNegarDispensa"));
    a->addWidget(btnEfetuarDispensa, 1, 2);
    a->addWidget(btnNegarDispensa, 1, 3);
    // The page only announces the two decisions; carrying them out is left to whoever is connected
    // to the signals.
    connect(btnEfetuarDispensa, &QPushButton::clicked, this, [this] { Q_EMIT EfetuarDispensa(); });
    connect(btnNegarDispensa, &QPushButton::clicked, this, [this] { Q_EMIT NegarDispensa(); });
    layout->addWidget(grpAuditoria);
    layout->addStretch(1);
    // Hidden until CmbMotivoChange finds a reason whose rules commission an employee.
    lblFuncionarioComissao->hide();
    CmbFuncionarioComissao->hide();

    connect(btnLocalizarContrato, &QPushButton::clicked, this, [this] { btnLocalizarContratoClick(); });
    // activated fires when the user picks an entry, not on setCurrentIndex. Code that selects a
    // reason must therefore call CmbMotivoChange itself, as MontaListas does at its end.
    connect(CmbMotivo, &QComboBox::activated, this, [this] { CmbMotivoChange(); });
    // These edits are read-only, so their text changes through setText alone, and setText emits
    // nothing when the text stays the same. Code filling all three blocks the first two, otherwise
    // one contract would raise the signal up to three times.
    for (QLineEdit* e : {EdtCdContrato, edtCidade, edtFilial})
        connect(e, &QLineEdit::textChanged, this, [this] { Q_EMIT ContratoMudou(); });
}

// When the page is hidden, this only notes that the lists are due and waits for the Show event in
// eventFilter. Repeated calls before that show collapse into one reading, done with the state as
// it stands at that moment.
void AbaDadosDispensa::AdiaListas()
{
    if (pagina_->isVisible()) {
        MontaListas();
        return;
    }
    if (!listasAdiadas_)
        pagina_->installEventFilter(this);
    listasAdiadas_ = true;
}

// The event still goes on to the base class after the lists are read. The result does not depend
// on whether the controls were built before, since MontaListas calls Monta itself.
bool AbaDadosDispensa::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == pagina_ && evento->type() == QEvent::Show && listasAdiadas_)
        MontaListas();
    return AbaDispensa::eventFilter(objeto, evento);
}

// Qt keeps one entry for a filter installed twice on the same object and moves it to the front, so
// the single removeEventFilter in MontaListas is enough even after AdiaListas installed it too.
void AbaDadosDispensa::AposMontar()
{
    // Built by code before its first show: the lists still wait for it.
    if (listasAdiadas_)
        pagina_->installEventFilter(this);
}

void AbaDadosDispensa::MontaListas()
{
    // The flag is cleared before Monta so that AposMontar, run on a first build, does not install
    // the filter again. It also means a direct call settles a pending reading, and the next show
    // does not repeat it.
    const bool adiadas = std::exchange(listasAdiadas_, false);
    Monta();
    if (adiadas)
        pagina_->removeEventFilter(this);
    EstadoDispensa& E = host_.Estado();
    // Reasons: in force only, for a new waiver.
    const QSignalBlocker bloqueio(CmbMotivo);
    CmbMotivo->clear();
    // Key 0 stands for "no reason" in the state, in the rules and in the saved parameter.
    CmbMotivo->addItem(QStringLiteral("-- SELECIONE UM MOTIVO --"), 0);
    QString sql = QStringLiteral("SELECT M.idMotivo, M.nmMotivo FROM audMotivo M");
    // Other operations list the retired and expired reasons as well, so that an older waiver can
    // still show and keep the reason it was saved with.
    if (host_.Operacao() == TOperacao::i)
        sql += QStringLiteral(" WHERE M.flDesativado = 0 AND fnDataServidor() BETWEEN M.dtInicioVigencia AND "
                              "M.dtFimVigencia");
    sql += QStringLiteral(" ORDER BY M.nmMotivo");
    exq::db::Query q(DM->ADOConnection1, sql);
    while (q.next())
        CmbMotivo->addItem(q.text(QStringLiteral("nmMotivo")).trimmed(), q.integer(QStringLiteral("idMotivo")));
    // Selection has to follow the filling, because the key is looked up among the entries present.
    seleciona(CmbMotivo, E.idMotivo);
    // Statuses: the waiver's, hidden; the edit shows its name. The three rows are read once
    // for the screen, not again for each waiver shown.
    if (CmbStatus->count() == 0)
        exq::lists::MontaCbb(QString(), QStringLiteral("idStatusDispensa"), QStringLiteral("nmStatusDispensa"),
                             CmbStatus,
                             QStringLiteral("SELECT S.idStatusDispensa, S.nmStatusDispensa FROM audStatusDispensa S "
                                            "ORDER BY S.nmStatusDispensa"));
    seleciona(CmbStatus, E.idStatusDispensa);
    // With no status in the state, as after PreparaInclusao, the edit keeps the text it already
    // has ("Aberta" there).
    if (E.idStatusDispensa >= 1 && CmbStatus->currentIndex() >= 0)
        EdtStatus->setText(CmbStatus->currentText());
    // The reason's rules, as when it is chosen.
    CmbMotivoChange();
}

// The rules belong to the decision object, not to the combo. They match the reason shown only
// after EscolheMotivo has run for it, so CmbMotivoChange calls that first.
bool AbaDadosDispensa::Comissiona() const
{
    return host_.Decisao().Regras.Comissiona;
}

// Rebuilds the list from scratch for the current reason. When the reason does not commission, only
// the key 0 entry remains, so a save cannot pick up an employee left from an earlier reason.
void AbaDadosDispensa::MontaFuncionarios()
{
    const QSignalBlocker bloqueio(CmbFuncionarioComissao);
    CmbFuncionarioComissao->clear();
    CmbFuncionarioComissao->addItem(QStringLiteral("-- SELECIONE UM FUNCIONÁRIO --"), 0);
    if (Comissiona()) {
        namespace dispensa = exq::supervision::dispensa;
        const dispensa::FiltroDeCargo filtro =
            dispensa::FiltroDosFuncionarios(*Local->Implantacao, exq::lists::CbbChave(CmbMotivo));
        QString sql = QStringLiteral("SELECT idFuncionario, nmFuncionario, Cargo FROM dbFolha.vwCarreiraAtiva");
        if (filtro.tipo == dispensa::FiltroDeCargo::Apenas)
            sql += QStringLiteral(" WHERE idCargo = :cargo");
        else if (filtro.tipo == dispensa::FiltroDeCargo::Exceto)
            sql += QStringLiteral(" WHERE idCargo <> :cargo");
        sql += QStringLiteral(" ORDER BY nmFuncionario");
        exq::db::SqlParams params;
        if (filtro.tipo != dispensa::FiltroDeCargo::Todos)
            params = {{":cargo", filtro.cargo}};
        exq::db::Query q(DM->ADOConnection1, sql, params);
        while (q.next())
            CmbFuncionarioComissao->addItem(q.text(QStringLiteral("nmFuncionario")).trimmed() + QStringLiteral(" - ") +
                                                q.text(QStringLiteral("Cargo")).trimmed(),
                                            q.integer(QStringLiteral("idFuncionario")));
    }
    // The selection comes from the state, not from the entry that was selected before the rebuild.
    // Changing the reason thus brings back the state's employee, or the first entry when there is
    // none.
    seleciona(CmbFuncionarioComissao, host_.Estado().idFuncionarioComissao);
}

// Order matters here: the decision object judges the reason, a refusal resets the combo, the state
// takes the result, and only then are visibility and employees worked out, since both depend on
// the new rules.
void AbaDadosDispensa::CmbMotivoChange()
{
    Monta();
    // A reason refused for a request goes back to "none", and its rules with it.
    const bool pedindo = host_.Operacao() == TOperacao::i || host_.Operacao() == TOperacao::u;
    // The combo key is floored at 0, so a missing selection is judged as "no reason". pedindo
    // tells the decision whether the user is inserting or editing a waiver rather than just
    // viewing it.
    const QString recusa =
        host_.Decisao().EscolheMotivo(qMax(0, exq::lists::CbbChave(CmbMotivo)), Local->idUsuario, pedindo);
    if (!recusa.isEmpty()) {
        Local->MSG_OK(recusa, false);
        const QSignalBlocker bloqueio(CmbMotivo);
        CmbMotivo->setCurrentIndex(CmbMotivo->count() ? 0 : -1);
    }
    // The combo is read again because a refusal may have moved it. If reason 7 is refused, row 0
    // is selected, its key is 0, and the state receives 0 instead of 7.
    host_.Estado().idMotivo = qMax(0, exq::lists::CbbChave(CmbMotivo));
    lblFuncionarioComissao->setVisible(Comissiona());
    CmbFuncionarioComissao->setVisible(Comissiona());
    MontaFuncionarios();
}

// Carrega writes a label only when its user exists, so without this clearing the names of the
// previously shown waiver would remain.
void AbaDadosDispensa::LimpaUsuarios()
{
    Monta();
    for (QLabel* l : {lblUsuarioComissao, lblUsuarioSolicitante, lblUsuarioAprovouNegou, lblUsuarioAutorizacaoEspecial})
        l->clear();
}

// Fills the state and the edits but leaves the combos alone; they follow the new keys when
// MontaListas runs afterwards.
void AbaDadosDispensa::Carrega(const TQueryLista& qry)
{
    Monta();
    EstadoDispensa& E = host_.Estado();
    // A null column converts to 0, which the rest of the page reads as "none".
    const auto chave = [&](const char* campo) { return qry.FieldByName(QString::fromLatin1(campo)).toInt(); };
    EdtDsObservacao->setText(qry.FieldByName(QStringLiteral("dsObservacao")).toString());
    EdtDsObservacaoAuditoria->setText(qry.FieldByName(QStringLiteral("dsObservacaoAuditoria")).toString());
    // The ids are stored before the contract edits change, because setting edtFilial emits
    // ContratoMudou at once and a slot reading the state must find the new contract there.
    E.idContrato = chave("idContrato");
    E.idStatusDispensa = chave("idStatusDispensa");
    E.idMotivo = chave("idMotivo");
    E.idUsuario = chave("idUsuario");
    E.idUsuarioComissao = chave("idUsuarioComissao");
    E.idFuncionarioComissao = chave("idFuncionarioComissao");
    E.idUsuarioAprovouNegou = chave("idUsuarioAprovouNegou");
    E.idUsuarioAutorizacaoEspecial = chave("idUsuarioAutorizacaoEspecial");
    E.AutorizadoEspecialmente = exq::db::asBool(qry.FieldByName(QStringLiteral("flAutorizacaoEspecial")));
    E.txtDsAutorizadoEspecialmente = qry.FieldByName(QStringLiteral("dsObservacaoAutorizacaoEspecial")).toString();
    {
        // One change signal for the three edits.
        const QSignalBlocker b1(EdtCdContrato), b2(edtCidade);
        EdtCdContrato->setText(qry.FieldByName(QStringLiteral("cdContrato")).toString().trimmed() +
                               QStringLiteral(" - ") +
                               qry.FieldByName(QStringLiteral("nmPessoa")).toString().trimmed());
        edtCidade->setText(qry.FieldByName(QStringLiteral("nmCidade")).toString().trimmed() + QStringLiteral(" - ") +
                           qry.FieldByName(QStringLiteral("sgEstado")).toString().trimmed());
    }
    edtFilial->setText(qry.FieldByName(QStringLiteral("nmFilial")).toString().trimmed());
    EdtDtDispensa->setText(data(qry.FieldByName(QStringLiteral("dtDispensa"))));
    edtDtAdesao->setText(data(qry.FieldByName(QStringLiteral("dtAdesao"))));
    EdtDtConcluida->setText(data(qry.FieldByName(QStringLiteral("dtConcluida"))));
    LimpaUsuarios();
    const QString pessoa = QStringLiteral("SELECT TRIM(nmPessoa) FROM vwPessoa WHERE idPessoa = :id");
    if (E.idUsuarioComissao > 0)
        lblUsuarioComissao->setText(QStringLiteral("Usuário comissão antiga: ") + nomeDe(pessoa, E.idUsuarioComissao));
    if (E.idUsuario > 0)
        lblUsuarioSolicitante->setText(QStringLiteral("Usuário solicitante: ") + nomeDe(pessoa, E.idUsuario));
    // The deciding user is named only for a waiver that was executed or denied, and the status
    // picks the verb: with kStatusDispensaNegada the label reads "Usuário que negou a Dispensa: "
    // and the name.
    if (E.idUsuarioAprovouNegou > 0 && (E.idStatusDispensa == exq::contracts::kStatusDispensaRealizada ||
                                        E.idStatusDispensa == exq::contracts::kStatusDispensaNegada))
        lblUsuarioAprovouNegou->setText(
            QStringLiteral("Usuário que ") +
            (E.idStatusDispensa == exq::contracts::kStatusDispensaRealizada ? QStringLiteral("aprovou")
                                                                            : QStringLiteral("negou")) +
            QStringLiteral(" a Dispensa: ") +
            nomeDe(QStringLiteral("SELECT COALESCE(U.nmUsuario, '') FROM vwUsuario U WHERE U.idUsuario = :id"),
                   E.idUsuarioAprovouNegou));
    if (E.idUsuarioAutorizacaoEspecial > 0)
        lblUsuarioAutorizacaoEspecial->setText(
            QStringLiteral("Usuário Autorização Especial: ") +
            nomeDe(QStringLiteral("SELECT COALESCE(SUBSTR(U.nmUsuario, 1, 30), '') FROM vwUsuario U "
                                  "WHERE U.idUsuario = :id"),
                   E.idUsuarioAutorizacaoEspecial));
}

void AbaDadosDispensa::PreparaInclusao()
{
    Monta();
    EstadoDispensa& E = host_.Estado();
    // E refers to the host's own object, so this assignment resets the state for everything that
    // shares the host. No key of the waiver shown before may reach the insert.
    E = EstadoDispensa{};
    LimpaUsuarios();
    lblFuncionarioComissao->hide();
    CmbFuncionarioComissao->hide();
    // Kept as text like the other dates; ParametrosInsert parses it back through DataDoEdit, so
    // the displayed format must remain dd/MM/yyyy.
    EdtDtDispensa->setText(exq::formatDate(Local->DataServidor().date()));
    EdtStatus->setText(QStringLiteral("Aberta"));
}

void AbaDadosDispensa::Habilita()
{
    Monta();
    btnLocalizarContrato->setEnabled(EdtCdContrato->text().trimmed().isEmpty());
    // Disabling the group also disables what it contains, including the buttons that execute and
    // deny the waiver.
    const bool audita = Local->TemDireito(kDireitoEfetuarDispensa);
    grpAuditoria->setEnabled(audita);
    QPalette cores = EdtDsObservacaoAuditoria->palette();
    // Without the right the note gets a grey background. With it the colour is taken from the
    // group again, so a later call can undo the grey.
    cores.setColor(QPalette::Base, audita ? grpAuditoria->palette().color(QPalette::Base) : QColor(0xE6, 0xE6, 0xE6));
    EdtDsObservacaoAuditoria->setPalette(cores);
}

// Any result other than mrOk leaves the page and the state untouched.
void AbaDadosDispensa::btnLocalizarContratoClick()
{
    TfrmLocalizaContrato busca;
    if (busca.exec() == mrOk)
        EscolheContrato(busca);
}

// Works on a search that already has its row and does not open the dialog itself. As in Carrega,
// the contract id is stored before any signal can go out.
void AbaDadosDispensa::EscolheContrato(const TfrmLocalizaContrato& busca)
{
    Monta();
    EstadoDispensa& E = host_.Estado();
    E.idContrato = busca.Campo(QStringLiteral("idContrato")).toInt();
    {
        const QSignalBlocker b1(EdtCdContrato), b2(edtCidade);
        EdtCdContrato->setText(busca.Campo(QStringLiteral("cdContrato")).toString().trimmed() + QStringLiteral(" - ") +
                               busca.Campo(QStringLiteral("nmPessoa")).toString().trimmed());
        edtCidade->setText(busca.Campo(QStringLiteral("nmCidade")).toString().trimmed() + QStringLiteral(" - ") +
                           busca.Campo(QStringLiteral("sgEstado")).toString().trimmed());
    }
    edtFilial->setText(busca.Campo(QStringLiteral("nmFilial")).toString().trimmed());
    edtDtAdesao->setText(data(busca.Campo(QStringLiteral("dtNovaAdesao"))));
    // Needed because edtFilial emits nothing when the new contract has the same branch as the one
    // shown, while the other two edits were blocked.
    Q_EMIT ContratoMudou();
}

// Blank day positions count as no date, which covers both an empty edit and an unfilled mask such
// as "  /  /    ". "05/03/2024" gives 5 March 2024, whereas "31/02/2024" is not a real date and
// gives null like the blank one.
QVariant AbaDadosDispensa::DataDoEdit(const QLineEdit* edit) const
{
    if (edit->text().left(2).trimmed().isEmpty())
        return {};
    const QDate d = QDate::fromString(edit->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? QVariant(d) : QVariant();
}

// A new waiver goes in without a key or conclusion date, with the open status and the logged-in
// user as requester, whatever the page shows. The contract id comes from the state because its
// edit holds display text.
void AbaDadosDispensa::ParametrosInsert(exq::db::StoredProc& sp)
{
    Monta();
    const EstadoDispensa& E = host_.Estado();
    sp.setParam(QStringLiteral("@idDispensa"), QVariant());
    sp.setParam(QStringLiteral("@dtDispensa"), DataDoEdit(EdtDtDispensa));
    sp.setParam(QStringLiteral("@dtConcluida"), QVariant());
    sp.setParam(QStringLiteral("@dtAdesao"), DataDoEdit(edtDtAdesao));
    sp.setParam(QStringLiteral("@dsObservacao"), EdtDsObservacao->text());
    sp.setParam(QStringLiteral("@dsObservacaoAuditoria"), EdtDsObservacaoAuditoria->text());
    sp.setParam(QStringLiteral("@idContrato"), E.idContrato);
    sp.setParam(QStringLiteral("@idStatusDispensa"), exq::contracts::kStatusDispensaAberta);
    sp.setParam(QStringLiteral("@idMotivo"), qMax(0, exq::lists::CbbChave(CmbMotivo)));
    sp.setParam(QStringLiteral("@idUsuario"), Local->idUsuario);
    sp.setParam(QStringLiteral("@idFuncionarioComissao"), qMax(0, exq::lists::CbbChave(CmbFuncionarioComissao)));
}

// Reason, status and employee are read from the combos, so MontaListas must have run for this
// waiver beforehand. The contract, requester and deciding user come from the state filled by
// Carrega.
void AbaDadosDispensa::ParametrosUpdate(exq::db::StoredProc& sp)
{
    Monta();
    const EstadoDispensa& E = host_.Estado();
    sp.setParam(QStringLiteral("@idDispensa"), host_.ChaveDaDispensa());
    sp.setParam(QStringLiteral("@dtDispensa"), DataDoEdit(EdtDtDispensa));
    sp.setParam(QStringLiteral("@dtAdesao"), DataDoEdit(edtDtAdesao));
    sp.setParam(QStringLiteral("@dtConcluida"), DataDoEdit(EdtDtConcluida));
    sp.setParam(QStringLiteral("@dsObservacao"), EdtDsObservacao->text());
    sp.setParam(QStringLiteral("@dsObservacaoAuditoria"), EdtDsObservacaoAuditoria->text());
    sp.setParam(QStringLiteral("@idContrato"), E.idContrato);
    // With no status selected in the combo, the status loaded with the waiver is sent, so the
    // update does not lose it.
    sp.setParam(QStringLiteral("@idStatusDispensa"),
                CmbStatus->currentIndex() >= 0 ? exq::lists::CbbChave(CmbStatus) : E.idStatusDispensa);
    sp.setParam(QStringLiteral("@idMotivo"), qMax(0, exq::lists::CbbChave(CmbMotivo)));
    // The requester stays the one who asked (the procedure keeps it too).
    sp.setParam(QStringLiteral("@idUsuario"), E.idUsuario);
    // The "-- SELECIONE" entry is sent as null here, while ParametrosInsert sends 0 for it.
    const int funcionario = exq::lists::CbbChave(CmbFuncionarioComissao);
    sp.setParam(QStringLiteral("@idFuncionarioComissao"), funcionario > 0 ? QVariant(funcionario) : QVariant());
    sp.setParam(QStringLiteral("@idUsuarioAprovouNegou"), E.idUsuarioAprovouNegou);
}

// Monta comes first because CmbMotivo is null until the controls are built.
void AbaDadosDispensa::Foco()
{
    Monta();
    CmbMotivo->setFocus();
}
