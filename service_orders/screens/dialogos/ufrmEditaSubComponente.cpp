/*
 * Moves quantities of sub-components between what one component line of an order may still take
 * and what the order has stored. MontaQry reads the rows into linhas_; MontaListas turns them,
 * through PlanoDeSubComponentes, into the two lists and into disponiveis_, which shares its
 * indexes with the upper list. The click handlers find the row, check the typed quantity and hand
 * their writes to Grava, which runs them in one transaction and then reloads rows and lists. The
 * write helpers report a refusal by throwing NaoGravou, so they belong inside Grava. The caller
 * has to set the input fields before showing the dialog, because FormShow already queries with
 * idComponenteOs.
 */
#include "service_orders/screens/dialogos/ufrmEditaSubComponente.h"

#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/services/ListServices.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "service_orders/Public.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace exq::service_orders {

namespace {

// Holds a stored entry's group id on column 1, while the row's own key sits on column 0 under
// exq::KeyRole.
constexpr int kChaveGrupo = Qt::UserRole + 1;
// First entry of every group combo, with data 0. btnInserirClick takes index 0 as "no choice
// made", so this text has to stay first.
const char* const kEscolhaAqui = "Escolha aqui";

// A stored row with a stock movement can no longer be removed.
const QString kBaixaRegistrada = QStringLiteral(
    "Não é possível excluir o subcomponente, pois já existe uma baixa registrada para o mesmo no sistema Roderirudor.");
const QString kBaixasRegistradas =
    QStringLiteral("Não é possível excluir, pois já existe uma ou mais baixas registradas no sistema Roderirudor.");

// Thrown when a procedure did not write its row: the press is undone.
struct NaoGravou {
    // Text for the user; Grava joins it to the heading of the failed action through
    // MensagemDeFalha.
    QString motivo;
};

// Common set-up of both lists. Single selection is what lets the handlers read only the front of
// selectedItems().
QTreeWidget* lista(QWidget* pai, const char* nome, const QStringList& colunas)
{
    auto* l = new QTreeWidget(pai);
    l->setObjectName(QLatin1String(nome));
    l->setRootIsDecorated(false);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setHeaderLabels(colunas);
    return l;
}

} // namespace

