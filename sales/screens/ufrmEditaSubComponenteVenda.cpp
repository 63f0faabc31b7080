/*
 * Lets the user move catalog sub-components in and out of one component of a sale, storing each
 * change at once. MontaQry reads the rows into linhas_, has them split into the two lists on
 * screen and keeps subComponentes_ in step with the upper one. The button handlers check the typed
 * quantity and the selection against those rows, note the row to write in idSubComponente or
 * idSubComponenteVenda, and pass the writes to Grava, which runs them in one transaction and then
 * reads the rows again. The query and the writes use idComponenteVenda, so it has to be set before
 * the dialog is shown.
 */
#include "sales/screens/ufrmEditaSubComponenteVenda.h"

#include "core/Local.h"
#include "core/frames/CadastroComum.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "sales/Public.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using exq::service_orders::EntradaDisponivel;
using exq::service_orders::PlanoSubComponentes;
using exq::service_orders::TfrmEditaSubComponente;

const QString kMaiorQueZero = QStringLiteral("Informe um valor maior que 0.");

// A procedure that did not write its row: the press is undone.
struct NaoGravou {
    // Reason taken from the refused procedure; Grava shows it after its own failure text.
    QString motivo;
};

// The header labels come before the widths because a section must exist before it can be resized.
// Single selection lets the handlers take the first selected item as the whole choice.
QTreeWidget* lista(QWidget* pai, const char* nome, const QStringList& colunas, const QList<int>& larguras)
{
    auto* l = new QTreeWidget(pai);
    l->setObjectName(QLatin1String(nome));
    l->setRootIsDecorated(false);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setHeaderLabels(colunas);
    for (int c = 0; c < larguras.size(); ++c)
        l->header()->resizeSection(c, larguras[c]);
    return l;
}

// Zero is within the range because altera resets both boxes to it; the click handlers, not the
// box, turn a zero away.
QSpinBox* quantidade(QWidget* pai, const char* nome)
{
    auto* q = new QSpinBox(pai);
    q->setObjectName(QLatin1String(nome));
    q->setRange(0, 999999);
    q->setValue(1);
    return q;
}

