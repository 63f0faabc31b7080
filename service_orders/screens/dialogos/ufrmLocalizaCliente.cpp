/*
 * Lists the people of one plan contract and hands back the one the user picks. FormShow shows
 * cdContrato and calls Montaqry, which fills two parallel stores: linhas_ with the full records
 * and lsvClientes with the visible cells, linked by an index kept on each item. OK, a double click
 * or Enter all go through btnOkClick, which copies the chosen record to escolhida_ and sets the
 * result fields before closing with mrOk. Cancelling leaves those fields untouched.
 */
#include "service_orders/screens/dialogos/ufrmLocalizaCliente.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Registers the class so that it can also be opened through the screen table.
EXQ_REGISTER_SCREEN(TfrmLocalizaCliente)

namespace {

// A value of the list: a single blank for Null.
QString celula(const QString& texto)
{
    return texto.isEmpty() ? QStringLiteral(" ") : texto;
}

// An invalid date becomes an empty text, which celula then turns into a blank cell.
QString dataTexto(const QDate& d)
{
    return d.isValid() ? exq::formatDate(d) : QString();
}

} // namespace

TfrmLocalizaCliente::TfrmLocalizaCliente(QWidget* parent) : TfrmSimples(parent)
{
    using namespace exq::service_orders::controles;
    setWindowTitle(QStringLiteral("Localizar Cliente"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Selecione abaixo o falecido, se é o titular ou algum dependente:"), this));
    auto* contrato = new QHBoxLayout;
    contrato->addWidget(new QLabel(QStringLiteral("Contrato:"), this));
    lblContrato = Rotulo(this, "lblContrato", QString());
    contrato->addWidget(lblContrato, 1);
    layout->addLayout(contrato);
    lsvClientes = ListaDeLinhas(this, "lsvClientes",
                                {QStringLiteral("Tipo"), QStringLiteral("Nome"), QStringLiteral("Nascimento"),
                                 QStringLiteral("CPF"), QStringLiteral("RG"), QStringLiteral("Falecimento")});
    SelecionaPrimeiraAoEntrar(lsvClientes);
    lsvClientes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvClientes->header()->resizeSection(1, 260);
    layout->addWidget(lsvClientes, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = Botao(this, "btnOk", QStringLiteral("&Ok"));
    btnCancelar = Botao(this, "btnCancelar", QStringLiteral("&Cancelar"));
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    resize(720, 320);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    // A double click confirms just as OK does, with the same check on the selection.
    connect(lsvClientes, &QTreeWidget::itemDoubleClicked, this, [this] { btnOkClick(); });
}

void TfrmLocalizaCliente::FormShow()
{
    lblContrato->setText(cdContrato);
    Montaqry();
}

// Rebuilds linhas_ and the list together; clearing only one of them would leave items whose index
// points at the wrong record.
void TfrmLocalizaCliente::Montaqry()
{
    linhas_.clear();
    lsvClientes->clear();
    const QString cd = cdContrato.trimmed();
    // The holder comes from the first SELECT and is left out once a death date is recorded;
    // dependants come from the second and are listed even with one, shown in the last column. The
    // holder's fixed sequence of -1 puts it on top: a dependant without a sequence sorts as 0,
    // then come 1, 2 and so on, with the name settling ties. The columns of both halves must match
    // in number and order, since UNION pairs them by position.
    exq::db::Query q(
        DM->ADOConnection1,
        QStringLiteral(
            "SELECT X.* FROM ("
            "SELECT P.idPessoa, 'Associado' AS Tipo, P.nmPessoa, PF.dtNascimento, PF.cdCPF, PF.cdRG, C.idContrato, "
            "C.idCarencia, C.dtCarencia, C.dtAdesao AS dtInclusao, -1 AS Sequencia, PF.dtFalecimento, "
            "0 AS flCarenciaQuelmira, 0 AS idParentesco, PF.flAsseguradoG36 "
            "FROM cntContrato C JOIN tbgPessoa P ON P.idPessoa = C.idPessoa "
            "JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
            "WHERE PF.dtFalecimento IS NULL AND C.cdContrato = :cd "
            "UNION "
            "SELECT P2.idPessoa, 'Dependente' AS Tipo, P2.nmPessoa, PF2.dtNascimento, PF2.cdCPF, PF2.cdRG, "
            "D.idContrato, D.idCarencia, D.dtCarencia, D.dtInclusao, D.sqDependente AS Sequencia, PF2.dtFalecimento, "
            "COALESCE(D.flCarenciaQuelmira, 0) AS flCarenciaQuelmira, D.idParentesco, PF2.flAsseguradoG36 "
            "FROM cntContrato C2 JOIN cntDependente D ON D.idContrato = C2.idContrato "
            "JOIN tbgPessoa P2 ON P2.idPessoa = D.idPessoa "
            "JOIN tbgPessoaFisica PF2 ON PF2.idPessoa = P2.idPessoa "
            "WHERE C2.cdContrato = :cd2) X "
            "ORDER BY COALESCE(X.Sequencia, 0), X.nmPessoa"),
        {{QStringLiteral(":cd"), cd}, {QStringLiteral(":cd2"), cd}});
    while (q.next()) {
        Linha l;
        l.idPessoa = static_cast<int>(q.integer(QStringLiteral("idPessoa")));
        l.Tipo = q.text(QStringLiteral("Tipo")).trimmed();
        l.nmPessoa = q.text(QStringLiteral("nmPessoa")).trimmed();
        l.dtNascimento = q.date(QStringLiteral("dtNascimento"));
        l.cdCPF = q.text(QStringLiteral("cdCPF")).trimmed();
        l.cdRG = q.text(QStringLiteral("cdRG")).trimmed();
        l.idContrato = static_cast<int>(q.integer(QStringLiteral("idContrato")));
        l.idCarencia = static_cast<int>(q.integer(QStringLiteral("idCarencia")));
        l.dtCarencia = q.date(QStringLiteral("dtCarencia"));
        l.dtInclusao = q.date(QStringLiteral("dtInclusao"));
        l.Sequencia = static_cast<int>(q.integer(QStringLiteral("Sequencia")));
        l.dtFalecimento = q.date(QStringLiteral("dtFalecimento"));
        l.flCarenciaQuelmira = exq::db::asBool(q.value(QStringLiteral("flCarenciaQuelmira")));
        l.idParentesco = static_cast<int>(q.integer(QStringLiteral("idParentesco")));
        l.flAsseguradoG36 = exq::db::asBool(q.value(QStringLiteral("flAsseguradoG36")));
        // An empty CPF skips the formatter and shows as a blank cell.
        auto* item = new QTreeWidgetItem(lsvClientes, {l.Tipo, celula(l.nmPessoa), celula(dataTexto(l.dtNascimento)),
                                                       celula(l.cdCPF.isEmpty() ? QString() : exq::formatCpf(l.cdCPF)),
                                                       celula(l.cdRG), celula(dataTexto(l.dtFalecimento))});
        // The index is taken before the record is appended, so it is the position the record is
        // about to get: the first item stores 0 while linhas_ is still empty.
        item->setData(0, Qt::UserRole, static_cast<int>(linhas_.size()));
        linhas_ << l;
    }
}

void TfrmLocalizaCliente::btnOkClick()
{
    QTreeWidgetItem* item = lsvClientes->currentItem();
    // A tree can have a current item that is not selected, so both are checked; otherwise OK could
    // return a person who is not highlighted.
    if (!item || !item->isSelected()) {
        Local->MSG_OK(QStringLiteral("Você deve selecionar uma pessoa antes de clicar em OK."), true);
        return;
    }
    // The record is found through the index stored on the item, not through the visible row.
    // Copying it keeps qry() valid even if linhas_ is rebuilt later.
    escolhida_ = linhas_.value(item->data(0, Qt::UserRole).toInt());
    idPessoa = escolhida_.idPessoa;
    // This compares with the literal 'Associado' written in the query's first SELECT, so the two
    // texts must change together.
    isAssociado = escolhida_.Tipo == QStringLiteral("Associado");
    isSegurado = escolhida_.flAsseguradoG36;
    setModalResult(mrOk);
}

void TfrmLocalizaCliente::btnCancelarClick()
{
    setModalResult(mrCancel);
}

bool TfrmLocalizaCliente::FormKeyDown(QKeyEvent* event)
{
    const int tecla = event->key();
    // Enter confirms only when a person is selected. Without a selection the key goes on to the
    // base form, so the warning in btnOkClick does not appear.
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && lsvClientes->currentItem() &&
        lsvClientes->currentItem()->isSelected()) {
        btnOkClick();
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        btnCancelarClick();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