// Builds the widgets and connects them but loads nothing: the inputs are public fields filled
// after construction, so the first read waits for FormShow.
TfrmEditaSubComponente::TfrmEditaSubComponente(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmEditaSubComponente"));
    setWindowTitle(QStringLiteral("Subcomponentes"));
    resize(620, 480);
    auto* layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setWordWrap(true);
    layout->addWidget(lblTitulo);
    layout->addWidget(new QLabel(QStringLiteral("Sub-componentes disponíveis:"), this));
    lsvSubComponente = lista(this, "lsvSubComponente",
                             {QStringLiteral("Subcomponente"), QStringLiteral("Grupo"), QStringLiteral("Quantidade")});
    lsvSubComponente->header()->resizeSection(0, 260);
    layout->addWidget(lsvSubComponente, 1);
    auto* linhaInsere = new QHBoxLayout;
    edtQtInsere = new QLineEdit(this);
    edtQtInsere->setObjectName(QStringLiteral("edtQtInsere"));
    btnInserir = new QPushButton(QStringLiteral("Inserir"), this);
    btnInserir->setObjectName(QStringLiteral("btnInserir"));
    // Qt makes push buttons in a dialog auto-default, so Enter could press one of them. With that
    // off on all three buttons, Enter is left to FormKeyDown, which chooses the action by the
    // focused edit.
    btnInserir->setAutoDefault(false);
    linhaInsere->addStretch(1);
    linhaInsere->addWidget(edtQtInsere);
    linhaInsere->addWidget(btnInserir);
    layout->addLayout(linhaInsere);
    lsvSubComponenteOs =
        lista(this, "lsvSubComponenteOs", {QStringLiteral("Subcomponentes da Os"), QStringLiteral("Quantidade")});
    lsvSubComponenteOs->header()->resizeSection(0, 360);
    layout->addWidget(lsvSubComponenteOs, 1);
    auto* linhaRemove = new QHBoxLayout;
    edtQtRemove = new QLineEdit(this);
    edtQtRemove->setObjectName(QStringLiteral("edtQtRemove"));
    btnRemover = new QPushButton(QStringLiteral("Remover"), this);
    btnRemover->setObjectName(QStringLiteral("btnRemover"));
    btnRemover->setAutoDefault(false);
    Button4 = new QPushButton(QStringLiteral("Limpar"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setAutoDefault(false);
    linhaRemove->addStretch(1);
    linhaRemove->addWidget(edtQtRemove);
    linhaRemove->addWidget(btnRemover);
    linhaRemove->addWidget(Button4);
    layout->addLayout(linhaRemove);

    // Proposes all that is left of the entry. The selection can also change to empty, for instance
    // when the list is cleared for a rebuild; the early return then keeps the handler from reading
    // an entry that is not there.
    connect(lsvSubComponente, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> escolhidos = lsvSubComponente->selectedItems();
        if (escolhidos.isEmpty())
            return;
        const int i = lsvSubComponente->indexOfTopLevelItem(escolhidos.front());
        edtQtInsere->setText(QString::number(disponiveis_[static_cast<size_t>(i)].qtDisponivel));
    });
    // Column 1 is the stored quantity, so pressing "Remover" without editing takes out the whole
    // row: with 3 stored the edit gets "3", the remainder is 0 and the row is deleted.
    connect(lsvSubComponenteOs, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> escolhidos = lsvSubComponenteOs->selectedItems();
        if (!escolhidos.isEmpty())
            edtQtRemove->setText(escolhidos.front()->text(1));
    });
    // The first click of a double click selects the entry and so fills the edit; the insertion
    // then uses that quantity unless the entry was already selected and the text was changed.
    connect(lsvSubComponente, &QTreeWidget::itemDoubleClicked, this, [this] { btnInserirClick(); });
    connect(lsvSubComponenteOs, &QTreeWidget::itemDoubleClicked, this, [this] { btnRemoverClick(); });
    connect(btnInserir, &QPushButton::clicked, this, [this] { btnInserirClick(); });
    connect(btnRemover, &QPushButton::clicked, this, [this] { btnRemoverClick(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
}

// The rows must be read first, as MontaListas works only from linhas_.
void TfrmEditaSubComponente::FormShow()
{
    MontaQry();
    MontaListas();
}

// Gives the rows of the catalog sub-components of the line's component. The LEFT JOIN on
// funSubComponenteOs keeps those the order has not stored, marked 'NÃO' and with QtGravada 0. With
// 5 in the catalog and 2 stored, QtPadrao is 5, QtDisponivel 3 and QtGravada 2. Only linhas_ is
// renewed here; the lists and disponiveis_ stay as they were until MontaListas runs.
void TfrmEditaSubComponente::MontaQry()
{
    // Plain components sort by their name, non-unique groups by the group's name, unique
    // groups first; within a group the rows with less available (the stored ones) first.
    const QString sql = QStringLiteral(
        "SELECT * FROM (SELECT CS.idOs, SC.idGrupoComponente, SC.idChaveSubComponente, SC.idSubComponente, "
        "SCOS.idSubComponenteOs, SC.flObrigatorio, G.nmGrupoComponente, C.nmComponente AS nmSubComponente, "
        "CASE WHEN SCOS.idSubComponenteOs IS NULL THEN 'NÃO' ELSE 'SIM' END AS Gravado, "
        "COALESCE(SC.qtSubComponente, 0) AS QtPadrao, "
        "COALESCE(SC.qtSubComponente, 0) - COALESCE(SCOS.qtSubComponenteOs, 0) AS QtDisponivel, "
        "COALESCE(SCOS.qtSubComponenteOs, 0) AS QtGravada, COALESCE(G.flUnico, 0) AS flUnico, "
        "CASE WHEN G.idGrupoComponente IS NULL THEN C.nmComponente WHEN G.flUnico = 1 THEN NULL "
        "ELSE G.nmGrupoComponente END AS dsOrdem, C.flDesativado, C.ComponenteDesativado "
        "FROM vwComponente C "
        "JOIN funSubComponente SC ON SC.idSubComponente = C.idComponente "
        "JOIN funComponenteOS CS ON CS.idComponente = SC.idComponente AND CS.idComponenteOs = :linha "
        "LEFT JOIN funSubComponenteOs SCOS ON SCOS.idSubComponente = SC.idSubComponente "
        "AND SCOS.idComponenteOs = CS.idComponenteOs "
        "LEFT JOIN funGrupoComponente G ON G.idGrupoComponente = SC.idGrupoComponente) T "
        "ORDER BY CASE WHEN T.dsOrdem IS NULL THEN 0 ELSE 1 END, T.dsOrdem, T.flUnico DESC, "
        "CASE WHEN T.nmGrupoComponente IS NULL THEN 1 ELSE 0 END, T.nmGrupoComponente DESC, T.QtDisponivel, "
        "T.nmSubComponente, T.idChaveSubComponente");
    const exq::db::SqlParams params{{":linha", idComponenteOs}};
    Local->SalvaTextoSQL(sql, QStringLiteral("Edita Sub-componente da OS - MontaQry.sql"), QString(), params);
    // Pointers returned by linhaDoSub and linhaGravada end here. Since Grava calls this method, a
    // handler must copy what it needs from a row before that call.
    linhas_.clear();
    exq::db::Query q(DM->ADOConnection1, sql, params);
    while (q.next()) {
        Linha l;
        l.idGrupoComponente = static_cast<int>(q.integer(QStringLiteral("idGrupoComponente")));
        l.idSubComponente = static_cast<int>(q.integer(QStringLiteral("idSubComponente")));
        l.idGravado = static_cast<int>(q.integer(QStringLiteral("idSubComponenteOs")));
        l.flObrigatorio = q.flag(QStringLiteral("flObrigatorio"));
        l.nmGrupoComponente = q.text(QStringLiteral("nmGrupoComponente"));
        l.nmSubComponente = q.text(QStringLiteral("nmSubComponente"));
        // This flag, not the value of idGravado, tells whether the order has the row.
        l.gravado = q.text(QStringLiteral("Gravado")) == QStringLiteral("SIM");
        l.QtPadrao = static_cast<int>(q.integer(QStringLiteral("QtPadrao")));
        l.QtDisponivel = static_cast<int>(q.integer(QStringLiteral("QtDisponivel")));
        l.QtGravada = static_cast<int>(q.integer(QStringLiteral("QtGravada")));
        l.flUnico = q.flag(QStringLiteral("flUnico"));
        // Either flag counts as deactivated. The dialog does not act on the field itself; it
        // travels with the row into PlanoDeSubComponentes.
        l.desativado = q.flag(QStringLiteral("flDesativado")) || q.flag(QStringLiteral("ComponenteDesativado"));
        linhas_.push_back(std::move(l));
    }
}

// Works without the database. disponiveis_ and the upper list are filled from the same plan in the
// same order, which is what makes an entry's position a valid index into disponiveis_. Typed
// quantities and combo choices not yet inserted are lost, because the edits are cleared and the
// combos created anew.
void TfrmEditaSubComponente::MontaListas()
{
    edtQtInsere->clear();
    edtQtRemove->clear();
    const PlanoSubComponentes plano = PlanoDeSubComponentes(linhas_);
    disponiveis_.clear();
    for (const EntradaDisponivel& e : plano.disponiveis)
        disponiveis_.push_back({e.idSubComponente, e.idGrupoComponente, e.qtDisponivel});
    PreencheListas(lsvSubComponente, lsvSubComponenteOs, plano, QString::fromLatin1(kEscolhaAqui));
}

// Depends on its arguments alone. Available entries get no key, so a caller that needs the
// component behind one must keep its own list parallel to plano.disponiveis, as disponiveis_ does.
void TfrmEditaSubComponente::PreencheListas(QTreeWidget* disponiveis, QTreeWidget* gravados,
                                            const PlanoSubComponentes& plano, const QString& escolha)
{
    disponiveis->clear(); // the combos laid over the entries go with them
    gravados->clear();
    for (const EntradaGravada& g : plano.gravados) {
        auto* gravado = new QTreeWidgetItem(gravados, {g.nome, QString::number(g.QtGravada)});
        gravado->setData(0, exq::KeyRole, g.idGravado);
        gravado->setData(1, kChaveGrupo, g.idGrupoComponente);
    }
    for (const EntradaDisponivel& e : plano.disponiveis) {
        auto* entrada = new QTreeWidgetItem(disponiveis, {e.nome, e.nmGrupo, QString::number(e.qtDisponivel)});
        // A plain entry gets no combo, and btnInserirClick relies on that to pass over it when it
        // gathers the group choices.
        if (e.membros.isEmpty())
            continue;
        // Created without a parent because setItemWidget hands it to the tree, which deletes it
        // when the list is cleared.
        auto* combo = new QComboBox;
        // The name carries the group id, so group 7 gives "cmbGrupo7" and the combo of a given
        // group can be found by name.
        combo->setObjectName(QStringLiteral("cmbGrupo%1").arg(e.idGrupoComponente));
        combo->addItem(escolha, 0);
        for (const auto& [nome, id] : e.membros)
            combo->addItem(nome, id);
        combo->setCurrentIndex(0);
        disponiveis->setItemWidget(entrada, 0, combo);
    }
}

QComboBox* TfrmEditaSubComponente::ComboDoGrupo(QTreeWidgetItem* entrada) const
{
    // itemWidget returns null where no widget was set, and the cast passes that null on.
    return qobject_cast<QComboBox*>(lsvSubComponente->itemWidget(entrada, 0));
}

// The pointer leads into linhas_ and holds only until the next MontaQry. nullptr means that no row
// has this sub-component.
const TfrmEditaSubComponente::Linha* TfrmEditaSubComponente::linhaDoSub(int idSubComponente) const
{
    for (const Linha& l : linhas_) {
        if (l.idSubComponente == idSubComponente)
            return &l;
    }
    return nullptr;
}

// Looks for the key of the stored row, not the sub-component's id. Testing gravado first keeps a
// row that is not stored from matching, whatever its idGravado holds.
const TfrmEditaSubComponente::Linha* TfrmEditaSubComponente::linhaGravada(int idGravado) const
{
    for (const Linha& l : linhas_) {
        if (l.gravado && l.idGravado == idGravado)
            return &l;
    }
    return nullptr;
}

// The first check that fails shows its message and ends the method, so a call gives at most one.
// With maximo 3, " 2 " yields 2, "0" fails the second check, "4" the third, and an empty text or
// "1,5" is not an integer. The number and a full stop are appended to acimaDoMaximo, so that text
// must end in a space. A maximo of 0 lets no quantity through.
std::optional<int> TfrmEditaSubComponente::quantidade(const QLineEdit* edit, int maximo,
                                                      const QString& acimaDoMaximo) const
{
    bool ok = false;
    const int qt = edit->text().trimmed().toInt(&ok);
    if (!ok) {
        Local->MSG_OK(QStringLiteral("Informe um valor válido."), false);
        return std::nullopt;
    }
    if (qt <= 0) {
        Local->MSG_OK(QStringLiteral("Informe um valor maior que 0."), false);
        return std::nullopt;
    }
    if (qt > maximo) {
        Local->MSG_OK(acimaDoMaximo + QString::number(maximo) + QStringLiteral("."), false);
        return std::nullopt;
    }
    return qt;
}

// Escrita does the writes of one press by calling insere, altera, exclui and historico. A throw
// from any of them skips the commit, so a quantity never changes without its history line.
// NaoGravou and DbError end here as a message; other exceptions pass through to the caller and
// skip the reload below.
template <class Escrita> void TfrmEditaSubComponente::Grava(const QString& falha, Escrita escrita)
{
    try {
        // Declared inside the try so that it is destroyed before a handler opens its message: the
        // transaction does not stay open while the user reads.
        exq::db::Transaction tx(DM->ADOConnection1);
        escrita();
        tx.commit();
    } catch (const NaoGravou& e) {
        Local->MSG_OK(exq::frames::MensagemDeFalha(falha, e.motivo), true);
    } catch (const exq::db::DbError& e) {
        Local->MSG_OK(exq::frames::MensagemDeFalha(falha, QString::fromUtf8(e.what())), true);
    }
    // Read after the transaction has ended, so the lists show what is really stored, whether the
    // press was committed or undone.
    MontaQry();
    MontaListas();
}

// Creates the stored row, with qt as its full quantity. It is meant for a sub-component the order
// does not have yet; callers test gravado first and use altera otherwise.
void TfrmEditaSubComponente::insere(int idSubComponente, int qt)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPIfunSubComponenteOs));
    sp.setParam(QStringLiteral("@idComponenteOS"), idComponenteOs)
        .setParam(QStringLiteral("@idSubComponente"), idSubComponente)
        .setParam(QStringLiteral("@idMovimento"), QVariant())
        .setParam(QStringLiteral("@qtSubComponenteOs"), qt);
    sp.ExecProc();
    // A procedure can refuse without a database error, so finishing ExecProc is not enough: only a
    // return of 1 counts as written.
    if (sp.Retorno() != 1)
        throw NaoGravou{exq::db::refusalReason(sp)};
}