// Without autoDefault off, Enter pressed in a dialog could trigger one of these buttons and write
// to the sale.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmEditaSubComponenteVenda::TfrmEditaSubComponenteVenda(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmEditaSubComponenteVenda"));
    setWindowTitle(QStringLiteral("Escolher Sub-componentes"));
    resize(640, 500);
    auto* layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("Selecione os sub-componentes"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    layout->addWidget(lblTitulo);
    layout->addWidget(new QLabel(QStringLiteral("Sub-componentes disponíveis:"), this));
    lsvSubComponente = lista(this, "lsvSubComponente",
                             {QStringLiteral("Sub-componente"), QStringLiteral("Grupo"), QStringLiteral("Quantidade")},
                             {350, 180, 70});
    layout->addWidget(lsvSubComponente, 1);
    auto* linhaInsere = new QHBoxLayout;
    edtQtInsere = quantidade(this, "edtQtInsere");
    btnInserir = botao(this, "btnInserir", QStringLiteral("Inserir"));
    linhaInsere->addStretch(1);
    linhaInsere->addWidget(edtQtInsere);
    linhaInsere->addWidget(btnInserir);
    layout->addLayout(linhaInsere);
    lsvSubComponenteVenda = lista(this, "lsvSubComponenteVenda",
                                  {QStringLiteral("Sub-componentes da Os"), QStringLiteral("Quantidade")}, {500, 100});
    layout->addWidget(lsvSubComponenteVenda, 1);
    auto* linhaRemove = new QHBoxLayout;
    edtQtRemove = quantidade(this, "edtQtRemove");
    btnRemover = botao(this, "btnRemover", QStringLiteral("Remover"));
    btnLimpar = botao(this, "btnLimpar", QStringLiteral("Limpar"));
    linhaRemove->addStretch(1);
    linhaRemove->addWidget(edtQtRemove);
    linhaRemove->addWidget(btnRemover);
    linhaRemove->addWidget(btnLimpar);
    layout->addLayout(linhaRemove);

    // A double click has already selected its row, so the button handlers, which read the
    // selection, act on that row with the quantity in the spin box.
    connect(lsvSubComponente, &QTreeWidget::itemDoubleClicked, this, [this] { btnInserirClick(); });
    connect(lsvSubComponenteVenda, &QTreeWidget::itemDoubleClicked, this, [this] { btnRemoverClick(); });
    connect(btnInserir, &QPushButton::clicked, this, [this] { btnInserirClick(); });
    connect(btnRemover, &QPushButton::clicked, this, [this] { btnRemoverClick(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
}

void TfrmEditaSubComponenteVenda::FormShow()
{
    MontaQry();
}

// The left joins keep sub-components that have no group or that the sale does not hold yet. The
// held quantity is matched by sub-component and by sold line, so what another line of the same
// sale holds does not count. With 4 in the catalog and 1 held, QtDisponivel is 3 and QtGravada is
// 1; with nothing held they are 4 and 0.
QString TfrmEditaSubComponenteVenda::SqlMontaQry()
{
    // Unique groups first, then the other groups by name and the sub-components by themselves;
    // within a group the rows with less available (the recorded ones) first.
    return QStringLiteral(
        "SELECT CV.idVenda, SC.idGrupoComponente, SC.idChaveSubComponente, SC.idSubComponente, "
        "SCV.idSubComponenteVenda, SCV.idMovimento, SC.flObrigatorio, G.nmGrupoComponente, "
        "C.nmComponente AS nmSubComponente, "
        "CASE WHEN SCV.idSubComponenteVenda IS NULL THEN 0 ELSE 1 END AS flGravado, "
        "COALESCE(SC.qtSubComponente, 0) AS QtPadrao, "
        "COALESCE(SC.qtSubComponente, 0) - COALESCE(SCV.qtSubComponenteVenda, 0) AS QtDisponivel, "
        "COALESCE(SCV.qtSubComponenteVenda, 0) AS QtGravada, COALESCE(G.flUnico, 0) AS flUnico, "
        "C.flDesativado, C.ComponenteDesativado "
        "FROM funComponenteVenda CV "
        "JOIN funSubComponente SC ON SC.idComponente = CV.idComponente "
        "JOIN vwComponente C ON C.idComponente = SC.idSubComponente "
        "LEFT JOIN funGrupoComponente G ON G.idGrupoComponente = SC.idGrupoComponente "
        "LEFT JOIN funSubComponenteVenda SCV ON SCV.idSubComponente = SC.idSubComponente "
        "AND SCV.idComponenteVenda = CV.idComponenteVenda "
        "WHERE CV.idComponenteVenda = :linha "
        "ORDER BY COALESCE(G.flUnico, 0) DESC, CASE WHEN G.nmGrupoComponente IS NULL THEN 1 ELSE 0 END, "
        "G.nmGrupoComponente DESC, "
        "COALESCE(SC.qtSubComponente, 0) - COALESCE(SCV.qtSubComponenteVenda, 0), C.nmComponente, "
        "SC.idChaveSubComponente");
}

// Discards linhas_ and the widgets of both lists, so pointers to a Linha or to a drop-down taken
// before this call must not be used after it.
void TfrmEditaSubComponenteVenda::MontaQry()
{
    const QString sql = SqlMontaQry();
    const exq::db::SqlParams params{{":linha", idComponenteVenda}};
    Local->SalvaTextoSQL(sql, QStringLiteral("Edita Sub-componente da Venda - MontaQry.sql"), QString(), params);
    linhas_.clear();
    exq::db::Query q(DM->ADOConnection1, sql, params);
    while (q.next()) {
        Linha l;
        l.idGrupoComponente = static_cast<int>(q.integer(QStringLiteral("idGrupoComponente")));
        l.idSubComponente = static_cast<int>(q.integer(QStringLiteral("idSubComponente")));
        l.idGravado = static_cast<int>(q.integer(QStringLiteral("idSubComponenteVenda")));
        l.idMovimento = static_cast<int>(q.integer(QStringLiteral("idMovimento")));
        l.flObrigatorio = q.flag(QStringLiteral("flObrigatorio"));
        l.nmGrupoComponente = q.text(QStringLiteral("nmGrupoComponente")).trimmed();
        l.nmSubComponente = q.text(QStringLiteral("nmSubComponente")).trimmed();
        l.gravado = q.flag(QStringLiteral("flGravado"));
        l.QtPadrao = static_cast<int>(q.integer(QStringLiteral("QtPadrao")));
        l.QtDisponivel = static_cast<int>(q.integer(QStringLiteral("QtDisponivel")));
        l.QtGravada = static_cast<int>(q.integer(QStringLiteral("QtGravada")));
        l.flUnico = q.flag(QStringLiteral("flUnico"));
        // Either mark, flDesativado or ComponenteDesativado, is enough for the row to count as
        // disabled.
        l.desativado = q.flag(QStringLiteral("flDesativado")) || q.flag(QStringLiteral("ComponenteDesativado"));
        linhas_.push_back(std::move(l));
    }

    const PlanoSubComponentes plano = exq::service_orders::PlanoDeSubComponentes(linhas_);
    TfrmEditaSubComponente::PreencheListas(lsvSubComponente, lsvSubComponenteVenda, plano,
                                           QStringLiteral("-- Clique para escolher --"));
    // Entry i here must describe top-level item i of the upper list, because btnInserirClick goes
    // from the selected item to its entry by index. The cast gives null for an item that has no
    // drop-down, and that null is how the handler tells such entries apart.
    subComponentes_.clear();
    for (std::size_t i = 0; i < plano.disponiveis.size(); ++i) {
        const EntradaDisponivel& e = plano.disponiveis[i];
        subComponentes_.push_back({false,
                                   qobject_cast<QComboBox*>(lsvSubComponente->itemWidget(
                                       lsvSubComponente->topLevelItem(static_cast<int>(i)), 0)),
                                   e.idSubComponente, e.idGrupoComponente, e.qtDisponivel});
    }
}

// Gives the first match in query order, or null when no row has this id; the callers then write
// nothing for it. The pointer goes into linhas_ and lasts until the next MontaQry.
const TfrmEditaSubComponenteVenda::Linha* TfrmEditaSubComponenteVenda::linhaDoSub(int id) const
{
    for (const Linha& l : linhas_) {
        if (l.idSubComponente == id)
            return &l;
    }
    return nullptr;
}

// The gravado test comes first because a row the sale does not hold has no recorded key to
// compare.
const TfrmEditaSubComponenteVenda::Linha* TfrmEditaSubComponenteVenda::linhaGravada(int id) const
{
    for (const Linha& l : linhas_) {
        if (l.gravado && l.idGravado == id)
            return &l;
    }
    return nullptr;
}

// Runs escrita inside a transaction and returns true only if the commit was reached. A refused
// procedure throws NaoGravou and a database error throws DbError; both leave before the commit,
// are shown with falha in front, and give false. Several writes in one escrita therefore stand or
// fall together.
template <class Escrita> bool TfrmEditaSubComponenteVenda::Grava(const QString& falha, Escrita escrita)
{
    bool gravou = false;
    try {
        exq::db::Transaction tx(DM->ADOConnection1);
        escrita();
        tx.commit();
        gravou = true;
    } catch (const NaoGravou& e) {
        Local->MSG_OK(exq::frames::MensagemDeFalha(falha, e.motivo), true);
    } catch (const exq::db::DbError& e) {
        Local->MSG_OK(exq::frames::MensagemDeFalha(falha, e.text()), true);
    }
    // Runs after a failure too, so the lists show what the database holds and not what the press
    // attempted. It stands outside the try, so a database error raised here goes on to the caller.
    MontaQry();
    return gravou;
}

// Adds a row for the sub-component in idSubComponente, which the caller sets first. The row key
// goes in as null because a new row has none yet. A return value other than 1 counts as not
// written and throws, so this belongs inside Grava.
void TfrmEditaSubComponenteVenda::insere(int qt)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::sales::kSPIfunSubComponenteVenda));
    sp.setParam(QStringLiteral("@idSubComponenteVenda"), QVariant())
        .setParam(QStringLiteral("@idComponenteVenda"), idComponenteVenda)
        .setParam(QStringLiteral("@idSubComponente"), idSubComponente)
        .setParam(QStringLiteral("@idMovimento"), QVariant())
        .setParam(QStringLiteral("@qtSubComponenteVenda"), qt);
    sp.ExecProc();
    if (sp.Retorno() != 1)
        throw NaoGravou{exq::db::refusalReason(sp)};
}

