/*
 * Fills both lists with one query that differs only in the flag value. A move does not shift rows
 * between the widgets: it writes the flag of the ticked causes through a stored procedure and then
 * reads both lists again, so they show what the database holds. The key kept in each row under
 * exq::KeyRole links the two steps, as Move sends it back as the cause's id.
 */
#include "registries/screens/ufrmDefinirCausaMorteDpvat.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/CadastroComum.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "registries/Public.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds one side of the window. The list and the check box are handed back through the reference
// parameters, which is how the constructor fills its member pointers; the group box owns both
// widgets.
QGroupBox* painel(const QString& titulo, QListWidget*& lista, const QString& nomeLista, QCheckBox*& marca,
                  const QString& nomeMarca, QWidget* dono)
{
    auto* grupo = new QGroupBox(titulo, dono);
    auto* layout = new QVBoxLayout(grupo);
    lista = new QListWidget(grupo);
    lista->setObjectName(nomeLista);
    layout->addWidget(lista, 1);
    marca = new QCheckBox(QStringLiteral("Marcar / Desmarcar Todos"), grupo);
    marca->setObjectName(nomeMarca);
    layout->addWidget(marca);
    return grupo;
}

} // namespace

TfrmDefinirCausaMorteDpvat::TfrmDefinirCausaMorteDpvat(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Definições de Causa Morte Como DPVAT"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(painel(QStringLiteral("CAUSAS NÃO DEFINIDAS"), clbNaoDefinidas, QStringLiteral("clbNaoDefinidas"),
                             chkNaoDefinidas, QStringLiteral("chkNaoDefinidas"), this),
                      1);
    auto* botoes = new QVBoxLayout;
    botoes->addStretch(1);
    BTnADD = new QPushButton(QStringLiteral("ADD"), this);
    BTnADD->setObjectName(QStringLiteral("BTnADD"));
    // In a Qt dialog an auto-default button can be triggered by Enter, which here would move
    // causes without a click.
    BTnADD->setAutoDefault(false);
    botoes->addWidget(BTnADD);
    btnDEL = new QPushButton(QStringLiteral("DEL"), this);
    btnDEL->setObjectName(QStringLiteral("btnDEL"));
    btnDEL->setAutoDefault(false);
    botoes->addWidget(btnDEL);
    botoes->addStretch(1);
    layout->addLayout(botoes);
    layout->addWidget(painel(QStringLiteral("CAUSAS DEFINIDAS"), clbDefinidas, QStringLiteral("clbDefinidas"),
                             chkDefinidas, QStringLiteral("chkDefinidas"), this),
                      1);

    connect(BTnADD, &QPushButton::clicked, this, [this] { BTnADDClick(); });
    connect(btnDEL, &QPushButton::clicked, this, [this] { btnDELClick(); });
    // clicked is emitted for user actions and not for setChecked, so changing this box from code
    // leaves the ticks of the rows untouched.
    connect(chkNaoDefinidas, &QCheckBox::clicked, this, [this] { chkNaoDefinidasClick(); });
    connect(chkDefinidas, &QCheckBox::clicked, this, [this] { chkDefinidasClick(); });
}

void TfrmDefinirCausaMorteDpvat::FormShow()
{
    TfrmSimples::FormShow();
    PreencheListas();
}

void TfrmDefinirCausaMorteDpvat::PreencheListas()
{
    const QString sql = QStringLiteral("SELECT idCausaMorte, dsCausaMorte FROM FunCausaMorte WHERE flDPVAT = :fl "
                                       "ORDER BY dsCausaMorte");
    Local->MontaClb(QStringLiteral("idCausaMorte"), QStringLiteral("dsCausaMorte"), clbNaoDefinidas, sql,
                    {{QStringLiteral(":fl"), 0}});
    Local->MontaClb(QStringLiteral("idCausaMorte"), QStringLiteral("dsCausaMorte"), clbDefinidas, sql,
                    {{QStringLiteral(":fl"), 1}});
}

void TfrmDefinirCausaMorteDpvat::Move(QListWidget* lista, bool admitida)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::registries::kSPUfunCausaMorteDpvat));
    for (int i = 0; i < lista->count(); ++i) {
        QListWidgetItem* item = lista->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // One procedure object serves all the calls, so the parameters of the previous cause are
        // removed before the next ones are set.
        sp.clearParams();
        sp.setParam(QStringLiteral("@idCausaMorte"), item->data(exq::KeyRole).toInt());
        sp.setParam(QStringLiteral("@flDPVAT"), admitida);
        sp.ExecProc();
        // Only a return of 1 counts as done. With three causes ticked and the second refused, the
        // first is already saved, the third is not tried, and the first still appears in its old
        // list because the reload below is skipped.
        if (sp.Retorno() != 1) {
            Local->MSG_OK(QStringLiteral("Não foi possível atualizar a causa de morte \"%1\": ela não foi encontrada "
                                         "na base de dados.")
                              .arg(item->text()),
                          true);
            return;
        }
    }
    // The reload waits until the loop ends, because refilling the lists would replace the rows the
    // loop is still walking through. With nothing ticked this is all that happens.
    PreencheListas();
}

void TfrmDefinirCausaMorteDpvat::BTnADDClick()
{
    Move(clbNaoDefinidas, true);
}

void TfrmDefinirCausaMorteDpvat::btnDELClick()
{
    Move(clbDefinidas, false);
}

// Overwrites the ticks of the whole list, including those set one by one; an empty list is left as
// it is.
void TfrmDefinirCausaMorteDpvat::MarcaTodos(QListWidget* lista, bool marcado)
{
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

void TfrmDefinirCausaMorteDpvat::chkNaoDefinidasClick()
{
    MarcaTodos(clbNaoDefinidas, chkNaoDefinidas->isChecked());
}

void TfrmDefinirCausaMorteDpvat::chkDefinidasClick()
{
    MarcaTodos(clbDefinidas, chkDefinidas->isChecked());
}

// The base class gets the key first, and the Escape handling runs only if it did not take it.
bool TfrmDefinirCausaMorteDpvat::FormKeyDown(QKeyEvent* event)
{
    return TfrmSimples::FormKeyDown(event) || exq::frames::FechaComEsc(this, event);
}

// caFree asks for the form to be destroyed once closed, so a pointer to it must not be used after
// that.
void TfrmDefinirCausaMorteDpvat::FormClose(TCloseAction& action)
{
    action = TCloseAction::caFree;
}

EXQ_REGISTER_SCREEN(TfrmDefinirCausaMorteDpvat)