// qt is the new total, not the difference. Inserting 3 where 2 are stored passes 5; removing 2
// where 5 are stored passes 3.
void TfrmEditaSubComponente::altera(const Linha& linha, int qt)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPUfunSubComponenteOs));
    sp.setParam(QStringLiteral("@idSubComponenteOs"), linha.idGravado)
        .setParam(QStringLiteral("@idSubComponente"), linha.idSubComponente)
        .setParam(QStringLiteral("@idComponenteOS"), idComponenteOs)
        .setParam(QStringLiteral("@idMovimento"), QVariant())
        .setParam(QStringLiteral("@qtSubComponenteOS"), qt);
    sp.ExecProc();
    if (sp.Retorno() != 1)
        throw NaoGravou{exq::db::refusalReason(sp)};
}

// Takes the key of the stored row (Linha::idGravado). Passing an idSubComponente would compile
// just as well, since both are int.
void TfrmEditaSubComponente::exclui(int idSubComponenteOs)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPDfunSubComponenteOs));
    sp.setParam(QStringLiteral("@idSubComponenteOs"), idSubComponenteOs);
    sp.ExecProc();
    if (sp.Retorno() != 1)
        throw NaoGravou{exq::db::refusalReason(sp)};
}

// Adds one line to the order's history. It throws on failure like the other writes, so a line that
// cannot be recorded also undoes the change it describes.
void TfrmEditaSubComponente::historico(const QString& texto)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(kSPIfunHistoricoOs));
    sp.setParam(QStringLiteral("@idOs"), IdOs)
        .setParam(QStringLiteral("@idPessoa"), Local->idUsuario)
        .setParam(QStringLiteral("@dtHistorico"), Local->DataServidor())
        .setParam(QStringLiteral("@dsHistorico"), texto);
    // Turned into NaoGravou so that the message says the history step failed; left as a DbError,
    // it would reach the user with the database text alone.
    try {
        sp.ExecProc();
    } catch (const exq::db::DbError& e) {
        throw NaoGravou{QStringLiteral("Aconteceu um erro ao tentar Gerar o Histórico na OS: \n\n") +
                        QString::fromUtf8(e.what())};
    }
    if (sp.Retorno() != 1)
        throw NaoGravou{QStringLiteral("Aconteceu um erro ao tentar Gerar o Histórico na OS: \n\n") +
                        exq::db::refusalReason(sp)};
}

