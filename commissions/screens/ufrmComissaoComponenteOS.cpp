/*
 * Lists the priced component lines of service orders that match a date, number or branch filter,
 * lets the user tick the commissioned ones and writes the ticks back. "Mostre!" checks the dates,
 * builds one SQL command and refills two stores that must stay in step: the tree's items and
 * componentes_, tied by an index kept in each item. "Atualize" walks the items, follows that index
 * to each line's id and sends it with its tick to a stored procedure, inside one transaction. It
 * has nothing to write until "Mostre!" has filled the list.
 */
#include "commissions/screens/ufrmComissaoComponenteOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/LinhasLidas.h"
#include "core/frames/ReportFilter.h"
#include "core/frames/ReportScreen.h"
#include "core/services/MaskedEdit.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmComissaoComponenteOS)

using exq::Money;
using exq::commissions::TComponenteOs;
namespace db = exq::db;

namespace {

// The item's line, by its position in the screen's own list.
constexpr int kPapelLinha = Qt::UserRole + 1;

// A field enabled takes the window's colour, disabled the button face's, as the check boxes turn them.
void habilita(QWidget* campo, bool ligado)
{
    campo->setEnabled(ligado);
    QPalette cores = campo->palette();
    // The new colour is read from the application's palette, not from the field's own, which an
    // earlier call may already have changed; switching back therefore restores the window's normal
    // colour.
    cores.setColor(QPalette::Base, QApplication::palette().color(ligado ? QPalette::Base : QPalette::Button));
    campo->setPalette(cores);
}

} // namespace

