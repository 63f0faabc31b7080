/*
 * Searches for an order or a sale by contract, code, CPF, CNPJ or name, and leaves the chosen
 * record as the current one of qry. Localiza turns the controls into a search description,
 * MostraLista loads the result in stages through etapas, and AjustaGrade sets captions and widths.
 * The grid's current row is copied to the model's RecNo, and the fields of the result are read
 * from that record. The window runs modally, as in the LocalizaOS function at the end, or as an
 * MDI child, and closes differently in each case.
 */
#include "service_orders/screens/dialogos/ufrmLocalizaOS.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/ListaEmEtapas.h"
#include "core/frames/QueryLista.h"
#include "core/services/MaskedEdit.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/SqlValue.h"
#include "service_orders/LocalizaOS.h"
#include "service_orders/Public.h"
#include "service_orders/screens/ordem/ControlesOS.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

EXQ_REGISTER_SCREEN(TfrmLocalizaOS)

namespace {

// Formatter for the date columns: 5 March 2024, 14:07 shows as 05/03/2024 14:07, and a value that
// is no valid date as an empty cell.
QString dataHora(const QVariant& valor)
{
    const QDateTime d = exq::db::asDateTime(valor);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

} // namespace

TfrmLocalizaOS::TfrmLocalizaOS(QWidget* parent) : TfrmSimples(parent)
{
    using namespace exq::service_orders::controles;
    setWindowTitle(QStringLiteral("Localizar Ordem de Serviço"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    rgExequorio = nomeado(
        new exq::RadioGroup(QString(), {{QStringLiteral("OS"), 0}, {QStringLiteral("Venda"), 1}}, this), "rgExequorio");
    rgExequorio->setItemIndex(0);
    topo->addWidget(rgExequorio);
    auto* criterio = new QVBoxLayout;
    criterio->addWidget(new QLabel(QStringLiteral("Localizar por:"), this));
    cmbLocalizaPor = nomeado(new QComboBox(this), "cmbLocalizaPor");
    // The position of each item is cast directly to LocalizaOSPor, so the items must stay in the
    // order of that enum. Inserting one in the middle would change what the later ones search for.
    cmbLocalizaPor->addItems({QStringLiteral("Código do Contrato"), QStringLiteral("Código da OS/Venda"),
                              QStringLiteral("CPF do Solicitante"), QStringLiteral("CNPJ do Solicitante"),
                              QStringLiteral("Nome do Solicitante"), QStringLiteral("Nome do Falecido")});
    criterio->addWidget(cmbLocalizaPor);
    topo->addLayout(criterio);
    auto* texto = new QVBoxLayout;
    texto->addWidget(new QLabel(QStringLiteral("Informação a ser pesquisada:"), this));
    auto* linhaTexto = new QHBoxLayout;
    EdtTextoLocaliza = nomeado(new exq::MaskedEdit(QString(), this), "EdtTextoLocaliza");
    BtnLocaliza = Botao(this, "BtnLocaliza", QStringLiteral("Localiza"));
    linhaTexto->addWidget(EdtTextoLocaliza, 1);
    linhaTexto->addWidget(BtnLocaliza);
    texto->addLayout(linhaTexto);
    topo->addLayout(texto, 1);
    layout->addLayout(topo);

    qry = new TQueryLista(this);
    dbg = nomeado(new QTableView(this), "dbg");
    dbg->setModel(qry);
    dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg->verticalHeader()->hide();
    layout->addWidget(dbg, 1);

    botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnOK = Botao(this, "BtnOK", QStringLiteral("OK"));
    BtnCancelar = Botao(this, "BtnCancelar", QStringLiteral("Cancelar"));
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
    resize(760, 420);

    connect(cmbLocalizaPor, &QComboBox::currentIndexChanged, this, [this] { cmbLocalizaPorChange(); });
    connect(BtnLocaliza, &QPushButton::clicked, this, [this] { BtnLocalizaClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    connect(dbg, &QTableView::doubleClicked, this, [this] { BtnOKClick(); });
    // Switching between OS and Venda closes the list at once. The rows on screen thus belong to
    // the mode that is marked, which ModoVenda, AjustaGrade and the LocalizaOS function rely on
    // when they choose columns.
    connect(rgExequorio, &exq::RadioGroup::Alterado, this, [this] { qry->Close(); });
    // This must come after setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one. When no row is current, the index is invalid and RecNo
    // becomes -1, a case BtnOKClick handles.
    connect(dbg->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) { qry->setRecNo(atual.row()); });
    etapas = new exq::frames::ListaEmEtapas(dbg, qry);
    // Each mode's list has its own date column: both formats are set once and stay on the
    // column of whichever list is shown.
    qry->setFormatter(QStringLiteral("dtOS"), dataHora);
    qry->setFormatter(QStringLiteral("dtVenda"), dataHora);
}

void TfrmLocalizaOS::FormShow()
{
    // Each showing starts with the search by order or sale code. The explicit call below is needed
    // because the combo signals only a real change of index: if this item was already current, the
    // mask would not be set again.
    cmbLocalizaPor->setCurrentIndex(static_cast<int>(exq::service_orders::LocalizaOSPor::CodigoOSVenda));
    cmbLocalizaPorChange();
    EdtTextoLocaliza->setFocus();
}

bool TfrmLocalizaOS::ModoVenda() const
{
    return rgExequorio->ItemIndex() == 1;
}

// Only CPF and CNPJ have an input mask; every other criterion, codes and names alike, gets an
// empty one.
void TfrmLocalizaOS::cmbLocalizaPorChange()
{
    using exq::service_orders::LocalizaOSPor;
    switch (static_cast<LocalizaOSPor>(cmbLocalizaPor->currentIndex())) {
    case LocalizaOSPor::CPFSolicitante:
        EdtTextoLocaliza->setMascara(exq::EditMask::Cpf);
        break;
    case LocalizaOSPor::CNPJSolicitante:
        EdtTextoLocaliza->setMascara(exq::EditMask::Cnpj);
        break;
    default:
        EdtTextoLocaliza->setMascara(QString());
        break;
    }
}

void TfrmLocalizaOS::BtnLocalizaClick()
{
    Localiza();
}

void TfrmLocalizaOS::Localiza()
{
    using namespace exq::service_orders;
    // The controls are read once into busca, so the statement and the message about an empty
    // result refer to the same search. somenteComAcordo is not a control here: it is a setting of
    // the window.
    const BuscaLocalizaOS busca{.venda = ModoVenda(),
                                .comAcordo = somenteComAcordo,
                                .por = static_cast<LocalizaOSPor>(cmbLocalizaPor->currentIndex()),
                                .texto = EdtTextoLocaliza->Texto()};
    MostraLista(busca, MontaLocalizaOS(DM->ADOConnection1, busca));
}

void TfrmLocalizaOS::MostraLista(const exq::service_orders::BuscaLocalizaOS& busca,
                                 exq::service_orders::ConsultaLocalizaOS consulta)
{
    using exq::service_orders::kLimiteLocalizaOS;
    // The new rows replace the old ones in one reset of the grid, which keeps its columns; a
    // text that cannot be searched empties the list. The grid shows the first page as soon as
    // it is read; the rest of the list follows when the window is idle (a search started
    // meanwhile drops it).
    if (consulta.sql.isEmpty()) {
        qry->Clear();
        qry->Close();
    } else {
        // The search may arrive with its first page already read; then no statement for that page
        // is built. Both the rows and the statement have to be taken here, before consulta is
        // moved into the lambda below, as it must not be used after that.
        std::optional<exq::db::ReadRows> lida = std::move(consulta.paginaLida);
        const exq::reports::ComandoSql pagina = lida ? exq::reports::ComandoSql{} : consulta.PrimeiraPagina();
        // The search moves into the statement of the rest: nothing of it is copied.
        exq::frames::ListaEmEtapas::Restante restante;
        // A search marked emUmaEtapa leaves restante empty, so no second stage is handed over.
        // Otherwise the lambda owns the search and builds the statement for the remaining rows
        // from the last record it is given.
        if (!consulta.emUmaEtapa)
            restante = [consulta = std::move(consulta)](const QSqlRecord& ultima) { return consulta.Restante(ultima); };
        if (lida)
            etapas->Abre(std::move(*lida), kLimiteLocalizaOS, std::move(restante));
        else
            etapas->Abre(pagina, kLimiteLocalizaOS, std::move(restante));
    }
    // This covers both a text that could not be searched, which closed the list above, and a
    // search without rows. The focus goes back to the text so the user can correct it.
    if (!qry->Active() || qry->IsEmpty()) {
        Local->MSG_OK(busca.venda ? QStringLiteral("Não foi localizada nenhuma Venda.")
                                  : QStringLiteral("Não foi localizada nenhuma OS."),
                      false);
        EdtTextoLocaliza->setFocus();
        return;
    }
    AjustaGrade();
    dbg->setFocus();
    // Making the first row current also sets RecNo through the connection in the constructor, so
    // Enter in the grid can confirm straight away.
    dbg->selectRow(0);
}

void TfrmLocalizaOS::AjustaGrade()
{
    const bool venda = ModoVenda();
    // The grid's header keeps the key column hidden while its columns stay, and the widths
    // (set again all the same: the user may have dragged them); the model keeps the captions
    // while its columns stay, so they are set when the columns were set anew or the mode changed.
    dbg->setColumnHidden(0, true);
    // Column 3 holds the order number in a sale's list and the contract in an order's; column 4 is
    // the applicant's name in both. Column 5 is widened only for orders, where it is the
    // deceased's name; for sales it is the CPF.
    dbg->setColumnWidth(3, 50);
    dbg->setColumnWidth(4, 160);
    if (!venda)
        dbg->setColumnWidth(5, 160);
    // The captions depend on the set of columns and on the mode, so the pair of both is
    // remembered. Two searches in a row that keep both the same skip the captions and only renew
    // the widths.
    const std::pair<quint64, bool> titulada{qry->columnsVersion(), venda};
    if (titulada_ == titulada)
        return;
    titulada_ = titulada;
    const QStringList titulos = venda ? QStringList{QStringLiteral("idVenda"),
                                                    QStringLiteral("Nº da Venda"),
                                                    QStringLiteral("Data da Venda"),
                                                    QStringLiteral("OS"),
                                                    QStringLiteral("Nome do Solicitante"),
                                                    QStringLiteral("CPF do Solicitante"),
                                                    QStringLiteral("CNPJ do Solicitante")}
                                      : QStringList{QStringLiteral("idOS"),
                                                    QStringLiteral("Nº da OS"),
                                                    QStringLiteral("Data da OS"),
                                                    QStringLiteral("Contrato"),
                                                    QStringLiteral("Nome do Solicitante"),
                                                    QStringLiteral("Nome do Falecido"),
                                                    QStringLiteral("CPF do Solicitante"),
                                                    QStringLiteral("CNPJ do Solicitante")};
    // Captions go by position and must follow the column order of the search's statement. The
    // double limit keeps the loop within the model when it has fewer columns than there are
    // captions.
    for (int i = 0; i < titulos.size() && i < qry->columnCount(); ++i)
        qry->DefineTitulo(i, titulos[i]);
}

void TfrmLocalizaOS::BtnOKClick()
{
    // With no list open, as after a change of mode, OK does nothing and the window stays open.
    if (!qry->Active() || qry->IsEmpty())
        return;
    // Without a current record the first row is taken, so mrOk leaves RecNo on an actual row.
    if (qry->RecNo() < 0)
        qry->setRecNo(0);
    setModalResult(mrOk);
}

void TfrmLocalizaOS::BtnCancelarClick()
{
    // The printing screens are MDI children: their frame closes, not a modal run.
    if (mdiSubWindow())
        Close();
    else
        setModalResult(mrCancel);
}

// Enter depends on the focus: in the text it searches, in the grid it confirms the row, and
// elsewhere it goes to the base form. Escape cancels in the way that suits how the window is open.
bool TfrmLocalizaOS::FormKeyDown(QKeyEvent* event)
{
    const int tecla = event->key();
    if (tecla == Qt::Key_Escape) {
        BtnCancelarClick();
        return true;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        if (EdtTextoLocaliza->hasFocus()) {
            Localiza();
            return true;
        }
        if (dbg->hasFocus()) {
            BtnOKClick();
            return true;
        }
    }
    return TfrmSimples::FormKeyDown(event);
}

namespace exq::service_orders {

// Runs the search modally and returns the chosen record, or nothing when the user cancels. The
// window is destroyed on return, so every value is copied out of its model first.
std::optional<OSLocalizada> LocalizaOS(bool venda, QWidget* parent)
{
    auto tela = std::make_unique<TfrmLocalizaOS>(parent);
    tela->rgExequorio->setItemIndex(venda ? 1 : 0);
    if (tela->exec() != mrOk)
        return std::nullopt;
    const TQueryLista& q = *tela->qry;
    OSLocalizada r;
    // The mode is read back from the window because the user may have switched it; the venda
    // argument is only the initial choice.
    r.venda = tela->rgExequorio->ItemIndex() == 1;
    const auto texto = [&q](const char* campo) { return q.FieldByName(QLatin1String(campo)).toString().trimmed(); };
    r.cdOS = q.FieldByName(QStringLiteral("cdOS")).toInt();
    r.nmSolicitante = texto("nmSolicitante");
    r.cdCPF = texto("cdCPF");
    r.cdCNPJ = texto("cdCNPJ");
    // Each mode's list has its own key, number and date fields, so only those of the current mode
    // are read and the others keep their defaults.
    if (r.venda) {
        r.idVenda = q.FieldByName(QStringLiteral("idVenda")).toLongLong();
        r.cdVenda = texto("cdVenda");
        r.dtVenda = db::asDateTime(q.FieldByName(QStringLiteral("dtVenda")));
    } else {
        r.idOS = q.FieldByName(QStringLiteral("idOS")).toInt();
        r.dtOS = db::asDateTime(q.FieldByName(QStringLiteral("dtOS")));
        r.cdContrato = texto("cdContrato");
        r.nmFalecido = texto("nmFalecido");
    }
    return r;
}

} // namespace exq::service_orders