// Replaces the recorded quantity with qt, which is the new total and not the difference: adding 3
// to a recorded 2 is passed as 5.
void TfrmEditaSubComponenteVenda::altera(const Linha& linha, int qt)
{
    // Both boxes go to zero before the procedure runs, so even after a failed change the user has
    // to enter a quantity again. The callers have already read theirs into a local value.
    edtQtInsere->setValue(0);
    edtQtRemove->setValue(0);
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::sales::kSPUfunSubComponenteVenda));
    sp.setParam(QStringLiteral("@idSubComponenteVenda"), linha.idGravado)
        .setParam(QStringLiteral("@idSubComponente"), linha.idSubComponente)
        .setParam(QStringLiteral("@idComponenteVenda"), idComponenteVenda)
        .setParam(QStringLiteral("@idMovimento"), QVariant())
        .setParam(QStringLiteral("@qtSubComponenteVenda"), qt);
    sp.ExecProc();
    if (sp.Retorno() != 1)
        throw NaoGravou{exq::db::refusalReason(sp)};
}

// Deletes the row whose key is in idSubComponenteVenda; the caller must set that field just before
// each call. As with the other writes, a result other than 1 throws and undoes the whole press.
void TfrmEditaSubComponenteVenda::exclui()
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::sales::kSPDfunSubComponenteVenda));
    sp.setParam(QStringLiteral("@idSubComponenteVenda"), idSubComponenteVenda);
    sp.ExecProc();
    if (sp.Retorno() != 1)
        throw NaoGravou{exq::db::refusalReason(sp)};
}