// Works in two ways. With an entry selected, only that entry is inserted or increased. With none
// selected, each group whose combo has a choice is inserted, and the one typed quantity applies to
// all of them.
void TfrmEditaSubComponente::btnInserirClick()
{
    if (idStatusOS != kOSAberta) {
        Local->MSG_OK(
            QStringLiteral("Não é possível inserir subcomponentes quando a OS está com o status definido como "
                           "EXECUTADA ou CONCLUÍDA."),
            false);
        return;
    }
    const QString acima = QStringLiteral("Informe um valor menor ou igual a ");
    const QString sub = QStringLiteral(" - SubComponente: ");
    const QList<QTreeWidgetItem*> escolhidos = lsvSubComponente->selectedItems();
    if (!escolhidos.isEmpty()) {
        QTreeWidgetItem* entrada = escolhidos.front();
        const Disponivel d = disponiveis_[static_cast<size_t>(lsvSubComponente->indexOfTopLevelItem(entrada))];
        // For a selected entry the limit is what is left, as the typed quantity is added to the
        // stored one.
        const auto qt = quantidade(edtQtInsere, d.qtDisponivel, acima);
        if (!qt || d.idSubComponente == 0)
            return; // a group entry names no component: nothing to store
        const Linha* l = linhaDoSub(d.idSubComponente);
        if (!l)
            return;
        const Linha linha = *l;
        // Copied before Grava, whose rebuild of the lists deletes the entry.
        const QString nome = entrada->text(0);
        Grava(QStringLiteral("Tentativa de Inserir falhou!"), [&] {
            // A stored row is raised instead of inserted again: with 5 in the catalog and 2
            // stored, at most 3 can be typed, and typing 3 writes a total of 5.
            if (linha.gravado) {
                altera(linha, linha.QtGravada + *qt);
                historico(QStringLiteral("ALTERAÇÃO DE QTD. SUBCOMPONENTE: ") + nmComponente + sub + nome);
            } else {
                insere(linha.idSubComponente, *qt);
                historico(QStringLiteral("INSERÇÃO DE SUBCOMPONENTE: ") + nmComponente + sub + nome);
            }
        });
        return;
    }

    // No entry selected: every group entry with a choice, in list order.
    struct Insercao {
        int idSubComponente;
        int quantidade;
        QString nome;
    };
    // Gathered before any write, so the quantity messages appear while no transaction is open.
    std::vector<Insercao> insercoes;
    for (int i = 0; i < lsvSubComponente->topLevelItemCount(); ++i) {
        QComboBox* combo = ComboDoGrupo(lsvSubComponente->topLevelItem(i));
        // No combo means a plain entry; index 0 is the placeholder and -1 an empty selection.
        if (!combo || combo->currentIndex() <= 0)
            continue;
        const Linha* l = linhaDoSub(combo->currentData().toInt());
        if (!l)
            continue;
        // The sum is the catalog quantity QtPadrao again, for example 3 left plus 2 stored gives
        // 5. A choice that is already stored is passed over here; its quantity changes through the
        // other branch or through "Remover".
        const auto qt = quantidade(edtQtInsere, l->QtDisponivel + l->QtGravada, acima);
        if (!qt || l->gravado)
            continue;
        insercoes.push_back({l->idSubComponente, *qt, l->nmSubComponente});
    }
    // Nothing to write, so the rows are not read again; the rebuild only resets the edits and the
    // combos.
    if (insercoes.empty()) {
        MontaListas();
        return;
    }
    // All choices share one transaction: if the third of three is refused, the first two and their
    // history lines are undone as well.
    Grava(QStringLiteral("Tentativa de Inserir falhou!"), [&] {
        for (const Insercao& ins : insercoes) {
            insere(ins.idSubComponente, ins.quantidade);
            historico(QStringLiteral("INSERÇÃO DE SUBCOMPONENTE: ") + nmComponente + sub + ins.nome);
        }
    });
}

