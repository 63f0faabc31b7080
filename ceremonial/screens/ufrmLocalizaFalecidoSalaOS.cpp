/*
 * Modal search over the rooms an order's wake occupied. The criterion and the typed text become a
 * statement with named parameters, `qry` runs it, and the grid shows `qry` directly as its model.
 * Nothing is copied out: on OK the record position of `qry` is moved to the chosen row and the
 * caller reads the keys from there. Button, double click and Enter in the grid all end in
 * BtnOKClick, so the positioning is done in one place.
 */
#include "ceremonial/screens/ufrmLocalizaFalecidoSalaOS.h"

#include "ceremonial/BuscaSalaOS.h"
#include "core/Local.h"
#include "core/frames/QueryLista.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/Controles.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace exq::controles;

TfrmLocalizaFalecidoSalaOS::TfrmLocalizaFalecidoSalaOS(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmLocalizaFalecidoSalaOS"));
    setWindowTitle(QStringLiteral("Localizar Falecido"));
    cmbLocalizaPor = nomeado(new QComboBox(this), "cmbLocalizaPor");
    // The position of each item is its meaning: Localiza casts the current index straight to
    // LocalizaFalecidoPor, so items moved or inserted here must keep in step with that enum.
    cmbLocalizaPor->addItems({QStringLiteral("Nº da OS"), QStringLiteral("Nome do Falecido"), QStringLiteral("Sala")});
    EdtTextoLocaliza = Edit(this, "EdtTextoLocaliza");
    BtnLocaliza = Botao(this, "BtnLocaliza", QStringLiteral("Localiza"));
    qry = new TQueryLista(this);
    dbg = nomeado(new QTableView(this), "dbg");
    dbg->setModel(qry);
    dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg->verticalHeader()->hide();
    BtnOK = Botao(this, "BtnOK", QStringLiteral("OK"));
    BtnCancelar = Botao(this, "BtnCancelar", QStringLiteral("Cancelar"));

    auto* layout = new QVBoxLayout(this);
    auto* busca = new QGridLayout;
    busca->addWidget(new QLabel(QStringLiteral("Localizar por:"), this), 0, 0);
    busca->addWidget(cmbLocalizaPor, 1, 0);
    busca->addWidget(new QLabel(QStringLiteral("Informação a ser pesquisada:"), this), 0, 1);
    busca->addWidget(EdtTextoLocaliza, 1, 1);
    busca->addWidget(BtnLocaliza, 1, 2);
    busca->setColumnStretch(1, 1);
    layout->addLayout(busca);
    layout->addWidget(dbg, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
    resize(720, 420);

    connect(BtnLocaliza, &QPushButton::clicked, this, [this] { BtnLocalizaClick(); });
    connect(EdtTextoLocaliza, &QLineEdit::returnPressed, this, [this] { BtnLocalizaClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
    connect(dbg, &QTableView::doubleClicked, this, [this] { dbgDblClick(); });
    connect(cmbLocalizaPor, &QComboBox::activated, this, [this] { cmbLocalizaPorClick(); });
}

void TfrmLocalizaFalecidoSalaOS::FormShow()
{
    EdtTextoLocaliza->setFocus();
}

void TfrmLocalizaFalecidoSalaOS::cmbLocalizaPorClick()
{
    EdtTextoLocaliza->setInputMask(QString());
}

void TfrmLocalizaFalecidoSalaOS::Localiza()
{
    const exq::reports::ComandoSql busca = exq::salas::BuscaFalecidoSalaOS(
        DM->ADOConnection1, static_cast<exq::salas::LocalizaFalecidoPor>(cmbLocalizaPor->currentIndex()),
        EdtTextoLocaliza->text());
    // Add appends to the statement text, so the previous search has to be dropped first.
    qry->Clear();
    qry->Add(busca.sql);
    for (const auto& [nome, valor] : busca.params.items())
        qry->Bind(nome, valor);
    qry->Limitar(0);
    qry->Open();
}

void TfrmLocalizaFalecidoSalaOS::BtnLocalizaClick()
{
    // The query has to be open before the grid is dressed, since the key columns are looked up by
    // name in its result.
    Localiza();
    // The order's key and the occupation's and deceased's keys are the caller's, not the user's.
    for (const char* oculta : {"idOS", "idSalaOS", "idPessoaFalecida"})
        dbg->setColumnHidden(qry->columnOf(QLatin1String(oculta)), true);
    // Titles go by position, starting at column 1: "Nº da OS" lands on column 1 and "Filial" on
    // column 7. The search's select list has to keep this order, whereas the hidden keys are found
    // by name.
    const QStringList titulos = {QStringLiteral("Nº da OS"),
                                 QStringLiteral("Data da OS"),
                                 QStringLiteral("Contrato"),
                                 QStringLiteral("Nome do Solicitante"),
                                 QStringLiteral("Nome do Falecido"),
                                 QStringLiteral("Sala"),
                                 QStringLiteral("Filial")};
    for (int i = 0; i < titulos.size(); ++i)
        qry->DefineTitulo(i + 1, titulos[i]);
    dbg->setColumnWidth(3, 50);
    dbg->setColumnWidth(4, 160);
    dbg->setColumnWidth(5, 160);
    // Tested after the columns are set up, so an empty result still shows its headings.
    if (qry->IsEmpty()) {
        Local->MSG_OK(QStringLiteral("Não foi localizada nenhuma OS."), false);
        EdtTextoLocaliza->setFocus();
        return;
    }
    // A current row is set at once, so OK straight after a search takes the first row found.
    dbg->setCurrentIndex(qry->index(0, 1));
    dbg->setFocus();
}

void TfrmLocalizaFalecidoSalaOS::BtnOKClick()
{
    // Before the first search there is no open query, and after a fruitless one no row; in both
    // cases the dialog stays open.
    if (!qry->Active() || qry->IsEmpty())
        return;
    // The row under the cursor is the one handed back.
    const QModelIndex atual = dbg->currentIndex();
    // No proxy stands between grid and `qry`, so the view's row number is the record number,
    // counted from 0. Without a current cell the first row is taken.
    qry->setRecNo(atual.isValid() ? atual.row() : 0);
    setModalResult(mrOk);
}

void TfrmLocalizaFalecidoSalaOS::dbgDblClick()
{
    if (qry->Active())
        BtnOKClick();
}

bool TfrmLocalizaFalecidoSalaOS::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    // Enter acts on the grid when the grid holds the window's focus.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == dbg) {
        BtnOKClick();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