// Works on linhas_ as last read, so MontaQry has to run first; with no rows loaded it returns true
// and writes nothing.
bool TfrmEditaSubComponenteVenda::GravaObrigatorios()
{
    std::vector<Linha> obrigatorios;
    for (const Linha& l : linhas_) {
        // One recorded row is enough to show that this is not the first opening, so mandatory
        // items the user took out are not put back while others remain.
        if (l.gravado)
            return true;
        if (exq::service_orders::GravaAoAbrir(l))
            obrigatorios.push_back(l);
    }
    if (obrigatorios.empty())
        return true;
    return Grava(QStringLiteral("Tentativa de Inserir falhou!"), [&] {
        for (const Linha& l : obrigatorios) {
            idSubComponente = l.idSubComponente;
            // Nothing is recorded at this point, so the available quantity equals the catalog one:
            // a catalog quantity of 4 goes in as 4.
            insere(l.QtDisponivel);
        }
    });
}

// Works in two ways. A selected entry is inserted or increased by itself; with no selection, the
// choices made in the group drop-downs are inserted together. The typed quantity applies to each
// sub-component written, not to their sum.
void TfrmEditaSubComponenteVenda::btnInserirClick()
{
    const int qt = edtQtInsere->value();
    if (qt <= 0) {
        Local->MSG_OK(kMaiorQueZero, true);
        return;
    }
    const QString acima = QStringLiteral("Informe um valor menor ou igual a %1.");
    const QList<QTreeWidgetItem*> escolhidos = lsvSubComponente->selectedItems();
    if (!escolhidos.isEmpty()) {
        const int i = lsvSubComponente->indexOfTopLevelItem(escolhidos.front());
        const TSubComponente s = subComponentes_[static_cast<std::size_t>(i)];
        // The limit is what is still available, not the catalog total: with 4 in the catalog and 1
        // held, 3 passes and 4 is refused.
        if (qt > s.qtSubComponenteVenda) {
            Local->MSG_OK(acima.arg(s.qtSubComponenteVenda), false);
            return;
        }
        const Linha* l = s.idSubComponente > 0 ? linhaDoSub(s.idSubComponente) : nullptr;
        if (!l)
            return; // a group entry names no sub-component
        // A copy, because Grava ends by clearing the rows l points into.
        const Linha linha = *l;
        idSubComponente = linha.idSubComponente;
        // A sub-component the sale already holds gets a larger quantity in its existing row; a
        // second row is not added for it.
        Grava(QStringLiteral("Tentativa de Inserir falhou!"), [&] {
            if (linha.gravado)
                altera(linha, linha.QtGravada + qt);
            else
                insere(qt);
        });
        return;
    }

    // No entry selected: the member chosen in each group's drop-down, in list order, up to the
    // first whose catalog quantity is smaller than the one typed.
    std::vector<int> escolhas;
    // Holds the refusal until the accepted choices are written. Choices ahead of the refused one
    // in the list are stored, and those after it are not looked at.
    QString recusa;
    for (const TSubComponente& s : subComponentes_) {
        // Index 0 is the prompt to choose, so a group left there, like an entry without a
        // drop-down, is passed over.
        if (!s.Combobox || s.Combobox->currentIndex() <= 0)
            continue;
        const Linha* l = linhaDoSub(s.Combobox->currentData().toInt());
        if (!l)
            continue;
        // Available plus recorded gives back the catalog quantity: 3 available and 1 held make 4,
        // so 4 passes and 5 stops the loop.
        if (qt > l->QtDisponivel + l->QtGravada) {
            recusa = acima.arg(l->QtDisponivel + l->QtGravada);
            break;
        }
        // A choice the sale already holds is neither increased nor reported here. The ids are
        // gathered before any write because Grava rebuilds the lists and with them the drop-downs
        // being read.
        if (!l->gravado)
            escolhas.push_back(l->idSubComponente);
    }
    if (!escolhas.empty()) {
        Grava(QStringLiteral("Tentativa de Inserir falhou!"), [&] {
            for (const int id : escolhas) {
                idSubComponente = id;
                insere(qt);
            }
        });
    }
    // With nothing written and nothing refused, the lists are rebuilt, which also resets the
    // drop-downs. After a refusal with nothing accepted there is no reload, so the user's choices
    // stay for another try.
    if (!recusa.isEmpty())
        Local->MSG_OK(recusa, false);
    else if (escolhas.empty())
        MontaQry();
}