TfrmComissaoComponenteOS::TfrmComissaoComponenteOS(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmComissaoComponenteOS"));
    setWindowTitle(QStringLiteral("Componentes Comissionados"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    ChbDataDaOS = new QCheckBox(QStringLiteral("Por Data da Os"), this);
    ChbDataDaOS->setObjectName(QStringLiteral("ChbDataDaOS"));
    // Ticked before the signals are connected, so no handler runs here; the date fields need none,
    // as widgets start enabled.
    ChbDataDaOS->setChecked(true);
    edtOSDe = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtOSDe->setObjectName(QStringLiteral("edtOSDe"));
    edtOSAte = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtOSAte->setObjectName(QStringLiteral("edtOSAte"));
    ckbOs = new QCheckBox(QStringLiteral("Por Número da Os:"), this);
    ckbOs->setObjectName(QStringLiteral("ckbOs"));
    edtOs = new QLineEdit(this);
    edtOs->setObjectName(QStringLiteral("edtOs"));
    // Matches ckbOs, which starts unticked: toggled fires only on a change, so ckbOsClick won't
    // set this first state.
    habilita(edtOs, false);
    CmbFilial = new QComboBox(this);
    CmbFilial->setObjectName(QStringLiteral("CmbFilial"));
    CmbFilial->setMaxVisibleItems(12);
    CmbFilial->setMinimumWidth(300);
    btnMostre = new QPushButton(QStringLiteral("Mostre!"), this);
    btnMostre->setObjectName(QStringLiteral("btnMostre"));
    // Keeps Enter, pressed in a filter field, from clicking the button, as a dialog does with its
    // auto-default buttons.
    btnMostre->setAutoDefault(false);
    lsvComponentes = new QTreeWidget(this);
    lsvComponentes->setObjectName(QStringLiteral("lsvComponentes"));
    lsvComponentes->setRootIsDecorated(false);
    lsvComponentes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsvComponentes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvComponentes->setHeaderLabels(
        {QStringLiteral("OS"), QStringLiteral("Tipo OS"), QStringLiteral("Componente"), QStringLiteral("Valor Total")});
    lsvComponentes->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    lsvComponentes->setMinimumSize(640, 320);
    btnAtualize = new QPushButton(QStringLiteral("Atualize"), this);
    btnAtualize->setObjectName(QStringLiteral("btnAtualize"));
    btnAtualize->setAutoDefault(false);

    auto* filtros = new QGridLayout;
    filtros->addWidget(ChbDataDaOS, 0, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Do Dia"), this), 0, 1);
    filtros->addWidget(edtOSDe, 0, 2);
    filtros->addWidget(new QLabel(QStringLiteral("Ao Dia"), this), 0, 3);
    filtros->addWidget(edtOSAte, 0, 4);
    filtros->addWidget(ckbOs, 1, 0);
    filtros->addWidget(edtOs, 1, 1, 1, 2);
    filtros->addWidget(new QLabel(QStringLiteral("Filial de Cadastro"), this), 2, 0);
    filtros->addWidget(CmbFilial, 2, 1, 1, 4);
    filtros->addWidget(btnMostre, 2, 5);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btnAtualize);
    auto* tela = new QVBoxLayout(this);
    tela->addLayout(filtros);
    tela->addWidget(lsvComponentes);
    tela->addLayout(rodape);
    // Ties the window to the layout's preferred size, so the user can't resize it.
    tela->setSizeConstraint(QLayout::SetFixedSize);

    // toggled, unlike clicked, also fires when code changes the box, so the fields follow it in
    // both cases.
    connect(ChbDataDaOS, &QCheckBox::toggled, this, [this] { ChbDataDaOSClick(); });
    connect(ckbOs, &QCheckBox::toggled, this, [this] { ckbOsClick(); });
    connect(btnMostre, &QPushButton::clicked, this, [this] { btnMostreClick(); });
    connect(btnAtualize, &QPushButton::clicked, this, [this] { btnAtualizeClick(); });
}

void TfrmComissaoComponenteOS::FormShow()
{
    edtOSDe->setFocus();
    MontaFiliais();
}

// Refills the branch list from scratch, so showing the window again doesn't repeat its entries.
void TfrmComissaoComponenteOS::MontaFiliais()
{
    // The user's current branch: the list shows no other.
    CmbFilial->clear();
    // This entry carries no data, so currentData().toInt() gives 0 for it in btnMostreClick.
    CmbFilial->addItem(QStringLiteral("-- SEM FILTRO POR FILIAL DE CADASTRO --"));
    db::Query q(DM->ADOConnection1,
                QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F JOIN segUsuario U ON U.idFilial = "
                               "F.idFilial WHERE U.idPessoa = :usuario ORDER BY F.nmFilial"),
                {{QStringLiteral(":usuario"), Local->idUsuario}});
    while (q.next())
        CmbFilial->addItem(q.text(QStringLiteral("nmFilial")).trimmed(), q.integer(QStringLiteral("idFilial")));
    CmbFilial->setCurrentIndex(0);
}

// Only switches the two fields; dates already typed stay in them, and btnMostreClick ignores them
// while the box is unticked.
void TfrmComissaoComponenteOS::ChbDataDaOSClick()
{
    for (exq::MaskedEdit* dia : {edtOSDe, edtOSAte})
        habilita(dia, ChbDataDaOS->isChecked());
}

// The number and the branch list take turns: ticking the box opens the first and greys the second,
// and unticking reverses it.
void TfrmComissaoComponenteOS::ckbOsClick()
{
    habilita(edtOs, ckbOs->isChecked());
    habilita(CmbFilial, !ckbOs->isChecked());
}

// Works in three stages: gathers the conditions, reads the rows, then replaces the list. An early
// return in the first two leaves the list and componentes_ untouched, so they still match each
// other.
void TfrmComissaoComponenteOS::btnMostreClick()
{
    exq::reports::ReportFilter filtro;
    if (ChbDataDaOS->isChecked()) {
        // The start date is checked before the end date, and the first invalid one is announced
        // and focused, before any SQL is run. With the box unticked neither is checked, so a
        // half-typed date doesn't block a search by number.
        for (const auto& [dia, texto] :
             {std::pair{edtOSDe, "A data inicial é inválida!"}, std::pair{edtOSAte, "A data final é inválida!"}}) {
            if (!exq::text::ValidaData(dia->Texto(), true)) {
                Local->MSG_OK(QString::fromUtf8(texto), true);
                dia->setFocus();
                return;
            }
        }
        filtro.periodo(QStringLiteral("OS.dtOS"), edtOSDe->Valor().toDate(), edtOSAte->Valor().toDate());
    }
    // The number is compared as text, so a part of it is enough: 12 also finds order 3124. It adds
    // to the period instead of replacing it; to search by number alone, the date box must be
    // unticked.
    if (ckbOs->isChecked())
        filtro.condicao(
            {QStringLiteral("CAST(OS.cdOS AS VARCHAR(20)) LIKE ?") + DM->ADOConnection1.dialect().likeEscape(),
             QVariantList{exq::db::likeContains(edtOs->text().trimmed())}});
    // The branch chosen filters even while the number greys the list out.
    filtro.escolha(QStringLiteral("OS.idFilialCadastro"), CmbFilial->currentData().toInt());
    // Reduces the segUsuario join below to the current user's row. Without it an order would come
    // back once for every user of its branch, and orders of other branches would show too, even
    // with no branch chosen.
    filtro.condicao({QStringLiteral("U.idPessoa = ?"), {Local->idUsuario}});
    const exq::reports::ComandoSql c = filtro.comando(
        QStringLiteral("SELECT CO.idComponenteOs, CO.idOS, CO.idComponente, CO.flComissao, CO.qtComponente, "
                       "CO.vlComponente, CO.vlDesconto, C.nmComponente, OS.cdOS, TOS.nmTipoOS "
                       "FROM funComponenteOS CO "
                       "JOIN vwComponente C ON C.idComponente = CO.idComponente "
                       "JOIN funOS OS ON OS.idOS = CO.idOS "
                       "JOIN funTipoOS TOS ON TOS.idTipoOS = OS.idTipoOS "
                       "JOIN segUsuario U ON U.idFilial = OS.idFilialCadastro AND CO.vlComponente > 0"),
        QStringLiteral("ORDER BY OS.cdOS, CO.idComponenteOs"));
    // Read off the window's thread with the progress line and "Cancelar": a cancelled or failing
    // reading leaves the list as it was.
    const auto lidas = exq::reports::LeLinhasDaTelaOuMostraErro(this, {c});
    if (!lidas)
        return;
    // One command was sent, so its rows are the first and only result. q reads them through lidas,
    // which has to outlive it.
    exq::reports::LinhasLidas q(*lidas->front());
    const auto inteiro = [&](const char* coluna) { return static_cast<int>(q.integer(QLatin1String(coluna))); };
    const auto valor = [&](const char* coluna) { return q.value(QLatin1String(coluna)); };
    const auto texto = [&](const char* coluna) { return q.text(QLatin1String(coluna)).trimmed(); };
    // Both are emptied together: an item left behind would point by index at a line that is gone
    // or belongs to another component.
    lsvComponentes->clear();
    componentes_.clear();
    while (q.next()) {
        auto linha = std::make_unique<TComponenteOs>();
        linha->idComponenteOS = inteiro("idComponenteOs");
        linha->idComponente = inteiro("idComponente");
        linha->idOS = inteiro("idOS");
        linha->flComissao = db::asBool(valor("flComissao"));
        linha->qtCompomente = inteiro("qtComponente");
        linha->vrComponente = db::asMoney(valor("vlComponente"));
        linha->vrDesconto = db::asMoney(valor("vlDesconto"));
        linha->nmComponente = texto("nmComponente");
        linha->dsTipoOs = texto("nmTipoOS");
        // The discount comes off once for the whole line, not per unit: 3 units at 12.50 with 5.00
        // off give 3750 - 500 = 3250 cents, shown as 32.50. The total is only displayed, as
        // TComponenteOs keeps the parts.
        const Money total = Money::fromCents(linha->vrComponente.cents() * linha->qtCompomente) - linha->vrDesconto;
        auto* item = new QTreeWidgetItem(
            lsvComponentes, {texto("cdOS"), linha->dsTipoOs, linha->nmComponente, exq::formatCurrency(total)});
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The tick starts from the stored flag. Later clicks change only the item, not
        // linha->flComissao, so btnAtualizeClick must read the item.
        item->setCheckState(0, linha->flComissao ? Qt::Checked : Qt::Unchecked);
        // The size before push_back is the index this line is about to get: 0 for the first, 1 for
        // the second. Taken after it, the index would be one too high.
        item->setData(0, kPapelLinha, static_cast<qulonglong>(componentes_.size()));
        componentes_.push_back(std::move(linha));
    }
}

// The item must come from lsvComponentes, whose items carry their index in column 0; at() throws
// if the index is past the end. The reference holds until the next "Mostre!" empties componentes_.
const TComponenteOs& TfrmComissaoComponenteOS::Componente(const QTreeWidgetItem* item) const
{
    return *componentes_.at(item->data(0, kPapelLinha).toULongLong());
}

// Sends the tick of every item listed, whether or not it was changed or is selected, because an
// unticked line has to be written as well to remove its commission.
void TfrmComissaoComponenteOS::btnAtualizeClick()
{
    // Every line or none: a line the procedure refuses (gone from its order since "Mostre!")
    // undoes those written before it and is named.
    QString recusada;
    {
        // Lives only in this block, so the transaction has ended before a message box waits for
        // the user and no locks are held meanwhile.
        db::Transaction tx(DM->ADOConnection1);
        db::StoredProc sp(DM->ADOConnection1, QStringLiteral("SPUfunComponenteOSComissiona"));
        for (int i = 0; i < lsvComponentes->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lsvComponentes->topLevelItem(i);
            const bool marcado = item->checkState(0) == Qt::Checked;
            // Only the line and its tick: the procedure then writes flComissao alone.
            sp.setParam(QStringLiteral("@idComponenteOS"), Componente(item).idComponenteOS)
                .setParam(QStringLiteral("@vlComissiona"), marcado);
            sp.ExecProc();
            // A return other than 1 counts as a refusal. The loop stops at the first, since the
            // lines already written are going to be undone anyway.
            if (sp.Retorno() != 1) {
                // Named by the texts on screen, the order's number and the component's name, so
                // that the user can find the line.
                recusada = QStringLiteral("OS %1, componente %2").arg(item->text(0), item->text(2));
                break;
            }
        }
        if (recusada.isEmpty())
            tx.commit();
    }
    if (!recusada.isEmpty()) {
        Local->MSG_OK(QStringLiteral("Nenhuma comissão foi gravada: a linha %1 não está mais na OS. Clique em "
                                     "\"Mostre!\" e tente de novo.")
                          .arg(recusada),
                      true);
        // The list and its ticks stay as the user left them; only a new "Mostre!" reads the orders
        // again.
        return;
    }
    Local->MSG_OK(QStringLiteral("Comissões efetivadas!"), false);
}

bool TfrmComissaoComponenteOS::FormKeyDown(QKeyEvent* event)
{
    // Escape closes the window without writing the ticks. True marks the key as handled; the other
    // keys go on to the base class.
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