// Starts from the lower list, whose entries carry the stored row's key, and either lowers the
// quantity or deletes the row, depending on what remains.
void TfrmEditaSubComponente::btnRemoverClick()
{
    const QList<QTreeWidgetItem*> escolhidos = lsvSubComponenteOs->selectedItems();
    if (escolhidos.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione um item acima."), false);
        return;
    }
    QTreeWidgetItem* entrada = escolhidos.front();
    const Linha* l = linhaGravada(entrada->data(0, exq::KeyRole).toInt());
    if (!l)
        return;
    const Linha linha = *l;
    const auto qt =
        quantidade(edtQtRemove, linha.QtGravada, QStringLiteral("Informe um valor maior que 0 e menor ou igual a "));
    if (!qt)
        return;
    // Asked of the database at each press, because linhas_ carries no movement. COALESCE turns "no
    // movement" into 0, so any other value blocks the removal, even a partial one.
    const int movimento = DM->ADOConnection1
                              .scalar(QStringLiteral("SELECT COALESCE(MAX(idMovimento), 0) FROM vwComponenteOS "
                                                     "WHERE idSubComponenteOs = :s AND idOS = :os"),
                                      {{":s", linha.idGravado}, {":os", IdOs}})
                              .toInt();
    if (movimento != 0) {
        Local->MSG_OK(kBaixaRegistrada, true);
        return;
    }
    const QString nome = entrada->text(0);
    // quantidade has limited the typed value to 1 up to QtGravada, so the remainder cannot be
    // negative. With 5 stored, typing 2 leaves 3 and goes to altera; typing 5 leaves 0 and goes to
    // exclui.
    const int resto = linha.QtGravada - *qt;
    const QString sub = QStringLiteral(" - SubComponente: ");
    Grava(QStringLiteral("Tentativa de Excluir falhou!"), [&] {
        if (resto == 0) {
            exclui(linha.idGravado);
            historico(QStringLiteral("REMOÇÃO DE SUBCOMPONENTE: ") + nmComponente + sub + nome);
        } else {
            altera(linha, resto);
            historico(QStringLiteral("ALTERAÇÃO DE QTD. SUBCOMPONENTE: ") + nmComponente + sub + nome);
        }
    });
}

