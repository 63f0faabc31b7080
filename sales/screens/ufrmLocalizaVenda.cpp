/*
 * Searches sales and lets the user pick one from a grid. Localiza drives the search: MontaBusca
 * supplies the SQL, parameters and count or a refusal, Montaqry may add to the query, and the
 * result fills `qry`, the model behind `dbg`. Choosing a row goes through dbgEscolhe and
 * BtnOKClick, which close with mrOk. These steps are virtual, so a derived screen can change what
 * is searched and what a choice does while keeping the flow.
 */
#include "sales/screens/ufrmLocalizaVenda.h"

#include "core/Local.h"
#include "core/frames/ContagemDaLista.h"
#include "core/frames/QueryLista.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "sales/ListaVendas.h"
#include "sales/screens/ControlesVenda.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

using namespace exq::sales::controles;

TfrmLocalizaVenda::TfrmLocalizaVenda(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Localizar Venda"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    cmbLocalizaPor = nomeado(new QComboBox(this), "cmbLocalizaPor");
    cmbLocalizaPor->addItems({QStringLiteral("Venda"), QStringLiteral("OS"), QStringLiteral("Pessoa")});
    EdtTextoLocaliza = Edit(this, "EdtTextoLocaliza");
    BtnLocaliza = Botao(this, "BtnLocaliza", QStringLiteral("Localiza"));
    qry = new TQueryLista(this);
    dbg = nomeado(new QTableView(this), "dbg");
    dbg->setModel(qry);
    dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg->verticalHeader()->hide();
    lblQtdResultado = Rotulo(this, "lblQtdResultado", QString());
    BtnOK = Botao(this, "BtnOK", QStringLiteral("OK"));
    BtnCancelar = Botao(this, "BtnCancelar", QStringLiteral("Cancelar"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BarraDeBusca(this, cmbLocalizaPor, EdtTextoLocaliza, BtnLocaliza));
    layout->addWidget(dbg, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(lblQtdResultado);
    botoes->addStretch();
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
    resize(640, 420);
    // The handlers are called through lambdas on `this`, so the virtual ones, BtnOKClick and
    // dbgEscolhe, reach a derived screen's override even though the connection is made here.
    connect(BtnLocaliza, &QPushButton::clicked, this, [this] { Localiza(); });
    connect(EdtTextoLocaliza, &QLineEdit::returnPressed, this, [this] { Localiza(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
    connect(dbg, &QTableView::doubleClicked, this, [this] { dbgEscolhe(); });
}

void TfrmLocalizaVenda::FormShow()
{
    EdtTextoLocaliza->setFocus();
}

exq::sales::ListaVendasMontada TfrmLocalizaVenda::MontaBusca()
{
    // The combo's index is passed as it is, so the order of items set in the constructor (0 Venda,
    // 1 OS, 2 Pessoa) is part of the search. A derived screen with other items must override this
    // method.
    return exq::sales::MontaLocalizaVenda(DM->ADOConnection1, cmbLocalizaPor->currentIndex(), EdtTextoLocaliza->text());
}

void TfrmLocalizaVenda::dbgEscolhe()
{
    BtnOKClick();
}

void TfrmLocalizaVenda::Localiza()
{
    const exq::sales::ListaVendasMontada busca = MontaBusca();
    // A refused search returns before `qry` is touched, so the rows of the previous one stay
    // listed.
    if (!busca.recusa.isEmpty()) {
        Local->MSG_OK(busca.recusa, false);
        EdtTextoLocaliza->setFocus();
        return;
    }
    // Not closed first: Open replaces the rows (and shows none when it fails), and a grid whose
    // columns stay keeps its header as it is instead of dropping every column and laying them
    // out again.
    qry->Clear();
    for (const QString& linha : busca.linhas)
        qry->Add(linha);
    for (const auto& [nome, valor] : busca.params.items())
        qry->Bind(nome, valor);
    // Placed after the search's own lines and parameters and before Open, so what a derived screen
    // adds is part of the query that runs.
    Montaqry();
    qry->Limitar(0);
    qry->ContarCom(busca.contagem);
    qry->Open();
    // Columns are hidden, titled and sized by position, so any MontaBusca must deliver the hidden
    // one first, then sale number, sale date, order number and name.
    dbg->setColumnHidden(0, true);
    qry->DefineTitulo(1, QStringLiteral("Nº da Venda"));
    qry->DefineTitulo(2, QStringLiteral("Data da Venda"));
    qry->DefineTitulo(3, QStringLiteral("Nº da OS"));
    qry->DefineTitulo(4, QStringLiteral("Nome da Pessoa"));
    dbg->setColumnWidth(3, 50);
    dbg->setColumnWidth(4, 160);
    // Uses the count of the result when there is one; otherwise the label shows the number of rows
    // loaded.
    if (const auto contagem = qry->ContagemDoResultado())
        exq::frames::MostraQuantidade(lblQtdResultado, contagem->first, contagem->second);
    else
        exq::frames::MostraQuantidade(lblQtdResultado, qry->rowCount());
    if (qry->IsEmpty()) {
        Local->MSG_OK(QStringLiteral("Não foi localizada nenhuma OS."), false);
        EdtTextoLocaliza->setFocus();
        return;
    }
    // Selects the first row at column 1, as column 0 is hidden. With the focus on the grid, Enter
    // then chooses that row through FormKeyDown.
    dbg->setCurrentIndex(qry->index(0, 1));
    dbg->setFocus();
}

void TfrmLocalizaVenda::BtnOKClick()
{
    // Without rows the click is ignored and the dialog stays open, so mrOk from here means that
    // there was at least one sale listed.
    if (qry->Active() && !qry->IsEmpty())
        setModalResult(mrOk);
}

bool TfrmLocalizaVenda::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(mrCancel);
        return true;
    }
    // Accepts both the main and the keypad Enter, but only with the focus in the grid; in the text
    // box Enter starts a search through returnPressed.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && dbg->hasFocus()) {
        dbgEscolhe();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