void TfrmEditaSubComponenteVenda::btnRemoverClick()
{
    const QList<QTreeWidgetItem*> escolhidos = lsvSubComponenteVenda->selectedItems();
    if (escolhidos.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Selecione um item na lista de baixo para remover."), false);
        return;
    }
    const int qt = edtQtRemove->value();
    if (qt <= 0) {
        Local->MSG_OK(kMaiorQueZero, false);
        return;
    }
    // The items of the lower list carry the key of the recorded row, not that of the
    // sub-component, hence the search by idGravado.
    const Linha* l = linhaGravada(escolhidos.front()->data(0, exq::KeyRole).toInt());
    if (!l)
        return;
    const Linha linha = *l;
    if (linha.QtGravada < qt) {
        Local->MSG_OK(QStringLiteral("Informe um valor maior que 0 e menor ou igual a %1.").arg(linha.QtGravada),
                      false);
        return;
    }
    // What the stock has written off stays.
    if (linha.idMovimento > 0) {
        Local->MSG_OK(QString::fromUtf8(exq::sales::kBaixaRegistrada), true);
        return;
    }
    idSubComponenteVenda = linha.idGravado;
    // Taking 2 from a recorded 5 stores 3; taking all 5 leaves 0, and the row is deleted instead
    // of being kept with a zero quantity.
    const int resto = linha.QtGravada - qt;
    Grava(QStringLiteral("Tentativa de Excluir falhou!"), [&] {
        if (resto == 0)
            exclui();
        else
            altera(linha, resto);
    });
}

// Takes out the recorded rows in one transaction, whatever is selected and whatever the quantity
// box says.
void TfrmEditaSubComponenteVenda::btnLimparClick()
{
    std::vector<int> gravados;
    for (const Linha& l : linhas_) {
        if (!l.gravado)
            continue;
        // One row with a stock movement stops the whole press. The check finishes before the first
        // delete, so nothing is removed in part.
        if (l.idMovimento > 0) {
            Local->MSG_OK(QString::fromUtf8(exq::sales::kBaixaRegistrada), true);
            return;
        }
        gravados.push_back(l.idGravado);
    }
    Grava(QStringLiteral("Tentativa de Excluir falhou!"), [&] {
        for (const int id : gravados) {
            idSubComponenteVenda = id;
            exclui();
        }
    });
}

// Escape gives mrCancel but takes nothing back, since each earlier press was committed on its own.
bool TfrmEditaSubComponenteVenda::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