// Clears all or nothing: a single movement on any stored sub-component of this component line
// stops the whole action, including rows that have none.
void TfrmEditaSubComponente::Button4Click()
{
    if (idStatusOS != kOSAberta) {
        Local->MSG_OK(kBaixasRegistradas, true);
        return;
    }
    // A stored sub-component with a write-off stays, as "Remover" keeps it.
    const int movimentos = DM->ADOConnection1
                               .scalar(QStringLiteral("SELECT COUNT(idMovimento) FROM vwComponenteOS WHERE "
                                                      "idComponenteOs = :l AND idOS = :os AND "
                                                      "idSubComponenteOs IS NOT NULL"),
                                       {{":l", idComponenteOs}, {":os", IdOs}})
                               .toInt();
    if (movimentos > 0) {
        Local->MSG_OK(kBaixasRegistradas, true);
        return;
    }
    std::vector<int> gravados;
    for (const Linha& l : linhas_) {
        if (l.gravado)
            gravados.push_back(l.idGravado);
    }
    // One failed deletion brings back the rows already deleted in this press. The history gets a
    // single line for the component instead of one for each row.
    Grava(QStringLiteral("Tentativa de Excluir falhou!"), [&] {
        for (const int id : gravados)
            exclui(id);
        historico(QStringLiteral("REMOÇÃO DE TODOS OS SUBCOMPONENTES DO COMPONENTE ") + nmComponente);
    });
}

// Returning true marks the key as handled. Enter acts only while one of the two quantity edits has
// the focus; elsewhere it goes on to the base form, as do the other keys.
bool TfrmEditaSubComponente::FormKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Cancelling only closes the dialog. Earlier presses were each committed by Grava and stay
        // stored.
        setModalResult(mrCancel);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (edtQtInsere->hasFocus()) {
            btnInserirClick();
            return true;
        }
        if (edtQtRemove->hasFocus()) {
            btnRemoverClick();
            return true;
        }
        break;
    default:
        break;
    }
    return TfrmSimples::FormKeyDown(event);
}

} // namespace exq::service_orders
